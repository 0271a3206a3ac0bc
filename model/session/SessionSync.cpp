// The session's cloud-sync row: made for the outbound writer, applied from
// incoming rows.
#include "model/session/AwayAnsweredElsewhere.h"
#include "model/session/Session.h"

#include "core/App.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsText.h"
#include "model/IncomingMerge.h"
#include "model/RecordSyncLog.h"
#include "model/RecordsCloud.h"
#include "model/SyncKeeperState.h"
#include "model/SyncRowValues.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "model/session/FreezeGuard.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>


namespace {

// A session's notes go to the cloud under the limit of a project's.
constexpr int kMaxNotes = Project::kCloudNotesLimit;
constexpr int kMaxUID = 100;

// Every column a session row may carry, as the import tells them apart.
enum class Column {
    Guid,
    CategoryGuid,
    GroupID,
    Date,
    DisableRounding,
    Duration,
    Expense,
    LastModified,
    Notes,
    ProjectGuid,
    ExpenseIncludesTax,
    TimerStart,
    Paused,
    Billed,
    EmployeeGuid,
    Rate,
    AwayDialogLastClosed,
    CalEventUID,
    CalEventCreatedByWriter,
    CalEventHash,
    ServerSide,  // server-side columns the session does not keep
    Unknown,
};

struct ColumnName {
    QLatin1String name;
    Column column;
};

// The public keys first, in the order they are applied (rate is applied
// after all the others and employee_guid also before them), then the
// private and server-side columns.
constexpr ColumnName kColumns[] = {
    {QLatin1String("guid"), Column::Guid},
    {QLatin1String("category_guid"), Column::CategoryGuid},
    {QLatin1String("zgroup_id"), Column::GroupID},
    {QLatin1String("date"), Column::Date},
    {QLatin1String("disable_rounding"), Column::DisableRounding},
    {QLatin1String("duration"), Column::Duration},
    {QLatin1String("expense"), Column::Expense},
    {QLatin1String("last_modified"), Column::LastModified},
    {QLatin1String("notes"), Column::Notes},
    {QLatin1String("project_guid"), Column::ProjectGuid},
    {QLatin1String("expense_includes_tax"), Column::ExpenseIncludesTax},
    {QLatin1String("timer_start"), Column::TimerStart},
    {QLatin1String("paused"), Column::Paused},
    {QLatin1String("billed"), Column::Billed},
    {QLatin1String("employee_guid"), Column::EmployeeGuid},
    {QLatin1String("rate"), Column::Rate},
    {QLatin1String("Away_Dialog_Last_Closed"), Column::AwayDialogLastClosed},
    {QLatin1String("cal_event_uid"), Column::CalEventUID},
    {QLatin1String("cal_event_created_by_bellwick"), Column::CalEventCreatedByWriter},
    {QLatin1String("cal_event_hash"), Column::CalEventHash},
    {QLatin1String("stop_time_user_display"), Column::ServerSide},
    {QLatin1String("zuser_id"), Column::ServerSide},
    {QLatin1String("last_round"), Column::ServerSide},
    {QLatin1String("deleted_at"), Column::ServerSide},
    {QLatin1String("created_at"), Column::ServerSide},
    {QLatin1String("updated_at"), Column::ServerSide},
};

constexpr size_t kPublicKeyCount = 15;
constexpr size_t kLastModified = size_t(Column::LastModified);
constexpr size_t kEmployee = size_t(Column::EmployeeGuid);
constexpr size_t kRate = size_t(Column::Rate);
static_assert(kColumns[kRate].column == Column::Rate && kRate == kPublicKeyCount);

// The column a name stands for, letter case aside. Case folding keeps the
// length of each character of these names, so a name of another length
// never matches: a sync of many rows asks this for every column of every
// row, and one search of the table replaces a comparison with each name.
Column columnOf(const QString& name) {
    for (const ColumnName& c : kColumns)
        if (name.size() == c.name.size() && name.compare(c.name, Qt::CaseInsensitive) == 0)
            return c.column;
    return Column::Unknown;
}

// The range of a column that carries a number (a moment, seconds or
// cents); nothing for the others.
std::optional<Utils::NumberRange> rangeOf(Column column) {
    switch (column) {
    case Column::Date:
    case Column::LastModified:
    case Column::TimerStart:
    case Column::AwayDialogLastClosed: return FieldRanges::kUnixSeconds;
    case Column::Duration: return FieldRanges::kDurationSeconds;
    case Column::Expense:
    case Column::Rate: return FieldRanges::kCents;
    default: return std::nullopt;
    }
}

// The known public keys' names as texts, made once: each is handed to
// SyncImportReadElement for every row.
const QString& publicKeyName(size_t i) {
    static const std::array<QString, kRate + 1> names = [] {
        std::array<QString, kRate + 1> made;
        for (size_t k = 0; k <= kRate; ++k)
            made[k] = QString(kColumns[k].name);
        return made;
    }();
    return names[i];
}

// An incoming row's public columns, sorted and checked in one walk: the
// value of the first column of each known public key (letter case aside),
// the other columns in the row's order, and what the checks before the
// import need (the guid, whether a start is given). A numeric column whose
// value is no number or lies outside its range refuses the row here
// (SyncRowValues::checkedNumber). A sync of many rows would otherwise walk
// every row once for each of them.
struct RowColumns {
    explicit RowColumns(const SyncTable& data) {
        for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
            const Column column = columnOf(it.key());
            const size_t i = size_t(column);
            if (const auto range = rangeOf(column))
                SyncRowValues::checkedNumber(it.key(), it.value(), *range);
            if (column == Column::Guid) {
                hasGuid = true;
                emptyGuid = emptyGuid || it.value().toString().isEmpty();
                guid = it.value().toString();
            } else if (column == Column::Date) {
                hasDate = hasDate || !SyncRowValues::isBlank(it.value());
            }
            if (i > kRate)
                others.emplace_back(it.key(), it.value());
            else if (!known[i])
                known[i] = it.value();
        }
    }
    std::array<std::optional<QVariant>, kRate + 1> known;
    std::vector<std::pair<QString, QVariant>> others;
    bool hasGuid = false;
    bool emptyGuid = false;
    QString guid;  // the last guid column's
    bool hasDate = false;
};

namespace V = SyncRowValues;
using V::isBlank;

cEmployee* currentMember() {
    App* app = App::instance();
    return app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee().get() : nullptr;
}

}  // namespace

std::shared_ptr<Session> Session::CreateFromRow(const std::shared_ptr<DataToFromSync>& row) {
    bool expense = false;
    if (row) {
        const SyncTablePtr data = row->GetPublicData();
        const auto found = data->constFind(QStringLiteral("expense"));
        expense = found != data->constEnd() && !found->isNull();
    }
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
        row->AddDataPublic(QStringLiteral("notes"), Utils::CutToCharacters(mComment, kMaxNotes));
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
        const QString memberFromRow = employeeUIDFromRow();
        row->AddDataPublic(QStringLiteral("employee_guid"), !memberFromRow.isEmpty() ? memberFromRow
                                                            : mEmployee               ? mEmployee->GetUID()
                                                                                      : QString());
        if (const auto& closed = AwayWindowLastClosed())
            row->AddDataPrivate(QStringLiteral("Away_Dialog_Last_Closed"), V::momentValue(*closed));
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

void Session::SyncImport(const std::shared_ptr<DataToFromSync>& row) {
    try {
        if (!row || row->Kind.compare(QStringLiteral("Session"), Qt::CaseInsensitive) != 0) {
            Debug::Warning(QStringLiteral("Session.SyncImport got bad data"), 3);
            throw RuntimeException(QStringLiteral("Session.SyncImport got bad data"));
        }
        // Every value is checked before the first one is applied.
        const RowColumns columns(*row->GetPublicData());
        const auto priv = row->GetPrivateData();
        for (auto it = priv->constBegin(); it != priv->constEnd(); ++it) {
            if (const auto range = rangeOf(columnOf(it.key())))
                V::checkedNumber(it.key(), it.value(), *range);
        }
        if (columns.emptyGuid)
            throw RuntimeException(QStringLiteral("Nil UID on incoming sync for session with note ") +
                                   mComment);
        const QString uid = columns.hasGuid ? columns.guid : UID;
        // Project and category always resolve ("No Project", "No Category"); the
        // UID and the start must come from the row or be there already.
        if (uid.trimmed().isEmpty() || (!columns.hasDate && mTheDate.TotalSeconds() == 0)) {
            RecordSyncLog::Append(QStringLiteral("Session.SyncImport FAILED to import session with ID of ") +
                                  uid);
            throw RuntimeException(QStringLiteral("Session.SyncImport FAILED to import session with ID of ") +
                                   uid);
        }

        App* app = App::instance();
        RecordsCloud* dravik = RecordsCloud::OfApp(app);
        // A change of this session that the other copy has not seen yet
        // meets the row: the two are merged column by column.
        std::optional<RowColumns> mergedColumns;
        bool sendAgain = false;
        if (dravik && dravik->HasDB() && !ConstructionInProgress) {
            const IncomingMerge::Plan plan = IncomingMerge::Of(
                row,
                [this] {
                    // Asking for the columns must not use up a delayed sync.
                    const bool delayed = DelayCloudSync;
                    const auto exported = SyncExport();
                    DelayCloudSync = delayed;
                    return exported ? exported->GetPublicData() : nullptr;
                },
                // A rate that stands here is applied again last: moving
                // the session or changing its category works its rate out
                // anew first.
                GetLastModified(), QStringLiteral("Session"), {QStringLiteral("rate")});
            if (plan.how == IncomingMerge::How::Merged) {
                mergedColumns.emplace(*plan.row->GetPublicData());
                sendAgain = plan.sendAgain;
            } else if (plan.how == IncomingMerge::How::NoBase) {
                // A blank last_modified claims no age.
                if (const auto& incoming = columns.known[kLastModified]; incoming && !isBlank(*incoming)) {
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
        }
        const RowColumns& applied = mergedColumns ? *mergedColumns : columns;

        bool writeBack = sendAgain;
        mUnpauseFromRow = false;
        // Moving the session or changing its category on the way works its
        // rate out anew before the row's own rate is applied.
        mRateBeforeRow = mRate;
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
        if (const auto& member = applied.known[kEmployee])
            apply(publicKeyName(kEmployee), *member, false);
        // Known keys in a fixed order, then whatever else the row carries.
        // A timer stopped, paused or started by the row is no change of this
        // copy's own: the session keeps the moment the row brought, or a later
        // edit made there before this copy heard of the timer would arrive as
        // older and be dropped.
        std::optional<Date> rowsMoment;
        for (size_t i = 0; i < kPublicKeyCount; ++i) {
            if (const auto& value = applied.known[i]) {
                apply(publicKeyName(i), *value, true);
                if (i == kLastModified)
                    rowsMoment = mLastModified;
            }
        }
        for (const auto& [key, value] : applied.others)
            apply(key, value, true);
        if (const auto& rate = applied.known[kRate])
            apply(publicKeyName(kRate), *rate, false);
        if (const auto from = mSeldom ? std::exchange(mSeldom->replacedByRow, nullptr) : nullptr) {
            // The row's category was replaced here: the rate follows the
            // replacement as it did for the sessions this copy held.
            FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Restore);
            UpdateRateAfterMove(mmyProject, from, mEmployee);
        }
        // The calendar link (event, who made it, fingerprint) the row merged
        // with a change waiting here carries as last synced stands here: the
        // other copy did not change it, and applied it would undo a link made
        // here while the cycle ran.
        mRateBeforeRow.reset();
        for (auto it = priv->constBegin(); it != priv->constEnd(); ++it) {
            if (mergedColumns && IncomingMerge::CarriesPrivateAsLastSynced(*row, it.key(), it.value()))
                continue;
            apply(it.key(), it.value(), true);
        }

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
        if (rowsMoment)
            mLastModified = rowsMoment;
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
        if (mSeldom)
            mSeldom->replacedByRow.reset();
        mRateBeforeRow.reset();
        Debug::Warning(QStringLiteral("Session.SyncImport"), 3, &e);
        throw;
    }
}

bool Session::SyncImportReadElement(const QString& key, const QVariant& value) {
    try {
        App* app = App::instance();
        const Column column = columnOf(key);
        // A column without any value (NULL: a copy that never wrote it)
        // says nothing of what the session holds; read as empty, 0 or false
        // it would wipe the notes, rate, billed tick, rounding choice,
        // amount or the project and category kept here. An empty text is a
        // text emptied (or a reference cleared) elsewhere and is taken. A
        // session being made from the row still takes "No Project" or "No
        // Category" when it has none. The duration is not among them: every
        // copy writes a duration of 0 as NULL.
        if (!value.isValid()) {
            switch (column) {
            case Column::Notes:
            case Column::Rate:
            case Column::Billed:
            case Column::DisableRounding:
            case Column::Expense:
            case Column::ExpenseIncludesTax: return false;
            case Column::ProjectGuid:
                if (mmyProject)
                    return false;
                break;
            case Column::CategoryGuid:
                if (mTheCategory)
                    return false;
                break;
            default: break;
            }
        }
        if (column == Column::Guid) {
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
        } else if (column == Column::ProjectGuid) {
            if (!app || !app->ProjectKeeper)
                return false;
            const QString uid = value.toString();
            if (uid.isEmpty()) {
                SetProject(app->ProjectKeeper->GetNoProject(), false);
                return false;
            }
            if (auto project = app->ProjectKeeper->FindProjectByUID(uid); project && !project->Deleted()) {
                SetProject(project, false);
                return false;
            }
            // A project merged away (perhaps more than once) stands for the
            // project at the end of the chain; the other copies learn where
            // the session went.
            if (auto replacement = LiveRecord::ProjectOf(*app->ProjectKeeper, uid)) {
                RecordSyncLog::Append(QStringLiteral("Session ") + UID + QStringLiteral(": its project ") + uid +
                                      QStringLiteral(" was merged here into ") + replacement->Name() +
                                      QLatin1Char(' ') + replacement->UID() +
                                      QStringLiteral("; the session moves there too"));
                SetProject(replacement, false);
                return true;
            }
            // Deleted here while the other copy kept it for this session (or
            // not yet arrived): "No Project" holds the session until the
            // project's row comes.
            RecordSyncLog::Append(QStringLiteral("Received update for session ") + UID +
                                  QStringLiteral(" but could not find project. Re-assigning to "
                                                 "'No Project'. ") +
                                  UID + QStringLiteral(" Project ID was ") + uid +
                                  QStringLiteral(". The session takes the project when it arrives."));
            SetProject(app->ProjectKeeper->GetNoProject(), false);
            app->ProjectKeeper->AwaitProject(uid, shared_from_this());
        } else if (column == Column::CategoryGuid) {
            if (!app || !app->CatKeeper)
                return false;
            const QString uid = value.toString();
            std::shared_ptr<Category> category;
            bool replaced = false;
            if (!uid.isEmpty()) {
                category = LiveRecord::CategoryOf(*app->CatKeeper, uid);
                if (!category) {
                    // As for a project: "No Category" until it arrives.
                    Debug::Warning(QStringLiteral("Session.SyncImportReadElement couldn't assign "
                                                  "category ") +
                                       uid + QStringLiteral(" for session ") + UID,
                                   3);
                    app->CatKeeper->AwaitCategory(uid, shared_from_this());
                } else if (app->CatKeeper->FindCategoryByUID(uid) != category) {
                    // Replaced here (perhaps more than once): the session
                    // follows, as the sessions here did, and the other copies
                    // learn where it went.
                    replaced = true;
                    seldom().replacedByRow = app->CatKeeper->FormerCategory(uid);
                    RecordSyncLog::Append(QStringLiteral("Session ") + UID + QStringLiteral(": its category ") + uid +
                                          QStringLiteral(" was replaced here with ") + category->Name() +
                                          QLatin1Char(' ') + category->UID() +
                                          QStringLiteral("; the session moves there too"));
                }
            }
            SetTheCategory(category ? category : app->CatKeeper->GetNoCategory());
            return replaced;
        } else if (column == Column::Date) {
            // A blank start is not given: the session keeps its own (a row
            // that would leave it without one was refused).
            if (!isBlank(value))
                SetDate(V::moment(value));
        } else if (column == Column::DisableRounding) {
            SetDoNotRound(V::flag(value));
        } else if (column == Column::Duration) {
            SetDurationNotIncludingRunningTimer(
                isBlank(value) ? 0 : int64_t(V::number(value).value_or(0)));
        } else if (column == Column::Expense) {
            const Currency amount = V::money(value);
            if (!IsExpense() && amount > Currency())
                Debug::Warning(QStringLiteral("Imported expense value but I'm a session!"), 3);
            // Amounts travel in whole cents (see the rate below).
            if (amount != mExpense.roundedToCents())
                SetExpenseAmount(amount);
        } else if (column == Column::LastModified) {
            if (!isBlank(value))
                SetLastModified(V::moment(value));
        } else if (column == Column::Notes) {
            // The cloud holds the first 15,000 characters of longer notes:
            // those coming back are the same notes, not a shorter edit.
            const QString notes = value.toString();
            if (!V::isCutCopy(notes, mComment, kMaxNotes))
                SetComment(notes);
        } else if (column == Column::Rate) {
            // The column holds whole cents, as every copy writes it: a rate
            // typed finer than a cent (33.333) comes back from the other
            // copy as its cents, which are this rate and no change of it.
            // Taken, they would change what the session bills here.
            const Currency incoming = V::money(value);
            const Currency held = mRateBeforeRow.value_or(mRate);
            SetRate(incoming == held.roundedToCents() ? held : incoming);
            if (mmyProject) {
                const Currency own = mmyProject->GetEmployeeRate(mEmployee);
                if (own > Currency::fromUnits(-1))
                    SetRate(own);
            }
        } else if (column == Column::ExpenseIncludesTax) {
            SetExpenseIncludesTax(V::flag(value));
        } else if (column == Column::TimerStart) {
            if (isBlank(value))
                ActiveTimerStartTime.reset();
            else
                ActiveTimerStartTime = V::moment(value);
        } else if (column == Column::Paused) {
            if (!mEmployee || mEmployee.get() != currentMember())
                return false;
            if (V::flag(value))
                Pause(false, true);
            else if (Paused)
                // Leaving the pause goes through the timer operations at the
                // end of the import, so that the project's and the store's
                // timing lists follow.
                mUnpauseFromRow = true;
        } else if (column == Column::Billed) {
            SetTicked(V::flag(value));
        } else if (column == Column::EmployeeGuid) {
            if (mEmployee && value.toString() == mEmployee->GetUID()) {
                forgetEmployeeUIDFromRow();
                return false;
            }
            if (!app || !app->EmployeeKeeper)
                return false;
            if (value.isNull()) {
                forgetEmployeeUIDFromRow();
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
                seldom().employeeUIDFromRow = value.toString();
            }
        } else if (column == Column::AwayDialogLastClosed) {
            // The absence was answered on another computer: its away windows
            // shown before that moment close here.
            if (!isBlank(value) && AwayAnsweredElsewhere())
                AwayAnsweredElsewhere()(shared_from_this(), V::moment(value));
        } else if (column == Column::CalEventUID) {
            SetiCalUID(value.toString());
        } else if (column == Column::CalEventCreatedByWriter) {
            SetMadeinBW(V::flag(value));
        } else if (column == Column::CalEventHash) {
            CalEventHash = value.toString();
        } else if (column == Column::GroupID || column == Column::ServerSide) {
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
