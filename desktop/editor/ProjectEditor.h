#pragma once
// The project editor inside the main window: the project tree on the left and the property page of
// the selected node (database, table or field) on the right, with the structure commands that the
// main window's menus and toolbar call.
#include <QWidget>

namespace dravona {

class ProjectEditor : public QWidget {
    Q_OBJECT
public:
    explicit ProjectEditor(QWidget* parent = nullptr);

    // Shows the open project (the global `db`): rebuilds the tree and selects the database node.
    // Called after New, Open and anything else that replaces the project.
    void showProject();
    // Writes the page on show into the model. Returns false when the page refuses its input (it has
    // told the user why); the caller then stops what it was doing.
    bool commitOpenPage();

signals:
    // A committed change of the model (the saved flag is cleared).
    void projectModified();
    // The selected node changed: the main window enables its commands again.
    void selectionChanged();
};

}  // namespace dravona
