#include "desktop/editor/ProjectEditor.h"

#include <QLabel>
#include <QVBoxLayout>

namespace dravona {

ProjectEditor::ProjectEditor(QWidget* parent) : QWidget(parent) {
    setObjectName("ProjectEditor");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Open a project to edit and generate its application.", this));
}

void ProjectEditor::showProject() { emit selectionChanged(); }

bool ProjectEditor::commitOpenPage() { return true; }

}  // namespace dravona
