#pragma once
// The project and table pages of the project editor, described as data: their sections and, in
// each, its rows. A row is one control: its kind, its caption, its tooltip, and the property of the
// project (or of the table on show) that it shows and edits. The editor builds the pages from these
// descriptions, in their order, which is the order Tab follows.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace dravona {

enum class RowKind {
    Check,    // a check box; its value is its tick
    Line,     // a one-line box; its value is its text
    Text,     // a box of several lines, Tab leaves it; its value is its text
    List,     // a drop-down list; its value is the position chosen
    Label,    // a text the page fills
    Button,   // a command
    Browser,  // a preview of a documentation text
    Grid,     // a grid of check boxes, as many columns as fit; the rows placed InGrid go into it
    Stretch,  // the room left on a row shared by controls
};

enum class RowPlace {
    Own,     // a row of its own, its caption beside it (or, without a caption, across the row)
    Beside,  // on the row of the control before it
    InGrid,  // in the grid before it
};

// What a control shows and writes back. No `read`: the page fills the control itself.
struct PageProperty {
    std::function<QVariant()> read;
    std::function<void(const QVariant&)> write;
    // The reason a value cannot be taken ("" takes it): the page then writes nothing, says why and
    // leaves the value in its control to be mended.
    std::function<QString(const QVariant&)> refuse = {};
};

struct PageRow {
    RowKind kind;
    const char* name = nullptr;  // the control's objectName
    QString caption = {};        // the caption at the row's left
    QString text = {};           // a check box's or a button's own text
    QStringList items = {};      // a list's choices
    const char* tip = nullptr;   // the tooltip
    RowPlace place = RowPlace::Own;
    int stretch = 0;             // its share of a row it shares with others
    int columns = 0;             // a grid's most columns
    PageProperty edits = {};     // none: the control edits no property
    // A button's command; for a value, what its use runs before the page commits.
    std::function<void()> onUse = {};
    // What a value's use runs after the page has committed.
    std::function<void()> afterCommit = {};
};

struct PageSection {
    const char* name;   // the group box's objectName
    QString caption;
    const char* label;  // its "sectionLabel" property, or nullptr
    std::vector<PageRow> rows;
};

}  // namespace dravona
