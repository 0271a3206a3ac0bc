#pragma once

#include "integrations/calendar/ALCalendar.h"

#include <optional>

class FolderCalendarStore;

// A calendar of the folder store: one subfolder of the calendar root. Its
// title is read from the folder's "displayname" file on every access (the
// folder name when there is none) until SetTitle gives it one of its own,
// which Save writes. Made only by the store.
class FolderCalendar : public ALCalendar {
public:
    static std::shared_ptr<FolderCalendar> Make(std::shared_ptr<FolderCalendarStore> store, const QString& uid,
                                                bool isNew);

    QString path() const;

    std::shared_ptr<ALCalendarEvent> CreateEvent() override;
    std::shared_ptr<ALCalendarTask> CreateTask() override;
    // Moves the folder to the Trash.
    bool Delete() override;
    ALCalendarEventList Events(const Date& start, const Date& end) override;
    // Makes the folder (a new calendar) and writes the title into its
    // "displayname" file.
    bool Save() override;
    ALCalendarTaskList Tasks() override;
    // Forgets a title not yet saved; a calendar whose folder is gone answers
    // an empty title and is not editable from then on.
    void Update() override;

protected:
    FolderCalendar() = default;
    bool GetIsEditable() const override;
    QString GetTitle() const override;
    QString GetUID() const override;
    bool GetTakesEvents() const override;
    bool GetTakesTasks() const override;
    void SetTitle(const QString& title) override;

private:
    FolderCalendarStore& folderStore() const;

    QString mUid;
    std::optional<QString> mPendingTitle;
    bool mIsNew = false;
    bool mGone = false;
};
