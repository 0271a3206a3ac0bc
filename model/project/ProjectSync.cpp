// The project's cloud-sync row: made for the outbound writer, applied from
// incoming rows, and queued again once the project is shared.
#include "model/project/Project.h"

#include "core/App.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DataToFromSync.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsText.h"
#include "model/DataFileValues.h"
#include "model/IncomingMerge.h"
#include "model/RecordSyncLog.h"
#include "model/RecordsCloud.h"
#include "model/SyncRowValues.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "settings/PropertyList.h"
#include "settings/xml/myXMLDocument.h"
#include "settings/xml/xmlUtils.h"

#include <tuple>

namespace {

namespace V = SyncRowValues;
using V::is;
using V::isBlank;

constexpr int kMaxName = 100;
constexpr int kMaxNotes = Project::kCloudNotesLimit;
constexpr int kMaxBilling = 50;

// The range of a column whose value must be a number when it is not blank;
// nothing for the other columns.
std::optional<Utils::NumberRange> rangeOf(const QString& column) {
    static const struct {
        const char* name;
        Utils::NumberRange range;
    } columns[] = {
        {"zgroup_id", FieldRanges::kOrdinal},
        {"last_modified", FieldRanges::kUnixSeconds},
        {"created", FieldRanges::kUnixSeconds},
        {"budget_hours", FieldRanges::kHundredthsOfHours},
        {"budget_money", FieldRanges::kCents},
        {"billing_taxrate", FieldRanges::kTaxRate},
        {"billing_taxrate2", FieldRanges::kTaxRate},
        {"view_order", FieldRanges::kOrdinal},
        {"cal_last_read", FieldRanges::kUnixSeconds},
    };
    for (const auto& c : columns)
        if (is(column, c.name))
            return c.range;
    return std::nullopt;
}

// A text column the row carries cut to a limit: the incoming text replaces
// the field unless it is the cloud's cut copy of the longer text here.
void takeText(QString& field, const QString& incoming, int limit) {
    if (!V::isCutCopy(incoming, field, limit))
        field = incoming;
}

std::optional<QVariant> find(const SyncTable& table, const char* name) {
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        if (is(it.key(), name))
            return it.value();
    return std::nullopt;
}

}  // namespace


QString Project::GetCalendarSyncHash() const {
    const auto text = [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); };
    return miCalName + text(miCalRead) + text(miCalReadAll) + text(miCalWrite);
}

std::shared_ptr<DataToFromSync> Project::SyncExport() {
    if (Killed)
        return nullptr;
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
    row->ForCloud = UpdateForCloud;
    row->Deleted = mDeleted;
    row->OriginalObject = shared_from_this();
    row->AddDataPublic(QStringLiteral("guid"), UID());
    row->AddDataPublic(QStringLiteral("last_modified"), V::momentValue(LastModified));
    row->AddDataPublic(QStringLiteral("name"), Utils::CutToCharacters(mName, kMaxName));
    if (mDeleted)
        return row;

    const auto category = mDefaultCategory;
    row->AddDataPublic(QStringLiteral("category_guid"),
                       !category || PlaceholderNames::IsNoCategory(category->Name())
                           ? mAwaitedCategoryUID
                           : category->UID());
    row->AddDataPublic(QStringLiteral("notes"), Utils::CutToCharacters(mNotes, kMaxNotes));
    row->AddDataPublic(QStringLiteral("job_number"), mJobNumber);
    row->AddDataPublic(QStringLiteral("icon_color"), DataFileValues::colourText(mIconColor));
    row->AddDataPublic(QStringLiteral("budget_hours"),
                       V::cutScaled(mBudgetedHours, 100));
    // Whole cents in 64 bits, rounded half away from zero as every money
    // column of the rows is.
    row->AddDataPublic(QStringLiteral("budget_money"), qint64(mBudgetedMoney.toCentsRounded()));
    if (AllowedToSeeMoney)
        row->AddDataPublic(QStringLiteral("client_guid"), mClient ? mClient->UID() : mAwaitedClientUID);
    if (mGroup_id != 0)
        row->AddDataPublic(QStringLiteral("zgroup_id"), qint64(mGroup_id));

    const ::Contact empty;
    const ::Contact& c = Contact ? *Contact : empty;
    row->AddDataPublic(QStringLiteral("billing_person"), Utils::CutToCharacters(c.NameOfPerson, kMaxBilling));
    row->AddDataPublic(QStringLiteral("billing_company"), Utils::CutToCharacters(c.NameOfCompany, kMaxBilling));
    row->AddDataPublic(QStringLiteral("billing_address"), Utils::CutToCharacters(c.Address, kMaxBilling));
    row->AddDataPublic(QStringLiteral("billing_city"), Utils::CutToCharacters(c.City, kMaxBilling));
    row->AddDataPublic(QStringLiteral("billing_state"), Utils::CutToCharacters(c.State, kMaxBilling));
    row->AddDataPublic(QStringLiteral("billing_zipCode"), Utils::CutToCharacters(c.Zip, kMaxBilling));
    // Tax rates are held in percent; the row carries ten-thousandths of a
    // percent.
    row->AddDataPublic(QStringLiteral("billing_taxrate"),
                       V::cutScaled(c.TaxRate, 10000));
    row->AddDataPublic(QStringLiteral("billing_taxrate2"),
                       V::cutScaled(c.TaxRate2, 10000));
    if (Created.TotalSeconds() == 0) {
        Created = Date::now();
        Debug::Warning(QStringLiteral("Created was nil."), 3);
    }
    row->AddDataPublic(QStringLiteral("created"), V::momentValue(Created));

    row->AddDataPrivate(QStringLiteral("view_order"), qint64(mMenuOrder));
    row->AddDataPrivate(QStringLiteral("archived"), mArchived);
    row->AddDataPrivate(QStringLiteral("favorite"), mMenuFavorite);
    row->AddDataPrivate(QStringLiteral("divider_follows"), mdividerFollows);
    // A binding removed here still names its calendar: its cleared flags go
    // up, or the flags as last stored (reading, writing) come back with the
    // next row of the project and bind it again, here and on the other copy.
    if (HasCalendar() || !miCalName.isEmpty()) {
        row->AddDataPrivate(QStringLiteral("cal_name"), miCalName);
        row->AddDataPrivate(QStringLiteral("cal_read"), miCalRead);
        row->AddDataPrivate(QStringLiteral("cal_read_all"), miCalReadAll);
        row->AddDataPrivate(QStringLiteral("cal_write"), miCalWrite);
        row->AddDataPrivate(QStringLiteral("cal_last_read"),
                            CalLastRead ? V::momentValue(*CalLastRead) : QVariant());
    }
    return row;
}

std::shared_ptr<Project> Project::CreateFromRow(const std::shared_ptr<DataToFromSync>& row) {
    auto project = std::make_shared<Project>();
    project->ConstructionInProgress = true;
    project->AllowedToSeeMoney = false;
    project->AllowedToSeeOthers = false;
    try {
        project->SyncImport(row);
    } catch (...) {
        project->ConstructionInProgress = false;
        throw;
    }
    project->ConstructionInProgress = false;
    return project;
}

void Project::ReadTeamRights(RecordsCloud& dravik, const QString& uid) {
    // The owner sees everything, a team member what the team row allows.
    bool seeOthers = false;
    bool seeMoney = false;
    bool noPermissions = false;
    if (dravik.GetProjectOwnerByProjectGuid(uid) == dravik.RowsEmployeeGUID()) {
        seeOthers = seeMoney = true;
    } else if (const auto rights = dravik.GetProjectPermissions(uid)) {
        seeOthers = rights->seeOthers;
        seeMoney = rights->seeRates;
    } else {
        noPermissions = true;
    }
    FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
    if (noPermissions)
        Debug::Warning(QStringLiteral("Project.SyncImport No permissions read. Defaulting to no permission."), 3);
    AllowedToSeeOthers = seeOthers;
    if (seeMoney && !AllowedToSeeMoney && !ConstructionInProgress)
        MoneyShownSince = Date::now();
    AllowedToSeeMoney = seeMoney;
}

void Project::SyncImport(const std::shared_ptr<DataToFromSync>& row) {
    try {
        if (!row || row->Kind.compare(QStringLiteral("Project"), Qt::CaseInsensitive) != 0) {
            Debug::Warning(QStringLiteral("Project.SyncImport got bad data"), 3);
            throw RuntimeException(QString());
        }
        const SyncTable& pub = *row->GetPublicData();
        const SyncTable& priv = *row->GetPrivateData();
        App* app = App::instance();
        RecordsCloud* dravik = RecordsCloud::OfApp(app);

        // Everything that can refuse the row is checked before anything is
        // applied, so a refused row leaves the project as it was.
        for (const SyncTable* table : {&pub, &priv}) {
            for (auto it = table->constBegin(); it != table->constEnd(); ++it) {
                if (const auto range = rangeOf(it.key()))
                    V::checkedNumber(it.key(), it.value(), *range);
                if (is(it.key(), "icon_color"))
                    DataFileValues::toColour(it.value().toString());
            }
        }
        const auto incomingUID = find(pub, "guid");
        const auto incomingName = find(pub, "name");
        if (!incomingUID)
            throw KeyNotFoundException(QStringLiteral("GUID"));
        if (!incomingName)
            throw KeyNotFoundException(QStringLiteral("NAME"));

        const QString hashBefore = GetCalendarSyncHash();
        // A change of this project that the other copy has not seen yet
        // meets the row: the two are merged column by column (the owner's
        // rename and a member's notes both stand).
        bool sendAgain = false;
        SyncTablePtr mergedPublic;
        if (dravik && dravik->HasDB() && !ConstructionInProgress) {
            const IncomingMerge::Plan plan = IncomingMerge::Of(row, *this, LastModified, QStringLiteral("Project"),
                                                               {QStringLiteral("guid"), QStringLiteral("name")});
            if (plan.how == IncomingMerge::How::Merged) {
                mergedPublic = plan.row->GetPublicData();
                sendAgain = plan.sendAgain;
            } else if (plan.how == IncomingMerge::How::NoBase) {
                if (const auto modified = find(pub, "last_modified"); modified && !isBlank(*modified)) {
                    if (LastModified > V::moment(*modified)) {
                        Debug::Msg(QStringLiteral("Project imported was older so changes have been ignored"));
                        // The rights come from the team table, not from the row:
                        // a changed team row applies whatever the row's age.
                        ReadTeamRights(*dravik, mUID);
                        // The newer change here goes up again: the other copy's older row
                        // may already stand in the local database in its place.
                        Update(true);
                        return;
                    }
                }
            }
        }
        const SyncTable& applied = mergedPublic ? *mergedPublic : pub;
        // A name that stands here is in the merged row as this copy's.
        const QVariant appliedName = find(applied, "name").value_or(*incomingName);

        // An empty UID or name in the row is not taken (the column is
        // skipped with a warning); the project must still have both.
        const QString uid = incomingUID->toString().isEmpty() ? mUID : incomingUID->toString();
        const QString name =
            appliedName.toString().isEmpty() ? mName : appliedName.toString();
        if (uid.isEmpty() || name.isEmpty()) {
            RecordSyncLog::Append(
                QStringLiteral("Project.SyncImport FAILED to import project with ID of ") + uid +
                name);
            throw RuntimeException(
                QStringLiteral("Project had a nil UID or name and failed to import  ") + uid + name);
        }

        if (!dravik)
            throw RuntimeException(QStringLiteral("No current cloud user available"));
        // The rights are read first: a failure to read them refuses the row
        // before anything of it is applied.
        ReadTeamRights(*dravik, uid);
        {
            FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
            SyncImportReadElement(QStringLiteral("guid"), *incomingUID);
            SyncImportReadElement(QStringLiteral("name"), appliedName);
        }

        // What places the project in the menus, to rebuild them once the
        // whole row is in: a divider, an archive or a favourite that comes
        // after the menu order in the row would leave the menus as they were.
        const auto menuPlace = [this] {
            return std::make_tuple(mMenuOrder, mArchived, mdividerFollows, mMenuFavorite);
        };
        const auto placeBefore = menuPlace();

        bool writeBack = sendAgain;
        // The client first: while the project is a client's, the two bill
        // from one address, and the row's billing columns are the address of
        // the client the row names. Applied before a change of client, they
        // would rewrite the address of the client the project leaves.
        std::optional<QString> rowClient;
        for (auto it = applied.constBegin(); it != applied.constEnd(); ++it) {
            if (!is(it.key(), "client_guid") || !it.value().isValid())
                continue;
            rowClient = isBlank(it.value()) ? QString() : it.value().toString().trimmed();
            FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
            writeBack = SyncImportReadElement(it.key(), it.value()) || writeBack;
        }
        // A row naming a client this copy did not take (not known here yet,
        // deleted here, or not the member's to see) bills from that client's
        // address: the project stays its own client's, and so does the
        // address it shares with that client.
        const bool addressIsAnotherClients =
            rowClient && mClient && mClient->UID().compare(*rowClient, Qt::CaseInsensitive) != 0;
        if (addressIsAnotherClients)
            Debug::Msg(QStringLiteral("Project.SyncImport keeps the billing address of ") + mName +
                       QStringLiteral(": the row bills from another client's"));
        for (auto it = applied.constBegin(); it != applied.constEnd(); ++it) {
            if (is(it.key(), "guid") || is(it.key(), "name") || is(it.key(), "client_guid"))
                continue;
            if (addressIsAnotherClients && it.key().startsWith(QLatin1String("billing_"), Qt::CaseInsensitive))
                continue;
            FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
            writeBack = SyncImportReadElement(it.key(), it.value()) || writeBack;
        }
        // A private value (menu place, archive, favourite, calendar) the row
        // merged with a change waiting here carries as last synced stands
        // here: the other copy did not change it.
        for (auto it = priv.constBegin(); it != priv.constEnd(); ++it) {
            if (mergedPublic && IncomingMerge::CarriesPrivateAsLastSynced(*row, it.key(), it.value()))
                continue;
            FreezeGuard frozen(Freeze, FreezeGuard::OnExit::Clear);
            writeBack = SyncImportReadElement(it.key(), it.value()) || writeBack;
        }

        if (menuPlace() != placeBefore && File::FileLoaded && app && app->ProjectKeeper && !ConstructionInProgress)
            app->ProjectKeeper->ReorderMenuByMenuOrder();

        SyncImportEmployeeRates();
        if (!AllowedToSeeOthers)
            Debug::Msg(QStringLiteral("Project.SyncImport Project ") + mName +
                       QStringLiteral(" not allowed to see others"));

        if (GetCalendarSyncHash() != hashBefore)
            SetCalendar(miCalName, CalendarKey, miCalRead, miCalWrite, miCalReadAll, std::nullopt);

        UpdateForCloud = false;
        Update(writeBack);
        UpdateForCloud = true;
    } catch (const std::exception& e) {
        Freeze = false;
        Debug::Warning(QStringLiteral("Project.SyncImport"), 3, &e);
        throw;
    }
}

bool Project::SyncImportReadElement(const QString& column, const QVariant& value) {
    try {
        App* app = App::instance();
        const QString text = isBlank(value) && value.metaType().id() != QMetaType::QString
                                 ? QString()
                                 : value.toString();
        // A text column without any value (NULL: a copy that never wrote it,
        // as a row holding only the UID and name) says nothing of the text;
        // taken as empty it would wipe the notes, job number, billing
        // details, default category or client kept here. An empty text is a
        // text emptied (or a reference cleared) elsewhere.
        // A project that has no default category yet (one being made from
        // the row) still takes "No Category" from it.
        const bool textNotGiven = !value.isValid();
        if (textNotGiven && (is(column, "notes") || is(column, "job_number") ||
                             (is(column, "category_guid") && mDefaultCategory) ||
                             is(column, "client_guid") || is(column, "billing_person") ||
                             is(column, "billing_company") || is(column, "billing_address") ||
                             is(column, "billing_city") || is(column, "billing_state") ||
                             is(column, "billing_zipcode")))
            return false;
        if (is(column, "name")) {
            if (text.isEmpty())
                throw RuntimeException(
                    QStringLiteral("Nil name on incoming sync for project with ID of ") + mUID);
            if (!V::isCutCopy(text, mName, kMaxName))
                SetName(text);
        } else if (is(column, "guid")) {
            if (text.isEmpty())
                throw RuntimeException(
                    QStringLiteral("Nil UID on incoming sync for project with name of ") + mName);
            mUID = text;
        } else if (is(column, "zgroup_id")) {
            SetGroup_id(int64_t(V::number(value).value_or(0)));
        } else if (is(column, "last_modified")) {
            if (!isBlank(value))
                LastModified = V::moment(value);
        } else if (is(column, "category_guid")) {
            if (!app || !app->CatKeeper)
                return false;
            std::shared_ptr<Category> category;
            if (!text.isEmpty()) {
                category = LiveRecord::CategoryOf(*app->CatKeeper, text);
                if (!category)
                    Debug::Warning(QStringLiteral("Project.SyncImportReadElement couldn't assign "
                                                  "category ") +
                                       text + QStringLiteral(" for session ") + mUID,
                                   3);
            }
            SetDefaultCategory(category ? category : app->CatKeeper->GetNoCategory());
            if (!category && !text.isEmpty() && !(app->DeletedItems && app->DeletedItems->HaveUID(text)))
                mAwaitedCategoryUID = text;
        } else if (is(column, "notes")) {
            // The cloud holds the first 15,000 characters of longer notes:
            // those coming back are the same notes, not a shorter edit.
            if (!V::isCutCopy(text, mNotes, kMaxNotes))
                SetNotes(text);
        } else if (is(column, "job_number")) {
            SetJobNumber(text);
        } else if (is(column, "created")) {
            if (!text.trimmed().isEmpty())
                Created = V::moment(value);
        } else if (is(column, "budget_hours") || is(column, "budget_money")) {
            // A column without a value (a copy that never wrote it) says
            // nothing of the budget; read as 0 it would wipe the budget set
            // here. An explicit 0 is still taken.
            if (is(column, "budget_hours")) {
                if (const auto hundredths = V::number(value))
                    SetBudgetedHours(*hundredths / 100.0);
            } else if (!isBlank(value)) {
                SetBudgetedMoney(V::money(value));
            }
        } else if (is(column, "client_guid")) {
            return importClient(text);
        } else if (is(column, "billing_person")) {
            takeText(contact().NameOfPerson, text, kMaxBilling);
        } else if (is(column, "billing_company")) {
            takeText(contact().NameOfCompany, text, kMaxBilling);
        } else if (is(column, "billing_address")) {
            takeText(contact().Address, text, kMaxBilling);
        } else if (is(column, "billing_city")) {
            takeText(contact().City, text, kMaxBilling);
        } else if (is(column, "billing_state")) {
            takeText(contact().State, text, kMaxBilling);
        } else if (is(column, "billing_zipcode")) {
            takeText(contact().Zip, text, kMaxBilling);
        } else if (is(column, "billing_taxrate") || is(column, "billing_taxrate2")) {
            // A column without a value (a copy that never wrote it) says
            // nothing of the tax; read as 0 it would be an explicit 0 % on
            // the next invoice. The rate stays as it is here ("none set" on
            // a new project).
            if (const auto tenThousandths = V::number(value))
                (is(column, "billing_taxrate") ? contact().TaxRate : contact().TaxRate2) =
                    *tenThousandths / 10000.0;
        } else if (is(column, "view_order")) {
            const int64_t before = mMenuOrder;
            SetMenuOrder(int64_t(V::number(value).value_or(0)));
            if (mMenuOrder != before && File::FileLoaded) {
                Debug::Msg(QStringLiteral("Updated Project from DB. Menu order from ") +
                           QString::number(before) + QStringLiteral(" to ") + text +
                           QLatin1Char(' ') + mName + QLatin1Char(' ') + mUID);
                if (app && app->ProjectKeeper)
                    app->ProjectKeeper->ReorderMenuByMenuOrder();
            }
        } else if (is(column, "archived")) {
            const bool archived = V::flag(value);
            if (archived != mArchived && File::FileLoaded)
                Debug::Msg((archived ? QStringLiteral("Updated Project from DB. ARCHIVE ")
                                     : QStringLiteral("Updated Project from DB. UN-ARCHIVE ")) +
                           mName + QLatin1Char(' ') + mUID);
            SetArchived(archived);
        } else if (is(column, "divider_follows")) {
            SetdividerFollows(V::flag(value));
        } else if (is(column, "favorite")) {
            SetMenuFavorite(V::flag(value));
        } else if (is(column, "icon_color")) {
            const uint32_t colour = DataFileValues::toColour(text);
            if (colour == 0)
                Debug::Msg(QStringLiteral("Project.SyncImportReadElement pure black found. Not "
                                          "assigning. ") +
                           mName);
            else
                SetIconColor(colour);
        } else if (is(column, "cal_name")) {
            SetiCalName(text);
        } else if (is(column, "cal_read")) {
            SetiCalRead(V::flag(value));
        } else if (is(column, "cal_read_all")) {
            SetiCalReadAll(V::flag(value));
        } else if (is(column, "cal_write")) {
            SetiCalWrite(V::flag(value));
        } else if (is(column, "cal_last_read")) {
            if (isBlank(value))
                CalLastRead.reset();
            else
                CalLastRead = V::moment(value);
        } else if (is(column, "cal_UID")) {
            // A calendar key made on another computer is never taken over.
            CalendarKey.clear();
        } else if (is(column, "updated_at") || is(column, "created_at") ||
                   is(column, "deleted_at") || is(column, "zuser_id")) {
        } else {
            Debug::Msg(QStringLiteral("Project.SyncImportReadElement Unknown key received ") +
                       column);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.SyncImportReadElement"), 3, &e);
    }
    return false;
}

::Contact& Project::contact() {
    if (!Contact) {
        Contact = std::make_shared<::Contact>();
        Contact->TaxRate = -1.0;
        Contact->TaxRate2 = -1.0;
    }
    return *Contact;
}

bool Project::importClient(const QString& uid) {
    if (!AllowedToSeeMoney)
        return false;
    App* app = App::instance();
    if (app && app->DeletedItems && !uid.isEmpty() && app->DeletedItems->HaveUID(uid)) {
        RecordSyncLog::Append(QStringLiteral("Project wanted to assign client with id of ") + uid +
                              QStringLiteral(" but that client was already deleted. Ignoring "
                                             "assignment"));
        if (mClient && mClient->Deleted)
            SetClient(nullptr);
        return true;
    }
    if (uid.isEmpty()) {
        SetClient(nullptr);
        return false;
    }
    std::shared_ptr<::Client> client = app && app->ClientKeeper ? app->ClientKeeper->Get(uid) : nullptr;
    if (!client) {
        mAwaitedClientUID = uid;
        if (app && app->SyncLogger)
            app->SyncLogger->Append(QStringLiteral("Project ") + mUID +
                                        QStringLiteral(" tried to assign client but not found. "
                                                       "Client id: ") +
                                        uid,
                                    true);
        return false;
    }
    if (client != mClient) {
        SetClient(client);
        Debug::Msg(mUID + QStringLiteral(" assigned client ") + uid);
    }
    return false;
}

void Project::SyncExportJustShared(const QStringList& /*emails*/) {
    try {
        if (mGroup_id == 0) {
            Debug::Warning(QStringLiteral("Project.SyncExportJustShared Project is not yet shared!"),
                           3);
            return;
        }
        JustModified(false);
        App* app = App::instance();
        for (const auto& session : GetAllSessions()) {
            if (!session)
                continue;
            session->SetLastModifiedToNow(std::nullopt);
            if (app && app->ChangeKeeper)
                app->ChangeKeeper->AddChangedItem(session, true, nullptr, false, false);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Project.SyncExportJustShared"), 4, &e);
    }
}

namespace {

// A number as plain decimal text: at most twelve decimals, no trailing point,
// a zero before a leading point ("250", "0.5", "-0.25").
QString plainNumberText(double value) {
    QString text = PropertyList::FormatReal(value);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.isEmpty() || text == QLatin1String("-"))
        return QStringLiteral("0");
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    else if (text.startsWith(QLatin1String("-.")))
        text.insert(1, QLatin1Char('0'));
    return text;
}

}  // namespace

void Project::WriteXML(myXMLDocument& doc) {
    const auto mark = doc.GetMark();
    try {
        doc.AddElementAndMoveDown(QStringLiteral("project"));
        doc.AddAttribute(QStringLiteral("uid"), UID());
        doc.AddData(QStringLiteral("name"), mName);
        if (!mDefaultCategory)
            throw NilObjectException(QStringLiteral("Project ") + mName +
                                     QStringLiteral(" has no default category"));
        doc.AddData(QStringLiteral("defaultCategoryUID"), mDefaultCategory->UID());
        doc.AddData(QStringLiteral("lastModified"), xmlUtils::xsdDateTime(LastModified));
        doc.AddData(QStringLiteral("notes"), mNotes);
        doc.AddData(QStringLiteral("menuOrder"), int64_t(mMenuOrder));
        doc.AddData(QStringLiteral("job_number"), mJobNumber);
        if (!Contact)
            throw NilObjectException(QStringLiteral("Project ") + mName +
                                     QStringLiteral(" has no billing contact"));
        // Where the team owner withholds the project's money from this
        // member, the desktop shows neither its client nor its budget in
        // money; the member's phone is sent none of them, nor the billing
        // contact and its tax rates.
        const ::Contact withheld;
        const ::Contact& billing = AllowedToSeeMoney ? *Contact : withheld;
        doc.AddData(QStringLiteral("billing_company"), billing.NameOfCompany);
        doc.AddData(QStringLiteral("billing_person"), billing.NameOfPerson);
        doc.AddData(QStringLiteral("billing_address"), billing.Address);
        doc.AddData(QStringLiteral("billing_city"), billing.City);
        doc.AddData(QStringLiteral("billing_state"), billing.State);
        doc.AddData(QStringLiteral("billing_zipcode"), billing.Zip);
        // The same unit as the cloud row: percent × 10,000, here with its
        // fraction.
        doc.AddData(QStringLiteral("billing_taxrate"), AllowedToSeeMoney ? billing.TaxRate * 10000.0 : 0.0);
        doc.AddData(QStringLiteral("billing_taxrate2"), AllowedToSeeMoney ? billing.TaxRate2 * 10000.0 : 0.0);
        doc.AddData(QStringLiteral("icon_color"), DataFileValues::colourText(mIconColor));
        doc.AddData(QStringLiteral("budget_hours"), plainNumberText(mBudgetedHours * 100.0));
        doc.AddData(QStringLiteral("budget_money"),
                    ((AllowedToSeeMoney ? mBudgetedMoney : Currency()) * 100).toString());
        if (mClient && AllowedToSeeMoney)
            doc.AddData(QStringLiteral("client_guid"), mClient->UID());
        doc.MoveUpALevel();
    } catch (...) {
        doc.RollBack(mark);
        throw;
    }
}
