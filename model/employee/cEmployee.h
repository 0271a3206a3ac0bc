#pragma once

#include "core/changes/SyncableData.h"

#include <QString>
#include <cstdint>
#include <memory>

// A team member: the user of this copy or a colleague. A local member exists
// only here (UID "local.-" and a GUID); a cloud member's UID is the decimal
// text of its cloud user id. Sessions refer to their member by identity.
// Main thread only.
class cEmployee : public SyncableData, public std::enable_shared_from_this<cEmployee> {
public:
    cEmployee() = default;
    // A new local team member with the name and initials as given.
    static std::shared_ptr<cEmployee> makeLocal(const QString& fullName, const QString& initials);

    // The display name: a local member's full name; a cloud member's first
    // name, a blank and last name, or the full name when both are empty.
    QString GetName() const;
    QString GetUID() override { return UID; }
    // True when the UID begins "local." (letter case ignored).
    bool isLocalEmployee() const;

    // The stored initials, made from the full name (and kept) when empty.
    QString Initials();
    // Trims blanks; an empty value never clears existing initials. Records
    // nothing. For the current user the preferences follow.
    void SetInitials(const QString& value);

    // Renames (name cut to 100 characters); with split the name is divided
    // at its first blank into first and last name. Does nothing when name and
    // initials are unchanged; a change of letter case alone is a change.
    void Rename(const QString& newName, const QString& newInitials, bool split);
    // Changes the UID (empty: a new local UID); a member that had a UID
    // records the change.
    void SetUID(const QString& newUID);
    // Turns a local member into a cloud member of that id.
    void ConvertToCloud(int64_t cloudUserId);
    // Records a change; only cloud members' changes travel. Nothing while
    // frozen or while an incoming row is applied (the row came from the
    // cloud: writing it back would only echo it).
    void Update();
    void Kill() { Killed = true; }

    // The member's row of kind "Employee" (for the cloud only when the
    // member is a cloud member); null for a killed member.
    std::shared_ptr<DataToFromSync> SyncExport() override;
    // Applies an incoming row: UID, first and last name, initials and
    // e-mail address. The row is checked first: a row of another kind, an
    // empty first name or a member left without UID or name throws and
    // leaves the member as it was.
    void SyncImport(const std::shared_ptr<DataToFromSync>& row) override;
    // A new member built from an incoming row (not added to the store).
    static std::shared_ptr<cEmployee> CreateFromRow(const std::shared_ptr<DataToFromSync>& row);
    SyncableKind SyncKind() const override { return SyncableKind::Employee; }

    QString Email;
    QString FirstName;
    bool Freeze = false;
    QString FullName;
    bool Killed = false;
    QString LastName;
    QString UID;
    // The UID was made up in this run (a new local member; no data file or
    // cloud row gave it): the UID a data file gives the same member may take
    // its place. SetUID with a UID clears it.
    bool UIDMadeHere = false;

private:
    // After a rename: the session lists show the new name.
    void SessionListsShowNewName();
    void SyncImportReadElement(const QString& column, const QString& value);

    QString mInitials;
    bool mImporting = false;
};
