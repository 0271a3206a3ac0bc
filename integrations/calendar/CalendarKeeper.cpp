#include "integrations/calendar/CalendarKeeper.h"

#include "core/App.h"
#include "core/Hook.h"
#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "integrations/calendar/ALCalendar.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/ALCalendarStore.h"
#include "integrations/calendar/CalALEvent.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/cCalendarFinder.h"
#include "model/DataFileValues.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "storage/datafile/CalendarBlocks.h"
#include "sync/cloud/DravikBase.h"

#include <QDateTime>
#include <QFile>
#include <QNetworkInterface>

#include <atomic>
#include <optional>

namespace {

// The data file keeps the calendar links in blocks of its own, and a reload
// from the cloud forgets them with the records.
const bool linksInstalled = [] {
    static CalendarBlocks::Handlers blocks{
        [](DiskIO& io) { return CalendarKeeper::WriteBlock(io); },
        [](DiskIO& io, double version) { return CalendarKeeper::ReadBlock(io, version); },
        [](DiskIO& io) { return CalendarKeeper::WriteDeletedEventsBlock(io); },
        [](DiskIO& io) { return CalendarKeeper::ReadDeletedEventsBlock(io); },
    };
    Hook<CalendarBlocks::Handlers>::Fill(&blocks);
    DravikBase::ErasersAbove().CalendarLinks = [] { CalendarKeeper::EraseRegistry(); };
    DravikBase::ErasersAbove().AfterSignInLoad = [](const QString& user) { CalendarKeeper::ReadCloudState(user); };
    return true;
}();

}  // namespace

bool CalendarKeeper::DataFileBlocksInstalled() {
    return linksInstalled;
}

namespace {
// Raised by every placeholder key; starts again at 0 on every launch.
std::atomic<qint64> iCalidincrementer{0};

QString hardwareAddress() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (nic.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString address = nic.hardwareAddress();
        if (!address.isEmpty())
            return address;
    }
    return QString();
}
}  // namespace

QString CalendarKeeper::GetUniqueID() {
    const qint64 count = ++iCalidincrementer;
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString version;
    if (const App* app = App::instance())
        version = app->GetVersion().section(QLatin1Char(' '), 0, 0);
    QString key = QStringLiteral("BW") + version + when + hardwareAddress() + QLatin1Char('-') +
                  QString::number(count);
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char(':'));
    return key;
}

void CalendarKeeper::ResetKeyCounterForTests() {
    iCalidincrementer = 0;
}

// ---- the registry ----

namespace {
CalendarKeeper* registry() {
    App* app = App::instance();
    return app ? dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get()) : nullptr;
}
}  // namespace

std::shared_ptr<Cal> CalendarKeeper::GetOrMakeCalendar(const QString& name, const QString& key) {
    if (auto link = find(name, key))
        return link;
    return MakeCalendar(name, key);
}

std::shared_ptr<CalMac> CalendarKeeper::MakeCalendar(const QString& name, const QString& key) {
    if (key.isEmpty())
        Debug::Msg(QStringLiteral("Calendar key was empty for ") + name);
    auto link = std::make_shared<CalMac>(name, key);
    mCalendars.push_back(link);
    return link;
}

std::shared_ptr<CalMac> CalendarKeeper::GetiCal(const QString& name) const {
    return find(name, QString());
}

namespace {
// Whether the key is the store's key of a calendar of that title (letter case
// ignored): a key from another computer, a merged file or a stale link
// names no calendar here, or another one, and the title decides then.
bool keyOfTitle(const QString& key, const QString& name) {
    const App* app = App::instance();
    if (key.isEmpty() || (app && (app->SafeMode.load() || app->SafeModeForCalendarSync.load())))
        return false;
    try {
        const auto store = ALCalendarKit::GetStore();
        const auto calendar = store ? store->CalendarWithUID(key) : nullptr;
        return calendar && calendar->title().compare(name, Qt::CaseInsensitive) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the store has a calendar of exactly that title: a link found only
// in other letter case is then another calendar's.
bool storeHasTitle(const QString& name) {
    const auto calendars = cCalendarFinder().GetAllCalendarsMacPC();
    if (!calendars)
        return false;
    for (const auto& entry : *calendars)
        if (entry.second == name)
            return true;
    return false;
}
}  // namespace

std::shared_ptr<CalMac> CalendarKeeper::find(const QString& name, const QString& key) const {
    // Two calendars may share a title, or have titles that differ only in
    // letter case: a key of this store's calendar of that title picks its
    // own link, never another calendar's.
    const bool byKey = keyOfTitle(key, name);
    if (byKey) {
        for (const auto& link : mCalendars)
            if (link && link->Key() == key)
                return link;
    }
    const auto mayBe = [&](const std::shared_ptr<CalMac>& link) {
        return link && (!byKey || link->Key().isEmpty() || !keyOfTitle(link->Key(), link->GetCalName()));
    };
    for (const auto& link : mCalendars) {
        if (mayBe(link) && link->GetCalName() == name)
            return link;
    }
    // Asked of the store only when a link differs in letter case alone.
    std::optional<bool> exactTitleHere;
    for (const auto& link : mCalendars) {
        if (!mayBe(link) || link->GetCalName().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!exactTitleHere)
            exactTitleHere = storeHasTitle(name);
        if (!(*exactTitleHere && keyOfTitle(link->Key(), link->GetCalName())))
            return link;
    }
    // A calendar renamed in the calendar program: its projects still ask by
    // the name they knew.
    for (const auto& link : mCalendars) {
        if (mayBe(link) && !link->PreviousName().isEmpty() &&
            link->PreviousName().compare(name, Qt::CaseInsensitive) == 0)
            return link;
    }
    return nullptr;
}

QString CalendarKeeper::KeyOfTitledCalendarHolding(const QString& name,
                                                   const std::function<QStringList()>& eventUids) const {
    const App* app = App::instance();
    if (name.isEmpty() || (app && (app->SafeMode.load() || app->SafeModeForCalendarSync.load())))
        return {};
    try {
        const auto store = ALCalendarKit::GetStore();
        const auto calendars = store ? store->Calendars() : nullptr;
        if (!calendars)
            return {};
        QStringList keys;
        for (const auto& calendar : *calendars)
            if (calendar && calendar->title() == name)
                keys << calendar->uid();
        if (keys.size() < 2)
            return {};
        for (const QString& key : eventUids()) {
            // A session of one occurrence of a series holds the series' UID
            // with the occurrence.
            const CalALEvent::Link target = CalALEvent::SplitLinkKey(key);
            const auto event = target.uid.isEmpty() ? nullptr : store->EventWithUID(target.uid, target.occurrence);
            const auto calendar = event ? event->calendar() : nullptr;
            if (calendar && keys.contains(calendar->uid()))
                return calendar->uid();
        }
    } catch (const std::exception&) {
        // The title alone decides then.
    }
    return {};
}

std::shared_ptr<CalMac> CalendarKeeper::GetCalByUID(const QString& key) const {
    for (const auto& link : mCalendars) {
        if (link && link->GetCalKey(false).compare(key, Qt::CaseInsensitive) == 0)
            return link;
    }
    return nullptr;
}

bool CalendarKeeper::isWritable(const QString& key) const {
    try {
        const auto store = ALCalendarKit::GetStore();
        if (!store)
            throw NilObjectException(QStringLiteral("No calendar store"));
        const auto calendar = key.isEmpty() ? nullptr : store->CalendarWithUID(key);
        if (!calendar) {
            Debug::Warning(QStringLiteral("No calendar found in CalendarKeeper.isWritable for ") + key, 3);
            return false;
        }
        return calendar->isEditable();
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral(" CalendarKeeper.isWritable exception ") + key, 3);
        return false;
    }
}

void CalendarKeeper::NewFileLoaded() {
    for (size_t i = 0; i < mCalendars.size(); ++i)
        mCalendars[i]->NewFileLoaded();
}

QStringList CalendarKeeper::StopAll() {
    // The writes that ended leave their links with the sessions first: the
    // data file saved next must name the events they made.
    QStringList touched;
    for (size_t i = 0; i < mCalendars.size(); ++i) {
        for (const QString& uid : mCalendars[i]->ApplyHandedOutcomes())
            if (!touched.contains(uid))
                touched << uid;
        mCalendars[i]->StopAll();
    }
    return touched;
}

void CalendarKeeper::EraseAll() {
    for (size_t i = 0; i < mCalendars.size(); ++i)
        mCalendars[i]->Kill();
    mCalendars.clear();
}

bool CalendarKeeper::Write(DiskIO& io) {
    try {
        std::vector<std::shared_ptr<CalMac>> saved;
        for (const auto& link : mCalendars) {
            if (link && link->GetTotalProjects() > 0)
                saved.push_back(link);
        }
        io.Append(QStringLiteral("###Number of calendars used:"), false);
        io.Append(qint64(saved.size()), false);
        for (const auto& link : saved)
            link->Write(io);
        return true;
    } catch (const std::exception& e) {
        // The save fails like any other block's: the file on disk stays as
        // it was and the data stays in memory, marked changed.
        Debug::Warning(QStringLiteral("CalKeeper: Write"), 3, &e);
        return false;
    }
}

bool CalendarKeeper::Read(DiskIO& io, double) {
    try {
        const int64_t count = DataFileValues::integer(io);
        if (count < 0 || count > 9999)
            return false;
        for (int64_t i = 0; i < count; ++i) {
            const QString name = DataFileValues::text(io);
            const QString key = DataFileValues::text(io);
            if (find(name, key))
                continue;
            if (!MakeCalendar(name, key)) {
                Debug::Warning(QStringLiteral("Cal Keeper failed to read"), 3);
                return false;
            }
        }
        return true;
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("Calendar Keeper failed to read"), 3);
        return false;
    }
}

bool CalendarKeeper::WriteBlock(DiskIO& io) {
    if (CalendarKeeper* keeper = registry())
        return keeper->Write(io);
    io.Append(QStringLiteral("###Number of calendars used:"), false);
    io.Append(0, false);
    return true;
}

bool CalendarKeeper::ReadBlock(DiskIO& io, double version) {
    if (CalendarKeeper* keeper = registry())
        return keeper->Read(io, version);
    // Without a registry nothing can be bound: the block is read past.
    try {
        const int64_t count = DataFileValues::integer(io);
        if (count < 0 || count > 9999)
            return false;
        for (int64_t i = 0; i < count * 2; ++i)
            DataFileValues::text(io);
        return true;
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("Calendar Keeper failed to read"), 3);
        return false;
    }
}

void CalendarKeeper::EraseRegistry() {
    if (CalendarKeeper* keeper = registry())
        keeper->EraseAll();
}

bool CalendarKeeper::WriteDeletedEventsBlock(DiskIO& io) {
    CalendarKeeper* keeper = registry();
    if (!keeper)
        return true;
    try {
        qint64 count = 0;
        for (const auto& link : keeper->mCalendars)
            count += link ? qint64(link->DeletedEvents().size()) : 0;
        std::vector<const Session*> agreed;
        if (App* app = App::instance(); app && app->SessionKeeper) {
            app->SessionKeeper->ForEachSession([&](const Session* s) {
                if (s && s->CalEventAgreed && !s->Deleted() && !s->Invisible() && !s->iCalUID().isEmpty())
                    agreed.push_back(s);
            });
        }
        if (count == 0 && agreed.empty())
            return true;
        // The count comes first even when it is 0: the reader takes the
        // first value past the cloud block as this block's.
        io.Append(QStringLiteral("###Calendar events of deleted sessions:"), false);
        io.Append(count, false);
        for (const auto& link : keeper->mCalendars) {
            if (!link)
                continue;
            for (const CalMac::DeletedEvent& kept : link->DeletedEvents()) {
                io.Append(link->GetCalName(), true);
                io.Append(link->GetCalKey(false), true);
                io.Append(kept.key, true);
                io.Append(kept.pending, false);
            }
        }
        if (agreed.empty())
            return true;
        io.Append(QStringLiteral("###Agreed states of sessions and their calendar events:"), false);
        io.Append(qint64(agreed.size()), false);
        for (const Session* session : agreed)
            session->WriteCalAgreement(io);
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CalKeeper: WriteDeletedEvents"), 3, &e);
        return false;
    }
}

namespace {

// The count that opens one of the optional blocks at the end of the file;
// none when the file ends before it. Throws on a count out of range.
std::optional<int64_t> optionalCount(DiskIO& io, int64_t most) {
    const QString first = io.Get(false);
    if (io.PastEnd() || first.trimmed().isEmpty())
        return std::nullopt;
    const int64_t count = DataFileValues::toInteger(first);
    if (count < 0 || count > most)
        throw OutOfBoundsException(QStringLiteral("A block's count is out of range: ") + first);
    return count;
}

}  // namespace

bool CalendarKeeper::ReadDeletedEventsBlock(DiskIO& io) {
    try {
        const std::optional<int64_t> count = optionalCount(io, 999999);
        if (!count)
            return true;
        CalendarKeeper* keeper = registry();
        for (int64_t i = 0; i < *count; ++i) {
            const QString name = DataFileValues::text(io);
            const QString key = DataFileValues::text(io);
            const QString event = DataFileValues::text(io);
            const bool pending = DataFileValues::boolean(io);
            if (!keeper || name.isEmpty())
                continue;
            auto link = keeper->find(name, key);
            if (!link)
                link = keeper->MakeCalendar(name, key);
            link->KeepDeletedEvent(event, pending);
        }
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("Calendar Keeper failed to read the events of deleted sessions"), 3);
        return false;
    }
    // Files of earlier versions end before the agreements.
    try {
        const std::optional<int64_t> count = optionalCount(io, 9999999);
        for (int64_t i = 0; count && i < *count; ++i)
            Session::ReadCalAgreement(io);
        return true;
    } catch (const std::exception&) {
        // A session left without its agreement makes one again at the first
        // read that finds its event unchanged; nothing else is lost.
        Debug::Warning(QStringLiteral("Calendar Keeper failed to read the agreed states of calendar events"), 3);
        return false;
    }
}

// ---- this computer's calendar state with cloud sync on ----

namespace {
const QString kOwedHeader = QStringLiteral("###Sessions owing their calendar events a write:");
}  // namespace

QString CalendarKeeper::CloudStatePath(const QString& userName) {
    QString path = DravikBase::LocalDBPath(userName);
    if (path.endsWith(QLatin1String(".dat")))
        path.chop(4);
    return path + QStringLiteral(" calendar.txt");
}

bool CalendarKeeper::WriteCloudState(const QString& userName) {
    App* app = App::instance();
    if (userName.isEmpty() || !app || !app->SessionKeeper)
        return false;
    try {
        DiskIO io;
        io.Append(QStringLiteral("###Bellwick: the calendar state of this computer's sessions"), false);
        if (!WriteBlock(io))
            return false;
        QStringList owed;
        app->SessionKeeper->ForEachSession([&](const Session* s) {
            if (s && (s->iCalNeedUpdate || s->CalendarChangesQueued) && !s->Deleted() && !s->Invisible())
                owed << s->UID;
        });
        // Before the block of deleted sessions' events, whose reader takes
        // the end of the file as its absence.
        io.Append(kOwedHeader, false);
        io.Append(qint64(owed.size()), false);
        for (const QString& uid : owed)
            io.Append(uid, true);
        if (!WriteDeletedEventsBlock(io))
            return false;
        io.Append(QStringLiteral("########"), false);
        return io.WriteAll(CloudStatePath(userName));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CalKeeper: WriteCloudState"), 3, &e);
        return false;
    }
}

bool CalendarKeeper::ReadCloudState(const QString& userName) {
    App* app = App::instance();
    const QString path = CloudStatePath(userName);
    if (userName.isEmpty() || !app || !app->SessionKeeper || !QFile::exists(path))
        return true;
    try {
        DiskIO io;
        if (!io.ReadAll(path, true))
            return false;
        if (!ReadBlock(io, 0))
            return false;
        const int64_t count = DataFileValues::integer(io);
        if (count < 0 || count > 9999999)
            return false;
        for (int64_t i = 0; i < count; ++i) {
            const QString uid = DataFileValues::text(io);
            const auto session = app->SessionKeeper->GetSession(uid);
            if (!session || session->Deleted())
                continue;
            session->iCalNeedUpdate = true;
            // Asked for once the load's posts are done, as after a data
            // file's read: the session's project is bound to its calendar by then.
            std::weak_ptr<Session> weak = session;
            MainThread::post([weak] {
                const auto self = weak.lock();
                if (self && !self->Deleted() && self->iCalNeedUpdate && !self->CalendarChangesQueued)
                    self->UpdateCalendar(false);
            });
        }
        return ReadDeletedEventsBlock(io);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CalKeeper: ReadCloudState"), 3, &e);
        return false;
    }
}
