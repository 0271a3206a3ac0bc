#include "model/calendar/Cal.h"

#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "model/calendar/CalEvent.h"
#include "model/project/Project.h"

#include <algorithm>

Cal::Cal(QString name, QString key) : mName(std::move(name)), mKey(std::move(key)) {}

Cal::~Cal() = default;

QString Cal::GetCalKey(bool) {
    return mKey;
}

void Cal::AddProject(const std::shared_ptr<Project>& project) {
    if (!project || std::find(mReaders.begin(), mReaders.end(), project) != mReaders.end())
        return;
    mReaders.push_back(project);
}

void Cal::RemoveProject(const std::shared_ptr<Project>& project) {
    try {
        if (mReaders.empty())
            return;
        const auto it = std::find(mReaders.begin(), mReaders.end(), project);
        if (it != mReaders.end())
            mReaders.erase(it);
        Debug::Msg((project ? project->Name() : QString()) +
                   QStringLiteral(" no longer reading from calendar ") + mName);
        if (mReaders.empty())
            StopWatching();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("iCal: RemoveProject"), 4, &e);
    }
}

void Cal::Kill() {
    StopAll();
    mReaders.clear();
}

std::shared_ptr<Project> Cal::GetWhichProjectCanReadThisEvent(const CalEvent& event) const {
    // A project named in the title comes before one that takes everything.
    const auto readers = mReaders;
    for (const bool readAll : {false, true}) {
        for (const auto& project : readers) {
            if (ThreadKeeper::ShouldAbort()) {
                Debug::Msg((readAll ? QStringLiteral("ABORT ABORT! FINISH - Cal.GetWhichProjectCanReadThisEvent  from ")
                                    : QStringLiteral("ABORT ABORT! Cal.GetWhichProjectCanReadThisEvent  from ")) +
                           mName);
                return nullptr;
            }
            if (!project || project->Archived() || project->iCalReadAll() != readAll)
                continue;
            if (project->CanAddSessionFromNewEvent(event))
                return project;
        }
    }
    return nullptr;
}
