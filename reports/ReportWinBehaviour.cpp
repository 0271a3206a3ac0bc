// What the report window does once its controls stand: placement, window
// events and closing, the contents switches, the date steps, the chart, the
// backdrop, the menu items and the launches, and the report commands that
// make report windows.
#include "reports/ReportWin.h"

#include "core/App.h"
#include "core/MenuBarItems.h"
#include "core/WindowMakers.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/text/Globals.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsDrawing.h"
#include "core/utils/UtilsLists.h"
#include "core/utils/UtilsWindows.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphLargeWin.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "ui/controls/DateFieldHigh.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Datefield.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/ShellCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QWindowStateChangeEvent>

#include <cmath>

// These names are the keys handed to WindowMakers::Make. mExportReport picks one of the first two
// by the bonus flag, and mInvoice uses the third.
const QString ReportWin::kExportReport = QStringLiteral("ExportReport");
const QString ReportWin::kExportReportBonus = QStringLiteral("ExportReportBonus");
const QString ReportWin::kInvoiceGeneratorV1 = QStringLiteral("InvoiceGeneratorV1");

namespace {

// Null when there is no App or it holds no preferences. Every caller here tests the result, so the
// window still works then and simply reads and stores nothing.
Preferences_o* prefs() {
    App* app = App::instance();
    return app ? app->Prefs.get() : nullptr;
}

// Ties a subtotal key to the name of its check box. The tables built from it are compared without
// regard to case, so "Project" and "project" find the same row.
struct SubtotalBox {
    const char* key;  // as the list takes it
    const char* box;
};

// The keys that name a subtotal box, in the order they are compared.
constexpr SubtotalBox kSubtotalBoxes[] = {{"category", "SubCat"}, {"project", "SubProject"},
                                          {"employee", "SubEmployee"}, {"day", "DaySub"},
                                          {"week", "WeekSub"},         {"month", "MonthSub"},
                                          {"year", "YearSub"}};

}  // namespace

// ---------------------------------------------------------------- segments

ReportSegments::ReportSegments(QWidget* parent) : QWidget(parent) {}

// The new segment starts where the widths so far end: after segments of 80 and 90 it lies at x
// 170, and one of 60 makes the control 230 wide. The signal carries the index the segment had when
// it was added, so the order of the list must not change afterwards.
void ReportSegments::AddSegment(const QString& title, int width) {
    auto* b = new QToolButton(this);
    b->setText(title);
    b->setCheckable(true);
    // Qt unticks the other auto-exclusive buttons of the same parent when one is ticked. Select
    // therefore only has to tick one, and Selected can stop at the first ticked segment.
    b->setAutoExclusive(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::NoFocus);
    int left = 0;
    for (QToolButton* s : std::as_const(mSegments))
        left += s->width();
    b->setGeometry(left, 0, width, 24);
    // A child made after its parent is already on screen stays hidden until it is shown
    // explicitly.
    b->show();
    const int index = int(mSegments.size());
    // The clicked signal comes from a press or from click(), not from setChecked(). That is what
    // lets Select change the choice without raising Clicked.
    connect(b, &QToolButton::clicked, this, [this, index] { Q_EMIT Clicked(index); });
    mSegments << b;
    resize(left + width, 24);
}

void ReportSegments::SetTitle(int index, const QString& title) {
    if (index >= 0 && index < mSegments.size())
        mSegments[index]->setText(title);
}

QString ReportSegments::Title(int index) const {
    return index >= 0 && index < mSegments.size() ? mSegments[index]->text() : QString();
}

int ReportSegments::Selected() const {
    for (int i = 0; i < mSegments.size(); ++i)
        if (mSegments[i]->isChecked())
            return i;
    return -1;
}

// An index out of range is ignored and leaves the selection as it was, so -1 does not clear it.
void ReportSegments::Select(int index) {
    if (index >= 0 && index < mSegments.size())
        mSegments[index]->setChecked(true);
}

// A valid index goes through the button, which ticks itself first and then raises Clicked. Any
// other index is raised as it is with the selection unchanged, so a receiver must cope with it, as
// scSummaryDetails_Action does with a warning.
void ReportSegments::Click(int index) {
    if (index >= 0 && index < mSegments.size())
        mSegments[index]->click();
    else
        Q_EMIT Clicked(index);
}

// ---------------------------------------------------------------- placement

void ReportWin::Placement() {
    Preferences_o* p = prefs();
    // Positions are those of the window's content, as stored at closing.
    if (p) {
        // Each stored value is taken on its own, with -1 meaning that none is stored: a left of
        // 300 with a top of -1 moves the window sideways only. The position is the one of
        // geometry(), without the window frame, which is also what PrepareToClose stores.
        QPoint at = geometry().topLeft();
        QSize size = mContent->size();
        if (p->ReportWinLeft.load() != -1)
            at.setX(int(p->ReportWinLeft.load()));
        if (p->ReportWinTop.load() != -1)
            at.setY(int(p->ReportWinTop.load()));
        if (p->ReportWinHeight.load() != -1)
            size.setHeight(int(p->ReportWinHeight.load()));
        if (p->ReportWinWidth.load() != -1)
            size.setWidth(int(p->ReportWinWidth.load()));
        QRect g = geometry();
        g.moveTopLeft(at);
        setGeometry(g);
        // Below the minimum the size is raised to it.
        ResizeContent(size.width(), size.height());
    }
    // Cascade: one step of 20 from another report window on exactly this
    // spot, the last made first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // A report closed by the user can live on while an export still reads its list, so isClosing
    // decides whether another window counts as occupying the spot. The loop ends at the first
    // match, so the window moves by 20 at most once.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        auto* other = qobject_cast<ReportWin*>(windows[i]);
        if (!other || other == this || other->isClosing)
            continue;
        if (other->geometry().topLeft() == geometry().topLeft()) {
            QRect g = geometry();
            g.translate(20, 20);
            setGeometry(g);
            break;
        }
    }
    // This comes last because both the stored position and the cascade step can carry the window
    // past the edge of the screen.
    Utils::KeepWindowOnScreen(this, false);
}

// ---------------------------------------------------------------- events

void ReportWin::Event_Open() {
    try {
        // The laid-out frames describe the window with its chart open, and ShowHideChart returns
        // at once when asked for the state it already has. Starting from true makes a stored false
        // move the controls and leaves a stored true with nothing to do.
        ShowingGraph = true;
        Preferences_o* p = prefs();
        ShowHideChart(p ? p->ReportWinShowGraph.load() : true);
        show();
    } catch (...) {
        // The handlers of this window share this pattern: rethrowIfEnding gets the exception first
        // and may throw it on. Only what it lets pass is logged as a warning, after which the
        // window carries on.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.Open"), 3, std::current_exception());
    }
}

// The base class sees the event first. A state change is also sent when the window is restored or
// maximized, hence the test for minimized before the notification.
void ReportWin::changeEvent(QEvent* event) {
    ProjectDisplayWin::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            // Any visible window of a modal kind comes back to the front.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != this && w->isVisible() && w->isModal())
                    w->raise();
        } else {
            // The widths are kept in one preference for all reports, so the report that stored
            // them last decides. They are also stored at closing and whenever the menu items are
            // enabled.
            storeColumnWidths();
            Debug::Msg(QStringLiteral("ReportWin Deactivate"));
        }
    } else if (event->type() == QEvent::WindowStateChange) {
        if (isMinimized())
            NotificationMinimize::WindowWasMinimized(this);
    }
}

void ReportWin::mousePressEvent(QMouseEvent* event) {
    Debug::Msg(QStringLiteral("ReportWin mousedown"));
    ProjectDisplayWin::mousePressEvent(event);
}

// Ctrl+S saves the data file, recognised by the key code or by the text, and every key with text
// is then posted on BCClicks for its listeners. Keys without text, such as the arrows, post
// nothing.
void ReportWin::keyPressEvent(QKeyEvent* event) {
    const QString key = event->text();
    Debug::Msg(QStringLiteral("Window Key down: ") + key);
    if ((event->modifiers() & Qt::ControlModifier) &&
        (event->key() == Qt::Key_S || key.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0)) {
        Debug::Msg(QStringLiteral("Saved"));
        File::SaveFile();
    }
    // Ctrl+S gives no text on every platform; the list still gets the "s".
    QString posted = key;
    // With Ctrl held, the text can be a control character, for instance code 19 for Ctrl+S, which
    // is below 32 and becomes "s". Other control characters, such as that of Return, are posted
    // unchanged.
    if (posted.isEmpty() || posted.at(0).unicode() < 32) {
        if (event->key() == Qt::Key_S && (event->modifiers() & Qt::ControlModifier))
            posted = QStringLiteral("s");
    }
    if (BCClicks && !posted.isEmpty())
        BCClicks->Broadcast(QVariant(posted), nullptr, QString());
    // Every key that reaches the window is taken.
    event->accept();
}

// PrepareToClose may already have run for the close of the data file; its own guard makes this
// second call do nothing. Only this path sets mClosedByUser, so a window that was merely prepared
// is not deleted.
void ReportWin::closeEvent(QCloseEvent* event) {
    PrepareToClose();
    if (App* app = App::instance())
        ShellCommands::Of().WindowClosed(this);
    event->accept();
    // A report holds its whole list: a closed one that stayed would keep
    // every report opened in a day in memory until the quit.
    mClosedByUser = true;
    deleteOnceFree();
}

// Null is accepted because the callers pass on whatever the window maker returned.
void ReportWin::keepWhileOpen(QWidget* opened) {
    if (!opened)
        return;
    // Entries are not taken out again: the guarded pointer of a widget that has gone turns null,
    // and deleteOnceFree skips it. The connection has the report as its context, so it ends with
    // the report.
    mOpenedFromHere << opened;
    // A widget tells of its end while its guarded pointers still hold it.
    connect(opened, &QObject::destroyed, this, [this](QObject* gone) { deleteOnceFree(gone); });
}

// Runs when the report closes and again each time a window opened from it ends. With an export and
// a large chart open, closing the report deletes nothing, the end of the export still finds the
// chart, and the end of the chart lets the report go. `going` is left out of the search because
// its pointer may not be null yet.
void ReportWin::deleteOnceFree(const QObject* going) {
    if (!mClosedByUser)
        return;
    // An export, invoice or large chart left open goes on reading the list
    // after the report closed; the report goes after the last of them.
    for (const QPointer<QWidget>& w : mOpenedFromHere)
        if (w && w.data() != going)
            return;
    // The call arrives from inside the report's own close event or from another widget's
    // destruction, so the deletion has to wait for the event loop. Asking for it more than once
    // does no harm.
    deleteLater();
}

void ReportWin::storeColumnWidths() {
    Preferences_o* p = prefs();
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    if (p && list)
        p->ReportWinColumnWidths = Utils::ColumnWidthsText(list);
}

// Stores the size and place, lets the date fields finish and closes the drawers, then takes the
// window off its buses. A second call returns at once. The flag is set before any of the work, so
// a RefreshAll or NewDay that arrives meanwhile does nothing.
void ReportWin::PrepareToClose() {
    if (isClosing)
        return;
    isClosing = true;
    // The hook can throw at a numbered step. That lands in the catch below like a real failure and
    // skips the remaining steps of the try block.
    auto step = [this](int n) {
        if (CloseStepHook)
            CloseStepHook(n);
    };
    try {
        step(2);
        if (Preferences_o* p = prefs()) {
            // The size is that of the content and the position that of the window, the same pair
            // Placement puts back through ResizeContent and setGeometry.
            p->ReportWinWidth = mContent->width();
            p->ReportWinHeight = mContent->height();
            p->ReportWinLeft = geometry().x();
            p->ReportWinTop = geometry().y();
        }
        storeColumnWidths();
        step(3);
        ControlAs<Datefield>(QStringLiteral("Date_f"))->PrepareToClose();
        ControlAs<Datefield>(QStringLiteral("Date2_f"))->PrepareToClose();
        step(4);
        // A drawer that was never opened, or is already gone, is a null pointer here and is passed
        // over.
        for (ReportDrawerWin* drawer :
             {static_cast<ReportDrawerWin*>(myCatPopupWin.data()), static_cast<ReportDrawerWin*>(MyProjectDrawer.data()),
              static_cast<ReportDrawerWin*>(myEmployeeWin.data())})
            if (drawer)
                drawer->close();  // the drawer hides itself
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.PrepareToClose"), 3, std::current_exception());
    }
    // Whatever failed above, the window leaves the buses: a later post must
    // not reach a window on its way out.
    if (mStoreBus && mStoreListener)
        mStoreBus->DeRegister(mStoreListener.get());
    // Only the registration ends. The listener objects stay with the window, so CloseCancelled can
    // register the same ones again.
    if (Broadcaster && mListListener)
        Broadcaster->DeRegister(mListListener.get());
}

// Undoes PrepareToClose for a window that is still on screen: the date fields take input again and
// the listeners return to their buses. The drawers that were closed stay closed until their
// buttons are pushed.
void ReportWin::CloseCancelled() {
    // A window closed by the user is on its way out; only one left open by
    // a cancelled close of the file comes back.
    if (!isClosing || !isVisible())
        return;
    try {
        // This must come before RefreshAll below, which returns without refreshing while the flag
        // is set.
        isClosing = false;
        ControlAs<Datefield>(QStringLiteral("Date_f"))->CloseCancelled();
        ControlAs<Datefield>(QStringLiteral("Date2_f"))->CloseCancelled();
        if (mStoreBus && mStoreListener)
            mStoreBus->Register(mStoreListener);
        if (Broadcaster && mListListener)
            Broadcaster->Register(mListListener);
        // What the store did while the window was not listening.
        UpdateRefreshProjects();
        RefreshAll();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.CloseCancelled"), 3, std::current_exception());
    }
}

void ReportWin::AfterOpen() {
    if (QWidget* strip = Control(QStringLiteral("BottomGradient")))
        strip->update();
}

// The type of the posted value is the whole message: a pointer to the project store asks for a
// project refresh, and the pointer itself is not read. The type must match exactly, and anything
// else is only logged.
bool ReportWin::ReceiveBC(const QVariant& value) {
    try {
        if (value.metaType() == QMetaType::fromType<std::shared_ptr<ProjectKeeper_o>>())
            UpdateRefreshProjects();
        else
            Debug::Warning(QStringLiteral("ReportWin.ReceiveBC received unknown data of type") +
                               QString::number(value.metaType().id()),
                           3);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.ReceiveBC"), 3, std::current_exception());
    }
    return false;
}

// One try block covers the three steps, so a failure in the list's catching up also leaves the
// chart and the totals as they were, with one warning.
void ReportWin::ReplayFrozenUpdates() {
    try {
        auto* totals = ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"));
        ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->CatchUpAfterFreeze();
        // The list's rebuild reloads the chart; one whose list kept its rows
        // still owes what its sessions posted meanwhile.
        if (auto* chart = ControlAs<Graph>(QStringLiteral("TheGraph")); chart->ChangeRequestedWhileFrozen)
            chart->Reload();
        // Read once, after the list and the chart caught up.
        totals->Update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.ReplayFrozenUpdates"), 3, std::current_exception());
    }
}

// The list is reloaded before the chart and the totals, the order ReplayFrozenUpdates also keeps.
// A closed report that an open export keeps alive returns at the first test, so the rows the
// export reads do not change under it.
void ReportWin::RefreshAll() {
    try {
        if (isClosing)
            return;
        ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->UpdateSessions();
        ControlAs<Graph>(QStringLiteral("TheGraph"))->Reload();
        ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"))->Update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.RefreshAll"), 3, std::current_exception());
    }
}

void ReportWin::NewDay() {
    try {
        if (isClosing)
            return;
        auto* dates = ControlAs<DatePop_o>(QStringLiteral("DatePop"));
        // The popup's text is the name of the range, and setting the same name again works out its
        // dates afresh: a report left open overnight on "Today" moves to the new day. "Custom"
        // holds typed dates and "All Dates" does not depend on the day, so both are left alone.
        const QString range = dates->currentText();
        if (range != QLatin1String("Custom") && range != QLatin1String("All Dates"))
            dates->SetDate(range);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.NewDay"), 3, std::current_exception());
    }
}

// The lighter counterpart of ReplayFrozenUpdates: it reads the totals again and touches neither
// the list nor the chart.
void ReportWin::FrozenRowsReplayed() {
    try {
        ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"))->Update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.FrozenRowsReplayed"), 3, std::current_exception());
    }
}

// ---------------------------------------------------------------- switches

void ReportWin::setPref(std::atomic<bool>& pref, bool value, bool always) {
    // With the ignore flag set, a value is stored only if the caller passes `always`.
    // MakeSummaryReport relies on this so that the boxes it ticks do not become the user's stored
    // choice.
    if (always || !mIgnorereportprefs)
        pref = value;
}

// The check box leads and the list follows. SetSubTotal(true, "Project") with SubProject unticked
// only ticks the box; its action runs CheckBox_Action, which calls back with "project", and this
// time the box agrees and the list is changed. That detour is also what stores the preference and
// lets the chart follow.
void ReportWin::SetSubTotal(bool on, const QString& what) {
    QCheckBox* named = nullptr;
    for (const SubtotalBox& b : kSubtotalBoxes)
        if (what.compare(QLatin1String(b.key), Qt::CaseInsensitive) == 0) {
            named = box(b.box);
            break;
        }
    if (named && named->isChecked() != on) {
        // The box's action comes back here with the value agreeing.
        named->setChecked(on);
        return;
    }
    // A key without a box is logged but still handed to the list below.
    if (!named)
        Debug::Warning(QStringLiteral("Bad 'what' in ReportWin.SetSubTotal: ") + what, 3);
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    // The list is held so that the two subtotal changes cost one rebuild. This hold does the work:
    // FreezeUpdateSafe and UnfreezeUpdateSafe have empty bodies in this class.
    list->SetUpdate(false, false, false);
    FreezeUpdateSafe();
    list->SetSubtotal(on, what);
    list->SetSubtotal(true, QStringLiteral("GrandTotal"));
    // During construction the hold is released without asking for a rebuild, since more settings
    // are still to come.
    list->SetUpdate(true, !ConstructionInProgress, false);
    UnfreezeUpdateSafe();
}

// Runs after the box has changed, so the new value is read from the box itself. The name picks the
// branch: a time subtotal, a grouping subtotal that can also steer the chart, or one of the show
// boxes. A name that fits none changes nothing.
void ReportWin::CheckBox_Action(const QString& name) {
    QCheckBox* b = ControlAs<QCheckBox>(name);
    const bool value = b->isChecked();
    Preferences_o* p = prefs();
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    struct Time {
        const char* box;
        const char* key;
        // A pointer to a member lets one loop store into whichever preference belongs to the box
        // that matched.
        std::atomic<bool> Preferences_o::*pref;
    };
    static const Time times[] = {{"DaySub", "Day", &Preferences_o::ReportWinShowByDay},
                                 {"WeekSub", "Week", &Preferences_o::ReportWinShowByWeek},
                                 {"MonthSub", "Month", &Preferences_o::ReportWinShowByMonth},
                                 {"YearSub", "Year", &Preferences_o::ReportWinShowByYear}};
    for (const Time& t : times)
        if (name == QLatin1String(t.box)) {
            // The box already has this value, so SetSubTotal goes straight to the list and does
            // not tick the box again.
            SetSubTotal(value, QString::fromLatin1(t.key));
            if (p)
                setPref(p->*t.pref, value, false);
            b->update();
            return;
        }
    struct Group {
        const char* box;
        const char* key;
        std::atomic<bool> Preferences_o::*pref;
        // The chart's mode for this grouping, the same number as the row in the chart's popup.
        int mode;
    };
    static const Group groups[] = {{"SubProject", "project", &Preferences_o::ReportWinShowByProject, 0},
                                   {"SubCat", "category", &Preferences_o::ReportWinShowByCat, 1},
                                   {"SubEmployee", "employee", &Preferences_o::ReportWinShowByEmployee, 2}};
    for (const Group& g : groups)
        if (name == QLatin1String(g.box)) {
            SetSubTotal(value, QString::fromLatin1(g.key));
            if (p)
                setPref(p->*g.pref, value, false);
            // The chart follows a grouping box only while neither of the other two is ticked. With
            // SubProject ticked, ticking SubCat leaves the chart alone; with SubProject and
            // SubEmployee both unticked, any change of SubCat sets mode 1, even unticking it.
            bool otherTicked = false;
            for (const Group& other : groups)
                if (&other != &g && box(other.box)->isChecked())
                    otherTicked = true;
            if (!otherTicked)
                ControlAs<Graph>(QStringLiteral("TheGraph"))->SetMode(g.mode, false);
            b->update();
            return;
        }
    if (name == QLatin1String("ShowSessions") || name == QLatin1String("ShowExpenses")) {
        // The list admits sessions and expenses by these flags when it
        // reloads: it reloads at once (not while the window is built or held
        // by its creator), so the list, its totals and what is exported or
        // invoiced from it follow the box.
        const bool sessions = name == QLatin1String("ShowSessions");
        // The flag is changed while the list is held, so the reload asked for at the release
        // already sees the new value.
        list->SetUpdate(false, false, false);
        list->SetSubtotal(value, sessions ? QStringLiteral("sessions") : QStringLiteral("expenses"));
        list->SetUpdate(true, !ConstructionInProgress, false);
        if (p)
            setPref(sessions ? p->ReportWinShowSessions : p->ReportWinShowExpenses, value, false);
    } else if (name == QLatin1String("ShowHidden")) {
        // The report's list has no view state: it keeps done sessions shown
        // or hidden by its own setting, and reloads once to follow it (not
        // while the window is built or held by its creator).
        list->ShowCompleteWithoutView = value;
        // Nothing changes between these two calls: the release that asks for a rebuild is what
        // makes the list reload with the setting made above.
        list->SetUpdate(false, false, false);
        list->SetUpdate(true, !ConstructionInProgress, false);
        if (p)
            p->ReportWinShowHidden = value;
    }
}

void ReportWin::GrandTotal_Action() {
    const bool on = box("GrandTotal")->isChecked();
    if (auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox")))
        list->SetSubtotal(on, QStringLiteral("GrandTotal"));
    if (Preferences_o* p = prefs())
        p->ReportWinShowGrandTotal = on;
}

// Segment 0 is the summary and segment 1 the details. Select raises no Clicked, so the segment
// actions can call this without being started again.
void ReportWin::SetShowDetailed(bool detailed) {
    auto* segments = ControlAs<ReportSegments>(QStringLiteral("scSummaryDetails"));
    segments->Select(detailed ? 1 : 0);
    ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->SetSubtotal(detailed, QStringLiteral("details"));
}

void ReportWin::bSummary_Action() {
    // The list is held through the steps and rebuilt once after them, so it
    // shows the summary at once (SetShowDetailed alone only sets the flag
    // its next rebuild reads).
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    // Ticking a box below runs its own hold and release inside this one. The outer hold keeps the
    // list still until the last line.
    list->SetUpdate(false, false, false);
    bool any = false;
    for (const char* name : {"DaySub", "WeekSub", "MonthSub", "SubProject", "SubCat", "SubEmployee"})
        any = any || box(name)->isChecked();
    if (!any) {
        // With none of those boxes ticked, one grouping is chosen from what the project popup
        // shows: by project when several are shown, else by category, because a single project
        // would form just one group.
        const QString shown = ControlAs<QComboBox>(QStringLiteral("ProjectPop"))->currentText();
        if (shown == QLatin1String("All Projects") || shown == QLatin1String("Multiple Projects..."))
            box("SubProject")->setChecked(true);
        else
            box("SubCat")->setChecked(true);
    }
    SetShowDetailed(false);
    list->SetUpdate(true, !ConstructionInProgress, false);
}

void ReportWin::bDetailed_Action() {
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    list->SetUpdate(false, false, false);
    SetShowDetailed(true);
    list->SetUpdate(true, !ConstructionInProgress, false);
}

// Any index other than 0 or 1 changes nothing in the list and is only logged.
void ReportWin::scSummaryDetails_Action(int index) {
    if (index == 0)
        bSummary_Action();
    else if (index == 1)
        bDetailed_Action();
    else
        Debug::Warning(QStringLiteral("ReportWin.scSummaryDetails.Action ??"), 3);
}

// Each box is unticked through its own action, so its preference follows unless preferences are
// being ignored. The grand total is left as it is. Callers that hold the list first pay for one
// rebuild instead of one for each box.
void ReportWin::SetSubtotalsOff() {
    for (const char* name : {"SubProject", "SubCat", "SubEmployee", "DaySub", "WeekSub", "MonthSub", "YearSub"})
        if (box(name)->isChecked())
            box(name)->setChecked(false);
}

// Only ever switches a subtotal off, by unticking its box so that the box's action informs the
// list. A key that is not in the table does nothing.
void ReportWin::ChangeSubTotal(const QString& what) {
    try {
        static const SubtotalBox keys[] = {{"month", "MonthSub"},     {"week", "WeekSub"},
                                           {"day", "DaySub"},         {"GrandTotal", "GrandTotal"},
                                           {"Project", "SubProject"}, {"Category", "SubCat"},
                                           {"Employee", "SubEmployee"}};
        for (const SubtotalBox& k : keys)
            if (what.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0) {
                box(k.box)->setChecked(false);
                return;
            }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ReportWin.ChangeSubTotal: ") + RuntimeExceptionPlus::type(e), 3);
    }
}

// A missing box is thrown as an exception to the catch just below, so it ends as a logged warning
// like any other failure here. The box is set only when it differs, and its action then reloads
// the list.
void ReportWin::SetShowHidden(bool show) {
    try {
        QCheckBox* hidden = box("ShowHidden");
        if (!hidden)
            throw NilObjectException(QStringLiteral("no ShowHidden"));
        if (hidden->isChecked() != show)
            hidden->setChecked(show);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.SetShowHidden"), 3, std::current_exception());
    }
}

// Holds and releases must come in pairs. A report made with holdUpdates starts with one hold open,
// which the creator's SetUpdate(true, true) closes. `rebuild` has no effect when `on` is false.
void ReportWin::SetUpdate(bool on, bool rebuild) {
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    if (on)
        list->SetUpdate(true, rebuild, false);
    else
        list->SetUpdate(false, false, false);
}

void ReportWin::SetNothingShown(bool nothingShown) {
    QWidget* panel = Control(QStringLiteral("NotShownRect"));
    QWidget* list = Control(QStringLiteral("SessionBox"));
    if (nothingShown) {
        // The two frames share coordinates only while the panel lies directly in the content, so
        // only then is it centred on the list. A list at x 20 and 560 wide has its centre at 300,
        // which puts a panel 200 wide at x 200; its height in the window stays.
        if (panel->parentWidget() == mContent) {
            const QRect l = list->geometry();
            const int centre = int(l.left() + l.width() / 2.0);
            panel->move(int(centre - panel->width() / 2.0), panel->y());
        }
        panel->show();
        panel->raise();
    } else {
        panel->hide();
    }
    update();
}

// Ticking the box is enough: its action reloads the list with the hidden sessions included.
void ReportWin::NotShownButton_Action() {
    box("ShowHidden")->setChecked(true);
}

// ---------------------------------------------------------------- dates

void ReportWin::Date_f_DateChanged() {
    // The field just changed wins: a start moved to the 10th with the end on the 5th pulls the end
    // to the 10th. The two are then equal, so the opposite handler finds nothing to correct and
    // they cannot chase each other. An empty field is not compared.
    try {
        auto* low = ControlAs<Datefield>(QStringLiteral("Date_f"));
        auto* high = ControlAs<Datefield>(QStringLiteral("Date2_f"));
        const auto start = low->GetDate();
        const auto end = high->GetDate();
        if (start && end && *start > *end) {
            high->SetDate(Date(*start));
            Debug::Msg(QStringLiteral("LOWDATE SET"));
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.Date_f.DateChanged"), 3, std::current_exception());
    }
}

// The mirror of Date_f_DateChanged: an end set before the start pulls the start back to it.
void ReportWin::Date2_f_DateChanged() {
    try {
        auto* low = ControlAs<Datefield>(QStringLiteral("Date_f"));
        auto* high = ControlAs<Datefield>(QStringLiteral("Date2_f"));
        const auto start = low->GetDate();
        const auto end = high->GetDate();
        if (start && end && *end < *start) {
            low->SetDate(Date(*end));
            Debug::Msg(QStringLiteral("HIGHDATE SET"));
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.Date2_f.DateChanged"), 3, std::current_exception());
    }
}

// Moves both ends of the shown range by its own length, forward for a sign of 1 and back for -1.
// With either date empty there is no length, and nothing moves.
void ReportWin::stepRange(int sign) {
    auto* low = ControlAs<Datefield>(QStringLiteral("Date_f"));
    auto* high = ControlAs<Datefield>(QStringLiteral("Date2_f"));
    const auto lowDate = low->GetDate();
    const auto highDate = high->GetDate();
    if (!lowDate || !highDate) {
        Debug::Msg(QStringLiteral("Didn't change date. Date was nil."));
        return;
    }
    Date start(*lowDate), end(*highDate);
    auto text = [](const Date& d) { return Utils::LongDateWorking(d) + QLatin1Char(' ') + Utils::LongTimeWorking(d); };
    Debug::Msg(QStringLiteral("low date: ") + text(start));
    Debug::Msg(QStringLiteral("high date: ") + text(end));
    // An end more than a second before the start steps nothing.
    if (end.TotalSeconds() - start.TotalSeconds() + 2 < 1)
        return;
    // The range moves by as many whole days as it shows, both ends keeping
    // their time of day: a week steps to the week before or after, never to
    // eight days (a step of its length in seconds, plus a margin, reached
    // into the next day) and never an hour off across a change of the clocks.
    const auto dayOf = [](const Date& d) { return qint64(std::floor(d.TotalSeconds() / 86400.0)); };
    // Counted by calendar day with both ends included: from the 1st at 00:00 to the 7th at
    // 23:59:59 the day numbers differ by 6, which gives 7. A range inside one day gives 1.
    const int days = int(dayOf(end) - dayOf(start)) + 1;
    // On the local clock each end takes the offset of the day it lands on.
    start.SetDay(start.Day() + sign * days);
    // The day number may leave the month and counts on SetDay to roll it over: stepping back from
    // 1 to 7 March asks for days -6 and 0 of March, which are 22 and 28 February in a common year.
    end.SetDay(end.Day() + sign * days);
    // The untouched originals serve as the reference, since start and end have already been moved.
    start = Utils::OnClockOf(*lowDate, start);
    end = Utils::OnClockOf(*highDate, end);
    Debug::Msg(QStringLiteral("New low date: ") + text(start));
    Debug::Msg(QStringLiteral("New high date: ") + text(end));
    // Both new ends are worked out before either field is set. Should the new start pass the old
    // end and pull it along, the second call still puts the right end in place.
    low->SetDateandWait(start);
    high->SetDate(end);
}

void ReportWin::DateBackward_Action() {
    stepRange(-1);
}

void ReportWin::DateForward_Action() {
    stepRange(1);
}

void ReportWin::CheckOutofBoundsButtons() {
    // The limit itself counts as narrow: at a content width of 590 both controls are hidden, at
    // 591 they show.
    const bool wide = mContent->width() > kExportButtonWidth;
    for (const char* name : {"ExportButton", "ExportButtonCaption"})
        if (QWidget* w = Control(QString::fromLatin1(name)))
            w->setVisible(wide);
}

// ---------------------------------------------------------------- chart

void ReportWin::ShowHideChart(bool show) {
    // This guard is needed for more than speed: each switch shifts the stored frames by
    // kChartShift, so repeating the same state would push the controls a further 245 away.
    if (show == ShowingGraph)
        return;
    try {
        if (Preferences_o* p = prefs())
            p->ReportWinShowGraph = show;
        // Set before the arrow is touched: if ticking the arrow calls back into this method, the
        // state already matches and the call returns.
        ShowingGraph = show;
        auto* arrow = ControlAs<QToolButton>(QStringLiteral("ShowHideChart_Arrow"));
        arrow->setChecked(show);
        arrow->setArrowType(show ? Qt::DownArrow : Qt::RightArrow);
        Control(QStringLiteral("GraphMenu"))->setVisible(show);
        Control(QStringLiteral("RoundRectangle1"))->setVisible(show);
        // Hiding the chart moves the arrow, its caption and the notes field down by 245 and makes
        // the list 245 taller; showing it takes the same amounts back. A list 300 high becomes 545
        // and then 300 again.
        const int dy = show ? -kChartShift : kChartShift;
        for (const char* name : {"ShowHideChart_Arrow", "ShowHideChart_t", "Comment_f"})
            moveBase(QString::fromLatin1(name), dy, 0);
        moveBase(QStringLiteral("SessionBox"), 0, dy);
        ControlAs<QLabel>(QStringLiteral("ShowHideChart_t"))
            ->setText(show ? QStringLiteral("Hide Chart") : QStringLiteral("Show Chart"));
        // The moves above change only the stored frames. This call places the real controls from
        // them for the present window size.
        ApplyLayout();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.ShowHideChart"), 3, std::current_exception());
    }
}

void ReportWin::ShowHideChart_Arrow_Action(bool open) {
    ShowHideChart(open);
}

bool ReportWin::ShowHideChart_t_MouseDown() {
    ShowHideChart(!ShowingGraph);
    return false;
}

void ReportWin::GraphMenu_Change() {
    // A popup with no row chosen names no grouping to show.
    const int index = ControlAs<QComboBox>(QStringLiteral("GraphMenu"))->currentIndex();
    if (index < 0)
        return;
    ControlAs<Graph>(QStringLiteral("TheGraph"))->SetMode(index, true);
}

// The rows of the popup stand in the order of the chart's modes, so one number serves both: 0
// project, 1 category, 2 employee.
void ReportWin::SetGraphMode(int mode) {
    ControlAs<QComboBox>(QStringLiteral("GraphMenu"))->setCurrentIndex(mode);
    ControlAs<Graph>(QStringLiteral("TheGraph"))->SetMode(mode, false);
}

void ReportWin::PieMagnifyButton_ButtonPushed() {
    // A report has one large chart at a time, so an earlier one is closed before the pointer is
    // given to its successor.
    if (theGraphLargeWin)
        theGraphLargeWin->close();
    // It has no parent, so it is a window of its own that deletes itself on closing. keepWhileOpen
    // makes a report that is closed first wait for it.
    theGraphLargeWin = new GraphLargeWin();
    theGraphLargeWin->setAttribute(Qt::WA_DeleteOnClose);
    keepWhileOpen(theGraphLargeWin);
    theGraphLargeWin->show();
    // The small chart learns of the large one here, so that later reloads reach both.
    ControlAs<Graph>(QStringLiteral("TheGraph"))->SetGraphClone(theGraphLargeWin->TheGraph());
}

namespace {
// `inset` refers to a field of the graph itself, so the change is in place before the redraw. Up
// adds 1 and down takes 1 away, without a limit.
void shiftPie(Graph* graph, int& inset, int by) {
    inset += by;
    Debug::Msg(QStringLiteral("graph: ") + QString::number(inset));
    graph->Update();
}
}  // namespace

void ReportWin::UpDownArrows1_Up() {
    auto* g = ControlAs<Graph>(QStringLiteral("TheGraph"));
    shiftPie(g, g->InsetTop, 1);
}
void ReportWin::UpDownArrows1_Down() {
    auto* g = ControlAs<Graph>(QStringLiteral("TheGraph"));
    shiftPie(g, g->InsetTop, -1);
}
void ReportWin::UpDownArrows2_Up() {
    auto* g = ControlAs<Graph>(QStringLiteral("TheGraph"));
    shiftPie(g, g->InsetLeft, 1);
}
void ReportWin::UpDownArrows2_Down() {
    auto* g = ControlAs<Graph>(QStringLiteral("TheGraph"));
    shiftPie(g, g->InsetLeft, -1);
}

// ---------------------------------------------------------------- backdrop

void ReportWin::MakeBackDrop() {
    // The picture is 150 wider than the content and always 110 high: a content 600 wide gives 750
    // by 110. The lower bound of 1 keeps the image valid, as QPainter cannot paint on an empty
    // one.
    QImage picture(std::max(1, mContent->width() + 150), 110, QImage::Format_RGB32);
    QPainter p(&picture);
    Utils::PaintGradient(p, picture.size(), c1, c2, false);
    // Painting ends before the picture is assigned. QImage shares its pixels between copies, but
    // copying one that is still being painted forces a full copy.
    p.end();
    Backdrop = picture;
    mContent->update();
}

// The parameter refers to c1 or c2, so a chosen colour is kept in the window for later backdrops.
// The dialog reports a cancel as an invalid colour, which leaves the old one, and the backdrop is
// painted again either way.
void ReportWin::colourAction(QColor& colour) {
    std::optional<QColor> chosen;
    if (PickColour) {
        chosen = PickColour(colour);
    } else {
        const QColor picked = QColorDialog::getColor(colour, this, QString());
        if (picked.isValid())
            chosen = picked;
    }
    if (chosen)
        colour = *chosen;
    MakeBackDrop();
}

void ReportWin::BevelButton3_Action() {
    colourAction(c1);
}

void ReportWin::BevelButton4_Action() {
    colourAction(c2);
}

// ---------------------------------------------------------------- commands

bool ReportWin::Close_Action() {
    close();
    return true;
}

bool ReportWin::FileExportReport_Action() {
    mExportReport();
    return true;
}

// The list makes them: for the default project when it shows it, else
// for its first project; a list without projects beeps by itself.
bool ReportWin::FileNewExpense_Action() {
    ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->CreateNewExpense();
    return true;
}

bool ReportWin::FileNewSession_Action() {
    ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->CreateNewSession(nullptr, nullptr);
    return true;
}

bool ReportWin::WindowMinimize_Action() {
    showMinimized();
    return true;
}

bool ReportWin::WindowZoom_Action() {
    showMaximized();
    return true;
}

void ReportWin::EnableMenuItems() {
    try {
        App* app = App::instance();
        MenuBarItems* bar = app ? app->MenuBar.get() : nullptr;
        if (!bar)
            return;
        // A name the menu bar does not know throws, which ends the whole method with a warning and
        // leaves the items after it untouched.
        auto item = [bar](const char* name) {
            QAction* a = bar->Lookup(QString::fromLatin1(name));
            if (!a)
                throw NilObjectException(QStringLiteral("no menu item ") + QString::fromLatin1(name));
            return a;
        };
        item("FileExportReport")->setEnabled(true);
        // Sessions and expenses are made for a project of the list, so both items are off while it
        // has none.
        const bool projects = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->GetTotalProjects() != 0;
        item("FileNewSession")->setEnabled(projects);
        item("FileNewExpense")->setEnabled(projects);
        storeColumnWidths();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.EnableMenuItems"), 3, std::current_exception());
    }
}

// The export gets the list itself, not a copy of its rows, which is why the report must outlive it
// through keepWhileOpen. The result is null when no window was made.
QWidget* ReportWin::mExportReport() {
    WindowMakers::Request request;
    request.sessionList = Control(QStringLiteral("SessionBox"));
    QWidget* w = WindowMakers::Make(Globals::gShowBonusFeatures.load() ? kExportReportBonus : kExportReport, request);
    if (w)
        w->show();
    keepWhileOpen(w);
    return w;
}

QWidget* ReportWin::mInvoice() {
    try {
        auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        WindowMakers::Request request;
        request.sessionList = list;
        // A single selected row does not count as a choice: with 0 or 1 rows selected the whole
        // report is invoiced, with 2 or more only those rows.
        request.selectedOnly = list->SelectedRowCount() > 1;
        request.showDetails = box("ShowSessions")->isChecked();
        request.showDone = box("ShowHidden")->isChecked();
        // The row's own project: two projects may share the name it shows.
        request.project = ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"))->SelectedProject();
        request.opener = this;
        QWidget* w = WindowMakers::Make(kInvoiceGeneratorV1, request);
        if (w) {
            w->show();
            w->raise();
        }
        keepWhileOpen(w);
        return w;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.mInvoice"), 3, std::current_exception());
        return nullptr;
    }
}

// ---------------------------------------------------------------- creators

ReportWin* ReportWin::MakeThisYearReport() {
    // The first argument leaves the list held, so the steps below cost one rebuild, at the closing
    // SetUpdate. The second leaves preferences in use, so the boxes changed here are also stored.
    // The window deletes itself once closed, so a caller must not keep the plain pointer past
    // that.
    auto* w = new ReportWin(true, false);
    w->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"))->SetShowAll(true);
    w->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("This Year"));
    w->SetSubtotalsOff();
    w->SetShowDetailed(true);
    w->SetUpdate(true, true);
    return w;
}

ReportWin* ReportWin::MakeUninvoicedReport() {
    auto* w = new ReportWin(true, false);
    w->SetCurrentProject(nullptr);
    // Done sessions are left out by unticking this box, whose action sets the list's own flag.
    w->box("ShowHidden")->setChecked(false);
    // All subtotals go off before the one wanted goes on; the other way round would clear it
    // again.
    w->SetSubtotalsOff();
    w->SetSubTotal(true, QStringLiteral("Project"));
    w->SetShowDetailed(true);
    w->SetUpdate(true, true);
    return w;
}

ReportWin* ReportWin::MakeSummaryReport(const QString& first, const QString& second,
                                        const std::shared_ptr<Project>& project) {
    // Guarded, because the catch below may run after the window has gone. It stays null if the
    // constructor itself throws, and then there is nothing to close.
    QPointer<ReportWin> w;
    try {
        w = new ReportWin(true, true);
        if (!project)
            w->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"))->SetShowAll(true);
        else
            w->SetCurrentProject(project);
        w->SetIgnoreReportPrefs(true);
        w->SetSubtotalsOff();
        w->SetShowDetailed(false);
        w->SetSubTotal(true, first);
        // The second key is optional: an empty text or "none" in any case gives a summary with one
        // grouping. An unknown key is only logged by SetSubTotal and does not end the report.
        if (!second.isEmpty() && second.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0)
            w->SetSubTotal(true, second);
        w->SetUpdate(true, true);
        // From here on, boxes ticked by the user are stored again. Cleared any earlier, the ticks
        // made above would have overwritten the user's preferences.
        w->SetIgnoreReportPrefs(false);
        return w;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.CreateSummaryReport"), 4, std::current_exception());
        UserDialogs::instance().Beep();
        if (w)
            w->close();
        return nullptr;
    }
}

// Only the project is set. The subtotals and show boxes stay as the constructor left them, and a
// null project selects the default one.
ReportWin* ReportWin::MakeQuickReport(const std::shared_ptr<Project>& project) {
    auto* w = new ReportWin(true, false);
    w->SetCurrentProject(project);
    w->SetUpdate(true, true);
    return w;
}
