#pragma once

#include "core/bus/BroadcastListener.h"
#include "core/utils/FoldedKey.h"
#include "model/stores/NameMatch.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class cEmployee;
class DataToFromSync;

// The store of team members, and the one who uses this copy of the program.
// Members are found by UID, display name, e-mail address and initials (letter
// case ignored) through hash indexes. Whoever changes a held member's name,
// UID or address other than through cEmployee::Rename and SetUID calls
// MemberKeysChanged. The data file holds only the number of members: they
// come back with the sessions that name them. Main thread only.
class cEmployeeKeeper : public BroadcastListener,
                        public std::enable_shared_from_this<cEmployeeKeeper> {
public:
    // A store that follows the cloud sync controller's bus (incoming rows of
    // kind "Employee").
    static std::shared_ptr<cEmployeeKeeper> Create();

    // The first character of each blank-separated word, in order, as typed.
    static QString CreateInitials(const QString& name);

    // Adds the member under its UID. False ("Already have" + name, nothing
    // changed) when that UID is held: a member is never replaced.
    bool AddEmployee(const std::shared_ptr<cEmployee>& member);
    bool EmployeeExists(const QString& uid) const;
    bool IsEmpty() const { return mMembers.empty(); }
    int GetNumberOfEmployees() const { return int(mMembers.size()); }

    // The member who uses this copy: with cloud sync on the signed-in user's
    // member (kept once found); otherwise the member named by the preferences'
    // user name, made as a local member when missing. nullptr (and a
    // warning) when none.
    std::shared_ptr<cEmployee> GetCurrentEmployee();
    // The current member as last found, without looking up or creating one.
    std::shared_ptr<cEmployee> CurrentEmployeeIfKnown() const;
    // Takes a held member as the one last found current (a copy of the
    // stores stands for the user as the stores do, even where a namesake
    // keeps the name from telling).
    void KeepAsCurrent(const std::shared_ptr<cEmployee>& member);

    // By display name, for where only a name is at hand (NameMatch.h): the
    // member of exactly that name; only when there is none (and not exact),
    // the one whose name matches with letter case ignored; a tie between
    // several is answered as such.
    NameMatch<cEmployee> MemberNamed(const QString& name, bool exact = false) const;
    // The member MemberNamed picks; none when none answers and on a tie.
    std::shared_ptr<cEmployee> GetEmployeeByName(const QString& name, bool exact = false) const;
    std::shared_ptr<cEmployee> GetEmployeeByUID(const QString& uid) const;
    std::shared_ptr<cEmployee> GetEmployeeByEmail(const QString& email) const;
    // By initials, by the same rule as MemberNamed (two members often share
    // initials: a tie picks none).
    NameMatch<cEmployee> MemberWithInitials(const QString& initials) const;
    std::shared_ptr<cEmployee> GetEmployeeByInitials(const QString& initials) const;
    std::vector<std::shared_ptr<cEmployee>> GetAllEmployees() const { return mMembers; }
    // Empties the list, then appends every member.
    void GetAllEmployees(std::vector<std::shared_ptr<cEmployee>>& into) const;

    // With cloud sync off, the member of the preferences' user (made when
    // missing); nothing with cloud sync on.
    void CreateDefaultEmployee();
    // The member of exactly that name (a member named in another letter
    // case is another person), else a new local member added to the store.
    // nullptr while cloud sync is on, and when several members have exactly
    // that name.
    std::shared_ptr<cEmployee> CreateNewEmployeeLocal(const QString& name, const QString& initials);
    // The member a record of a data file names: the member of the UID written
    // beside the name when it is held; else the member of exactly that name
    // (the file writes names as they are), made as a local member when there
    // is none. A local member's UID written in the file is kept: the member
    // of that name whose UID was made up in this run takes it, and when the
    // members of that name all have UIDs of their own a new member is made
    // under it. A tie when several members could be the one and nothing tells
    // which; none when no member could be made (cloud sync on).
    // Of members of one name, the one with the initials given is the file's
    // (a colleague's older file names its members by name and initials).
    NameMatch<cEmployee> MemberNamedInFile(const QString& name, const QString& initials,
                                           const QString& uid = QString());
    // A data file's records are about to be read: MadeByThisRead starts
    // empty.
    void BeginFileRead() { mMadeByRead.clear(); }
    // Whether MemberNamedInFile made the member during the file read under
    // way (not held before it).
    bool MadeByThisRead(const cEmployee& member) const { return mMadeByRead.contains(&member); }
    // Before the records of a data file are opened: the member of exactly the
    // owner's name, when its UID was made up in this run, takes the local UID
    // the file gives its owner (so the user's member is the file's own before
    // any session of a namesake is read); with no member of that name yet,
    // the next local member made under that name takes it.
    void AdoptFileOwnerUID(const QString& ownerName, const QString& uid);
    // A cloud member made from an incoming row and added; nullptr (a sync-log
    // line) for a row without UID or without a name yet.
    std::shared_ptr<cEmployee> CreateNewEmployee(const std::shared_ptr<DataToFromSync>& row);

    // At cloud sign-in: the local member named by the preferences' user name
    // becomes the cloud member of that id (re-keyed under its new UID).
    void Login(int64_t cloudUserId);
    void ConvertLocalEmployeeToCloud(int64_t cloudUserId);

    // Drops the member from the store (and, with alsoSessions, deletes its
    // sessions and the projects this leaves empty). Throws KeyNotFoundException
    // for a member the store doesn't hold.
    void Remove(const std::shared_ptr<cEmployee>& member, bool alsoSessions = false);
    // True when a member of that UID was removed from this file's store (and
    // none of it is held now): a session of theirs kept elsewhere, on the
    // clipboard after a cut say, is not to come back. Letter case ignored.
    bool WasRemoved(const QString& uid) const;
    // True when a local member other than the current one exists.
    bool HaveLocalEmployees();
    // Before cloud sync: asks, then removes the other people's local members
    // with their sessions. False when the user cancels (nothing removed).
    bool RemoveLocalEmployees();
    // The two halves of it, for a caller that may still stop after the
    // question: the question alone (true when there is nobody to remove or
    // the user agrees, false when the user cancels), and the removal of the
    // members that OtherLocalEmployees named when the question was asked
    // (which member is the current one changes once cloud sync is on).
    std::vector<std::shared_ptr<cEmployee>> OtherLocalEmployees();
    bool AskToRemoveLocalEmployees();
    void RemoveLocalEmployeesNow(const std::vector<std::shared_ptr<cEmployee>>& members);
    // Every member takes the user's name and initials (an opened file made
    // the user's own).
    void ReassignAllEmployeesToCurrent();

    // Cleans both texts (control characters, line ends, surrounding blanks)
    // and renames the member (the current one when none is given), splitting
    // the name.
    void Rename(const QString& name, const QString& initials,
                const std::shared_ptr<cEmployee>& member = nullptr);
    // Sets the initials of the member of that display name; false when none.
    bool RenameInitials(const QString& name, const QString& initials);

    // Kills every member and empties the store.
    void EraseAll();
    // A held member's name, UID or e-mail address changed: the indexes are
    // rebuilt before the next lookup.
    void MemberKeysChanged() { mIndexStale = true; }

    // Incoming cloud rows of kind "Employee": new members, changes, deletions.
    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant&) override {}

    // Who follows a member's change of UID (the session lists of main
    // windows). Called with the old and the new UID.
    using UIDChangeObserver = std::function<void(const QString& oldUID, const QString& newUID)>;
    int AddUIDChangeObserver(UIDChangeObserver observer);
    void RemoveUIDChangeObserver(int token);
    void EmployeeIDChanged(const QString& oldUID, const QString& newUID);
    // The UID a member took in place of that UID, one step; empty when none.
    // Letter case ignored.
    QString ChangedUID(const QString& uid) const { return uid.isEmpty() ? QString() : mChangedUIDs.value(key(uid)); }

    // The question before other people's members are removed, and the help
    // page it offers. Tests install their own; empty puts the default back.
    enum class RemoveOthersAnswer { RemoveOthers, Cancel, Help, Other };
    using RemoveOthersAsker = std::function<RemoveOthersAnswer()>;
    using PageOpener = std::function<void(const QUrl&)>;
    static void SetRemoveOthersAsker(RemoveOthersAsker asker);
    static void SetPageOpener(PageOpener opener);
    // The vendor's web site that holds the help pages.
    static inline QString HelpSite = QStringLiteral("https://bellwick.example.org");

private:
    static NameMatch<cEmployee> narrowedByInitials(NameMatch<cEmployee> match, const QString& initials);
    using Index = QHash<QString, std::vector<std::shared_ptr<cEmployee>>>;
    static QString key(const QString& text) { return FoldedKey(text); }
    void indexMember(const std::shared_ptr<cEmployee>& member) const;
    void rebuildIndexesIfStale() const;
    // The first member of the bucket whose key (as keyOf gives it) is still text.
    std::shared_ptr<cEmployee> lookUp(const Index& index, const QString& text,
                                      QString (*keyOf)(const cEmployee&)) const;

    std::vector<std::shared_ptr<cEmployee>> mMembers;
    mutable Index mByUID;
    mutable Index mByName;
    mutable Index mByEmail;
    mutable bool mIndexStale = false;
    // The current member as last found (for the members' own test "am I the
    // user?"); with cloud sync on CurrentEmployeeCached holds it for good.
    std::weak_ptr<cEmployee> mCurrent;
    std::shared_ptr<cEmployee> CurrentEmployeeCached;
    std::vector<std::pair<int, UIDChangeObserver>> mObservers;
    // The owner's name and UID of the data file being opened, while no
    // member of that name exists yet (AdoptFileOwnerUID).
    std::pair<QString, QString> mOwnerUIDToAdopt;
    QSet<const cEmployee*> mMadeByRead;
    int mNextToken = 1;
    // A member's former UID (key) to the UID it took instead.
    QHash<QString, QString> mChangedUIDs;
    // The UIDs of the members removed since the file was opened.
    QSet<QString> mRemovedUIDs;
};
