#pragma once
// The field page of the project editor: every property of one field, the editing rules between its
// controls, and the commit that writes the changed properties into the field and queues the schema
// statements that bring an installed application's column up to date.
//
// Filling shows the field and applies the page's rules to the controls; it never commits. Each
// user action runs its rule and then commits the page. Every control carries its help topic in the
// dynamic property "helpTopic" (read by HelpPane).
#include <QMessageBox>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "project/FieldPageModel.h"
#include "desktop/DesktopProject.h"

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLayout;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace dravona {

class MyField;
class MyTable;
class ProgramSettings;

class FieldPage : public QWidget {
    Q_OBJECT
    // The program's settings and the open project the window works on.
    ProgramSettings& settings_;
    OpenedProject& project_;

public:
    FieldPage(ProgramSettings& settings, OpenedProject& project, QWidget* parent = nullptr);
    // Its boxes go first, with no field to commit to: a box losing the focus as the page goes writes nothing.
    ~FieldPage() override;
    // As narrow as the page can be: its check boxes under the boxes on the left instead of beside them.
    QSize minimumSizeHint() const override;

    // Shows `field` of `table`. Filling never changes the model or its saved flag.
    void fill(MyTable& table, MyField& field);
    // Writes the controls that changed since fill() into the field; statements go to the table's
    // AlterSQL. Returns false when the page refuses its input (the user has been told why).
    bool commit();

    // The page's messages and questions; tests and unattended hosts replace them. By default they
    // are modal message boxes.
    // Each message with its own icon (information, exclamation, critical, or none).
    std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)> showMessage;
    std::function<bool(const QString& title, const QString& text)> askYesNo;
    // Opens a property dialog of the field by its name ("frmLinkOptions", "frmImageOptions",
    // "frmUploadOptions", "frmMapOptions", "frmYoutubeOptions", "frmCustomSQL",
    // "frmCalculatedFieldQueryHelper", "frmFieldStats"). By default it opens the program's dialogs;
    // when one closes after changing the field, the page is filled again.
    std::function<void(const QString& name)> openDialog;

    // The descriptions of the installation's data formats, in file order (read from add-ons/
    // dataFormats.cfg when the page is made).
    void setDataFormatNames(const QStringList& names);

    MyField* field() const { return field_; }
    MyTable* table() const { return table_; }
    // The state the controls hold now, as the commit reads it.
    FieldPageState pageState() const;

signals:
    // The field's name, caption or kind changed: its tree node is to be refreshed.
    void fieldNodeChanged();
    // The data type on show changed: the help pane refreshes its guidelines.
    void dataTypeChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    // The page's parts, each made whole: the boxes on the left, the check boxes beside them, the
    // tabs under them; then what each control does.
    void buildPropertiesForm(QFormLayout* form);
    void buildCheckBoxes(QGridLayout* checks);
    QWidget* buildMediaTab();
    QWidget* buildLookupTab();
    QWidget* buildOptionsListTab();
    QWidget* buildDataFormatTab();
    QWidget* buildCalculatedTab();
    void connectCommits();
    void connectActions();
    // Puts the check boxes beside the boxes on the left where the page is wide enough, else under them.
    void arrangeChecks(int width);
    QGridLayout* topGrid_ = nullptr;
    QLayout* leftForm_ = nullptr;
    QLayout* checksGrid_ = nullptr;
    bool checksBeside_ = true;
    QLabel* calcCaption_ = nullptr;
    void showState(const FieldPageState& s);
    // Rules. `byUser` is false while the page is filled: values change, nothing commits.
    void applyDataTypeRules(int code);
    void applyAutoFillRule();
    void applyInheritRule();
    void applyCalculatedRule();
    void applyForcedWidthRule();
    void updateFilterByBoxes(const std::vector<std::pair<std::string, bool>>& boxes);
    void showParentCaptionLists(const std::vector<std::string>& names);
    // Handlers of user actions.
    void onDataTypeChosen(int index);
    void onParentTableChosen(int index);
    void onDisplayOption(QCheckBox* clicked);
    void onReadOnly();
    void onAutoFill();
    void onListType();
    void onMediaOption(int option);
    void onConfigure();
    void onReset();
    void onCalculated();
    void onDefaultLeft();
    void onAutomaticValue(int row);
    void onQuickList(int index);
    void message(QMessageBox::Icon icon, const QString& title, const QString& text);
    void showLookupTypeNote();
    void openProgramDialog(const QString& name);
    void requestDialog(const QString& name);

    MyTable* table_ = nullptr;
    MyField* field_ = nullptr;
    bool filling_ = false;
    bool refusing_ = false;  // a refused value is being shown
    // The boxes that mend a refused default (its own and the limits, length and precision it is
    // judged by): the focus moves between them without a commit until one is taken.
    std::vector<QWidget*> mendingBoxes_;
    bool movingAmongMendingBoxes(QObject* from) const;
    bool settling_ = false;  // a refusal's message has gone, the window not yet given its focus back
    FieldPageState shown_;  // the page as last filled or committed
    QStringList dataFormatNames_;
    QStringList quickListNames_;
    QStringList quickListValues_;

public:
    // Controls, named as their objectName.
    QLabel* PicField_Name = nullptr;
    QLineEdit* PicField_txtCaption = nullptr;
    QPlainTextEdit* PicField_txtDescription = nullptr;
    QComboBox* PicField_comDataType = nullptr;
    QLabel* imgLookupDataTypeNote = nullptr;
    QLineEdit* PicField_txtLength = nullptr;
    QLineEdit* PicField_txtPrecision = nullptr;
    QLineEdit* PicField_txtNumChars = nullptr;
    QLineEdit* PicField_txtMinValue = nullptr;
    QLineEdit* PicField_txtMaxValue = nullptr;
    QLineEdit* PicField_txtDefault = nullptr;
    // Beside the default of a Date field that is a day offset: the day it stands for.
    QLabel* lblDefaultMeaning = nullptr;
    QPushButton* PicField_cmdAutomaticValue = nullptr;
    QListWidget* PicField_lstAutomatic = nullptr;
    QCheckBox* PicField_chkReadOnly = nullptr;
    QCheckBox* PicField_chkHTMLarea = nullptr;
    QCheckBox* PicField_chkTextarea = nullptr;
    QCheckBox* PicField_chkCheckBox = nullptr;
    QCheckBox* PicField_chkPrimaryKey = nullptr;
    QCheckBox* PicField_chkAutoIncrement = nullptr;
    QCheckBox* PicField_chkUnsigned = nullptr;
    QCheckBox* PicField_chkHidden = nullptr;
    QCheckBox* PicField_chkForcedWidth = nullptr;
    QLineEdit* PicField_txtColumnWidth = nullptr;
    QCheckBox* PicField_chkZeroFill = nullptr;
    QCheckBox* PicField_chkUnique = nullptr;
    QCheckBox* PicField_chkNotFiltered = nullptr;
    QCheckBox* PicField_chkHiddenInDetail = nullptr;
    QCheckBox* PicField_chkNotNull = nullptr;
    QCheckBox* PicField_chkShowColumnSum = nullptr;
    QCheckBox* PicField_chkBinary = nullptr;
    QComboBox* PicField_comAlignment = nullptr;
    QTabWidget* SSTab1 = nullptr;
    // media
    QGroupBox* mediaGroup = nullptr;
    QRadioButton* media_option[5] = {};
    QButtonGroup* mediaButtons = nullptr;
    QPushButton* media_cmd_configure = nullptr;
    QPushButton* media_cmd_reset = nullptr;
    QPlainTextEdit* lblMediaInfo = nullptr;
    // lookup
    QComboBox* PicField_comParentTable = nullptr;
    QComboBox* PicField_comParentCaptionField = nullptr;
    QComboBox* PicField_comParentCaptionField2 = nullptr;
    QLineEdit* PicField_txtParentCaptionSeparator = nullptr;
    QPushButton* PicField_cmdCustomSQL = nullptr;
    QPushButton* lblCustomDVQuery = nullptr;
    QCheckBox* PicField_chkLookupRadio = nullptr;
    QCheckBox* PicField_chkInheritPermissions = nullptr;
    QCheckBox* PicField_chkAutoFill = nullptr;
    QLabel* lblParentDVLink = nullptr;
    QComboBox* comboParentDVLink = nullptr;
    QLabel* PicField_lblFilterLookupBy = nullptr;
    QCheckBox* PicField_chkFilterBy[5] = {};
    // options list
    QPlainTextEdit* PicField_txtCSValueList = nullptr;
    QGroupBox* listTypeGroup = nullptr;
    QRadioButton* picField_optCSValueListType[4] = {};  // positions 0, 2 and 3
    QButtonGroup* listTypeButtons = nullptr;
    QComboBox* PicField_comQuickList = nullptr;
    QLabel* listExplanation = nullptr;
    // data format
    QComboBox* comboDataFormat = nullptr;
    // calculated field
    QCheckBox* chkCalculatedField = nullptr;
    QPlainTextEdit* txtCalculatedFieldSQL = nullptr;
    QGroupBox* frameCalculatedFieldSQLVariables = nullptr;
    QPushButton* linkInsertCalculatedFieldVar[6] = {};
    QPushButton* cmdCalculatedFieldShowQueryHelper = nullptr;
};

}  // namespace dravona
