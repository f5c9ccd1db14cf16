// Deep copies of a project: every member copied as it stands, then the back pointers (table to
// project, field to table, list to owner) pointed at the copy.
#include <pugixml.hpp>

#include "model/MyDB.h"

namespace dravona {

namespace {

// The copy's own plugin element, so that nothing done to one project reaches the other.
std::shared_ptr<pugi::xml_document> ownCopy(const std::shared_ptr<pugi::xml_document>& doc) {
    if (!doc) return nullptr;
    auto copy = std::make_shared<pugi::xml_document>();
    copy->reset(*doc);
    return copy;
}

}  // namespace

MyFields::MyFields(const MyFields& other) : KeyedCollection<MyField>(), table_(other.table_) {
    items_.reserve(other.items_.size());
    for (const auto& [key, field] : other.items_) items_.emplace_back(key, std::make_unique<MyField>(*field));
}

void MyTable::adopt(MyDB* project) {
    Project = project;
    Fields.table_ = this;
    for (MyField& f : Fields) {
        f.Owner = this;
        f.plugins = ownCopy(f.plugins);
        f.unknownElements = ownCopy(f.unknownElements);
    }
    plugins = ownCopy(plugins);
    unknownElements = ownCopy(unknownElements);
    lookupsXML_.reset();
}

MyTables::MyTables(const MyTables& other) : KeyedCollection<MyTable>(), owner_(other.owner_) {
    items_.reserve(other.items_.size());
    for (const auto& [key, table] : other.items_) items_.emplace_back(key, std::unique_ptr<MyTable>(new MyTable(*table)));
}

void MyTables::adopt(MyDB* owner) {
    owner_ = owner;
    for (MyTable& t : *this) t.adopt(owner);
}

std::unique_ptr<MyDB> MyDB::clone() const {
    std::unique_ptr<MyDB> copy(new MyDB(*this));
    copy->Tables.adopt(copy.get());
    copy->plugins = ownCopy(plugins);
    copy->unknownElements = ownCopy(unknownElements);
    copy->outsideRoot = ownCopy(outsideRoot);
    return copy;
}

}  // namespace dravona
