#include "model/calendar/Cal.h"

#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "model/calendar/CalEvent.h"
#include "model/project/Project.h"

#include <algorithm>
#include <utility>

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

namespace {

// How closely a title names a project by one of its texts (its job number
// or its name): a text standing as a whole word ("GS-12" in "GS-12
// framing") above one inside a longer word ("GS-1" there), a longer text
// above a shorter one ("Garden Shed" above "Shed"); 0 when absent.
qsizetype closeness(const QString& title, const QString& text) {
    constexpr qsizetype kWhole = 1'000'000;
    qsizetype best = 0;
    if (text.isEmpty())
        return best;
    for (qsizetype at = title.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
         at = title.indexOf(text, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + text.size();
        const bool whole = (at == 0 || !title.at(at - 1).isLetterOrNumber()) &&
                           (end >= title.size() || !title.at(end).isLetterOrNumber());
        best = std::max(best, text.size() + (whole ? kWhole : 0));
    }
    return best;
}

}  // namespace

std::shared_ptr<Project> Cal::GetWhichProjectCanReadThisEvent(const CalEvent& event) const {
    // A project named in the title comes before one that takes everything;
    // of two the title names, the one it names most closely, then the one it
    // also names by its other text (the first to join the link when they are
    // named alike).
    const auto readers = mReaders;
    for (const bool readAll : {false, true}) {
        std::shared_ptr<Project> chosen;
        std::pair<qsizetype, qsizetype> chosenCloseness{-1, -1};
        for (const auto& project : readers) {
            if (ThreadKeeper::ShouldAbort()) {
                Debug::Msg((readAll ? QStringLiteral("ABORT ABORT! FINISH - Cal.GetWhichProjectCanReadThisEvent  from ")
                                    : QStringLiteral("ABORT ABORT! Cal.GetWhichProjectCanReadThisEvent  from ")) +
                           mName);
                return nullptr;
            }
            if (!project || project->Archived() || project->iCalReadAll() != readAll)
                continue;
            if (!project->CanAddSessionFromNewEvent(event))
                continue;
            if (readAll)
                return project;
            const QString title = event.GetSummary();
            const qsizetype byJob = closeness(title, project->JobNumber().trimmed());
            const qsizetype byName = closeness(title, project->GetNameWithoutJobNumber());
            // Two projects whose names differ only in letter case are named
            // alike by any title; the job number the title also holds tells
            // them apart.
            const std::pair<qsizetype, qsizetype> c{std::max(byJob, byName), std::min(byJob, byName)};
            if (c > chosenCloseness) {
                chosen = project;
                chosenCloseness = c;
            }
        }
        if (chosen)
            return chosen;
    }
    return nullptr;
}
