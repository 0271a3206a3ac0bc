#pragma once

#include "model/calendar/Cal.h"

#include <QString>

#include <memory>
#include <vector>

class CalMac;
class DiskIO;

// The calendar links the projects are bound to, one per calendar name, and
// the data file's calendar block. Made once by the application and reached
// through App::CalendarKeeper. Main thread.
class CalendarKeeper : public CalendarBindings {
public:
    // The listed link of that key, else of that name (exactly, else in other
    // letter case; a renamed calendar is also found under the name its
    // projects knew) unless it is another calendar's, else a new one made
    // with the key.
    std::shared_ptr<Cal> GetOrMakeCalendar(const QString& name, const QString& key) override;
    QString KeyOfTitledCalendarHolding(const QString& name,
                                       const std::function<QStringList()>& eventUids) const override;
    // Makes a link and lists it, without looking for one of that name.
    std::shared_ptr<CalMac> MakeCalendar(const QString& name, const QString& key);
    // Lists a link made elsewhere (a link of another kind, for fault tests).
    void List(const std::shared_ptr<CalMac>& link) { mCalendars.push_back(link); }
    // The link of that name, as GetOrMakeCalendar finds it without a key.
    std::shared_ptr<CalMac> GetiCal(const QString& name) const;
    std::shared_ptr<CalMac> GetCalByUID(const QString& key) const;
    qint64 GetTotalCalendars() const { return qint64(mCalendars.size()); }
    // Whether the store's calendar with that key takes new events.
    bool isWritable(const QString& key) const;

    void NewFileLoaded();
    // Applies what the write threads handed over and stops every link; gives
    // the UIDs of the sessions an outcome was applied to, which a quit with
    // cloud sync on writes to the sync database itself (the buses take no
    // posts by then).
    QStringList StopAll();
    // Every link stops and forgets its projects; the list is emptied.
    void EraseAll();

    // The calendar block: the links that reading projects use. False when a
    // link could not be written (the save then fails; nothing else happens).
    bool Write(DiskIO& io);
    // Reads a block. Links already listed stay (a merge reads into a loaded
    // file), and a name already listed keeps its link.
    bool Read(DiskIO& io, double version);

    const std::vector<std::shared_ptr<CalMac>>& Calendars() const { return mCalendars; }

    // A new placeholder key for a calendar not yet matched to the store:
    // "BW", the version, the local date and time, a hardware address, "-" and
    // a counter raised by every call since launch; without spaces or colons.
    static QString GetUniqueID();
    static void ResetKeyCounterForTests();

    // The data file's entries: the application's registry, or the empty
    // block when there is none.
    static bool WriteBlock(DiskIO& io);
    static bool ReadBlock(DiskIO& io, double version);
    static void EraseRegistry();
    // The events of deleted sessions each link keeps (CalMac::KeepDeletedEvent),
    // written at the end of the data file, where files of earlier versions
    // end their reading: "###Calendar events of deleted sessions:", the
    // count, then for each the calendar's name and key, the event's link key
    // and whether its removal is pending. After them the sessions' agreed
    // states with their events (Session::CalEventAgreed):
    // "###Agreed states of sessions and their calendar events:", the count
    // and each session's entry (Session::WriteCalAgreement). Nothing is
    // written while no link keeps an event and no session an agreement;
    // with agreements the first count is written, 0 too. Reading a file
    // without the blocks reads nothing; a link named in it is made when none
    // has that name; a stale agreement is read past.
    static bool WriteDeletedEventsBlock(DiskIO& io);
    static bool ReadDeletedEventsBlock(DiskIO& io);
    // With cloud sync on no data file is saved, and the cloud rows travel to
    // the user's other computers: what this computer's sessions and their
    // events owe and agreed on is kept in a file of its own beside the
    // user's sync database. It holds the calendar block, the UIDs of the
    // sessions owing their events a write ("###Sessions owing their calendar
    // events a write:", the count, each UID) and the block of deleted
    // sessions' events and agreements, in the data file's line form. Written
    // through the safe writer wherever the data file would be saved; read
    // once the sign-in loaded the records, after which the owed writes are
    // asked for. Main thread.
    static QString CloudStatePath(const QString& userName);
    static bool WriteCloudState(const QString& userName);
    static bool ReadCloudState(const QString& userName);
    // True once this layer has filled the data file's calendar blocks and
    // the cloud reload's eraser of the links, which happens when this file is
    // part of the program. A static library's file is only linked when
    // something names it: a program (or test) that reads and saves data files
    // without otherwise reaching the calendar layer calls this, so that the
    // blocks are never missing by chance of what else it links.
    static bool DataFileBlocksInstalled();

private:
    // The link GetOrMakeCalendar takes, or none.
    std::shared_ptr<CalMac> find(const QString& name, const QString& key) const;
    std::vector<std::shared_ptr<CalMac>> mCalendars;
};
