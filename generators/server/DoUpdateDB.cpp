#include "generators/TextSlots.h"
#include "generation/RunContext.h"
#include "generators/server/DoUpdateDB.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>

#include "base/Escape.h"
#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/kinds/FieldKind.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/FileWriter.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

std::vector<std::string> splitStatements(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = text.find(";;", start);
        if (pos == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 2;
    }
    return parts;
}

}  // namespace

std::vector<std::string> updateDBAlterList(MyTable& table, bool charEncodingAltered,
                                           const std::string& mysqlCharset) {
    std::string alter = table.AlterSQL;
    if (charEncodingAltered)
        alter += "ALTER TABLE `%%TABLENAME%%` CONVERT TO CHARACTER SET " + mysqlCharset + ";;";
    if (!table.OriginalName.empty() && table.OriginalName != table.name) {
        const std::string& o = table.OriginalName;
        const std::string& n = table.name;
        std::string renames = "ALTER TABLE " + sqlIdentifier(o) + " RENAME " + sqlIdentifier(n) + ";;";
        for (const char* internal :
             {"membership_userrecords", "membership_userpermissions", "membership_grouppermissions"})
            renames += "UPDATE " + sqlIdentifier(internal) + " SET `tableName`=" + sqlString(n) +
                       " WHERE `tableName`=" + sqlString(o) + ";;";
        alter = renames + alter;
    }
    if (alter.empty()) return {};
    if (table.pkChanged) {
        MyField* pk = table.getPK();
        if (!pk) throw std::runtime_error("the primary key changed but the table has no primary-key field");
        alter += "ALTER TABLE `%%TABLENAME%%` ADD PRIMARY KEY (`" + pk->name + "`);;";
    }
    if (alter.size() >= 2 && alter.compare(alter.size() - 2, 2, ";;") == 0) alter.erase(alter.size() - 2);
    alter = replaceAll(alter, "%%TABLENAME%%", table.name);
    return splitStatements(alter);
}

namespace {

/*
 The columns of table `parent` that a table page sorts by when sorted by a lookup's caption or an
 auto-fill field of another table (a caption of one field, not a lookup of a lookup): an index on
 each lets a page of records in that order be read by walking the parent in the index's order
 instead of sorting every record. Only columns an index can hold whole (no text or byte objects,
 no text longer than 768 characters: 3072 bytes in four-byte characters).
*/
std::vector<std::string> sortedParentColumns(MyDB& project, const MyTable& parent) {
    std::vector<std::string> columns;
    for (MyTable& t : project.Tables)
        for (const MyField& f : t.Fields) {
            if (f.ParentTable != parent.name || f.ParentCaptionField.empty() == f.ParentCaptionField2.empty() ||
                !f.ParentCaptionSeparator.empty() || f.isLookupToLookup())
                continue;
            const std::string& name = f.ParentCaptionField.empty() ? f.ParentCaptionField2 : f.ParentCaptionField;
            const MyField* column = parent.fieldByName(name);
            if (!column || column->pPrimaryKey || column->pDataType > dtVarChar || column->pLength > 768) continue;
            if (std::find(columns.begin(), columns.end(), name) == columns.end()) columns.push_back(name);
        }
    return columns;
}

/*
 The upload columns of table `t`: whether a record still names a file is asked of every upload
 field by the file's name (UploadedFile::release()), and an index on each lets the answer read the
 records of that name instead of the whole table. Only columns an index can hold whole.
*/
std::vector<std::string> uploadColumns(const MyTable& t) {
    std::vector<std::string> columns;
    for (const MyField& f : t.Fields)
        if (!fieldKind(f).fileFolder(f).empty() && !f.pPrimaryKey && (f.pDataType == dtChar || f.pDataType == dtVarChar) && f.pLength > 0 &&
            f.pLength <= 768)
            columns.push_back(f.name);
    return columns;
}

}  // namespace

UpdateDBText updateDBText(MyDB& project) {
    UpdateDBText result;
    const std::string charset = project.CharEncodingAltered ? project.MySQLCharEncoding() : std::string();

    std::string tables;
    for (MyTable& t : project.Tables) {
        std::string lines;
        const std::optional<ErrorInfo> err = trapFailure([&] {
            std::string indexes;
            std::vector<std::string> indexed;
            for (const MyField& f : t.Fields)
                if (!f.ParentTable.empty() && !f.AutoFill) indexed.push_back(f.name);
            for (const std::string& name : sortedParentColumns(project, t))
                if (std::find(indexed.begin(), indexed.end(), name) == indexed.end()) indexed.push_back(name);
            for (const std::string& name : uploadColumns(t))
                if (std::find(indexed.begin(), indexed.end(), name) == indexed.end()) indexed.push_back(name);
            for (const std::string& name : indexed) indexes += phpSingleQuoted(name) + ",";

            const std::vector<std::string> alter = updateDBAlterList(t, project.CharEncodingAltered, charset);
            std::string alterList = "[]";
            if (!alter.empty()) {
                result.schemaChanges = true;
                alterList = "[\n";
                for (const std::string& statement : alter) alterList += "\t\t\t\t" + phpSingleQuoted(statement) + ",\n";
                alterList += "\t\t\t]";
            }
            lines = "\t\tsetupTable(" + phpSingleQuoted(t.name) + ", " + alterList + ");\n";
            if (!indexes.empty()) lines += "\t\tsetupIndexes(" + phpSingleQuoted(t.name) + ", [" + indexes + "]);\n";
            lines += "\n";
        });
        if (err) {
            result.failures.push_back({t.name, err->text});
            continue;
        }
        tables += lines;
    }

    result.text = fillSlots(fixedText(CommonText("updateDB.php"), TextForm::Lines), {{"TABLES", tables}});
    return result;
}

void clearPendingChanges(MyDB& project, const std::vector<TableFailure>& failures) {
    for (MyTable& t : project.Tables) {
        bool failed = false;
        for (const TableFailure& f : failures) failed = failed || f.table == t.name;
        if (failed) continue;
        t.AlterSQL.clear();
        t.OriginalName = t.name;
        t.pkChanged = false;
    }
    if (failures.empty()) {
        project.SchemaAltered = false;
        project.CharEncodingAltered = false;
    }
}

void doUpdateDB(RunContext& ctx) {
    const std::string rel = "updateDB.php";
    ctx.announce(rel);
    const UpdateDBText built = updateDBText(ctx.project);

    // Pending changes reach the database only through this file, so it replaces an existing one
    // whatever the user chose for it; and it is written at once, so that its outcome is known.
    const SaveOutcome outcome =
        ctx.save(rel, built.text, {built.schemaChanges ? Replace::Always : Replace::ByChoice, Logging::OwnEntry, true});

    // A write that failed keeps the pending changes in the project for the next generation.
    if (outcome != SaveOutcome::Failed) clearPendingChanges(ctx.project, built.failures);
    for (const TableFailure& f : built.failures) ctx.tableFailed(rel, f.table, f.reason);
}

}  // namespace dravona
