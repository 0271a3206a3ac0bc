// The session's side of its calendar event: asking for the event to be
// written, recording a write, and taking over an event changed in the
// calendar.
#include "model/session/Session.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/utils/UtilsUID.h"
#include "model/DataFileValues.h"
#include "model/RecordSyncLog.h"
#include "model/calendar/Cal.h"
#include "model/calendar/CalEvent.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "model/session/FreezeGuard.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Clock.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QTimer>

namespace {

constexpr int kCalendarWriteDelayMs = 4000;
// An event read this soon after the session's own write is its echo.
constexpr double kEchoSeconds = 5.0;

qint64 nowMs() {
    return Clock::nowMSecs();
}

}  // namespace

void Session::recordCalendarChange() {
    mLastModified = Date::now();
    App* app = App::instance();
    auto self = weak_from_this().lock();
    if (self && app && app->ChangeKeeper)
        app->ChangeKeeper->AddChangedItem(self, mUpdateForCloud, nullptr, false, false);
}

void Session::UpdateCalendar(bool now) {
    if (!MainThread::isCurrent()) {
        std::weak_ptr<Session> weak = weak_from_this();
        MainThread::post([weak, now] {
            if (const auto self = weak.lock())
                self->UpdateCalendar(now);
        });
        return;
    }
    try {
        if (!now && Freeze)
            return;
        if (mInvisible || !mmyProject || !mmyProject->CalendarIsWriteable())
            return;
        iCalNeedUpdate = true;
        if (now) {
            UpdateCalendarAction();
            return;
        }
        CalendarChangesQueued = true;
        Seldom& held = seldom();
        if (!held.calendarWriteTimer) {
            held.calendarWriteTimer = std::make_unique<QTimer>();
            held.calendarWriteTimer->setSingleShot(true);
            std::weak_ptr<Session> weak = weak_from_this();
            QObject::connect(held.calendarWriteTimer.get(), &QTimer::timeout, [weak] {
                if (const auto self = weak.lock())
                    self->CalendarWriteTimerFired();
            });
        }
        held.calendarWriteDueMs = nowMs() + kCalendarWriteDelayMs;
        held.calendarWriteTimer->start(kCalendarWriteDelayMs);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.UpdateCalendar"), 3, &e);
    }
}

void Session::CalendarWriteTimerFired() {
    if (!mSeldom || !mSeldom->calendarWriteDueMs)
        return;
    const qint64 left = *mSeldom->calendarWriteDueMs - nowMs();
    if (left > 0) {
        if (mSeldom->calendarWriteTimer)
            mSeldom->calendarWriteTimer->start(int(std::min<qint64>(left, kCalendarWriteDelayMs)));
        return;
    }
    mSeldom->calendarWriteDueMs.reset();
    if (mSeldom->calendarWriteTimer)
        mSeldom->calendarWriteTimer->stop();
    UpdateCalendarAction();
}

void Session::UpdateCalendarAction() {
    try {
        App* app = App::instance();
        if (app && app->IsQuiting())
            return;
        ++Sequence;
        if (!mmyProject) {
            CalendarChangesQueued = false;
            return;
        }
        mmyProject->UpdateCalendarWithSession(shared_from_this());
        CalendarChangesQueued = false;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.UpdateCalendarAction"), 3, &e);
    }
}

void Session::ExportToCalendarSuccess(const QString& hash, const QString& uid) {
    std::weak_ptr<Session> weak = weak_from_this();
    MainThread::runOrPost([weak, hash, uid] {
        const auto self = weak.lock();
        if (!self)
            return;
        try {
            FreezeGuard frozen(self->Freeze, FreezeGuard::OnExit::Clear);
            self->iCalNeedUpdate = false;
            bool changed = false;
            if (hash != self->CalEventHash) {
                self->CalEventHash = hash;
                changed = true;
            }
            if (uid != self->miCalUID) {
                if (!self->miCalUID.isEmpty())
                    Debug::Msg(QStringLiteral("Session.ExportToCalendarSuccess calendar event is "
                                              "changing its UID. This is normal if the project "
                                              "was just changed."));
                self->SetiCalUID(uid);
                changed = true;
            }
            self->SetLastUpdatedCalendar(Date::now());
            if (changed)
                self->recordCalendarChange();
        } catch (const std::exception& e) {
            Debug::Warning(QStringLiteral("Session.ExportToCalendarSuccess"), 3, &e);
        }
    });
}

bool Session::CalEventIsChanged(const CalEvent& event) {
    try {
        const QString hash = event.GetHash();
        if (hash == CalEventHash)
            return false;
        Debug::Msg(QStringLiteral("EXT: ") + hash + QLatin1Char('\n') + QStringLiteral("INT: ") +
                   CalEventHash);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.CalEventIsChanged"), 3, &e);
        return true;
    }
}

bool Session::UpdateFromCalEvent(const CalEvent& event, bool force, bool delay) {
    if (!MainThread::isCurrent()) {
        // Sessions and projects change on the main thread only.
        std::weak_ptr<Session> weak = weak_from_this();
        MainThread::post([weak, event, force, delay] {
            if (const auto self = weak.lock())
                self->UpdateFromCalEvent(event, force, delay);
        });
        return false;
    }
    try {
        if (mDeleted)
            return false;
        if (!mmyProject)
            throw NilObjectException(QStringLiteral("The session has no project"));
        if (!mmyProject->iCalRead())
            return false;
        // A write of the session's own waits: only what the two last agreed
        // on tells its changes from the event's.
        if (!force && CalendarChangesQueued && !CalEventAgreed)
            return false;
        if (!force && !CalEventIsChanged(event)) {
            // The event is as the session last took it. A file of an earlier
            // version kept no agreement: while the session owes the event
            // nothing, the two agree on what each says now.
            if (!CalEventAgreed && !iCalNeedUpdate && !CalendarChangesQueued)
                CalEventAgreed = std::make_unique<CalAgreement>(CalAgreement{CalFieldsNow(), CalFieldsOf(event)});
            return false;
        }

        const auto own = mmyProject->GetCalendar();
        const auto eventCalendar = event.GetCalendar();
        if (!eventCalendar) {
            Debug::Warning(QStringLiteral("Unable to create calendar for reading in "
                                          "Session.UpdateFromCalEvent"),
                           3);
            return false;
        }
        if (!own || eventCalendar->GetCalKey(false) != own->GetCalKey(false)) {
            // A copy in another calendar (its events copied there keep their
            // identifiers) is no move: the session's own event is still
            // where it was, and the copy gives the session nothing.
            if (own && own->HoldsEvent(miCalUID)) {
                Debug::Msg(QStringLiteral("Session.UpdateFromCalEvent: a copy of the event in calendar ") +
                           eventCalendar->GetCalName() + QStringLiteral(" left alone; the session's own is still in ") +
                           own->GetCalName());
                return false;
            }
            const auto taker = eventCalendar->GetWhichProjectCanReadThisEvent(event);
            if (!taker) {
                // No project reads the calendar the event went to: the session
                // stays where it is and takes nothing from the event.
                Debug::Msg(QStringLiteral("Session.UpdateFromCalEvent event moved to calendar ") +
                           eventCalendar->GetCalName() +
                           QStringLiteral(" that no project reads; session stays in ") +
                           mmyProject->Name());
                return false;
            }
            FollowEventToProject(taker);
            if (!mmyProject || !mmyProject->iCalRead())
                return false;
        }
        if (!force && LastUpdatedCalendar().UnixSeconds() + kEchoSeconds >
                          event.CreationDate.UnixSeconds())
            return false;

        if (!force && CalEventAgreed) {
            if (delay)
                DelayCloudSync = true;
            const bool pending = MergeCalEvent(event);
            mmyProject->SetiCalLastRead(std::nullopt);
            Update(false, false, std::nullopt, false);
            if (pending && !CalendarChangesQueued)
                UpdateCalendar(false);
            return true;
        }
        {
            FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
            if (delay)
                DelayCloudSync = true;
            if (event.StartDate != CalEventLastStartDateWrote() ||
                event.EndDate != CalEventLastEndDateWrote()) {
                ResetActiveTimer(false);
                SetDurationNotIncludingRunningTimer(event.GetDuration());
            }
            // An event naming the session's own category changes nothing of
            // it: set again, the category would bring its rate in place of
            // the one the session bills at.
            if (const auto category = event.GetCategory(); category && category != TheCategory())
                SetTheCategory(category);
            if (IsExpense() && event.GetExpenseAmount() > Currency())
                SetExpenseAmount(event.GetExpenseAmount());
            SetComment(CalParser::MakeCommentForImport(*this, event));
            SetTheDate(event.GetStartDate());
            mmyProject->SetiCalLastRead(std::nullopt);
            CalEventHash = event.GetHash();
            CalEventAgreed = std::make_unique<CalAgreement>(CalAgreement{CalFieldsNow(), CalFieldsOf(event)});
        }
        Update(false, false, std::nullopt, false);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.UpdateFromCalEvent"), 3, &e);
        return false;
    }
}

// ---- crossing edits ----

Session::CalFields Session::CalFieldsNow() {
    CalFields fields;
    fields.start = int64_t(TheDate().UnixSeconds());
    fields.duration = mDurationNotIncludingRunningTimer;
    fields.comment = mComment;
    if (IsExpense())
        fields.amount = mExpense;
    App* app = App::instance();
    const auto category = TheCategory();
    const auto none = app && app->CatKeeper ? app->CatKeeper->GetNoCategory() : nullptr;
    if (category && category != none)
        fields.category = category->Name();
    return fields;
}

Session::CalFields Session::CalFieldsOf(const CalEvent& event) {
    CalFields fields;
    fields.start = int64_t(event.GetStartDate().UnixSeconds());
    fields.duration = event.GetDuration();
    fields.comment = CalParser::MakeCommentForImport(*this, event);
    if (IsExpense())
        fields.amount = event.GetExpenseAmount();
    // Read as the notes are: a project name with a dash stays whole.
    const QString name = mmyProject ? mmyProject->Name() : QString();
    fields.title = name.contains(QChar(0x2014)) ? CalParser::ShortTitleFor(event.values().summary, name)
                                                : event.values().shortSummary;
    fields.notes = event.GetComment();
    if (const auto category = event.GetCategory())
        fields.category = category->Name();
    return fields;
}

bool Session::MergeCalEvent(const CalEvent& event) {
    const CalFields mine = CalFieldsNow();
    CalFields theirs = CalFieldsOf(event);
    // Without an agreement, each side counts as changed where they differ.
    const bool known = CalEventAgreed != nullptr;
    const CalAgreement agreed = known ? *CalEventAgreed : CalAgreement{theirs, mine};
    // Notes edited there under the title they were agreed with are read as
    // they were then: a title that did not stand in front of the notes (the
    // project's own name, when the event was written) does not come in front
    // of them now because the project has been renamed since.
    if (known && !theirs.title.isEmpty() && theirs.title == agreed.event.title &&
        theirs.notes != agreed.event.notes && agreed.event.comment == agreed.event.notes &&
        !agreed.event.notes.contains(agreed.event.title, Qt::CaseInsensitive))
        theirs.comment = theirs.notes;
    CalAgreement now{agreed.session, theirs};
    const Date changedThere = event.values().modificationDate.value_or(event.CreationDate);
    const bool thereLater = !mLastModified || changedThere > *mLastModified;
    const auto calendar = event.GetCalendar();
    const QString where = calendar ? calendar->GetCalName() : QString();
    bool pending = false;
    // True when the session takes the event's value of the field.
    const auto take = [&](const char* field, bool changedHere, bool changedThere, bool same, const QString& here,
                          const QString& there) {
        if (!changedThere || same) {
            pending = pending || !same;
            return false;
        }
        if (!changedHere)
            return true;
        // Without an agreement nothing tells which side changed the field:
        // the log says only that the two differed.
        RecordSyncLog::Append(QStringLiteral("Calendar: the ") + QLatin1String(field) + QStringLiteral(" of session ") +
                              UID +
                              (known ? QStringLiteral(" was changed in Bellwick and in the calendar ")
                                     : QStringLiteral(" differed from its event, with no earlier agreement, in the "
                                                      "calendar ")) +
                              where + QStringLiteral(". Kept the later change, made ") +
                              (thereLater ? QStringLiteral("in the calendar: ") + there
                                          : QStringLiteral("in Bellwick: ") + here) +
                              QStringLiteral("; dropped ") + (thereLater ? here : there) + QLatin1Char('.'));
        pending = pending || !thereLater;
        return thereLater;
    };
    const auto moment = [](int64_t seconds) { return Date::fromUnixSeconds(double(seconds), 0).SQLDateTime(); };
    {
        FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
        if (take("start", mine.start != agreed.session.start, theirs.start != agreed.event.start,
                 mine.start == theirs.start, moment(mine.start), moment(theirs.start))) {
            SetTheDate(event.GetStartDate());
            now.session.start = theirs.start;
        }
        if (take("length", mine.duration != agreed.session.duration, theirs.duration != agreed.event.duration,
                 mine.duration == theirs.duration, QString::number(mine.duration), QString::number(theirs.duration))) {
            ResetActiveTimer(false);
            SetDurationNotIncludingRunningTimer(theirs.duration);
            now.session.duration = theirs.duration;
        }
        const bool titleOnly = theirs.title != agreed.event.title && theirs.notes == agreed.event.notes;
        if (mine.comment != agreed.session.comment && titleOnly && mmyProject) {
            // The user changed the notes, the event's program the title the
            // notes are read with: the notes as they would be written
            // against the old title, read with the new one.
            QString notes = mine.comment;
            if (!agreed.event.title.isEmpty() && notes.startsWith(agreed.event.title)) {
                notes.remove(0, agreed.event.title.size());
                if (notes.startsWith(QStringLiteral(": ")))
                    notes.remove(0, 2);
            }
            const QString both = CalParser::MakeCommentForImport(theirs.title, notes.trimmed(), mmyProject->Name(),
                                                                 mmyProject->JobNumber());
            SetComment(both);
            now.session.comment = both;
            pending = true;
        } else if (take("notes", mine.comment != agreed.session.comment,
                        // Read again under a renamed project, an unchanged
                        // title and notes make other notes: the event's
                        // program changed nothing of them.
                        theirs.comment != agreed.event.comment &&
                            (theirs.title != agreed.event.title || theirs.notes != agreed.event.notes),
                        mine.comment == theirs.comment, mine.comment, theirs.comment)) {
            SetComment(theirs.comment);
            now.session.comment = theirs.comment;
        }
        // An event that names no category says nothing about one.
        const auto category = event.GetCategory();
        if (take("category", mine.category != agreed.session.category,
                 category && theirs.category != agreed.event.category, mine.category == theirs.category,
                 mine.category, theirs.category)) {
            SetTheCategory(category);
            now.session.category = theirs.category;
        }
        // A title that names no amount says nothing about one.
        if (take("amount", mine.amount != agreed.session.amount,
                 theirs.amount > Currency() && theirs.amount != agreed.event.amount, mine.amount == theirs.amount,
                 QString::number(mine.amount.toDouble()), QString::number(theirs.amount.toDouble()))) {
            SetExpenseAmount(theirs.amount);
            now.session.amount = theirs.amount;
        }
        CalEventHash = event.GetHash();
        CalEventAgreed = std::make_unique<CalAgreement>(std::move(now));
    }
    return pending;
}

// ---- the agreement in the data file ----

namespace {

void writeFields(DiskIO& io, const Session::CalFields& fields, bool event) {
    io.Append(qint64(fields.start), false);
    io.Append(qint64(fields.duration), false);
    io.Append(fields.comment, true);
    io.Append(fields.category, true);
    io.Append(fields.amount.toString(), false);
    if (event) {
        io.Append(fields.title, true);
        io.Append(fields.notes, true);
    }
}

Session::CalFields readFields(DiskIO& io, bool event) {
    namespace V = DataFileValues;
    Session::CalFields fields;
    fields.start = V::integer(io);
    fields.duration = V::integer(io);
    fields.comment = V::text(io);
    fields.category = V::text(io);
    fields.amount = V::money(io);
    if (event) {
        fields.title = V::text(io);
        fields.notes = V::text(io);
    }
    return fields;
}

}  // namespace

void Session::WriteCalAgreement(DiskIO& io) const {
    if (!CalEventAgreed)
        return;
    io.Append(UID, true);
    io.Append(miCalUID, true);
    io.Append(CalEventHash, true);
    writeFields(io, CalEventAgreed->session, false);
    writeFields(io, CalEventAgreed->event, true);
}

void Session::ReadCalAgreement(DiskIO& io) {
    namespace V = DataFileValues;
    const QString uid = V::text(io);
    const QString link = V::text(io);
    const QString hash = V::text(io);
    CalAgreement agreed;
    agreed.session = readFields(io, false);
    agreed.event = readFields(io, true);
    App* app = App::instance();
    const auto session = app && app->SessionKeeper ? app->SessionKeeper->GetSession(uid) : nullptr;
    // An agreement about another event, or about another state of it, would
    // count the wrong fields as changed.
    if (!session || session->Deleted() || link.isEmpty() || session->iCalUID() != link ||
        session->CalEventHash != hash)
        return;
    session->CalEventAgreed = std::make_unique<CalAgreement>(std::move(agreed));
}
