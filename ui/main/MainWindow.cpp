#include "ui/main/MainWindow.h"

#include "reports/chart/Graph.h"

#include "core/App.h"
#include "core/MenuBarItems.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/CallLater.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/sound/Sounds.h"
#include "core/utils/UtilsWindows.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/FileKeeper.h"
#include "sync/cloud/DravikBase.h"
#include "ui/main/SyncSpinner.h"
#include "ui/controls/KeyState.h"
#include "ui/sessionlist/ListboxHeader.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/RetroactiveTimeEdit.h"
#include "ui/controls/TimingItemOffer.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"
#include "ui/main/CatChanger_o.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/HiddenMoney.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainDuration.h"
#include "platform/Date.h"
#include "ui/controls/Button.h"
#include "ui/main/DateTextField.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/StartEndTimeTextField.h"
#include "ui/main/NewTimerContainer.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/ListBoxScrollbar.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"
#include "ui/main/NavBar.h"
#include "ui/main/StartBut_o.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include "ui/controls/KeyCodes.h"
#include "ui/ShellCommands.h"

#include <QLabel>
#include <QTimer>

#include <utility>

namespace {

std::shared_ptr<Project> orDefault(const std::shared_ptr<Project>& project) {
    if (project)
        return project;
    App* app = App::instance();
    return app && app->Prefs ? app->Prefs->GetDefaultProject() : nullptr;
}

bool appQuitting() {
    return App::Quitting();
}

// Logs a caught failure under the context; the ending kinds pass on.
template <typename F>
void logged(const char* context, int level, F&& body) {
    try {
        body();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QString::fromLatin1(context), level, std::current_exception());
    }
}

Sounds::MuteQuery muted() {
    return [] {
        const App* app = App::instance();
        return app && app->Prefs && app->Prefs->Mute.load();
    };
}

// An entry that waited under a category deleted meanwhile (one no session
// used, so nothing took its place) becomes work under what stands for that
// category now, else its project's default: never under a category that no
// save keeps.
void takeLiveCategory(const std::shared_ptr<Session>& session) {
    const auto category = session ? session->CategoryField() : nullptr;
    if (!category || LiveRecord::IsLive(category))
        return;
    auto now = LiveRecord::Of(category);
    if (!now && session->myProject())
        now = session->myProject()->DefaultCategory();
    if (now)
        session->SetTheCategory(now);
}

bool isExpenseEntry(const std::shared_ptr<Session>& session, const UIState* state) {
    return (session && session->ExpenseAmount().raw() != 0) || (state && state->MainAreaShowingAddExpense);
}

// An expense the current member may not create: one of another member's
// shown for editing, or a new one typed into the add area, in a project
// whose owner gave no right to its money. The "Add An Expense" window
// refuses the new one too; the area bills nothing the window would refuse.
bool expenseRefused(const std::shared_ptr<Session>& session, const UIState* state) {
    if (!session)
        return false;
    const auto project = session->myProject();
    if (!project || project->AllowedToSeeMoney)
        return false;
    if (session->IsExpense()) {
        App* app = App::instance();
        const auto me = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee() : nullptr;
        return session->Employee() != me;
    }
    return isExpenseEntry(session, state);
}

// An entry typed in the add area and not yet committed whose placeholder went
// with its project (deleted here, on the other computer or by a phone).
bool typedEntryLostItsProject(const std::shared_ptr<Session>& session, const UIState* state) {
    return session && session->Deleted() && session->Invisible() && state && state->MainAreaShowingAdd();
}

QString entryProjectGoneMessage(const std::shared_ptr<Session>& session) {
    const auto project = session ? session->myProject() : nullptr;
    return QStringLiteral("The project \u201C%1\u201D was deleted while this entry was being typed, so the entry "
                          "was not added. Choose a project for it, then click Done.")
        .arg(project ? project->GetName() : QString());
}

// A fresh placeholder in `project` holding what was typed into `lost`: its
// day and times, length, notes, amount and team member. The category is the
// project's default, as for any entry moved to another project.
std::shared_ptr<Session> typedEntryIn(const std::shared_ptr<Session>& lost, const std::shared_ptr<Project>& project) {
    auto entry = project->CreateInvisibleEmptySession();
    if (!entry)
        return entry;
    entry->Freeze = true;
    entry->SetTheDate(lost->TheDate());
    entry->SetTime(lost->GetTimeUnrounded());
    entry->SetComment(lost->Comment());
    entry->SetExpenseAmount(lost->ExpenseAmount());
    entry->SetExpenseIncludesTax(lost->ExpenseIncludesTax());
    entry->SetTicked(lost->Ticked());
    if (const auto member = LiveRecord::Of(lost->Employee()))
        entry->SetEmployeeField(member);
    entry->Freeze = false;
    return entry;
}

// An entry typed while its project was merged away on the other computer (a
// merge reaches this copy as a deletion naming the project that took over)
// goes on in that project with its category, as after a merge here; only a
// project deleted with nothing in its place leaves it waiting for a choice.
bool followMergedProject(MainWindow& window) {
    const auto lost = window.CurrentSession();
    ::UIState* state = window.TheUIState();
    if (!typedEntryLostItsProject(lost, state))
        return false;
    const auto successor = LiveRecord::Of(lost->myProject());
    if (!successor)
        return false;
    const auto entry = typedEntryIn(lost, successor);
    if (!entry)
        return false;
    if (const auto category = LiveRecord::Of(lost->CategoryField())) {
        entry->Freeze = true;
        entry->SetTheCategory(category);
        entry->Freeze = false;
    }
    window.CurrentProject = successor;
    window.CarryTypedEntryTo(entry);
    return true;
}

// What the user chose that makes the list's projects, when the projects
// follow the chosen clients: those clients (and "No Client"). The projects
// shown then change with the records too (a project given to another
// client, here or by a sync) while this stays as the user left it. Empty
// when the projects are a choice of their own.
QString clientChoiceOf(::ViewData& view) {
    if (!view.ProjectsFollowClients())
        return QString();
    QStringList uids;
    for (const auto& c : view.Clients())
        if (c)
            uids << c->UID();
    uids.sort();
    if (view.ShowNoClient())
        uids << QStringLiteral("(no client)");
    return QStringLiteral("clients:") + uids.join(QLatin1Char(','));
}

}  // namespace

// The window as a sync observer: the controller holds observers weakly, so
// this small object lives as long as the window.
class MainWindow::SyncObserver : public DravikObserverInterface {
public:
    explicit SyncObserver(MainWindow* window) : mWindow(window) {}
    void SyncBegin() override {
        if (mWindow)
            mWindow->SyncBegin();
    }
    void SyncEnd(const QString& result) override {
        if (mWindow)
            mWindow->SyncEnd(result);
    }
    void UpdatesAvailable(const ChangeSet&) override {
        if (mWindow)
            ++mWindow->SyncNoticesSeen;
    }
    void ConstraintError(const QString& kind, const QString& uid) override {
        Debug::Msg(QStringLiteral("MainWindow.ConstraintError ") + kind + QLatin1Char(' ') + uid);
    }
    QPointer<MainWindow> mWindow;
};

// ---- construction ----

MainWindow::MainWindow(const QString& title, QWidget* parent) : ProjectDisplayWin(parent) {
    Layout();
    CreateControls();
    OpenControls();
    setWindowTitle(title);
}

MainWindow::MainWindow(const std::shared_ptr<Project>& project) : ProjectDisplayWin(nullptr) {
    Freeze = true;
    Layout();
    CreateControls();
    OpenControls();
    setAttribute(Qt::WA_DeleteOnClose);
    Init1of2();
    SetCurrentProject(orDefault(project));
    Init2of2(1, 1);
    show();
}

MainWindow::MainWindow(int left, int top, int width, int height, int mode, int segment,
                       const std::shared_ptr<Project>& project)
    : ProjectDisplayWin(nullptr) {
    Layout();
    CreateControls();
    OpenControls();
    ColorDetection_Paint();
    Freeze = true;
    setAttribute(Qt::WA_DeleteOnClose);
    // The minimum height first, then the width; nothing else is bounded here.
    height = std::max(height, kMinimumHeight);
    width = std::max(width, kMinimumWidth);
    setContentGeometry(left, top, width, height);
    Init1of2();
    SetCurrentProject(orDefault(project));
    Init2of2(mode == 0 ? 1 : mode, segment > 4 ? 1 : segment);
    show();
}

MainWindow::~MainWindow() {
    unregisterEverywhere();
    if (mCurrentSession && mListener)
        mCurrentSession->Unsubscribe(mListener.get());
    CallLater::CancelCallBack(CallLater::MethodToCall::of(this, &MainWindow::MoveControls));
    CallLater::CancelCallBack(CallLater::MethodToCall::of(this, &MainWindow::ClearMyFocus));
    CallLater::CancelCallBack(CallLater::MethodToCall::of(this, &MainWindow::LeaveDeletedPlaceholder));
}

void MainWindow::setContentGeometry(int left, int top, int width, int height) {
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    // The place is the frame's, not the client area's: a client area at the
    // screen's top edge puts the title bar above it, out of the mouse's reach.
    resize(width, height + menu);
    Utils::MoveFrameTo(this, QPoint(left, top));
    mContent->resize(width, height);
}

int MainWindow::ContentWidth() const {
    return mContent->width();
}

int MainWindow::ContentHeight() const {
    return mContent->height();
}

QWidget* MainWindow::SegmentedChooser() const {
    return widget("SegmentedChooser");
}

bool MainWindow::BackgroundOn() const {
    return mContent->autoFillBackground();
}

StartBut_o* MainWindow::StartBut() const {
    return ControlAs<StartBut_o>(QStringLiteral("StartBut"));
}
MainDuration* MainWindow::SessionTotal() const {
    return ControlAs<MainDuration>(QStringLiteral("SessionTotal"));
}
MainAreaNothingTiming* MainWindow::IdlePanel() const {
    return ControlAs<MainAreaNothingTiming>(QStringLiteral("MainAreaNothingTimingContainer"));
}
ProjectsMenu_o* MainWindow::MainProjectsMenu() const {
    return ControlAs<ProjectsMenu_o>(QStringLiteral("MainProjectsMenu"));
}
SessionBox_o* MainWindow::SessionBox() const {
    return ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
}
DateTextField* MainWindow::tDate() const {
    return ControlAs<DateTextField>(QStringLiteral("tDate"));
}

void MainWindow::Init1of2() {
    Reset();
    isClosing = false;
    BCClicks = std::make_shared<Broadcaster>();
    SessionBox()->Init(ControlAs<ChangeArrows>(QStringLiteral("LittleArrows1")),
                       ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal")),
                       ControlAs<CommentOldVersion1>(QStringLiteral("Comment_f")), this, BCClicks,
                       ControlAs<ListBoxScrollbar>(QStringLiteral("theListBoxScrollbar")),
                       ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend")));
    ControlAs<ListBoxScrollbar>(QStringLiteral("theListBoxScrollbar"))->Init(SessionBox());
    FullWindow = true;
    ConnectControls();
}

void MainWindow::ConnectControls() {
    connect(ControlAs<Button>(QStringLiteral("bDone")), &Button::ButtonPushed, this, &MainWindow::bDone_ButtonPushed);
    connect(ControlAs<Button>(QStringLiteral("bDoneAddMore")), &Button::ButtonPushed, this,
            &MainWindow::bDoneAddMore_ButtonPushed);
    connect(ControlAs<Button>(QStringLiteral("bCancel")), &Button::ButtonPushed, this,
            &MainWindow::bCancel_ButtonPushed);
    ConnectFieldTabs();
    connect(ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser")), &SegmentedLabel::SegmentChanged, this,
            &MainWindow::SegmentedChooser_SegmentChanged);
    auto* header = ControlAs<ListboxHeader>(QStringLiteral("lbheader"));
    connect(header, &ListboxHeader::ClickColumn, this, &MainWindow::lbheader_ClickColumn);
    connect(header, &ListboxHeader::ColumnWidthChanged, this, &MainWindow::lbheader_ColumnWidthChanged);
    connect(ControlAs<NewTimerButtonContainer>(QStringLiteral("NewTimerButtonContainer1")),
            &NewTimerButtonContainer::AddTimer, this, [this] {
                auto* panel = ControlAs<NewTimerContainer>(QStringLiteral("NewTimerContainer1"));
                panel->HoldList(SessionBox());
                panel->show();
                panel->Init();
            });
}

void MainWindow::Init2of2(int mode, int segment) {
    Utils::KeepWindowOnScreen(this, false);
    SessionBox()->FixColumnBounds(true);
    // The listener stands for the window on every bus it joins.
    QPointer<MainWindow> self(this);
    mListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) { return self ? self->ReceiveBC(value) : false; },
        [self](const QVariant& value) {
            if (self)
                self->ReceiveBCDelete(value);
        });
    App* app = App::instance();
    if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster)
        app->ProjectKeeper->myBroadcaster->Register(mListener);
    Freeze = false;
    mUIState = new ::UIState(this);
    mUIState->Subscribe(mListener);

    ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"))
        ->Init(SessionBox(), mUIState, widget("LineDisplayTotal"), false);
    ControlAs<NavBar>(QStringLiteral("LeftNavBar"))->InitUIState(mUIState);
    ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Init(mUIState, SessionBox());
    ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"))->Init(mUIState, SessionBox());
    ControlAs<ListBoxScrollbar>(QStringLiteral("theListBoxScrollbar"))->TheUIState = mUIState;
    SessionBox()->InitUIState(mUIState);
    ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser"))->InitUIState(mUIState);
    SessionTotal()->Init(widget("DurationAdjustment"), BCClicks,
                         ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing")), mUIState);
    ControlAs<MainComment>(QStringLiteral("taMainComment"))
        ->Init(ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing")), mUIState);
    StartBut()->Init(mUIState);
    IdlePanel()->Init(mUIState, this);
    MainProjectsMenu()->Init(this, true, CurrentProject);
    ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"))->Init(true);
    tDate()->Init(mUIState, ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"))->TheGraph);
    ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->Init(mUIState);

    mUIState->SetMode(mode, false);
    mUIState->GetCurrentState()->SetSegmentedLabelState(segment);
    if (app && app->EmployeeKeeper)
        SetCurrentEmployee(app->EmployeeKeeper->GetCurrentEmployee());
    if (!mCurrentSession)
        CreateEmptySession();
    mUIState->Update(true);
    if (app && !mFullRefreshRegistered) {
        mFullRefreshRegistered = true;
        app->OnFullRefresh(this, [self] {
            if (self)
                self->RefreshAll();
        });
    }
    mSyncObserver = std::make_shared<SyncObserver>(this);
    if (app && app->Dravik)
        app->Dravik->RegisterObserver(mSyncObserver);
    // App::ShowSyncSpinner shows the spinner of every main window.
    if (app)
        connect(app, &App::syncSpinnerRequested, ControlAs<SyncSpinner>(QStringLiteral("Sync_Spinner")),
                &SyncSpinner::Show);
    update();
}

void MainWindow::unregisterEverywhere() {
    App* app = App::instance();
    if (app && app->Dravik && mSyncObserver)
        app->Dravik->RemoveObserver(mSyncObserver.get());
    if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster && mListener)
        app->ProjectKeeper->myBroadcaster->DeRegister(mListener.get());
    if (mUIState && mListener)
        mUIState->Unsubscribe(mListener.get());
}

// ---- current session, project, category, member ----

void MainWindow::SetCurrentSession(const std::shared_ptr<Session>& session) {
    logged("MainWindow.SetCurrentSession", 3, [&] {
        if (session == mCurrentSession)
            return;
        if (mCurrentSession && mListener)
            mCurrentSession->Unsubscribe(mListener.get());
        mCurrentSession = session;
        mRunning = false;
        mPaused = false;
        if (session) {
            bool wasFrozen = session->Freeze;
            session->Freeze = true;
            const auto category = session->CategoryField();
            const Currency rate = session->StoredRate();
            SetCurrentProject(session->myProject());
            // Showing a session changes nothing of it: its category, and the
            // rate it bills at, which setting the category would take from
            // the rules.
            if (session->CategoryField() != category) {
                session->SetTheCategory(category);
                session->SetRate(rate);
            }
            session->Freeze = wasFrozen;
        }
        ControlAs<MainComment>(QStringLiteral("taMainComment"))->SetSession(session);
        SessionTotal()->SetSession(session);
        StartBut()->SetSession(session);
        ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->SetSession(session);
        tDate()->SetSession(session);
        ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"))->SetSession(session);
        MainProjectsMenu()->SetSession(session);
        // StartBut may have started timing and so replaced the session.
        if (session && session == mCurrentSession && mListener)
            session->Subscribe(mListener);
        // A session handed over while it times: the start button calls back
        // only when it enters its running state, and one that already showed
        // a running timer stays silent. The window takes the session up here,
        // so that it never shows idle while its session times.
        if (session && session == mCurrentSession && session->IsTiming() && !mRunning)
            StartTiming(session);
        SetTitle(QString());
    });
}

void MainWindow::CarryTypedEntryTo(const std::shared_ptr<Session>& entry) {
    if (!entry)
        return;
    const QString was = mCurrentSession ? mCurrentSession->GetUID() : QString();
    const bool editing = mUIState && mUIState->MainAreaIsEditing;
    SetCurrentSession(entry);
    if (mUIState)
        mUIState->MainAreaIsEditing = editing;
    // The user goes on typing the same entry: a later layout pass over the
    // same list must not take it for a new entry and choose for it again,
    // over the project the user has just picked.
    for (auto* held : {&mNarrowedToProject, &mNarrowedToCategory})
        if (*held && (*held)->session == was)
            (*held)->session = entry->GetUID();
}

void MainWindow::SetCurrentProject(const std::shared_ptr<Project>& project) {
    logged("MainWindow.SetCurrentProject", 3, [&] {
        if (!project) {
            Debug::Warning(QStringLiteral("ProjectWin.SetCurrentProject received nil project"), 2);
            return;
        }
        // A typed entry whose project went before Done waits for the user to
        // choose its project. The project the menu falls back on by itself
        // is only shown: the entry would bill whichever client comes first.
        if (typedEntryLostItsProject(mCurrentSession, mUIState.data())) {
            const auto live = LiveRecord::Of(project);
            if (!live)
                return;
            CurrentProject = live;
            if (MainProjectsMenu()->PassingOnAChoice()) {
                if (auto entry = typedEntryIn(mCurrentSession, live)) {
                    CarryTypedEntryTo(entry);
                    entry->Update(false, false, std::nullopt, false);
                }
            }
            SetTitle(QString());
            return;
        }
        if (project == CurrentProject)
            return;
        // A timing or paused session is not moved to another project by the
        // menu's echo; a session that is already the project's (one handed
        // to the window to resume) takes the window to its project.
        if (mCurrentSession && (mCurrentSession->IsTiming() || mCurrentSession->IsPaused()) &&
            mCurrentSession->myProject() != project && MainProjectsMenu()->SelectedProject() != project)
            return;
        // A stored expense given by the menu to a project whose money the
        // member may not see would be billed there by the move alone: it
        // stays where it is, and the menu shows its project again. A typed
        // entry is judged at Done.
        if (mCurrentSession && !mCurrentSession->Deleted() && !mCurrentSession->Invisible() &&
            mCurrentSession->myProject() != project && !project->AllowedToSeeMoney &&
            (mCurrentSession->IsExpense() || mCurrentSession->ExpenseAmount().raw() != 0)) {
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(ExpensePermissionMessage());
            if (const auto own = mCurrentSession->myProject())
                MainProjectsMenu()->SetCurrent(own);
            return;
        }
        // A colleague's expense whose amount the owner keeps from the member
        // would show that amount in a project whose money they see: it stays
        // where it is, as it does when the list's menus move it.
        if (mCurrentSession && !mCurrentSession->Deleted() && !mCurrentSession->Invisible() &&
            HiddenMoney::RevealedBy(*mCurrentSession, project) && HiddenMoney::AmountHidden(*mCurrentSession)) {
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(HiddenMoney::OthersAmountsMessage());
            if (const auto own = mCurrentSession->myProject())
                MainProjectsMenu()->SetCurrent(own);
            return;
        }
        CurrentProject = project;
        if (mCurrentSession && mCurrentSession->Deleted())
            CreateEmptySession();
        if (mCurrentSession && mCurrentSession->myProject() != CurrentProject) {
            mCurrentSession->SetProject(CurrentProject, false);
            mCurrentSession->SetTheCategory(CurrentProject->DefaultCategory());
        }
        SetTitle(QString());
        if (mUIState)
            if (::ViewData* view = mUIState->GetCurrentState()->ViewData())
                view->AddProject(project);
    });
}

void MainWindow::SetCurrentCategory(const std::shared_ptr<Category>& category) {
    logged("MainWindow.SetCurrentCategory", 3, [&] {
        if (!category) {
            Debug::Warning(QStringLiteral("Mainwin.SetcurrentCategory received nil cat"), 2);
            return;
        }
        if (mCurrentSession && mCurrentSession->IsTiming())
            return;
        // The category of a typed entry whose project went follows the
        // project the user chooses for it.
        if (typedEntryLostItsProject(mCurrentSession, mUIState.data()))
            return;
        if (mCurrentSession && mCurrentSession->Deleted())
            CreateEmptySession();
        if (mCurrentSession && mCurrentSession->CategoryField() != category)
            mCurrentSession->SetTheCategory(category);
    });
}

void MainWindow::SetCurrentEmployee(const std::shared_ptr<cEmployee>& member) {
    SessionBox()->EmployeeAdd(member, File::FileLoaded.load(), true);
}

void MainWindow::SaveCurrentSession() {
    logged("MainWindow.SaveCurrentSession", 3, [&] {
        if (!mCurrentSession) {
            Debug::Warning(QStringLiteral("MainWindow.SaveCurrentSession"), 3);
            return;
        }
        // Deleted while it was being typed (its project deleted elsewhere,
        // say): nothing is saved, and the user hears so.
        if (mCurrentSession->Deleted()) {
            Debug::Msg(QStringLiteral("MainWindow.SaveCurrentSession: the session was deleted meanwhile"));
            UserDialogs::instance().Beep();
            return;
        }
        mCurrentSession->Freeze = true;
        if (mCurrentSession->Invisible())
            takeLiveCategory(mCurrentSession);
        mCurrentSession->SetInvisible(false);
        // Only a day typed and not yet read goes in: the field has written
        // every day it took into its session, and the day it shows may be
        // older than the session's own, moved elsewhere meanwhile.
        if (DateTextField* date = tDate(); date->Dirty) {
            const std::optional<Date> typed = date->GetDate();
            if (typed && date->BoundSession() != mCurrentSession)
                mCurrentSession->SetDateButNotTime(typed);
        }
        mCurrentSession->Freeze = false;
        mCurrentSession->Update(true, true, std::nullopt, false);
    });
}

void MainWindow::Reset() {
    logged("MainWindow.Reset", 3, [&] {
        mRunning = false;
        mPaused = false;
        ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"))->Reset(SessionBox());
        SessionTotal()->Reset();
        SessionBox()->SelectRow(-99, false);
    });
}

void MainWindow::ReturnWasPressed() {
    logged("MainWindow.ReturnWasPressed", 3, [&] {
        if (!mUIState)
            return;
        const Qt::KeyboardModifiers mods = QApplication::queryKeyboardModifiers();
        const bool another = mods.testFlag(Qt::ShiftModifier) || mods.testFlag(Qt::ControlModifier);
        if (mUIState->MainAreaShowingAdd() || mUIState->MainAreaShowingAddExpense) {
            if (another)
                AddAnother();
            else
                AddSessionFromUI();
        } else if (mUIState->MainAreaShowingNothingTiming()) {
            IdlePanel()->AddSession();
        } else {
            Debug::Warning(QStringLiteral("Return pressed but nothing handled it"), 3);
        }
    });
}

// ---- timing ----

bool MainWindow::ActiveTimer() {
    return mRunning ? true : mPaused;
}

void MainWindow::StartStop() {
    if (mRunning && !mPaused)
        Pause(nullptr);
    else
        StartTiming(std::shared_ptr<Session>());
}

void MainWindow::StartTiming(const std::shared_ptr<Project>& project) {
    if (project != CurrentProject) {
        if (!mUIState || !mUIState->MainAreaIsEditing) {
            SetCurrentProject(project);
        } else {
            SetCurrentSession(nullptr);
            SetCurrentProject(project);
            CreateEmptySession();
        }
    }
    StartTiming(std::shared_ptr<Session>());
}

void MainWindow::StartTiming(const std::shared_ptr<Session>& session) {
    logged("MainWindow.StartTiming", 4, [&] {
        if (mRunning && !mPaused && (!session || session == mCurrentSession))
            return;
        if (!mUIState)
            throw NilObjectException(QStringLiteral("MainWindow.StartTiming: no view state"));
        // The entry in the area may move into the project that took over its
        // own: from then on it is the one timed, whichever way it was named.
        const bool theCurrentOne = !session || session == mCurrentSession;
        if (theCurrentOne && followMergedProject(*this))
            return StartTiming(std::shared_ptr<Session>());
        // What is still in the duration field is read as the area it was
        // typed in shows it: an amount typed for an expense stays an amount,
        // and not the minutes the play layout would read it as.
        if (theCurrentOne)
            writeTypedAmount();
        // A session deleted, or of a project the store no longer holds, before
        // the window heard of it times nowhere: no save would keep the time.
        if (const auto target = session ? session : mCurrentSession;
            target && (target->Deleted() || (target->myProject() && !LiveRecord::IsLive(target->myProject())))) {
            Debug::Warning(QStringLiteral("MainWindow.StartTiming: the session or its project was deleted"), 3);
            // An entry typed in the add area is not thrown away: as for Done,
            // it waits, as typed, for the user to choose a project.
            if (target == mCurrentSession && typedEntryLostItsProject(target, mUIState.data())) {
                UserDialogs::instance().Message(entryProjectGoneMessage(target));
                return;
            }
            UserDialogs::instance().Beep();
            if (target == mCurrentSession)
                CreateEmptySession();
            return;
        }
        // Another session taken up (a play button in the list, a menu that
        // names its session) leaves the area: an entry typed there and not
        // yet added is kept as Done keeps it, not dropped with the area.
        if (!theCurrentOne)
            KeepTypedEntry();
        mUIState->MainAreaIsEditing = true;
        mUIState->SetMainAreaShowingPlay(true);
        mRunning = true;
        mPaused = false;
        if (session)
            SetCurrentSession(session);
        if (!mCurrentSession)
            throw NilObjectException(QStringLiteral("MainWindow.StartTiming: no current session"));
        if (mCurrentSession->Invisible()) {
            mCurrentSession->Freeze = true;
            takeLiveCategory(mCurrentSession);
            mCurrentSession->SetTheDate(Date::now());
            mCurrentSession->SetInvisible(false);
            mCurrentSession->Freeze = false;
        }
        mCurrentSession->StartTiming(false);
        SetTitle(QString());
        StartBut()->StartTiming();
        if (!session)
            ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
    });
}

void MainWindow::StopTiming(const std::shared_ptr<Session>& session) {
    logged("MainWindow.StopTiming", 3, [&] {
        if (!mRunning && !mPaused)
            return;
        if (session && session != mCurrentSession)
            return;
        mRunning = false;
        mPaused = false;
        if (!mCurrentSession)
            throw NilObjectException(QStringLiteral("MainWindow.StopTiming: no current session"));
        mCurrentSession->StopTiming(true, false);
        StartBut()->StopTiming();
        if (appQuitting())
            return;
        Debug::Msg(QStringLiteral("Main: Session stopped successfully"));
        SetTitle(QString());
        if (App* app = App::instance())
            app->UpdateMenusAndDock();
        CloseMainEditingArea();
        SetTitle(QString());
    });
}

void MainWindow::Pause(const std::shared_ptr<Session>& session) {
    logged("MainWindow.Pause", 3, [&] {
        // Another session taken up leaves the add area: what was typed there
        // is kept as Done keeps it, and the area does not stay an expense's,
        // which would turn the paused session into one at its stop.
        if (session && session != mCurrentSession) {
            KeepTypedEntry();
            if (mUIState && mUIState->MainAreaShowingAdd()) {
                mUIState->SetMainAreaShowingPlay(true);
                mUIState->Update(false);
            }
        }
        if (session)
            SetCurrentSession(session);
        else if (!mRunning || mPaused)
            return;
        mRunning = false;
        mPaused = true;
        if (!mCurrentSession)
            throw NilObjectException(QStringLiteral("MainWindow.Pause: no current session"));
        mCurrentSession->Pause(true, false);
        SetTitle(QString());
        IdlePanel()->Hide();
        if (mUIState)
            mUIState->MainAreaIsEditing = true;
        if (App* app = App::instance())
            app->UpdateMenusAndDock();
        StartBut()->SetSession(mCurrentSession);
        StartBut()->Pause();
        widget("bDone")->setVisible(true);
    });
}

void MainWindow::Resume(const std::shared_ptr<Session>& session) {
    logged("MainWindow.Resume", 4, [&] {
        if (session && session != mCurrentSession) {
            StopTiming(nullptr);
            SetCurrentSession(session);
        }
        if (mPaused || !mRunning) {
            mPaused = false;
            mRunning = true;
            StartBut()->Resume();
            SetTitle(QString());
            if (App* app = App::instance())
                app->UpdateMenusAndDock();
            if (!mCurrentSession)
                throw NilObjectException(QStringLiteral("MainWindow.Resume: no current session"));
            mCurrentSession->Resume(true, false);
        }
        widget("bDone")->setVisible(false);
        widget("bDoneAddMore")->setVisible(false);
        show();
    });
}

bool MainWindow::ReceiveBC(const QVariant& value) {
    logged("MainWindow.ReceiveBC", 3, [&] {
        if (isClosing)
            return;
        if (value.value<std::shared_ptr<ProjectKeeper_o>>() || value.value<ProjectKeeper_o*>())
            return;
        if (const auto session = value.value<std::shared_ptr<Session>>()) {
            if (session == mCurrentSession)
                SessionChanged();
            else
                Debug::Msg(QStringLiteral("MainWindow.ReceiveBC got wrong session"));
            return;
        }
        if (value.value<UIState*>()) {
            SetStateFromUI();
            return;
        }
        Debug::Warning(QStringLiteral("Projectwin.ReceiveBC received unknown data of type") +
                           QString::number(value.typeId()),
                       3);
    });
    return false;
}

void MainWindow::ReceiveBCDelete(const QVariant& value) {
    logged("MainWindow.ReceiveBCDelete", 3, [&] {
        if (isClosing || !mUIState)
            return;
        const auto session = value.value<std::shared_ptr<Session>>();
        if (!session || session != mCurrentSession)
            return;
        // A deletion is announced on its own, with no change post after it,
        // so the idle window would keep the deleted placeholder: its menus
        // would go on naming the project that went, and the next Start would
        // only beep. The announcement comes while the project's deletion or
        // merge is still under way (its successor not yet noted), so the
        // window moves on after it.
        CallLater::CallMe(CallLater::MethodToCall::of(this, &MainWindow::LeaveDeletedPlaceholder));
    });
}

void MainWindow::LeaveDeletedPlaceholder() {
    logged("MainWindow.LeaveDeletedPlaceholder", 3, [&] {
        if (appQuitting() || isClosing || !mUIState || !mCurrentSession || !mCurrentSession->Deleted())
            return;
        // A timer or an entry being typed is not replaced here: a stopped
        // timer posts its change, and a typed entry's Done tells the user
        // that it was deleted.
        if (mRunning || mPaused || !mUIState->MainAreaShowingNothingTiming())
            return;
        CreateEmptySession();
    });
}

void MainWindow::SessionChanged() {
    logged("MainWindow.SessionChanged", 3, [&] {
        if (!mCurrentSession)
            throw NilObjectException(QStringLiteral("MainWindow.SessionChanged: no current session"));
        const auto session = mCurrentSession;
        SetCurrentProject(session->myProject());
        tDate()->FollowSession();
        if ((mRunning || mPaused) && session->isStopped())
            StopTiming(nullptr);
        if (!mPaused && session->IsPaused())
            Pause(nullptr);
        if (!mRunning && !mPaused && session->IsTiming())
            StartTiming(std::shared_ptr<Session>());
        if (mPaused && session->IsTiming())
            Resume(mCurrentSession);
        if (session->Deleted() && !typedEntryLostItsProject(session, mUIState.data()))
            CreateEmptySession();
    });
}

void MainWindow::SyncBegin() {
    ++SyncNoticesSeen;
}

void MainWindow::SyncEnd(const QString&) {
    ++SyncNoticesSeen;
}

// ---- editing area ----

void MainWindow::CreateEmptySession() {
    logged("MainWindow.CreateEmptySession", 3, [&] {
        if (appQuitting() || isClosing)
            return;
        if (mUIState)
            mUIState->MainAreaIsEditing = false;
        // The project the window was on may have been merged away (the new
        // session goes to its successor) or deleted (to another project).
        std::shared_ptr<Project> project = LiveRecord::Of(CurrentProject);
        if (!project) {
            App* app = App::instance();
            if (app && app->ProjectKeeper)
                project = app->ProjectKeeper->GetAProject();
        }
        if (!project)
            throw NilObjectException(QStringLiteral("MainWindow.CreateEmptySession: no project"));
        SetCurrentSession(project->CreateInvisibleEmptySession());
    });
}

QString MainWindow::ExpensePermissionMessage() {
    return SessionBox_o::ExpensePermissionMessage();
}

void MainWindow::writeTypedAmount() {
    // A duration or amount still in the field is part of the entry: an
    // amount typed into the add area for a session makes it an expense,
    // and the commit must judge it as one before anything is saved.
    auto* editor = ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
    if (editor && mCurrentSession && editor->TheSession == mCurrentSession)
        editor->WriteTyped();
}

void MainWindow::AddSessionFromUI() {
    followMergedProject(*this);
    writeTypedAmount();
    const auto session = mCurrentSession;
    // Nothing is added and nothing typed is dropped: the entry stays in the
    // area until the user has chosen a project for it.
    if (typedEntryLostItsProject(session, mUIState.data())) {
        UserDialogs::instance().Message(entryProjectGoneMessage(session));
        return;
    }
    // Nothing is saved and the typed amount stays in the area, for the user
    // to cancel or to move to a project whose money is theirs. A timer the
    // entry became is the user's work: Done ends it as a stop does, keeping
    // the time and not the amount (CloseMainEditingArea).
    const bool timed = session && !session->IsExpense() && (session->IsTiming() || session->IsPaused());
    if (!timed && expenseRefused(session, mUIState)) {
        ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(ExpensePermissionMessage());
        return;
    }
    if (session && session->IsPaused())
        session->StopTiming(true, false);
    if (isExpenseEntry(session, mUIState))
        Sounds::PlayNewExpenseSound(muted());
    else
        Sounds::PlayAddSessionSound(muted());
    SaveCurrentSession();
    CloseMainEditingArea();
}

void MainWindow::AddAnother() {
    logged("MainWindow.AddAnother", 3, [&] {
        followMergedProject(*this);
        writeTypedAmount();
        // A refused entry stays as it is: no next entry opens beside it.
        if (typedEntryLostItsProject(mCurrentSession, mUIState.data()) || expenseRefused(mCurrentSession, mUIState)) {
            AddSessionFromUI();
            return;
        }
        const auto last = mCurrentSession;
        const bool expense = isExpenseEntry(last, mUIState);
        const auto project = last ? last->myProject() : nullptr;
        const auto category = last ? last->TheCategory() : nullptr;
        AddSessionFromUI();
        keepCategoryOfLastEntry(project, category);
        if (expense) {
            mUIState->SetMainAreaShowingAdd(true);
            mUIState->MainAreaShowingAddExpense = true;
            mUIState->Update(false);
        } else {
            AddToEndOfLastSession(last);
        }
        // The new entry's own day (the last one's end may be on another).
        tDate()->SetSession(mCurrentSession);
        takeNarrowingsAsChosen();
    });
}

void MainWindow::takeNarrowingsAsChosen() {
    // The next entry opens on the last one's project and category, as its
    // menus show them, beside the same narrowing: the list as it stands has
    // chosen for it already. A later layout pass (every window refreshed
    // after a sync, the new day) must not change the entry under the user's
    // typing, and Done bills what the menus named. That holds for a list of
    // two or more as well: when one of them goes later (archived, given to
    // another client, deleted), the list shows one record that the user did
    // not narrow to.
    ::ViewData* view = mUIState && mUIState->GetCurrentState() ? mUIState->GetCurrentState()->ViewData() : nullptr;
    if (!view || !mCurrentSession)
        return;
    const QString session = mCurrentSession->GetUID();
    QStringList projects;
    for (const auto& p : view->GetProjects())
        projects << (p ? p->GetUID() : QString());
    mNarrowedToProject = Narrowing{session, projects, clientChoiceOf(*view)};
    QStringList categories;
    for (const auto& c : view->GetCategories())
        categories << (c ? c->UID() : QString());
    mNarrowedToCategory = Narrowing{session, categories, QString()};
}

void MainWindow::keepCategoryOfLastEntry(const std::shared_ptr<Project>& project,
                                         const std::shared_ptr<Category>& category) {
    // The next entry goes on with the work of the last one: in the same
    // project it bills at the same category, not at the project's default.
    // A category deleted meanwhile leaves the default; a merged one its
    // successor.
    const auto live = LiveRecord::Of(category);
    if (!mCurrentSession || !live || !project || LiveRecord::Of(project) != mCurrentSession->myProject())
        return;
    if (mCurrentSession->TheCategory() == live)
        return;
    mCurrentSession->Freeze = true;
    mCurrentSession->SetTheCategory(live);
    mCurrentSession->Freeze = false;
    if (auto* menu = ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu")))
        menu->SetCurrent(live);
}

void MainWindow::AddToEndOfLastSession(const std::shared_ptr<Session>& last) {
    logged("MainWindow.AddToEndOfLastSession", 3, [&] {
        if (!last || !mCurrentSession)
            throw NilObjectException(QStringLiteral("MainWindow.AddToEndOfLastSession: no session"));
        const Date start = last->EndTime();
        // Straight into the session's date: no other effect of a date change.
        mCurrentSession->Freeze = true;
        mCurrentSession->SetTheDate(start);
        mCurrentSession->Freeze = false;
        mCurrentSession->SetTime(0);
        mUIState->SetMainAreaShowingAdd(true);
        mUIState->MainAreaShowingAddAsOfNow = false;
        mUIState->Update(false);
        mCurrentSession->Update(false, false, std::nullopt, false);
    });
}

void MainWindow::CloseMainEditingArea() {
    logged("MainWindow.CloseMainEditingArea", 3, [&] {
        if (!mUIState || !mUIState->MainAreaIsEditing)
            return;
        // A picker the entry opened goes with the entry: it floats on its
        // own, and an Esc that reached this window instead of it would leave
        // it behind until the next click.
        tDate()->CloseCalendar();
        SetFocusCustom();
        if (mCurrentSession && !mCurrentSession->Deleted()) {
            ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->UpdateSessionFromUserText();
            // A timed entry that carries an amount becomes an expense when it
            // stops; in a project whose money the member may not bill (no
            // right from the start, or one a sync took away while it ran) the
            // time is kept and the amount is not.
            if (!mCurrentSession->IsExpense() && expenseRefused(mCurrentSession, mUIState)) {
                ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(ExpensePermissionMessage());
                mCurrentSession->SetExpenseAmount(Currency());
                mUIState->MainAreaShowingAddExpense = false;
            }
            if (isExpenseEntry(mCurrentSession, mUIState) && !mCurrentSession->IsExpense()) {
                // The placeholder gives way to an Expense that takes over its
                // UID. The placeholder's deletion put the UID in the deleted
                // items; the UID lives on, so it leaves that list at once (a
                // phone or the cloud would otherwise drop the live expense).
                const QString uid = mCurrentSession->GetUID();
                const auto project = mCurrentSession->myProject();
                if (mListener)
                    mCurrentSession->Unsubscribe(mListener.get());
                auto expense = project ? project->CopySession(uid, true, false, true) : nullptr;
                if (App* app = App::instance(); app && app->DeletedItems)
                    app->DeletedItems->RemoveUIDFromList(uid);
                if (expense && project)
                    project->AddSession(expense, true);
                mCurrentSession.reset();
            } else if (App* app = App::instance(); app && app->Prefs) {
                app->Prefs->LastSessionUserCreatedEndDate = mCurrentSession->EndTime();
            }
        }
        CreateEmptySession();
        mUIState->MainAreaIsEditing = false;
        mUIState->MainAreaShowingAddExpense = false;
        mUIState->SetMainAreaShowingNothingTiming(true);
        mUIState->SetMainAreaShowingAdd(false);
        mUIState->MainAreaShowingAddAsOfNow = false;
        mUIState->SetMainAreaShowingPlay(false);
        mUIState->SetMainAreaShowRetroactiveEdit(false);
        mUIState->SetMainAreaShowingNothingTiming(true);
        IdlePanel()->Show();
        widget("ccRetroactiveTimeEdit")->setVisible(false);
        widget("StartBut")->setVisible(true);
        widget("taMainComment")->setVisible(false);
        widget("taMainCommentEditing")->setVisible(false);
        MainAreaShowingPlay = false;
        MainAreaShowingAdd = false;
        widget("MouseDetectionArea")->setVisible(false);
    });
}

void MainWindow::CloseMainEditingAreaWithoutSaving() {
    const auto session = mCurrentSession;
    if (session && mListener)
        session->Unsubscribe(mListener.get());
    mCurrentSession.reset();
    CloseMainEditingArea();
    if (session)
        session->Delete(true, nullptr, true, false);
}

void MainWindow::bDone_ButtonPushed() {
    AddSessionFromUI();
}

void MainWindow::bDoneAddMore_ButtonPushed() {
    if (mUIState && mUIState->MainAreaShowingPlay())
        AddSessionFromUI();
    else
        AddAnother();
}

void MainWindow::bCancel_ButtonPushed() {
    logged("MainWindow.bCancel.ButtonPushed", 3, [&] { CloseMainEditingAreaWithoutSaving(); });
}

// ---- layout and appearance ----

void MainWindow::SetStateFromUI() {
    if (isClosing || appQuitting())
        return;
    if (!mUIState)
        throw NilObjectException(QStringLiteral("MainWindow.SetStateFromUI: no view state"));
    SetTitle(QString());
    CallLater::CallMe(CallLater::MethodToCall::of(this, &MainWindow::MoveControls));
    auto* idle = IdlePanel();
    auto show = [this](const char* name, bool visible) { widget(name)->setVisible(visible); };
    // The list narrowed to one project or one category chooses it for the
    // entry once. Every later layout pass of the same narrowing (every window
    // refreshed after a sync, the new day) would otherwise take back what the
    // user picked in the menus since, and Done would bill the filter's record
    // instead of the one the menu showed when the user picked it. A new entry,
    // or a narrowing to another record, chooses again; so does a pass over a
    // session deleted meanwhile (the choice gives the window a new one). A
    // narrowing that came to one record only because the others went
    // (deleted or merged, here or by a sync) is no narrowing of the user's:
    // the filter follows a merged record to its successor, and a choice of
    // two whose second was deleted shows the first alone, but the user
    // narrowed nothing anew.
    // `choice` is what the user chose that makes the records (the clients
    // whose projects the list follows), empty when the records are the
    // choice itself.
    auto narrowedAnew = [this](std::optional<Narrowing>& held, const QStringList& records,
                               const std::function<QString(const QString&)>& liveUID, const QString& choice) {
        const QString session = mCurrentSession ? mCurrentSession->GetUID() : QString();
        const bool deleted = mCurrentSession && mCurrentSession->Deleted();
        // A list that came to show no record for this entry (the one project
        // of a chosen client archived on the other computer) chooses nothing;
        // it keeps the narrowing the entry had, so the record shown again
        // later (unarchived) is the same narrowing, not a new one.
        if (!deleted && records.isEmpty() && held && held->session == session)
            return false;
        const std::optional<Narrowing> before = std::exchange(held, Narrowing{session, records, choice});
        if (deleted || !before)
            return true;
        if (before->session != session)
            return true;
        if (before->records == records)
            return false;
        if (records.size() != 1 || records.front().isEmpty())
            return true;
        QStringList was = before->records;
        was.removeAll(QString());
        if (was.isEmpty())
            return true;
        // The same clients chosen, fewer of their projects: a project went
        // to another client or was archived, which the user did not do by
        // the filter.
        if (!choice.isEmpty() && choice == before->choice)
            return false;
        for (const QString& uid : was) {
            const QString now = liveUID(uid);
            if (!now.isEmpty() && now.compare(records.front(), Qt::CaseInsensitive) != 0)
                return true;  // a record still there left the narrowing: the user's doing
        }
        return false;
    };
    auto projectAndCategoryFromView = [this, narrowedAnew] {
        ::ViewData* view = mUIState->GetCurrentState()->ViewData();
        if (!view)
            return;
        const auto projects = view->GetProjects();
        QStringList projectUIDs;
        for (const auto& p : projects)
            projectUIDs << (p ? p->GetUID() : QString());
        const auto liveProject = [](const QString& uid) {
            const auto p = LiveRecord::ProjectOf(uid);
            return p ? p->GetUID() : QString();
        };
        if (narrowedAnew(mNarrowedToProject, projectUIDs, liveProject, clientChoiceOf(*view)) &&
            projects.size() == 1) {
            SetCurrentProject(projects.front());
            // A project chosen gives the entry its default category; a list
            // also narrowed to one category chooses that one again.
            mNarrowedToCategory.reset();
        }
        const auto categories = view->GetCategories();
        QStringList categoryUIDs;
        for (const auto& c : categories)
            categoryUIDs << (c ? c->UID() : QString());
        const auto liveCategory = [](const QString& uid) {
            const auto c = LiveRecord::CategoryOf(uid);
            return c ? c->UID() : QString();
        };
        if (narrowedAnew(mNarrowedToCategory, categoryUIDs, liveCategory, QString()) && categories.size() == 1)
            SetCurrentCategory(categories.front());
    };
    if (mUIState->MainAreaShowingPlay() && !MainAreaShowingPlay) {
        show("ccRetroactiveTimeEdit", false);
        show("tDate", false);
        show("cDate", false);
        show("StartBut", true);
        show("bDone", false);
        show("bDoneAddMore", false);
        show("bCancel", false);
        show("MouseDetectionArea", true);
        show("ButtonRetroactiveTimerEdit", true);
        MainAreaShowingPlay = true;
        show("taMainComment", true);
        show("taMainCommentEditing", true);
        ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"))->Update();
        MainProjectsMenu()->Update();
        SessionTotal()->move(97, SessionTotal()->y());
        idle->Hide();
    } else if (mUIState->MainAreaShowingAdd() && !MainAreaShowingAdd) {
        MainAreaShowingAdd = true;
        if (!mCurrentSession)
            throw NilObjectException(QStringLiteral("MainWindow.SetStateFromUI: no current session"));
        if (mUIState->MainAreaShowingAddAsOfNow)
            mCurrentSession->SetTheDate(Date::now());
        tDate()->SetDate(mCurrentSession->TheDate());
        ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->SetDisplayToDate(tDate()->GetDate());
        show("ccRetroactiveTimeEdit", false);
        show("tDate", true);
        show("cDate", true);
        show("StartBut", false);
        show("ButtonRetroactiveTimerEdit", false);
        SessionTotal()->move(57, SessionTotal()->y());
        SessionTotal()->ShowChildControl();
        auto* editor = ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        editor->setVisible(true);
        editor->setFocus();
        show("bDone", true);
        show("bDoneAddMore", true);
        show("bCancel", true);
        ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"))->Update();
        MainProjectsMenu()->Update();
        show("taMainComment", true);
        show("taMainCommentEditing", true);
        idle->setVisible(false);
        show("MouseDetectionArea", true);
    } else if (mUIState->MainAreaShowingAdd() && MainAreaShowingAdd) {
        projectAndCategoryFromView();
    } else if (mUIState->MainAreaShowRetroactiveEdit()) {
        idle->setVisible(false);
        show("MouseDetectionArea", false);
        MainAreaShowingPlay = false;
        show("ButtonRetroactiveTimerEdit", false);
        show("taMainComment", false);
        show("taMainCommentEditing", false);
        ControlAs<RetroactiveTimeEdit>(QStringLiteral("ccRetroactiveTimeEdit"))->Show();
    } else if (mUIState->MainAreaShowingNothingTiming()) {
        idle->Show();
        show("ccRetroactiveTimeEdit", false);
        show("ButtonRetroactiveTimerEdit", true);
        show("taMainComment", false);
        show("taMainCommentEditing", false);
        projectAndCategoryFromView();
    }
    ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"))->TheGraph->update();
}

void MainWindow::MoveControls() {
    logged("MainWindow.MoveControls", 3, [&] {
        if (appQuitting() || isClosing || WindowWasClosed || !mUIState)
            return;
        ModeState* mode = mUIState->GetCurrentState();
        if (!mode)
            throw NilObjectException(QStringLiteral("MainWindow.MoveControls: no mode state"));
        ::ViewData* view = mode->ViewData();
        if (!view || ContentHeight() == 0)
            return;
        QWidget* chooser = widget("SegmentedChooser");
        QWidget* graph = widget("TheGraphAndLegend");
        QWidget* list = SessionBox();
        const int s = chooser->y() + chooser->height();
        if (view->ShowFilters) {
            graph->move(graph->x(), s + 92);
            list->move(list->x(), s + 92);
            SessionBox()->AdjustHeight();
            widget("TheReportsContainer")->show();
        } else {
            graph->move(graph->x(), s + 20);
            list->move(list->x(), graph->y() - 3);
            SessionBox()->AdjustHeight();
            widget("TheReportsContainer")->hide();
        }
        graph->resize(graph->width(), ContentHeight() - graph->y() - widget("DisplayTotal")->height() - 1);
        if (view->ShowDetails()) {
            graph->hide();
            list->resize(graph->x() + graph->width() - list->x(), list->height());
        } else {
            graph->show();
            list->resize(graph->x() - list->x() - 20, list->height());
        }
        auto* header = ControlAs<ListboxHeader>(QStringLiteral("lbheader"));
        header->hide();
        header->MoveHeader();
        header->show();
        ++LayoutPasses;
    });
}

bool MainWindow::Event_MouseDown(int x, int y) {
    SetFocusCustom();
    MouseStartX = x;
    MouseStartY = y;
    ClickDistance = widget("Comment_f")->y() - y;
    return true;
}

void MainWindow::Event_MouseDrag(int, int y) {
    logged("MainWindow.MouseDrag", 3, [&] {
        QWidget* notes = widget("Comment_f");
        QWidget* list = SessionBox();
        if (y < list->y() || !FullWindow)
            return;
        const int d = y + ClickDistance - notes->y();
        if (notes->height() - d < -2 || list->height() + d < 0)
            return;
        if (ContentHeight() < y + ClickDistance + widget("BottomBar")->height() + 2)
            return;
        // Qt keeps no negative heights; the notes field is then simply empty.
        notes->setGeometry(notes->x(), y + ClickDistance, notes->width(), std::max(0, notes->height() - d));
        list->resize(list->width(), list->height() + d);
        widget("Dot")->move(widget("Dot")->x(), static_cast<int>(y + ClickDistance - 2.5));
        mContent->setMinimumHeight(mContent->minimumHeight() - d);
    });
}

void MainWindow::AppearanceChange() {
    logged("MainWindow.AppearanceChange", 3, [&] {
        widget("ColorDetection")->update();
        ColorDetection_Paint();
        mContent->setAutoFillBackground(!ColourScheme::IsDarkMode());
        mContent->update();
        ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"))->AppearanceChange();
        ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->AppearanceChange();
        IdlePanel()->AppearanceChange();
        ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser"))->AppearanceChange();
        StartBut()->ApperanceChange();
        ControlAs<RetroactiveTimeEdit>(QStringLiteral("ccRetroactiveTimeEdit"))->AppearanceChanged();
        ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->AppearanceChanged();
        tDate()->AppearanceChanged();
        ControlAs<MainComment>(QStringLiteral("taMainComment"))->AppearanceChanged();
        ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"))->AppearanceChanged();
        SessionTotal()->AppearanceChanged();
        ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"))->AppearanceChanged();
    });
}

void MainWindow::ColorDetection_Paint() {
    UIStyles::CaptureSystemColors(palette());
}

bool MainWindow::AddUnifiedTopAndBottomBars(QWidget*, int, int, bool) {
    // Linux window managers draw the title bar themselves; there is no
    // native window to merge it with the content.
    return false;
}

void MainWindow::SetTitle(const QString&) {
    logged("MainWindow.SetTitle", 3, [&] {
        if (appQuitting() || isClosing)
            return;
        setWindowTitle(QString());
    });
}

void MainWindow::SetFocusCustom() {
    logged("MainWindow.SetFocusCustom", 3, [&] {
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
        setFocus();
    });
}

void MainWindow::ClearMyFocus() {
    // Only the field the activation gave back loses the focus: a click into
    // another one in the moment before this runs is where the user types.
    QWidget* focused = focusWidget();
    if (focused && focused == FocusGivenBackAtActivation)
        focused->clearFocus();
    FocusGivenBackAtActivation = nullptr;
}

void MainWindow::ShowNotesEditingHints() {
    logged("MainWindow.ShowNotesEditingHints", 3, [&] {
        if (!mUIState)
            return;
        auto* second = ControlAs<QLabel>(QStringLiteral("lHintNotes2"));
        auto* third = ControlAs<QLabel>(QStringLiteral("lHintNotes3"));
        if (mUIState->MainAreaShowingAddExpense) {
            second->setText(QStringLiteral("Shift + Return"));
            third->setText(QStringLiteral("to add expense"));
        } else if (mUIState->MainAreaShowingAdd()) {
            second->setText(QStringLiteral("Shift + Return"));
            third->setText(QStringLiteral("to add more sessions"));
        } else if (mUIState->MainAreaShowingPlay()) {
            second->setText(QStringLiteral("Control ."));
            third->setText(QStringLiteral("to stop timing"));
        }
        LayOutNotesHints();
    });
}

void MainWindow::LayOutNotesHints() {
    // The design's frames fit the texts only in the font they were drawn
    // for; in a wider one "to exit notes" runs under "Shift + Return". So
    // the four labels are sized to their texts and set in a row that ends
    // where the last one ends: each key beside its words, the two pairs apart.
    constexpr int kKeyGap = 4, kPairGap = 12, kSlack = 2;
    const char* const names[] = {"lHintNotes1", "lHintNotes", "lHintNotes2", "lHintNotes3"};
    int right = widget(names[3])->geometry().right() + 1;
    for (int i = 3; i >= 0; --i) {
        QWidget* label = widget(names[i]);
        const auto* text = qobject_cast<QLabel*>(label);
        const int width = label->fontMetrics().horizontalAdvance(text ? text->text() : QString()) + kSlack;
        QRect frame = label->geometry();
        frame.setLeft(right - width);
        frame.setWidth(width);
        label->setGeometry(frame);
        right = frame.left() - (i == 2 ? kPairGap : kKeyGap);
    }
}

void MainWindow::lbheader_ClickColumn(int column) {
    if (!mUIState)
        return;
    if (::ViewData* view = mUIState->GetCurrentState()->ViewData())
        view->ClickColumn(column);
    mUIState->Update(true);
}

void MainWindow::lbheader_ColumnWidthChanged() {
    SessionBox()->UpdateColumnWidths();
}

void MainWindow::SegmentedChooser_SegmentChanged() {
    ControlAs<ListboxHeader>(QStringLiteral("lbheader"))->HeaderVisible = false;
}

// ---- activation, title, new day, closing ----

qint64 MainWindow::Microseconds() {
    return SteadyClock::nowMicros();
}

qint64 MainWindow::Ticks() {
    return SteadyClock::nowMicros() * 60 / 1000000;
}

void MainWindow::Event_Open() {
    if (!AddUnifiedTopAndBottomBars(this, 50, 0, true))
        Debug::Warning(QStringLiteral("Failed to set Mac unified toolbars"), 2);
    AppearanceChange();
}

void MainWindow::Event_Activate() {
    logged("MainWindow.Activate", 3, [&] {
        if (isClosing)
            return;
        if (Ticks() <= WindowLastDeactivated + 30)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                w->raise();
        if (App* app = App::instance())
            app->UpdateMenusAndDock();
        FocusGivenBackAtActivation = focusWidget();
        CallLater::CallMe(CallLater::MethodToCall::of(this, &MainWindow::ClearMyFocus));
        QPointer<DateTextField> date = tDate();
        QTimer::singleShot(200, this, [date] {
            if (date)
                date->WindowRecentlyBroughtToFront();
        });
        WindowLastActivatedTime = static_cast<double>(Microseconds());
        ++Activations;
    });
}

bool MainWindow::ClickFollowsActivation() const {
    return double(Microseconds()) - WindowLastActivatedTime < kActivationClickMicros;
}

void MainWindow::Event_Deactivate() {
    ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"))->HideControlWithDelay();
    WindowLastDeactivated = Ticks();
}

QString MainWindow::GetTitle() const {
    QString title;
    logged("MainWindow.GetTitle", 3, [&] {
        if (appQuitting() || isClosing)
            return;
        if (!mUIState) {
            title = QStringLiteral("Bellwick");
            return;
        }
        if (mCurrentSession && mCurrentSession->myProject()) {
            if (mCurrentSession->IsTiming()) {
                title = mCurrentSession->myProject()->GetName() + QStringLiteral(" ...TIMING...");
                return;
            }
            if (mCurrentSession->IsPaused()) {
                title = mCurrentSession->myProject()->GetName() + QStringLiteral(" ...PAUSED...");
                return;
            }
        }
        switch (mUIState->GetCurrentState()->SegmentedLabelState()) {
        case 1: title = QStringLiteral("Timesheet"); break;
        case 2: title = QStringLiteral("Clients"); break;
        case 3: title = QStringLiteral("Projects"); break;
        case 4: title = QStringLiteral("Categories"); break;
        case 5: title = QStringLiteral("Reports"); break;
        default: title = QStringLiteral("Bellwick"); break;
        }
    });
    return title;
}

void MainWindow::NewDay() {
    logged("MainWindow.NewDay", 3, [&] {
        ShownDay = Date::now();
        if (!mUIState)
            return;
        mUIState->NewDay();
        mUIState->Update(true);
        // Only an untouched placeholder follows the day: a session that
        // times, is paused or was committed keeps its start (the retroactive
        // editor clears the play layout while a session still times). An
        // entry open in the add area is the user's, not a placeholder: the
        // start it shows (from the last entry's end, or typed) stays.
        if (mCurrentSession && mCurrentSession->Invisible() && mCurrentSession->isStopped() &&
            !mUIState->MainAreaShowingAdd()) {
            const Date d = Date::now();
            mCurrentSession->SetDate(d);
            tDate()->SetDate(d);
            ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->SetDisplayToDate(d);
        }
    });
}

bool MainWindow::Event_CancelClose(bool) {
    PrepareToClose();
    return false;
}

void MainWindow::PrepareToClose() {
    logged("MainWindow.PrepareToClose", 3, [&] {
        if (isClosing)
            return;
        isClosing = true;
        if (mUIState) {
            mModeBeforeClose = mUIState->Mode();
            mSegmentBeforeClose = mUIState->GetCurrentState()->SegmentedLabelState();
        }
        App* app = App::instance();
        if (app && app->Dravik && mSyncObserver)
            app->Dravik->RemoveObserver(mSyncObserver.get());
        CallLater::CancelCallBack(CallLater::MethodToCall::of(this, &MainWindow::MoveControls));
        CallLater::CancelCallBack(CallLater::MethodToCall::of(this, &MainWindow::ClearMyFocus));
        CallLater::CancelCallBack(CallLater::MethodToCall::of(this, &MainWindow::LeaveDeletedPlaceholder));
        if (mUIState)
            mUIState->Save();
        ControlAs<NavBar>(QStringLiteral("LeftNavBar"))->Kill();
        // The project popup leaves its session and the project store.
        MainProjectsMenu()->Event_Close();
        if (mUIState && mListener)
            mUIState->Unsubscribe(mListener.get());
        if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster && mListener)
            app->ProjectKeeper->myBroadcaster->DeRegister(mListener.get());
        if (mRunning || mPaused) {
            const bool keep = app && (app->KeepTimersWhileWindowsClose.load() ||
                                      (app->Prefs && app->Prefs->WinPrefSyncCloud.load() && app->IsQuiting()));
            if (!keep)
                StopTiming(nullptr);
        }
        KeepTypedEntry();
        SaveDefaultWindowSize();
        mSessionBeforeClose = mCurrentSession;
        SetCurrentSession(nullptr);
    });
}

void MainWindow::KeepTypedEntry() {
    setFocus();
    // An entry typed in the add area and not yet committed is the user's
    // work: the window's close and a quit (a shutdown's among them) keep it
    // as Done keeps it, without Done's sound. An entry nobody typed into
    // holds no work and goes as before.
    if (mUIState && mUIState->MainAreaShowingAdd() && mCurrentSession && mCurrentSession->Invisible() &&
        mCurrentSession->isStopped() && !mCurrentSession->Deleted()) {
        ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->UpdateSessionFromUserText();
        if (mCurrentSession->GetTimeUnrounded() > 0 || !mCurrentSession->Comment().isEmpty() ||
            mCurrentSession->ExpenseAmount().raw() != 0) {
            // An expense the user may not create is not kept by the close
            // either; the user is told why it is gone. The amount goes with
            // it: a start that follows (a quick start, the global menus)
            // times the entry as the work it is, and neither shows nor asks
            // about an amount already refused.
            if (expenseRefused(mCurrentSession, mUIState)) {
                ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(ExpensePermissionMessage());
                mCurrentSession->SetExpenseAmount(Currency());
                mUIState->MainAreaShowingAddExpense = false;
                // The field shows the entry as it now stands, or its text
                // would be read again as minutes of time.
                if (auto* editor = ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
                    editor && editor->TheSession == mCurrentSession)
                    editor->Update();
                return;
            }
            SaveCurrentSession();
            CloseMainEditingArea();
        }
    }
}

void MainWindow::CloseCancelled() {
    // A window closed by the user is on its way out; only one left open by
    // a cancelled close of the file comes back.
    if (!isClosing || WindowWasClosed || !mUIState)
        return;
    logged("MainWindow.CloseCancelled", 3, [&] {
        isClosing = false;
        App* app = App::instance();
        if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster && mListener)
            app->ProjectKeeper->myBroadcaster->Register(mListener);
        if (mListener)
            mUIState->Subscribe(mListener);
        ControlAs<NavBar>(QStringLiteral("LeftNavBar"))->InitUIState(mUIState);
        MainProjectsMenu()->Reopen();
        MainProjectsMenu()->Init(this, true, CurrentProject);
        if (app && app->Dravik && mSyncObserver)
            app->Dravik->RegisterObserver(mSyncObserver);
        // The timers the close stopped run again (the file's life cycle
        // restarted them): the window shows its session as it was.
        const std::shared_ptr<Session> shown = std::exchange(mSessionBeforeClose, nullptr);
        if (shown && !shown->Deleted()) {
            if (shown->IsPaused())
                Pause(shown);
            else
                SetCurrentSession(shown);
        }
        if (!mCurrentSession)
            CreateEmptySession();
        SetTitle(QString());
        RefreshAll();
    });
}

void MainWindow::Event_Close() {
    logged("MainWindow.Close", 3, [&] {
        WindowWasClosed = true;
        ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"))->Kill();
        SessionBox()->Event_Close();
        ControlAs<ListBoxScrollbar>(QStringLiteral("theListBoxScrollbar"))->Event_Close();
        ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser"))->Event_Close();
        ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"))->Event_Close();
        ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Event_Close();
        if (mUIState) {
            mUIState->Kill();
            mUIState->deleteLater();
            mUIState = nullptr;
        }
    });
}

void MainWindow::ReplayFrozenUpdates() {
    logged("MainWindow.ReplayFrozenUpdates", 3, [&] {
        // A chosen record that went while updates were held (a team member
        // deleted with their sessions, rows of a sync) leaves the view's
        // choice, as a store's own post makes it do: the filter bar then
        // names what is left and the list shows it, never an empty list
        // under the gone record's name.
        if (ModeState* state = mUIState ? mUIState->GetCurrentState() : nullptr; state && state->ViewData()) {
            ViewData& view = *state->ViewData();
            view.GetEmployees();
            view.GetCategories();
            view.GetClients();
            view.GetProjects();
            if (view.SessionReloadNeeded()) {
                RefreshAll();
                return;
            }
        }
        auto* totals = ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"));
        SessionBox()->CatchUpAfterFreeze();
        // A chart whose list did not rebuild still owes the changes its
        // sessions posted meanwhile.
        if (Graph* chart = ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"))->TheGraph;
            chart && chart->ChangeRequestedWhileFrozen)
            chart->Reload();
        // Read once, after the list and the chart caught up.
        totals->Update();
    });
}

void MainWindow::RefreshAll() {
    logged("MainWindow.RefreshAll", 3, [&] {
        if (appQuitting() || isClosing || WindowWasClosed || !mUIState)
            return;
        if (ModeState* state = mUIState->GetCurrentState(); state && state->ViewData())
            state->ViewData()->SetSessionReloadNeeded(true);
        mUIState->Update(true);
        // A chart that kept its slices through the reload (it is hidden, or
        // its list did not rebuild) reads them again all the same.
        if (Graph* chart = ControlAs<GraphAndLegend>(QStringLiteral("TheGraphAndLegend"))->TheGraph)
            chart->Reload();
        ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"))->Update();
        MoveControls();
    });
}

void MainWindow::FrozenRowsReplayed() {
    logged("MainWindow.FrozenRowsReplayed", 3,
           [&] { ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"))->Update(); });
}

void MainWindow::SaveDefaultWindowSize() {
    App* app = App::instance();
    if (app && app->Prefs && CurrentProject)
        app->Prefs->SetDefaultProject(CurrentProject);
}

// ---- window attributes ----

int MainWindow::Mode() const {
    return mUIState ? mUIState->Mode() : mModeBeforeClose;
}

int MainWindow::Segment() const {
    if (!mUIState)
        return mSegmentBeforeClose;
    return mUIState->GetCurrentState()->SegmentedLabelState();
}

void MainWindow::WriteWindowAttributes(QMap<QString, QVariant>& attributes, const QString& prefix) const {
    try {
        // The frame's place, as the window is placed again at the next start.
        const QPoint place = pos();
        attributes.insert(prefix + QStringLiteral("left"), place.x());
        attributes.insert(prefix + QStringLiteral("top"), place.y());
        attributes.insert(prefix + QStringLiteral("width"), ContentWidth());
        attributes.insert(prefix + QStringLiteral("height"), ContentHeight());
        if (!mUIState)
            throw NilObjectException(QStringLiteral("MainWindow.WriteWindowAttributes no view state"));
        // A back view stands for the mode it was entered from.
        int mode = mUIState->GetBackModePreviousState();
        if (mode == 0)
            mode = mUIState->Mode();
        attributes.insert(prefix + QStringLiteral("mode"), std::max(mode, 1));
        // Back views (6, 7, 8, 22) are not reopened: their mode's first view is.
        int segment = Segment();
        if (segment == 6 || segment == 7 || segment == 8 || segment == 22)
            segment = 1;
        attributes.insert(prefix + QStringLiteral("segment"), segment);
        if (CurrentProject)
            attributes.insert(prefix + QStringLiteral("projectUID"), CurrentProject->GetUID());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainWindow.WriteWindowAttributes"), 3, std::current_exception());
    }
}

void MainWindow::WriteAllWindowAttributes(QMap<QString, QVariant>& attributes) {
    // The window list runs front to back; the saved numbers run back to front
    // so that reopening them in order restores the stacking.
    QList<MainWindow*> open;
    App* app = App::instance();
    const auto windows = app ? app->WindowList() : QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        auto* main = qobject_cast<MainWindow*>(w);
        if (main && !main->WindowWasClosed && main->isVisible())
            open.prepend(main);
    }
    for (int i = 0; i < open.size(); ++i)
        open[i]->WriteWindowAttributes(attributes, QString::number(i));
}

// ---- menu handlers ----

bool MainWindow::FileNewWindow_Action() {
    // The new window reads the saved views: it opens on what this one
    // shows now, not on what a window closed earlier left there.
    logged("MainWindow.FileNewWindow", 3, [&] {
        if (mUIState)
            mUIState->Save();
    });
    new MainWindow(CurrentProject);
    return true;
}

bool MainWindow::Close_Action() {
    close();
    return true;
}

bool MainWindow::WindowMinimize_Action() {
    showMinimized();
    return false;
}

bool MainWindow::WindowZoom_Action() {
    Freeze = true;
    showMaximized();
    Freeze = false;
    return true;
}

bool MainWindow::EditStartPause_Action() {
    App* app = App::instance();
    QAction* item = app && app->MenuBar ? app->MenuBar->Lookup(QStringLiteral("EditStartPause")) : nullptr;
    if (TimingItemOffer::AlreadyAsOffered(item, this, mRunning && !mPaused, CurrentProject))
        return true;
    StartStop();
    return true;
}

bool MainWindow::EditStop_Action() {
    App* app = App::instance();
    QAction* item = app && app->MenuBar ? app->MenuBar->Lookup(QStringLiteral("EditStop")) : nullptr;
    if (TimingItemOffer::StopNamedAnother(item, this, CurrentProject, mCurrentSession))
        return true;
    StopTiming(nullptr);
    return true;
}

// ---- Qt events ----

void MainWindow::paintEvent(QPaintEvent* event) {
    ColorDetection_Paint();
    ProjectDisplayWin::paintEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mContent) {
        switch (event->type()) {
        case QEvent::Resize: {
            const QSize now = mContent->size();
            AnchorControls(mLastContentSize, now);
            mLastContentSize = now;
            break;
        }
        case QEvent::MouseButtonPress: {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            mDragging = Event_MouseDown(p.x(), p.y());
            return true;
        }
        case QEvent::MouseMove:
            if (mDragging) {
                const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
                Event_MouseDrag(p.x(), p.y());
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            mDragging = false;
            break;
        default:
            break;
        }
    }
    return ProjectDisplayWin::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Event_Activate();
        else
            Event_Deactivate();
    }
    ProjectDisplayWin::changeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    // Set first: an opening step that shows the window again must not open
    // it twice.
    if (!mOpened) {
        mOpened = true;
        Event_Open();
    }
    ProjectDisplayWin::showEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const int code = KeyCodes::of(event);
    if (code != 0 && Event_KeyDown(QString(QChar(code)), event->modifiers()))
        return;
    ProjectDisplayWin::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    Event_CancelClose(appQuitting());
    Event_Close();
    if (App* app = App::instance())
        ShellCommands::Of().WindowClosed(this);
    ProjectDisplayWin::closeEvent(event);
}
