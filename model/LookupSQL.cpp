// The lookups tree of a table and the SQL fragments read from it: the FROM clause with its
// joins, caption expressions, the table view's column lists and the drop-down queries.
#include <stdexcept>

#include <pugixml.hpp>

#include "base/Escape.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/ModelText.h"
#include "base/Codecs.h"
#include "base/TextEscaping.h"

namespace dravona {

using namespace modeltext;

namespace {

std::string attr(const pugi::xml_node& n, const char* name) { return n.attribute(name).value(); }

// Every `table` element that lies directly under a `field` element, in document order.
void collectJoins(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
    for (pugi::xml_node child : node.children()) {
        if (std::string(child.name()) == "table" && std::string(node.name()) == "field")
            out.push_back(child);
        collectJoins(child, out);
    }
}

// Field elements named `name` anywhere below `node` whose parent is a table element named `tn`.
pugi::xml_node findFieldUnderTable(const pugi::xml_node& node, const std::string& tn,
                                   const std::string& name) {
    for (pugi::xml_node child : node.children()) {
        if (std::string(child.name()) == "field" && attr(child, "name") == name &&
            std::string(node.name()) == "table" && attr(node, "name") == tn)
            return child;
        if (pugi::xml_node hit = findFieldUnderTable(child, tn, name)) return hit;
    }
    return {};
}

}  // namespace

void MyTable::setLookupsXML() {
    lookupsXML_ = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = lookupsXML_->append_child("table");
    root.append_attribute("name") = name.c_str();
    root.append_attribute("alias") = name.c_str();
    for (int pass = 0; pass < 2; ++pass) {
        bool autoFill = pass == 1;
        for (const MyField& f : Fields) {
            if (f.ParentTable.empty() || f.AutoFill != autoFill) continue;
            pugi::xml_node e = root.append_child("field");
            e.append_attribute("name") = f.name.c_str();
            e.append_attribute("order") = "0";
            e.append_attribute("separator") = f.ParentCaptionSeparator.c_str();
            std::vector<std::string> path;
            addParentsXML(e, path);
        }
    }
}

const pugi::xml_document& MyTable::getLookupsXML() {
    setLookupsXML();
    return *lookupsXML_;
}

// `path` holds the lookups (table and field) already followed on the way from the root to `e`.
// A caption chain that comes back through a lookup already on its path would repeat itself
// without end; it stops there, and the caption field stands as a plain column.
void MyTable::addParentsXML(pugi::xml_node e, std::vector<std::string>& path) {
    const std::string tn = attr(e.parent(), "name");
    const std::string fn = attr(e, "name");
    MyField* f = getFieldByName(Project, tn, fn);
    if (!f || f->ParentTable.empty()) return;
    const std::string pt = f->ParentTable;
    if (!getTableByName(Project, pt)) return;
    const std::string step = tn + '\n' + fn;
    for (const std::string& seen : path)
        if (seen == step) return;

    std::string alias;
    if (!f->AutoFill) {
        std::vector<pugi::xml_node> joins;
        collectJoins(*lookupsXML_, joins);
        int count = 0;
        for (const auto& j : joins)
            if (attr(j, "name") == pt && !attr(j, "alias").empty()) ++count;
        alias = pt + std::to_string(count + 1);
    } else {
        const std::string m = mainLookupFieldNameOf(*f);
        for (pugi::xml_node sib : e.parent().children("field"))
            if (attr(sib, "name") == m) {
                alias = attr(sib.child("table"), "alias");
                break;
            }
        if (alias.empty())
            if (pugi::xml_node hit = findFieldUnderTable(*lookupsXML_, f->Owner ? f->Owner->name : tn, m))
                alias = attr(hit.child("table"), "alias");
        if (alias.empty()) return;
    }

    pugi::xml_node join = e.append_child("table");
    join.append_attribute("name") = pt.c_str();
    join.append_attribute("alias") = alias.c_str();
    if (MyTable* parent = getTableByName(Project, pt))
        if (MyField* pk = parent->getPK()) join.append_attribute("pk") = pk->name.c_str();

    path.push_back(step);
    const std::string captions[2] = {f->ParentCaptionField, f->ParentCaptionField2};
    for (int i = 0; i < 2; ++i) {
        if (captions[i].empty()) continue;
        pugi::xml_node c = join.append_child("field");
        c.append_attribute("name") = captions[i].c_str();
        c.append_attribute("order") = i == 0 ? "1" : "2";
        MyField* cf = getFieldByName(Project, pt, captions[i]);
        if (cf && !cf->ParentTable.empty()) {
            c.append_attribute("separator") = cf->ParentCaptionSeparator.c_str();
            addParentsXML(c, path);
        }
    }
    path.pop_back();
}

std::string MyTable::getSQLFrom() {
    setLookupsXML();
    std::string result = "`" + name + "` ";
    std::vector<pugi::xml_node> joins;
    collectJoins(*lookupsXML_, joins);
    for (const auto& j : joins) {
        const std::string jn = attr(j, "name");
        const std::string alias = attr(j, "alias");
        pugi::xml_node fieldParent = j.parent();
        const std::string holderAlias = attr(fieldParent.parent(), "alias");
        const std::string column = attr(fieldParent, "name");
        if (result.find("LEFT JOIN `" + jn + "` as " + alias + " ") != std::string::npos) continue;
        if (!j.attribute("pk"))
            throw std::runtime_error("Table " + jn + " has no primary key to join on");
        result += "LEFT JOIN `" + jn + "` as " + alias + " ON `" + alias + "`.`" + attr(j, "pk") +
                  "`=`" + holderAlias + "`.`" + column + "` ";
    }
    return result;
}

namespace {

void collectLeaves(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
    for (pugi::xml_node child : node.children("field")) {
        if (!child.child("table")) out.push_back(child);
        for (pugi::xml_node t : child.children("table")) collectLeaves(t, out);
    }
}

// A date or date-time column in the project's format; empty for an empty date.
std::string formattedDate(const std::string& col, const std::string& format) {
    return "if(" + col + ",date_format(" + col + "," + sqlString(format) + "),'')";
}

// A date-time format with the seconds after the minutes ("%H:%i" -> "%H:%i:%s").
std::string withSeconds(const std::string& format) {
    const std::size_t at = format.find("%i");
    if (at == std::string::npos || format.compare(at + 2, 3, ":%s") == 0) return format;
    return format.substr(0, at + 2) + ":%s" + format.substr(at + 2);
}

// A TIME column in 12 hours (01:05:00 PM) where it holds a time of day; a TIME that no clock shows
// (beyond a day, before its start, 24:00:00) as stored, never as another time: the SQL twin of
// DateTimeValue::shownTime(), which the form, the detail view and the print ask.
std::string twelveHourTime(const std::string& col) {
    return "IF(" + col + " BETWEEN '00:00:00' AND '23:59:59', TIME_FORMAT(" + col + ", '%r'), " + col + ")";
}

// A parent's date, date-time or time column as a caption shows it; a date-time to the second where
// `seconds` (an auto-fill field shows its parent's value as the parent's own pages do).
std::string dateColumn(const MyDB& project, const std::string& col, int dataType, bool seconds = false) {
    if (dataType == 9) return formattedDate(col, project.mysqlDateFormat());
    if (dataType == 10) return formattedDate(col, seconds ? withSeconds(project.mysqlDateTimeFormat()) : project.mysqlDateTimeFormat());
    if (dataType == 12 && project.timeFormatHours() == 12) return "if(" + col + "," + twelveHourTime(col) + ",'')";
    return col;
}

}  // namespace

namespace {

// The shown text of a caption (or of one of its parts) as pieces of a CONCAT_WS('', ...), and the
// columns whose lengths tell whether it shows anything.
struct CaptionPieces {
    std::vector<std::string> pieces;
    std::vector<std::string> columns;
};

// "CHAR_LENGTH(a)" for one column, "(CHAR_LENGTH(a) OR CHAR_LENGTH(b))" for more: true where any shows text.
std::string showsText(const std::vector<std::string>& columns) {
    std::string any;
    for (const std::string& c : columns) any += (any.empty() ? "" : " OR ") + ("CHAR_LENGTH(" + c + ")");
    return columns.size() > 1 ? "(" + any + ")" : any;
}

// The caption that field element `holder` (a lookup) shows of its parent record: its parent's first
// and second caption field, each the parent's column or, for a caption field that is a lookup
// itself, that lookup's caption. The separator stands only between two parts that both show text.
CaptionPieces captionOf(MyTable& table, const MyField& field, const pugi::xml_node& holder) {
    CaptionPieces out;
    for (pugi::xml_node parent : holder.children("table"))
        for (pugi::xml_node c : parent.children("field")) {
            CaptionPieces part;
            if (c.child("table")) {
                part = captionOf(table, field, c);
            } else {
                const std::string col = "`" + attr(parent, "alias") + "`.`" + attr(c, "name") + "`";
                MyField* leafField = getFieldByName(table.Project, attr(parent, "name"), attr(c, "name"));
                part.pieces.push_back(leafField ? dateColumn(projectOf(&table), col, leafField->pDataType, field.AutoFill) : col);
                part.columns = part.pieces;
            }
            if (part.columns.empty()) continue;
            const std::string sep = attr(holder, "separator");
            if (!out.columns.empty() && !sep.empty())
                out.pieces.push_back("IF(" + showsText(out.columns) + " AND " + showsText(part.columns) + ", " +
                                     sqlString(sep) + ", '')");
            out.pieces.insert(out.pieces.end(), part.pieces.begin(), part.pieces.end());
            out.columns.insert(out.columns.end(), part.columns.begin(), part.columns.end());
        }
    return out;
}

}  // namespace

std::string getQueryLookupField(MyTable& table, const MyField& field) {
    const pugi::xml_document& doc = table.getLookupsXML();
    CaptionPieces caption;
    for (pugi::xml_node top : doc.document_element().children("field"))
        if (attr(top, "name") == field.name) {
            caption = captionOf(table, field, top);
            break;
        }

    // A lookup without any caption column (no caption field, or no parent table) shows the
    // value it stores.
    if (caption.columns.empty()) return "`" + table.name + "`.`" + field.name + "`";
    std::string I, C;
    for (const std::string& c : caption.columns) I += (I.empty() ? "" : " || ") + ("CHAR_LENGTH(" + c + ")");
    for (const std::string& p : caption.pieces) C += (C.empty() ? "" : ", ") + p;
    return "IF(    " + I + ", CONCAT_WS('',   " + C + "), '')";
}

SQLColumn getQueryLookupEntry(MyTable& table, const MyField& field, bool captionAsValue) {
    return {getQueryLookupField(table, field) + " " + sqlComment(field.Caption),
            captionAsValue ? field.Caption : field.name};
}

std::string rewriteLookupSQL(const std::string& sql) {
    std::size_t a = sql.find("CHAR_LENGTH(");
    if (a != std::string::npos) {
        std::size_t b = sql.find("), CONCAT_WS(", a);
        if (b == std::string::npos) return sql;
        std::size_t start = a + std::string("CHAR_LENGTH(").size();
        if (b < start) return sql;
        return rewriteLookupSQL(sql.substr(start, b - start));
    }
    std::size_t i = sql.find("if(`");
    if (i != std::string::npos) {
        std::size_t comma = sql.find(',', i);
        if (comma == std::string::npos) return sql;
        std::size_t end = sql.find(",'')", comma);
        if (end == std::string::npos) return sql;
        return sql.substr(comma + 1, end - comma - 1);
    }
    return sql;
}

// ---- drop-down query --------------------------------------------------------------------------

std::string MyField::getDVSQL(bool theDefaultSQL, bool onlySecondColumn) const {
    const std::string& PT = ParentTable;
    const std::string& F1 = ParentCaptionField;
    const std::string& F2 = ParentCaptionField2;
    const MyDB& project = projectOf(*this);
    MyTable* P = getTableByName(project, PT);
    MyField* C1 = (!F1.empty() && P) ? getFieldByName(project, PT, F1) : nullptr;
    MyField* C2 = (!F2.empty() && P) ? getFieldByName(project, PT, F2) : nullptr;

    std::string S;
    if (!ParentCaptionSeparator.empty())
        S = sqlString(ParentCaptionSeparator);

    auto columnTexts = [&](const std::string& fname, MyField* cf, std::string& K, std::string& E) {
        if (fname.empty()) return;
        const std::string Q = "`" + PT + "`.`" + fname + "`";
        int type = cf ? cf->pDataType : 0;
        K = Q;
        if (type == 9) K = formattedDate(Q, project.mysqlDateFormat());
        else if (type == 10) K = formattedDate(Q, project.mysqlDateTimeFormat());
        E = K;
        if (cf && !cf->ParentTable.empty() && P) E = getQueryLookupField(*P, *cf);
    };
    std::string K1, E1, K2, E2;
    columnTexts(F1, C1, K1, E1);
    columnTexts(F2, C2, K2, E2);

    // the separator stands only between two captions that both show text
    std::string X;
    if (!E1.empty() && !E2.empty() && !S.empty())
        X = "IF(CHAR_LENGTH(" + K1 + ") || CHAR_LENGTH(" + K2 + "), CONCAT_WS('', " + E1 + ", IF(CHAR_LENGTH(" + E1 +
            ") AND CHAR_LENGTH(" + E2 + "), " + S + ", ''), " + E2 + "), '')";
    else if (!E1.empty() && !E2.empty())
        X = "IF(CHAR_LENGTH(" + K1 + ") || CHAR_LENGTH(" + K2 + "), CONCAT_WS('', " + E1 + ", " + E2 + "), '')";
    else if (!E1.empty())
        X = E1;
    else if (!E2.empty())
        X = E2;

    if (onlySecondColumn) return X;
    if (!theDefaultSQL && !customDVSQL.empty()) return customDVSQL;
    std::string from = P ? P->getSQLFrom() : "`" + PT + "` ";
    return "SELECT `" + PT + "`.`" + ParentIDField + "`, " + X + " FROM " + from + "ORDER BY 2";
}

void MyField::forgetCustomLookupQuery() {
    useDefaultDVSQL = true;
    customDVSQL.clear();
}

// ---- table-view column lists ------------------------------------------------------------------

namespace {

std::string piece(const std::string& x, const std::string& alias) { return x + " as " + sqlString(alias) + ", "; }

}  // namespace

SQLFields MyTable::getSQLFields(const DataFormats& formats, bool asAssocArray) {
    SQLFields out;
    setLookupsXML();

    for (MyField& f : Fields) {
        const std::string Fn = f.name;
        const std::string C = "`" + name + "`.`" + Fn + "`";
        const std::string N = std::to_string(f.pNumChars);
        std::string V, W;
        SQLColumn tvEntry, csvEntry;
        std::string L;
        SQLColumn Lk;
        const bool lookup = !f.ParentTable.empty();
        if (lookup) {
            L = getQueryLookupField(*this, f);
            Lk = getQueryLookupEntry(*this, f, false);
        }
        const std::string format = lookup ? std::string() : formats.dataFormatExpression(f.dataFormat);
        const bool formatted = !format.empty();
        if (lookup && f.pTableLink) {
            // the file name, whatever the display length: the page draws the link (showsFileLink,
            // or the web link through link.php of a lookup whose link behaviour says so);
            // the export and the record as pages read it (get_joined_record: the form's chosen
            // caption) hold the name as stored, as they do for a file field
            V = W = L;
            tvEntry = csvEntry = {L, Fn};
        } else if (lookup && f.pNumChars > 0 && f.pLinkBehavior < 2) {
            V = "if(CHAR_LENGTH(" + L + ")>" + N + ", concat(left(" + L + "," + N + "),' ...'), " + L + ")";
            W = L;
            tvEntry = {V, Fn};
            csvEntry = Lk;
        } else if (lookup) {
            V = W = L;
            tvEntry = csvEntry = Lk;
        } else if (formatted) {
            V = W = replaceAll(format, "%%FIELD%%", C);
            tvEntry = csvEntry = {V, Fn};
            // a number in the export is the number stored, as it is for numbers without a format;
            // the record as pages and mails read it (get_sql_fields) keeps the formatted value
            if (f.pDataType >= dtTinyInt && f.pDataType <= dtDecimal) csvEntry = {C, Fn};
        } else if (f.pDataType == 9 || f.pDataType == 10) {
            V = W = formattedDate(C, f.pDataType == 9 ? projectOf(this).mysqlDateFormat() : projectOf(this).mysqlDateTimeFormat());
            // the table view, its print and the export show a date and time to the second, as it is stored
            if (f.pDataType == 10) V = W = formattedDate(C, withSeconds(projectOf(this).mysqlDateTimeFormat()));
            tvEntry = {V, Fn};
            // the export tells an empty date (NULL) from the zero date that the column may hold
            csvEntry = {"date_format(" + C + "," +
                            sqlString(f.pDataType == 9 ? projectOf(this).mysqlDateFormat() : withSeconds(projectOf(this).mysqlDateTimeFormat())) + ")",
                        Fn};
        } else if (f.pNumChars > 0 && f.pDataType > 14) {
            V = "if(CHAR_LENGTH(" + C + ")>" + N + ", concat(left(" + C + "," + N + "),' ...'), " + C + ")";
            W = C;
            tvEntry = {V, Fn};
            csvEntry = {C, Fn};
        } else if (f.pDataType == 12 && projectOf(this).timeFormatHours() == 12) {
            V = W = twelveHourTime(C);
            tvEntry = {V, Fn};
            // the export holds the time as stored: a TIME may lie beyond a day, which no clock shows
            csvEntry = {C, Fn};
        } else {
            // a check box's stored value too: the page shows it as its icon (showsCheckBoxIcon)
            V = W = C;
            tvEntry = csvEntry = {C, Fn};
        }
        out.lists[QueryTableView] += piece(V, Fn);
        out.lists[QueryCSV] += piece(W, Fn);

        std::array<SQLColumn, 5> row;
        row[QueryTableView] = tvEntry;
        row[QueryCSV] = csvEntry;
        if (!(f.pNotFiltered || f.pTableImage || f.pDetailImage)) {
            std::string G;
            SQLColumn filterEntry;
            if (lookup) {
                G = L;
                filterEntry = getQueryLookupEntry(*this, f, true);
            } else {
                G = C;
                filterEntry = {C, f.Caption};
            }
            out.lists[QueryFilters] += piece(G, f.Caption);
            row[QueryFilters] = filterEntry;
            row[QueryQuickSearch] = f.pNumChars != 0 ? filterEntry : tvEntry;
        }
        out.rows.push_back(row);
    }
    if (asAssocArray) {
        out.lists = {};
    } else {
        out.rows.clear();
        for (int kind : {QueryTableView, QueryCSV, QueryFilters}) {
            std::string& l = out.lists[static_cast<std::size_t>(kind)];
            if (!l.empty()) l.erase(l.size() - 2);
        }
    }
    return out;
}

}  // namespace dravona
