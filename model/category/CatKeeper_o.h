#pragma once

#include "core/bus/BroadcastListener.h"
#include "model/RefusedRecords.h"
#include "model/stores/NameMatch.h"
#include "platform/Date.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Broadcaster;
class Category;
class DataToFromSync;
class DiskIO;
struct ImportStyle;
class Session;

// The one store of the categories of the open data file, with the fallback
// category "No Category" that every session without a category reads as.
//
// GlobalCats keeps an empty element 0 and the categories from index 1, so its
// last index is the number of categories; GlobalCatsDict holds the same
// categories by UID. Both always hold exactly the same records: a category
// added under a UID the store already holds takes the older record's place
// in both.
//
// Main thread only. Posts "UpdateFromCategoryKeeper" on its own bus when its
// membership changes while a data file is loaded.
class CatKeeper_o : public BroadcastListener, public std::enable_shared_from_this<CatKeeper_o> {
public:
    // A new store, registered on the cloud sync controller's bus (App::Dravik,
    // which must exist first) for incoming category rows. The bus keeps the
    // store alive while it is registered.
    static std::shared_ptr<CatKeeper_o> Create();
    CatKeeper_o();
    ~CatKeeper_o() override;
    // Registers the store on the sync controller's bus (Create does).
    void Register();

    // Adds the category at the end, takes its UID off the deleted-items
    // registry and records the change. A record of the same UID already held
    // stays (its sessions keep their category): the newcomer is merged into
    // it, whatever used the newcomer now using the held one.
    // A second "No Category" replaces the store's own, which is deleted in
    // its favour.
    void AddNewCategory(const std::shared_ptr<Category>& cat, bool updateForCloud);
    // True when a visible session or a live project's default uses it.
    bool CategoryInUse(const std::shared_ptr<Category>& cat);
    // Deletes the category; with a replacement its sessions and the projects
    // that had it as default move to the replacement (with keepRates the
    // sessions keep their rates, Session::ReplaceCategory). False when
    // refused.
    bool DeleteCategory(const std::shared_ptr<Category>& cat,
                        const std::shared_ptr<Category>& replacement, bool keepRates = false);
    // Kills every category and empties the store (ReplacedCategories stays).
    void EraseAll();
    // Forgets the successors of categories deleted with a replacement or
    // re-keyed: the data file they came from is closed, and the next one
    // keeps its own.
    void ForgetSuccessors();
    // The store's "No Category", created (and recorded) when missing or deleted.
    std::shared_ptr<Category> GetNoCategory();
    // Every session of the session store, invisible ones included, booked to it.
    std::vector<std::shared_ptr<Session>> GetSessionsWithThisCategory(
        const std::shared_ptr<Category>& cat);
    // Replaces the whole list by the given categories, in their order.
    void ReplaceCats(const std::vector<std::shared_ptr<Category>>& cats);
    void Subscribe(const std::shared_ptr<BroadcastListener>& listener);
    void Unsubscribe(const BroadcastListener* listener);
    // Posts the change notice while a data file is loaded.
    void Update();

    // Lookups.
    int CountCats() const { return int(GlobalCats.size()) - 1; }
    // By name, for where only a name is at hand (NameMatch.h): the category
    // of exactly that name; only when there is none, the one whose name
    // matches with letter case ignored; a tie between several is answered as
    // such. skip takes no part; with exact, only exact names count.
    NameMatch<Category> CategoryNamed(const QString& name, const std::shared_ptr<Category>& skip = nullptr,
                                      bool exact = false) const;
    // CategoryNamed among the categories in use: archived ones take no
    // part. A name from outside (a phone's new category) names work going
    // on now, not a category put away with its old rate.
    NameMatch<Category> ActiveCategoryNamed(const QString& name) const;
    // The category CategoryNamed picks; nullptr when none answers and on a
    // tie (a check whether a name is taken asks CategoryNamed(...).Any()).
    std::shared_ptr<Category> FindCategory(const QString& name, bool exact,
                                           const std::shared_ptr<Category>& skip = nullptr);
    std::shared_ptr<Category> FindCategoryByUID(const QString& uid) const;
    // The category that replaced the deleted category of that UID, or nullptr
    // (one step; a holder of a category follows the whole chain through
    // LiveRecord instead).
    std::shared_ptr<Category> FindReplacementCategory(const QString& uid) const;
    // The UID that took the place of that UID (a deletion with a replacement,
    // or a change of UID), one step, whether or not it is held; empty when
    // none. Letter case ignored.
    QString ReplacementUID(const QString& uid) const;
    // The categories from index 1 on.
    std::vector<std::shared_ptr<Category>> GetAll() const;
    // The categories in store order from index 0, archived ones only when
    // asked for.
    std::vector<std::shared_ptr<Category>> GetAll(bool includeArchived) const;
    // Refills list with an empty element 0 and, from index 1, every category
    // that is not archived and was modified at or after since (all of them
    // without a date): what a paired device has not seen yet.
    void GetAll(std::vector<std::shared_ptr<Category>>& list, const std::optional<Date>& since) const;
    // Refills names with "" at index 0 and, from index 1, the category names
    // for a menu: archived ones only when asked for, and "---" after every
    // category whose divider follows, also after an archived one left out.
    void GetCatList(QStringList& names, bool includeArchived) const;
    // The same menu as records: GetCatList's entries from index 1, each
    // category itself and a nullptr where a "---" divider stands, so that
    // a menu row carries the very category it shows.
    std::vector<std::shared_ptr<Category>> GetCatMenu(bool includeArchived) const;
    // As GetAll(includeArchived).
    std::vector<std::shared_ptr<Category>> GetCatListByCategory(bool includeArchived) const;
    // Puts the list into menu order: by MenuOrder as a number, then by name
    // (letter case ignored), categories of equal keys keeping their order.
    // The UID dictionary is untouched and nothing is posted.
    void ReorderCategoriesByMenuOrder();

    // ---- data file ----
    // Writes the categories block: a commented description of the entry,
    // the count and every category's entry. A failure is passed on with
    // "Catkeeper.Write failed!" added to its trail.
    void Write(DiskIO& io);
    // Reads the block: each entry becomes a category, added unless the
    // store holds its UID or has one of its name (or, in files before
    // per-category divider flags, it is a "---" divider entry). An entry of a
    // held UID is the held category: that record stays, and takes the
    // entry's name and rate when the entry was changed later (its name only
    // when no other category has it). False (warning "CatKeeper_o.Read")
    // when an entry cannot be read; categories added before stay.
    bool Read(DiskIO& io, double version, const ImportStyle& style);
    // The category a record of the file last read names: the store's record
    // of the entry of that UID in the file's categories block, else of the
    // entry of exactly that name, else of that name with letter case ignored
    // (so a name the store no longer uses still finds its category, and two
    // categories whose names differ only in case keep their own sessions),
    // else FindCategory. Several entries read under one name (or, ignoring
    // case, one key) are a tie that step passes over; nullptr when none.
    std::shared_ptr<Category> FindCategoryNamedInFile(const QString& name, const QString& uidInFile = QString());

    // ---- sharing and incoming rows (CatKeeperSharing.cpp) ----
    // True when a project that offers the category (project_available_
    // categories of the local sync database) has team members. False
    // without a database, after a failed query (logged), and off the main
    // thread (refused with a warning: the answer reads the project store).
    bool IsShared(const std::shared_ptr<Category>& cat);
    bool IsShared(const QString& categoryUID);
    // True when the project offers the category, team members or not; the
    // same false answers as IsShared.
    bool IsSharedInThisProject(const QString& categoryUID, const QString& projectUID);
    // Applies a "Category" row: a deletion (ReceiveDeletion), an update of a
    // held category, or a new category (taken by the sessions waiting for
    // it, AwaitCategory), which is merged with an
    // older one of its name by ReceiveDuplicate. True when the value was a
    // category row and was handled; false for other values and failures (a
    // new category whose import fails is never added).
    bool ReceiveBC(const QVariant& value) override;
    // Deletions arrive as rows; nothing to do.
    void ReceiveBCDelete(const QVariant&) override {}
    // The other copy deleted the held category (its sessions' rows of the
    // same cycle applied before). Sessions still booked to it, which that
    // copy never knew, move to the row's successor (the category that
    // replaced it there), or the category stays for them and is sent up
    // again; each way has its sync-log line.
    void ReceiveDeletion(const DataToFromSync& row, const std::shared_ptr<Category>& held);
    // A row of a category deleted here after this copy last synced it,
    // carrying a change the other copy made meanwhile (its menu place and
    // divider included): the deletion stands
    // and goes up again (true; the change is in the sync log). A row that
    // changes nothing that copy had (it keeps the category for sessions
    // this copy never knew), or one that sessions of this cycle wait for,
    // brings the category back (false).
    bool KeepDeletionMadeHere(const std::shared_ptr<DataToFromSync>& row, const QString& uid);
    // A session's cloud row named a category of that UID that the store does
    // not hold: the session waits in "No Category" until a row brings it.
    // Forgotten with the records (EraseAll).
    void AwaitCategory(const QString& uid, const std::shared_ptr<Session>& session);
    // The category of that UID that was deleted with a replacement; none
    // for any other UID.
    std::shared_ptr<Category> FormerCategory(const QString& uid) const;
    // The held category that took another UID in place of this one (a
    // change of UID, perhaps more than once; not a deletion with a
    // replacement); none when none did.
    std::shared_ptr<Category> FindCategoryByFormerUID(const QString& uid) const;
    // True when a category took this UID in place of another (a change of
    // UID, such as a phone's record taking ours over by its name).
    bool TookUIDInPlaceOfAnother(const QString& uid) const;
    // Every UID (folded) a category gave up for another, with the UID it
    // took, as the data file keeps them; RestoreRekeyed puts one back when
    // it is read.
    const QHash<QString, QString>& Rekeyed() const { return mRekeyed; }
    void RestoreRekeyed(const QString& uid, const QString& newUID);
    // Settles two categories of one name: both shared, both stay and the one
    // modified earlier gets " (Duplicate)"; one shared, it takes the other's
    // place; neither, the one modified later (the incoming one on a tie)
    // takes the other's place. Never touches a pair whose existing category
    // is "No Category". Failures are logged here.
    void ReceiveDuplicate(const std::shared_ptr<Category>& existing,
                          const std::shared_ptr<Category>& incoming);
    // Gives a held category another UID (its deleted-items entry moves with
    // it); nothing is recorded as a change. Refused with a warning for no
    // category and for a UID another category holds. On another thread the
    // change is handed to the main thread.
    void ChangeCategoryUID(const std::shared_ptr<Category>& cat, const QString& newUID);
    // The categories that are not archived and carry a demonstration UID get
    // new "C" UIDs.
    void RemoveSampleDataGUIDS();

    std::vector<std::shared_ptr<Category>> GlobalCats;
    QHash<QString, std::shared_ptr<Category>> GlobalCatsDict;
    std::shared_ptr<Broadcaster> myBroadcaster;
    std::shared_ptr<Category> NoCategory;
    QHash<QString, QString> ReplacedCategories;
    // The user has put the categories in an order of their own (a column
    // click then cycles back to that order).
    bool CatListIsUserSorted = false;

private:
    // The working file's category entries the reader refused, written back
    // unchanged after the others.
    std::vector<RefusedRecords::Kept> mKept;
    // Appends the category unless a record already holds its UID; keeps list
    // and dictionary in step. The record the store holds for the UID.
    std::shared_ptr<Category> insert(const std::shared_ptr<Category>& cat);
    // Notes the store's record for a category of the file being read: by
    // the UID it has in the file, by its exact name and by its name with
    // letter case ignored (for each name the first entry wins).
    void nameRead(const QString& name, const std::shared_ptr<Category>& cat, const QString& uidInFile);
    // The held category takes the name and rate of the one read when that
    // was changed later.
    void reconcile(const std::shared_ptr<Category>& held, const std::shared_ptr<Category>& read);
    // The CategoryNamed rule over the categories that pass the test.
    template <class Keep>
    NameMatch<Category> namedAmong(const QString& name, Keep keep, bool exact) const;

    // The categories block last read: the store's record of each entry by
    // its name's FoldedKey, by its exact name and by its UID in the file.
    QHash<QString, std::shared_ptr<Category>> mNamesRead;
    QHash<QString, std::shared_ptr<Category>> mExactNamesRead;
    QHash<QString, std::shared_ptr<Category>> mUIDsRead;
    // Categories deleted with a replacement, by UID (folded): a row that
    // still names one works the rate out from it. Kept with ReplacedCategories.
    QHash<QString, std::shared_ptr<Category>> mReplacedRecords;
    // A UID (folded) a category gave up for another, to that other.
    QHash<QString, QString> mRekeyed;
    // Sessions waiting in "No Category" for the category of a UID (folded).
    QHash<QString, std::vector<std::weak_ptr<Session>>> mAwaiting;
    // Categories (UID, folded) this copy built from rows of the account since
    // the store was filled: two of them are two records of the account,
    // whatever their names, and are never taken for duplicates of each other.
    QSet<QString> mArrivedFromAccount;
};
