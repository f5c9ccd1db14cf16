#include "model/ModelSettings.h"

#include <fstream>

#include "model/MyDB.h"

namespace dravona {

namespace {
SettingReader& reader() {
    static SettingReader r;
    return r;
}
}  // namespace

void setModelSettingReader(SettingReader r) { reader() = std::move(r); }

std::string modelSetting(const std::string& name, const std::string& def) {
    if (reader()) return reader()(name, def);
    return def;
}

std::function<void()> processPendingEvents;

void modelProcessEvents() {
    if (processPendingEvents) processPendingEvents();
}

std::string mysqlDateFormat;
std::string mysqlDateTimeFormat;
std::array<std::string, dataFormatSlots> dataFormatExpressions;

void updateMysqlDateFormats() {
    std::string sep;
    switch (db->DateSeparator) {
        case 1: sep = "-"; break;
        case 2: sep = " "; break;
        case 3: sep = "."; break;
        case 4: sep = "/"; break;
        case 5: sep = ","; break;
        default: sep = "/"; break;
    }
    std::string f;
    switch (db->DateFormat) {
        case 1: f = "%Y" + sep + "%m" + sep + "%d"; break;
        case 2: f = "%d" + sep + "%m" + sep + "%Y"; break;
        default: f = "%m" + sep + "%d" + sep + "%Y"; break;
    }
    mysqlDateFormat = f;
    mysqlDateTimeFormat = f + (db->TimeFormat == 24 ? " %H:%i" : " %h:%i %p");
}

int loadDataFormatExpressions(const std::string& path) {
    dataFormatExpressions.fill("");
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::string line;
    int n = 0;
    while (n < dataFormatSlots - 1 && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t hit = line.find("; ");
        if (hit == std::string::npos) continue;
        dataFormatExpressions[n++] = line.substr(hit + 2);
    }
    return n;
}

}  // namespace dravona
