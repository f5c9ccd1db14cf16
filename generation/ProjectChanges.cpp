/*
 * Carries the effects of a generation run back to a project that may have been edited meanwhile,
 * as a three-way merge. Two snapshots, taken before and after the run, are reduced to their
 * differences, and that record is then written into the project. Folder, overwrite lists and run
 * date replace what the project holds, while table changes and flags give way to edits made since
 * the first snapshot.
 */
#include "generation/ProjectChanges.h"

#include "model/MyDB.h"

namespace dravona {

RunTouchedMembers touchedMembers(const MyDB& project) {
    RunTouchedMembers m;
    m.projectId = project.id.value();
    m.outputFolder = project.OutputFolder;
    m.filesToKeep = project.FilesToKeep;
    m.filesToOverwrite = project.FilesToOverwrite;
    m.lastGenDate = project.LastGenDate;
    m.schemaAltered = project.SchemaAltered;
    m.charEncodingAltered = project.CharEncodingAltered;
    // Filled by position, so the order must follow Table's members: swapping two of the strings
    // would still compile.
    for (const MyTable& t : project.Tables) m.tables.push_back({t.id.value(), t.name, t.AlterSQL, t.OriginalName, t.pkChanged});
    return m;
}

ProjectChanges projectChanges(const RunTouchedMembers& before, const RunTouchedMembers& after) {
    ProjectChanges c;
    // Unset means the run left the member alone; a value the run emptied is still recorded, as "".
    if (after.outputFolder != before.outputFolder) c.outputFolder = after.outputFolder;
    if (after.filesToKeep != before.filesToKeep) c.filesToKeep = after.filesToKeep;
    if (after.filesToOverwrite != before.filesToOverwrite) c.filesToOverwrite = after.filesToOverwrite;
    if (after.lastGenDate != before.lastGenDate) c.lastGenDate = after.lastGenDate;
    // The run's copy holds the tables of the project (their identities kept by the copy).
    for (const RunTouchedMembers::Table& b : before.tables)
        for (const RunTouchedMembers::Table& a : after.tables) {
            // A table counts only when both id and name match, so one renamed within the run's
            // copy yields no record.
            if (a.id != b.id || a.name != b.name) continue;
            if (a.alterSQL != b.alterSQL || a.originalName != b.originalName || a.pkChanged != b.pkChanged)
                c.tables.push_back({b.name, b, a});
            break;
        }
    c.projectId = before.projectId;
    if (after.schemaAltered != before.schemaAltered) c.schemaAltered = after.schemaAltered;
    if (after.charEncodingAltered != before.charEncodingAltered) c.charEncodingAltered = after.charEncodingAltered;
    // Stored even when the flags did not change; empty() ignores them.
    c.schemaAlteredBefore = before.schemaAltered;
    c.charEncodingAlteredBefore = before.charEncodingAltered;
    return c;
}

namespace {

template <typename T>
bool assign(T& member, const T& value) {
    // Equal values report no change, so a record that repeats what the project holds does not mark
    // it as changed.
    if (member == value) return false;
    member = value;
    return true;
}

}  // namespace

bool applyProjectChanges(const ProjectChanges& c, MyDB& project) {
    bool changed = false;
    if (c.outputFolder) changed |= assign(project.OutputFolder, *c.outputFolder);
    if (c.filesToKeep) changed |= assign(project.FilesToKeep, *c.filesToKeep);
    if (c.filesToOverwrite) changed |= assign(project.FilesToOverwrite, *c.filesToOverwrite);
    if (c.lastGenDate) changed |= assign(project.LastGenDate, *c.lastGenDate);
    bool pendingLeft = false;
    // With "A;" queued before the run and nothing after it, a project now holding "A;B;" keeps
    // "B;".
    for (const ProjectChanges::SpentTable& s : c.tables) {
        // The table the run spent, renamed or not; a record applied to another project finds it
        // by name.
        MyTable* t = nullptr;
        // A projectId of 0 never matches by identity and falls back to the name.
        if (c.projectId && c.projectId == project.id.value()) {
            for (MyTable& candidate : project.Tables)
                if (candidate.id.value() == s.before.id) t = &candidate;
        } else {
            t = project.tableByName(s.name);
        }
        if (!t) continue;
        // The run spent the changes it found; changes queued after them while it went on stay.
        if (t->AlterSQL.compare(0, s.before.alterSQL.size(), s.before.alterSQL) == 0 &&
            s.after.alterSQL.empty())
            changed |= assign(t->AlterSQL, t->AlterSQL.substr(s.before.alterSQL.size()));
        else if (t->AlterSQL == s.before.alterSQL)
            changed |= assign(t->AlterSQL, s.after.alterSQL);
        if (t->OriginalName == s.before.originalName) changed |= assign(t->OriginalName, s.after.originalName);
        if (t->pkChanged == s.before.pkChanged) changed |= assign(t->pkChanged, s.after.pkChanged);
    }
    // Queued statements, a pending rename (one made while the run went on, say) or a changed key.
    for (const MyTable& t : project.Tables)
        pendingLeft = pendingLeft || !t.AlterSQL.empty() || (!t.OriginalName.empty() && t.OriginalName != t.name) ||
                      t.pkChanged;
    // Relies on the scan above running after the merge: if a table still holds "B;", a recorded
    // false is not applied. Setting the flag to true needs no such condition.
    if (c.schemaAltered && (*c.schemaAltered || !pendingLeft) && project.SchemaAltered == c.schemaAlteredBefore)
        changed |= assign(project.SchemaAltered, *c.schemaAltered);
    if (c.charEncodingAltered && project.CharEncodingAltered == c.charEncodingAlteredBefore)
        changed |= assign(project.CharEncodingAltered, *c.charEncodingAltered);
    return changed;
}

}  // namespace dravona
