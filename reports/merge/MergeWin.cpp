/*
 * Runs the import window, where the user gathers data files, may pick one of two options, and has
 * the files read into the open data file one after another. MergeBut_Action asks and checks, Merge
 * walks through a copy of the list, and LoadProjects reads one file with the style built from the
 * options. Merge leaves its outcome in mMerged and mFailed, from which the closing message is
 * made. Dialogs and reads can let other events run, and closing deletes the window, so the import
 * code tests a QPointer before it touches members again.
 */
#include "reports/merge/MergeWin.h"

#include "reports/merge/ListBoxFileDrop.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/text/ImportStyle.h"
#include "core/utils/UtilsFiles.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileDialogs.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/ShellCommands.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// The QPointer clears itself when the window is destroyed, so ShowShared then builds a new one
// instead of using a dangling pointer.
QPointer<MergeWin>& shared() {
    static QPointer<MergeWin> window;
    return window;
}

// Empty until SetReaderForTests fills it; while it is empty, LoadProjects uses File::ReadFile. It
// is shared by the whole process, so a reader set once stays until it is replaced.
MergeWin::Reader& reader() {
    static MergeWin::Reader r;
    return r;
}

// Without an App or its preferences, sync counts as off. The setting is read anew on each call, so
// the help texts and the import question follow a change made while the window is open.
bool cloudSyncOn() {
    App* app = App::instance();
    return app && app->Prefs && app->Prefs->WinPrefSyncCloud.load();
}

const QString kResend = QStringLiteral("If this problem persists, ask the file's owner to resend it to you.");

}  // namespace

void MergeWin::SetReaderForTests(Reader r) {
    reader() = std::move(r);
}

MergeWin* MergeWin::Shared() {
    return shared().data();
}

// A window that is already open is brought to the front with its listed files and options kept.
MergeWin* MergeWin::ShowShared() {
    if (!shared())
        shared() = new MergeWin;
    MergeWin* w = shared().data();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

MergeWin::MergeWin(QWidget* parent) : BWWindow(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    // Closing destroys the window, so a raw pointer to it must not be kept across anything that
    // may close it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Import"));
    setMinimumSize(482, 422);
    // A widget that is not yet shown gets its resize event only when it is shown, so resizeEvent
    // does not reach layoutControls before the controls exist. The first layout is the explicit
    // call further down.
    resize(531, 438);

    Label2 = new QLabel(QStringLiteral("Merge Other Data Files With Your Own"), this);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    HelpText = new QLabel(this);
    // The help names the files and records being merged.
    HelpText->setTextFormat(Qt::PlainText);
    HelpText->setWordWrap(true);
    HelpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    GroupBox1 = new QGroupBox(QStringLiteral("Optional Extras"), this);
    Reassign = new QCheckBox(QStringLiteral("&Other people's sessions become mine"), GroupBox1);
    // In Qt button texts a single ampersand marks the shortcut letter and a doubled one shows as a
    // plain ampersand.
    NoSessions = new QCheckBox(QStringLiteral("&Import project names && categories only"), GroupBox1);
    Label1 = new QLabel(QStringLiteral("Files to import"), this);
    DragBox = new ListBoxFileDrop(this);
    QFont smallBold = DragBox->font();
    smallBold.setBold(true);
    // One point smaller than the list's own font but not below 8: 12 becomes 11, 9 becomes 8, and
    // 8 stays 8. A font sized in pixels reports -1 and also ends at 8.
    smallBold.setPointSize(std::max(8, smallBold.pointSize() - 1));
    DragBox->setFont(smallBold);
    DragBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Created after DragBox, because a sibling made later is stacked above; made earlier, the hint
    // would lie hidden behind the list.
    DragHereText = new QLabel(QStringLiteral("Drag Bellwick\nData Files Here \n\n\nor Click the \"+\" Button"), this);
    DragHereText->setAlignment(Qt::AlignCenter);
    // Lies on the list without taking its drops or clicks.
    DragHereText->setAttribute(Qt::WA_TransparentForMouseEvents);
    bAdd = new QToolButton(this);
    bAdd->setText(QStringLiteral("+"));
    bAdd->setToolTip(QStringLiteral("Browse to File..."));
    RemoveBut = new QToolButton(this);
    RemoveBut->setText(QStringLiteral("-"));
    RemoveBut->setToolTip(QStringLiteral("Remove Selected From List"));
    Canvas3 = new CanvasRetina(this);
    Canvas3->Init(QStringLiteral("infoicon_ongrey"));
    lHowImportTeam = new QLabel(QStringLiteral("<u>How do I import team members?</u>"), this);
    lHowImportTeam->setCursor(Qt::PointingHandCursor);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    MergeBut = new QPushButton(QStringLiteral("Import"), this);
    MergeBut->setDefault(true);
    MergeBut->setAutoDefault(true);

    const std::pair<QWidget*, const char*> names[] = {
        {Label2, "Label2"}, {HelpText, "HelpText"},       {GroupBox1, "GroupBox1"}, {Reassign, "Reassign"},
        {NoSessions, "NoSessions"}, {Label1, "Label1"},   {DragBox, "DragBox"},     {DragHereText, "DragHereText"},
        {bAdd, "bAdd"},     {RemoveBut, "RemoveBut"},     {Canvas3, "Canvas3"},     {lHowImportTeam, "lHowImportTeam"},
        {Cancel, "Cancel"}, {MergeBut, "MergeBut"}};
    for (const auto& [w, name] : names)
        w->setObjectName(QLatin1String(name));
    layoutControls();

    // The casts give the braced list one common element type, which the loop needs to deduce it.
    for (QObject* o : {static_cast<QObject*>(Reassign), static_cast<QObject*>(NoSessions),
                       static_cast<QObject*>(GroupBox1), static_cast<QObject*>(lHowImportTeam)})
        o->installEventFilter(this);

    // The two options exclude each other: turning one on turns the other off. The second toggled
    // signal arrives with false and does nothing, so the handlers don't call each other in a loop.
    // Both may be off.
    connect(Reassign, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            NoSessions->setChecked(false);
    });
    connect(NoSessions, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            Reassign->setChecked(false);
    });
    // The list raises this for a file added through the "+" button too, so the hint goes away
    // either way.
    connect(DragBox, &ListBoxFileDrop::ReceivedDrop, DragHereText, &QWidget::hide);
    connect(bAdd, &QToolButton::clicked, this, [this] { bAdd_Action(); });
    connect(RemoveBut, &QToolButton::clicked, DragBox, &ListBoxFileDrop::RemoveSelected);
    connect(Cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(MergeBut, &QPushButton::clicked, this, [this] { MergeBut_Action(); });

    // What the window's open does: the list is bound, the default help text
    // shown, and both buttons start disabled (the list reports nothing yet).
    DragBox->SetWin(this);
    SetHelpText(QString());
    MergeBut->setEnabled(false);
    RemoveBut->setEnabled(false);
}

// Places the controls by hand from the current window size. The list takes the height left over:
// at 438 high it gets 438 - 256 - 76 = 106, at the minimum of 422 it gets 90. The buttons are
// placed from the right edge: at 531 wide, Import starts at 421 and Cancel at 321.
void MergeWin::layoutControls() {
    const int w = width();
    const int h = height();
    Label2->setGeometry(20, 14, w - 40, 20);
    HelpText->setGeometry(20, 40, w - 40, 110);
    GroupBox1->setGeometry(20, 156, w - 40, 72);
    // The check boxes take their width from the group box and the hint takes its place from the
    // list, so those two must be placed before what depends on them.
    Reassign->setGeometry(14, 22, GroupBox1->width() - 28, 20);
    NoSessions->setGeometry(14, 44, GroupBox1->width() - 28, 20);
    Label1->setGeometry(20, 236, 200, 18);
    DragBox->setGeometry(20, 256, w - 40, h - 256 - 76);
    DragHereText->setGeometry(DragBox->geometry().adjusted(20, 10, -20, -10));
    bAdd->setGeometry(20, h - 76 + 2, 24, 22);
    RemoveBut->setGeometry(44, h - 76 + 2, 24, 22);
    Canvas3->setGeometry(20, h - 36, 16, 16);
    lHowImportTeam->setGeometry(42, h - 37, 220, 18);
    MergeBut->setGeometry(w - 20 - 90, h - 42, 90, 26);
    Cancel->setGeometry(w - 20 - 90 - 10 - 90, h - 42, 90, 26);
}

void MergeWin::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    layoutControls();
}

// Shows an option's help when the pointer enters it or the keyboard focus reaches it, and the
// default help when the pointer leaves the group. The event is only observed here; whether it goes
// on to the control is left to the base class.
bool MergeWin::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == Reassign && (type == QEvent::Enter || type == QEvent::FocusIn))
        HelpReassign();
    else if (watched == NoSessions && (type == QEvent::Enter || type == QEvent::FocusIn))
        HelpNoSessions();
    else if (watched == GroupBox1 && type == QEvent::Leave)
        SetHelpText(QString());
    else if (watched == lHowImportTeam && type == QEvent::MouseButtonPress)
        lHowImportTeam_MouseDown();
    return BWWindow::eventFilter(watched, event);
}

QString MergeWin::DefaultHelpText() {
    if (cloudSyncOn())
        return QStringLiteral(
            "Anything imported will be shared to your other devices.\n\nOther people's data will automatically be "
            "assigned to you. If you are sharing with a team, any data imported into a shared project will be share "
            "with the team too.\n\nThe imported data files will not be changed.");
    return QStringLiteral(
        "View cross-person reports on time and projects by importing one or more person's sessions.\n\nThis will "
        "create or smartly update an existing team member.  After importing, you may edit all sessions and make "
        "reports and invoices on everyone's time.\n\nThe imported data files will not be changed.");
}

QString MergeWin::ReassignHelpText() {
    return QStringLiteral(
        "Other people's sessions become mine: Other people's sessions will show as belonging to you in reports.\n\n"
        "This will also show all imported sessions in your regular timing window.\n\nHelpful for consolidating "
        "multiple files into one, particularly if you work on more than one computer.");
}

QString MergeWin::NoSessionsHelpText() {
    return QStringLiteral(
        "Import Project Names and Categories Only: Will import new project and category names only. No sessions or "
        "expenses will be imported. Imports only new project and categories. Existing projects are untouched.\n\n"
        "Helpful for receiving new projects and categories to add to your list from a team leader.");
}

QString MergeWin::HowImportTeamText() {
    if (cloudSyncOn())
        return QStringLiteral(
            "When cloud syncing, you don't import team members directly.\n\nInstead simply click the Add Team Member "
            "button when editing any project. (You can edit from Edit->Projects.) From then on any changes someone "
            "else makes are automatically updated in your copy. No import needed.\n\nIf you'd prefer to import "
            "someone's data direclty, you must turn off cloud sync in the preferences. Note that if you later "
            "re-enable cloud sync, the items imported from other people will be removed.\n\nAs much as we'd love to "
            "allow team import and team cloud sync together, there's too much potential for conflicting data.");
    return QStringLiteral(
        "Get cross team reports by importing team data.\n\nSimply add or drag in other team member's data files to "
        "make cross-team reports.  It's safe to import again and only changed records will be updated.\n\nTeam "
        "member's can find their data file using the menu File->Show File or File-Backup Now to make a copy for "
        "you.  Or they can use File->Move File to move the data file onto a share drive where you can import it "
        "anytime.");
}

void MergeWin::HelpNoSessions() {
    SetHelpText(NoSessionsHelpText());
}

void MergeWin::HelpReassign() {
    SetHelpText(ReassignHelpText());
}

// An empty text stands for the default help, which is chosen at that moment by the sync setting.
// Callers pass QString() to reset the help.
void MergeWin::SetHelpText(const QString& text) {
    HelpText->setText(text.isEmpty() ? DefaultHelpText() : text);
}

// Called by the list, not by the user: the remove button follows whether a row is selected, as
// SetOkToGo makes the import button follow whether files are listed.
void MergeWin::SetIsSelected(bool selected) {
    try {
        RemoveBut->setEnabled(selected);
    } catch (const RuntimeException& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("MergeWin:SetisSel"));
    }
}

void MergeWin::SetOkToGo(bool ok) {
    try {
        MergeBut->setEnabled(ok);
    } catch (const RuntimeException& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("MergeWin:SetOK"));
    }
}

// Only the two check boxes vary the style; the other values set here are the same for every import
// from this window. As the boxes exclude each other, at most one of DontImportSessions and
// ReassignAllEmployees is true.
ImportStyle MergeWin::StyleForOptions() const {
    ImportStyle style;
    style.Style = 2;
    style.ReadWindows = false;
    style.DisableiCalIntegration = true;
    style.DontImportSessions = NoSessions->isChecked();
    style.ReassignAllEmployees = Reassign->isChecked();
    style.DontImportCategories = false;
    return style;
}

// Text files are not read: the false counts as a failed file, so Merge stops there and names it in
// mFailed.
bool MergeWin::ImportText(const FolderItem&, const ImportStyle&) {
    return false;
}

// Builds the style anew for each file, so it reflects the check boxes as they are when that file
// is read.
bool MergeWin::LoadProjects(const FolderItem& file) {
    const ImportStyle style = StyleForOptions();
    const QString ext = Utils::GetExtension(file);
    if (ext.compare(QLatin1String(".csv"), Qt::CaseInsensitive) == 0 ||
        ext.compare(QLatin1String(".txt"), Qt::CaseInsensitive) == 0)
        return ImportText(file, style);
    Debug::Msg(QStringLiteral("***Merging file ") + file.name());
    if (reader())
        return reader()(file.nativePath(), style, true);
    return File::ReadFile(file.nativePath(), style, true);
}

// Reads the listed files in order and stops at the first that fails; what was read before stays in
// the data. With A, B and C listed and B failing, mMerged holds A, mFailed is B and C is not read.
// False can also mean that the window is gone, so the caller must check that before it reads
// either member. An empty list gives true.
bool MergeWin::Merge() {
    mMerged.clear();
    mFailed.clear();
    // A copy: a message shown by the reader runs an event loop in which the
    // list could change.
    const QList<FolderItem> files = DragBox->Files;
    // The files were chosen for the data file open now. A message of a read
    // waits for the user while the program goes on, and a data file handed
    // over meanwhile is opened (closing this window with the others): the
    // files still to read are not that file's, and are not read into it.
    const QPointer<MergeWin> self(this);
    App* app = App::instance();
    // Kept as text, because the preferences may point to another file by the time it is compared.
    // Without an App it stays empty, and sameFileOpen then answers false through its own test of
    // app.
    const QString askedOf = app && app->Prefs ? app->Prefs->FilePath.nativePath() : QString();
    const auto sameFileOpen = [app, askedOf] {
        return File::FileLoaded && app && app->Prefs && app->Prefs->FilePath.nativePath() == askedOf &&
               !app->IsQuiting();
    };
    for (const FolderItem& file : files) {
        // The window outlives the data file it was opened on: with none
        // loaded, what the reader took would wait in the stores and join
        // whichever file is opened next, unasked.
        if (!sameFileOpen()) {
            mFailed = file.name();
            return false;
        }
        const bool read = LoadProjects(file);
        // Comes before the result is looked at, because both outcomes write to members. The loop's
        // own list is a local copy and outlives the window.
        if (!self)
            return false;
        if (!read) {
            mFailed = file.name();
            return false;
        }
        mMerged << file.name();
    }
    return true;
}

void MergeWin::MergeBut_Action() {
    try {
        UserDialogs& dialogs = UserDialogs::instance();
        // The question waits for the user while the program goes on: a data
        // file opened behind it closes this window, and the Yes was given
        // for the file open before.
        const QPointer<MergeWin> asking(this);
        App* const before = App::instance();
        const QString askedOf = before && before->Prefs ? before->Prefs->FilePath.nativePath() : QString();
        // Asked only when sync is on and the sessions are not being reassigned; with "Other
        // people's sessions become mine" chosen, everything imported becomes the user's own
        // anyway.
        if (!Reassign->isChecked() && cloudSyncOn()) {
            const auto answer = dialogs.Box(
                QStringLiteral("Import just your own data?\n\nWhen cloud syncing, all imported time must be your own. "
                               "Alternatively, you can choose the option 'Other people's sessions become mine'\n\nTo "
                               "share team time automatically, use the Add Team Members button when editing a "
                               "project."),
                UserDialogs::Icon::Question, UserDialogs::Buttons::YesNo);
            if (answer != UserDialogs::Answer::Yes || !asking)
                return;
            // The App is fetched again rather than taken from before the question, and its current
            // path must equal the one noted then. If it differs, the import ends without a word.
            if (App* now = App::instance(); !now || !now->Prefs || now->Prefs->FilePath.nativePath() != askedOf)
                return;
        }
        // Merge would refuse as well with no data file loaded, but it would put the blame on the
        // first listed file. Checking here gives the user the real reason.
        if (!File::FileLoaded) {
            dialogs.Message(QStringLiteral("There is no open data file to import into.\n\nOpen your data file, "
                                           "then press Import again."));
            return;
        }
        App* app = App::instance();
        // A second guard for the import itself: if the window went away during Merge, neither
        // mMerged nor mFailed may be read, and nothing is reported.
        const QPointer<MergeWin> self(this);
        const bool merged = Merge();
        if (!self)
            return;
        // The other windows are refreshed before this one closes, so they show the new people and
        // sessions at once.
        if (merged) {
            if (app) {
                ShellCommands::Of().UpdateWindowsWithNewEmployees();
                app->UpdateAllWindows();
            }
            close();
            return;
        }
        // What was read before the failure is in the data now: the other
        // windows show it, and the user learns which files made it.
        if (!mMerged.isEmpty() && app) {
            ShellCommands::Of().UpdateWindowsWithNewEmployees();
            app->UpdateAllWindows();
        }
        QString text = QStringLiteral("One of the files could not be imported.\n\n") + kResend;
        // The separator closes one quoted name and opens the next, so files a and b appear as "a",
        // "b". If the very first file fails, nothing was imported and the general text stands
        // alone.
        if (!mMerged.isEmpty())
            text += QStringLiteral("\n\n\"") + mFailed + QStringLiteral("\" could not be imported. Imported before it: \"") +
                    mMerged.join(QStringLiteral("\", \"")) + QStringLiteral("\".");
        dialogs.Message(text);
    } catch (...) {
        // The handler uses no member of the window, so it also holds when the window was deleted
        // before the exception came here. Data from files read before the exception is not taken
        // back.
        rethrowIfEnding(std::current_exception());
        UserDialogs::instance().Message(
            QStringLiteral("An error prevented one of the files from being imported.\n\n") + kResend);
        Debug::WarningFor(QStringLiteral("MergeWin.MergeBut.Action"), 3, std::current_exception());
    }
}

void MergeWin::bAdd_Action() {
    App* app = App::instance();
    if (!app)
        return;
    // A nil result leaves the list as it is. A chosen file takes the same path as a dropped one,
    // so it gets the same checks and messages.
    const FolderItem file = FileDialogs::ShowOpenDialog();
    if (!file.isNil())
        DragBox->ReceiveFolder(file);
}

void MergeWin::lHowImportTeam_MouseDown() {
    UserDialogs::instance().Message(HowImportTeamText());
}

// The result is true whatever close() answers.
bool MergeWin::Close_Action() {
    close();
    return true;
}
