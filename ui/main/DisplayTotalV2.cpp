/*
 * Shows the time and money totals of a session list in a label, either for the selected rows or
 * for the whole list. Session posts, selection changes and clicks end in Update, which builds the
 * text from two shared fields: ShowWhat (0 selection, 1 without invoiced or reported items, 2 all)
 * and ShowSelectionOnly, which hides the label in modes 1 and 2. Posts of the view state set these
 * two fields without redrawing. Init binds the list, the state and the line that is shown and
 * hidden with the label; Update does nothing until a list is bound.
 */
#include "ui/main/DisplayTotalV2.h"

#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsWindows.h"
#include "model/money/Number.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <QItemSelectionModel>
#include <QMouseEvent>

namespace {
// The fallback is built on first need and lives until the program ends, so the reference returned
// for it stays valid.
const Number& formatter() {
    if (App* app = App::instance(); app && app->TimeFormatter)
        return *app->TimeFormatter;
    static const Number plain;
    return plain;
}
}  // namespace

DisplayTotalV2::DisplayTotalV2(QWidget* parent) : QLabel(parent) {
    mTotals = std::make_shared<FixedTotals>();
}

DisplayTotalV2::~DisplayTotalV2() {
    App* app = App::instance();
    if (app && app->SessionBroadcaster && mListener)
        app->SessionBroadcaster->DeRegister(mListener.get());
    if (mState && mListener)
        mState->Unsubscribe(mListener.get());
}

void DisplayTotalV2::Init(SessionBox_o* list, UIState* state, QWidget* line, bool) {
    mySessionBox = list;
    MyLine = line;
    SetShowWhat(0);
    // One listener is made and reused by later calls, so Reset does not leave an older one behind.
    // Its guarded pointer turns a late post into a no-op once the label is gone.
    if (!mListener) {
        QPointer<DisplayTotalV2> self(this);
        mListener = std::make_shared<FunctionListener>(
            [self](const QVariant& v) { return self ? self->ReceiveBC(v) : false; },
            [self](const QVariant& v) {
                if (self)
                    self->ReceiveBCDelete(v);
            });
    }
    if (App* app = App::instance(); app && app->SessionBroadcaster)
        app->SessionBroadcaster->Register(mListener);
    ShowSelectionOnly = true;
    if (mState && mState != state)
        mState->Unsubscribe(mListener.get());
    mState = state;
    if (state)
        state->Subscribe(mListener);
    // The watch on an earlier list has to go, or its selection would keep driving this label. The
    // new one is tied to the list's present selection model; a list given another model needs Init
    // or Reset again.
    disconnect(mSelectionWatch);
    if (list && list->selectionModel()) {
        QPointer<SessionBox_o> watched(list);
        mSelectionWatch = connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, watched] {
            if (watched)
                SelectionChanged(watched->SelectedRowCount());
        });
    }
}

void DisplayTotalV2::Reset(SessionBox_o* list) {
    // Init does not redraw, so the old list's text is cleared here.
    setText(QString());
    Init(list, mState, MyLine, false);
}

int DisplayTotalV2::selectedRows() const {
    return mySessionBox ? mySessionBox->SelectedRowCount() : Selections;
}

// Mode 0 also turns ShowSelectionOnly on, but modes 1 and 2 do not turn it off. A value outside 0
// to 2 becomes 1 with a warning and leaves the tooltip as it was.
void DisplayTotalV2::SetShowWhat(int value) {
    if (value < 0 || value > 2) {
        ShowWhat = 1;
        Debug::Warning(QStringLiteral("DISPLAY TOTAL DOESN'T KNOW WHAT IT'S DOING. (a)"), 3);
        return;
    }
    ShowWhat = value;
    if (value == 0) {
        ShowSelectionOnly = true;
        setToolTip(QStringLiteral("Totals of your selected items."));
    } else if (value == 1) {
        setToolTip(QStringLiteral("Totals not including invoiced/reported sessions and expenses"));
    } else {
        setToolTip(QStringLiteral("Totals including all sessions and expenses"));
    }
}

void DisplayTotalV2::SelectionChanged(int selected) {
    Selections = selected;
    // A total of fewer than two rows says nothing new, so mode 2 takes over. With
    // ShowSelectionOnly still on, that hides the label: going from three selected rows to one
    // makes it disappear.
    SetShowWhat(selected < 2 ? 2 : 0);
    Update();
}

void DisplayTotalV2::MyMouseDown() {
    if (ShowSelectionOnly)
        return;
    int next = ShowWhat + 1;
    if (next > 2)
        next = 0;
    // Without a selection the click skips mode 0, so 2 goes to 3, 0 and then 1, and clicks
    // alternate between 1 and 2. Reaching mode 0 turns ShowSelectionOnly on, and further clicks
    // are ignored until it is turned off, as ReceiveBC does.
    if (next == 0 && Selections == 0)
        next = 1;
    SetShowWhat(next);
    Update();
}

QString DisplayTotalV2::GetDuration(int64_t seconds) const {
    const App* app = App::instance();
    // Style 0 also serves when there are no preferences yet. A style other than 0, 1 or 2 gives an
    // empty duration, and the money is still shown.
    const int64_t style = app && app->Prefs ? app->Prefs->ShowDurationAs.load() : 0;
    switch (style) {
    case 0: return formatter().FormatTime(seconds, 4);
    case 1: return formatter().FormatTime(seconds, 10);
    case 2: return formatter().FormatTime(seconds, 11);
    default: return QString();
    }
}

void DisplayTotalV2::ShowLabel() {
    show();
    if (MyLine)
        MyLine->show();
}

void DisplayTotalV2::HideLabel() {
    hide();
    if (MyLine)
        MyLine->hide();
}

void DisplayTotalV2::Update() {
    try {
        const App* app = App::instance();
        // Leaving here keeps the text and visibility as they were, so a freeze needs a later call
        // to bring the label up to date.
        if (!app || app->IsQuiting() || app->Freeze.load() || !mySessionBox || !mTotals)
            return;
        const QString separator = Wrap ? QStringLiteral("\n") : QStringLiteral(" ");
        QString text;
        switch (ShowWhat) {
        case 3: HideLabel(); return;
        case 0:
            if (selectedRows() < 2) {
                HideLabel();
                return;
            }
            ShowLabel();
            text = QStringLiteral("Selected") + separator + GetDuration(mTotals->GetTotalTime(true, true)) +
                   QStringLiteral(" / ") +
                   formatter().FormatMoney(mTotals->GetSelectionTotalMoney(true, true, false), true, true);
            break;
        case 1:
        case 2: {
            if (ShowSelectionOnly) {
                HideLabel();
                return;
            }
            ShowLabel();
            const bool all = ShowWhat == 2;
            text = GetDuration(mTotals->GetTotalTime(all, false)) + QStringLiteral(" / ") +
                   formatter().FormatMoney(mTotals->GetTotalMoney(all, true, true, false), true, true);
            if (ShowTotalPrefix)
                text = QStringLiteral("Total") + separator + text;
            if (ShowTotalSuffix)
                text += all ? QStringLiteral(" (all)") : QStringLiteral(" (excluding checked items)");
            break;
        }
        default: Debug::Warning(QStringLiteral("DISPLAY TOTAL DOESN'T KNOW WHAT IT'S DOING."), 3); break;
        }
        // The length includes the prefix and the line break. A wrapped text of 27 characters is
        // cut to 24, while one of 26 stays whole.
        if (Wrap && text.size() > 26)
            text.chop(3);
        setText(text);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DisplayTotalV2.Update"), 3, std::current_exception());
    }
}

bool DisplayTotalV2::ReceiveBC(const QVariant& value) {
    try {
        const App* app = App::instance();
        if (app && app->Freeze.load())
            return false;
        // The check for a bound state matters: a variant holding something else gives a null
        // pointer, which would equal a null state, and a session post would be taken for a state
        // post.
        if (mState && value.value<UIState*>() == mState.data()) {
            ModeState* mode = mState->GetCurrentState();
            const int segment = mode ? mode->SegmentedLabelState() : 0;
            // Tested before the filters, so these segments stay with the selection total even
            // while filters are active.
            if (segment == 7 || segment == 22 || segment == 8) {
                ShowSelectionOnly = true;
                ShowWhat = 0;
            } else if ((mode && mode->ViewData() && mode->ViewData()->FiltersAreActive()) || segment == 5) {
                ShowSelectionOnly = false;
                ShowWhat = 2;
            } else {
                ShowSelectionOnly = true;
                ShowWhat = 0;
            }
            return true;
        }
        if (value.value<std::shared_ptr<Session>>()) {
            Update();
            return true;
        }
        Debug::Warning(QStringLiteral("DisplayTotalV2.ReceiveBC received non session"), 2);
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("DisplayTotalV2.ReceiveBC"), 3, std::current_exception());
        return false;
    }
}

void DisplayTotalV2::ReceiveBCDelete(const QVariant& value) {
    try {
        // The exception is caught just below and passed to Cascade with this method's name,
        // whereas ReceiveBC only logs a warning for a wrong value.
        if (!value.value<std::shared_ptr<Session>>())
            throw TypeMismatchException(QStringLiteral("not a session"));
        Update();
    } catch (const std::exception& e) {
        rethrowIfEnding(std::current_exception());
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("DisplayTotal: ReceiveBCDelete"));
    }
}

// Decides the cursor only; MyMouseDown tests ShowSelectionOnly itself and does not ask which
// window is in front.
bool DisplayTotalV2::ClicksSwitch() const {
    return !ShowSelectionOnly && Utils::GetFrontWindow(true) == window();
}

void DisplayTotalV2::mousePressEvent(QMouseEvent* event) {
    MyMouseDown();
    QLabel::mousePressEvent(event);
}

void DisplayTotalV2::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (ClicksSwitch())
        setCursor(Qt::PointingHandCursor);
}

void DisplayTotalV2::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (ClicksSwitch())
        setCursor(Qt::ArrowCursor);
}
