#include "ui/main/StartEndTimeTextField.h"

#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsDurations.h"
#include "core/utils/UtilsMoments.h"
#include "core/utils/UtilsTypedTimes.h"
#include "core/utils/UtilsWindows.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/TypedRefusal.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/FieldGuard.h"
#include "ui/main/MainWindow.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using FieldGuard::guarded;

qint64 wholeSeconds(const Date& d) {
    return static_cast<qint64>(std::floor(d.TotalSeconds()));
}

qint64 wholeMoment(const Date& d) {
    return static_cast<qint64>(std::floor(d.UnixSeconds()));
}

// The clock time of `time` on the calendar day of `day`, as a bare wall-clock
// time (offset 0, so that comparing two compares their wall clocks; seconds
// dropped from neither: the caller has set them).
Date onDayOf(const Date& day, const Date& time, int dayOffset = 0) {
    return Date::fromFields(day.Year(), day.Month(), day.Day() + dayOffset, time.Hour(), time.Minute(),
                            time.Second(), 0);
}

bool sameDay(const Date& a, const Date& b) {
    return a.Year() == b.Year() && a.Month() == b.Month() && a.Day() == b.Day();
}

bool isDayAfter(const Date& later, const Date& earlier) {
    const Date next = Date::fromFields(earlier.Year(), earlier.Month(), earlier.Day() + 1, 0, 0, 0,
                                       earlier.GMTOffset());
    return sameDay(later, next);
}

// The cloud's rows carry moments from 1970 to the end of the year 9999: a
// start moved before that would reach every other copy of the account as
// 1 January 1970, one moved past it would be refused there, while this one
// kept its own. A session that already starts outside (an older file may
// hold one) is not made to move, only kept from going further out.
bool movesOutOfEveryCopysMoments(const Date& from, const Date& to) {
    const double a = from.UnixSeconds();
    const double b = to.UnixSeconds();
    return (b < FieldRanges::kUnixSeconds.lowest && b < a) || (b > FieldRanges::kUnixSeconds.highest && b > a);
}

// "9:00" and "09:00" name one time of day; an empty piece names none.
bool sameTimeOfDay(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    const std::optional<Date> x = Utils::ParseTime(a);
    const std::optional<Date> y = Utils::ParseTime(b);
    return x && y && x->Hour() == y->Hour() && x->Minute() == y->Minute();
}

void setColour(QLineEdit* field) {
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, UIStyles::GetTextColorDarkGrey());
    field->setPalette(pal);
}

}  // namespace

StartEndTimeTextField::StartEndTimeTextField(QWidget* parent) : QLineEdit(parent) {
    // Only a change of the text waits to be read: a field visited, or a key
    // pressed that changed nothing, writes nothing back.
    connect(this, &QLineEdit::textEdited, this, [this] { CurrentEditsWaitingParsing = true; });
}

StartEndTimeTextField::~StartEndTimeTextField() {
    guarded("StartEndTimeTextField.Close", [&] {
        if (mSession && mListener)
            mSession->Unsubscribe(mListener.get());
        mSession.reset();
        mState = nullptr;
    });
}

void StartEndTimeTextField::Init(UIState* state) {
    guarded("StartEndTimeTextField.Init", [&] {
        FirstClick = true;
        mState = state;
        setColour(this);
        const QStringList lines = Utils::is24HourTime()
            ? QStringList{"Try:", "13:00", "10-11", "10:00-11:45", "10 to 11:45", "", "Shortcuts:",
                          "Start time: Arrow keys", "End Time: SHIFT arrow keys"}
            : QStringList{"Try:", "1 PM", "10-11", "10 AM - 11", "10:05-11:15", "10 PM to 3AM", "10 to 11:45", "",
                          "Shortcuts:", "Start time: Arrow keys", "End Time: SHIFT arrow keys"};
        QString tip;
        for (const QString& line : lines)
            tip += line + QLatin1Char('\n');
        setToolTip(tip);
        delete mClearFocusTimer;
        mClearFocusTimer = new QTimer(this);
        mClearFocusTimer->setSingleShot(true);
        mClearFocusTimer->setInterval(100);
        connect(mClearFocusTimer, &QTimer::timeout, this, &StartEndTimeTextField::ClearMyFocus);
        mClearFocusTimer->start();
    });
}

void StartEndTimeTextField::ClearMyFocus() {
    if (mClearFocusTimer) {
        mClearFocusTimer->stop();
        mClearFocusTimer->disconnect(this);
    }
    Utils::ClearFocusFixed(window());
}

void StartEndTimeTextField::SelectAllDeferred() {
    selectAll();
}

void StartEndTimeTextField::AppearanceChanged() {
    setColour(this);
}

void StartEndTimeTextField::SetSession(const std::shared_ptr<Session>& session) {
    guarded("StartEndTimeTextField.SetSession", [&] {
        if (session == mSession)
            return;
        mChangedWhileFocused = false;
        if (mSession && mListener)
            mSession->Unsubscribe(mListener.get());
        mSession = session;
        if (!session) {
            StartTime.reset();
            EndTime.reset();
            return;
        }
        StartTime = Date::now();
        EndTime = Date::now();
        if (!mListener) {
            QPointer<StartEndTimeTextField> self(this);
            mListener = std::make_shared<FunctionListener>(
                [self](const QVariant& v) { return self ? self->ReceiveBC(v) : false; },
                [self](const QVariant& v) {
                    if (self)
                        self->ReceiveBCDelete(v);
                });
        }
        session->Subscribe(mListener);
        UpdateTimesFromSession();
        UpdateDisplay();
    });
}

void StartEndTimeTextField::UpdateTimesFromSession() {
    guarded("StartEndTimeTextField.UpdateTimesFromSession", [&] {
        if (!mSession) {
            Debug::Warning(QStringLiteral("StartEndTimeTextField.UpdateTimesFromSession"), 3);
            return;
        }
        StartTime = mSession->TheDate();
        EndTime = mSession->GetEndTimeUnrounded();
        CurrentEditsWaitingParsing = false;
    });
}

void StartEndTimeTextField::SetDisplayToDate(const Date& date) {
    guarded("StartEndTimeTextField.SetDisplayToDate", [&] {
        StartTime = date;
        EndTime.reset();
        UpdateDisplay();
    });
}

bool StartEndTimeTextField::HaveEndTime() const {
    return EndTime && StartTime && wholeMoment(*EndTime) != wholeMoment(*StartTime);
}

void StartEndTimeTextField::UpdateDisplay() {
    guarded("StartEndTimeTextField.UpdateDisplay", [&] {
        if (!mSession)
            setText(QString());
        if (!StartTime)
            return;
        const QString start = Utils::ShortTimeWorking(*StartTime);
        if (!EndTime) {
            setText(start);
            return;
        }
        const QString range = start + QLatin1Char('-') + Utils::ShortTimeWorking(*EndTime);
        if (mState && mState->MainAreaShowingAddExpense)
            setText(start);
        else if (mState && mState->MainAreaShowingAdd())
            setText(range);
        else if (!mState || !mState->MainAreaShowingPlay())
            setText(range);
        else if (StartTime->Hour() == EndTime->Hour() && StartTime->Minute() == EndTime->Minute())
            setText(start);
        else
            setText(range);
    });
    mShownText = text();
}

int64_t StartEndTimeTextField::GetAdjustmentToRoundTime(const Date& moment, bool later) const {
    const App* app = App::instance();
    if (!app || !app->Prefs)
        throw NilObjectException(QStringLiteral("no preferences"));
    if (app->Prefs->Rounding.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return later ? 300 : -300;
    const int64_t stored = app->Prefs->RoundIncr.load();
    // An increment of 0 means no move; a stored increment outside 1-60 (a
    // hand-edited preferences file) is kept to that range, so that later
    // steps always move later and earlier steps earlier.
    if (stored == 0)
        return 0;
    const int64_t r = std::clamp<int64_t>(stored, 1, 60);
    const int64_t m = moment.Minute();
    if (later)
        return (r - ((m + r) % r)) * 60;
    const int64_t rest = (m + 60 - r) % r;
    return rest != 0 ? -rest * 60 : -r * 60;
}

void StartEndTimeTextField::step(bool later, bool onEnd) {
    if (!mSession)
        throw NilObjectException(QStringLiteral("no session"));
    // Deleted elsewhere while shown here: a change would post it again.
    if (mSession->Deleted())
        return;
    // A range typed and not yet read is what the text shows, and the step
    // starts from it; a typed text refused leaves the session unstepped.
    if (CurrentEditsWaitingParsing) {
        mTypedRefused = false;
        UpdateSessionFromUserText();
        if (mTypedRefused)
            return;
    }
    if (!onEnd) {
        Date moved = mSession->TheDate();
        moved.SetTotalSeconds(moved.TotalSeconds() + double(GetAdjustmentToRoundTime(moved, later)));
        if (movesOutOfEveryCopysMoments(mSession->TheDate(), moved)) {
            UserDialogs::instance().Beep();
            UpdateTimesFromSession();
            UpdateDisplay();
            return;
        }
    }
    // A step that moves nothing (the end stepped down at the start already)
    // is no change: stamped, it would make this copy the newer one over a
    // change made meanwhile on a phone or another computer.
    const double startBefore = mSession->TheDate().TotalSeconds();
    const int64_t lengthBefore = mSession->GetTimeUnrounded();
    const bool unroundedBefore = mSession->DoNotRound();
    {
        FreezeGuard frozen(mSession->Freeze, FreezeGuard::OnExit::Clear);
        if (onEnd) {
            const int64_t s = GetAdjustmentToRoundTime(mSession->GetEndTimeUnrounded(), later);
            mSession->AdjustTime(s, false);
        } else {
            const int64_t s = GetAdjustmentToRoundTime(mSession->TheDate(), later);
            mSession->AdjustDate(s);
            if (HaveEndTime())
                mSession->AdjustTime(-s, false);
        }
    }
    if (mSession->TheDate().TotalSeconds() != startBefore || mSession->GetTimeUnrounded() != lengthBefore ||
        mSession->DoNotRound() != unroundedBefore)
        mSession->Update(false, false, std::nullopt, false);
    UpdateTimesFromSession();
    UpdateDisplay();
}

bool StartEndTimeTextField::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    try {
        auto* main = qobject_cast<MainWindow*>(window());
        if (key == KeyCodes::Return || key == 10) {
            if (!main)
                throw IllegalCastException(QStringLiteral("not in a main window"));
            main->ReturnWasPressed();
            return true;
        }
        if (key == KeyCodes::Tab) {
            Q_EMIT TabPressed(modifiers.testFlag(Qt::ShiftModifier));
            return true;
        }
        if (key == KeyCodes::Escape && main && mState && mState->MainAreaShowingAdd()) {
            main->CloseMainEditingAreaWithoutSaving();
            return true;
        }
        const bool onEnd = modifiers.testFlag(Qt::ShiftModifier) || modifiers.testFlag(Qt::AltModifier);
        if (key == KeyCodes::Up || key == KeyCodes::PageUp) {
            step(true, onEnd);
            return true;
        }
        if (key == KeyCodes::Down || key == KeyCodes::PageDown) {
            step(false, onEnd);
            return true;
        }
        return false;
    } catch (...) {
        return FieldGuard::failed(QStringLiteral("StartEndTimeTextField.KeyDown"));
    }
}

bool StartEndTimeTextField::event(QEvent* e) {
    if (FieldGuard::keepTab(e, [this](QKeyEvent* k) { keyPressEvent(k); }))
        return true;
    return QLineEdit::event(e);
}

void StartEndTimeTextField::keyPressEvent(QKeyEvent* e) {
    // A modifier pressed alone is no key of the text.
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        QLineEdit::keyPressEvent(e);
        return;
    default: break;
    }
    if (KeyDown(KeyCodes::of(e), FieldGuard::modifiers(e))) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void StartEndTimeTextField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // The whole text is selected for typing over a moment later, unless the
    // user has typed meanwhile: keys typed at once after Tab or a click
    // would otherwise be selected and replaced by the next ones.
    if (!FirstClick)
        QTimer::singleShot(100, this, [this, entered = text()] {
            if (hasFocus() && text() == entered)
                SelectAllDeferred();
        });
    GotFocus = true;
    FirstClick = false;
    if (mState)
        mState->MainAreaIsEditing = true;
}

void StartEndTimeTextField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    GotFocus = false;
    UpdateSessionFromUserText();
    // Nothing typed (or nothing left to read): the text still shows the
    // session as it was before a change made meanwhile elsewhere.
    if (mChangedWhileFocused && !CurrentEditsWaitingParsing && mSession && !mSession->Deleted()) {
        UpdateTimesFromSession();
        UpdateDisplay();
    }
    mChangedWhileFocused = false;
}

void StartEndTimeTextField::mousePressEvent(QMouseEvent* e) {
    FirstClick = false;
    QLineEdit::mousePressEvent(e);
}

bool StartEndTimeTextField::ReceiveBC(const QVariant& value) {
    guarded("StartEndTimeTextField.ReceiveBC", [&] {
        const auto session = value.value<std::shared_ptr<Session>>();
        if (!session) {
            Debug::Warning(QStringLiteral("StartEndTimeTextField.ReceiveBC wrong data type"), 3);
            return;
        }
        if (!mSession) {
            Debug::Warning(QStringLiteral("StartEndTimeTextField.ReceiveBCgot update but our session is nil"), 3);
            return;
        }
        if (session != mSession) {
            Debug::Warning(
                QStringLiteral("StartEndTimeTextField.ReceiveBC received update from session that wasn't ours"), 3);
            return;
        }
        if (!GotFocus) {
            UpdateTimesFromSession();
            UpdateDisplay();
        } else {
            mChangedWhileFocused = true;
        }
    });
    return false;
}

void StartEndTimeTextField::refuse(Utils::TypedKind kind) {
    mTypedRefused = true;
    const QString typed = text();
    // Nothing is written, and the field shows the session again: leaving it
    // once more asks nothing twice.
    UpdateTimesFromSession();
    UpdateDisplay();
    TypedRefusal::Tell(kind, typed);
}

void StartEndTimeTextField::UpdateSessionFromUserText() {
    if (!mSession || !CurrentEditsWaitingParsing || text().trimmed().isEmpty())
        return;
    // Deleted elsewhere while the user typed: writing the range would post
    // the session again and could bring it back.
    if (mSession->Deleted())
        return;
    try {
        const Utils::TypedRangeText typed = Utils::SplitTypedRange(text());
        QString startText = typed.start;
        QString endText = typed.end;
        const Utils::TypedKind kind = typed.separators > 0 ? Utils::TypedKind::Range : Utils::TypedKind::TimeOfDay;
        if (typed.separators > 1)
            return refuse(kind);

        // The session's times as the local clock shows them (a start read
        // from the data file carries the offset of the day it was read on).
        const Date sessionStart = Utils::OnLocalClock(mSession->TheDate());
        const Date sessionEnd = Utils::ElapsedFrom(sessionStart, double(mSession->GetTimeUnrounded()));

        // The text stays as it was while the field has the focus, though the
        // session may change meanwhile (another window, a sync). A piece the
        // user left as it was shown (the same text, or the same time of day)
        // is the session's own moment as the session has it now: its seconds
        // and a change made elsewhere to it stand beside the user's. Only a
        // typed piece is read, and only a typed end is folded.
        const Utils::TypedRangeText shown = Utils::SplitTypedRange(mShownText);
        const auto leftAsShown = [this](const QString& piece, const QString& shownPiece) {
            return !mReadTypedWhole && !piece.isEmpty() && (piece == shownPiece || sameTimeOfDay(piece, shownPiece));
        };
        // The same the other way: a start marked PM before an end written
        // without a half names the end's half too when the end read as a
        // morning time would lie more than twelve hours after the start (on
        // the next day): "1pm-2" is an hour, never thirteen into the night.
        // An end that lies before the start in the afternoon ("9 PM-5") is
        // the night's.
        const auto endInStartsAfternoon = [&]() -> std::optional<int> {
            if (endText.isEmpty())
                return std::nullopt;
            const std::optional<Utils::TypedTime> startWritten =
                Utils::ReadTypedTime(startText, QLocale(), Utils::is24HourTime());
            const std::optional<Utils::TypedTime> endWritten = Utils::ReadTypedTime(endText, QLocale(), true);
            if (!startWritten || startWritten->half != Utils::DayHalf::Afternoon || !endWritten ||
                endWritten->half != Utils::DayHalf::None || endWritten->hour < 1 || endWritten->hour > 11 ||
                (endWritten->hour + 12) * 60 + endWritten->minute <= startWritten->hour * 60 + startWritten->minute)
                return std::nullopt;
            return endWritten->hour + 12;
        }();
        const bool endLeft = !endInStartsAfternoon && leftAsShown(endText, shown.end);
        // An afternoon mark written once, at the end, names the start's half
        // too when the start read as a morning time would lie more than twelve
        // hours before the end: "6-8pm" is an evening's two hours, never
        // fourteen from the morning. A start that lies within twelve hours of
        // the end in the morning ("11-2pm", "9-5pm") stays there. Such a start
        // is the afternoon's even when its digits are the morning start shown.
        const auto startInEndsAfternoon = [&]() -> std::optional<int> {
            if (endText.isEmpty() || endLeft)
                return std::nullopt;
            const std::optional<Utils::TypedTime> endWritten =
                Utils::ReadTypedTime(endText, QLocale(), Utils::is24HourTime());
            const std::optional<Utils::TypedTime> startWritten = Utils::ReadTypedTime(startText, QLocale(), true);
            if (!endWritten || endWritten->half != Utils::DayHalf::Afternoon || !startWritten ||
                startWritten->half != Utils::DayHalf::None || startWritten->hour < 1 || startWritten->hour > 11 ||
                (startWritten->hour + 12) * 60 + startWritten->minute >= endWritten->hour * 60 + endWritten->minute)
                return std::nullopt;
            return startWritten->hour + 12;
        }();
        const bool startLeft = !startInEndsAfternoon && leftAsShown(startText, shown.start);

        // A start or an end that is no time of day is refused whole: neither
        // is taken for "now" or for the session's length.
        const std::optional<Date> typedStart =
            startLeft ? std::optional<Date>(sessionStart) : Utils::ParseTime(startText);
        const std::optional<Date> typedEnd = endText.isEmpty() ? std::nullopt
                                             : endLeft         ? std::optional<Date>(sessionEnd)
                                                               : Utils::ParseTime(endText);
        if (!typedStart || (!endText.isEmpty() && !typedEnd))
            return refuse(kind);
        const bool endTyped = typedEnd && !endLeft;
        const std::optional<Utils::TypedTime> endAsTyped =
            endTyped ? Utils::ReadTypedTime(endText, QLocale(), Utils::is24HourTime()) : std::nullopt;
        const bool endMarked = endAsTyped && endAsTyped->half != Utils::DayHalf::None;

        Date start = *typedStart;
        if (!startLeft)
            start.SetSecond(0);
        // On a 12-hour clock a lone 12 is midnight, but a range from it to an
        // afternoon hour ("12-1", "12-5pm") is the lunch hour and the
        // afternoon, never the small hours of the night.
        if (!startLeft && endAsTyped && !Utils::is24HourTime() && start.Hour() == 0) {
            const std::optional<Utils::TypedTime> startAsTyped =
                Utils::ReadTypedTime(startText, QLocale(), Utils::is24HourTime());
            const std::optional<Utils::TypedTime> startOn24 = Utils::ReadTypedTime(startText, QLocale(), true);
            const bool loneTwelve = startAsTyped && startAsTyped->half == Utils::DayHalf::None && startOn24 &&
                                    startOn24->hour == 12;
            const bool afternoonEnd = endAsTyped->half == Utils::DayHalf::Afternoon ||
                                      (endAsTyped->half == Utils::DayHalf::None && endAsTyped->hour >= 1);
            if (loneTwelve && afternoonEnd)
                start.SetHour(12);
        }
        if (startInEndsAfternoon && start.Hour() == *startInEndsAfternoon - 12)
            start.SetHour(*startInEndsAfternoon);
        // A running timer's lone start began before now: on a 12-hour clock
        // an unmarked 1:00 to 12:59 names either half of its day, and the
        // later one that is not after now is meant ("12:30" typed at 13:05
        // is the half hour just gone, not the night's), as "Start timer at"
        // reads it.
        if (!startLeft && !typedEnd && mSession->IsTiming() && !Utils::is24HourTime()) {
            const std::optional<Utils::TypedTime> asTyped = Utils::ReadTypedTime(startText, QLocale(), false);
            const std::optional<Utils::TypedTime> asWritten = Utils::ReadTypedTime(startText, QLocale(), true);
            if (asTyped && asTyped->half == Utils::DayHalf::None && asWritten && asWritten->hour >= 1 &&
                asWritten->hour <= 12) {
                const Date localNow = Utils::OnLocalClock(Date::now());
                Date afternoon = onDayOf(sessionStart, start);
                afternoon.SetHour(asWritten->hour % 12 + 12);
                start.SetHour(afternoon.TotalSeconds() <= onDayOf(localNow, localNow).TotalSeconds()
                                  ? asWritten->hour % 12 + 12
                                  : asWritten->hour % 12);
            }
        }
        // A running timer runs to now: a start typed for it, at or before
        // now, says when the timing began, so the timer's time is from there
        // to now, as a range with its end left as shown reads it. Keeping
        // the length instead would leave the timer short by the time moved
        // (a start of 13:30 typed at 14:07 into a timer started at 14:00
        // would show 7 minutes).
        //
        // A timer that has run past midnight for less than 20 hours began on
        // the day before now: a start more than 20 hours before now on that
        // day is the time of day on today's, when that is not after now
        // ("0:05" typed at 00:20 into a timer started at 23:50). Such a
        // start more than 20 hours back that today cannot hold keeps the
        // length, as for a stopped session.
        const double ranFor = double(mSession->GetTimeUnrounded());
        const Date nowOnClock = onDayOf(sessionEnd, sessionEnd);
        const auto before = [&](const Date& day) {
            return nowOnClock.TotalSeconds() - onDayOf(day, start).TotalSeconds();
        };
        const bool timedStart = !typedEnd && !startLeft && mSession->IsTiming();
        Date startDay = sessionStart;
        if (timedStart && ranFor <= 72000 && before(sessionStart) > 72000 && before(sessionEnd) >= 0)
            startDay = sessionEnd;
        const bool runsToNow = timedStart && before(startDay) >= 0 && (before(startDay) <= 72000 || ranFor > 72000);
        Date end;
        if (typedEnd) {
            end = *typedEnd;
            if (endInStartsAfternoon && end.Hour() == *endInStartsAfternoon - 12)
                end.SetHour(*endInStartsAfternoon);
        } else if (runsToNow) {
            end = sessionEnd;
        } else {
            end = start;
            end.SetTotalSeconds(start.TotalSeconds() + static_cast<double>(mSession->GetTimeUnrounded()));
        }
        // A typed end, and the end a typed lone start carries, fall on the
        // whole minute; the session's own end keeps its seconds.
        const bool endIsTheSessions = endLeft || (startLeft && !typedEnd) || runsToNow;
        if (!endIsTheSessions)
            end.SetSecond(0);

        // The day and folding rules work on the wall clock; the moments are
        // read from it at the end.
        start = onDayOf(startDay, start);
        end = onDayOf(sessionEnd, end);

        // 9-5 means nine in the morning to five in the afternoon. An end
        // that reading would put at or before the start is just past
        // midnight, as typed (12:30-0:10): folded, the range would be lost.
        // So is an end written with the hour 0 (11:00-0:30): no clock writes
        // the afternoon so.
        const std::optional<Utils::TypedTime> endAsWritten =
            endTyped ? Utils::ReadTypedTime(endText, QLocale(), true) : std::nullopt;
        const bool endWrittenAtHourZero = endAsWritten && endAsWritten->hour == 0;
        const auto readsAsAfternoon = [&](const Date& from, const Date& to) {
            return endTyped && !endWrittenAtHourZero && !Utils::ParseTime_ContainsAM(endText) && from.Hour() <= 12 &&
                   to.Hour() <= 12 && isDayAfter(to, from) && to.TotalSeconds() - 43200 > from.TotalSeconds();
        };

        // Over midnight: the end lies on the day after; more than 20 hours
        // is a slip, refused rather than stored as a session of no length.
        // An end the afternoon reading takes back into the start's day is
        // no slip, however long the day: 9-6 and 8:30-5 are working days as
        // 9-5 is.
        if (end < start) {
            end = onDayOf(start, end, 1);
            if (end.TotalSeconds() - start.TotalSeconds() > 72000 && !readsAsAfternoon(start, end)) {
                // A piece left as shown stood for the session's moment of
                // now. When a change elsewhere (a phone, a sync) moved that
                // moment so far that the user's range no longer holds, the
                // range the user sees and typed is meant: it is read again
                // whole, as typed, and refused only if that fails too.
                if ((startLeft || endLeft) && !mReadTypedWhole) {
                    mReadTypedWhole = true;
                    const QScopeGuard again([this] { mReadTypedWhole = false; });
                    UpdateSessionFromUserText();
                    return;
                }
                return refuse(Utils::TypedKind::Range);
            }
        }
        if (readsAsAfternoon(start, end))
            end.SetTotalSeconds(end.TotalSeconds() - 43200);
        // A span of more than 12 hours is folded back once. Within one day
        // only a typed end that could be either half of the day is folded: an
        // end after 12 (13 to 23), one marked AM or PM, an end left as shown
        // and a lone start that keeps a long duration stand as they are.
        const double span = end.TotalSeconds() - start.TotalSeconds();
        if (endTyped && span > 43200) {
            if (sameDay(start, end)) {
                // On a 24-hour clock an end in the hour after noon is
                // noon's: that clock writes the night's as 0:45, never 12:45.
                const bool noonOn24HourClock = Utils::is24HourTime() && typedEnd->Hour() == 12;
                if (typedEnd->Hour() <= 12 && !endMarked && !noonOn24HourClock)
                    end.SetTotalSeconds(end.TotalSeconds() - 43200);
            } else if (span >= 86400) {
                end.SetTotalSeconds(end.TotalSeconds() - 86400);
            }
        }

        // Each end is the moment the local clock showed it, at that moment's
        // own offset, so that on the nights the clocks change the range
        // shows as typed and lasts the time that passed between the two. A
        // time as the session already has it stays that moment; a lone
        // start keeps the session's length as time that passed.
        const auto asIs = [](const Date& wall, const Date& current) {
            return wholeSeconds(wall) == wholeSeconds(current) ? std::optional<Date>(current) : std::nullopt;
        };
        const double wallSpan = end.TotalSeconds() - start.TotalSeconds();
        const auto [startMeant, endMeant] =
            Utils::RangeMeant(start, end, Date::now(), asIs(start, sessionStart), asIs(end, sessionEnd));
        start = startMeant.moment;
        end = typedEnd    ? endMeant.moment
              : runsToNow ? mSession->GetEndTimeUnrounded()
                          : Utils::ElapsedFrom(start, wallSpan);
        if (movesOutOfEveryCopysMoments(mSession->TheDate(), start))
            return refuse(kind);
        if (startMeant.skipped || (typedEnd && endMeant.skipped))
            UserDialogs::instance().Beep();
        StartTime = start;
        EndTime = end;

        bool wrote = false;
        {
            FreezeGuard frozen(mSession->Freeze, FreezeGuard::OnExit::Clear);
            if (wholeMoment(start) != wholeMoment(mSession->TheDate()) ||
                wholeSeconds(start) != wholeSeconds(mSession->TheDate())) {
                mSession->SetDate(start);
                wrote = true;
            }
            if (wholeMoment(end) != wholeMoment(mSession->GetEndTimeUnrounded())) {
                mSession->SetEndTime(end);
                wrote = true;
            }
        }
        if (wrote)
            mSession->Update(false, false, std::nullopt, false);
        CurrentEditsWaitingParsing = false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("StartEndTimeTextField.UpdateSessionFromUserText"), 3,
                          std::current_exception());
    }
}
