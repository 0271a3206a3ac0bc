// The team member's cloud-sync row.
#include "model/employee/cEmployee.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsText.h"
#include "model/SyncRowValues.h"
#include "model/IncomingMerge.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"

namespace {

constexpr int kMaxColumn = 100;

bool is(const QString& key, const char* name) {
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The row's value of that column (letter case ignored), if it has one. A
// column without a value (NULL: a copy that never wrote it) has none.
std::optional<QString> column(const SyncTable& table, const char* name) {
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        if (is(it.key(), name))
            return it.value().isValid() ? std::optional<QString>(it.value().toString()) : std::nullopt;
    return std::nullopt;
}

bool hasColumn(const SyncTable& table, const char* name) {
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        if (is(it.key(), name))
            return true;
    return false;
}

}  // namespace

std::shared_ptr<DataToFromSync> cEmployee::SyncExport() {
    if (Killed)
        return nullptr;
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Employee"), false);
    row->ForCloud = !isLocalEmployee();
    row->OriginalObject = shared_from_this();
    row->AddDataPublic(QStringLiteral("guid"), UID);
    row->AddDataPublic(QStringLiteral("first"), Utils::CutToCharacters(FirstName, kMaxColumn));
    row->AddDataPublic(QStringLiteral("last"), Utils::CutToCharacters(LastName, kMaxColumn));
    row->AddDataPublic(QStringLiteral("initials"), Utils::CutToCharacters(Initials(), kMaxColumn));
    return row;
}

std::shared_ptr<cEmployee> cEmployee::CreateFromRow(const std::shared_ptr<DataToFromSync>& row) {
    auto member = std::make_shared<cEmployee>();
    member->SyncImport(row);
    return member;
}

void cEmployee::SyncImport(const std::shared_ptr<DataToFromSync>& row) {
    if (!row || row->Kind.compare(QStringLiteral("Employee"), Qt::CaseInsensitive) != 0) {
        Debug::Warning(QStringLiteral("cEmployee.SyncImport got bad data"), 3);
        throw RuntimeException(QString());
    }
    // A change of this member's names made here that the other copy has not
    // seen yet meets the row: a column changed on both takes the other
    // copy's (a member row carries no change time), the sync log keeps the
    // one dropped, and names changed only here stay.
    const IncomingMerge::Plan plan = IncomingMerge::Of(row, *this, std::nullopt, QStringLiteral("Team member"));
    const bool sendAgain = plan.sendAgain;
    const SyncTable& data = *plan.row->GetPublicData();
    // Everything that can refuse the row is checked before anything is
    // applied, so a refused row leaves the member as it was.
    const QString uid = column(data, "guid").value_or(UID);
    const auto first = column(data, "first");
    // A first name without a value leaves a stored member's own; one that
    // has none yet (a member being built from the row) has no name.
    if ((first && first->isEmpty()) || (!first && FirstName.isEmpty() && hasColumn(data, "first")))
        throw RuntimeException(QStringLiteral("Nil name on incoming sync for employee with ID of ") +
                               uid);
    const QString last = column(data, "last").value_or(LastName);
    const QString name = first.value_or(FirstName).isEmpty() && last.isEmpty()
                             ? FullName
                             : first.value_or(FirstName) + QLatin1Char(' ') + last;
    if (uid.isEmpty() || name.trimmed().isEmpty()) {
        Debug::Warning(QStringLiteral("cEmployee.SyncImport failed to import employee with ID of ") +
                           uid + name,
                       3);
        throw RuntimeException(
            QStringLiteral("Employee had a nil UID or name and failed to import  ") + uid + name);
    }

    mImporting = true;
    Freeze = true;
    try {
        // A column without a value says nothing: taken as an empty text it
        // would wipe the last name, initials or e-mail address kept here.
        for (auto it = data.constBegin(); it != data.constEnd(); ++it)
            if (it.value().isValid())
                SyncImportReadElement(it.key(), it.value().toString());
        if (Initials().isEmpty())
            mInitials = cEmployeeKeeper::CreateInitials(FirstName + QLatin1Char(' ') + LastName);
        Rename(FirstName + QLatin1Char(' ') + LastName, Initials(), false);
    } catch (...) {
        Freeze = false;
        mImporting = false;
        throw;
    }
    Freeze = false;
    mImporting = false;
    if (sendAgain) {
        App* app = App::instance();
        if (app && app->ChangeKeeper)
            app->ChangeKeeper->AddChangedItem(shared_from_this(), true, nullptr, true, false);
    }
}

void cEmployee::SyncImportReadElement(const QString& column, const QString& value) {
    if (is(column, "guid")) {
        if (!UID.isEmpty() && UID != value)
            Debug::Warning(QStringLiteral("cEmployee.SyncImportReadElement employee is changing it's GUID!"),
                           3);
        SetUID(value);
    } else if (is(column, "first")) {
        // The cloud's cut copy of a longer name here leaves the name whole.
        if (!SyncRowValues::isCutCopy(value, FirstName, kMaxColumn))
            FirstName = value;
    } else if (is(column, "last")) {
        if (!SyncRowValues::isCutCopy(value, LastName, kMaxColumn))
            LastName = value;
    } else if (is(column, "initials")) {
        // The row's initials belong to this member, whatever other member
        // happens to carry the same display name.
        if (!SyncRowValues::isCutCopy(value, Initials(), kMaxColumn))
            SetInitials(value);
    } else if (is(column, "email")) {
        // The account service keeps an address as it was signed up with,
        // at times with a blank after it; team rows and rates know the
        // member by the address alone.
        Email = value.trimmed();
    }
    App* app = App::instance();
    if (app && app->EmployeeKeeper && (is(column, "guid") || is(column, "first") ||
                                       is(column, "last") || is(column, "email")))
        app->EmployeeKeeper->MemberKeysChanged();
}
