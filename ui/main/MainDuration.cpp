/*
 * Shows the current session's duration or expense amount and swaps itself for an editing twin when
 * the pointer reaches it or the program tabs in. Session broadcasts arrive through a listener
 * object, which passes them to the widget; there they start or stop the one-second timer and
 * redraw the text. Each tick only redraws, reading the time from the session again, so late ticks
 * add no error. On a swap the base class puts the twin in place first, then emits a signal on
 * which the twin is loaded with the bound session.
 */
#include "ui/main/MainDuration.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "settings/Preferences_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/MainDurationEditing.h"

#include <QFontMetrics>
#include <QLocale>

namespace {
// Runs the body and logs what it throws, so a failure ends that body early while the caller
// carries on. rethrowIfEnding sees the exception first, so one it passes on is not swallowed here.
template <typename F>
void guarded(const char* context, F&& body) {
    try {
        body();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QString::fromLatin1(context), 3, std::current_exception());
    }
}
}  // namespace

TextFieldDisplay::TextFieldDisplay(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    // Without tracking, Qt delivers move events only while a button is held.
    setMouseTracking(true);
}

void TextFieldDisplay::SetTextField(MainDurationEditing* twin) {
    mChild = twin;
    if (twin)
        twin->Display = this;
}

// The order matters: ShowControl pairs the twin with this display and reparents it, which hides it
// in Qt, so show() has to follow. setText can mark the twin dirty; the signal comes last because
// its handler calls the twin's Init, which refills the text from the session and clears that mark.
void TextFieldDisplay::ShowChildControl() {
    if (!mChild)
        throw NilObjectException(QStringLiteral("TextFieldDisplay: no editing field"));
    mChild->ShowControl(this);
    mChild->setText(text());
    hide();
    mChild->show();
    mChild->raise();
    Q_EMIT DisplayingChildField();
}

void TextFieldDisplay::enterEvent(QEnterEvent* event) {
    QLineEdit::enterEvent(event);
    if (mChild)
        ShowChildControl();
}

void TextFieldDisplay::mouseMoveEvent(QMouseEvent* event) {
    QLineEdit::mouseMoveEvent(event);
    // A move that arrives once the swap has hidden the display must not load the editor again.
    if (mChild && isVisible())
        ShowChildControl();
}

// Broadcasters are handed this shared object instead of the widget, whose lifetime Qt's parent
// ownership governs.
class MainDuration::Listener : public BroadcastListener {
public:
    explicit Listener(MainDuration* owner) : mOwner(owner) {}
    bool ReceiveBC(const QVariant& value) override { return mOwner ? mOwner->ReceiveBC(value) : false; }
    void ReceiveBCDelete(const QVariant& value) override {
        if (!mOwner)
            return;
        guarded("MainDuration.ReceiveBCDelete", [&] {
            const auto session = value.value<std::shared_ptr<Session>>();
            // Caught by the surrounding guard, so a wrong payload ends as a log entry.
            if (!session)
                throw TypeMismatchException(QStringLiteral("not a session"));
            mOwner->SessionDeleted(session);
        });
    }
    QPointer<MainDuration> mOwner;
};

MainDuration::MainDuration(QWidget* parent) : TextFieldDisplay(parent), mListener(std::make_shared<Listener>(this)) {
    connect(this, &TextFieldDisplay::DisplayingChildField, this, &MainDuration::DisplayTextField);
}

MainDuration::~MainDuration() {
    // Cleared before the members go, so a listener still held elsewhere answers false or returns
    // without touching a half-destroyed widget.
    mListener->mOwner = nullptr;
    if (mSession)
        mSession->Unsubscribe(mListener.get());
    if (auto clicks = mClicks.lock())
        clicks->DeRegister(mListener.get());
}

void MainDuration::Init(QWidget* arrows, const std::shared_ptr<Broadcaster>& clicks, MainDurationEditing* editor,
                        UIState* state) {
    guarded("MainDuration.Init", [&] {
        mArrows = arrows;
        mSession.reset();
        mEditor = editor;
        mState = state;
        QPalette pal = palette();
        pal.setColor(QPalette::Text, QColor(66, 174, 139));
        setPalette(pal);
        QFont f = font();
        f.setPointSize(22);
        f.setWeight(QFont::Light);
        setFont(f);
        const App* app = App::instance();
        const QString symbol = app && app->Prefs ? app->Prefs->MoneySymbol : QStringLiteral("$");
        const QString nl = QStringLiteral("\n");
        setToolTip(QStringLiteral("Enter duration or expense. ") + nl + QStringLiteral("Try: 1.5  1h30  1:30   90   90m") +
                   nl + QStringLiteral("Try: ") + symbol + QStringLiteral("15.99") + nl + nl +
                   QStringLiteral("Subtract time: -90m  -1:30") + nl + QStringLiteral("Add time: +90m  +1:30 ") + nl +
                   nl + nl + QStringLiteral("Shortcuts") + nl + QStringLiteral("Minutes: Arrow keys, PageUp, PageDown. ") +
                   nl + QStringLiteral("Hours: Hold Shift ") + nl);
        // Held weakly: the widget does not keep the broadcaster alive, and the destructor
        // deregisters only if it still exists.
        mClicks = clicks;
        if (clicks)
            clicks->Register(mListener);
        SetTextField(editor);
    });
}

void MainDuration::SetSession(const std::shared_ptr<Session>& session) {
    guarded("MainDuration.SetSession", [&] {
        if (mSession)
            mSession->Unsubscribe(mListener.get());
        if (session) {
            session->Subscribe(mListener);
            // Bound before SessionChanged runs, which compares its argument with mSession and
            // would otherwise log a foreign session.
            mSession = session;
            SessionChanged(session);
        } else {
            Reset();
        }
    });
}

// With the session gone, Update empties the text and stops the timer.
void MainDuration::Reset() {
    if (mSession)
        mSession->Unsubscribe(mListener.get());
    mSession.reset();
    Update();
}

// Returns true only for a non-null session. A string is turned down silently; other payloads are
// logged first.
bool MainDuration::ReceiveBC(const QVariant& value) {
    try {
        if (const auto session = value.value<std::shared_ptr<Session>>()) {
            SessionChanged(session);
            return true;
        }
        if (value.typeId() == QMetaType::QString)
            return false;
        Debug::Warning(QStringLiteral("MainDuration.ReceiveBC unknown data of type") + QString::number(value.typeId()),
                       3);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainDuration.ReceiveBC"), 3, std::current_exception());
    }
    return false;
}

void MainDuration::SessionChanged(const std::shared_ptr<Session>& session) {
    guarded("MainDuration.SessionChanged", [&] {
        if (App::Quitting() || !session)
            return;
        if (session != mSession)
            Debug::Warning(QStringLiteral("MainDuration.SessionChanged got broadcast from session other than ours "
                                          "with comment ") +
                               session->Comment(),
                           3);
        // Acts only on a change of state, because start() on a running timer would begin its
        // interval anew with each broadcast.
        if (session->IsTiming() && !Timing)
            StartTiming();
        if (Timing && !session->IsTiming())
            StopTiming();
        Update();
    });
}

void MainDuration::SessionDeleted(const std::shared_ptr<Session>& session) {
    guarded("MainDuration.SessionDeleted", [&] {
        if (mSession && session == mSession)
            Reset();
    });
}

void MainDuration::StartTiming() {
    Timing = true;
    if (!mTimer) {
        mTimer = new QTimer(this);
        mTimer->setInterval(kTickMs);
        connect(mTimer, &QTimer::timeout, this, &MainDuration::TimerAction);
    }
    mTimer->start();
    // The first tick is a full interval away, so the text is refreshed now.
    Update();
}

void MainDuration::StopTiming() {
    guarded("MainDuration.StopTiming", [&] {
        Timing = false;
        if (mTimer)
            mTimer->stop();
    });
}

void MainDuration::TimerAction() {
    if (Timing)
        Update();
    else
        Debug::Warning(QStringLiteral("MainDuration.TimerAction but was not timing"), 3);
}

// A standard exception yields 0; any other type travels on to the guard in Update.
int64_t MainDuration::GetTime() const {
    try {
        return mSession ? mSession->GetTimeUnrounded() : 0;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("MainDuration.GetTime: ") + QString::fromLatin1(typeid(e).name()), 3);
        return 0;
    }
}

// Parts that are zero are left out, and the trailing space stays: 5400 gives "1h 30m ", 3601 gives
// "1h 1s". Zero and negative values leave no positive part and become "0m".
QString MainDuration::FormatTime(int64_t seconds) {
    const int64_t hours = seconds / 3600;
    const int64_t minutes = (seconds - hours * 3600) / 60;
    const int64_t rest = seconds - hours * 3600 - minutes * 60;
    QString text;
    if (hours > 0)
        text += QString::number(hours) + QStringLiteral("h ");
    if (minutes > 0)
        text += QString::number(minutes) + QStringLiteral("m ");
    if (rest > 0)
        text += QString::number(rest) + QStringLiteral("s");
    return text.isEmpty() ? QStringLiteral("0m") : text;
}

QString MainDuration::FormatMoney(Currency amount, bool withSymbol) {
    const App* app = App::instance();
    const QString symbol = withSymbol && app && app->Prefs ? app->Prefs->MoneySymbol : QString();
    const qint64 signedCents = amount.toCentsRounded();
    const bool negative = signedCents < 0;
    // The sign is split off before dividing, since -5 / 100 is 0 and would lose it. With the
    // symbol "$" and a point as decimal sign, -5 cents becomes "$-0.05".
    const qint64 cents = std::abs(signedCents);
    QString whole = QLocale().toString(cents / 100);
    const QString frac = QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
    return symbol + (negative ? QStringLiteral("-") : QString()) + whole + QLocale().decimalPoint() + frac;
}

void MainDuration::Update() {
    guarded("MainDuration.Update", [&] {
        if (!mSession) {
            setText(QString());
            // Also ends the ticking when the session went away while timing.
            StopTiming();
        } else if (mSession->ExpenseAmount().raw() != 0) {
            // A non-zero amount takes precedence over the time.
            setText(FormatMoney(mSession->ExpenseAmount(), true));
        } else {
            setText(FormatTime(GetTime()));
        }
        QFont f = font();
        f.setPointSize(static_cast<int>(f.pointSizeF()));
        // Fifteen pixels are added to the text's width before the minimum applies: a text of 50
        // gives 65 and is held at 80, one of 100 gives 115.
        const int w = QFontMetrics(f).horizontalAdvance(text()) + 15;
        resize(std::max(w, kMinimumWidth), height());
        QPalette pal = palette();
        pal.setColor(QPalette::Base, ColourScheme::IsDarkMode() ? QColor(23, 23, 23, 0) : QColor(Qt::white));
        setPalette(pal);
    });
}

// Needs a twin, as ShowChildControl throws without one. Focus comes last because the twin's focus
// handler places the arrows that its Init has just received.
void MainDuration::TabInto() {
    ShowChildControl();
    if (ChildControl())
        ChildControl()->setFocus();
}

void MainDuration::DisplayTextField() {
    guarded("MainDuration.DisplayTextField", [&] {
        if (!mEditor) {
            Debug::Warning(QStringLiteral("MainDuration.DisplayTextField nil textfield"), 3);
            return;
        }
        mEditor->Init(mSession, mArrows, mState);
        if (mState)
            mState->MainAreaIsEditing = true;
    });
}
