#include "ui/controls/ChangeArrows.h"

#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsDurations.h"
#include "core/utils/UtilsMoments.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/DurationField.h"
#include "ui/controls/KeyState.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QPointer>

namespace {

constexpr double kDay = 86400;
constexpr double kHalfDay = 43200;

void warn(const char* where, int level) {
    const std::exception_ptr e = std::current_exception();
    rethrowIfEnding(e);
    Debug::WarningFor(QString::fromLatin1(where), level, e);
}

double secondsBetween(const Date& from, const Date& to) {
    return to.UnixSeconds() - from.UnixSeconds();
}

void addSeconds(Date& date, double seconds) {
    date.SetTotalSeconds(date.TotalSeconds() + seconds);
}

bool isOneOf(const QString& key, std::initializer_list<QString> keys) {
    for (const QString& k : keys)
        if (key.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

// Forwards the clicks bus to the arrows while they exist.
class ChangeArrows::Listener : public BroadcastListener {
public:
    explicit Listener(ChangeArrows* arrows) : mArrows(arrows) {}
    bool ReceiveBC(const QVariant& value) override { return mArrows ? mArrows->ReceiveBC(value) : false; }
    void ReceiveBCDelete(const QVariant& value) override {
        if (mArrows)
            mArrows->ReceiveBCDelete(value);
    }

private:
    QPointer<ChangeArrows> mArrows;
};

ChangeArrows::ChangeArrows(QWidget* parent) : UpDownArrows(parent), mListener(std::make_shared<Listener>(this)) {
    Debug::Msg(QStringLiteral("Changearrows open"));
    connect(this, &UpDownArrows::Up, this, [this] {
        try {
            Action(true);
        } catch (const std::exception& e) {
            RuntimeExceptionPlus::Cascade(e, QStringLiteral("ChangeArrows:Up"));
        }
    });
    connect(this, &UpDownArrows::Down, this, [this] { Action(false); });
}

ChangeArrows::~ChangeArrows() {
    try {
        if (BCClicks)
            BCClicks->DeRegister(mListener.get());
        BCClicks.reset();
        MySession.reset();
        myNumber.clear();
    } catch (...) {
        warn("ChangeArrows.Close", 3);
    }
}

void ChangeArrows::Init(const std::shared_ptr<Session>& session, int changeWhat, int changeAmount,
                        const std::shared_ptr<Broadcaster>& clicks) {
    try {
        BCClicks = clicks;
        ChangeWhat = changeWhat;
        ChangeAmount = changeAmount;
        MySession = session;
        if (!session)
            throw NilObjectException();
        OriginalEndDate = session->EndTime();
        LastClick = 0;
        mTypedHours = 0;
        mEndLostToAStartDigit.reset();
        // A decimal mark belongs to the part it was typed on: left over, it
        // would turn the next part's first digits into tenths of an hour
        // ("7" typed on the minutes of another row stored as 4 minutes).
        // The list posts a mark that walks on to the minutes after binding
        // them, so "1.5" still counts its fraction there.
        noOfKeystrokesInDecimal = 0;
        LastChangeAmountInSeconds = 0;
        GetFocus();
    } catch (...) {
        warn("ChangeArrows.Init", 3);
    }
}

void ChangeArrows::GetFocus() {
    try {
        show();
        if (!BCClicks)
            throw NilObjectException();
        BCClicks->Register(mListener);
    } catch (...) {
        warn("ChangeArrows.GetFocus", 3);
    }
}

void ChangeArrows::SetNumber(DurationField::Number* number) {
    myNumber = number;
}

void ChangeArrows::LoseFocus() {
    try {
        if (isHidden())
            return;
        hide();
        MySession.reset();
        if (myNumber)
            myNumber->LoseFocus();
        if (BCClicks)
            BCClicks->DeRegister(mListener.get());
    } catch (...) {
        warn("ChangeArrows.LoseFocus", 3);
    }
}

void ChangeArrows::SetY(const SessionBox_o* list, int row) {
    if (!list)
        throw NilObjectException();
    const double rowHeight = list->RowHeight();
    const double top = list->geometry().top() + list->HeaderHeight() +
                       (row - list->ScrollPosition()) * rowHeight + rowHeight / 2.0 - height() / 2.0;
    int y = static_cast<int>(top);
    if (list->HasHeading())
        y += list->HeaderHeight();
    move(x(), y);
}

void ChangeArrows::AdjustDuration(int64_t seconds) {
    if (!MySession)
        throw NilObjectException();
    const int64_t rounded = MySession->GetTimeRounded();
    MySession->SetDoNotRound(true);
    const int64_t unrounded = MySession->GetTimeUnrounded();
    MySession->AdjustTime(rounded + seconds - unrounded, false);
}

bool ChangeArrows::refusedAsOutsideEveryCopysMoments(double startSeconds) {
    if (!MySession || startSeconds == 0)
        return false;
    // The cloud's rows carry moments from 1970 to the end of the year 9999:
    // a start moved before that would reach every other copy of the account
    // as 1 January 1970, one moved past it would be refused there. A session
    // that already starts outside (an older file) may still move back in.
    Date moved = MySession->TheDate();
    addSeconds(moved, startSeconds);
    const double to = moved.UnixSeconds();
    if (startSeconds < 0 ? to >= FieldRanges::kUnixSeconds.lowest : to <= FieldRanges::kUnixSeconds.highest)
        return false;
    Debug::Msg(
        QStringLiteral("ChangeArrows: a start before 1970 or after 9999 no other copy holds; nothing changes"));
    UserDialogs::instance().Beep();
    return true;
}

bool ChangeArrows::refusedAsGone() {
    if (!MySession || (!MySession->Deleted() && !MySession->Killed))
        return false;
    Debug::Msg(QStringLiteral("ChangeArrows: the session was deleted; nothing changes"));
    UserDialogs::instance().Beep();
    return true;
}

void ChangeArrows::Action(bool up) {
    try {
        if (!MySession) {
            Debug::Warning(QStringLiteral("Internal Error: Change Arrows has no responder"), 4);
            return;
        }
        if (refusedAsGone())
            return;
        // A step is no digit of a number typed before it.
        mEndLostToAStartDigit.reset();
        const int64_t d = up ? ChangeAmount : -ChangeAmount;
        const int64_t startMoves = ChangeWhat == Duration ? (KeyState::shiftWithEvent() ? -d : 0)
                                   : ChangeWhat == Start  ? d
                                   : ChangeWhat == End    ? (KeyState::shiftNow() ? d : 0)
                                   : ChangeWhat == StartAmPm
                                       ? (MySession->TheDate().Hour() >= 12 ? -int64_t(kHalfDay) : 0)
                                       : 0;
        if (refusedAsOutsideEveryCopysMoments(double(startMoves)))
            return;
        // One change a click, and none for a click that moves nothing (the
        // length stepped down at none): stamped, it would make this copy the
        // newer one over a change made meanwhile on a phone or another
        // computer.
        const double startBefore = MySession->TheDate().TotalSeconds();
        const int64_t lengthBefore = MySession->GetTimeUnrounded();
        const bool unroundedBefore = MySession->DoNotRound();
        {
            FreezeGuard frozen(MySession->Freeze);
            act(d);
        }
        if (MySession->TheDate().TotalSeconds() != startBefore || MySession->GetTimeUnrounded() != lengthBefore ||
            MySession->DoNotRound() != unroundedBefore)
            MySession->Update(true, false, std::nullopt, false);
    } catch (...) {
        warn("ChangeArrows.Action", 3);
    }
}

void ChangeArrows::act(int64_t d) {
    switch (ChangeWhat) {
    case Duration:
        AdjustDuration(d);
        if (KeyState::shiftWithEvent())
            MySession->AdjustDate(-d);
        break;
    case Start:
        if (KeyState::shiftNow()) {
            MySession->AdjustDate(d);
        } else {
            MySession->AdjustDate(d);
            AdjustDuration(-d);
        }
        break;
    case End:
        if (KeyState::shiftNow())
            MySession->AdjustDate(d);
        else
            AdjustDuration(d);
        break;
    case StartAmPm: MySession->AdjustAmPm(false); break;
    case EndAmPm: MySession->AdjustAmPm(true); break;
    default: Debug::Warning(QStringLiteral("Internal Error: ChangeWhat not recognized."), 4); break;
    }
}

bool ChangeArrows::ReceiveBC(const QVariant& value) {
    try {
        if (!value.isValid() || value.isNull()) {
            Debug::Warning(QStringLiteral("ChangeArrows: received nil ReceiveBC."), 3);
            return false;
        }
        if (value.typeId() != QMetaType::QString) {
            Debug::Warning(QStringLiteral("ChangeArrows: ReceiveBC received a non string and was expecting keyboard input."), 3);
            return false;
        }
        const QString key = value.toString();
        if (isOneOf(key, {QStringLiteral("+"), QStringLiteral("="), QStringLiteral("p"), QString(QChar(30)),
                          QString(QChar(29)), QString(QChar(11))})) {
            Action(true);
            return true;
        }
        if (isOneOf(key, {QStringLiteral("-"), QStringLiteral("_"), QStringLiteral("a"), QString(QChar(31)),
                          QString(QChar(28)), QString(QChar(12))})) {
            Action(false);
            return true;
        }
        Debug::Msg(QStringLiteral("Number got : ") + key);
        if (key == QLatin1String(".") || key == QLatin1String(",")) {
            noOfKeystrokesInDecimal = 2;
            Debug::Msg(QStringLiteral("Started Decimal Type mode"));
            return true;
        }
        // A digit of any script: a keyboard of Arabic, Devanagari or
        // full-width digits types its own, which the list hands on as the
        // digits they are. Signs that only look like numbers (superscripts,
        // fractions) are no digits.
        const QList<uint> points = key.toUcs4();
        if (points.size() != 1 || QChar::category(char32_t(points.front())) != QChar::Number_DecimalDigit)
            return false;
        const int k = QChar::digitValue(char32_t(points.front()));
        if (k < 0 || k > 9)
            return false;
        if (!MySession)
            throw NilObjectException();
        if (refusedAsGone())
            return false;
        const bool spannedDay = secondsBetween(MySession->TheDate(), MySession->GetEndTimeUnrounded()) > kDay;
        const int last = LastClick;
        const int countdown = noOfKeystrokesInDecimal;
        switch (ChangeWhat) {
        case Duration: digitOnDuration(k, last, countdown); break;
        case Start: digitOnStart(k, last); break;
        case End: digitOnEnd(k, last, spannedDay); break;
        default: break;
        }
        --noOfKeystrokesInDecimal;
        return true;
    } catch (...) {
        warn("ChangeArrows.ReceiveBC", 3);
        return false;
    }
}

void ChangeArrows::digitOnDuration(int k, int last, int countdown) {
    if (ChangeAmount == 60) {
        int v = 0;
        if (countdown == 2)
            v = k * 6;
        else if (countdown == 1)
            v = static_cast<int>(6 * last + 0.6 * k);
        else
            v = last * 10 + k > 60 ? k : last * 10 + k;
        Debug::Msg(QStringLiteral("Keyboard type: set to ") + QString::number(v));
        MySession->SetMinutes(int64_t(v) * 60);
        LastClick = k;
    } else if (ChangeAmount == 3600) {
        // Every digit typed counts: a duration of a hundred hours or more is
        // typed as the cell shows it ("100:30"), not as its last two digits.
        // A digit that would go past the longest time a session holds starts
        // the number again, as a minute past 60 does.
        int64_t v = mTypedHours * 10 + k;
        if (!FieldRanges::kDurationSeconds.contains(double(v) * 3600))
            v = k;
        mTypedHours = v;
        MySession->SetHours(v * 3600);
        LastClick = k;
    } else if (ChangeAmount == 180) {
        const int v = countdown == 2 ? k * 10 : last * 10 + k;
        Debug::Msg(QStringLiteral("KEYSTROKES ") + QString::number(countdown));
        const double seconds = double(v) / 100 * 60 * 60;
        MySession->SetMinutes(static_cast<int64_t>(seconds));
        Debug::Msg(QStringLiteral("SET MINUTES ") + QString::number(double(v) / 100 * 60) + QStringLiteral(" ") +
                   QString::number(k) + QString::number(k));
        LastClick = k;
    } else {
        Debug::Warning(QStringLiteral("CHANGEARROWS RECEIVEBC EVENT HAD UNEXPECTED CHANGEMOUNT"), 3);
    }
}

void ChangeArrows::digitOnStart(int k, int last) {
    const int v = last * 10 + k > 60 ? k : last * 10 + k;
    Date endBefore = MySession->GetEndTimeUnrounded();
    // The number's first digit put the start past the end ("1" of "12" on
    // 12:15 AM-12:45 AM is 1:15 AM): while nothing has changed the session
    // since, its end is the one from before that digit.
    if (mEndLostToAStartDigit && MySession->GetTimeUnrounded() == 0 &&
        secondsBetween(MySession->TheDate(), endBefore) == 0)
        endBefore = *mEndLostToAStartDigit;
    mEndLostToAStartDigit.reset();
    if (ChangeAmount == 60) {
        if (refusedAsOutsideEveryCopysMoments(double(MySession->MinutesforDateMove(int64_t(v) * 60))))
            return;
        MySession->SetMinutesforDate(int64_t(v) * 60);
    } else if (ChangeAmount == 3600) {
        if (refusedAsOutsideEveryCopysMoments(double(MySession->HoursforDateMove(int64_t(v) * 3600))))
            return;
        MySession->SetHoursforDate(int64_t(v) * 3600);
        // A 12-hour dial shows the hour twice: when the afternoon's reading
        // would put the start after the end, the morning's is meant ("11" on
        // the start of 1:00 PM-5:00 PM is 11:00 AM, not 11:00 PM with the
        // session's hours gone).
        if (!Utils::is24HourTime() && v >= 1 && v < 12 && MySession->TheDate().Hour() >= 12 &&
            secondsBetween(endBefore, MySession->TheDate()) > 0) {
            MySession->AdjustDate(-int64_t(kHalfDay));
            MySession->SetHoursforDate(int64_t(v) * 3600);
        }
        // The same for a 12: read as noon after the end, it is the 12 AM of
        // that day ("12" on the start of 12:30 AM-1:30 AM keeps 12:30 AM).
        if (!Utils::is24HourTime() && v == 12 && MySession->TheDate().Hour() == 12 &&
            secondsBetween(endBefore, MySession->TheDate()) > 0)
            MySession->AdjustAmPm(false);
    } else {
        Debug::Warning(QStringLiteral("ChangeArrows.ReceiveBC Unknown change amount"), 3);
        return;
    }
    if (secondsBetween(endBefore, MySession->TheDate()) > 0)
        mEndLostToAStartDigit = endBefore;
    const auto delta = static_cast<int64_t>(secondsBetween(MySession->GetEndTimeUnrounded(), endBefore));
    MySession->AdjustTime(delta, false);
    LastChangeAmountInSeconds += delta;
    LastClick = k;
}

void ChangeArrows::digitOnEnd(int k, int last, bool spannedDay) {
    const Date start = MySession->TheDate();
    const Date endBefore = MySession->GetEndTimeUnrounded();
    Date end = endBefore;
    int v = last * 10 + k;
    if (ChangeAmount == 60) {
        if (v > 60)
            v = k;
        end.SetMinute(v);
    } else if (ChangeAmount == 3600) {
        const bool clock24 = Utils::is24HourTime();
        // An hour from 13 to 23 is that hour on either clock: "17" typed on a
        // 12-hour clock is 5 PM, not 7.
        if (v > 23)
            v = k;
        Debug::Msg(QStringLiteral("Setting end hour to ") + QString::number(v));
        if (!clock24 && v >= 1 && v <= 12) {
            // A 12-hour dial shows this hour twice a day: the end is the
            // first time it shows from the start on, morning or afternoon, so
            // "1" on the end of 11:00 AM-11:30 AM is 1:30 PM and on the end
            // of 10:00 PM-11:00 PM 1:00 AM, never the same reading half a
            // day later.
            Date candidate = start;
            candidate.SetHour(v % 12);
            candidate.SetMinute(end.Minute());
            candidate.SetSecond(end.Second());
            while (secondsBetween(start, candidate) < 0)
                addSeconds(candidate, kHalfDay);
            end = candidate;
        } else {
            end.SetHour(v);
        }
        if (secondsBetween(start, end) < 0)
            addSeconds(end, kDay);
        if (secondsBetween(start, end) > kHalfDay) {
            // An hour above 12 is plainly that hour: only an hour that could
            // be either half of the day is folded.
            if (end.DayOfYear() == start.DayOfYear()) {
                if (!(v > 12))
                    addSeconds(end, -kHalfDay);
            } else {
                Date dayBefore = end;
                addSeconds(dayBefore, -kDay);
                if (secondsBetween(start, dayBefore) >= 0)
                    end = dayBefore;
            }
        }
    } else {
        Debug::Warning(QStringLiteral("ChangeArrows.ReceiveBC Unknown change amount"), 3);
    }
    if (secondsBetween(start, end) < 0)
        end = start;
    if (spannedDay && secondsBetween(start, end) < kDay)
        addSeconds(end, kDay);
    // The digits set a clock reading: the end is the moment the local clock
    // showed it, whichever side of a change of the clocks it lies on.
    end = Utils::AtWallClock(endBefore, end.TotalSeconds());
    Debug::Msg(QStringLiteral("From ") + Utils::LongDateWorking(OriginalEndDate) + QStringLiteral("  ") +
               Utils::LongTimeWorking(OriginalEndDate) + QStringLiteral(" to ") + Utils::LongDateWorking(end) +
               QStringLiteral(" ") + Utils::LongTimeWorking(end));
    MySession->SetEndTime(end);
    LastClick = k;
}
