#pragma once
// The field page of the project editor: every property of one field, the editing rules between its
// controls, and the commit that writes the changed properties into the field and queues the schema
// statements that bring an installed application's column up to date.
#include <QWidget>

namespace dravona {

class MyField;
class MyTable;

class FieldPage : public QWidget {
    Q_OBJECT
public:
    explicit FieldPage(QWidget* parent = nullptr);

    // Shows `field` of `table`. Filling never changes the model or its saved flag.
    void fill(MyTable& table, MyField& field);
    // Writes the controls that changed since fill() into the field; statements go to the table's
    // AlterSQL. Returns false when the page refuses its input (the user has been told why).
    bool commit();

signals:
    // The field's name, caption or kind changed: its tree node is to be refreshed.
    void fieldNodeChanged();
};

}  // namespace dravona
