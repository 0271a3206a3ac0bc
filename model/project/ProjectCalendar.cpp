// The project's side of its calendar binding.
#include "model/project/Project.h"

#include "app/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/calendar/Cal.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"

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

void Project::WriteAlltoICal() {
    try {
        if (miCalWrite && mCalendar)
            mCalendar->UpdateCalendarFromProject(shared_from_this());
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Project:WriteAllToiCal"));
    }
}
