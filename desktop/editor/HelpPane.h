#pragma once
// The help pane beside the editor's pages: it shows the help topic of the control that has the
// keyboard focus (the control's dynamic property "helpTopic", or the nearest parent's), with its
// picture when the installation has one, and for the field page's data-type list the guidelines of
// the chosen type. F1 in the watched window opens or closes it; the state is kept in the setting
// HelpSectionOpen.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace dravona {

class ProgramSettings;

class FieldPage;

class HelpPane : public QWidget {
    Q_OBJECT
public:
    // Follows the focus inside `window` (the editor window) and takes F1 there.
    // `settings` keep whether the pane is open.
    HelpPane(ProgramSettings& settings, QWidget* window, QWidget* parent = nullptr);

    // The field page whose data-type list has guidelines.
    void setFieldPage(FieldPage* page);
    // The help-topics file (the installation's con_help by default) and the pictures' folder.
    void setHelpFile(const QString& path, const QString& imagesFolder);

    // Shows a topic: the general topic "help" stands in for an id the file does not hold.
    void loadHelp(const QString& id);
    QString shownTopic() const { return shownTopic_; }
    // Shows the topic of the control with the focus again (after what that control shows changed).
    void refresh();
    // Answers whether the project's own node is selected: the tree's topic gives way to the
    // general one there.
    std::function<bool()> projectNodeSelected;
    bool isOpen() const;
    void toggleHelp();
    // The pane's width open (a useful reading width) and closed (the toggler's strip alone).
    int openWidth() const;
    int closedWidth() const;
    // The narrowest the open pane is made to leave the pages their width.
    static constexpr int usefulWidth = 250;
    // Sizes the open pane anew beside the pages (once the editor knows its own width).
    void fitBesidePages();
    // Whenever the window is resized the open pane gives way to the pages: it narrows, down to its
    // toggler's strip, so that the pages keep the width they need, and takes back up to the width
    // it was given (by the first layout, or by a drag of the bar between them) when there is room.
    void giveWay();

    QLabel* TextHelpTitle = nullptr;
    QLabel* TextHelpDescription = nullptr;
    QLabel* helpImage = nullptr;
    QLabel* TextFieldGuidelinesTitle = nullptr;
    QLabel* TextFieldGuidelines = nullptr;
    QToolButton* cmdHelpToggler = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followFocus(QWidget* now);
    void setOpen(bool open);
    // The width the pages' column needs for the widest page.
    int pagesNeed() const;

    ProgramSettings& settings_;
    QWidget* window_;
    QWidget* body_ = nullptr;
    QPointer<FieldPage> fieldPage_;
    QPointer<QWidget> kept_;
    QString helpFile_;
    QString imagesFolder_;
    QString shownTopic_;
    int chosenWidth_ = 0;
    bool fitQueued_ = false;
};

// The help topic of a control: its own "helpTopic", else the nearest parent's; "" when none.
QString helpTopicOf(const QWidget* control);

}  // namespace dravona
