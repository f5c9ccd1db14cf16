#pragma once
// Every options dialog the designer offers for an open project, for the tests that open them all.
#include <QDialog>
#include <QPushButton>

#include <functional>
#include <string>

#include "desktop/dialogs/CustomLookupQueryDialog.h"
#include "desktop/dialogs/DialogSupport.h"
#include "desktop/dialogs/ParentChildrenDialog.h"
#include "desktop/dialogs/TableGroupsDialog.h"
#include "desktop/dialogs/TableIconDialog.h"
#include "desktop/dialogs/TableViewLayoutDialog.h"
#include "desktop/dialogs/TimeZoneDialog.h"

namespace dravona {

// The button on show that accepts `d`, null when there is none.
inline QPushButton* okButtonOf(QDialog* d) {
    QPushButton* ok = nullptr;
    for (const char* name : {"cmdOk", "cmdOK", "cmdApplyTVTemplate", "cmdFinish"})
        if (auto* b = d->findChild<QPushButton*>(name); b && b->isVisible()) ok = b;
    return ok;
}

using DialogMaker = std::function<QDialog*()>;

// Hands `use` a maker of each options dialog of the project, with what it is: the five media
// dialogs of every field and the query of every lookup, the template, groups, parent/children and
// icon dialogs of every table, and the project's time zone. The dialogs have `main` as parent.
inline void forEachOptionsDialog(ProgramSettings& settings, OpenedProject& open, QWidget* main,
                                 const std::function<void(const DialogMaker& make, const std::string& what)>& use) {
    for (MyTable& t : open.db->Tables) {
        for (MyField& f : t.Fields) {
            const std::string name = t.name + "." + f.name;
            for (int option = 0; option < 5; ++option)
                use([&] { return openMediaDialog(settings, open, main, f, option, {}); },
                    name + " media dialog " + std::to_string(option));
            if (!f.ParentTable.empty())
                use([&] {
                    auto* d = new CustomLookupQueryDialog(open, main);
                    d->f = &f;
                    d->Update();
                    return d;
                }, name + " lookup query");
        }
        use([&] { return new TableViewLayoutDialog(open, t, {}, main); }, t.name + " template");
        use([&] { return new TableGroupsDialog(open, &t, {}, main); }, t.name + " groups");
        use([&] { return new ParentChildrenDialog(settings, open, t, main); }, t.name + " parent/children");
        use([&] { return new TableIconDialog(open, t, {}, main); }, t.name + " icon");
    }
    use([&] { return new TimeZoneDialog(open, main); }, "time zone");
}

}  // namespace dravona
