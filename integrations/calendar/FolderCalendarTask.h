/*
 * Declares the task object over one item file: a shared store, the file with its parsed document,
 * and the identifier of the calendar the task belongs to. Property changes gather in memory and
 * reach the disk through Save.
 */
#pragma once

#include "integrations/calendar/ALCalendarTask.h"
#include "integrations/calendar/FolderCalendarItemFile.h"

// A forward declaration is enough, as the store is named here just in pointers and references.
class FolderCalendarStore;

// A task (VTODO) of the folder store. Update does nothing: a task keeps the
// values it was read with. Log texts name the class "ALLeopardCalendarTask".
class FolderCalendarTask : public ALCalendarTask {
public:
    static std::shared_ptr<FolderCalendarTask> Make(std::shared_ptr<FolderCalendarStore> store,
                                                    FolderCalendarItemFile file);

    bool Delete() override;
    bool Save() override;

protected:
    // Protected, so that tasks are made through Make, which checks the store and document first.
    FolderCalendarTask() = default;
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
    std::optional<Date> GetCompletionDate() const override;
    std::optional<Date> GetDueDate() const override;
    qint64 GetPriority() const override;
    void SetCompletionDate(const std::optional<Date>& date) override;
    void SetDueDate(const std::optional<Date>& date) override;
    void SetPriority(qint64 priority) override;

private:
    FolderCalendarStore& folderStore() const;

    FolderCalendarItemFile mFile;
    // Where the next Save puts the task; SetCalendar changes it without touching mFile.
    QString mCalendarUid;
};
