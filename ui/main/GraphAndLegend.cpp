/*
 * Lays out a pie chart with its title, a dividing line and a legend, and sets what the chart
 * groups by to suit the current view. Init ties chart, legend, title and session list together and
 * subscribes to the view state. A post then reaches ReceiveBC, which picks the grouping itself
 * through show or, for report views, hands over to SetReportsMode and SetModeToMatchTopSubtotal.
 * Both paths end in setGrouping, which keeps grouping and lock in step. Event_Close drops the
 * subscription.
 */
#include "ui/main/GraphAndLegend.h"

#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphLegend.h"
#include "ui/controls/LineStraight.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>

GraphAndLegend::GraphAndLegend(QWidget* parent) : QWidget(parent) {
    resize(226, 498);
    setFocusPolicy(Qt::NoFocus);
    lGraphTitle = new QLabel(QStringLiteral("PROJECTS"), this);
    lGraphTitle->setObjectName(QStringLiteral("lGraphTitle"));
    lGraphTitle->setGeometry(33, 148, 150, 20);
    lGraphTitle->setAlignment(Qt::AlignCenter);
    {
        QFont f = lGraphTitle->font();
        f.setPointSize(9);
        f.setBold(false);
        lGraphTitle->setFont(f);
        QPalette p = lGraphTitle->palette();
        p.setColor(QPalette::WindowText, UIStyles::Colour(0x878787));
        lGraphTitle->setPalette(p);
    }
    TheLegend = new GraphLegend(this);
    TheLegend->setObjectName(QStringLiteral("TheLegend"));
    TheLegend->setGeometry(12, 190, 195, 305);
    TheGraph = new ::Graph(this);
    TheGraph->setObjectName(QStringLiteral("TheGraph"));
    TheGraph->setGeometry(28, 0, 155, 144);
    TheGraph->setFocusPolicy(Qt::NoFocus);
    TheGraph->InsetLeft = 10;
    TheGraph->InsetTop = 0;
    TheGraph->ShowTopResultsOnly = false;
    LineBelowTitle = new LineStraight(this);
    LineBelowTitle->setObjectName(QStringLiteral("LineBelowTitle"));
    LineBelowTitle->setGeometry(13, 172, 190, 1);
    connect(TheGraph, &::Graph::JustUpdated, this, &GraphAndLegend::TheGraph_JustUpdated);
}

void GraphAndLegend::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The legend was drawn for the container's design height; in a shorter
    // one its last rows and its bottom edge would fall outside and be cut.
    // It ends three points above the container's bottom and scrolls instead.
    TheLegend->resize(TheLegend->width(), std::max(0, height() - TheLegend->y() - 3));
}

GraphAndLegend::~GraphAndLegend() {
    Event_Close();
}

void GraphAndLegend::Init(UIState* state, GraphSessionList* list) {
    UISTate = state;
    // A guarded pointer, so a post delivered after the panel is gone answers false instead of
    // touching it.
    QPointer<GraphAndLegend> self(this);
    mListener = std::make_shared<FunctionListener>([self](const QVariant& value) {
        return self ? self->ReceiveBC(value) : false;
    });
    if (state)
        state->Subscribe(mListener);
    TheGraph->SetSessionBox(list, true);
    TheGraph->SetLegend(TheLegend);
    TheGraph->myLabel = lGraphTitle;
    TheLegend->SetGraph(TheGraph);
}

// Hides QWidget::show() inside this class, so the panel itself is shown through setVisible.
void GraphAndLegend::show(bool topOnly, int kind, bool lock) {
    TheGraph->ShowTopResultsOnly = topOnly;
    setGrouping(kind, lock);
    TheGraph->update();
}

void GraphAndLegend::setGrouping(int kind, bool lock) {
    TheGraph->SetMode(kind, lock);
    // A view that fixes the grouping (a summary by project, the top
    // projects) keeps the chart on it when a later reload finds one slice,
    // even where the chart already showed that grouping, unfixed, from the
    // view before.
    TheGraph->LockShowWhat = lock;
}

bool GraphAndLegend::ReceiveBC(const QVariant& value) {
    UIState* posted = value.canConvert<UIState*>() ? value.value<UIState*>() : nullptr;
    if (!posted) {
        Debug::Warning(QStringLiteral("GraphAndLegend.ReceiveBC received unknown broadcast"), 3);
        return false;
    }
    try {
        // Both throws below land in this method's own catch: a post without a state or a current
        // view is logged and answered with false, and the panel stays as it was.
        UIState* state = UISTate;
        if (!state)
            throw NilObjectException(QStringLiteral("GraphAndLegend.ReceiveBC: no view state"));
        ModeState* mode = state->GetCurrentState();
        if (!mode || !mode->ViewData())
            throw NilObjectException(QStringLiteral("GraphAndLegend.ReceiveBC: no current view"));
        if (mode->ViewData()->ShowDetails())
            return true;
        // Must come before SetReportsMode, which does nothing on a hidden panel. After the
        // Favorites mode the panel is still hidden by the branch for mode 2 below.
        setVisible(true);
        const int64_t m = mode->Mode();
        const int64_t s = mode->SegmentedLabelState();
        // Tested before the mode, so segment 22 means locked projects in every mode, 2 included.
        if (s == 22) {
            show(false, ::Graph::kProjects, true);
            return true;
        }
        if (m == 1) {
            switch (s) {
            case 1: show(false, ::Graph::kDateRange, false); return true;
            case 3: show(true, ::Graph::kProjects, true); return true;
            case 2: show(false, ::Graph::kClients, true); return true;
            case 4: show(false, ::Graph::kCategories, true); return true;
            case 5: SetReportsMode(mode); return false;
            default: return false;
            }
        }
        if (m == 2) {
            setVisible(false);
            return true;
        }
        if (m == 5) {
            SetReportsMode(mode);
            return false;
        }
        if (m == 3) {
            show(false, s == 1 ? ::Graph::kClients : ::Graph::kProjects, true);
            return true;
        }
        // Modes not named above, 4 for example, get the top projects, unlocked.
        show(true, ::Graph::kProjects, false);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("GraphAndLegend.ReceiveBC"), 3, std::current_exception());
        return false;
    }
}

void GraphAndLegend::SetReportsMode(ModeState* mode) {
    // isHidden asks about this panel's own state, not its window's: a panel in a window not yet on
    // screen still gets its grouping.
    if (isHidden())
        return;
    TheGraph->ShowTopResultsOnly = false;
    SetModeToMatchTopSubtotal(mode);
    TheGraph->update();
}

void GraphAndLegend::SetModeToMatchTopSubtotal(ModeState* mode) {
    if (!mode || !mode->ViewData())
        throw NilObjectException(QStringLiteral("GraphAndLegend.SetModeToMatchTopSubtotal: no view"));
    // Order matters, as the first known kind wins. With 5, 12, 1 the loop passes over 5, groups by
    // clients on 12 and never reaches 1. The break in the default case leaves the switch, not the
    // loop.
    for (const int64_t kind : mode->ViewData()->ReportSubtotals) {
        switch (kind) {
        case 1: setGrouping(::Graph::kProjects, true); return;
        case 3: setGrouping(::Graph::kCategories, true); return;
        case 7: setGrouping(::Graph::kTeam, true); return;
        case 12: setGrouping(::Graph::kClients, true); return;
        default: break;  // a kind of time says nothing about the slices
        }
    }
    // Also the result for an empty list. Unlocked, the chart is not held to projects on a later
    // reload.
    setGrouping(::Graph::kProjects, false);
}

void GraphAndLegend::AppearanceChange() {
    mHasBackground = !ColourScheme::IsDarkMode();
    update();
    TheGraph->update();
}

void GraphAndLegend::Event_Close() {
    // The state may already be destroyed; the QPointer is then null and there is nothing to
    // unsubscribe from. Clearing it below also makes a second call, from the destructor after a
    // close, a no-op.
    if (UIState* state = UISTate; state && mListener)
        state->Unsubscribe(mListener.get());
    UISTate = nullptr;
}

void GraphAndLegend::paintEvent(QPaintEvent*) {
    // In dark mode nothing is painted here, and what lies behind the panel shows through.
    if (mHasBackground)
        QPainter(this).fillRect(rect(), Qt::white);
}

void GraphAndLegend::closeEvent(QCloseEvent* event) {
    Event_Close();
    QWidget::closeEvent(event);
}
