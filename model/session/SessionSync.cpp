// The session's cloud-sync row: made for the outbound writer, applied from
// incoming rows.
#include "model/session/AwayAnsweredElsewhere.h"
#include "model/session/Session.h"

#include "core/App.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/RecordSyncLog.h"
#include "model/RecordsCloud.h"
#include "model/SyncKeeperState.h"
#include "model/SyncRowValues.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>


namespace {

constexpr int kMaxNotes = 15000;
constexpr int kMaxUID = 100;

// Public keys in the order they are applied; rate is applied after all the
// others and employee_guid also before them.
const QStringList& publicKeys() {
    static const QStringList keys = {
        QStringLiteral("guid"),         QStringLiteral("category_guid"),
        QStringLiteral("zgroup_id"),    QStringLiteral("date"),
        QStringLiteral("disable_rounding"), QStringLiteral("duration"),
        QStringLiteral("expense"),      QStringLiteral("last_modified"),
        QStringLiteral("notes"),        QStringLiteral("project_guid"),
        QStringLiteral("expense_includes_tax"), QStringLiteral("timer_start"),
        QStringLiteral("paused"),       QStringLiteral("billed"),
        QStringLiteral("employee_guid")};
    return keys;
}

constexpr size_t kPublicKeyCount = 15;
constexpr size_t kLastModified = 7;
constexpr size_t kEmployee = 14;
constexpr size_t kRate = kPublicKeyCount;

const QString& rateKey() {
    static const QString key = QStringLiteral("rate");
    return key;
}

// An incoming row's public columns, sorted in one walk: the value of the
// first column of each known key (publicKeys, then rate; letter case aside),
// and the other columns in the row's order. A sync of many rows would
// otherwise walk every row once for each known key.
struct RowColumns {
    explicit RowColumns(const SyncTable& data) {
        const auto indexOf = [](const QString& column) {
            for (size_t i = 0; i < kPublicKeyCount; ++i) {
                const QString& name = publicKeys()[qsizetype(i)];
                if (column.size() == name.size() && column.compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            }
            if (column.size() == rateKey().size() && column.compare(rateKey(), Qt::CaseInsensitive) == 0)
                return kRate;
            return kRate + 1;
        };
        for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
            const size_t i = indexOf(it.key());
            if (i > kRate)
                others.emplace_back(it.key(), it.value());
            else if (!known[i])
                known[i] = it.value();
        }
    }
    std::array<std::optional<QVariant>, kRate + 1> known;
    std::vector<std::pair<QString, QVariant>> others;
};

// Keys that carry a number (seconds, cents or a moment).
bool isNumericKey(const QString& key) {
    static constexpr const char* keys[] = {"date", "duration", "expense", "last_modified",
                                           "rate", "timer_start", "Away_Dialog_Last_Closed"};
    for (const char* known : keys)
        if (SyncRowValues::is(key, known))
            return true;
    return false;
}

namespace V = SyncRowValues;
using V::is;
using V::isBlank;

cEmployee* currentMember() {
    App* app = App::instance();
    return app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee().get() : nullptr;
}

}  // namespace

std::shared_ptr<Session> Session::CreateFromRow(const std::shared_ptr<DataToFromSync>& row) {
    bool expense = false;
    if (row && row->GetPublicData()->contains(QStringLiteral("expense")))
        expense = !row->GetPublicData()->value(QStringLiteral("expense")).isNull();
    std::shared_ptr<Session> session(expense ? static_cast<Session*>(new Expense())
                                             : new Session());
    session->Freeze = true;
    session->InitDefaults();
    session->mUpdateForCloud = false;
    session->ConstructionInProgress = true;
    try {
        session->SyncImport(row);
    } catch (...) {
        session->ConstructionInProgress = false;
        session->Freeze = false;
        throw;
    }
    session->ConstructionInProgress = false;
    session->mUpdateForCloud = true;
    session->Freeze = false;
    return session;
}

std::shared_ptr<DataToFromSync> Session::SyncExport() {
    try {
        if (mInvisible) {
            Debug::Warning(QStringLiteral("We don't sync or save invisible sessions"), 3);
            return nullptr;
        }
        if (Killed)
            return nullptr;
        App* app = App::instance();
        if (!mmyProject && app && app->ProjectKeeper) {
            Debug::Warning(UID + QStringLiteral(" had nil project. Assigned to no project"), 5);
            SetProject(app->ProjectKeeper->GetNoProject(), false);
        }
        if (!mTheCategory && app && app->CatKeeper) {
            Debug::Warning(UID + QStringLiteral(" had nil category. Assigned to no category"), 5);
            mTheCategory = app->CatKeeper->GetNoCategory();
        }
        if (mEmployee && mEmployee->isLocalEmployee()) {
            Debug::Warning(QStringLiteral("Session.SyncExport trying to sync local employee ") +
                               mEmployee->GetName(),
                           5);
            return nullptr;
        }
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), mDeleted);
        row->ForCloud = mUpdateForCloud;
        if (DelayCloudSync) {
            DelayCloudSync = false;
            row->WriteToDBButSyncNotRequired = true;
        }
        const QString uid = GetUID();
        row->AddDataPublic(QStringLiteral("guid"), uid);
        const auto category = mTheCategory;
        row->AddDataPublic(QStringLiteral("category_guid"),
                           !category || PlaceholderNames::IsNoCategory(category->Name())
                               ? QString()
                               : category->UID());
        if (mmyProject && mmyProject->Group_id() != 0)
            row->AddDataPublic(QStringLiteral("zgroup_id"), qint64(mmyProject->Group_id()));
        row->AddDataPublic(QStringLiteral("date"), V::momentValue(mTheDate));
        row->AddDataPublic(QStringLiteral("disable_rounding"), mDoNotRound);
        row->AddDataPublic(QStringLiteral("duration"),
                           mDurationNotIncludingRunningTimer == 0
                               ? QVariant()
                               : QVariant(qint64(mDurationNotIncludingRunningTimer)));
        row->AddDataPublic(QStringLiteral("expense"),
                           IsExpense() ? QVariant(qint64(mExpense.toCentsRounded())) : QVariant());
        row->AddDataPublic(QStringLiteral("last_modified"), V::momentValue(GetLastModified()));
        row->AddDataPublic(QStringLiteral("notes"), mComment.left(kMaxNotes));
        row->AddDataPublic(QStringLiteral("project_guid"),
                           !mmyProject || PlaceholderNames::IsNoProject(mmyProject->Name())
                               ? QString()
                               : mmyProject->GetUID());
        // Whole cents, rounded half away from zero as every money column of
        // the rows is (75.505 travels as 7551).
        row->AddDataPublic(QStringLiteral("rate"), double(mRate.toCentsRounded()));
        row->AddDataPublic(QStringLiteral("expense_includes_tax"), mExpenseIncludesTax);
        row->AddDataPublic(QStringLiteral("timer_start"),
                           ActiveTimerStartTime ? V::momentValue(*ActiveTimerStartTime) : QVariant());
        row->AddDataPublic(QStringLiteral("paused"), Paused);
        row->AddDataPublic(QStringLiteral("billed"), mTicked);
        row->AddDataPublic(QStringLiteral("employee_guid"),
                           mEmployee ? mEmployee->GetUID() : QString());
        if (AwayWindowLastClosed)
            row->AddDataPrivate(QStringLiteral("Away_Dialog_Last_Closed"),
                                V::momentValue(*AwayWindowLastClosed));
        if (mmyProject && (mmyProject->iCalRead() || mmyProject->iCalWrite())) {
            row->AddDataPrivate(QStringLiteral("cal_event_uid"), miCalUID);
            row->AddDataPrivate(QStringLiteral("cal_event_created_by_bellwick"), mMadeinBW);
            row->AddDataPrivate(QStringLiteral("cal_event_hash"), CalEventHash);
        }
        if (uid.size() > kMaxUID)
            Debug::Warning(QStringLiteral("UID too long! ") + uid, 3);
        row->OriginalObject = shared_from_this();
        return row;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.SyncExport"), 5, &e);
        return nullptr;
    }
}

void Session::checkIncomingRow(const DataToFromSync& row) {
    const auto data = row.GetPublicData();
    const auto checkTable = [](const SyncTable& table) {
        for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
            if (isNumericKey(it.key()) && !isBlank(it.value()) && !V::number(it.value()))
                throw RuntimeException(QStringLiteral("Session.SyncImport value of ") + it.key() +
                                       QStringLiteral(" is no number: ") + it.value().toString());
        }
    };
    checkTable(*data);
    checkTable(*row.GetPrivateData());
    QString uid = UID;
    for (auto it = data->constBegin(); it != data->constEnd(); ++it) {
        if (!is(it.key(), "guid"))
            continue;
        uid = it.value().toString();
        if (uid.isEmpty())
            throw RuntimeException(QStringLiteral("Nil UID on incoming sync for session with note ") +
                                   mComment);
    }
    bool hasDate = false;
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        hasDate = hasDate || (is(it.key(), "date") && !isBlank(it.value()));
    // Project and category always resolve ("No Project", "No Category"); the
    // UID and the start must come from the row or be there already.
    if (uid.trimmed().isEmpty() || (!hasDate && mTheDate.TotalSeconds() == 0)) {
        RecordSyncLog::Append(QStringLiteral("Session.SyncImport FAILED to import session with ID of ") +
                              uid);
        throw RuntimeException(QStringLiteral("Session.SyncImport FAILED to import session with ID of ") +
                               uid);
    }
}

void Session::SyncImport(const std::shared_ptr<DataToFromSync>& row) {
    try {
        if (!row || row->Kind.compare(QStringLiteral("Session"), Qt::CaseInsensitive) != 0) {
            Debug::Warning(QStringLiteral("Session.SyncImport got bad data"), 3);
            throw RuntimeException(QStringLiteral("Session.SyncImport got bad data"));
        }
        checkIncomingRow(*row);
        const RowColumns columns(*row->GetPublicData());

        App* app = App::instance();
        RecordsCloud* dravik = RecordsCloud::OfApp(app);
        if (dravik && dravik->HasDB() && !ConstructionInProgress) {
            if (const auto& incoming = columns.known[kLastModified]) {
                const Date moment = V::moment(*incoming);
                if (GetLastModified() > moment) {
                    Debug::Msg(QStringLiteral("Session imported was older so changes have been ignored"));
                    // The newer change here goes up again: the other copy's older row
                    // may already stand in the local database in its place.
                    Update(false, false, GetLastModified(), true);
                    return;
                }
            }
        }

        bool writeBack = false;
        mUnpauseFromRow = false;
        const auto apply = [this, &writeBack](const QString& key, const QVariant& value,
                                              bool inProgress) {
            Freeze = true;
            SyncImportInProgress = inProgress;
            try {
                writeBack = SyncImportReadElement(key, value) || writeBack;
            } catch (...) {
                SyncImportInProgress = false;
                Freeze = false;
                throw;
            }
            SyncImportInProgress = false;
            Freeze = false;
        };
        if (const auto& member = columns.known[kEmployee])
            apply(publicKeys()[kEmployee], *member, false);
        // Known keys in a fixed order, then whatever else the row carries.
        for (size_t i = 0; i < kPublicKeyCount; ++i)
            if (const auto& value = columns.known[i])
                apply(publicKeys()[qsizetype(i)], *value, true);
        for (const auto& [key, value] : columns.others)
            apply(key, value, true);
        if (const auto& rate = columns.known[kRate])
            apply(rateKey(), *rate, false);
        const auto priv = row->GetPrivateData();
        for (auto it = priv->constBegin(); it != priv->constEnd(); ++it)
            apply(it.key(), it.value(), true);

        if (!ActiveTimerStartTime && mDurationNotIncludingRunningTimer < 0) {
            Debug::Warning(QStringLiteral("Session.SyncImport duration was ") +
                               QString::number(mDurationNotIncludingRunningTimer),
                           2);
            mDurationNotIncludingRunningTimer = 0;
        }
        mUpdateForCloud = false;
        if (mEmployee && mEmployee.get() == currentMember()) {
            if (ActiveTimerStartTime)
                StartTiming(true);
            else if (!Paused || mUnpauseFromRow)
                StopTiming(false, true);
        }
        mUnpauseFromRow = false;
        Freeze = false;
        if (ActiveTimerStartTime && Paused)
            Debug::Warning(QStringLiteral("Received sync with both timer running and paused!"), 3);
        if (SyncKeeper::LoginInProcess) {
            mUpdateForCloud = true;
            return;
        }
        Update(true, false, GetLastModified(), writeBack);
        mUpdateForCloud = true;
    } catch (const std::exception& e) {
        Freeze = false;
        mUpdateForCloud = true;
        mUnpauseFromRow = false;
        Debug::Warning(QStringLiteral("Session.SyncImport"), 3, &e);
        throw;
    }
}

bool Session::SyncImportReadElement(const QString& key, const QVariant& value) {
    try {
        App* app = App::instance();
        if (is(key, "guid")) {
            const QString uid = value.toString();
            if (uid.isEmpty())
                throw RuntimeException(
                    QStringLiteral("Nil UID on incoming sync for session with note ") + mComment);
            if (uid == UID)
                return false;
            const QString old = UID;
            if (!old.isEmpty())
                Debug::Warning(QStringLiteral("Session.SyncImportReadElement is setting a UID on a "
                                              "session but the session already has a different UID"),
                               4);
            UID = uid;
            if (!old.isEmpty() && app && app->SessionKeeper)
                app->SessionKeeper->ChangeID(shared_from_this(), old);
        } else if (is(key, "project_guid")) {
            if (!app || !app->ProjectKeeper)
                return false;
            const QString uid = value.toString();
            if (uid.isEmpty()) {
                SetProject(app->ProjectKeeper->GetNoProject(), false);
                return false;
            }
            if (auto project = app->ProjectKeeper->FindProjectByUID(uid)) {
                SetProject(project, false);
                return false;
            }
            if (auto replacement = app->ProjectKeeper->FindReplacementProject(uid)) {
                SetProject(replacement, false);
                return true;
            }
            RecordSyncLog::Append(QStringLiteral("Received update for session ") + UID +
                                  QStringLiteral(" but could not find project. Re-assigning to "
                                                 "'No Project'. ") +
                                  UID + QStringLiteral(" Project ID was ") + uid);
            SetProject(app->ProjectKeeper->GetNoProject(), false);
        } else if (is(key, "category_guid")) {
            if (!app || !app->CatKeeper)
                return false;
            const QString uid = value.toString();
            std::shared_ptr<Category> category;
            if (!uid.isEmpty()) {
                category = app->CatKeeper->FindCategoryByUID(uid);
                if (!category)
                    category = app->CatKeeper->FindReplacementCategory(uid);
                if (!category)
                    Debug::Warning(QStringLiteral("Session.SyncImportReadElement couldn't assign "
                                                  "category ") +
                                       uid + QStringLiteral(" for session ") + UID,
                                   3);
            }
            SetTheCategory(category ? category : app->CatKeeper->GetNoCategory());
        } else if (is(key, "date")) {
            SetDate(V::moment(value));
        } else if (is(key, "disable_rounding")) {
            SetDoNotRound(V::flag(value));
        } else if (is(key, "duration")) {
            SetDurationNotIncludingRunningTimer(
                isBlank(value) ? 0 : int64_t(V::number(value).value_or(0)));
        } else if (is(key, "expense")) {
            const Currency amount = V::money(value);
            if (!IsExpense() && amount > Currency())
                Debug::Warning(QStringLiteral("Imported expense value but I'm a session!"), 3);
            SetExpenseAmount(amount);
        } else if (is(key, "last_modified")) {
            SetLastModified(V::moment(value));
        } else if (is(key, "notes")) {
            // The cloud holds the first 15,000 characters of longer notes:
            // those coming back are the same notes, not a shorter edit.
            const QString notes = value.toString();
            if (!(mComment.size() > kMaxNotes && notes == mComment.left(kMaxNotes)))
                SetComment(notes);
        } else if (is(key, "rate")) {
            SetRate(V::money(value));
            if (mmyProject) {
                const Currency own = mmyProject->GetEmployeeRate(mEmployee);
                if (own > Currency::fromUnits(-1))
                    SetRate(own);
            }
        } else if (is(key, "expense_includes_tax")) {
            SetExpenseIncludesTax(V::flag(value));
        } else if (is(key, "timer_start")) {
            if (isBlank(value))
                ActiveTimerStartTime.reset();
            else
                ActiveTimerStartTime = V::moment(value);
        } else if (is(key, "paused")) {
            if (!mEmployee || mEmployee.get() != currentMember())
                return false;
            if (V::flag(value))
                Pause(false, true);
            else if (Paused)
                // Leaving the pause goes through the timer operations at the
                // end of the import, so that the project's and the store's
                // timing lists follow.
                mUnpauseFromRow = true;
        } else if (is(key, "billed")) {
            SetTicked(V::flag(value));
        } else if (is(key, "employee_guid")) {
            if (mEmployee && value.toString() == mEmployee->GetUID())
                return false;
            if (!app || !app->EmployeeKeeper)
                return false;
            if (value.isNull()) {
                Debug::Warning(QStringLiteral("Session.SyncImportReadElement employee_guid was "
                                              "nil. Assigned to current user. "),
                               5);
                SetEmployee(app->EmployeeKeeper->GetCurrentEmployee());
            } else if (auto member = app->EmployeeKeeper->GetEmployeeByUID(value.toString())) {
                SetEmployee(member);
            } else {
                Debug::Warning(QStringLiteral("Session.SyncImportReadElement could not find "
                                              "employee ") +
                                   value.toString(),
                               5);
            }
        } else if (is(key, "Away_Dialog_Last_Closed")) {
            // The absence was answered on another computer: its away windows
            // shown before that moment close here.
            if (!value.toString().isEmpty() && AwayAnsweredElsewhere())
                AwayAnsweredElsewhere()(shared_from_this(), V::moment(value));
        } else if (is(key, "cal_event_uid")) {
            SetiCalUID(value.toString());
        } else if (is(key, "cal_event_created_by_bellwick")) {
            SetMadeinBW(V::flag(value));
        } else if (is(key, "cal_event_hash")) {
            CalEventHash = value.toString();
        } else if (is(key, "zgroup_id") || is(key, "stop_time_user_display") ||
                   is(key, "zuser_id") || is(key, "last_round") || is(key, "deleted_at") ||
                   is(key, "created_at") || is(key, "updated_at")) {
            // Server-side columns the session does not keep.
        } else {
            Debug::Msg(QStringLiteral("Note: Session.SyncImportReadElement got unknown key ") + key);
        }
        return false;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Session.SyncImportReadElement"), 5, &e);
        throw;
    }
}

std::function<void(const std::shared_ptr<Session>&, const Date&)>& AwayAnsweredElsewhere() {
    static std::function<void(const std::shared_ptr<Session>&, const Date&)> hook;
    return hook;
}
