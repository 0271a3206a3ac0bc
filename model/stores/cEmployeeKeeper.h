#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class cEmployee;

// The store of team members, and the one who uses this copy of the program.
// Members are found by UID, display name and e-mail address (letter case
// ignored) through hash indexes. Whoever changes a held member's name, UID
// or address other than through cEmployee::Rename and SetUID calls
// MemberKeysChanged. Main thread only.
class cEmployeeKeeper {
public:
    // The first character of each blank-separated word, in order, as typed.
    static QString CreateInitials(const QString& name);

    // The member who uses this copy: with cloud sync on the signed-in user's
    // member; otherwise the member named by the preferences' user name, made
    // as a local member when missing. nullptr (and a warning) when none.
    std::shared_ptr<cEmployee> GetCurrentEmployee();
    // The current member as last found, without looking up or creating one.
    std::shared_ptr<cEmployee> CurrentEmployeeIfKnown() const { return mCurrent.lock(); }

    std::shared_ptr<cEmployee> GetEmployeeByName(const QString& name) const;
    std::shared_ptr<cEmployee> GetEmployeeByUID(const QString& uid) const;
    std::shared_ptr<cEmployee> GetEmployeeByEmail(const QString& email) const;
    std::vector<std::shared_ptr<cEmployee>> GetAll() const { return mMembers; }

    // The member of that name, else a new local member added to the store;
    // nullptr while cloud sync is on.
    std::shared_ptr<cEmployee> CreateNewEmployeeLocal(const QString& name, const QString& initials);
    void Add(const std::shared_ptr<cEmployee>& member);
    // At cloud sign-in: the local member named by the preferences' user name
    // becomes the cloud member of that id (re-keyed under its new UID).
    void ConvertLocalEmployeeToCloud(int64_t cloudUserId);
    void Remove(const std::shared_ptr<cEmployee>& member);

    // Cleans both texts (surplus whitespace, control characters) and renames
    // the member (the current one when none is given), splitting the name.
    void Rename(const QString& name, const QString& initials,
                const std::shared_ptr<cEmployee>& member = nullptr);
    // Sets the initials of the member of that display name; false when none.
    bool RenameInitials(const QString& name, const QString& initials);

    // Kills every member and empties the store.
    void EraseAll();
    // A held member's name, UID or e-mail address changed: the indexes are
    // rebuilt before the next lookup.
    void MemberKeysChanged() { mIndexStale = true; }

    // Who follows a member's change of UID (the session lists of main
    // windows). Called with the old and the new UID.
    using UIDChangeObserver = std::function<void(const QString& oldUID, const QString& newUID)>;
    int AddUIDChangeObserver(UIDChangeObserver observer);
    void RemoveUIDChangeObserver(int token);
    void EmployeeIDChanged(const QString& oldUID, const QString& newUID);

private:
    using Index = QHash<QString, std::vector<std::shared_ptr<cEmployee>>>;
    static QString key(const QString& text) { return text.toCaseFolded(); }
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
    std::weak_ptr<cEmployee> mCurrent;
    std::vector<std::pair<int, UIDChangeObserver>> mObservers;
    int mNextToken = 1;
};
