#include "reports/chart/Graph.h"

#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLegend.h"
#include "reports/chart/GraphSessionList.h"
#include "reports/chart/WaitToUpdate_o.h"
#include "settings/Preferences_o.h"
#include "ui/controls/UIStyles.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <numeric>

GraphSessionList::~GraphSessionList() = default;

namespace {

const QString kPieReceivedEarly = QStringLiteral("Pie received data but listbox has not yet been assigned");

bool appFrozen() {
    App* app = App::instance();
    return app && app->Freeze.load();
}

// The caption's day comparisons: a date computed from now, by day offset.
Date daysFrom(const Date& now, int days) {
    Date d = now;
    d.SetDay(d.Day() + days);
    return d;
}

// The last day of the month before now's.
Date lastDayOfPreviousMonth(const Date& now) {
    Date d = now;
    d.SetDay(0);
    return d;
}

}  // namespace

Graph::Graph(QWidget* parent) : QWidget(parent) {
    PI = M_PI;
    mSelf = std::make_shared<Graph*>(this);
    std::weak_ptr<Graph*> self = mSelf;
    mListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) {
            auto graph = self.lock();
            return graph && *graph ? (*graph)->ReceiveBC(value) : false;
        },
        [self](const QVariant& value) {
            if (auto graph = self.lock(); graph && *graph)
                (*graph)->ReceiveBCDelete(value);
        });
    if (App* app = App::instance(); app && app->SessionBroadcaster)
        app->SessionBroadcaster->Register(mListener);
    ShowWhat = kProjects;
    LockShowWhat = false;
    WaitToUpdate = new WaitToUpdate_o(this);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

bool Graph::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void Graph::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        _EditCopy_Action();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

Graph::~Graph() {
    Event_Close();
}

void Graph::showEvent(QShowEvent* event) {
    watchWindow();
    QWidget::showEvent(event);
    // An update skipped while the window was hidden is done now, so the
    // window never shows the figures of before it was hidden.
    if (mOwedWhileHidden && !mClosed)
        Update();
}

void Graph::watchWindow() {
    QWidget* w = window();
    if (w == mWatchedWindow)
        return;
    if (mWatchedWindow)
        mWatchedWindow->removeEventFilter(this);
    mWatchedWindow = w;
    if (w != this)
        w->installEventFilter(this);
}

bool Graph::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mWatchedWindow && event->type() == QEvent::Close)
        Event_Close();
    return QWidget::eventFilter(watched, event);
}

void Graph::Event_Close() {
    if (mClosed)
        return;
    mClosed = true;
    if (App* app = App::instance(); app && app->SessionBroadcaster)
        app->SessionBroadcaster->DeRegister(mListener.get());
    *mSelf = nullptr;
    mBox = nullptr;
    mBoxObject = nullptr;
    MyGraphClone = nullptr;
    MyLegend = nullptr;
    MyPopup = nullptr;
    clearMySessions();
    if (WaitToUpdate)
        WaitToUpdate->Stop();
}

// ---------------------------------------------------------------- binding

GraphSessionList* Graph::Box() const {
    return mBoxObject ? mBox : nullptr;
}

void Graph::SetSessionBox(GraphSessionList* list, bool registerWithList) {
    mBox = list;
    mBoxObject = list ? list->ListObject() : nullptr;
    if (list && registerWithList)
        list->SetGraph(this);
}

void Graph::SetLegend(GraphLegend* legend) {
    MyLegend = legend;
}

void Graph::SetPopup(QComboBox* popup) {
    MyPopup = popup;
}

void Graph::SetGraphClone(GraphClone* clone) {
    MyGraphClone = clone;
    if (clone) {
        clone->SetParent(this);
        clone->SetSessionBox(Box(), false);
        // The clone takes the grouping with its lock: a grouping the user
        // chose stays on both charts, and the legend's rows (the parent's
        // slices) highlight the same slices in the clone.
        clone->SetMode(ShowWhat, LockShowWhat);
        clone->LockShowWhat = LockShowWhat;
        clone->Reload();
        passHighlightToClone();
    }
}

void Graph::passHighlightToClone() {
    // The legend passes on each selection as it is made; what it lit before
    // the clone opened is carried over here, where both charts show the
    // same slices.
    if (!MyGraphClone || MyGraphClone->Names != Names || MyGraphClone->Keys != Keys)
        return;
    for (qsizetype i = 0; i < Highlight.size() && i < MyGraphClone->Highlight.size(); ++i)
        MyGraphClone->Highlight[i] = Highlight[i];
    MyGraphClone->update();
}

// ---------------------------------------------------------------- update cycle

void Graph::SetMode(int mode, bool lock) {
    try {
        if (mode == ShowWhat)
            return;
        ShowWhat = mode;
        // Lit slices were the other grouping's: none stays lit in this one,
        // whatever its slices are called.
        Highlight.fill(false);
        if (mode == kDateRange) {
            LowDate.reset();
            HighDate.reset();
        }
        if (MyPopup)
            MyPopup->setCurrentIndex(mode);
        LockShowWhat = lock;
        if (MyGraphClone) {
            MyGraphClone->SetMode(mode, lock);
            MyGraphClone->LockShowWhat = lock;
        }
        Update();
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(QStringLiteral("Graph.SetMode"), 3, e);
    }
}

void Graph::Reload() {
    GraphSessionList* list = Box();
    if (!list)
        return;  // only a list reloads its chart
    ChangeRequestedWhileFrozen = false;
    clearMySessions();
    MySessions = list->GetActiveSessions();
    mCounted.reserve(qsizetype(MySessions.size()));
    for (const auto& s : MySessions)
        mCounted.insert(s.get());
    LowDate.reset();
    HighDate.reset();
    Update();
    if (MyLegend)
        MyLegend->SetGraph(this);
    if (MyGraphClone)
        MyGraphClone->Reload();
}

void Graph::clearMySessions() {
    MySessions.clear();
    mCounted.clear();
}

void Graph::addToMySessions(const std::shared_ptr<Session>& session) {
    MySessions.push_back(session);
    mCounted.insert(session.get());
}

bool Graph::ReceiveBC(const QVariant& data) {
    try {
        if (appFrozen()) {
            ChangeRequestedWhileFrozen = true;
            return false;
        }
        GraphSessionList* list = Box();
        if (!list) {
            Debug::Msg(kPieReceivedEarly);
            return false;
        }
        auto session = data.value<std::shared_ptr<Session>>();
        if (!session)
            return false;
        // A session not saved yet (the main area's empty session, as the
        // user picks its project or types its notes) is in no list: counted,
        // it would add a slice of nothing that no row shows, and keep a short
        // day from widening to the range that holds the work.
        if (session->Invisible())
            return false;
        if (mCounted.contains(session.get())) {
            // It may have left the list meanwhile (moved to a project the
            // list leaves out): the next update looks again.
            mPruneDue = true;
            WaitToUpdate->Sleep();
            return true;
        }
        if (list->HaveSession(session) || list->isSessionValid(session)) {
            addToMySessions(session);
            WaitToUpdate->Sleep();
            return true;
        }
        return false;
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(QStringLiteral("Graph.ReceiveBC"), 3, e);
        return false;
    }
}

// A deleted session that the chart counts leaves it at the next update; the
// list drops it from its own rows without rebuilding them, so no Reload
// would come. (Nothing in it can fail, so no error can end the program from
// here.)
void Graph::ReceiveBCDelete(const QVariant& data) {
    const auto session = data.value<std::shared_ptr<Session>>();
    if (!session || !mCounted.contains(session.get()))
        return;
    mPruneDue = true;
    if (appFrozen())
        ChangeRequestedWhileFrozen = true;
    else
        WaitToUpdate->Sleep();
}

void Graph::pruneMySessions() {
    mPruneDue = false;
    GraphSessionList* list = Box();
    if (!list)
        return;
    std::vector<std::shared_ptr<Session>> kept;
    kept.reserve(MySessions.size());
    for (const auto& s : MySessions) {
        if (s && !s->Deleted() && !s->Invisible() && (list->HaveSession(s) || list->isSessionValid(s)))
            kept.push_back(s);
        else
            mCounted.remove(s.get());
    }
    MySessions.swap(kept);
}

void Graph::Update() {
    try {
        if (!window()->isVisible()) {
            // Owed until the window shows again.
            mOwedWhileHidden = true;
            return;
        }
        mOwedWhileHidden = false;
        if (appFrozen()) {
            ChangeRequestedWhileFrozen = true;
            return;
        }
        // Sessions deleted or gone from the list since they were counted
        // leave before the first pass counts again.
        if (mPruneDue && UpdateIterations == 0)
            pruneMySessions();
        // The slices lit from the legend stay lit through a recompute (a
        // timer's minute, an edit elsewhere, a sync): the pass below starts
        // every slice unlit, the display step lights them again by record.
        if (UpdateIterations == 0) {
            mLitKeys.clear();
            mLitGrouping = ShowWhat;
            for (qsizetype i = 0; i < Names.size() && i < Highlight.size(); ++i)
                if (Highlight[i])
                    mLitKeys.insert(SliceKey(i));
        }
        switch (ShowWhat) {
        case kDateRange: {
            const Date now = Date::now();
            if (!LowDate)
                LowDate = Utils::GetDayStart(now);
            if (!HighDate)
                HighDate = Utils::GetDayEnd(now);
            ShowProjects();
            if (myLabel)
                myLabel->setText(QStringLiteral("TODAY"));
            break;
        }
        case kCategories:
            LowDate.reset();
            HighDate.reset();
            ShowCategories();
            break;
        case kTeam:
            LowDate.reset();
            HighDate.reset();
            ShowEmployees();
            break;
        case kClients:
            LowDate.reset();
            HighDate.reset();
            ShowClients();
            break;
        default:
            LowDate.reset();
            HighDate.reset();
            ShowProjects();
            break;
        }
        ++UpdateIterations;

        const bool limit = ShowWhat == kDateRange ? UpdateIterations <= 6 : UpdateIterations <= 3;
        if (Values.size() <= 1 && !LockShowWhat && limit &&
            (ShowWhat == kDateRange || GroupingOffered(nextShortGrouping()))) {
            if (UpdateIterations == 1 && (ShowWhat == kCategories || ShowWhat == kTeam || ShowWhat == kClients)) {
                SetMode(kProjects, false);
            } else if (ShowWhat == kProjects) {
                // Also the first pass of projects: a short projects pass goes
                // on to categories, as it does on later passes.
                SetMode(kCategories, false);
            } else if (ShowWhat == kCategories) {
                SetMode(kTeam, false);
            } else if (ShowWhat == kTeam) {
                SetMode(kClients, false);
            } else if (ShowWhat == kClients) {
                SetMode(kProjects, false);
            } else {
                const Date now = Date::now();
                switch (UpdateIterations) {
                case 1: {
                    const Date y = daysFrom(now, -1);
                    LowDate = Utils::GetDayStart(y);
                    HighDate = Utils::GetDayEnd(y);
                    break;
                }
                case 2:
                    LowDate = Utils::GetWeekStartDay(now);
                    HighDate = Utils::GetWeekEndDay(now);
                    break;
                case 3: {
                    const Date w = daysFrom(now, -7);
                    LowDate = Utils::GetWeekStartDay(w);
                    HighDate = Utils::GetWeekEndDay(w);
                    break;
                }
                case 4:
                    LowDate = Utils::GetMonthStartDay(now);
                    HighDate = Utils::GetMonthEndDate(now);
                    break;
                case 5: {
                    const Date m = lastDayOfPreviousMonth(now);
                    LowDate = Utils::GetMonthStartDay(m);
                    HighDate = Utils::GetMonthEndDate(m);
                    break;
                }
                default:
                    LowDate = Utils::GetYearStartDay(now);
                    HighDate = Utils::GetYearEndDay(now);
                    break;
                }
                Update();
                LowDate.reset();
                HighDate.reset();
            }
            return;
        }

        Total = std::accumulate(Values.begin(), Values.end(), 0.0);
        if (!mLitKeys.isEmpty()) {
            // A short grouping that fell back to another lights nothing there.
            if (ShowWhat == mLitGrouping)
                for (qsizetype i = 0; i < Names.size() && i < Highlight.size(); ++i)
                    Highlight[i] = mLitKeys.contains(SliceKey(i));
            mLitKeys.clear();
        }
        // A tag on show names the slice under the pointer with its figures:
        // after a recompute the old text would show old shares and times, or
        // another slice's, until the pointer moves.
        if (!HelpText.isEmpty())
            DisplayHelpTag(FindSlice(mTagX, mTagY));
        update();
        if (MyLegend)
            MyLegend->SetGraph(this);
        if (MyGraphClone)
            MyGraphClone->Update();
        UpdateIterations = 0;
        UpdateLabel();
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(QStringLiteral("Graph.Update"), 3, e);
    }
}

int Graph::nextShortGrouping() const {
    if (UpdateIterations == 1 && (ShowWhat == kCategories || ShowWhat == kTeam || ShowWhat == kClients))
        return kProjects;
    switch (ShowWhat) {
    case kProjects: return kCategories;
    case kCategories: return kTeam;
    case kTeam: return kClients;
    case kClients: return kProjects;
    default: return ShowWhat;
    }
}

bool Graph::GroupingOffered(int mode) const {
    // A chart whose grouping popup lists fewer groupings (the report
    // window's: projects, categories, team members) never falls back to one
    // it cannot name: the popup would go blank and the user could not tell
    // what the slices are.
    return !MyPopup || mode < MyPopup->count();
}

// ---------------------------------------------------------------- caption

void Graph::UpdateLabel() {
    try {
        if (!myLabel)
            return;
        if (!LowDate && !HighDate) {
            switch (ShowWhat) {
            case kProjects:
                myLabel->setText(QStringLiteral("PROJECTS"));
                if (ShowTopResultsOnly)
                    myLabel->setText(QStringLiteral("TOP ") + myLabel->text());
                break;
            case kCategories:
                myLabel->setText(QStringLiteral("CATEGORIES"));
                break;
            case kTeam:
                myLabel->setText(QStringLiteral("TEAM"));
                break;
            case kClients:
                myLabel->setText(QStringLiteral("CLIENTS"));
                break;
            default:
                break;
            }
            return;
        }
        if (!LowDate || !HighDate)
            throw NilObjectException(QStringLiteral("date range with one side missing"));
        // Whole calendar days are compared, the year included: on 1 January
        // yesterday is 31 December of the year before, and reads so. Today is
        // a range that ends today too: this week, month or year seen from its
        // first day holds the later days' planned work, and says so.
        const Date now = Date::now();
        const Date weekAgo = daysFrom(now, -7);
        const Date yesterday = daysFrom(now, -1);
        const Date lastMonth = lastDayOfPreviousMonth(now);
        struct Rule {
            Date low;
            std::optional<Date> high;
            const char* caption;
        };
        const Rule rules[] = {
            {now, now, "TODAY"},
            {yesterday, yesterday, "YESTERDAY"},
            {Utils::GetWeekStartDay(now), Utils::GetWeekEndDay(now), "THIS WEEK"},
            {Utils::GetWeekStartDay(weekAgo), Utils::GetWeekEndDay(weekAgo), "LAST WEEK"},
            {Utils::GetMonthStartDay(now), Utils::GetMonthEndDate(now), "THIS MONTH"},
            {Utils::GetMonthStartDay(lastMonth), Utils::GetMonthEndDate(lastMonth), "LAST MONTH"},
            {Utils::GetYearStartDay(now), Utils::GetYearEndDay(now), "THIS YEAR"},
        };
        const auto sameDay = [](const Date& a, const Date& b) {
            return a.Year() == b.Year() && a.DayOfYear() == b.DayOfYear();
        };
        for (const Rule& r : rules) {
            if (sameDay(*LowDate, r.low) && (!r.high || sameDay(*HighDate, *r.high))) {
                myLabel->setText(QString::fromLatin1(r.caption));
                return;
            }
        }
        myLabel->setText(QStringLiteral("CUSTOM DATE"));
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(QStringLiteral("Graph.UpdateLabel"), 3, e);
    }
}
