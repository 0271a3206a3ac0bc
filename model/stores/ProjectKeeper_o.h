#pragma once

#include "core/bus/BroadcastListener.h"
#include "model/RefusedRecords.h"
#include "model/money/Currency.h"
#include "model/stores/NameMatch.h"
#include "platform/Date.h"

#include <QHash>
#include <QSet>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Broadcaster;
class Client;
class DataToFromSync;
class DiskIO;
struct ImportStyle;
class Project;
class cEmployee;
class Session;
class cEmployee;

// The store of all projects, in the order they were added, with hash indexes
// by UID, by name and by job number (both without regard to letter case), so
// no lookup walks the projects. Keeps "No Project" (made on first demand),
// the successors of merged projects, and the four name lists behind the
// project menus. Posts itself under "UpdateFromProjectKeeper" on its own bus
// when projects change while a data file is loaded.
//
// Projects and the store are main-thread only. The name lists are guarded
// and change on the main thread only: a change asked for on another thread is
// handed to the main thread, and one that answers whether it added an entry
// is refused there (false, with a warning).
//
// Applies the "Project" rows the sync controller posts on its bus, and
// answers the team and calendar questions about projects.
class ProjectKeeper_o : public BroadcastListener, public std::enable_shared_from_this<ProjectKeeper_o> {
public:
    using ProjectList = std::vector<std::shared_ptr<Project>>;

    // The four name lists behind the project menus.
    enum class MenuKind { Regular, Favorites, Archive, Extras };
    static const QString kDivider;  // "---"

    ProjectKeeper_o();
    ~ProjectKeeper_o() override;
    // A new store, registered on the sync controller's bus (App::Dravik must
    // exist); the bus keeps it alive while it is registered.
    static std::shared_ptr<ProjectKeeper_o> Create();
    void Register();

    // ---- the store ----
    // Adds the project (a project of the same UID is replaced), takes its UID
    // off the deleted-items registry, gives it an invisible empty session when
    // it has none and records it for the cloud by its own UpdateForCloud.
    // Unless skipMenus, its name joins the regular and favourite menus, which
    // are rebuilt by menu order while a data file is loaded.
    void AddNewProject(const std::shared_ptr<Project>& project, bool skipMenus,
                       bool evenWithoutFile);
    // Gives a held project another UID; a deletion date of the old UID moves
    // with it. Refused (false, a warning) when another project holds the new
    // UID or the project is not held under its old one.
    bool ChangeProjectUID(const std::shared_ptr<Project>& project, const QString& newUID);
    // Makes sure "No Project" exists.
    void CreateSampleProject();
    // Deletes the project with its sessions, registers its UID as deleted at
    // the date (now when none), takes it out of the menus and the store, and
    // remembers the replacement as its successor. Deleting the last regular
    // project makes sure "No Project" exists; deleting "No Project" then
    // leaves "Untitled Project". True.
    bool Delete(const std::shared_ptr<Project>& project, const std::optional<Date>& date = {},
                bool updateForCloud = true, const std::shared_ptr<Project>& replacement = nullptr);
    // Deletes the project of that name; a warning when there is none.
    void DeleteByName(const QString& name);
    // Kills every project and empties the store and the name lists. The
    // successors of merged projects are kept.
    void EraseAll();
    // Forgets the successors of merged and re-keyed projects: the data file
    // they came from is closed, and the next one keeps its own.
    void ForgetSuccessors();

    // By name, for where only a name is at hand (NameMatch.h): the project
    // of exactly that name; only when there is none, the one whose name
    // matches with blanks around it and letter case ignored; a tie between
    // several is answered as such. passOver and projects marked deleted take
    // no part; with exact, only exact names count.
    NameMatch<Project> ProjectNamed(const QString& name, const std::shared_ptr<Project>& passOver = nullptr,
                                    bool exact = false) const;
    // ProjectNamed among the projects in use: archived ones take no part
    // either. What comes from outside under a name (a phone's new project)
    // is work going on now, and must not land in a project put away.
    NameMatch<Project> ActiveProjectNamed(const QString& name) const;
    // The project ProjectNamed picks; none when no project answers and on a
    // tie (a check whether a name is taken asks ProjectNamed(...).Any()).
    std::shared_ptr<Project> FindProject(const QString& name, bool exact = false,
                                         const std::shared_ptr<Project>& passOver = nullptr) const;
    std::shared_ptr<Project> FindProjectByName(const QString& name) const { return FindProject(name); }
    // Letter case ignored, nothing trimmed; none for an empty job number.
    std::shared_ptr<Project> FindProjectByJobNumber(const QString& jobNumber) const;
    // The project of that UID, else the one the name picks.
    std::shared_ptr<Project> FindProjectByNameOrUID(const QString& name, const QString& uid) const;
    std::shared_ptr<Project> FindProjectByUID(const QString& uid) const;
    // The project that took the place of a merged project of that UID (one
    // step), when it is still held. A holder of a project follows the whole
    // chain through LiveRecord instead.
    std::shared_ptr<Project> FindReplacementProject(const QString& uid) const;
    // The UID that took the place of that UID (a merge, or a change of UID),
    // one step, whether or not it is held; empty when none.
    QString ReplacementUID(const QString& uid) const;
    // Every merged or re-keyed UID (folded) with its successor's UID, as the
    // data file keeps them; RestoreReplacement puts one back when it is read.
    const QHash<QString, QString>& Replacements() const { return mReplacedProjects; }
    void RestoreReplacement(const QString& uid, const QString& successorUID);
    // Every UID (folded) a project gave up for another (a change of UID, not
    // a merge) with the UID it took, as the data file keeps them;
    // RestoreRekeyed puts one back when it is read.
    const QHash<QString, QString>& Rekeyed() const { return mRekeyed; }
    void RestoreRekeyed(const QString& uid, const QString& newUID);
    // The held project that took another UID in place of this one (a change
    // of UID, perhaps more than once; not a merge); none when none did.
    std::shared_ptr<Project> FindProjectByFormerUID(const QString& uid) const;
    // True when a project took this UID in place of another (a change of
    // UID, such as a phone's record taking ours over by its name).
    bool TookUIDInPlaceOfAnother(const QString& uid) const;
    // The projects not marked deleted, in the store's order; with a date only
    // those modified at or after it.
    ProjectList GetAllProjects() const;
    ProjectList GetAllProjects(const std::optional<Date>& since) const;
    // The first project neither deleted nor archived, else the first not
    // deleted, else "No Project".
    std::shared_ptr<Project> GetAProject();
    // "No Project", created (menu order 0, colour 0x343434) when missing.
    std::shared_ptr<Project> GetNoProject();
    // "No Project" when the store has one, without creating it.
    std::shared_ptr<Project> NoProjectIfAny() const;
    // The number of projects held, deleted ones included.
    int64_t GetNumberofProjects() const { return int64_t(mProjects.size()); }
    // Moves every session of merge to keep (categories kept) and deletes
    // merge with keep as its successor.
    void MergeProjects(const std::shared_ptr<Project>& keep, const std::shared_ptr<Project>& merge);
    // Deletes the member's sessions from every project and deletes each
    // project this leaves without sessions.
    void RemoveEmployee(const std::shared_ptr<cEmployee>& member);
    // Renames the project and its entries in the name lists; false for none.
    bool RenameProject(const std::shared_ptr<Project>& project, const QString& newName);
    bool SessionExistsInAnyProject(const std::shared_ptr<Session>& session) const;
    // True when the project of that UID has team members in the cloud.
    bool IsShared(const QString& projectUID) const;
    // The project came out of the archive: every paired mobile device's next
    // sync starts from the zero date and sends all data again. Main thread.
    void JustUnarchived(const std::shared_ptr<Project>& project);
    // Posts the change notice while a data file is loaded.
    void Update();
    // A held project's name or job number changed: its index entries follow.
    // Called by the project's setters.
    void ProjectKeysChanged(Project& project);

    // ---- data file ----
    // Appends the projects block: the count of live projects, the legend,
    // every live project's record (in the layout of older program versions
    // with olderFormat) and the four name lists. False when a record could
    // not be written or the projects changed while writing.
    bool Write(DiskIO& io, bool olderFormat);
    // Reads the projects block in the layout of the format version. Opening
    // (style 0) adds every project of the file; a merge joins an incoming
    // project to a held one of the same job number or name. False when the
    // block is damaged or cut short; what was read before stays.
    bool Read(DiskIO& io, double version, const ImportStyle& style);

    // ---- project lists (new lists, no placeholder) ----
    // Not deleted, not archived, not an entry of the extras menu; with a
    // date only those modified at or after it. Store order.
    ProjectList GetRegularProjects(const std::optional<Date>& since = {}) const;
    // What GetRegularProjects keeps: not deleted, not archived, not an entry
    // of the extras menu.
    bool IsRegular(const Project& project) const;
    // Every project held, deleted ones included, in the store's order: for
    // scans that pick a few and should not copy the whole list per query.
    const ProjectList& HeldProjects() const { return mProjects; }
    // Every project held, deleted ones included, in menu order (SortByMenuOrder
    // of the store's order). Kept until the generation moves on
    // (Project::MenuOrderGeneration); making it ranks every held
    // project, so SortByMenuOrder of held projects then sorts small numbers
    // and reads no names. Like HeldProjects, valid until the store changes.
    const ProjectList& HeldProjectsInMenuOrder() const;
    // One project of the kept menu order with what menus show of it, read
    // when the list was made (any change to these makes a new list): a fill
    // of thousands of rows reads them in one block instead of reaching into
    // every project.
    struct MenuRow {
        std::shared_ptr<Project> project;
        const Client* client = nullptr;
        QString name;
        uint32_t iconColor = 0;
        bool deleted = false;
        bool archived = false;
        bool dividerFollows = false;
    };
    struct KeptMenuOrder {
        ProjectList projects;
        std::vector<MenuRow> rows;  // the same projects, in the same order
    };
    // The kept list held by the caller: it stays as it is for as long as the
    // caller keeps it, whatever the store does meanwhile, and costs no
    // reference count per project.
    std::shared_ptr<const KeptMenuOrder> HeldProjectsInMenuOrderKept() const;
    // Projects the read refused and keeps to write back as the file held
    // them (the current format only).
    size_t RefusedProjectsKept() const { return mKept.size(); }
    // A mark of what GetMenu, GetExtrasMenu and FindProject answer: while the
    // store's mark is the one a caller took, they answer as they did then,
    // so the caller may keep what it made of them. 0 (no mark) until the
    // kept menu order is current, and while the extras list has entries,
    // whose matching reads what no mark follows.
    uint64_t MenuMark() const;
    // Whether the extras list has entries. A walk over every project asks
    // once: without extras, IsRegular is not deleted and not archived.
    bool HasExtras() const;
    ProjectList GetRegularProjectsSortedByMenuOrder() const;
    ProjectList GetArchivedProjects() const;
    ProjectList GetArchivedProjectsSortedByMenuOrder() const;
    // Regular favourites, in menu order.
    ProjectList GetFavoriteProjects() const;
    // Every project not deleted, the last modified first.
    ProjectList GetProjectsSortedByLastModified() const;
    // Regular projects with a running (not paused) timer.
    ProjectList GetTimingProjects() const;
    // Regular projects with a running or paused timer.
    ProjectList GetTimingandPausedProjects() const;
    // Sorts by MenuOrder as a number, then by name without regard to letter
    // case; equal keys keep their order. Projects all ranked by the store's
    // last HeldProjectsInMenuOrder (nothing changed since) sort by their
    // ranks; any other list by the keys themselves.
    static void SortByMenuOrder(ProjectList& projects);

    // ---- name lists (position 0 of every list is an empty placeholder) ----
    // The caller's list is cut back to its position 0 and filled: the regular
    // projects' names in menu order with "---" after each whose divider
    // follows.
    void GetMenu(QStringList& list) const;
    // The same, and beside it (index for index, placeholder included) the
    // project each name stands for, nullptr at a "---": a menu row carries
    // its own project, so two projects of one name stay apart.
    void GetMenu(QStringList& list, ProjectList& projects) const;
    // "---" and the extras entries; nothing when there are none.
    void GetExtrasMenu(QStringList& list) const;
    // The same with each entry's project (the one it is tied to, else the
    // first of its name; nullptr at the "---" and for an entry that names
    // no project).
    void GetExtrasMenu(QStringList& list, ProjectList& projects) const;
    // A stored list, placeholder included.
    QStringList GetNameList(MenuKind kind) const;
    bool IsInMenu(const QString& name) const;
    // Position (1..N) of the name in the regular menu; -99 when absent.
    int64_t FindMenuPosition(const QString& name) const;
    // Appends the project's name to the regular menu, tied to the project.
    void MenuAdd(const std::shared_ptr<Project>& project);
    // "---" always; a name unless the regular menu has it already.
    bool MenuAdd(const QString& name);
    // A name unless listed; "---" unless the list ends in one.
    bool MenuArchiveAdd(const QString& name);
    // Appends to the favourites menu (as the data file lists them).
    bool MenuFavoritesAdd(const QString& name);
    // A name on neither the extras nor the regular menu.
    bool MenuAddExtra(const QString& name);
    // Adds name + suffix (and today's date when that is taken) to the regular
    // menu and answers it.
    QString MenuAddWithSuffix(const QString& name, const QString& suffix);
    // The project of that name gets menu order 100000, 100001, ... (counted
    // over the whole run), so it sorts after every ordered project.
    void PutExtrasItemAtEndOfRegularMenus(const QString& name);
    // Takes the project's own entries out of the four lists (an entry tied to
    // another project of the same name stays) and posts the change notice.
    void RemoveProjectFromMenus(const std::shared_ptr<Project>& project);
    // Rebuilds the regular and favourite lists from the projects' menu order,
    // favourite flags and dividers.
    void ReorderMenuByMenuOrder();
    // Replace a whole list with the caller's entries 1..N, as given. When
    // the archive list given names the default project, the project
    // GetAProject answers becomes the default (SetMenuProjects does the same
    // for the archive list).
    void SetMenu(const QStringList& list);
    void SetFavoritesMenu(const QStringList& list);
    void SetArchiveMenu(const QStringList& list);
    // Replaces a whole list with entries tied to these projects, in order; a
    // null entry is a divider. Two projects of one name stay apart.
    void SetMenuProjects(MenuKind kind, const ProjectList& projects);

    // ---- incoming rows and project questions (ProjectKeeperSync.cpp) ----
    // Applies a "Project" row: a deletion (ReceiveDeletion), an update of a
    // held project, or a new project, which the sessions waiting for it take
    // (AwaitProject). While a data file is loaded
    // a new project of a held project's name is settled by ReceiveDuplicate;
    // when it was merged into the held one, the held one is not added again
    // but its menus are rebuilt and announced, and the sessions waiting for
    // the merged one take the held one. True when the value was a
    // project row and was dealt with; false for other values and failures.
    bool ReceiveBC(const QVariant& value) override;
    // Deletions arrive as rows: only a warning.
    void ReceiveBCDelete(const QVariant& value) override;
    // The other copy deleted the held project (its sessions' rows of the
    // same cycle applied before). Sessions still in it, which that copy
    // never knew, are not deleted with it: they follow the row's successor
    // (the project they were merged into there), or the project stays for
    // them and is sent up again (a team's project, its owner's to delete,
    // leaves them in "No Project"). Each way has its sync-log line. Without
    // such sessions the project is deleted, not sent back.
    void ReceiveDeletion(const DataToFromSync& row, const std::shared_ptr<Project>& held);
    // A session's cloud row named a project of that UID that the store does
    // not hold (deleted here while the other copy kept it for its sessions):
    // the session waits in "No Project" until a row brings the project, then
    // takes it. Forgotten with the records (EraseAll).
    void AwaitProject(const QString& uid, const std::shared_ptr<Session>& session);
    // The other copy deleted the session (a row applied), which was in the
    // project. When the project was kept only for sessions that copy has now
    // deleted too, and holds no other, it goes after all, as it went there.
    void SessionDeletedElsewhere(const std::shared_ptr<Project>& project, const QString& sessionUID);
    // Two projects of one name: two unshared ones (Group_id 0) merge into the
    // one changed later (the incoming one on a tie); a shared one takes an
    // unshared one's sessions; of two shared ones the one changed earlier
    // (the held one on a tie) gets the current member's initials after its
    // name. Failures are logged here.
    void ReceiveDuplicate(const std::shared_ptr<Project>& held,
                          const std::shared_ptr<Project>& incoming);
    // Projects with demonstration UIDs get new "P" UIDs.
    void RemoveSampleDataGUIDS();
    // Every project not marked deleted resynchronises with its calendar; a
    // failure (logged) leaves the rest as they are.
    void ResynchAllWithiCal();
    // The first project bound to read from (read-all as given) or write to
    // the calendar of that name (letter case ignored), other than this very
    // project passOver (none: no project passed over): a project named like
    // the one asking still counts. None after a failure (logged). The
    // end-of-program and end-of-thread exceptions pass on.
    std::shared_ptr<Project> GetWhoReadsFromThisCalendar(const QString& calendarName, bool readAll,
                                                         const std::shared_ptr<Project>& passOver) const;
    std::shared_ptr<Project> GetWhoWritesToThisCalendar(const QString& calendarName,
                                                        const std::shared_ptr<Project>& passOver) const;
    // The first of the projects that passes the test; none, with the
    // failure text logged at level 4, when the test fails. Shared by the
    // calendar questions.
    static std::shared_ptr<Project> FirstProjectWhere(const ProjectList& projects,
                                                      const std::function<bool(Project&)>& test,
                                                      const QString& failure);
    // True when the category is the project's default or a session row of
    // the project in the local sync database is booked to it. False without
    // a database or such a project; true (the safe side for unsharing) when
    // the query fails, after showing the error.
    bool IsCategoryUsedInProject(const QString& categoryUID, const QString& projectUID);
    // The per-person rate to propose for the member on the project: the
    // member's rate on the most recently changed project of the same client
    // that has one (archived ones left out), or, for a project without a
    // client, on any project but "No Project"; the project itself counts.
    // -1 when there is none, and after a failure.
    Currency GetDefaultRateForNewProject(const std::shared_ptr<Project>& project,
                                         const std::shared_ptr<cEmployee>& member) const;

    bool ProjectListIsUserSorted = false;
    std::shared_ptr<Broadcaster> myBroadcaster;

private:
    // One entry of a name list: a divider, or a name tied to the project it
    // was made for (by UID; empty when no project of the name was known).
    struct MenuEntry {
        QString name;
        QString uid;
    };
    using NameList = std::vector<MenuEntry>;

    static QString uidKey(const QString& uid) { return uid.toCaseFolded(); }
    static QString nameKey(const QString& name) { return name.trimmed().toCaseFolded(); }
    static bool sameName(const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }

    void index(const std::shared_ptr<Project>& project);
    void unindex(const Project* project);
    using Buckets = QHash<QString, ProjectList>;
    void insertInBucket(Buckets& buckets, const QString& key,
                        const std::shared_ptr<Project>& project);
    static void removeFromBucket(Buckets& buckets, const QString& key, const Project* project);

    NameList& list(MenuKind kind);
    const NameList& list(MenuKind kind) const;
    static bool hasName(const NameList& names, const QString& name);
    // A project of that name not yet tied to an entry of the list.
    QString tieFor(const NameList& names, const QString& name) const;
    // When the archive list names the default project, the project
    // GetAProject answers becomes the default. Main thread.
    void keepDefaultOffArchive();
    bool isExtra(const Project& project) const;
    // GetMenu and GetExtrasMenu, with the projects beside the names when
    // `projects` is given.
    void fillMenu(QStringList& names, ProjectList* projects) const;
    void fillExtrasMenu(QStringList& names, ProjectList* projects) const;
    // The held projects in menu order that pass the test.
    template <class Keep>
    ProjectList inMenuOrder(Keep keep) const;
    // The ProjectNamed rule over the projects of the name's bucket that
    // pass the test.
    template <class Keep>
    NameMatch<Project> namedAmong(const QString& name, Keep keep, bool exact) const;
    // Runs a change of the name lists now on the main thread; from another
    // thread hands it over and answers false.
    bool onMainThread(std::function<void(ProjectKeeper_o&)> change);
    // True (with a warning) when called off the main thread.
    bool refusedOffMainThread(const QString& what) const;

    ProjectList mProjects;
    // The working file's project blocks the reader refused, written back
    // unchanged after the projects read.
    std::vector<RefusedRecords::Kept> mKept;
    QHash<QString, std::shared_ptr<Project>> mByUID;
    Buckets mByName;
    Buckets mByJobNumber;
    // Order of joining (for "the first added") and the keys each is indexed under.
    QHash<const Project*, quint64> mJoined;
    QHash<const Project*, std::pair<QString, QString>> mIndexedKeys;
    quint64 mNextJoin = 0;
    // HeldProjectsInMenuOrder and the generation it was ranked at (0: none).
    mutable std::shared_ptr<const KeptMenuOrder> mMenuOrdered;
    mutable uint64_t mMenuOrderedGeneration = 0;
    // Merged or re-keyed project's UID (folded) to its successor's UID.
    QHash<QString, QString> mReplacedProjects;
    // A UID (folded) a project gave up for another, to that other.
    QHash<QString, QString> mRekeyed;
    // Sessions waiting in "No Project" for the project of a UID (folded).
    QHash<QString, std::vector<std::weak_ptr<Session>>> mAwaiting;
    // Projects deleted on the other copy and kept here (UID, folded) with
    // the UIDs (folded) of the sessions they were kept for.
    QHash<QString, QSet<QString>> mKeptFor;
    // Projects (UID, folded) this copy built from rows of the account since
    // the stores were filled: two of them are two records of the account,
    // whatever their names, and are never taken for duplicates of each other.
    QSet<QString> mArrivedFromAccount;

    mutable QRecursiveMutex mMenuLock;
    NameList mMenu;
    NameList mFavoritesMenu;
    NameList mArchiveMenu;
    NameList mExtrasMenu;
};
