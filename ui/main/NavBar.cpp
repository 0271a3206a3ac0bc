/*
 * Builds four mode buttons and keeps the pressed one in step with the view state. A push runs
 * through buttonPushed to SetState, which releases the other buttons, presses the mode's own and
 * asks the view state for the mode. A broadcast comes back through ReceiveBC to the same SetState.
 * mButtonDepressed, shared by both paths, keeps a button from being pressed again for the mode it
 * already stands for. InitUIState has to supply the view state before a mode can be requested.
 */
#include "ui/main/NavBar.h"

#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "ui/controls/Button.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"

#include <QResizeEvent>

#include <stdexcept>

namespace {

constexpr int kBarWidth = 70;
constexpr int kBarHeight = 512;
constexpr int kButtonSize = 70;
// The buttons sit this much lower once the bar has opened.
constexpr int kOpenShift = 8;

void setBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    // Without automatic filling Qt would not paint the palette's window colour behind a plain
    // child widget.
    w->setAutoFillBackground(true);
}

// Call it only inside a catch block, since it takes the exception being handled at that moment.
void logCaught(const char* context) {
    const std::exception_ptr e = std::current_exception();
    rethrowIfEnding(e);
    Debug::WarningFor(QString::fromLatin1(context), 3, e);
}

}  // namespace

NavBar::NavBar(QWidget* parent) : QWidget(parent) {
    setGeometry(0, 0, kBarWidth, kBarHeight);
    setFocusPolicy(Qt::NoFocus);
    setBackground(this, QColor(0xFF, 0xFF, 0xFF));

    mTimesheet = makeButton("bTimesheet", 0, 0, "sidebar_timesheet_inactive", "sidebar_timesheet",
                            "sidebar_timesheet_hover", 1);
    mFavorites = makeButton("bFavorites", -155, 63, "sidebar_favorites_inactive", "sidebar_favorites", "", 2);
    mReports = makeButton("bReports", 0, 69, "sidebar_reports_inactive", "sidebar_reports", "sidebar_reports_hover", 5);
    mProjects = makeButton("bProjects", -188, -11, "sidebar_projects_inactive", "sidebar_projects",
                           "sidebar_projects_hover", 3);
    mFavorites->setAttribute(Qt::WA_TranslucentBackground);
    mProjects->setAttribute(Qt::WA_TranslucentBackground);

    // Opening: the backdrop colour, and every button a little lower.
    setBackground(this, UIStyles::GetBackdropColor());
    // Only the top changes: the favourites button goes from 63 to 71 and the projects button from
    // -11 to -3.
    for (Button* b : {mFavorites, mProjects, mReports, mTimesheet})
        b->move(b->x(), b->y() + kOpenShift);
}

NavBar::~NavBar() {
    Kill();
}

Button* NavBar::makeButton(const char* name, int left, int top, const char* rest, const char* over,
                           const char* overStuck, int64_t mode) {
    auto* b = new Button(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, top, kButtonSize, kButtonSize);
    b->setFocusPolicy(Qt::NoFocus);
    b->Init(QString::fromLatin1(rest), QString(), QString::fromLatin1(over), QString(), true, true, false,
            QString::fromLatin1(overStuck));
    b->CenterGraphic = true;
    b->StaysStuck = true;
    b->SetBackgroundColor(UIStyles::GetBackdropColor());
    // The mode is captured here, so one handler serves all four buttons.
    connect(b, &Button::ButtonPushed, this, [this, mode] { buttonPushed(mode); });
    return b;
}

void NavBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Locked left and right: a button keeps its distance to both edges.
    const int grown = event->size().width() - (event->oldSize().width() < 0 ? kBarWidth : event->oldSize().width());
    // An invalid old size has width -1, and growth is then counted from kBarWidth. A first width
    // of 100 gives 30, which widens the buttons from 70 to 100.
    if (grown == 0)
        return;
    for (Button* b : {mTimesheet, mFavorites, mReports, mProjects})
        b->resize(std::max(0, b->width() + grown), b->height());
}

void NavBar::buttonPushed(int64_t mode) {
    Button* b = mode == 1 ? mTimesheet : mode == 2 ? mFavorites : mode == 5 ? mReports : mProjects;
    if (mode != 3) {
        // The colour is set before SetState presses the button, so it is in place by then.
        b->SetBackgroundColorWhenSticky(UIStyles::GetSidebarButtonActiveBackgroundColor());
        SetState(mode);
        return;
    }
    try {
        b->SetBackgroundColorWhenSticky(UIStyles::GetSidebarButtonActiveBackgroundColor());
        SetState(mode);
    } catch (...) {
        logCaught("NavBar.bProjects.ButtonPushed");
    }
}

// Call Kill before passing another view state: the new listener replaces the old one here without
// unsubscribing it. A null state is stored and nothing is subscribed.
void NavBar::InitUIState(UIState* state) {
    mUIState = state;
    if (!state)
        return;
    // The guarded pointer turns null when the bar is destroyed, so a listener that outlives the
    // bar does nothing.
    QPointer<NavBar> self(this);
    mListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) { return self ? self->ReceiveBC(value) : false; },
        [self](const QVariant& value) {
            if (self)
                self->ReceiveBCDelete(value);
        });
    state->Subscribe(mListener);
}

void NavBar::Kill() {
    try {
        if (!mUIState)
            return;
        // The view state gets the raw pointer, so unsubscribing must come before the listener is
        // reset. Clearing mUIState is what makes a second Kill return early.
        mUIState->Unsubscribe(mListener.get());
        mUIState = nullptr;
        mListener.reset();
    } catch (...) {
        logCaught("NavBar.Kill");
    }
}

// Throws without a view state, before the request is counted; SetState catches and logs that.
void NavBar::requestMode(int64_t mode) {
    if (!mUIState)
        throw std::runtime_error("the bar has no view state");
    ++ModeRequests;
    mUIState->SetMode(int(mode), true);
}

void NavBar::SetState(int64_t mode) {
    try {
        // Asking for the mode already held leaves the buttons alone but still requests the mode
        // from the view state.
        if (mode == mButtonDepressed) {
            requestMode(mode);
            return;
        }
        // Back modes keep the bar as it is. The reports mode has its button
        // like the others.
        if (mode > 5)
            return;
        // Set before the Press below, so a SetState call that arrives during it takes the short
        // branch above and does not press again.
        mButtonDepressed = mode;
        if (mode != 2)
            mFavorites->SetStuck(false);
        if (mode != 1)
            mTimesheet->SetStuck(false);
        if (mode != 3)
            mProjects->SetStuck(false);
        if (mode != 5)
            mReports->SetStuck(false);
        // A mode without a button presses none: mode 4 releases all four and is still requested.
        if (mode == 2)
            mFavorites->Press();
        else if (mode == 1)
            mTimesheet->Press();
        else if (mode == 3)
            mProjects->Press();
        else if (mode == 5)
            mReports->Press();
        requestMode(mode);
    } catch (...) {
        logCaught("NavBar.SetState");
    }
}

bool NavBar::ReceiveBC(const QVariant& value) {
    try {
        if (!value.canConvert<UIState*>() || !value.value<UIState*>()) {
            Debug::Warning(QStringLiteral("NavBar.ReceiveBC received non UIstate"), 3);
            return false;
        }
        if (!mUIState)
            throw std::runtime_error("the bar has no view state");
        ModeState* state = mUIState->GetCurrentState();
        if (!state)
            throw std::runtime_error("no current mode");
        // The broadcast value is only checked for its type; the mode is read from the view state
        // the bar holds.
        SetState(state->Mode());
    } catch (...) {
        logCaught("NavBar.ReceiveBC");
    }
    return false;
}

void NavBar::ReceiveBCDelete(const QVariant&) {
    Debug::Warning(QStringLiteral("Unused"), 3);
}
