#pragma once

#include "integrations/calendar/ALCalendarEvent.h"
#include "integrations/calendar/FolderCalendarItemFile.h"

#include <atomic>

class FolderCalendarStore;

// An event of the folder store: its file's parsed item, and for an
// occurrence of a repeating event which occurrence it is. Changes stay in
// this object until Save, which writes the whole file (for an occurrence of a
// repeating event: an override of that occurrence in the same file). Log
// texts name the class "ALLeopardCalendarEvent", as the calendar sync reads
// them.
class FolderCalendarEvent : public ALCalendarEvent {
public:
    struct Occurrence {
        qint64 occurrence = 0;  // original start, seconds since 1970 UTC
        qint64 start = 0, end = 0;
    };
    static std::shared_ptr<FolderCalendarEvent> Make(std::shared_ptr<FolderCalendarStore> store,
                                                     FolderCalendarItemFile file,
                                                     std::optional<Occurrence> occurrence);

    // An occurrence of a repeating event gets an EXDATE (its changed copy,
    // if any, goes); anything else loses its file, or only its own lines
    // where the file holds items of other UIDs too.
    bool Delete() override;
    bool Save() override;
    // Reads the file again, finding the event by UID and occurrence; an
    // event that is gone raises NilObjectException and keeps its values.
    void Update() override;

protected:
    FolderCalendarEvent() = default;
    std::shared_ptr<ALCalendar> GetCalendar() const override;
    std::optional<Date> GetModificationDate() const override;
    QString GetNotes() const override;
    QString GetTitle() const override;
    QString getUID() const override;
    QString GetURL() const override;
    void SetCalendar(const std::shared_ptr<ALCalendar>& calendar) override;
    void SetNotes(const QString& notes) override;
    void SetTitle(const QString& title) override;
    void SetURL(const QString& url) override;
    std::optional<Date> GetEndDate() const override;
    bool GetIsAllDay() const override;
    QString GetLocation() const override;
    std::optional<Date> GetOccurrence() const override;
    std::optional<Date> GetStartDate() const override;
    bool GetIsRepeating() const override;
    // The file's stamp while this object holds the file as read.
    std::optional<StoredState> GetStoredState() const override;
    void SetEndDate(const std::optional<Date>& date) override;
    void SetIsAllDay(bool value) override;
    void SetLocation(const QString& location) override;
    void SetStartDate(const std::optional<Date>& date) override;

private:
    FolderCalendarStore& folderStore() const;
    // The component this object reads: the occurrence's override when there
    // is one, else the item itself.
    icalcomponent* component() const;
    icalcomponent* writableComponent();
    bool isRuleInstance() const;
    static void raiseSequence(icalcomponent* c);
    // What the getters read, kept from the file as read (or as last
    // changed): taken at the first read, again after a change. The values of
    // a document shared by a query's events are read once for all of them.
    struct Kept {
        std::shared_ptr<const ICalendarDocument::Values> values;
        bool ruleInstance = false;
        bool repeating = false;
    };
    const Kept& kept() const;
    void forget() { mHaveKept.store(false, std::memory_order_relaxed); }

    FolderCalendarItemFile mFile;
    // Readers on several threads may fill it at once: the document's lock
    // orders them, and the flag tells when it is filled.
    mutable Kept mKept;
    mutable std::atomic<bool> mHaveKept{false};
    QString mCalendarUid;
    std::optional<Occurrence> mOccurrence;
};
