#pragma once

#include "model/money/Currency.h"
#include "platform/Date.h"
#include "platform/files/FolderItem.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice/InvoiceTemplate.h"
#include "ui/main/ProjectMenuResponder.h"

#include <QPointer>

#include <functional>
#include <memory>

class AddressBookPopup;
class CanvasRetina;
class Project;
class ProjectsMenu_o;
class ReportWin;
class SessionBox_o;
class cAddressBookContact;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Quick Invoice Generator": the report window's invoice window. It turns
// what the report's session list shows into one invoice filled from a
// template, with the billing address of the chosen project. It holds the
// report window and its list only weakly: when the report window goes, this
// window closes first (saving its fields), so it never reads a list that is
// gone. Main thread only.
class InvoiceGeneratorV1 : public InvoiceWindow, public ProjectMenuResponder {
    Q_OBJECT
public:
    explicit InvoiceGeneratorV1(QWidget* parent = nullptr);
    ~InvoiceGeneratorV1() override;

    // Builds the window from the report window's state, for the project its
    // popup shows (null or deleted: the list's first project). Throws
    // OutOfBoundsException when there is none and the list names none (the
    // window is then deleted later and must not be shown).
    void Constructor(bool onlySelected, bool showDetails, bool showDone, SessionBox_o* list,
                     const std::shared_ptr<Project>& project, ReportWin* report);

    // ProjectMenuResponder (SetAllProjects does nothing).
    void SetAllProjects() override {}
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;

    // ---- address and tax fields ----
    void SaveText();
    // What a close keeps (the typed billing contact into the project, the
    // choices into the preferences); the quit asks for it before it saves
    // the data file, while the window is still open.
    Q_INVOKABLE void PrepareToClose();
    // The project held since the window chose it may have been merged
    // (perhaps twice) or deleted meanwhile: CurrentProject becomes the
    // project that took its place, or none.
    void FollowCurrentProject();
    // The report was turned to another single project since the window took
    // its project from it: the window takes that one, as when opened from
    // the report, so the invoice is addressed to, named after and noted in
    // the project whose rows it bills. A project picked in the window's own
    // popup stays while the report keeps its project.
    void FollowReportProject();
    void SetDefaultText();
    void SetEditFieldColors() override;
    void SetAllToBlack();
    void SetFieldsFromProject();
    // Whether the field shows its default text (letter case ignored).
    bool ShowsDefaultText(QWidget* field) const;
    static QString DefaultTextOf(const QString& fieldName);
    static QColor Black();
    static QColor Grey();
    static QColor TextColour(QWidget* field);

    // ---- generation ----
    bool GenerateInvoice();
    QString Encode(const QString& text) const;
    static void FixParagraphReturns(QString& text);
    // The default file name (without extension).
    QString DefaultFileName() const;

    // ---- templates and totals ----
    FolderItem GetTemplateFile();
    FolderItem GetTemplateFileFromUser();
    Currency GetTotalMoney(bool timeFees, bool expenses, bool leaveOutTaxIncluded);
    int64_t GetTotalTime();
    void SetDatesandTotal();
    void BevelButton1_Action();
    void bChooseTemplate_Action();
    void ShowTemplates_Action();

    Q_INVOKABLE bool Close_Action();

    static QString EditTemplateText();
    static QString UnreadableTemplateText();
    static QString TipText();
    static QString UnexpectedErrorText();

    std::shared_ptr<Project> CurrentProject;
    QString Extension;
    Date LowDate, HighDate;
    bool MultiProjects = false;
    QPointer<ReportWin> MyReportWin;
    QPointer<SessionBox_o> MySessionBox;
    // The clock of a run (tests fix it).
    std::function<Date()> Now;

    // Controls, named as the window's control table names them.
    ProjectsMenu_o* ClientPop = nullptr;
    QLabel* WhenFrom = nullptr;
    QLabel* WhenTo = nullptr;
    QLabel* Total = nullptr;
    QComboBox* ShowWhat = nullptr;
    QComboBox* pmFormat = nullptr;
    QCheckBox* ShowDetail = nullptr;
    QCheckBox* IncludingCat = nullptr;
    QCheckBox* IncludingNotes = nullptr;
    QCheckBox* HideHidden = nullptr;
    QLineEdit* Invoice = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QPushButton* bChooseTemplate = nullptr;
    QPushButton* ShowTemplates = nullptr;
    QCheckBox* MarkBilled = nullptr;
    QCheckBox* MakeNotes = nullptr;
    QLabel* MakeNotesCaption = nullptr;
    CanvasRetina* Canvas3 = nullptr;
    QLabel* Label12 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* GenerateBut = nullptr;

protected:
    std::shared_ptr<Project> HeldProject() override;
    bool ShowsHintText(const QWidget* field) const override;
    QString HintTextOf(const QWidget* field) const override;
    void closeEvent(QCloseEvent* event) override;
    void RefreshTotal() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void HideHidden_Action();
    bool run();
    std::vector<InvoiceTemplate::Row> rows(int timeMode);
    bool mClosed = false;
    // The one project the report listed when the window last took it.
    std::shared_ptr<Project> mReportProject;
};
