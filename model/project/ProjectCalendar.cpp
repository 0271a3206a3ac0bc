// The project's side of its calendar binding.
#include "model/project/Project.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/RecordSyncLog.h"
#include "model/calendar/Cal.h"
#include "model/calendar/CalEvent.h"
#include "model/category/CatKeeper_o.h"
#include "model/session/Expense.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

namespace {

// The code point that ends just before `at`, or 0 at the start.
char32_t codePointBefore(const QString& text, qsizetype at) {
    if (at <= 0)
        return 0;
    const QChar last = text.at(at - 1);
    if (last.isLowSurrogate() && at >= 2 && text.at(at - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(at - 2), last);
    return last.unicode();
}

// The code point that begins at `at`, or 0 at the end.
char32_t codePointAt(const QString& text, qsizetype at) {
    if (at >= text.size())
        return 0;
    const QChar first = text.at(at);
    if (first.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(at + 1));
    return first.unicode();
}

// Scripts written without blanks between words: there a name is found
// inside a run of letters, as a reader finds it.
bool writtenWithoutBlanks(char32_t c) {
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
    case QChar::Script_Tibetan:
    case QChar::Script_Yi:
        return true;
    default:
        return false;
    }
}

// Whether two neighbouring code points belong to one word.
bool oneWord(char32_t a, char32_t b) {
    return a != 0 && b != 0 && QChar::isLetterOrNumber(a) && QChar::isLetterOrNumber(b) &&
           !writtenWithoutBlanks(a) && !writtenWithoutBlanks(b);
}

// Whether the title holds the word (letter case ignored) as a word of its
// own, not run on into the letters or digits around it: job number J-7 is
// no part of "J-71", a project called Art takes no "Quarterly start".
bool titleNames(const QString& title, const QString& word) {
    const char32_t first = codePointAt(word, 0);
    const char32_t last = codePointBefore(word, word.size());
    for (qsizetype at = title.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = title.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        if (oneWord(codePointBefore(title, at), first) || oneWord(last, codePointAt(title, at + word.size())))
            continue;
        return true;
    }
    return false;
}

}  // namespace

void Project::SetCalendar(const QString& name, const QString& key, bool read, bool write,
                          bool readAll, const std::optional<Date>& lastRead) {
    try {
        SetiCalName(name);
        SetiCalRead(read);
        SetiCalWrite(write);
        SetiCalReadAll(readAll);
        if (!miCalRead && mCalendar)
            mCalendar->RemoveProject(shared_from_this());
        if (miCalName.isEmpty()) {
            Debug::Warning(QStringLiteral("Nil calname"), 3);
            RemoveCalendar();
            return;
        }
        if (!miCalRead && !miCalWrite) {
            RemoveCalendar();
            return;
        }
        App* app = App::instance();
        const std::shared_ptr<Cal> binding =
            app && app->CalendarKeeper ? app->CalendarKeeper->GetOrMakeCalendar(miCalName, key)
                                       : nullptr;
        if (!binding) {
            RemoveCalendar();
            return;
        }
        if (mCalendar && mCalendar != binding)
            mCalendar->RemoveProject(shared_from_this());
        mCalendar = binding;
        // The calendar was renamed in the calendar program: the project
        // follows its new name, in the file and the cloud alike.
        if (!binding->GetCalName().isEmpty())
            SetiCalName(binding->GetCalName());
        CalendarBound = true;
        SetiCalLastRead(lastRead ? *lastRead : Date());
        if (miCalRead) {
            mCalendar->AddProject(shared_from_this());
            StartReadingFromCalendar();
        }
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("Project:MakeiCal exception"), 4);
        RemoveCalendar();
    }
}

void Project::RemoveCalendar() {
    SetiCalWrite(false);
    SetiCalRead(false);
    if (mCalendar) {
        const auto binding = mCalendar;
        mCalendar.reset();
        binding->RemoveProject(shared_from_this());
    }
    CalendarBound = false;
}

void Project::SetiCalLastRead(const std::optional<Date>& moment) {
    CalLastRead = moment ? *moment : Date::now();
    try {
        Debug::Msg(mName + QStringLiteral(" project: calendar last read date set to ") +
                   Utils::ShortDateWorking(*CalLastRead) + QLatin1Char(' ') +
                   Utils::LongTimeWorking(*CalLastRead) + QStringLiteral(" (Calendar ") +
                   (mCalendar ? mCalendar->GetCalName() : QString()) + QLatin1Char(')'));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.SetiCalLastRead"), 3, &e);
    }
}

void Project::StartReadingFromCalendar() {
    if (mCalendar)
        mCalendar->StartWatchCalendarForEvents(CalLastRead);
}

void Project::ResynchWithICal() {
    try {
        if (!mCalendar)
            return;
        if (!miCalRead && !miCalWrite) {
            mCalendar->RemoveProject(shared_from_this());
            return;
        }
        if (miCalRead) {
            SetiCalLastRead(Date());
            mCalendar->AddProject(shared_from_this());
            mCalendar->ReadCalUpdateProjectsForced(Date());
        }
        if (miCalWrite)
            WriteAlltoICal();
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("Project:ResynchwithICal"), 4);
    }
}

void Project::UpdateCalendarWithSession(const std::shared_ptr<Session>& session) {
    try {
        if (!CalendarBound || !miCalWrite || !session)
            return;
        if (mCalendar)
            mCalendar->UpdateCalendarFromSession(session);
        else
            // Bound from the data file before a calendar layer exists: the
            // mark makes the session's event written once it does.
            session->iCalNeedUpdate = true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.UpdateCalendarWithSession"), 3, &e);
    }
}

void Project::CalendarSessionDeleted(const std::shared_ptr<Session>& session) {
    try {
        if (CalendarBound && mCalendar && session && !session->iCalUID().isEmpty())
            mCalendar->SessionDeleted(session);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.CalendarSessionDeleted"), 3, &e);
    }
}

void Project::WriteAlltoICal() {
    try {
        if (miCalWrite && mCalendar)
            mCalendar->UpdateCalendarFromProject(shared_from_this());
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Project:WriteAllToiCal"));
    }
}

bool Project::CanAddSessionFromNewEvent(const CalEvent& event) {
    try {
        if (mDeleted || !miCalRead)
            return false;
        const auto calendar = event.GetCalendar();
        // A calendar is the same in any letter case of its name, as the
        // calendar layer finds it: a project that knows it under another
        // spelling than the calendar's own still takes its events.
        if (!calendar || calendar->GetCalName().compare(miCalName, Qt::CaseInsensitive) != 0)
            return false;
        if (miCalReadAll)
            return true;
        const QString title = event.GetSummary();
        // Blanks around a job number are no part of it: one left as a blank
        // would be found in nearly every title.
        const QString job = mJobNumber.trimmed();
        if (!job.isEmpty() && titleNames(title, job))
            return true;
        const QString name = GetNameWithoutJobNumber();
        return !name.isEmpty() && titleNames(title, name);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.CanAddSessionFromNewEvent"), 3, &e);
        return false;
    }
}

bool Project::AddSessionFromNewEvent(const CalEvent& event) {
    if (!MainThread::isCurrent()) {
        // Sessions and projects change on the main thread only.
        std::weak_ptr<Project> weak = weak_from_this();
        MainThread::post([weak, event] {
            if (const auto self = weak.lock())
                self->AddSessionFromNewEvent(event);
        });
        return false;
    }
    try {
        App* app = App::instance();
        std::shared_ptr<Category> category = event.GetCategory();
        if (!category && app && app->CatKeeper)
            category = app->CatKeeper->GetNoCategory();
        if (app && app->SessionKeeper) {
            const QString dupe = app->SessionKeeper->FindSession(
                event.StartDate.value_or(event.GetStartDate()), shared_from_this(), category,
                event.GetExpenseAmount(), event.GetComment(), event.GetUID());
            if (!dupe.isEmpty()) {
                RecordSyncLog::Append(
                    dupe + QStringLiteral(" Session trying to import from calendar but duplicate "
                                          "already in DB. Ignoring."));
                return false;
            }
        }
        if (!CanAddSessionFromNewEvent(event))
            return false;
        Debug::Msg(mName + QStringLiteral(" is updating ") + event.GetSummary());
        std::shared_ptr<Session> session;
        if (event.GetExpenseAmount() > Currency())
            session = AddExpense(Date::now(), 0, QString(), event.GetCategory(),
                                 event.GetExpenseAmount(), Currency(), QString(), false, false,
                                 nullptr, false, event.GetUID(), false);
        else
            session = AddSession(Date::now(), 0, QString(), event.GetCategory(), Currency(),
                                 Currency(), QString(), false, false, nullptr, false,
                                 event.GetUID(), false, false);
        if (!session)
            return false;
        session->UpdateFromCalEvent(event, true, true);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.AddSessionFromNewEvent"), 3, &e);
        return false;
    }
}

void Project::DeleteAllFromICal() {
    try {
        if (!mCalendar)
            return;
        if (!mCalendar->DeleteAll(shared_from_this()))
            Debug::Warning(QStringLiteral("Failed to Deleteallfrom Calendar in project ") + mName, 3);
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Project:DeleteAllfromICal"));
    }
}

void Project::MoveToNewCalendar(const QString& calendarId) {
    try {
        if (!mCalendar)
            throw NilObjectException(QStringLiteral("Project ") + mName +
                                     QStringLiteral(" has no calendar"));
        // Owed until the move reaches each event: a move cut short by a quit
        // is finished by the writes the next start makes of them.
        for (const auto& session : GetAllSessions())
            if (session && !session->Invisible() && !session->iCalUID().isEmpty())
                session->iCalNeedUpdate = true;
        mCalendar->UpdateCalendarChangeCalendars(calendarId, shared_from_this());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.MoveToNewCalendar"), 4, &e);
        throw;
    }
}
