// The project manager window: its controls, filling and sizing, the command
// buttons, OK's write-back and Cancel.
#include "windows/projects/ProjectManager_w.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/MenuBarItems.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsLists.h"
#include "core/utils/UtilsWindows.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/MainWindow.h"
#include "windows/projects/ManagerBox.h"

#include <QAction>
#include <QApplication>

#include <algorithm>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// One row holds what a command button starts with: its object name, its caption, its place in a
// window of the base size, and whether it can be pressed before anything is selected. ListChanged
// later enables or disables several of them.
struct ButtonRow {
    const char* name;
    const char* caption;
    QRect frame;
    bool enabled;
};

// The constructor pairs these rows with its array of member pointers by position alone. Both have
// to keep the same order and the same length: a row added or moved here without the same change
// there would bind a caption to another button's action.
const ButtonRow kButtons[] = {
    {"MoveBut", "&Move ->", {408, 62, 118, 20}, false},      {"MoveTop", "Top", {408, 102, 116, 20}, false},
    {"MoveUp", "&Up", {408, 134, 116, 20}, false},           {"MoveDown", "&Down", {408, 166, 116, 20}, false},
    {"MoveBottom", "Bottom", {408, 198, 116, 20}, false},    {"pbNew", "&New...", {408, 245, 115, 20}, true},
    {"DividerBut", "New &Separator", {408, 278, 116, 20}, true}, {"pbEditBut", "&Edit...", {408, 327, 115, 20}, false},
    {"pbShare", "S&hare...", {408, 359, 116, 20}, false},    {"DeleteButton", "De&lete...", {408, 391, 116, 20}, false},
    {"Alphabetize", "&Sort", {408, 423, 116, 20}, true},     {"Merge", "&Merge...", {408, 455, 116, 20}, false},
    {"PushButton2", "Cancel", {738, 532, 69, 20}, true},     {"OKBut", "OK", {813, 532, 69, 20}, true},
};

// The window size for which the frames were laid out. resizeEvent measures growth from it, so a
// frame changed in the tables must still be given for 902 by 572.
const QSize kBaseSize(902, 572);

}  // namespace

// The hook lives in a function-local static and is empty until a test fills it. OKBut_Action calls
// it once for each active project it lists, before that project is changed, so a hook that throws
// sends OK down its failure path partway through the write-back.
std::function<void(Project&)>& ProjectManager_w::FaultInOKForTests() {
    static std::function<void(Project&)> fault;
    return fault;
}

ProjectManager_w::ProjectManager_w(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit Your Projects Menu"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint);
    // Qt destroys the window after it closes, so a callback that may come later must not hold a
    // bare pointer to it. Init gives its refresh callback a QPointer for this reason.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setMinimumSize(800, 572);
    setMaximumSize(32000, 32000);
    resize(kBaseSize);
    setSizeGripEnabled(true);

    QFont bold = font();
    bold.setBold(true);
    Label1 = new QLabel(QStringLiteral("Active Projects"), this);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel(QStringLiteral("Archived Projects"), this);
    Label2->setFont(bold);
    Label2->setAlignment(Qt::AlignCenter);
    ActiveBox = new ManagerBox(this);
    ActiveBox->setObjectName(QStringLiteral("ActiveBox"));
    ActiveBox->setHeaderLabels({QStringLiteral("Favorite"), QStringLiteral("Project"), QStringLiteral("Created")});
    ArchiveBox = new ManagerBox(this);
    ArchiveBox->setObjectName(QStringLiteral("ArchiveBox"));
    ArchiveBox->setHeaderLabels({QString(), QStringLiteral("Project"), QStringLiteral("Created")});
    // Addresses of the members, so that the loop below can store each new button in its own
    // member. The order is that of kButtons.
    QPushButton** buttons[] = {&MoveBut, &MoveTop,     &MoveUp,    &MoveDown, &MoveBottom, &pbNew,       &DividerBut,
                               &pbEditBut, &pbShare, &DeleteButton, &Alphabetize, &Merge, &PushButton2, &OKBut};
    int k = 0;
    for (const ButtonRow& button : kButtons) {
        auto* b = new QPushButton(QString::fromUtf8(button.caption), this);
        b->setObjectName(QString::fromLatin1(button.name));
        b->setEnabled(button.enabled);
        // A QPushButton inside a QDialog is auto-default unless told otherwise, and would take the
        // Return key when it has focus. With that off, OK stays the default button.
        b->setAutoDefault(false);
        *buttons[k++] = b;
        // The top edge picks the anchors. Cancel and OK, at 532, follow the bottom right corner;
        // the column of commands, from 62 to 455, follows the right edge and keeps its height in
        // the window.
        m_anchors.push_back({b, button.frame, button.frame.top() > 500 ? QStringLiteral("RB") : QStringLiteral("TR")});
    }
    OKBut->setDefault(true);
    HelpText = new QLabel(QStringLiteral("Drag to reorder your projects or use arrows.\nClick a header to sort."), this);
    // The hover help names the project under the pointer.
    HelpText->setTextFormat(Qt::PlainText);
    HelpText->setWordWrap(true);
    HelpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    HelpText->setFont(small);
    m_anchors.push_back({Label1, {21, 12, 366, 20}, QStringLiteral("LTR")});
    m_anchors.push_back({Label2, {546, 12, 342, 20}, QStringLiteral("TR")});
    m_anchors.push_back({ActiveBox, {20, 47, 373, 455}, QStringLiteral("LTRB")});
    m_anchors.push_back({ArchiveBox, {538, 44, 349, 455}, QStringLiteral("TRB")});
    m_anchors.push_back({HelpText, {20, 513, 694, 59}, QStringLiteral("LRB")});
    setTabOrder(ActiveBox, MoveBut);

    connect(OKBut, &QPushButton::clicked, this, [this] { OKBut_Action(); });
    // Cancel needs no undoing of the deletion queue or the menu order: both reach the store in
    // OKBut_Action, so rejecting the dialog simply drops them.
    connect(PushButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(MoveBut, &QPushButton::clicked, this, [this] { MoveBut_Action(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButton_Action(); });
    connect(DividerBut, &QPushButton::clicked, this, [this] { DividerBut_Action(); });
    connect(pbNew, &QPushButton::clicked, this, [this] { pbNew_Action(); });
    connect(Alphabetize, &QPushButton::clicked, this, [this] { Alphabetize_Action(); });
    connect(pbEditBut, &QPushButton::clicked, this, [this] { pbEditBut_Action(); });
    connect(Merge, &QPushButton::clicked, this, [this] { Merge_Action(); });
    connect(pbShare, &QPushButton::clicked, this, [this] { pbShare_Action(); });
    connect(MoveUp, &QPushButton::clicked, this, [this] { MoveUp_Action(); });
    connect(MoveDown, &QPushButton::clicked, this, [this] { MoveDown_Action(); });
    connect(MoveTop, &QPushButton::clicked, this, [this] { MoveTop_Action(); });
    connect(MoveBottom, &QPushButton::clicked, this, [this] { MoveBottom_Action(); });
    // The filter records which list last had focus, and the command buttons act on that list. The
    // selection signal is connected before Init fills the lists, so the row Init selects already
    // sets the buttons.
    for (ManagerBox* list : {ActiveBox, ArchiveBox}) {
        list->installEventFilter(this);
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] { ListChanged(list); });
    }
    // Places the widgets at their base frames. resizeEvent later works from the same frames, so
    // nothing depends on where a widget stands at the moment.
    for (const Anchor& a : m_anchors)
        a.widget->setGeometry(a.frame);
    Init();
}

// Fills both lists from the store, then records what was shown as the baseline against which later
// edits and outside changes are judged. Without a store the lists are populated from null.
// m_initDone keeps a second call from registering the listeners again.
void ProjectManager_w::Init() {
    App* app = App::instance();
    auto store = app ? app->ProjectKeeper : nullptr;
    if (app && !m_initDone)
        app->OnFullRefresh(this, [self = QPointer<ProjectManager_w>(this)] {
            // The QPointer turns null once the window is destroyed, so a refresh that arrives
            // after that does nothing.
            if (self)
                self->RefreshLists();
        });
    if (store && !m_initDone) {
        // A sync of a few rows, a phone or the calendar announces its
        // projects only on the store's bus.
        ListenWhileAlive(this, store->myBroadcaster, [this] {
            // A finished dialog can still exist for a while before Qt deletes it. m_closed, set by
            // the finished signal, keeps store announcements in that gap from rebuilding its
            // lists.
            if (!m_closed)
                RefreshLists();
        });
        connect(this, &QDialog::finished, this, [this] { m_closed = true; });
    }
    ActiveBox->Init(this, HelpText, false);
    ActiveBox->setColumnWidth(0, 90);
    ActiveBox->setColumnWidth(2, 80);
    ActiveBox->header()->setStretchLastSection(false);
    ActiveBox->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    if (store) {
        const auto regular = store->GetRegularProjectsSortedByMenuOrder();
        ActiveBox->Populate(&regular);
    } else {
        ActiveBox->Populate(nullptr);
    }
    // Selecting the first row fires itemSelectionChanged, which lets ListChanged enable the
    // buttons that need a selection.
    if (ActiveBox->RowCount() > 0)
        ActiveBox->topLevelItem(0)->setSelected(true);
    // The ticks must be set before the baselines are taken further down: noteShownStates reads
    // each tick from its row, and a tick set later would look like one the user had changed.
    if (store)
        ActiveBox->CheckFavorites(store->GetFavoriteProjects());
    ArchiveBox->Init(this, HelpText, true);
    ArchiveBox->setColumnWidth(0, 0);
    ArchiveBox->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    // Archived rows show no favourite column, so a tick there is nothing the user has seen.
    // noteShownStates therefore records no favourite value for them.
    ArchiveBox->setColumnHidden(0, true);
    ArchiveBox->setColumnWidth(2, 80);
    ArchiveBox->header()->setStretchLastSection(false);
    ArchiveBox->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    if (store) {
        const auto archived = store->GetArchivedProjectsSortedByMenuOrder();
        ArchiveBox->Populate(&archived);
    } else {
        ArchiveBox->Populate(nullptr);
    }
    ActiveBox->NoteShown();
    ArchiveBox->NoteShown();
    noteShownStates(true);
    sizeToLists();
    // Set last, because RefreshLists returns at once while it is false and so cannot work on lists
    // that are half filled.
    m_initDone = true;
}

// Records, for each project row, the list it stands in and, in the active list, its tick. With
// afresh false, try_emplace leaves existing entries alone and adds only projects not seen before.
// A project shown as active and then moved by the user keeps its entry saying active, and that
// mismatch is how later code knows the user moved it.
void ProjectManager_w::noteShownStates(bool afresh) {
    if (afresh)
        m_shownStates.clear();
    for (ManagerBox* box : {ActiveBox, ArchiveBox})
        for (int i = 0; i < box->RowCount(); ++i)
            if (const ManagerRow* row = box->Row(i); !row->isDivider() && row->project)
                m_shownStates.try_emplace(
                    row->project, ShownState{box == ArchiveBox, box == ArchiveBox
                                                                    ? std::nullopt
                                                                    : std::optional<bool>(row->checkState(0) == Qt::Checked)});
}

// One call makes up for however many updates were missed, since RefreshLists compares the rows
// with the store's present state and not with a list of changes.
void ProjectManager_w::ReplayFrozenUpdates() {
    RefreshLists();
}

// Brings the lists up to date without losing what the user has done. Untouched lists are simply
// rebuilt. Otherwise a list still in its shown arrangement takes the new order, the remaining rows
// are updated in place, and new projects are appended. Before Init has finished, or without a
// store, it does nothing.
void ProjectManager_w::RefreshLists() {
    try {
        App* app = App::instance();
        const auto store = app ? app->ProjectKeeper : nullptr;
        if (!m_initDone || !store)
            return;
        const auto regular = store->GetRegularProjectsSortedByMenuOrder();
        const auto archived = store->GetArchivedProjectsSortedByMenuOrder();
        // A queued deletion counts as an edit even when both lists report none: rebuilding from
        // the store, which still holds that project, would bring its row back.
        if (!ActiveBox->EditedSinceShown() && !ArchiveBox->EditedSinceShown() && ProjectsToDelete.empty()) {
            // Nothing of the user's to keep: the lists are made again, as
            // opening the window makes them, the selection kept.
            for (ManagerBox* box : {ActiveBox, ArchiveBox}) {
                // The selection is read as projects, not row numbers, and before Populate makes
                // the rows again, so it can be restored even if the order has changed.
                const auto chosen = box->SelectedProjects();
                box->Populate(box == ActiveBox ? &regular : &archived);
                box->SelectProjects(chosen);
            }
            ActiveBox->CheckFavorites(store->GetFavoriteProjects());
            ActiveBox->NoteShown();
            ArchiveBox->NoteShown();
            // The rebuilt rows become the new baseline, after the favourites have been ticked,
            // just as in Init.
            noteShownStates(true);
            return;
        }
        // A list whose rows the user left in their places (ticks aside)
        // takes the order and dividers made elsewhere meanwhile, keeping the
        // user's ticks: written back from the old rows, OK would undo the
        // other side's arrangement on every copy.
        std::unordered_set<const Project*> queued;
        // Entries whose project is null are deletions the user took back when asked at OK. They
        // stay in the queue but no longer hide anything.
        for (const Queued& q : ProjectsToDelete)
            if (q.project)
                queued.insert(q.project.get());
        std::unordered_set<const Project*> inStore;
        for (const auto& p : store->GetAllProjects())
            if (p && !p->Deleted())
                inStore.insert(p.get());
        // True for a project queued for deletion here, or one the store no longer holds undeleted.
        // ArrangedSinceShown gets this test so that it can take such projects into account when it
        // judges the rows.
        const auto gone = [&](const Project* p) { return queued.contains(p) || !inStore.contains(p); };
        // Both answers are taken before the loop, because the loop remakes rows and each pass also
        // needs the answer for the other list.
        const bool activeAsShown = !ActiveBox->ArrangedSinceShown(gone);
        const bool archiveAsShown = !ArchiveBox->ArrangedSinceShown(gone);
        for (ManagerBox* box : {ActiveBox, ArchiveBox}) {
            const bool active = box == ActiveBox;
            if (!(active ? activeAsShown : archiveAsShown))
                continue;
            ManagerBox* other = active ? ArchiveBox : ActiveBox;
            // Example: the user reordered the archived list, and project P in it was restored
            // elsewhere. P is now in the regular list of the store, but its row still stands in
            // ArchiveBox, so it is left out here. followChangesElsewhere then moves that row
            // across, and P does not appear twice.
            std::unordered_set<const Project*> leaveOut = queued;
            // A row of the other list stands where it is, unless that list
            // is made again too.
            if (!(active ? archiveAsShown : activeAsShown))
                leaveOut.merge(other->HeldProjects());
            const auto favourites = store->GetFavoriteProjects();
            if (!box->RearrangeKeepingTicks(active ? regular : archived, active ? &favourites : nullptr, leaveOut))
                continue;
            // The baseline takes the project's own favourite flag, not the row's tick, which may
            // be the user's. If the user ticked a project that is no favourite, the baseline is
            // false and the tick true, so OK still sees the tick as the user's choice.
            for (int i = 0; i < box->RowCount(); ++i)
                if (const ManagerRow* row = box->Row(i); !row->isDivider() && row->project)
                    m_shownStates[row->project] =
                        ShownState{!active, active ? std::optional<bool>(row->project->MenuFavorite()) : std::nullopt};
        }
        // The user's order, dividers, ticks and moves stand; each row shows
        // its project as it is now, and a project that came meanwhile joins
        // the end of its list.
        ActiveBox->RefreshRows();
        ArchiveBox->RefreshRows();
        followChangesElsewhere();
        // The rows' projects found once for both lists: a search of the rows
        // for each project grew with the square of the projects.
        std::unordered_set<const Project*> held = ActiveBox->HeldProjects();
        held.merge(ArchiveBox->HeldProjects());
        // A project the user deleted here is still in the store until OK:
        // its row must not come back, or the window shows as kept what OK
        // then deletes with its sessions.
        for (const Queued& q : ProjectsToDelete)
            if (q.project)
                held.insert(q.project.get());
        // The insert both tests and records: it succeeds only for a project that has no row in
        // either list, is not queued for deletion and has not just been appended.
        for (ManagerBox* box : {ActiveBox, ArchiveBox})
            for (const auto& p : box == ActiveBox ? regular : archived)
                if (p && held.insert(p.get()).second)
                    box->AppendRow(p, box == ActiveBox && p->MenuFavorite());
        // Passing false gives entries to the appended projects alone. Starting afresh here would
        // take the user's moves and ticks as the shown state, and they could no longer be told
        // from outside changes.
        noteShownStates(false);
    } catch (...) {
        // This comes before the logging, so an exception that it passes on leaves the method
        // without being reported as an ordinary warning.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ProjectManager_w.RefreshLists"), 3, std::current_exception());
    }
}

// Compares three things for each row: what the window showed, what the row says now, and what the
// project says now. Where the row still matches what was shown, a change in the project is
// followed; where the user has changed the row, the row stands.
void ProjectManager_w::followChangesElsewhere() {
    // Rows taken out first, so that the walk of one list never meets a row
    // it has just been given.
    std::vector<std::shared_ptr<Project>> toArchive, toActive;
    for (ManagerBox* box : {ActiveBox, ArchiveBox}) {
        const bool archiveList = box == ArchiveBox;
        // Walking from the end means a row taken out does not shift the ones still to be visited.
        // It also collects projects in reverse: rows 5 and 2 are gathered in that order, and the
        // reversed loops below append 2 before 5.
        for (int i = box->RowCount() - 1; i >= 0; --i) {
            ManagerRow* row = box->Row(i);
            if (row->isDivider() || !row->project)
                continue;
            const auto found = m_shownStates.find(row->project);
            if (found == m_shownStates.end() || found->second.archived != archiveList)
                continue;  // a row the user moved: the user's choice stands
            ShownState& shown = found->second;
            const auto& p = row->project;
            if (p->Archived() != archiveList) {
                (archiveList ? toActive : toArchive).push_back(p);
                // The new state is written while the row still exists, because p refers to the
                // pointer held inside the row. Once the row is deleted below, p must not be used.
                shown = ShownState{!archiveList, archiveList ? std::optional<bool>(p->MenuFavorite()) : std::nullopt};
                // takeTopLevelItem hands the item over to the caller, so it has to be deleted
                // here.
                delete box->takeTopLevelItem(i);
                continue;
            }
            if (archiveList || !shown.favourite)
                continue;
            const bool ticked = row->checkState(0) == Qt::Checked;
            // Example: shown ticked, still ticked, but the project is no longer a favourite, so
            // the row is unticked and the baseline becomes false. Had the user unticked the row,
            // it would differ from the baseline and be left alone.
            if (ticked == *shown.favourite && p->MenuFavorite() != ticked) {
                row->setCheckState(0, p->MenuFavorite() ? Qt::Checked : Qt::Unchecked);
                shown.favourite = p->MenuFavorite();
            }
        }
    }
    // In the order they stood.
    for (auto it = toArchive.rbegin(); it != toArchive.rend(); ++it)
        ArchiveBox->AppendRow(*it, false);
    for (auto it = toActive.rbegin(); it != toActive.rend(); ++it)
        ActiveBox->AppendRow(*it, (*it)->MenuFavorite());
}

// Allows 13 pixels a row plus 160 for the rest, and never returns less than 572. With 1040
// available, 20 rows ask for 420 and get 572, 40 rows get 680, and 100 rows ask for 1460 and get
// 990. The minimum is applied last, so it wins even on a screen with less room.
int ProjectManager_w::HeightFor(int rows, int availableHeight) {
    int height = rows * 13 + 160;
    if (availableHeight < height)
        height = availableHeight - 50;
    return std::max(height, 572);
}

// The longer list decides the height, dividers included. The width is left as it is.
void ProjectManager_w::sizeToLists() {
    const int n = std::max(ActiveBox->RowCount(), ArchiveBox->RowCount());
    QScreen* screen = Utils::GetMyScreen(this, false);
    // With no screen found, a 1920 by 1080 area stands in, so the height can still be worked out.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const int height = HeightFor(n, available.height());
    resize(width(), height);
    // If the window would end within 50 pixels of the available height or beyond it, it moves to
    // 25 below the top of the screen area and keeps its horizontal position.
    if (available.height() < y() + height + 50)
        move(x(), available.top() + 25);
}

// Each frame is worked out from its base frame and the total growth, so repeated resizing adds up
// no error. A widget tied to both sides stretches, one tied only to the right or bottom moves. At
// 1002 wide the growth is 100: ActiveBox widens from 373 to 473, and ArchiveBox moves from 538 to
// 638 at its old width.
void ProjectManager_w::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int dw = width() - kBaseSize.width();
    const int dh = height() - kBaseSize.height();
    for (const Anchor& a : m_anchors) {
        QRect r = a.frame;
        const bool l = a.anchors.contains(QLatin1Char('L'));
        const bool rr = a.anchors.contains(QLatin1Char('R'));
        const bool t = a.anchors.contains(QLatin1Char('T'));
        const bool b = a.anchors.contains(QLatin1Char('B'));
        if (l && rr)
            r.setWidth(r.width() + dw);
        else if (rr)
            r.moveLeft(r.left() + dw);
        if (t && b)
            r.setHeight(r.height() + dh);
        else if (b)
            r.moveTop(r.top() + dh);
        a.widget->setGeometry(r);
    }
}

void ProjectManager_w::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    EnableMenuItems();
}

// Runs each time the window is shown and enables the quit command again. A missing app, menu bar
// or menu entry is passed over.
void ProjectManager_w::EnableMenuItems() {
    App* app = App::instance();
    if (app && app->MenuBar)
        if (QAction* quit = app->MenuBar->Lookup(QStringLiteral("FileQuit")))
            quit->setEnabled(true);
}

// Turns the Move button's arrow towards the other list and notes which list has focus. The note
// outlasts the focus itself, so it still holds after a click on a button has taken focus away. The
// event is passed on, and the list handles it as usual.
bool ProjectManager_w::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == ActiveBox) {
            MoveBut->setText(QStringLiteral("&Move->"));
            ActiveBoxFocus = true;
        } else if (watched == ArchiveBox) {
            MoveBut->setText(QStringLiteral("<-&Move"));
            ActiveBoxFocus = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

const QString kEOL = QStringLiteral("\n");

}  // namespace

// The identifiers of the sessions that count as the user's work: neither invisible nor deleted.
// The queue keeps such a set for each deletion so that later arrivals can be recognised.
QSet<QString> ProjectManager_w::WorkOf(const Project& project) {
    QSet<QString> out;
    for (const auto& s : project.GetAllSessions())
        if (s && !s->Invisible() && !s->Deleted())
            out.insert(s->GetUID());
    return out;
}

// Queues a deletion that OK carries out. If the caller passes the set of sessions the user was
// asked about, that set is kept, so work that came during the question still counts as new.
// Otherwise the project's present work is taken, or an empty set for a null project. The name is
// kept for OK's warning, and the list so that the row can come back there.
void ProjectManager_w::AddProjectToBeDeleted(const std::shared_ptr<Project>& project, const QString& name,
                                             ManagerBox* from, const QSet<QString>* asked) {
    ProjectsToDelete.push_back(
        {project, name, asked ? *asked : project ? WorkOf(*project) : QSet<QString>(), from});
}

void ProjectManager_w::askAboutWorkThatCameSinceDeleting() {
    App* app = App::instance();
    const auto store = app ? app->ProjectKeeper : nullptr;
    if (!store)
        return;
    // Each question runs its own event loop: work that reaches a project
    // while one waits (its own or another's) was never asked about either,
    // so the walk is made again until a whole pass asks nothing.
    for (bool asked = true; asked;) {
        asked = false;
        for (Queued& q : ProjectsToDelete) {
            // Passes over entries already taken back, projects deleted meanwhile, and projects
            // whose identifier no longer leads to this same object in the store.
            if (!q.project || q.project->Deleted() || store->FindProjectByUID(q.project->UID()) != q.project)
                continue;
            // The user agreed to delete the work the project held then. Work
            // that reached it since (a sync's or a phone's session, another
            // project merged into it elsewhere) was never asked about.
            const QSet<QString> now = WorkOf(*q.project);
            // Only additions matter, and subtract changes its set, hence the copy. If the user
            // agreed to sessions a and b and the project now holds b and c, then c is left and the
            // question is asked. If it now holds only a, nothing is left and the old answer
            // stands.
            if (QSet<QString>(now).subtract(q.sessions).isEmpty())
                continue;
            asked = true;
            const QString name = q.project->GetName();
            const QString question = name + QStringLiteral(" has received work since you deleted it here.") + kEOL +
                                     kEOL + QStringLiteral("Delete ") + name +
                                     QStringLiteral(" with all its sessions, that work included?") + kEOL;
            if (UserDialogs::instance().Box(question, UserDialogs::Icon::Stop,
                                            UserDialogs::Buttons::YesNoDefaultNo) == UserDialogs::Answer::Yes) {
                // Yes covers the work it held as the user was asked.
                q.sessions = now;
                continue;
            }
            // Kept: its row comes back at the end of the list it was deleted
            // from, so that OK lists it in that list's menu.
            ManagerBox* list = q.from == ArchiveBox ? ArchiveBox : ActiveBox;
            // An entry that does not name the archived list, one with no list included, puts its
            // row back in the active list. The tick is the project's present favourite flag there
            // and is off for an archived row.
            list->AppendRow(q.project, list == ActiveBox && q.project->MenuFavorite());
            // A null project marks the deletion as taken back. Erasing the entry instead would
            // invalidate the loop running over the queue; the other users of the queue skip null
            // projects.
            q.project = nullptr;
        }
    }
}

// Returns the list that last took focus, not necessarily the one that has it now, since clicking a
// command button may move focus to the button.
ManagerBox* ProjectManager_w::FocusedList() const {
    return ActiveBoxFocus ? ActiveBox : ArchiveBox;
}

// Sets the buttons by the number of selected rows in the list that changed, dividers counted.
// Editing and the four arrow commands need exactly one row; moving, deleting, merging and sharing
// need at least one. From two rows on, the sort button says that it sorts the selection.
void ProjectManager_w::ListChanged(ManagerBox* list) {
    const int n = int(list->selectedItems().size());
    MoveBut->setEnabled(n >= 1);
    DeleteButton->setEnabled(n >= 1);
    pbEditBut->setEnabled(n == 1);
    Alphabetize->setText(n >= 2 ? QStringLiteral("Sort Selected") : QStringLiteral("Sort"));
    Merge->setEnabled(n >= 1);
    pbShare->setEnabled(n >= 1);
    for (QPushButton* b : {MoveUp, MoveDown, MoveTop, MoveBottom})
        b->setEnabled(n == 1);
}

// ---------------------------------------------------------------- commands

void ProjectManager_w::MoveBut_Action() {
    try {
        ManagerBox* source = FocusedList();
        ManagerBox* target = source == ActiveBox ? ArchiveBox : ActiveBox;
        // The last-project rule counts the projects still there, not rows
        // whose projects were deleted or merged elsewhere meanwhile.
        source->RefreshRows();
        target->RefreshRows();
        if (source == ActiveBox) {
            // A move that would take the last projects out of the active list is refused: with
            // three projects there, two may go but not all three.
            if (ActiveBox->GetTotalProjects() == ActiveBox->GetTotalSelectedProjects() || !ActiveBox->hasMoreThanOne()) {
                UserDialogs::instance().Message(QStringLiteral("You must have a least one project."));
                return;
            }
        } else if (ArchiveBox->RowCount() == 0) {
            return;
        }
        std::vector<std::shared_ptr<Project>> moved;  // none for a divider
        // Collected from top to bottom so that the rows keep their order in the other list. A null
        // entry stands for a divider.
        for (int i = 0; i < source->RowCount(); ++i) {
            ManagerRow* row = source->Row(i);
            if (row->isSelected())
                moved.push_back(row->isDivider() ? nullptr : row->project);
        }
        // The projects are handed to the target before the source rows are deleted. m_shownStates
        // is left untouched on purpose: the mismatch between its entry and the new list marks the
        // move as the user's.
        target->AddMovedRows(moved);
        // Goes from the end, because each removal shifts the rows after it.
        for (int i = source->RowCount() - 1; i >= 0; --i)
            if (source->Row(i)->isSelected())
                delete source->takeTopLevelItem(i);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ProjectManager_w.MoveBut.Action"), 3, std::current_exception());
        DesktopShell::instance().beep();
    }
}

void ProjectManager_w::DeleteButton_Action() {
    FocusedList()->Delete();
}

void ProjectManager_w::DividerBut_Action() {
    try {
        FocusedList()->AddDivider();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ProjectManager_w.DividerBut.Action"), 3, std::current_exception());
    }
}

void ProjectManager_w::pbNew_Action() {
    // A new project goes through the active list whichever list has focus.
    ActiveBox->GetNewProject();
}

void ProjectManager_w::Alphabetize_Action() {
    FocusedList()->AlphabetizeSelected();
}

void ProjectManager_w::pbEditBut_Action() {
    // The archived list's project is edited too, as a double-click edits it.
    FocusedList()->EditProject();
}

void ProjectManager_w::Merge_Action() {
    FocusedList()->MergeSelected();
}

void ProjectManager_w::pbShare_Action() {
    FocusedList()->Share();
}

// Up and Top share one helper, as do Down and Bottom; the flag is all that tells the single step
// from the move to the end.
void ProjectManager_w::MoveUp_Action() {
    Utils::MoveSelectionUp(FocusedList(), false);
}

void ProjectManager_w::MoveDown_Action() {
    Utils::MoveSelectionDown(FocusedList(), false);
}

void ProjectManager_w::MoveTop_Action() {
    Utils::MoveSelectionUp(FocusedList(), true);
}

void ProjectManager_w::MoveBottom_Action() {
    Utils::MoveSelectionDown(FocusedList(), true);
}

// ---------------------------------------------------------------- OK

void ProjectManager_w::OKBut_Action() {
    App* app = App::instance();
    auto store = app ? app->ProjectKeeper : nullptr;
    try {
        // Thrown inside the try so that a missing store ends like any other failure, with a
        // message and the dialog rejected.
        if (!app || !store)
            throw NilObjectException(QStringLiteral("no project store"));
        // The questions come before anything is read from the rows or written. They run event
        // loops in which the lists may change, and a project the user decides to keep gets its row
        // back in time to be listed in a menu.
        askAboutWorkThatCameSinceDeleting();
        // Rows of projects deleted or merged away meanwhile go: OK must not
        // put such a project back into a menu.
        ActiveBox->RefreshRows();
        ArchiveBox->RefreshRows();
        // A row left where the window showed it, whose project was archived
        // or brought back elsewhere meanwhile, follows that change.
        const auto shownState = [this](const std::shared_ptr<Project>& p) -> const ShownState* {
            const auto found = m_shownStates.find(p);
            return found == m_shownStates.end() ? nullptr : &found->second;
        };
        // Example: a project shown as active still has its row there but has since been archived
        // elsewhere. It goes into archivedElsewhere, is left out of the regular and favourites
        // menus, and is added to the end of the archive menu. A row the user moved no longer
        // matches its shown list and is not collected.
        std::vector<std::shared_ptr<Project>> archivedElsewhere, restoredElsewhere;
        for (ManagerBox* box : {ActiveBox, ArchiveBox})
            for (int i = 0; i < box->RowCount(); ++i) {
                const ManagerRow* row = box->Row(i);
                const ShownState* shown = row->isDivider() || !row->project ? nullptr : shownState(row->project);
                if (!shown || shown->archived != (box == ArchiveBox) || row->project->Archived() == shown->archived)
                    continue;
                (box == ArchiveBox ? restoredElsewhere : archivedElsewhere).push_back(row->project);
            }
        const auto listed = [](const std::vector<std::shared_ptr<Project>>& list, const std::shared_ptr<Project>& p) {
            return std::find(list.begin(), list.end(), p) != list.end();
        };
        // The tick the user left as they saw it keeps a favourite set
        // elsewhere; a row brought from the archived list, whose tick was
        // hidden there, is a favourite as its tick now shows.
        const auto favourite = [&](const ManagerRow* row) {
            const bool ticked = row->checkState(0) == Qt::Checked;
            const ShownState* shown = shownState(row->project);
            // Shown ticked, still ticked, but cleared elsewhere gives false, the project's value.
            // Shown unticked and now ticked gives true, the user's. Where no tick was recorded,
            // the comparison with a plain bool is false, so the row's tick is used.
            return shown && shown->favourite == ticked ? row->project->MenuFavorite() : ticked;
        };
        // The app stays frozen during the write-back; the end of the try and the catch both call
        // Unfreeze.
        app->Freeze = true;
        ProjectKeeper_o::ProjectList names;
        ActiveBox->SaveDividers();
        ArchiveBox->SaveDividers();
        store->ProjectListIsUserSorted = false;
        ActiveBox->SetMenuOrder();
        ArchiveBox->SetMenuOrder();
        const bool devicesOnlyFavourites = app->Prefs && app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly;
        for (int i = 0; i < ActiveBox->RowCount(); ++i) {
            ManagerRow* row = ActiveBox->Row(i);
            if (row->isDivider()) {
                // In the lists handed to SetMenuProjects, a null entry is a divider.
                names.push_back(nullptr);
                continue;
            }
            if (!row->project) {
                Debug::Warning(row->text(1) + QStringLiteral(" not found on menu build."), 3);
                continue;
            }
            const auto& p = row->project;
            if (listed(archivedElsewhere, p))
                continue;
            names.push_back(p);
            if (auto& fault = FaultInOKForTests())
                fault(*p);
            const bool ticked = favourite(row);
            bool changed = false;
            // The project is held while up to two of its properties change and is released even if
            // a setter throws. JustModified is then called at most once, and not at all for a
            // project that stayed as it was.
            p->Freeze = true;
            try {
                if (p->Archived()) {
                    p->SetArchived(false);
                    changed = true;
                }
                // Has to be tested before SetMenuFavorite below. When devices sync favourites
                // only, a project that becomes one clears the minimum date for the next sync; once
                // the flag is set, the change could no longer be seen here.
                if (devicesOnlyFavourites && !p->MenuFavorite() && ticked && app->SyncKeyKeeper)
                    app->SyncKeyKeeper->SetMinDateForNextSync(std::nullopt, QString());
                if (p->MenuFavorite() != ticked) {
                    p->SetMenuFavorite(ticked);
                    changed = true;
                }
            } catch (...) {
                p->Freeze = false;
                throw;
            }
            p->Freeze = false;
            if (changed)
                p->JustModified(false);
        }
        // Projects restored elsewhere have no row in ActiveBox, so they are added at the end.
        // Without this they would be in no menu that OK writes.
        names.insert(names.end(), restoredElsewhere.begin(), restoredElsewhere.end());
        store->SetMenuProjects(ProjectKeeper_o::MenuKind::Regular, names);
        names.clear();
        // Favourites: the ticked rows with dividers between their groups.
        bool lastWasDivider = false;
        // The count tells the last row from the rest. A divider on the first or last row has
        // nothing to separate and is left out: with five rows, those at 0 and 4.
        const int count = ActiveBox->RowCount();
        for (int i = 0; i < count; ++i) {
            ManagerRow* row = ActiveBox->Row(i);
            // Uses the same favourite test as the loop above, so the favourites menu agrees with
            // the flags just set on the projects.
            if (!row->isDivider() && row->project && !listed(archivedElsewhere, row->project) && favourite(row)) {
                names.push_back(row->project);
                lastWasDivider = false;
            } else if (row->isDivider() && i != 0 && i != count - 1) {
                if (lastWasDivider) {
                    lastWasDivider = false;
                } else {
                    names.push_back(nullptr);
                    lastWasDivider = true;
                }
            }
        }
        // A favourite brought back elsewhere stands at the end of the
        // regular menu: it is in the favourites menu too, as the data file
        // gives it back.
        for (const auto& p : restoredElsewhere)
            if (p->MenuFavorite())
                names.push_back(p);
        store->SetMenuProjects(ProjectKeeper_o::MenuKind::Favorites, names);
        names.clear();
        for (int i = 0; i < ArchiveBox->RowCount(); ++i) {
            ManagerRow* row = ArchiveBox->Row(i);
            if (row->isDivider()) {
                names.push_back(nullptr);
                continue;
            }
            if (!row->project) {
                Debug::Warning(row->text(1) + QStringLiteral(" not found on archive menu build."), 3);
                continue;
            }
            const auto& p = row->project;
            // Its row is still in the archived list, but the project was restored elsewhere. Going
            // on would archive it again and undo that change.
            if (listed(restoredElsewhere, p))
                continue;
            names.push_back(p);
            p->SetArchived(true);
            // An archived project is cut off from its calendar: reading and writing are switched
            // off and the calendar name is emptied.
            p->SetiCalRead(false);
            p->SetiCalReadAll(false);
            p->SetiCalWrite(false);
            p->SetiCalName(QString());
        }
        names.insert(names.end(), archivedElsewhere.begin(), archivedElsewhere.end());
        store->SetMenuProjects(ProjectKeeper_o::MenuKind::Archive, names);
        // Deletions, exactly the queued projects, in queue order.
        for (const Queued& q : ProjectsToDelete) {
            if (!q.project)
                continue;
            // The same test as in the questions at the start. A project that has gone meanwhile is
            // reported under the name saved when it was queued, and the remaining deletions go on.
            if (q.project->Deleted() || store->FindProjectByUID(q.project->UID()) != q.project) {
                Debug::Warning(QStringLiteral("Couldn't find ") + q.name + QStringLiteral(" to delete. (ProjectKeeper.DeleteThis)"),
                               3);
                continue;
            }
            store->Delete(q.project, std::nullopt, true, nullptr);
        }
        // In each main window the current mode's segment loses its subtotal sort and is marked for
        // sorting again. Windows without a state, a mode or that segment are passed over.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* main = qobject_cast<MainWindow*>(w);
            if (!main || !main->TheUIState())
                continue;
            ModeState* mode = main->TheUIState()->GetCurrentState();
            ViewData* projects = mode ? mode->GetSegment(3) : nullptr;
            if (!projects)
                continue;
            projects->SortColumnSubtotals = 0;
            projects->ReverseSortSubtotals = false;
            projects->SortNeeded = true;
        }
        app->Unfreeze(0);
        store->Update();
        accept();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // Also reached when the store was missing and the freeze had not been set yet, so only the
        // app itself is tested.
        if (app)
            app->Unfreeze(0);
        Debug::WarningFor(QStringLiteral("ProjectManager_w.OKBut.Action"), 3, std::current_exception());
        UserDialogs::instance().Message(QStringLiteral("Bellwick was unable to complete your changes."));
        reject();
    }
}
