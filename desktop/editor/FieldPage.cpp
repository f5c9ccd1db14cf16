#include "desktop/editor/FieldPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "model/MyField.h"

namespace dravona {

FieldPage::FieldPage(QWidget* parent) : QWidget(parent) {
    setObjectName("FieldPage");
    new QVBoxLayout(this);
}

void FieldPage::fill(MyTable&, MyField&) {}

bool FieldPage::commit() { return true; }

}  // namespace dravona
