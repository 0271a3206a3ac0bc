#include "ui/main/TimerKeeper.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsFiles.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// A reload from the cloud forgets the recent timers with the records.
const bool reloadEraserInstalled = [] {
    DravikBase::ErasersAbove().RecentTimers = [] {
        if (App* app = App::instance(); app && app->TimerKeeper)
            app->TimerKeeper->EraseAll();
    };
    return true;
}();

}  // namespace

const QString TimerKeeper::kFileName = QStringLiteral("Recent Timers.txt");
const QString TimerKeeper::kSeparator = QStringLiteral(" |=| ");

namespace {

int64_t recentLimit() {
    App* app = App::instance();
    return app && app->Prefs ? app->Prefs->NumberOfRecentToDisplay.load() : 7;
}

// "YYYY-MM-DD HH:MM:SS" on the local clock; none when it is no such moment.
std::optional<Date> fromSQLDateTime(const QString& text) {
    // Day and time read apart: a wall-clock time this zone's clocks skipped
    // (written under another zone) is still that record's moment, where
    // reading the two as one local moment gives none.
    const QString trimmed = text.trimmed();
    if (trimmed.size() != 19 || trimmed.at(10) != QLatin1Char(' '))
        return std::nullopt;
    const QDate d = QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime t = QTime::fromString(trimmed.mid(11), QStringLiteral("HH:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return std::nullopt;
    // The text is the wall clock: at the offset of its own day.
    return Utils::OnLocalClock(
        Date::fromLocalFields(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()));
}

}  // namespace

TimerClass::TimerClass(std::shared_ptr<::Project> project, std::shared_ptr<::Category> category)
    : Project(std::move(project)), Category(std::move(category)) {}

std::shared_ptr<Session> TimerClass::GetSession() {
    if (mSession)
        return mSession;
    auto session = Session::Create(Project, QString(), true);
    session->Freeze = true;
    session->SetTheCategory(Category);
    session->Freeze = false;
    mSession = session;
    return mSession;
}

TimerKeeper::TimerKeeper() : Broadcaster(std::make_shared<::Broadcaster>()) {
    // The bus holds its listeners by shared pointer while the App holds the
    // keeper; a small forwarding listener lets the keeper stay an ordinary
    // member of the App and leave the bus when it goes.
    mSessionListener = std::make_shared<FunctionListener>(
        [this](const QVariant& value) { return ReceiveBC(value); },
        [this](const QVariant& value) { ReceiveBCDelete(value); });
    if (App* app = App::instance(); app && app->SessionBroadcaster)
        app->SessionBroadcaster->Register(mSessionListener);
}

TimerKeeper::~TimerKeeper() {
    if (App* app = App::instance(); app && app->SessionBroadcaster)
        app->SessionBroadcaster->DeRegister(mSessionListener.get());
}

bool TimerKeeper::ReceiveBC(const QVariant& value) {
    try {
        const auto session = value.value<std::shared_ptr<Session>>();
        if (!session) {
            Debug::Warning(QStringLiteral("TimerKeeper.ReceiveBC got non session"), 3);
            return false;
        }
        if (session->IsTiming())
            AddTimer(session);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("TimerKeeper.ReceiveBC"), 3, std::current_exception());
    }
    return false;
}

void TimerKeeper::ReceiveBCDelete(const QVariant&) {}

void TimerKeeper::keep(const std::shared_ptr<Session>& session) {
    const QString uid = session->GetUID();
    if (!mRecentSessions.contains(uid))
        mOrder.append(uid);
    mRecentSessions.insert(uid, session);
}

void TimerKeeper::AddTimer(const std::shared_ptr<Session>& session) {
    if (!session)
        throw NilObjectException(QStringLiteral("TimerKeeper.AddTimer"));
    keep(session);
    if (!MostRecentSession || session->TheCategory() != MostRecentSession->TheCategory() ||
        session->myProject() != MostRecentSession->myProject())
        TopSessionHasChanged();
}

void TimerKeeper::AddTimerFromSession(const std::shared_ptr<Session>&) {}

void TimerKeeper::TopSessionHasChanged() {
    if (!File::FileLoaded)
        return;
    Broadcaster->Broadcast(QVariant::fromValue(this), nullptr, QStringLiteral("TIMER_KEEPER"));
}

TimerKeeper::SessionList TimerKeeper::RecentSessionsInOrder() const {
    SessionList all;
    all.reserve(mOrder.size());
    for (const QString& uid : mOrder)
        all.push_back(mRecentSessions.value(uid));
    return all;
}

std::optional<TimerKeeper::SessionList> TimerKeeper::GetInvisibleRecentSessions() {
    try {
        const SessionList values = RecentSessionsInOrder();
        const int64_t limit = recentLimit();
        SessionList kept;
        int64_t count = 0;
        for (auto it = values.rbegin(); it != values.rend(); ++it) {
            const auto& s = *it;
            // A deleted session, or one of a project the store no longer
            // holds, is no timer to offer: counted, it would crowd a live
            // pair out of the list.
            if (!s || s->Deleted() || !LiveRecord::IsLive(s->myProject()))
                continue;
            // Archiving takes a project or a category off the timing menus;
            // its pair stays held (and in the file) for when it comes back,
            // but is no timer to offer meanwhile, nor counted against the
            // limit.
            if (s->myProject()->Archived() || (s->TheCategory() && s->TheCategory()->Archived()))
                continue;
            bool found = false;
            for (auto& entry : kept) {
                if (entry->myProject() == s->myProject() && entry->TheCategory() == s->TheCategory()) {
                    found = true;
                    if (entry->Invisible() && !s->Invisible())
                        entry = s;
                }
            }
            if (!found) {
                kept.push_back(s);
                if (++count >= limit)
                    break;
            }
        }
        std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            return a->GetLastModified() > b->GetLastModified();
        });
        if (!kept.empty())
            MostRecentSession = kept.front();
        Debug::Msg(QStringLiteral("RETURNING"));
        for (const auto& s : kept)
            Debug::Msg(s->myProject()->Name() + QLatin1Char(' ') + s->TheCategory()->Name() + QLatin1Char(' ') +
                       s->GetLastModified().toQDateTime().time().toString(QStringLiteral("h:mm:ss AP")));
        return kept;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("TimerKeeper.GetInvisibleRecentSessions"), 3, std::current_exception());
        return std::nullopt;
    }
}

std::optional<std::vector<std::shared_ptr<TimerClass>>> TimerKeeper::GetTimers() {
    try {
        const int64_t limit = recentLimit();
        std::vector<std::shared_ptr<TimerClass>> result;
        for (auto it = RecentTimers.rbegin(); it != RecentTimers.rend(); ++it) {
            result.push_back(*it);
            if (static_cast<int64_t>(result.size()) >= limit)
                break;
        }
        return result;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("TimerKeeper.GetTimers"), 3, std::current_exception());
        return std::nullopt;
    }
}

void TimerKeeper::EraseAll() {
    mRecentSessions.clear();
    mOrder.clear();
    FavoriteTimers.clear();
    RecentTimers.clear();
    MostRecentSession.reset();
    Broadcaster->EraseAll();
}

void TimerKeeper::Subscribe(const std::shared_ptr<BroadcastListener>& listener) {
    try {
        Broadcaster->Register(listener);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("TimerKeeper.Subscribe"), 3, std::current_exception());
    }
}

void TimerKeeper::Unsubscribe(const BroadcastListener* listener) {
    try {
        Broadcaster->DeRegister(listener);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("TimerKeeper.Unsubscribe"), 3, std::current_exception());
    }
}

QString TimerKeeper::FilePath() {
    const FolderItem folder = Utils::GetApplicationSupportFolder();
    if (folder.isNil())
        return {};
    return folder.child(kFileName).nativePath();
}

void TimerKeeper::Write() {
    ++Writes;
    App* app = App::instance();
    if (File::DontSave || (app && app->BuginProgress))
        return;
    const QString path = FilePath();
    if (path.isEmpty()) {
        Debug::Warning(QStringLiteral("TimerKeeper.WriteFailed to create file."), 4);
        return;
    }
    try {
        // One record per pair, the newest session of it: every session seen
        // timing would otherwise come back as one more placeholder at each
        // start and one more line at each save, for ever. The pairs kept are
        // those the list offers, so nothing the user sees changes.
        std::vector<std::shared_ptr<Session>> records;
        std::map<std::pair<const Project*, const Category*>, size_t> slotOfPair;
        for (const auto& s : RecentSessionsInOrder()) {
            const auto project = s->myProject();
            if (!project)
                throw NilObjectException(QStringLiteral("TimerKeeper.Write session without project"));
            const auto category = s->TheCategory();
            const auto key = std::make_pair(project.get(), category.get());
            const auto found = slotOfPair.find(key);
            if (found == slotOfPair.end()) {
                slotOfPair.emplace(key, records.size());
                records.push_back(s);
            } else if (s->GetLastModified() > records[found->second]->GetLastModified()) {
                records[found->second] = s;
            }
        }
        DiskIO io;
        io.Append(QStringLiteral("Version"), false);
        io.Append(QStringLiteral("2"), false);
        // Encoded as the reader decodes them: a name with a line break, a
        // typed "^r" or a leading "###" comes back as it was. The UIDs go
        // last, after what version 1 holds: they tell apart projects and
        // categories that share a name.
        for (const auto& s : records)
            io.Append(s->myProject()->Name() + kSeparator + s->TheCategory()->Name() + kSeparator +
                          s->GetLastModified().SQLDateTime() + kSeparator + s->myProject()->UID() + kSeparator +
                          s->TheCategory()->UID(),
                      true);
        if (!io.WriteAll(path))
            Debug::Warning(QStringLiteral("TimerKeeper.WriteCOULD NOT WRITE"), 3);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("TimerKeeper.Write"), 4, std::current_exception());
    }
}

void TimerKeeper::Read() {
    const QString path = FilePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        Debug::Msg(QStringLiteral("Timer keeper not on disk"));
        return;
    }
    DiskIO io;
    if (!io.ReadAll(path, true, 0)) {
        Debug::Warning(QStringLiteral("TimerKeeper.Read failed to read"), 3);
        return;
    }
    try {
        if (io.Get(true).compare(QStringLiteral("Version"), Qt::CaseInsensitive) != 0)
            return;
        // Version 2 adds the UIDs of the project and the category; version 1
        // holds their names only.
        const bool byUID = io.Get(true).trimmed() == QLatin1String("2");
        App* app = App::instance();
        while (true) {
            const QString line = io.Get(true);
            if (line.isEmpty() || (line == DiskIO::kPastEnd && io.PastEnd()))
                return;
            const QStringList fields = line.split(kSeparator);
            if (fields.size() < 3) {
                Debug::Msg(QStringLiteral("TimerKeeper.Read Couldn't parse ") + line);
                continue;
            }
            std::shared_ptr<Project> project;
            std::shared_ptr<Category> category;
            std::optional<Date> moment;
            if (byUID && fields.size() >= 5) {
                // Read from the end: a name may hold the separator.
                const qsizetype n = fields.size();
                if (app && app->ProjectKeeper)
                    if (auto p = app->ProjectKeeper->FindProjectByUID(fields[n - 2]); p && !p->Deleted())
                        project = p;
                if (app && app->CatKeeper)
                    category = app->CatKeeper->FindCategoryByUID(fields[n - 1]);
                moment = fromSQLDateTime(fields[n - 3]);
            } else {
                // Names only: the record of exactly that name, else the one
                // the name picks ignoring case; a name two records answer
                // alike gives none.
                if (app && app->ProjectKeeper)
                    project = app->ProjectKeeper->FindProject(fields[0], false);
                if (app && app->CatKeeper)
                    category = app->CatKeeper->FindCategory(fields[1], false, nullptr);
                moment = fromSQLDateTime(fields[2]);
            }
            // A moment that is no date costs its own record only: the timers
            // after it are as good as those before.
            if (!moment) {
                Debug::Msg(QStringLiteral("TimerKeeper.Read had no moment: ") + line);
                continue;
            }
            if (!project || !category) {
                Debug::Msg(QStringLiteral("TimerKeeper.Read had nil project or category: ") + line);
                continue;
            }
            auto placeholder = Session::Create(project, QString(), true);
            placeholder->Freeze = true;
            placeholder->SetTheCategory(category);
            placeholder->SetLastModified(*moment);
            placeholder->Freeze = false;
            keep(placeholder);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
    }
}
