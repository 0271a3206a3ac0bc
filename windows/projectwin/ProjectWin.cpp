/*
 * Drives the window of one project, tying its session list, notes, totals and start button to the
 * session being timed. User actions arrive from keys, buttons and menu items and end in
 * StartTiming, Pause, Resume or StopTiming. Changes made elsewhere arrive by two listeners: the
 * current session's, handled by SessionStateChanged, and the project store's, handled by
 * ReceiveBC. Running and Paused hold the window's timing state, and they are usually set before
 * the session is told, so that its answering notice finds nothing left to do. Changes of project
 * or session go through SetCurrentProject and SetCurrentSession, which keep the controls in step.
 * Freeze and isClosing mute the handlers during set-up and closing.
 */
#include "windows/projectwin/ProjectWin.h"

#include "reports/ReportWin.h"

#include "core/App.h"
#include "core/MenuBarItems.h"
#include "core/WindowMakers.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/sound/Sounds.h"
#include "core/text/Globals.h"
#include "core/utils/UtilsWindows.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileKeeper.h"
#include "ui/controls/Button.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/DurationField.h"
#include "ui/controls/TimingItemOffer.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StartBut_o.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/projectwin/ExpandWindowTimer_o.h"
#include "windows/projectwin/ProjectDisplay.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "ui/ShellCommands.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <utility>

namespace {

// States that SetTitle puts after the project's name; a stopped window passes an empty string
// instead.
const QString kTiming = QStringLiteral("...Timing...");
const QString kPaused = QStringLiteral("...PAUSED...");

// Logs a caught failure under the context; the ending kinds pass on.
template <typename F>
void logged(const char* context, int level, F&& body) {
    // A throw skips the rest of the body but not the caller, which goes on after logged() returns,
    // and whatever the body had already changed stays changed. A return written inside the body
    // leaves only the body.
    try {
        body();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QString::fromLatin1(context), level, std::current_exception());
    }
}

void beep() {
    UserDialogs::instance().Beep();
}

// Hands out a question rather than an answer, so the mute preference is read when the sound code
// asks. Without an App or its preferences the sound counts as not muted.
Sounds::MuteQuery muted() {
    return [] {
        const App* app = App::instance();
        return app && app->Prefs && app->Prefs->Mute.load();
    };
}

void updateMenusAndDock() {
    if (App* app = App::instance())
        app->UpdateMenusAndDock();
}

}  // namespace

ProjectWin::ProjectWin(const std::shared_ptr<Project>& project) {
    // A closed window goes away: kept hidden it would hold its controls and
    // its place on the session bus for the rest of the run (one more for
    // every old-format file opened).
    setAttribute(Qt::WA_DeleteOnClose, true);
    // Held until the end of Init2of2. Meanwhile a resize only anchors the controls without laying
    // them out anew, and a move does not mark the file as changed.
    Freeze = true;
    Layout();
    CreateControls();
    OpenControls();
    Init1of2();
    // Without a project given, the preferences' default one is shown. If there is none either,
    // SetCurrentProject only logs a warning and CurrentProject stays null, which is why later
    // methods test for it.
    std::shared_ptr<Project> shown = project;
    if (!shown) {
        App* app = App::instance();
        shown = app && app->Prefs ? app->Prefs->GetDefaultProject() : nullptr;
    }
    // Stands between the two halves of the set-up: it resets the totals and fills the list that
    // Init1of2 has wired together, and Init2of2 then rebuilds the rows and measures their texts.
    SetCurrentProject(shown);
    Init2of2();
    // The guarded pointer lets the callback outlive the window: it reads as null once the window
    // is deleted, and the refresh is skipped.
    if (App* app = App::instance())
        app->OnFullRefresh(this, [self = QPointer<ProjectWin>(this)] {
            if (self)
                self->RefreshAll();
        });
    setVisible(true);
}

// PrepareToClose leaves the session's subscription in place when timers are kept running, so it
// ends here at the latest. The store's listener is taken off here too, for a window destroyed
// without having been closed.
ProjectWin::~ProjectWin() {
    if (mSubscribed && mSessionListener)
        mSubscribed->Unsubscribe(mSessionListener.get());
    App* app = App::instance();
    if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster && mListener)
        app->ProjectKeeper->myBroadcaster->DeRegister(mListener.get());
}

// This and the following accessors look their control up by name at each call instead of keeping a
// pointer to it.
QWidget* ProjectWin::TopBackground() const {
    return widget("TopBackground");
}
ProjectDisplay* ProjectWin::lProjectDisplay() const {
    return ControlAs<ProjectDisplay>(QStringLiteral("lProjectDisplay"));
}
StartBut_o* ProjectWin::StartBut() const {
    return ControlAs<StartBut_o>(QStringLiteral("StartBut"));
}
SessionBox_o* ProjectWin::SessionBox() const {
    return ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
}
ProjectNotes_o* ProjectWin::ProjectNotes() const {
    return ControlAs<ProjectNotes_o>(QStringLiteral("ProjectNotes"));
}
QLineEdit* ProjectWin::ProjectNotesHeader() const {
    return ControlAs<QLineEdit>(QStringLiteral("ProjectNotesHeader"));
}
CommentOldVersion1* ProjectWin::Comment_f() const {
    return ControlAs<CommentOldVersion1>(QStringLiteral("Comment_f"));
}
DisplayTotalV2* ProjectWin::DisplayTotal() const {
    return ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"));
}
DurationField::Number* ProjectWin::SessionTotal() const {
    return ControlAs<DurationField::Number>(QStringLiteral("SessionTotal"));
}
Button* ProjectWin::ButtonNotes() const {
    return ControlAs<Button>(QStringLiteral("ButtonNotes"));
}
QWidget* ProjectWin::Dot() const {
    return widget("Dot");
}

// ---------------------------------------------------------------- set-up

void ProjectWin::Init1of2() {
    DisplayTotal()->setVisible(true);
    lProjectDisplay()->setCallBackWin(this);
    // A first value for ShowHide to restore; ShowHideRecordPositions replaces it with the minimum
    // in force whenever it records the full window.
    RegMinHeight = minimumHeight();
    Reset();
    isClosing = false;
    // The session total and the list both receive this bus, and MyKeyDown broadcasts typed keys on
    // it, so it has to exist before either of them is set up.
    BCClicks = std::make_shared<Broadcaster>();
    auto* arrows = ControlAs<ChangeArrows>(QStringLiteral("LittleArrows1"));
    SessionTotal()->InitOldVersion1(arrows, BCClicks, widget("Highlight"), nullptr, nullptr);
    arrows->SetNumber(SessionTotal());
    App* app = App::instance();
    if (app && app->Prefs)
        SessionBox()->SetColumnWidths(app->Prefs->ColumnWidths);
    SessionBox()->Init(arrows, DisplayTotal(), Comment_f(), this, BCClicks, nullptr, nullptr);
    if (app && app->EmployeeKeeper)
        SetCurrentEmployee(app->EmployeeKeeper->GetCurrentEmployee());
    FullWindow = true;
    UpdateHeader(app && app->Prefs && app->Prefs->HideHeaderRow.load());
    ExpandWindowTimer = new ExpandWindowTimer_o(this);

    // Made once and moved from session to session by bindSession. A value that holds no session
    // converts to a null pointer, which SessionStateChanged ignores.
    QPointer<ProjectWin> self(this);
    mSessionListener = std::make_shared<FunctionListener>([self](const QVariant& value) {
        if (self)
            self->SessionStateChanged(value.value<std::shared_ptr<Session>>());
        return false;
    });
}

// The list's own layout gives the duration and the start-end columns 10
// px and the amount 50 px with its text 20 px in from the right: "2h 30m"
// or "$212.50" then start outside their cells and show cut, against the
// next figure. Each of these columns is widened to the widest text it may
// show in the rows' font (the widest duration form, four figures of money,
// or wider rows already there), so no figure runs under its neighbour.
void ProjectWin::FitFigureColumns() {
    SessionBox_o* list = SessionBox();
    const App* app = App::instance();
    // Without preferences the rows have no font size to measure in.
    if (!list || !list->ColumnList || !app || !app->Prefs)
        return;
    const ::ColumnList& c = *list->ColumnList;
    // Measured in the size the rows are drawn in, not the list's own font size. Qt rejects pixel
    // sizes of 0 or less, hence the floor of 1.
    QFont rowFont = list->font();
    rowFont.setPixelSize(std::max(1, UIStyles::GetListBoxFontSize()));
    const QString money = app->Prefs->MoneySymbol;
    const std::pair<int64_t, QString> widest[] = {{c.Duration, QStringLiteral("888h 88m")},
                                                  {c.Money, money + QStringLiteral("8,888.88")}};
    for (const auto& [column64, sample] : widest) {
        const int column = int(column64);
        // A column the list does not have, or one shown without width, is left alone: widening it
        // would bring a hidden column into view.
        if (column >= list->ColumnCount() || list->ColumnWidthActual(column) <= 0)
            continue;
        // Starts from the sample and grows with the rows present. A text 52 px wide in a column
        // whose alignment offset is -20 needs 52 + 4 + 20 = 76 px, so a 50 px column is set to 76.
        int need = SessionBox_o::TextWidth(rowFont, sample);
        for (int row = 0; row < list->ListCount(); ++row)
            need = std::max(need, SessionBox_o::TextWidth(rowFont, list->Cell(row, column)));
        // The cell's two pixels each side, and the text's inset from the
        // right edge.
        need += 4 + std::max(0, -list->ColumnAlignmentOffset(column));
        // Widens only, so a column that is already broad enough, for instance from the saved
        // widths, keeps its width.
        if (list->ColumnWidthActual(column) < need)
            list->SetColumnWidthActual(column, need);
    }
    list->FitStartEndTimeColumn();
}

void ProjectWin::Init2of2() {
    Utils::KeepWindowOnScreen(this, false);
    SessionBox()->FixColumnBounds(true);
    SessionBox()->SetSubtotal(true, QStringLiteral("details"));
    // The project was set before the detail rows were switched on: rebuild,
    // or the list would show only its total row and no session, old or new.
    SessionBox()->UpdateAllRows();
    // Follows the rebuild because it measures the cells of the rows now in the list.
    FitFigureColumns();
    // Three points above the notes field for any field top of 3 or more.
    QWidget* dot = Dot();
    // A field top of 100 gives int(97.5), which is 97. The cast cuts toward zero, so a top of 2
    // gives 0 and not -1.
    dot->move(dot->x(), int(Comment_f()->y() - 2.5));
    ChangeBroadcaster = std::make_shared<Broadcaster>();
    UpdateControlPositions();
    QPointer<ProjectWin> self(this);
    // Registered only now that the controls are filled, since ReceiveBC reads and redraws them.
    // The guarded pointer makes the listener answer false once the window is gone.
    mListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) { return self ? self->ReceiveBC(value) : false; });
    App* app = App::instance();
    if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster)
        app->ProjectKeeper->myBroadcaster->Register(mListener);
    Freeze = false;
    update();
}

// Before the content widget exists the window's own size stands in for it.
QSize ProjectWin::ContentSize() const {
    return mContent ? mContent->size() : size();
}

// The window's own menu bar stands above the content.
QSize ProjectWin::chrome() const {
    // Asks isHidden and not isVisible: in a window that has not been shown yet the bar is not
    // visible but not hidden either, and its height must count all the same.
    const QWidget* bar = menuWidget();
    return QSize(0, bar && !bar->isHidden() ? bar->sizeHint().height() : 0);
}

// Takes the size wanted for the content and adds the menu bar: 240 by 110 under a bar 22 px high
// makes a window of 240 by 132.
void ProjectWin::setContentSize(int width, int height) {
    resize(width + chrome().width(), height + chrome().height());
}

void ProjectWin::setLabelSize(int points) {
    QFont f = lProjectDisplay()->font();
    f.setPointSize(points);
    lProjectDisplay()->setFont(f);
}

// Lays out the parts that depend on the window's width, for the full window or the small strip as
// FullWindow says. It runs on each resize outside Freeze and at the end of each switch in
// ShowHide.
void ProjectWin::UpdateControlPositions() {
    ProjectDisplay* label = lProjectDisplay();
    // Taken before the label moves: its right edge stays put and only the left one shifts. In the
    // strip, a total at x 10 and 80 px wide puts the label at 110; with a right edge of 230 it
    // becomes 120 px wide.
    const int labelRight = label->x() + label->width();
    if (FullWindow) {
        const int gap = 6;
        const int bw = widget("ButtonNewSession")->width();
        // Starts the row of four buttons so that it sits around the middle. With content 600 px
        // wide and buttons of 80, x0 is 300 - 160 - 12 = 128, and the buttons stand at 128, 216,
        // 303 and 389.
        const int x0 = int(ContentSize().width() / 2.0 - 2 * bw - 2 * gap);
        const struct {
            const char* name;
            int left;
        } buttons[] = {{"ButtonNewSession", x0},
                       {"ButtonNewExpense", x0 + bw + 8},
                       {"ButtonNotes", x0 + 2 * bw + 15},
                       {"ButtonReport", x0 + 3 * bw + 21}};
        for (const auto& b : buttons)
            widget(b.name)->move(b.left, widget(b.name)->y());
        const int left = x0 + 4 * bw + 20;
        label->setGeometry(left, label->y(), labelRight - left, label->height());
    } else {
        const QWidget* total = SessionTotal();
        const int left = total->x() + total->width() + 20;
        label->setGeometry(left, label->y(), labelRight - left, label->height());
    }
    label->SetAlignment();
    QWidget* dot = Dot();
    mEdges.insert(QStringLiteral("Dot"), QStringLiteral("LB"));
    dot->move(int(ContentSize().width() / 2.0 - dot->width() / 2.0), int(Comment_f()->y() - 2.5));
    // The editor stands over one cell of the list and would be left in the wrong place once the
    // layout changes, so a resize ends the editing as well.
    if (SessionBox()->CommentEditingTextArea)
        SessionBox()->CloseCommentEditing();
}

// Toggles between the full window and the small strip. The sizes and positions it goes back to are
// those last stored by ShowHideRecordPositions, which therefore has to run before the switch, as
// MyMaximize sees to.
void ProjectWin::ShowHide() {
    logged("ProjectWin.ShowHide", 3, [&] {
        SessionBox_o* list = SessionBox();
        CommentOldVersion1* notes = Comment_f();
        QWidget* totals = DisplayTotal();
        const char* buttons[] = {"ButtonNotes", "ButtonReport", "ButtonNewSession", "ButtonNewExpense"};
        mEdges.insert(QStringLiteral("SessionBox"), QStringLiteral("LTRB"));
        if (FullWindow) {
            // Closing the drawer brings the list and the dot back into view, so it has to happen
            // before they are hidden for the strip.
            if (NotesDrawerOpen)
                pressNotesButton();
            setLabelSize(11);
            // Flipped ahead of the resizing below, whose resize event calls UpdateControlPositions
            // and must already find the form being switched to.
            FullWindow = false;
            Debug::Msg(QStringLiteral("GETTING SMALLER: Full window is:"));
            Debug::Msg(QStringLiteral("False"));
            Debug::Msg(QStringLiteral("ShowHIDE smaller"));
            list->SetVisible(false);
            Dot()->setVisible(false);
            mEdges.insert(QStringLiteral("Comment_f"), QStringLiteral("LR"));
            notes->setGeometry(notes->x(), 52, notes->width(), 32);
            for (const char* name : buttons)
                widget(name)->setVisible(false);
            // Qt clamps to the minimum: the strip's least size comes first.
            setMinimumSize(220 + chrome().width(), 79 + chrome().height());
            setContentSize(240, 110);
            // A coordinate of 0 counts as not recorded. The first time the strip is shown it
            // therefore opens where the full window stood.
            if (WindowSmallX != 0 && WindowSmallY != 0)
                move(int(WindowSmallX), int(WindowSmallY));
            else
                move(int(WindowRegularX), int(WindowRegularY));
            // The total sits 3 px lower in the strip, and the other branch takes the same 3 px off
            // again. The two must stay equal, or the total would creep with each toggle.
            totals->move(totals->x(), totals->y() + 3);
            repaint();
            show();
            mEdges.insert(QStringLiteral("Comment_f"), QStringLiteral("LTRB"));
            notes->setVisible(true);
            DisplayTotal()->SetShowTotalSuffix(false);
            DisplayTotal()->Update();
            StartBut()->repaint();
            UpdateControlPositions();
        } else {
            setLabelSize(13);
            FullWindow = true;
            Debug::Msg(QStringLiteral("GETTING BIGGER: Full window is:"));
            Debug::Msg(QStringLiteral("True"));
            // Size and minimum come from the last recording made while the window was full; the
            // strip's own values are of no use here.
            resize(width(), int(RegHeight));
            setMinimumHeight(int(RegMinHeight));
            resize(int(RegWidth), height());
            setMinimumWidth(int(RegMinWidth));
            if (WindowRegularX != 0 && WindowRegularY != 0)
                move(int(WindowRegularX), int(WindowRegularY));
            else
                move(int(WindowSmallX), int(WindowSmallY));
            mEdges.insert(QStringLiteral("Comment_f"), QStringLiteral("LR"));
            notes->setGeometry(notes->x(), int(RegCommentY), notes->width(), int(RegCommentHeight));
            totals->move(totals->x(), totals->y() - 3);
            list->SetVisible(true);
            repaint();
            for (const char* name : buttons)
                widget(name)->setVisible(true);
            Dot()->setVisible(true);
            show();
            mEdges.insert(QStringLiteral("Comment_f"), QStringLiteral("LRB"));
            // Restores a gap of 5 px between list and notes. With the list at 60 and 400 high,
            // notes at 440 cut the list to 375, so it ends at 435. Notes at 470 leave the list
            // alone and are moved up to 465 by the next step.
            if (notes->y() < list->y() + list->height())
                list->resize(list->width(), notes->y() - list->y() - 5);
            if (notes->y() != list->y() + list->height() + 5)
                notes->move(notes->x(), list->y() + list->height() + 5);
            DisplayTotal()->SetShowTotalSuffix(true);
            DisplayTotal()->Update();
            UpdateControlPositions();
        }
        setVisible(true);
        // Comes last because the switch has changed both place and size, and a position recorded
        // earlier may no longer fit the screen.
        Utils::KeepWindowOnScreen(this, true);
    });
}

// Only prepares the switch: the geometry is recorded while the window still has its present form
// and FullWindow still says which one that is. Then the window is hidden and the rest is left to
// the timer.
void ProjectWin::MyMaximize() {
    ShowHideRecordPositions();
    setVisible(false);
    ExpandWindowTimer->start();
}

// Keeps how far above the notes' top edge the press landed. MouseDrag adds this back, so the edge
// follows the mouse without a jump at the first movement.
bool ProjectWin::MouseDown(int, int y) {
    ClickDistance = Comment_f()->y() - y;
    return true;
}

void ProjectWin::MouseDrag(int, int y) {
    SessionBox_o* list = SessionBox();
    CommentOldVersion1* notes = Comment_f();
    if (y < list->y() || !FullWindow)
        return;
    // With the notes' top at 300 and a press at 297, ClickDistance is 3. A drag to 317 gives d =
    // 17, so the notes lose 17 + 3 = 20 px, the list gains 20, and the new top is 320.
    const int d = y - notes->y();
    const qint64 newNotesHeight = notes->height() - d - ClickDistance;
    const qint64 newListHeight = list->height() + d + ClickDistance;
    // A step that goes too far is dropped whole rather than cut to fit, so the divider stays at
    // its last valid place. The last test keeps the notes' top at least 2 px above the bottom
    // bar's height.
    if (newNotesHeight < -2 || newListHeight < 0 ||
        ContentSize().height() < y + ClickDistance + widget("BottomBar")->height() + 2)
        return;
    const int oldTop = notes->y();
    const int newTop = int(y + ClickDistance);
    // Qt refuses negative sizes: a height of -1 or -2 is shown as 0.
    notes->setGeometry(notes->x(), newTop, notes->width(), int(std::max<qint64>(0, newNotesHeight)));
    list->resize(list->width(), int(newListHeight));
    Dot()->move(Dot()->x(), int(y + ClickDistance - 2.5));
    // The window's least height moves against the divider: 20 px down turns a minimum of 400 into
    // 380, and 20 px up makes it 420. It is held at 0, as Qt does not take negative minimums.
    setMinimumHeight(std::max(0, minimumHeight() - (newTop - oldTop)));
}

void ProjectWin::MouseMove(int, int y) {
    if (!FullWindow || !mContent)
        return;
    // The distance is positive above the notes' top edge. The 0 to 5 px just above it form the
    // grip that shows the split cursor.
    const int d = Comment_f()->y() - y;
    if (d >= 0 && d <= 5) {
        mContent->setCursor(Qt::SplitVCursor);
        return;
    }
    // Only a split cursor is turned back, to an arrow above the grip or a text cursor below it. A
    // cursor of another shape is left as it is.
    if (mContent->cursor().shape() != Qt::SplitVCursor)
        return;
    if (d > 5 && d < 20)
        mContent->setCursor(Qt::ArrowCursor);
    else if (d > -20 && d < 0)
        mContent->setCursor(Qt::IBeamCursor);
}

void ProjectWin::Moved() {
    // Only moves outside Freeze mark the file as changed; those made while the window is being set
    // up do not.
    if (Freeze)
        return;
    App* app = App::instance();
    if (app && app->FileKeeper)
        app->FileKeeper->SetDirty();
}

void ProjectWin::RetinaChanged() {
    SessionBox()->viewport()->update();
}

void ProjectWin::resizeEvent(QResizeEvent* event) {
    ProjectDisplayWin::resizeEvent(event);
    // Resize events can arrive before the content widget has been made; there is nothing to anchor
    // then.
    if (!mContent)
        return;
    const QSize now = mContent->size();
    AnchorControls(mLastContentSize, now);
    // Updated even while frozen. The anchoring works from the difference between the last size and
    // the new one, so a size left out here would be counted again at the next resize.
    mLastContentSize = now;
    if (!Freeze)
        UpdateControlPositions();
}

// Qt has no event before the window manager maximises: a maximise that is
// not the zoom item's is undone and toggles the strip instead.
void ProjectWin::changeEvent(QEvent* event) {
    ProjectDisplayWin::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Only the step into the maximised state counts. The showNormal below causes a state change of
    // its own, which comes back here without the maximised flag and is let through.
    // WindowZoom_Action sets Freeze to get past this test.
    if (Freeze || !(windowState() & Qt::WindowMaximized) || (change->oldState() & Qt::WindowMaximized))
        return;
    showNormal();
    MyMaximize();
}

// ---------------------------------------------------------------- timing

void ProjectWin::StartStop() {
    // Running alone means timing, Paused alone means paused, and neither means stopped. The space
    // key and the Start/Pause menu item both come through here.
    if (Running && !Paused)
        Pause(nullptr);
    else if (Paused)
        Resume(nullptr);
    else
        StartTiming(nullptr);
}

// Brings the window in line with the store before it acts on its project. True means
// CurrentProject is live, though it may now be a different one; false means there is no project to
// work on and the caller must stop.
bool ProjectWin::followProjectInStore() {
    if (!CurrentProject)
        return false;
    // To the end of the chain: A merged into B and B into C before the
    // window heard of either leads to C.
    const auto replacement = LiveRecord::Of(CurrentProject);
    if (replacement == CurrentProject)
        return true;
    if (!replacement) {
        Debug::Msg(QStringLiteral("ProjectWin: its project ") + CurrentProject->GetName() +
                   QStringLiteral(" was deleted; the window closes"));
        // The flags are cleared by hand instead of through StopTiming, which would also tell the
        // session of the deleted project to stop.
        if (Running || Paused) {
            Running = false;
            Paused = false;
            StartBut()->StopTiming();
            SetCurrentSession(nullptr);
        }
        // Put off to the event loop because the caller may be ReceiveBC: closing at once would
        // take the listener off the store's broadcaster in the middle of its broadcast.
        QTimer::singleShot(0, this, [self = QPointer<ProjectWin>(this)] {
            if (self)
                self->close();
        });
        return false;
    }
    // A merge moved the sessions, the running one too: it goes on timing in
    // the window on its new project.
    const auto session = CurrentSession;
    // Carried over only if the session is alive and already belongs to the replacement. Otherwise
    // the flags stay set and SetCurrentProject stops it.
    const bool carry = (Running || Paused) && session && !session->Deleted() && session->myProject() == replacement;
    const bool wasRunning = Running;
    const bool wasPaused = Paused;
    // With the flags down SetCurrentProject does not call StopTiming, which would end the session
    // that is meant to go on. They are put back from the copies afterwards, as Reset clears them
    // too.
    if (carry) {
        Running = false;
        Paused = false;
    }
    SetCurrentProject(replacement);
    if (carry) {
        SetCurrentSession(session);
        SessionBox()->AddSession(session);
        Running = wasRunning;
        Paused = wasPaused;
        StartBut()->SetSession(session);
        // SetCurrentProject has written the title without a state, so it is written again.
        SetTitle(Paused ? kPaused : kTiming);
    }
    return true;
}

void ProjectWin::StartTiming(const std::shared_ptr<Session>& given) {
    // Another row's session that the list has just started is taken up
    // even while the window times: its clock is the one that runs now, and
    // the window's title, Stop and start button must act on it.
    const bool anotherTiming = given && given != CurrentSession && given->IsTiming() && !given->IsPaused();
    if (Running && !Paused && !anotherTiming)
        return;
    logged("ProjectWin.StartTiming", 4, [&] {
        if (!CurrentProject) {
            Debug::Warning(QStringLiteral("Start pressed but no current project."), 4);
            beep();
            return;
        }
        // This may switch CurrentProject to the one its project was merged into, so a session
        // created below belongs to a live project.
        if (!followProjectInStore()) {
            beep();
            return;
        }
        // The list is hidden while the drawer is open, and the row being timed would not be seen.
        if (NotesDrawerOpen)
            pressNotesButton();
        SetTitle(kTiming);
        std::shared_ptr<Session> session = given;
        // A session that neither times nor is paused (the start button's
        // own after a stop) is not adopted: the window starts a new one.
        if (!session || (!session->Timing && !session->IsPaused())) {
            // The new row comes above the others: an editor open over a
            // notes cell would stand over another session's row than the
            // one it writes into. Closed, it keeps what was typed.
            SessionBox()->CloseCommentEditing();
            session = CurrentProject->AddSession(Date::now(), 0, QString(), nullptr, Currency(), Currency(), QString(),
                                                  true, true, nullptr, false, QString(), true, false);
            if (!session)
                throw NilObjectException(QStringLiteral("ProjectWin.StartTiming: no new session"));
            // Bound before it starts, so that a notice sent out by the start reaches
            // SessionStateChanged.
            SetCurrentSession(session);
            session->StartTiming(false);
            SessionBox()->AddSession(session);
        }
        // Must come before the flags are set. A session of another project makes the window change
        // project, and that stops what was timing and clears Running and Paused.
        SetCurrentSession(session);
        Running = true;
        Paused = false;
        SetTitle(kTiming);
        StartBut()->SetSession(session);
        StartBut()->StartTiming();
        show();
    });
}

void ProjectWin::Pause(const std::shared_ptr<Session>& session) {
    logged("ProjectWin.Pause", 3, [&] {
        // A session passed in is taken up whatever the window's state. Without one there must be
        // something running to pause.
        if (session)
            SetCurrentSession(session);
        else if (!Running || Paused)
            return;
        // Set before the session is told, so that SessionStateChanged, if called in answer, finds
        // Paused already true and returns.
        Running = false;
        Paused = true;
        if (!CurrentSession)
            throw NilObjectException(QStringLiteral("ProjectWin.Pause: no current session"));
        CurrentSession->Pause(true, false);
        SetTitle(kPaused);
        updateMenusAndDock();
        StartBut()->SetSession(CurrentSession);
        StartBut()->Pause();
    });
}

void ProjectWin::Resume(const std::shared_ptr<Session>& session) {
    logged("ProjectWin.Resume", 4, [&] {
        // Taking up another session ends the one at hand first; StopTiming does nothing when the
        // window is idle.
        if (session && session != CurrentSession) {
            StopTiming(nullptr);
            SetCurrentSession(session);
        }
        if (Running && !Paused) {
            show();
            return;
        }
        // Nothing to resume: the window stays as it is rather than showing
        // timing without a session.
        if (!CurrentSession) {
            Debug::Warning(QStringLiteral("ProjectWin.Resume has no session to resume"), 3);
            return;
        }
        // The flags agree with the outcome before CurrentSession->Resume is called below, so its
        // notice does not make the window redo the work.
        Paused = false;
        Running = true;
        if (NotesDrawerOpen)
            pressNotesButton();
        StartBut()->SetSession(CurrentSession);
        StartBut()->Resume();
        SetTitle(kTiming);
        updateMenusAndDock();
        CurrentSession->Resume(true, false);
        show();
    });
}

void ProjectWin::StopTiming(const std::shared_ptr<Session>& session) {
    if (!Running && !Paused)
        return;
    logged("ProjectWin.StopTiming", 3, [&] {
        if (!CurrentProject) {
            Debug::Warning(QStringLiteral("Stop pressed but no current project."), 4);
            beep();
            return;
        }
        // A stop meant for another session is not this window's business. Null stands for
        // whichever session is current.
        if (session && session != CurrentSession)
            return;
        // Cleared first for the same reason as in Pause: the session's notice about stopping then
        // finds a window that is already stopped.
        Running = false;
        Paused = false;
        if (!CurrentSession)
            throw NilObjectException(QStringLiteral("ProjectWin.StopTiming: no current session"));
        CurrentSession->StopTiming(true, false);
        StartBut()->StopTiming();
        Debug::Msg(QStringLiteral("Session stopped successfully"));
        SetTitle(QString());
        updateMenusAndDock();
        // Last, since the steps above still need the session. It also ends the subscription and
        // hands null to the notes field and the session total.
        SetCurrentSession(nullptr);
    });
}

// The window's session changed its timing state: by the window itself (the
// flags already agree, nothing happens) or elsewhere, which the window
// takes up so that its flags, title and button tell the truth.
void ProjectWin::SessionStateChanged(const std::shared_ptr<Session>& session) {
    // The window follows only its current session. While closing it ignores even that one, so a
    // stop made by PrepareToClose does not redraw controls on their way out.
    if (isClosing || !session || session != CurrentSession)
        return;
    logged("ProjectWin.SessionChanged", 3, [&] {
        // Moved to another project elsewhere while the window times it: the
        // window goes with it, so that its title and list name the project
        // the hours now go to.
        if (const auto moved = session->myProject(); (Running || Paused) && !session->Deleted() && moved &&
                                                     moved != CurrentProject && LiveRecord::IsLive(moved)) {
            // Flags down, project changed, flags restored, as in followProjectInStore: with them
            // up SetCurrentProject would stop the very session that is being followed.
            const bool wasRunning = Running;
            const bool wasPaused = Paused;
            Running = false;
            Paused = false;
            SetCurrentProject(moved);
            SetCurrentSession(session);
            SessionBox()->AddSession(session);
            Running = wasRunning;
            Paused = wasPaused;
            StartBut()->SetSession(session);
            SetTitle(Paused ? kPaused : kTiming);
        }
        // Each branch returns when the flags already match, which is the usual case after the
        // window's own Pause, Resume or StopTiming. Only a real difference reaches the button and
        // the menus below.
        if (session->Timing && !session->IsPaused()) {
            if (Running && !Paused)
                return;
            Running = true;
            Paused = false;
            SetTitle(kTiming);
        } else if (session->IsPaused()) {
            if (Paused)
                return;
            Running = false;
            Paused = true;
            SetTitle(kPaused);
        } else {
            if (!Running && !Paused)
                return;
            Running = false;
            Paused = false;
            SetTitle(QString());
            // The button keeps its session, so that its next click starts
            // anew through StartTiming.
        }
        StartBut()->SetSession(session);
        updateMenusAndDock();
    });
}

// Keeps the one listener on at most one session. Without the test for the same session, binding it
// again, as StartTiming does for a new one, would drop and renew the subscription.
void ProjectWin::bindSession(const std::shared_ptr<Session>& session) {
    if (mSubscribed == session)
        return;
    if (mSubscribed && mSessionListener)
        mSubscribed->Unsubscribe(mSessionListener.get());
    mSubscribed = session;
    if (mSubscribed && mSessionListener)
        mSubscribed->Subscribe(mSessionListener);
}

bool ProjectWin::ReceiveBC(const QVariant& value) {
    if (isClosing)
        return false;
    logged("ProjectWin.ReceiveBC", 3, [&] {
        // Accepts the keeper as a shared or a raw pointer. The value only says who sent the
        // notice; what has changed is found out by asking the store again.
        if (value.value<std::shared_ptr<ProjectKeeper_o>>() || value.value<ProjectKeeper_o*>()) {
            // False here means the project is gone, with the closing already under way, or that
            // there was none; there is nothing left to redraw.
            if (!followProjectInStore())
                return;
            // A rename while timing keeps the window's state in its title.
            SetTitle(Paused ? kPaused : Running ? kTiming : QString());
            lProjectDisplay()->Update();
            // The list has no view state to follow the store: after a
            // rename of the window's project its rows and lines are read
            // again (held while the program is frozen, until it ends).
            if (CurrentProject && CurrentProject->Name() != mListedName) {
                mListedName = CurrentProject->Name();
                SessionBox()->UpdateSessions();
            }
            return;
        }
        Debug::Warning(QStringLiteral("Projectwin.ReceiveBC received unknown data of type") +
                           QString::number(value.metaType().id()),
                       3);
    });
    return false;
}

void ProjectWin::ReplayFrozenUpdates() {
    logged("ProjectWin.ReplayFrozenUpdates", 3, [&] {
        if (SessionBox()->CatchUpAfterFreeze())
            DisplayTotal()->Update();
    });
}

void ProjectWin::RefreshAll() {
    logged("ProjectWin.RefreshAll", 3, [&] {
        if (isClosing)
            return;
        SessionBox()->UpdateSessions();
        DisplayTotal()->Update();
    });
}

void ProjectWin::FrozenRowsReplayed() {
    logged("ProjectWin.FrozenRowsReplayed", 3, [&] { DisplayTotal()->Update(); });
}

void ProjectWin::SetCurrentProject(const std::shared_ptr<Project>& project) {
    logged("ProjectWin.SetCurrentProject", 3, [&] {
        if (!project) {
            Debug::Warning(QStringLiteral("ProjectWin.SetCurrentProject received nil project"), 2);
            return;
        }
        // This early return lets SetCurrentSession call here each time without resetting the
        // window when the project is the same.
        if (project == CurrentProject)
            return;
        // Stopped before CurrentProject changes, so the old session ends while the window still
        // stands on its old project.
        if (Running || Paused)
            StopTiming(nullptr);
        CurrentProject = project;
        SetTitle(QString());
        Reset();
        App* app = App::instance();
        if (app && app->Prefs && app->Prefs->ShowAllEmployeesInProjectWindow.load() && app->EmployeeKeeper) {
            const auto members = app->EmployeeKeeper->GetAllEmployees();
            if (members.empty())
                Debug::Warning(QStringLiteral("SetShowAll Employees found no global employees"), 5);
            for (size_t i = 0; i < members.size(); ++i)
                SessionBox()->EmployeeAdd(members[i], i + 1 == members.size(), false);
        }
        lProjectDisplay()->SetProject(project);
        // The name the rows are built with. ReceiveBC compares against it, to read the list again
        // only after a rename.
        mListedName = project->Name();
        SessionBox()->SetProject(project);
        // A closed drawer is not told about the change; ShowHideNotes hands it the current project
        // when it opens.
        if (NotesDrawerOpen)
            ProjectNotes()->SetProject(project);
    });
}

void ProjectWin::SetCurrentSession(const std::shared_ptr<Session>& session) {
    logged("ProjectWin.SetCurrentSession", 3, [&] {
        // The window goes where the session belongs. A change of project may stop the old session,
        // which calls this method again with null; since that happens before the assignment below,
        // the new session is the one that stays.
        if (session)
            SetCurrentProject(session->myProject());
        CurrentSession = session;
        bindSession(session);
        Comment_f()->SetSession(session);
        SessionTotal()->SetSession(session);
    });
}

void ProjectWin::SetCurrentEmployee(const std::shared_ptr<cEmployee>& member) {
    try {
        // With "show all team members" off the list holds (and totals, and
        // lets the user act on) the current member's sessions only.
        App* app = App::instance();
        const bool all = !app || !app->Prefs || app->Prefs->ShowAllEmployeesInProjectWindow.load();
        SessionBox()->NarrowedByTeamMembers = !all;
        SessionBox()->EmployeeAdd(member, true, true);
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:SetCurrentEmployee"));
    }
}

void ProjectWin::SetTitle(const QString& state) {
    logged("ProjectWin.SetTitle", 3, [&] {
        if (!CurrentProject) {
            setWindowTitle(QStringLiteral("..."));
            return;
        }
        // A project "Garden" being timed gives "Garden ...Timing...". If the current member's name
        // differs from the user name, ignoring case, it follows in brackets, as in "Garden
        // ...Timing... (Guest)".
        QString title = CurrentProject->GetName() + QLatin1Char(' ') + state;
        const QString member = File::CurrentEmployeeName();
        App* app = App::instance();
        const QString user = app && app->Prefs ? app->Prefs->GetUserName() : QString();
        if (member.compare(user, Qt::CaseInsensitive) != 0)
            title += QStringLiteral(" (") + member + QLatin1Char(')');
        Utils::SetWindowTitleAsWritten(this, title);
    });
}

void ProjectWin::Reset() {
    logged("ProjectWin.Reset", 3, [&] {
        // Clears only the window's side of timing. The session itself is not told, so a caller
        // with one running has to stop it or set it aside first.
        Running = false;
        Paused = false;
        DisplayTotal()->Reset(SessionBox());
        SessionTotal()->Reset();
        SessionBox()->SelectRow(-99, false);
    });
}

void ProjectWin::UpdateCats() {
    logged("ProjectWin.UpdateCats", 3, [&] {
        // The broadcaster is missing before Init2of2 and again once PrepareToClose has dropped it.
        if (ChangeBroadcaster)
            ChangeBroadcaster->Broadcast(QVariant(1), nullptr, QString());
    });
}

void ProjectWin::UpdateHeader(bool hide) {
    try {
        SessionBox()->UpdateHeader(hide);
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:UpdateHeaders"));
    }
}

void ProjectWin::ButtonNewSession_ButtonPushed() {
    try {
        // Checked before the session is made, so that it does not go into a project that was
        // deleted or merged away. The window may be showing another project after this.
        if (!followProjectInStore()) {
            beep();
            return;
        }
        if (NotesDrawerOpen)
            pressNotesButton();
        // The list beeps by itself when it shows no project; the tick
        // still plays then.
        SessionBox()->CreateNewSession(nullptr, nullptr);
        Sounds::PlayAddSessionSound(muted());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ProjectWin.ButtonNewSession.ButtonPushed"), 3, std::current_exception());
        beep();
    }
}

void ProjectWin::ButtonNewExpense_ButtonPushed() {
    try {
        if (!followProjectInStore()) {
            beep();
            return;
        }
        // The new row appears in the list, which the open drawer hides.
        if (NotesDrawerOpen)
            pressNotesButton();
        SessionBox()->CreateNewExpense();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("ProjectWin.ButtonNewExpense.ButtonPushed"), 3);
        beep();
    }
}

// ---------------------------------------------------------------- drawer

void ProjectWin::pressNotesButton() {
    ButtonNotes()->Press();
}

void ProjectWin::ShowHideNotes() {
    try {
        if (!NotesDrawerOpen) {
            // An editor open over a notes cell would stay over the drawer
            // (it belongs to the window, not to the list being hidden):
            // closing it keeps what was typed.
            SessionBox()->CloseCommentEditing();
            SessionBox()->HideHighlight();
            SessionBox()->SetVisible(false);
            Dot()->setVisible(false);
            auto* notes = ProjectNotes();
            // Handed over at each opening, because the area is not told of changes of project
            // while the drawer is closed.
            notes->SetProject(CurrentProject);
            const QLineEdit* header = ProjectNotesHeader();
            notes->move(notes->x(), header->y() + header->height());
            notes->Show();
            ProjectNotesHeader()->setVisible(true);
            Comment_f()->setVisible(false);
            // Set after the steps above, so a failure on the way leaves the drawer counted as
            // closed.
            NotesDrawerOpen = true;
        } else {
            // Hiding the area writes typed notes back to the project, so this comes before the
            // rest of the view is switched over.
            ProjectNotes()->Hide();
            Dot()->setVisible(true);
            ProjectNotesHeader()->setVisible(false);
            NotesDrawerOpen = false;
            Comment_f()->setVisible(true);
            SessionBox()->SetVisible(true);
        }
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:ShowHideNotes"));
    }
}

void ProjectWin::ShowHideRecordPositions() {
    try {
        // The strip needs only its position, as ShowHide gives it a fixed size each time. The full
        // window also stores its size, its minimums and the place of the notes field, which the
        // strip overwrites.
        if (!FullWindow) {
            WindowSmallX = x();
            WindowSmallY = y();
            return;
        }
        WindowRegularX = x();
        WindowRegularY = y();
        RegMinHeight = minimumHeight();
        RegHeight = height();
        RegMinWidth = minimumWidth();
        RegWidth = width();
        RegCommentHeight = Comment_f()->height();
        RegCommentY = Comment_f()->y();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:ShowHideRecordPos"));
    }
}


// ---------------------------------------------------------------- menus, keys, closing

void ProjectWin::EnableMenuItems() {
    logged("ProjectWin.EnableMenuItems", 3, [&] {
        App* app = App::instance();
        MenuBarItems* bar = app ? app->MenuBar.get() : nullptr;
        // Without a project the three items must not go on standing for one that was offered
        // earlier.
        if (bar && !CurrentProject) {
            TimingItemOffer::Forget(bar->Lookup(QStringLiteral("EditStartPause")));
            TimingItemOffer::ForgetEdit(bar->Lookup(QStringLiteral("EditEditCurrentProject")));
            TimingItemOffer::ForgetStop(bar->Lookup(QStringLiteral("EditStop")));
        }
        if (!bar || !CurrentProject)
            return;
        // A missing item throws, which ends the whole update in the enclosing logged(); the items
        // before it keep their new captions.
        auto item = [bar](const char* name) {
            QAction* a = bar->Lookup(QString::fromLatin1(name));
            if (!a)
                throw NilObjectException(QStringLiteral("no menu item ") + QString::fromLatin1(name));
            return a;
        };
        const QString shown = MainWindow::MenuCaptionName(CurrentProject->GetName());
        // "Garden" becomes "&Edit Garden...". A name whose caption already ends in three dots does
        // not get them twice.
        QString edit = QStringLiteral("&Edit ") + shown;
        if (!edit.endsWith(QLatin1String("...")))
            edit += QStringLiteral("...");
        item("EditEditCurrentProject")->setText(edit);
        TimingItemOffer::OfferEdit(item("EditEditCurrentProject"), this, CurrentProject);
        QAction* start = item("EditStartPause");
        QAction* stop = item("EditStop");
        if (Running) {
            start->setText(QStringLiteral("&Pause ") + shown + QStringLiteral("        space"));
            stop->setText(QStringLiteral("&Stop ") + shown);
            stop->setEnabled(true);
        } else if (Paused) {
            start->setText(QStringLiteral("&Resume ") + shown + QStringLiteral("        space"));
            stop->setText(QStringLiteral("&Stop  ") + shown);
            stop->setEnabled(true);
        } else {
            start->setText(QStringLiteral("&Start ") + shown + QStringLiteral("        space"));
            stop->setText(QStringLiteral("&Stop  ") + shown);
            stop->setEnabled(false);
        }
        // Notes with each item what its caption stands for. The action methods compare this with
        // the window's state at the click, which may have changed since the menu was filled.
        TimingItemOffer::Offer(start, this, Running, CurrentProject);
        TimingItemOffer::OfferStop(stop, this, CurrentProject, CurrentSession);
        start->setEnabled(true);
        item("FileExportReport")->setEnabled(true);
        SessionBox()->EnableMenuDelete();
    });
}

bool ProjectWin::KeyDown(const QString& key) {
    // Asks the system for the modifiers held right now, not those of the last event Qt has
    // handled.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    // With Control held the key may come as its control character (S as
    // code 19), as T comes as code 20.
    const bool isS = key.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0 || key == QString(QChar(19));
    if ((mods & Qt::ControlModifier) && isS) {
        Debug::Msg(QStringLiteral("Saved"));
        // What is being typed is written back first: the save is meant to
        // hold it, not only the next one after the field is left.
        if (NotesDrawerOpen)
            ProjectNotes()->WriteBack();
        Comment_f()->SaveText();
        // The list's editor over a notes cell writes only as it closes.
        SessionBox()->CloseCommentEditing();
        File::SaveFile();
    }
    // An empty key has no first character and counts as code 0.
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    if ((key == QLatin1String("t") || key == QLatin1String("T") || code == 20 || code == 116) &&
        (mods & Qt::ShiftModifier) && (mods & Qt::ControlModifier)) {
        if (App* app = App::instance())
            ShellCommands::Of().ShowEasterEgg();
    }
    Debug::Msg(QStringLiteral("Projectwin keydown ") + key + QStringLiteral(" Chr(") + QString::number(code) +
               QLatin1Char(')'));
    // The key goes on to MyKeyDown even after a save.
    return MyKeyDown(key);
}

bool ProjectWin::MyKeyDown(const QString& key) {
    try {
        // The space bar is used up here and does not reach the clicks bus; other keys are offered
        // to the session total and the list through it.
        if (key == QLatin1String(" ")) {
            StartStop();
            return true;
        }
        if (!BCClicks)
            throw NilObjectException(QStringLiteral("ProjectWin.MyKeyDown: no clicks bus"));
        return BCClicks->Broadcast(QVariant(key), nullptr, QString());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("Exception: ProjectWin:Keydown"), 3);
        return false;
    }
}

void ProjectWin::keyPressEvent(QKeyEvent* event) {
    // Keys that produce no text, such as arrows and function keys, keep Qt's usual handling.
    if (event->text().isEmpty()) {
        ProjectDisplayWin::keyPressEvent(event);
        return;
    }
    // The event counts as handled only if KeyDown says so: true for a space, otherwise the answer
    // of the clicks bus.
    event->setAccepted(KeyDown(event->text()));
}

void ProjectWin::mQuickReport() {
    try {
        ReportWin::MakeQuickReport(CurrentProject);
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:mQuickReport"));
    }
}

void ProjectWin::mEditCurrentProject() {
    if (App* app = App::instance())
        ShellCommands::Of().EditProject(this, CurrentProject);
}

void ProjectWin::mExportReport() {
    try {
        WindowMakers::Request request;
        request.project = CurrentProject;
        request.sessionList = SessionBox();
        const QString kind = Globals::gShowBonusFeatures.load() ? QStringLiteral("ExportReportBonus")
                                                                : QStringLiteral("ExportReport");
        // No window comes back if none could be made for this kind, and then nothing is shown.
        if (QWidget* w = WindowMakers::Make(kind, request))
            w->show();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:mExportReport"));
    }
}

bool ProjectWin::EditEditCurrentProject_Action() {
    try {
        App* app = App::instance();
        QAction* item = app && app->MenuBar ? app->MenuBar->Lookup(QStringLiteral("EditEditCurrentProject")) : nullptr;
        // If the caption named another project than the one now shown, the click is dropped rather
        // than opening a project the user did not pick.
        if (TimingItemOffer::EditNamedAnother(item, this, CurrentProject))
            return true;
        mEditCurrentProject();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:Editproject"));
    }
    return true;
}

bool ProjectWin::FileExportReport_Action() {
    try {
        mExportReport();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:FileExportReport"));
    }
    return true;
}

// The dialog hands the project it makes to this window (SetCurrentProject).
bool ProjectWin::FileNewProject_Action() {
    if (App::instance())
        ShellCommands::Of().EditProject(this, nullptr);
    return true;
}

bool ProjectWin::Close_Action() {
    close();
    return true;
}

bool ProjectWin::EditStartPause_Action() {
    try {
        App* app = App::instance();
        QAction* item = app && app->MenuBar ? app->MenuBar->Lookup(QStringLiteral("EditStartPause")) : nullptr;
        // StartStop toggles, so a click on "Pause" in a window that has been paused in the
        // meantime would resume it. The check against the offer comes first for that reason.
        if (TimingItemOffer::AlreadyAsOffered(item, this, Running && !Paused, CurrentProject))
            return true;
        StartStop();
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("ProjectWin:Startstop"));
    }
    return true;
}

bool ProjectWin::EditStop_Action() {
    App* app = App::instance();
    QAction* item = app && app->MenuBar ? app->MenuBar->Lookup(QStringLiteral("EditStop")) : nullptr;
    // Stopping cannot be undone by a second click as pausing can, so an item that named another
    // project or session stops nothing.
    if (TimingItemOffer::StopNamedAnother(item, this, CurrentProject, CurrentSession))
        return true;
    StopTiming(nullptr);
    return true;
}

bool ProjectWin::ReportsQuickReport_Action() {
    mQuickReport();
    return true;
}

bool ProjectWin::WindowMinimize_Action() {
    showMinimized();
    return false;
}

bool ProjectWin::WindowZoom_Action() {
    // Tells changeEvent that this maximise is wanted; without it the window would be put back to
    // normal size and switched to the strip.
    Freeze = true;
    showMaximized();
    Freeze = false;
    return true;
}

// The list's selection, whether or not the list has the focus.
bool ProjectWin::EditDelete_Action() {
    SessionBox()->mEditDelete(true);
    return true;
}

bool ProjectWin::EditDuplicateSession_Action() {
    SessionBox()->mDuplicateSession();
    return true;
}

bool ProjectWin::FileNewSession_Action() {
    ButtonNewSession_ButtonPushed();
    return true;
}

bool ProjectWin::FileNewExpense_Action() {
    ButtonNewExpense_ButtonPushed();
    return true;
}

// Does the work of closing while the controls still exist. It runs once per close: closeEvent
// calls it, and when it has already run the flag makes the second call return at once.
void ProjectWin::PrepareToClose() {
    if (isClosing)
        return;
    // Set before the rest, so that notices caused by the steps below are ignored by ReceiveBC and
    // SessionStateChanged.
    isClosing = true;
    logged("ProjectWin.PrepareToClose", 3, [&] {
        App* app = App::instance();
        if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster && mListener)
            app->ProjectKeeper->myBroadcaster->DeRegister(mListener.get());
        ChangeBroadcaster.reset();
        // A paused session is ended as well as a running one, unless the App asks for timers to
        // outlive their windows.
        if ((Running || Paused) && !(app && app->KeepTimersWhileWindowsClose.load())) {
            // StopTiming is the window's own; isClosing does not stop it.
            Running = Running || Paused;
            StopTiming(nullptr);
        }
        // NotesDrawerOpen stays true although the area is hidden; CloseCancelled reads it to know
        // that the area has to be shown again.
        if (NotesDrawerOpen)
            ProjectNotes()->Hide();
        // An editor open over a notes cell writes as it closes, which its
        // close timer would do only after the window has gone with it.
        if (SessionBox_o* list = SessionBox())
            list->CloseCommentEditing();
        // Kept in the preferences, from where Init1of2 gives them to the list of the next project
        // window.
        if (SessionBox_o* list = SessionBox(); list && app && app->Prefs)
            app->Prefs->ColumnWidths = list->ColumnWidths();
        // Takes the focus away from the field that has it, so one that writes back on losing the
        // focus does so while the window still exists.
        setFocus();
        if (ExpandWindowTimer)
            ExpandWindowTimer->stop();
    });
}

void ProjectWin::CloseCancelled() {
    // A window closing by itself is on its way out; only one left open by a
    // cancelled close of the file comes back.
    if (!isClosing || !isVisible())
        return;
    logged("ProjectWin.CloseCancelled", 3, [&] {
        // Cleared first: RefreshAll below and the store's notices are ignored as long as it is
        // set.
        isClosing = false;
        if (!ChangeBroadcaster)
            ChangeBroadcaster = std::make_shared<Broadcaster>();
        App* app = App::instance();
        // Undoes the deregistration in PrepareToClose; without it the window would miss renames,
        // merges and deletions from now on.
        if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster && mListener)
            app->ProjectKeeper->myBroadcaster->Register(mListener);
        // The close wrote the drawer's notes back and hid its area: an open
        // drawer would otherwise stand empty under its header, with the
        // session list hidden behind it.
        if (NotesDrawerOpen)
            ProjectNotes()->Show();
        // What the store did while the window and its list were not
        // listening (the close stopped the timers, among others).
        if (!followProjectInStore())
            return;
        // The state is read from the flags again, as the session may have been stopped by the
        // attempted close.
        SetTitle(Paused ? kPaused : Running ? kTiming : QString());
        lProjectDisplay()->Update();
        RefreshAll();
    });
}

void ProjectWin::closeEvent(QCloseEvent* event) {
    // Before the base class handles the event, since typed text and column widths are still to be
    // read from the controls. It returns at once if the window was already prepared for closing.
    PrepareToClose();
    App* app = App::instance();
    if (app) {
        ShellCommands::Of().WindowClosed(this);
        ShellCommands::Of().UpdateMenusAndDockAfterWait();
    }
    ProjectDisplayWin::closeEvent(event);
}
