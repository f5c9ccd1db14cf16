#pragma once
// The help window: one topic of the installation's help-topics file, with its picture.
#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace dravona {

class frmHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* owner = nullptr);
    // Shows the topic; a help file that cannot be read shows its error instead and leaves the
    // window hidden.
    void Display(const QString& helpId);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* picture_ = nullptr;
};

// Shows the topic in the program's one help window (made on first use), as F1 on a control that
// carries a help topic does.
void showHelpTopic(const QString& helpId, QWidget* owner = nullptr);

}  // namespace dravona
