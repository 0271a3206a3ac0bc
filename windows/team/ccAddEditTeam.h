#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class CanvasRetina;
class ccCustomPopup;
class Project;
class PopupMenuItem;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The body of the project team window: the heading, the invitation by
// e-mail, the chooser of known team members, the team copy from another
// shared project, the team list and the help label. The rows are a working
// copy: nothing here writes to the local sync database; the window's save
// reads them back. Main thread.
class ccAddEditTeam : public QWidget {
    Q_OBJECT
public:
    // Columns of the team list.
    enum Column { kMember = 0, kEmail = 1, kRate = 2, kSeeTeam = 3, kSeeRates = 4 };

    explicit ccAddEditTeam(QWidget* parent = nullptr);
    ~ccAddEditTeam() override;

    // The project whose team is edited (the window's first) and whether it
    // is being created. Called before the container opens.
    void Init(const std::shared_ptr<Project>& project, bool isNewProject);
    // The container's opening: permission flags true, the rate heading with
    // the money symbol, the column kinds, the chooser filled. The window
    // runs it once, before its own opening.
    void Event_Open();
    bool HasOpened() const { return mOpened; }

    // ---- help label ----
    void SetHelpText(int row, int column, const QString& text);
    // "row,column" (the deferred help of a click).
    void SetHelpTextAuto(const QVariant& value);
    static QString GeneralHelpText();

    // ---- adding members ----
    // Checks one address and appends a row for it; true when accepted (also
    // when it was listed already), false after a refusal message.
    bool AcceptNewEmailAddress(const QString& address);
    // Everything the e-mail field holds; true when all was accepted and the
    // field emptied.
    bool AddButtonAction();
    void InitiEmployeePopupMenu();
    void MenuChanged(const QList<std::shared_ptr<PopupMenuItem>>& entries);
    // Takes in an address still typed in the field; false stops the save.
    bool PrepareToClose();

    // ---- handlers ----
    bool txtEmailAddress_KeyDown(const QString& key);
    void btnAdd_Action();
    void pmCopyTeam_Open();
    void pmCopyTeam_Change(int index);
    // A rate cell's text the list takes: an amount of money, 0 or more, or
    // no text at all.
    static bool IsRateText(const QString& text);
    bool lbTeam_CellClick(int row, int column);
    void lbTeam_CellAction(int row, int column);
    bool lbTeam_CellKeyDown(int row, int column, const QString& key);
    // The colour of the e-mail text of a row (invalid: the list's own).
    QColor lbTeam_CellTextColor(int row, int column) const;
    void lbTeam_MouseMove(int row, int column);
    void PopupMenu1_MouseDown();

    // ---- rows ----
    int RowCount() const;
    // Appends a row with the cells "" and the address; its boxes unchecked.
    int AddRow(const QString& email);
    QString Email(int row) const;
    QString Rate(int row) const;
    void SetRate(int row, const QString& text);
    bool Checked(int row, int column) const;
    void SetChecked(int row, int column, bool checked);
    // The row of the signed-in user (its address equals the signed-in user
    // name, trimmed, letter case ignored).
    bool IsOwnRow(int row) const;
    // First row whose address equals the text (letter case and surrounding
    // blanks ignored); -1 when none.
    int FindRow(const QString& email) const;

    // ---- shared properties ----
    bool UserAllowedToSeeOthers = true;
    bool UserAllowedToSeeRates = true;
    bool HourlyRatesEdited = false;
    bool IsNewProject = false;
    QString HelpTextInvite;
    std::shared_ptr<Project> TheProject;
    // The project each row of the copy popup stands for (null for the
    // prompt, the separator and "No shared projects yet...").
    QList<std::shared_ptr<Project>> CopyRowProjects;

    // ---- controls ----
    QLabel* lHeader = nullptr;
    QLabel* lInvite = nullptr;
    QLineEdit* txtEmailAddress = nullptr;
    QPushButton* btnAdd = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    ccCustomPopup* popupEmployee = nullptr;
    QLabel* lCopyTeam = nullptr;
    QComboBox* pmCopyTeam = nullptr;
    QTableWidget* lbTeam = nullptr;
    CanvasRetina* HelpTextInfoIcon = nullptr;
    QLabel* lHelpText = nullptr;

    static constexpr int kDesignWidth = 646;
    static constexpr int kDesignHeight = 527;
    static constexpr int kHelpDelayMs = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleHelp(int row, int column);
    void layoutControls();
    bool mOpened = false;
    bool mFillingCopy = false;
};
