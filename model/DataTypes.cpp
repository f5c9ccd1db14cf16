#include "model/DataTypes.h"

#include <initializer_list>

namespace dravona {

namespace {

std::string lines(std::initializer_list<const char*> ls) {
    std::string out;
    for (const char* l : ls) out += std::string(l) + "\r\n";
    return out;
}

const std::string& noLengthText() {
    static const std::string t = lines({"\u2022 Length and precision properties have", "   no effect for this data type."});
    return t;
}

const std::string& integerText() {
    static const std::string t = lines({"\u2022 If you check the Unsigned property", "   this field would accept positive",
                                        "   values only.", "", "\u2022 If you check Zero Fill, data values in",
                                        "   this field will be left-padded with zeros."});
    return t;
}

const std::string& decimalText() {
    static const std::string t = lines({"\u2022 You should specify a length and", "   a precision.", "",
                                        "\u2022 Precision determines the number", "   of digits after the decimal point.",
                                        ""}) + integerText();
    return t;
}

const std::string& dateText() {
    static const std::string t = noLengthText() +
        lines({"", "\u2022 If you specify a default date value,", "   please use the format yyyy-mm-dd", "",
               "\u2022 You can use a special \"date offset\"", "   instead of a fixed default date.", "   For example:", "",
               "   \u2022 A default value of 1 would use today's", "     date as the default date for this", "     field", "",
               "   \u2022 A default value of 2 means tomorrow,", "     3 means two days ahead, ... etc.", "",
               "   \u2022 Negative offsets are also supported:", "     -1 means yesterday's date,",
               "     -2 means the date 2 days ago, ... etc"});
    return t;
}

const std::string& dateTimeText() {
    static const std::string t = noLengthText() +
        lines({"", "\u2022 If setting a default value, please use MySQL", "   datetime format (yyyy-mm-dd hh:ii:ss).",
               "   For example: 2024-08-25 15:30:00", "", "\u2022 You can use a special \"datetime offset\"",
               "   instead of a fixed default datetime.", "   For example:", "", "   \u2022 A default value of +1h means 1 hour",
               "     after current time", "", "   \u2022 A default value of +2d means 2 days",
               "     (48 hours) after current time.", "", "   \u2022 Units accepted: s, m, h, d",
               "     (s = seconds, m = minutes,", "     h = hours and d = days)", "",
               "   \u2022 Negative offsets are also supported:", "     -1d means 1 day (24 hours) ago",
               "     -2s means 2 seconds ago, ... etc", "", "   \u2022 +0s means current time."});
    return t;
}

const std::string& timeStampText() {
    static const std::string t = dateTimeText() +
        lines({"", "\u2022 Time stamp differs from datetime in", "   that you can use dates only between",
               "   1970-01-01 and 2038-01-19.", "   To allow dates outside this period,",
               "   use the datetime data type instead."});
    return t;
}

const std::string& timeText() {
    static const std::string t = noLengthText() +
        lines({"", "\u2022 You can set the time format to 24hr or 12hr", "   format in the Project properties pane under",
               "   \"Localization settings\" \u00bb \"Date format\" \u00bb", "   \"Use 24hr time format\" checkbox.", "",
               "\u2022 If specifying a default value, please enter it", "   using the 24hr format even if your project",
               "   time format is set to 12hr format."});
    return t;
}

const std::string& stringText() {
    static const std::string t = lines({"\u2022 Max Length is 255. If you need a larger", "   size, use Text or Blob data types.", "",
                                        "\u2022 If you want to set this field as an image", "   field, you should specify a length of 25",
                                        "   or more."});
    return t;
}

const std::string& textColumnText() {
    static const std::string t = lines({"\u2022 Check the Binary property if you want values",
                                        "   to be treated as binary rather than text data."});
    return t;
}

}  // namespace

std::string dataTypeHints(int code) {
    switch (code) {
        case 1: case 2: case 3: case 4: case 5: return integerText();
        case 6: case 7: case 8: return decimalText();
        case 9: return dateText();
        case 10: return dateTimeText();
        case 11: return timeStampText();
        case 12: return timeText();
        case 13: return noLengthText();
        case 14: case 15: return stringText();
        case 17: case 18: case 21: case 23: return textColumnText();
        default: return "";
    }
}

DataTypeFamily dataTypeFamily(int code) {
    if (code <= 5) return DataTypeFamily::Integer;
    if (code <= 8) return DataTypeFamily::Real;
    if (code <= 13) return DataTypeFamily::DateTime;
    if (code <= 15) return DataTypeFamily::Character;
    return DataTypeFamily::TextBlob;
}

DataTypeRules dataTypeRules(int code) {
    DataTypeRules r;
    using Tri = DataTypeRules::Tri;
    switch (dataTypeFamily(code)) {
        case DataTypeFamily::Integer:
            r.lengthEnabled = true;
            r.numericOptionsEnabled = true;
            r.autoIncrementEnabled = true;
            r.linkSelected = true;
            r.multipleChoiceGivesWay = true;
            r.textArea = Tri::Off;
            break;
        case DataTypeFamily::Real:
            r.lengthEnabled = true;
            r.lengthText = "10";
            r.precisionEnabled = true;
            r.precisionText = "2";
            r.numericOptionsEnabled = true;
            r.linkSelected = true;
            r.multipleChoiceGivesWay = true;
            r.textArea = Tri::Off;
            break;
        case DataTypeFamily::DateTime:
            r.lengthEnabled = true;
            r.linkSelected = true;
            r.multipleChoiceGivesWay = true;
            r.textArea = Tri::Off;
            break;
        case DataTypeFamily::Character:
            r.lengthEnabled = true;
            r.lengthText = "40";
            r.mediaEnabled = true;
            r.multipleChoiceGivesWay = true;
            break;
        case DataTypeFamily::TextBlob:
            r.binaryEnabled = code == 17 || code == 18 || code == 21 || code == 23;
            r.mediaEnabled = true;
            r.textArea = Tri::On;
            break;
    }
    return r;
}

}  // namespace dravona
