#pragma once

#include "model/money/Currency.h"
#include "platform/Date.h"
#include "platform/files/FolderItem.h"
#include "reports/invoice/InvoiceTemplate.h"
#include "ui/controls/BWWindow.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AddressBookPopup;
class FunctionListener;
class HeldFields;
class Preferences_o;
class cAddressBookContact;
class Project;
class UIState;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Session;
class SessionBox_o;

// The common base of the invoice windows; its project choices do nothing.
class InvoiceWindow : public BWWindow {
    Q_OBJECT
public:
    explicit InvoiceWindow(QWidget* parent = nullptr) : BWWindow(parent) {}
    ~InvoiceWindow() override;
    virtual void SetAllProjects() {}
    virtual void SetCurrentProject(const std::shared_ptr<Project>&) {}

    // ---- the billing address and tax block, alike in both windows ----
    // Empties the address and tax fields.
    void ClearAddressFields();
    // From an address-book entry, then the window's field colours; none
    // does nothing.
    void SetFieldsFromContact(const std::shared_ptr<cAddressBookContact>& contact);
    // The hint colour where a field shows its hint.
    virtual void SetEditFieldColors() {}

    // The block's controls (named as the windows' control tables name them).
    QLineEdit* ContactPerson = nullptr;
    QLineEdit* ClientName = nullptr;
    QPlainTextEdit* Address = nullptr;
    QLineEdit* City = nullptr;
    QLineEdit* State = nullptr;
    QLineEdit* ZipCode = nullptr;
    QLineEdit* TaxRate = nullptr;
    QLineEdit* TaxRate2 = nullptr;
    AddressBookPopup* FillFromAddressBook = nullptr;

    // ---- what an invoice bills, alike in both windows ----
    // The sessions of the list's selected rows, each once, top to bottom: a
    // subtotal row brings every session it counts, a blank row none. They
    // are what an invoice of the selection bills, and what the list's
    // SetTicked marks done after it.
    static std::vector<std::shared_ptr<Session>> SessionsOfSelectedRows(SessionBox_o* list);
    // A default file name cut, when it passes `characters` or what a file
    // name holds with the extension, to whole characters followed by "...".
    static QString CutFileName(const QString& name, qsizetype characters, const QString& extension);
    // The "[date]" of a subtotal row: the short date of a day's row (never
    // the list's "Today" or "Yesterday"), the list's own label of any other.
    static QString SubtotalDate(SessionBox_o* list, int row);
    // Money (time sessions, expenses, leaving out expenses whose amount
    // includes tax, as the three flags ask) and displayed time of the
    // selected rows, each session once, done ones included. A selected
    // subtotal row counts with its whole total also beside selected session
    // rows, where the list's own selection total would count only the
    // session rows and so bill less than the item lines show. No list: 0.
    static Currency SelectionMoney(SessionBox_o* list, bool timeMoney, bool expenses, bool leaveOutTaxIncluded);
    static int64_t SelectionTime(SessionBox_o* list);
    // Lets the list judge the sessions it holds that changed since it last
    // heard of them (a sync's or another window's post still queued): one
    // moved to a project the view does not show, or marked done while done
    // items are left out, is then neither billed nor marked done. What is
    // left of a selection stays selected where selectedOnly. True when the
    // list took any out.
    static bool JudgeListedSessions(SessionBox_o* list, bool selectedOnly);
    // Puts an invoice's note line before the project's notes. With cloud
    // sync on, the cloud keeps their first 15,000 characters: a note that
    // would push the notes past them (their end missing on every other
    // copy) is not put there. False then, with the message for the user.
    static bool NoteInvoice(const std::shared_ptr<Project>& project, const QString& note, QString* refused);
    // Marks done the sessions an invoice billed. One whose timer is on
    // (running or paused) goes on growing after the invoice took its minutes
    // so far: those minutes become a session of their own, marked done, and
    // the session that times starts where they end and stays open, so the
    // next invoice bills its later minutes and not the billed ones again.
    static void MarkBilledDone(SessionBox_o* list, const std::vector<std::shared_ptr<Session>>& billed);

    // Moves a package aside or into place (tests make it fail, as an
    // invoice open in another application does).
    using Renamer = std::function<bool(const QString& from, const QString& to)>;
    static void SetRenamerForTests(Renamer renamer);

protected:
    // Keeps the shown total what the list's total is now: the window reads
    // it again (RefreshTotal) at the next turn of the event loop after a
    // session changed anywhere (once for a burst of changes, when the list
    // has heard them), after a refresh of every window and whenever the
    // window is activated. Called once the window has its list.
    void FollowTotals();
    virtual void RefreshTotal() {}
    // RefreshTotal at the next turn of the event loop (once for a burst).
    void refreshTotalSoon();
    // Whether a Make Invoice run is under way (its dialogs turn the loop).
    bool IsGenerating() const { return mGenerating; }
    void changeEvent(QEvent* event) override;

    // Whether both tax fields hold a rate; the first that does not is
    // named to the user, before anything of an invoice is asked or made.
    bool TaxRatesReadable() const;
    // The six address fields: company, contact person, city, state, address
    // and postcode; with the two tax fields after them.
    QList<QWidget*> AddressFields() const;
    QList<QWidget*> AddressAndTaxFields() const;
    // A line's or the address area's text, set and coloured alike.
    static QString FieldText(const QWidget* field);
    static void SetFieldText(QWidget* field, const QString& text);
    static void SetFieldColour(QWidget* field, const QColor& colour);
    // The project's billing contact, the tax rates and the invoice
    // preferences as the window holds them (HeldFields): the six address
    // fields, the two tax fields, the invoice number and the boxes follow
    // their records while nobody typed in them, and SaveText writes only
    // what the user changed (a text merged with a change made elsewhere).
    // So a rate, an address or a number changed by the other invoice
    // window, a sync or a phone is shown, billed and kept. The number is
    // written at the close only where numberWritten.
    struct HeldBox {
        QString name;
        QCheckBox* box;
        std::atomic<bool> Preferences_o::*preference;
    };
    void HoldFields(QLineEdit* number, bool numberWritten, QComboBox* durationFormat,
                    const QList<HeldBox>& boxes);
    // The project whose contact the fields show (followed through merges);
    // none while the window bills several projects or none.
    virtual std::shared_ptr<Project> HeldProject() { return nullptr; }
    // Whether an address field shows its grey hint, and the hint.
    virtual bool ShowsHintText(const QWidget*) const { return false; }
    virtual QString HintTextOf(const QWidget*) const { return QString(); }
    // What an address field holds for the invoice: nothing while it shows
    // its grey hint, which is no part of an address.
    QString AddressText(const QWidget* field) const { return ShowsHintText(field) ? QString() : FieldText(field); }
    // The text a tax field shows for a rate, and the rate a text is (its
    // first "%" aside; none for a text that is no rate), in the user's
    // locale, as the invoice reads them.
    static QString TaxFieldText(double rate);
    static std::optional<double> TaxFieldValue(const QString& text);
    // Writes what the user changed of the held fields: true when the
    // project's contact took a change (the caller records it).
    bool WriteHeldFields();
    HeldFields* Held = nullptr;

    // Saves a filled invoice at chosen: as an RTFD package made from the
    // template package, else as one file, as EncodeInvoice writes it for the
    // template's encoding. An empty text or a failed write tells the user
    // and returns false.
    static bool WriteInvoice(const FolderItem& tmpl, const FolderItem& chosen, bool rtfd, bool rich,
                             InvoiceTemplate::TemplateEncoding encoding, const QString& text);
    // Saves an RTFD invoice at chosen: a copy of the template package whose
    // text member holds text, made beside the target and swapped in whole.
    // A failure tells the user, leaves any old invoice as it was and
    // returns false.
    static bool WriteRtfdPackage(const FolderItem& tmpl, const FolderItem& chosen,
                                 InvoiceTemplate::TemplateEncoding encoding, const QString& text);

    // Held for the length of one Make Invoice run. Its dialogs turn the
    // event loop, and the window may close meanwhile (its list or report
    // gone, the program quitting): it then stays in memory until the run
    // is over, so the run ends on a live window, and goes after it.
    class Generating {
    public:
        explicit Generating(InvoiceWindow& window);
        ~Generating();
        Generating(const Generating&) = delete;
        Generating& operator=(const Generating&) = delete;

    private:
        InvoiceWindow& mWindow;
        bool mOuter;
    };
    bool event(QEvent* event) override;

private:
    bool mGenerating = false;
    bool mDeleteAfterRun = false;

    std::shared_ptr<FunctionListener> mSessionsListener;
    bool mRefreshOwed = false;
    bool mContactWritten = false;
    // The address fields an address-book card left empty since the last
    // save: they empty the contact's, where a field emptied by hand keeps it.
    QSet<const QWidget*> mEmptiedByCard;
};

// "Make an Invoice": turns what a session list shows into an invoice filled
// from a template. It holds the list, never a copy of its items.
class InvoiceGenerator : public InvoiceWindow {
    Q_OBJECT
public:
    explicit InvoiceGenerator(QWidget* parent = nullptr);
    ~InvoiceGenerator() override;

    // Makes the window from the list and shares its view state. project:
    // used only when the list has no view state (the view's projects decide
    // otherwise).
    void Constructor(SessionBox_o* list, const std::shared_ptr<Project>& project);
    // Re-reads the main window's current view into the window.
    void UpdateFromUIState();
    // Chooses the project and narrows the main window's view to it.
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;
    void SetCurrentProjectWithoutUpdatingSessionBox(const std::shared_ptr<Project>& project);
    // Lays the three template buttons in their row, each wide enough for
    // its caption in the window's font.
    void LayTemplateButtons();
    bool ReceiveBC(const QVariant& value);

    // The run behind "Make Invoice": true when the invoice was written.
    bool GenerateInvoice();
    // The template to use: the stored one when it still exists, else one
    // the user chooses (none when cancelled).
    FolderItem GetTemplateFile();
    FolderItem GetTemplateFileFromUser();
    // Field text for the invoice: empty while the field shows its hint.
    QString GetText(QLineEdit* field) const;
    QString GetText(QPlainTextEdit* field) const;
    Currency GetTotalMoney(bool timeMoney, bool expenses, bool leaveOutTaxIncluded);
    int64_t GetTotalTime();
    void SetDatesandTotal();

    // ---- the billing address and tax block ----
    // Hints into empty address fields, the preferences' rates into empty
    // tax fields, then the hint colour where a field shows its hint.
    void SetDefaultText();
    void SetAllToBlack();
    void SetEditFieldColors() override;
    // From the current project's billing contact (a rate of -1 leaves the
    // field as it is).
    void SetFieldsFromProject();
    // Into the current project's contact, and the rates into the
    // preferences. Nothing without a project or a contact.
    void SaveText();
    // The project held since the window chose it may have been merged
    // (perhaps twice), renamed or deleted meanwhile: CurrentProject becomes
    // the project that took its place, or none, and the popup shows its
    // name of now.
    void FollowCurrentProject();
    // Follows the held project to its survivor; throws when the one project
    // being billed was deleted.
    void FollowProjectBilled();
    // What a close keeps (the typed billing contact into the project, the
    // choices into the preferences); the quit asks for it before it saves
    // the data file, while the window is still open.
    Q_INVOKABLE void PrepareToClose();
    // The File menu's Close item (Cmd+W): closes the window as its Close
    // button does.
    Q_INVOKABLE bool Close_Action();
    void FillFromAddressBook_ContactChosen(const std::shared_ptr<cAddressBookContact>& contact);
    // Whether the field's text is its own hint (any letter case); for the
    // tax and due fields, "0".
    bool ShowsHint(const QWidget* field) const;

    // The default file name of the invoice, without extension.
    QString DefaultFileName(const QList<std::shared_ptr<Project>>& projects) const;
    // The rows being invoiced, as the engine reads them.
    std::vector<InvoiceTemplate::Row> Rows(int timeCode);
    // The one project whose sessions the list holds; with an empty list the
    // one chosen project; else none (several projects).
    std::shared_ptr<Project> listsOneProject(const std::vector<std::shared_ptr<Project>>& chosen);
    // One project or several, as the list holds them now: a session of
    // another project arriving in the list, or the last one of a project
    // leaving it, changes whose invoice this is (its names, its address,
    // its note) even when the view itself did not change.
    void FollowListedProjects();
    // The projects of the invoiced rows, in the order of their first rows.
    QList<std::shared_ptr<Project>> GatheredProjects();

    std::shared_ptr<Project> CurrentProject;
    QString Extension;
    Date LowDate, HighDate;
    bool MultiProjects = true;
    QPointer<SessionBox_o> MySessionBox;
    QPointer<::UIState> UIState;
    bool Freeze = false;
    // The clock of the run (tests fix it).
    std::function<Date()> Now;

    // Controls (named as the window's control table names them).
    QComboBox* ClientPop = nullptr;
    QLabel* WhenFrom = nullptr;
    QLabel* WhenTo = nullptr;
    QLabel* Total = nullptr;
    QComboBox* pmDetails = nullptr;
    QComboBox* ShowWhat = nullptr;
    QComboBox* pmFormat = nullptr;
    QCheckBox* MarkBilled = nullptr;
    QCheckBox* DontIncludeComplete = nullptr;
    QLineEdit* Invoice = nullptr;
    QCheckBox* MakeNotes = nullptr;
    QLabel* MakeNotesCaption = nullptr;
    QPushButton* pbClose = nullptr;
    QPushButton* GenerateBut = nullptr;
    QLineEdit* lDue = nullptr;
    QPushButton* BevelButton1 = nullptr;
    QPushButton* bChooseTemplate = nullptr;
    QPushButton* ShowTemplates = nullptr;
    QLabel* Label12 = nullptr;

    // The template buttons: "Edit Template", "Choose Template", "Show Templates".
    void BevelButton1_Action();
    void bChooseTemplate_Action();
    void ShowTemplates_Action();

    // The hint colour of fields that show their hint.
    static QColor HintColour();

protected:
    std::shared_ptr<Project> HeldProject() override;
    bool ShowsHintText(const QWidget* field) const override { return ShowsHint(field); }
    QString HintTextOf(const QWidget* field) const override { return hintOf(field); }
    void closeEvent(QCloseEvent* event) override;
    // Focus in and out of the address and tax fields.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RefreshTotal() override {
        FollowCurrentProject();
        FollowListedProjects();
        SetDatesandTotal();
    }

private:
    void pmDetails_Change();
    void DontIncludeComplete_Action();
    void ReloadKeepingSelection();
    void leaveUIState();
    bool run();
    // The list's sessions judged again, and the projects the invoice bills
    // and names followed to where their work is now; throws when the one
    // project billed is gone.
    void followWhatIsBilled();
    void message(const QString& text);
    QString hintOf(const QWidget* field) const;

    std::shared_ptr<FunctionListener> mListener;
};
