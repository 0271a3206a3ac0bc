#pragma once

#include "ui/controls/BWWindow.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class AddressBookPopup;
class Category;
class Client;
class CanvasRetina;
class CatChanger_o;
class ClientPopup;
class ColorPicker;
class HeldFields;
class Client;
class Project;
class ProjectMenuResponder;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ciCalPopup;
class cAddressBookContact;

// The one dialog in which a project is created (new mode: no project given)
// or changed (edit mode). Its controls are made from one table of names,
// kinds, captions, frames and initial states (Controls()); the constructor
// fills them and runs the handlers that writing a value runs, exactly as a
// user's change does, so the name and job-number fields, the calendar panel
// and the help area stay in step from the first moment. The caller shows the
// dialog (free, within a parent, modal). Main thread only.
class NewProjectDialog : public BWWindow {
    Q_OBJECT
public:
    // The name of the calendar application in every text that names it.
    static const QString kCalendarAppName;

    // One row of the control table.
    struct ControlRow {
        QString name;
        QString kind;     // "label", "field", "popup", "check", "radio", "button", or a class name
        QString text;
        QRect frame;
        bool enabled = true;
        bool visible = true;
        bool checked = false;  // check boxes and radio buttons
        bool small = false;
    };
    static const std::vector<ControlRow>& Controls();

    NewProjectDialog(ProjectMenuResponder* creator, const std::shared_ptr<Project>& project,
                     QWidget* parent = nullptr);
    ~NewProjectDialog() override;

    // ---- state ----
    std::shared_ptr<Project> theProject;
    ProjectMenuResponder* const Creator;
    // The creator while it lives. A window that asked for a free dialog can
    // be closed while the dialog stays open; a creator that is no window is
    // kept alive by whoever opened the dialog.
    ProjectMenuResponder* LiveCreator() const;
    bool CancelShouldDeleteProject = false;
    bool FreezeUpdateJobNumber = false;

    // ---- controls ----
    QLineEdit* Name_f = nullptr;
    AddressBookPopup* CopyAddress = nullptr;
    QLabel* lClient = nullptr;
    ClientPopup* ClientPop = nullptr;
    QLabel* Label5 = nullptr;
    CatChanger_o* CatPop = nullptr;
    QLabel* Label12 = nullptr;
    QPushButton* btnAddEditTeam = nullptr;
    QLabel* Label9 = nullptr;
    ColorPicker* theColorPicker = nullptr;
    QLabel* lJobNumber = nullptr;
    QLineEdit* JobNumberField = nullptr;
    QLabel* LastJobLabel = nullptr;
    QCheckBox* JobAddToName = nullptr;
    QCheckBox* JobAddToEnd = nullptr;
    QLabel* lBudget = nullptr;
    QLineEdit* tfBudget = nullptr;
    QLabel* lHours = nullptr;
    QComboBox* pmKind = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* IntegrateCheckBox = nullptr;
    ciCalPopup* iCalPop = nullptr;
    QCheckBox* WriteBox = nullptr;
    QCheckBox* ReadBox = nullptr;
    QRadioButton* ReadOnlybut = nullptr;
    QLabel* ReadOnlyButLine2 = nullptr;
    QRadioButton* ReadAllBut = nullptr;
    CanvasRetina* HelpTextInfoIcon = nullptr;
    QLabel* HelpText = nullptr;
    QPushButton* AddAnotherBut = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* OK = nullptr;

    // ---- the form ----
    void Reset();
    void OK_Action();
    void AddAnotherBut_Action();
    void _Close_Action();
    // The File menu's Close item (Cmd+W): closes without Cancel's clean-up.
    Q_INVOKABLE bool Close_Action();
    // Quit stays available while the dialog is in front.
    Q_INVOKABLE void EnableMenuItems();

    // ---- creating and changing ----
    bool CreateOrModifyProject();
    bool CreateProject();
    bool ModifyExistingProject();
    // Whether the sessions' events move to another calendar on this save,
    // and the user's answer to moving them (true when nothing moves).
    bool calendarMoveWanted() const;
    bool confirmCalendarMove();
    // Test seam: runs between the colour and the budget writes of a save
    // (where an injected fault lands in the middle of the batch).
    static std::function<void()>& FaultBetweenWritesForTests();

    // ---- name and job number ----
    bool VerifyProjectName();
    void AddJobNumberToName(bool fresh);
    void RemoveJobNumberFromName();
    // The job number as the name shows it: in brackets, without the
    // brackets it holds itself ("A[1]" shows as "[A1]").
    static QString JobNumberTag(const QString& job);

    // ---- calendar panel and help ----
    void HelpAddressBook();
    void HelpAddtoName();
    void HelpBudget();
    void HelpCalendar();
    void HelpClient();
    void HelpCopyfromiCal();
    void HelpCopyOnly();
    void HelpCopytoHereAll();
    void HelpCopytoHereName();
    void HelpCopytoiCal();
    void HelpDefaultCat();
    void HelpICalGeneral();
    void HelpiCalShowNothing();
    void HelpJobNumbers();
    void HelpTeam();
    // The colour of ReadOnlyButLine2's text: 0 (black) or 127 (grey).
    int ReadOnlyLine2Grey() const;

    // ---- client, contacts, team ----
    void SetClient(const std::shared_ptr<Client>& client);
    void EditTeam();
    void btnAddEditTeam_Action();
    void CopyAddress_ContactChosen(const std::shared_ptr<cAddressBookContact>& contact);
    void Cancel_Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Escape is the Cancel button's key: it takes back what Cancel takes
    // back (a project the sharing button made), where the dialog's own
    // handling would only hide the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void openControls();
    void Event_OpenDialog();
    void commonEnd();
    void Name_f_TextChange();
    void JobNumberField_TextChange();
    void JobNumberField_GotFocus();
    void JobNumberField_LostFocus();
    void JobAddToName_Action();
    void JobAddToEnd_Action();
    void IntegrateCheckBox_Action();
    void ReadBox_Action();
    void WriteBox_Action();
    void iCalPop_Change();
    void setLine2Grey(bool grey);
    void setHelp(const QString& text);
    bool integrateOn() const;
    bool calendarChecks(const QString& calendar, const QString& typedName);
    // Steps 10 to 14 of a save: the fields after the name, recorded once. An
    // existing project takes only the fields the user changed in the dialog.
    void writeFields(bool isNew);
    // The billing address of a project this dialog made: the contact chosen
    // in "Copy from Contacts", when one is.
    void copyChosenContact(Project& project);
    // The project in theProject was made by this dialog (the sharing button
    // makes it before the form is confirmed): a later confirmation still
    // gives it what a new project is given.
    bool m_madeHere = false;

    QHash<QString, QWidget*> m_controls;
    // Set when the creator is a window or another object of the framework.
    QPointer<QObject> m_creatorObject;
    bool m_creatorIsObject = false;
    // Per control: what its pointer-enter and focus-in events show.
    QHash<QObject*, std::function<void()>> m_enterHelp;
    QHash<QObject*, std::function<void()>> m_focusHelp;
    bool m_line2Grey = true;
    // What the dialog holds of an existing project (HeldFields): the name,
    // the job number, the budget, the client, the colour, the default
    // category and the calendar panel. While the user leaves a field alone
    // it shows the project as it is (changed by another window or a sync
    // meanwhile; the calendar panel stays as it opened); a save writes only
    // the fields the user changed, a name or job number merged with a
    // change made elsewhere.
    // The title follows a rename only while the dialog is in edit mode; a
    // project the sharing button made keeps the new-mode title.
    void holdProject(bool followTitle = true);
    // After a save that leaves the dialog open on the project: what it shows
    // is what the project holds, and only fields typed since are the user's.
    void holdSaved();
    HeldFields* m_held = nullptr;
    bool touched(const char* field) const;
    // AddJobNumberToName run for a check box, the job number left as typed.
    void addTagFromABox(bool fresh);
    // The calendar panel: integrate, calendar key, read, write, read all.
    QString calendarPanel() const;
    std::shared_ptr<Client> chosenClient() const;
    // Puts the text to store into a field: the project's own when the field
    // was left alone, else the edit merged with a change made elsewhere
    // (whole: else the edit as it stands).
    void mergeIntoField(QLineEdit* field, const char* name, const QString& current, bool whole);
};
