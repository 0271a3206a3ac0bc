#include "ui/controls/RetroactiveTimeEdit.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsDurations.h"
#include "core/utils/UtilsMoments.h"
#include "core/utils/UtilsTyped.h"
#include "core/utils/UtilsTypedTimes.h"
#include "model/money/Number.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/Button.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/RetroactiveHost.h"
#include "ui/controls/TypedRefusal.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/UpDownArrows.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

void warn(const char* where) {
    const std::exception_ptr e = std::current_exception();
    rethrowIfEnding(e);
    Debug::WarningFor(QString::fromLatin1(where), 3, e);
}

// Whole seconds from the moment to now, truncated toward zero.
qint64 secondsUntilNow(const Date& moment) {
    return static_cast<qint64>(Date::now().UnixSeconds() - moment.UnixSeconds());
}

// What a timer holds before its stop: the work stored apart from the
// running stretch, and the seconds of that stretch (none while paused).
struct WorkBeforeStop {
    int64_t stored = 0;
    int64_t running = 0;
    bool timing = false;
};

WorkBeforeStop workBeforeStop(Session& s) {
    return {s.DurationNotIncludingRunningTimer(), s.GetActiveTimerDuration(), s.IsTiming()};
}

// The stopped session's work up to `end`, a moment between its start and
// now. The time from `end` to now comes off the work, and a pause is never
// counted as work: with no pause that is the time from the start to `end`.
// An end inside the running stretch takes off what ran after it, all pauses
// lying before; an end before the stretch, or while paused, keeps the work
// done before it, up to the time from the start to `end` (the session keeps
// no record of where its pauses lay).
int64_t workedUntil(Session& s, const WorkBeforeStop& before, const Date& end) {
    const double now = Date::now().UnixSeconds();
    const int64_t toEnd = std::max<int64_t>(0, int64_t(std::trunc(end.UnixSeconds() - s.TheDate().UnixSeconds())));
    const int64_t afterEnd = std::max<int64_t>(0, int64_t(std::trunc(now - end.UnixSeconds())));
    if (before.timing && afterEnd <= before.running) {
        const int64_t sinceStart = int64_t(std::trunc(now - s.TheDate().UnixSeconds()));
        const int64_t paused = std::max<int64_t>(0, sinceStart - (before.stored + before.running));
        return std::max<int64_t>(0, toEnd - paused);
    }
    return std::min(before.stored, toEnd);
}

// Ends the stopped session as of `end` with the work it did up to then.
void endAsOf(Session& s, const WorkBeforeStop& before, const Date& end) {
    const int64_t worked = workedUntil(s, before, end);
    if (worked == int64_t(std::trunc(end.UnixSeconds() - s.TheDate().UnixSeconds()))) {
        s.SetEndTime(end);
        return;
    }
    s.SetTime(worked);
    s.Update(true, false, std::nullopt, false);
}

// A time of day as typed into the start-time field: its minute and the
// hours it may name. A 12-hour clock shows an unmarked 1:00 to 12:59 twice a
// day, so such a time names both halves of the day ("12:30" is 0:30 and
// 12:30, "1:00" 1:00 and 13:00); a time marked AM or PM, one written with an
// hour of 0 or past 12, and every time on a 24-hour clock name one hour.
struct TimeOfDayTyped {
    int minute = 0;
    QList<int> hours;
};

std::optional<TimeOfDayTyped> timeOfDayTyped(const QString& text) {
    const std::optional<Date> time = Utils::ParseTime(text);
    if (!time)
        return std::nullopt;
    TimeOfDayTyped typed{time->Minute(), {time->Hour()}};
    const QLocale locale;
    if (!Utils::ClockIs24Hour(locale)) {
        const std::optional<Utils::TypedTime> asTyped = Utils::ReadTypedTime(text, locale, false);
        const std::optional<Utils::TypedTime> asWritten = Utils::ReadTypedTime(text, locale, true);
        if (asTyped && asWritten && asTyped->half == Utils::DayHalf::None && asWritten->hour >= 1 &&
            asWritten->hour <= 12)
            typed.hours = {asWritten->hour % 12, asWritten->hour % 12 + 12};
    }
    return typed;
}

// Whether the date's wall clock shows the typed time of day.
bool shows(const Date& date, const TimeOfDayTyped& typed) {
    return date.Minute() == typed.minute && typed.hours.contains(date.Hour());
}

// The start the typed time means near `now`: the latest moment not after
// now that any of its hours names.
Utils::MomentMeant startMeant(const TimeOfDayTyped& typed, int second, const Date& now) {
    std::optional<Utils::MomentMeant> best;
    const double present = now.UnixSeconds();
    for (const int hour : typed.hours) {
        const Utils::MomentMeant m = Utils::StartMeant(hour, typed.minute, second, now);
        if (!best) {
            best = m;
            continue;
        }
        // One gone beats one to come; of two gone the later, of two to
        // come the sooner.
        const double at = m.moment.UnixSeconds(), bestAt = best->moment.UnixSeconds();
        const bool past = at <= present, bestPast = bestAt <= present;
        const bool better = past != bestPast ? past : (past ? at > bestAt : at < bestAt);
        if (better)
            best = m;
    }
    return *best;
}

// The end the typed time means for a timer running from `from` until `now`:
// the latest moment in that span that any of its hours names.
std::optional<Utils::MomentMeant> endMeant(const TimeOfDayTyped& typed, int second, const Date& from,
                                           const Date& now) {
    std::optional<Utils::MomentMeant> best;
    for (const int hour : typed.hours) {
        const std::optional<Utils::MomentMeant> m = Utils::EndMeant(hour, typed.minute, second, from, now);
        if (m && (!best || m->moment.UnixSeconds() > best->moment.UnixSeconds()))
            best = m;
    }
    return best;
}

// "1h 30m", "2h", "45m", "0m": whole hours and minutes (the formatter's
// mode 6).
QString hoursAndMinutes(qint64 seconds) {
    if (App* app = App::instance(); app && app->TimeFormatter)
        return app->TimeFormatter->FormatTime(seconds, 6);
    static const Number plain;
    return plain.FormatTime(seconds, 6);
}

}  // namespace

// ---------------------------------------------------------------- EditStartTime

EditStartTime::EditStartTime(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::textEdited, this, &EditStartTime::textChange);
}

void EditStartTime::Update() {
    if (Freeze || !myContainer)
        return;
    setText(Utils::ShortTimeWorking(myContainer->StartTime()));
}

void EditStartTime::textChange() {
    if (Freeze || !myContainer)
        return;
    Freeze = true;
    struct Thaw {
        bool& flag;
        ~Thaw() { flag = false; }
    } thaw{Freeze};
    const std::optional<TimeOfDayTyped> time = timeOfDayTyped(text());
    if (time) {
        // The moment the typed time of day means near now: 23:50 typed
        // at 00:20 is the 23:50 just gone, not tonight's, and an unmarked
        // 12:30 typed at 13:05 on a 12-hour clock the 12:30 just gone.
        const Date now = Date::now();
        const Utils::MomentMeant meant = startMeant(*time, now.Second(), now);
        if (meant.skipped)
            UserDialogs::instance().Beep();
        myContainer->SetStartTime(meant.moment);
    }
}

void EditStartTime::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    HasFocus = true;
    if (myContainer && myContainer->ArrowStartTime)
        myContainer->ArrowStartTime->show();
}

void EditStartTime::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    HasFocus = false;
    if (myContainer && myContainer->ArrowStartTime)
        myContainer->ArrowStartTime->hide();
}

void EditStartTime::keyPressEvent(QKeyEvent* event) {
    const int code = KeyCodes::of(event);
    if (myContainer && (code == KeyCodes::Return || code == KeyCodes::Enter)) {
        myContainer->Done();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ----------------------------------------------------------------- tfMinutesAgo

tfMinutesAgo::tfMinutesAgo(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::textEdited, this, &tfMinutesAgo::textChange);
}

void tfMinutesAgo::Update() {
    if (Freeze || !myContainer)
        return;
    Unreadable = false;
    setText(Utils::WriteTypedCount(secondsUntilNow(myContainer->StartTime()) / 60, QLocale()));
}

void tfMinutesAgo::textChange() {
    if (Freeze || !myContainer)
        return;
    Freeze = true;
    struct Thaw {
        bool& flag;
        ~Thaw() { flag = false; }
    } thaw{Freeze};
    const qint64 seconds = text().trimmed().isEmpty() ? 0 : Utils::ParseDuration(text());
    Unreadable = seconds < 0;
    if (seconds > 0) {
        // That much time that passed, whatever the wall clock did meanwhile.
        myContainer->SetStartTime(Utils::ElapsedFrom(Date::now(), -double(seconds)));
    }
}

void tfMinutesAgo::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    HasFocus = true;
    if (myContainer && myContainer->ArrowMinutesAgo)
        myContainer->ArrowMinutesAgo->show();
}

void tfMinutesAgo::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    HasFocus = false;
    if (myContainer && myContainer->ArrowMinutesAgo)
        myContainer->ArrowMinutesAgo->hide();
}

void tfMinutesAgo::keyPressEvent(QKeyEvent* event) {
    const int code = KeyCodes::of(event);
    if (myContainer && (code == KeyCodes::Return || code == KeyCodes::Enter)) {
        myContainer->Done();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------- RetroactiveTimeEdit

RetroactiveTimeEdit::RetroactiveTimeEdit(QWidget* parent) : QWidget(parent) {
    setVisible(false);
    resize(kWidth, kHeight);

    lStartStopTimer = new QLabel(QStringLiteral("Start timer at"), this);
    // Right-aligned at 182; room to the left for wider fonts than the design's.
    lStartStopTimer->setGeometry(0, 20, 182, 30);
    lStartStopTimer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // 22 in the window's drawing units, as the panel's layout measures.
    QFont large = UIStyles::GetTextFontLargeSize();
    large.setPixelSize(22);
    lStartStopTimer->setFont(large);

    tfStartTime = new EditStartTime(this);
    tfStartTime->setGeometry(189, 27, 68, 22);
    ArrowStartTime = new UpDownArrows(this);
    ArrowStartTime->move(261, 26);
    ArrowStartTime->hide();

    tfMinutes = new tfMinutesAgo(this);
    tfMinutes->setGeometry(189, 61, 68, 22);
    ArrowMinutesAgo = new UpDownArrows(this);
    ArrowMinutesAgo->move(261, 59);
    ArrowMinutesAgo->hide();

    lMinutesAgo = new QLabel(QStringLiteral("minutes ago"), this);
    lMinutesAgo->setGeometry(279, 61, 188, 20);
    lMinutesAgo->setFont(UIStyles::GetTextFontMediumSize());
    for (QLabel* label : {lStartStopTimer, lMinutesAgo}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, UIStyles::GetTextColorDarkGrey());
        label->setPalette(p);
    }

    bDone = new Button(this);
    bDone->setGeometry(379, 27, 30, 30);
    bDone->Init(QStringLiteral("done_hover"), QString(), QString(), QStringLiteral("Continue"), false, false, false,
                QString());
    bCancel = new Button(this);
    bCancel->setGeometry(425, 27, 30, 30);
    bCancel->Init(QStringLiteral("close"), QString(), QString(), QStringLiteral("Cancel"), false, false, false,
                  QString());
    bDone->setFocusPolicy(Qt::NoFocus);
    bCancel->setFocusPolicy(Qt::NoFocus);
    setTabOrder(tfStartTime, tfMinutes);

    connect(bDone, &Button::ButtonPushed, this, &RetroactiveTimeEdit::Done);
    connect(bCancel, &Button::ButtonPushed, this, [this] {
        try {
            Cancel();
        } catch (...) {
            warn("RetroactiveTimeEdit.bCancel.ButtonPushed");
        }
    });
    connect(ArrowStartTime, &UpDownArrows::Up, this, [this] { MoveStartTime(60); });
    connect(ArrowStartTime, &UpDownArrows::Down, this, [this] { MoveStartTime(-60); });
    connect(ArrowMinutesAgo, &UpDownArrows::Up, this, [this] { MoveStartTime(-60); });
    connect(ArrowMinutesAgo, &UpDownArrows::Down, this, [this] { MoveStartTime(60); });

    mStartTime = Date::now();
    Open();
}

void RetroactiveTimeEdit::Open() {
    AppearanceChanged();
    tfStartTime->Init(this);
    tfMinutes->Init(this);
    move(71, 0);
    if (!host())
        Debug::Warning(QStringLiteral("RetroactiveTimeEdit.Open needs to be on a MainWindow"), 3);
}

RetroactiveHost* RetroactiveTimeEdit::host() const {
    return dynamic_cast<RetroactiveHost*>(window());
}

void RetroactiveTimeEdit::AppearanceChanged() {
    mHasBackground = !ColourScheme::IsDarkMode();
    update();
}

void RetroactiveTimeEdit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (mHasBackground)
        p.fillRect(rect(), QColor(0xFF, 0xFF, 0xFF));
}

void RetroactiveTimeEdit::SetStartTime(const Date& start) {
    mStartTime = start;
    Update();
}

void RetroactiveTimeEdit::MoveStartTime(int seconds) {
    mStartTime = Utils::ElapsedFrom(mStartTime, seconds);
    Update();
}

void RetroactiveTimeEdit::Update() {
    tfMinutes->Update();
    tfStartTime->Update();
    const qint64 d = secondsUntilNow(mStartTime);
    if (d > 3600)
        lMinutesAgo->setText(QStringLiteral("minutes ago (") + hoursAndMinutes(d) + QStringLiteral(")"));
    else
        lMinutesAgo->setText(QStringLiteral("minutes ago"));
}

void RetroactiveTimeEdit::Show() {
    if (isVisible()) {
        Debug::Warning(QStringLiteral("RetroactiveTimeEdit.Show called but already visible."), 2);
        return;
    }
    RetroactiveHost* w = host();
    if (!w)
        throw NilObjectException();
    currentState = w->TheUIState();
    const QString mode = currentState ? currentState->RetroActiveTimerMode : QString();
    if (mode == QLatin1String("Start At"))
        lStartStopTimer->setText(QStringLiteral("Start timer at"));
    else if (mode == QLatin1String("Stop At"))
        lStartStopTimer->setText(QStringLiteral("Stop timer at"));
    else if (mode == QLatin1String("Switch"))
        lStartStopTimer->setText(QStringLiteral("Switch timers at"));
    setVisible(true);
    raise();
    tfMinutes->setFocus();
    SetStartTime(Date::now());
    mStartTime = Utils::ElapsedFrom(mStartTime, -900);
    Update();
    // Selected after the write, ready to be typed over.
    tfMinutes->selectAll();
}

void RetroactiveTimeEdit::keyPressEvent(QKeyEvent* event) {
    const int code = KeyCodes::of(event);
    if (code == KeyCodes::Return || code == KeyCodes::Enter) {
        Done();
        return;
    }
    if (code == KeyCodes::Escape) {
        Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RetroactiveTimeEdit::Done() {
    const QString mode = currentState ? currentState->RetroActiveTimerMode : QString();
    const bool acts = mode == QLatin1String("Start At") || mode == QLatin1String("Stop At") ||
                      mode == QLatin1String("Switch");
    // A typed text that is no time is refused and the panel stays for it to
    // be mended: no timer starts or stops at a moment the user did not type.
    if (acts && tfMinutes->Unreadable) {
        TypedRefusal::Tell(Utils::TypedKind::Duration, tfMinutes->text());
        return;
    }
    if (acts && !timeReadable()) {
        TypedRefusal::Tell(Utils::TypedKind::TimeOfDay, tfStartTime->text());
        return;
    }
    if (mode == QLatin1String("Start At"))
        StartNewTimer();
    else if (mode == QLatin1String("Stop At"))
        StopTimer();
    else if (mode == QLatin1String("Switch"))
        SwitchTimer();
    setVisible(false);
}

std::optional<Utils::MomentMeant> RetroactiveTimeEdit::chosenStart() const {
    const std::optional<TimeOfDayTyped> time = timeOfDayTyped(tfStartTime->text());
    if (!time)
        return std::nullopt;
    const Date now = Date::now();
    // The field shows the panel's start (typed, from the minutes or moved by
    // the arrows): that moment is the one meant, on whichever day or pass of
    // a repeated hour it lies; the seconds are the present's.
    if (shows(mStartTime, *time))
        return Utils::MomentMeant{Utils::ElapsedFrom(mStartTime, double(now.Second() - mStartTime.Second())), false};
    return startMeant(*time, now.Second(), now);
}

std::optional<Date> RetroactiveTimeEdit::chosenEnd(const Date& start) const {
    const std::optional<TimeOfDayTyped> time = timeOfDayTyped(tfStartTime->text());
    if (!time)
        return std::nullopt;
    // Between the session's start and now, with the start's seconds, so that
    // the session lasts whole minutes.
    const Date now = Date::now();
    // The field shows the panel's own moment (minutes typed, or moved by the
    // arrows): that moment is meant, also where the clock showed its time of
    // day twice within the span.
    if (shows(mStartTime, *time)) {
        const Date own = Utils::ElapsedFrom(mStartTime, double(start.Second() - mStartTime.Second()));
        if (own.UnixSeconds() >= start.UnixSeconds() && own.UnixSeconds() <= now.UnixSeconds())
            return own;
    }
    const std::optional<Utils::MomentMeant> meant = endMeant(*time, start.Second(), start, now);
    if (!meant || meant->skipped)
        UserDialogs::instance().Beep();
    if (!meant)
        return std::nullopt;
    return meant->moment;
}

bool RetroactiveTimeEdit::timeReadable() const {
    return Utils::ParseTime(tfStartTime->text()).has_value();
}

void RetroactiveTimeEdit::StartNewTimer() {
    try {
        RetroactiveHost* w = host();
        if (!w)
            throw NilObjectException();
        // Read the moment before changing anything.
        const std::optional<Utils::MomentMeant> meant = chosenStart();
        if (!meant) {
            Debug::Warning(QStringLiteral("RetroactiveTimeEdit.StartNewTimer nil date!"), 3);
            return;
        }
        if (meant->skipped)
            UserDialogs::instance().Beep();
        const Date now = Date::now();
        // A start after the present starts now.
        const Date moment = meant->moment.UnixSeconds() > now.UnixSeconds() ? now : meant->moment;
        if (UIState* state = w->TheUIState())
            state->SetMainAreaShowingPlay(true);
        const std::shared_ptr<Session> session = w->CurrentSession();
        if (!session)
            throw NilObjectException();
        w->StartTiming(nullptr);
        session->SetTheDate(moment);
        session->SetTime(secondsUntilNow(moment));
    } catch (...) {
        warn("RetroactiveTimeEdit.StartNewTimer");
    }
}

void RetroactiveTimeEdit::StopTimer() {
    try {
        RetroactiveHost* w = host();
        if (!w)
            throw NilObjectException();
        if (!timeReadable()) {
            Debug::Warning(QStringLiteral("RetroactiveTimeEdit.StopTimer nil date!"), 3);
            return;
        }
        const std::shared_ptr<Session> session = w->CurrentSession();
        if (!session)
            throw NilObjectException();
        // An end before the start or still to come would be no end: the
        // stop's own end stays.
        const std::optional<Date> end = chosenEnd(session->TheDate());
        const WorkBeforeStop before = workBeforeStop(*session);
        // The end is set before the window closes its area: a timer that
        // carries an amount becomes an expense there, a new record that
        // would keep the stop's end and not the one chosen.
        session->StopTiming(true, false);
        if (end)
            endAsOf(*session, before, *end);
        w->StopTiming(nullptr);
    } catch (...) {
        warn("RetroactiveTimeEdit.StopTimer");
    }
}

void RetroactiveTimeEdit::SwitchTimer() {
    try {
        RetroactiveHost* w = host();
        if (!w)
            throw NilObjectException();
        if (!timeReadable()) {
            Debug::Warning(QStringLiteral("RetroactiveTimeEdit.SwitchTimer nil date!"), 3);
            return;
        }
        const std::shared_ptr<Session> old = w->CurrentSession();
        if (!old)
            throw NilObjectException();
        const std::optional<Date> end = chosenEnd(old->TheDate());
        const WorkBeforeStop before = workBeforeStop(*old);
        old->StopTiming(true, false);
        // Without an end between the start and now the old session ends
        // where the stop put it and the new one begins now: a paused timer's
        // stop lies where its work ended, and the pause since is no one's
        // work.
        const Date moment = end ? *end : Date::now();
        if (end)
            endAsOf(*old, before, *end);
        // The old timer ends through the window, as a stop does: an amount
        // it carries is billed as an expense, or dropped with the message
        // where the member may not bill the project's money.
        w->StopTiming(nullptr);
        if (w->CurrentSession() == old)
            w->CreateEmptySession();
        w->StartTiming(nullptr);
        const std::shared_ptr<Session> next = w->CurrentSession();
        if (!next)
            throw NilObjectException();
        next->SetTheDate(moment);
        next->SetTime(secondsUntilNow(moment));
    } catch (...) {
        warn("RetroactiveTimeEdit.SwitchTimer");
    }
}

void RetroactiveTimeEdit::Cancel() {
    try {
        setVisible(false);
        RetroactiveHost* w = host();
        if (!w) {
            Debug::Warning(QStringLiteral("RetroactiveTimeEdit.Cancel Wrong Window."), 3);
            return;
        }
        if (UIState* state = w->TheUIState()) {
            state->SetMainAreaShowRetroactiveEdit(false);
            state->Update(true);
        }
    } catch (...) {
        warn("RetroactiveTimeEdit.Cancel");
    }
}
