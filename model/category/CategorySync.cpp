// The category's cloud-sync row.
#include "model/category/Category.h"

#include "core/App.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsText.h"
#include "model/DataFileValues.h"
#include "model/IncomingMerge.h"
#include "model/RecordsCloud.h"
#include "model/SyncRowValues.h"
#include "model/category/CatKeeper_o.h"
#include "platform/RuntimeException.h"
#include "settings/xml/myXMLDocument.h"
#include "settings/xml/xmlUtils.h"

#include <atomic>

namespace {

namespace V = SyncRowValues;
constexpr int kMaxName = 100;

// Once the local sync database is seen to have the archived column it is
// not asked again for the rest of the run.
std::atomic<bool> haveArchiveColumn{false};

bool archiveColumnKnown() {
    if (haveArchiveColumn.load())
        return true;
    App* app = App::instance();
    const RecordsCloud* cloud = RecordsCloud::OfApp(app);
    const bool has = cloud && cloud->CheckColumnExists(QStringLiteral("category"), QStringLiteral("archived"));
    haveArchiveColumn.store(has);
    return has;
}

// The range of a numeric column of the row; nothing for the others.
std::optional<Utils::NumberRange> rangeOf(const QString& column) {
    if (V::is(column, "rate"))
        return FieldRanges::kCents;
    if (V::is(column, "view_order"))
        return FieldRanges::kOrdinal;
    if (V::is(column, "last_modified"))
        return FieldRanges::kUnixSeconds;
    return std::nullopt;
}

}  // namespace

std::shared_ptr<DataToFromSync> Category::SyncExport() {
    if (Killed)
        return nullptr;
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Category"), mDeleted);
    row->ForCloud = UpdateForCloud;
    row->AddDataPublic(QStringLiteral("guid"), UID());
    row->AddDataPublic(QStringLiteral("name"), Utils::CutToCharacters(mName, kMaxName));
    row->AddDataPublic(QStringLiteral("color"), DataFileValues::colourText(mtheColor));
    row->AddDataPublic(QStringLiteral("last_modified"), V::momentValue(mLastModified));
    // Whole cents in 64 bits, rounded half away from zero as every money
    // column of the sync database is.
    row->AddDataPublic(QStringLiteral("rate"), qint64(mRate.toCentsRounded()));
    if (archiveColumnKnown())
        row->AddDataPublic(QStringLiteral("archived"), mArchived);
    row->AddDataPrivate(QStringLiteral("view_order"), qint64(mMenuOrder));
    row->AddDataPrivate(QStringLiteral("divider_follows"), mDividerFollows);
    row->OriginalObject = shared_from_this();
    return row;
}

void Category::SyncImport(const std::shared_ptr<DataToFromSync>& row) {
    if (!row || row->Kind.compare(QStringLiteral("Category"), Qt::CaseInsensitive) != 0) {
        Debug::Warning(QStringLiteral("Category.SyncImport got bad data"), 3);
        throw RuntimeException(QString());
    }
    App* app = App::instance();
    RecordsCloud* dravik = RecordsCloud::OfApp(app);
    SyncTablePtr data = row->GetPublicData();
    // A numeric value that is no number or lies outside its range refuses the
    // row before anything of it is applied.
    for (const SyncTablePtr& table : {data, row->GetPrivateData()})
        for (auto it = table->constBegin(); it != table->constEnd(); ++it)
            if (const auto range = rangeOf(it.key()))
                V::checkedNumber(it.key(), it.value(), *range);
    // A change of this category that the other copy has not seen yet meets
    // the row: the two are merged column by column.
    bool sendAgain = false;
    bool merged = false;
    if (dravik && dravik->HasDB() && !ConstructionInProgress) {
        const IncomingMerge::Plan plan = IncomingMerge::Of(row, *this, mLastModified, QStringLiteral("Category"),
                                                           {QStringLiteral("guid"), QStringLiteral("name")});
        if (plan.how == IncomingMerge::How::Merged) {
            data = plan.row->GetPublicData();
            sendAgain = plan.sendAgain;
            merged = true;
        } else if (plan.how == IncomingMerge::How::NoBase) {
            for (auto it = data->constBegin(); it != data->constEnd(); ++it) {
                // A blank last_modified claims no age.
                if (!V::is(it.key(), "last_modified") || V::isBlank(it.value()))
                    continue;
                if (mLastModified > V::moment(it.value())) {
                    Debug::Msg(QStringLiteral("Category imported was older so changes have been ignored"));
                    // The newer change here goes up again: the other copy's older row
                    // may already stand in the local database in its place.
                    Update(true);
                    return;
                }
            }
        }
    }
    const auto applyAll = [this](const SyncTable& table) {
        for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
            Freeze = true;
            SyncImportReadElement(it.key(), it.value());
            Freeze = false;
        }
    };
    applyAll(*data);
    // The menu place and divider the row merged with a change waiting here
    // carries as last synced stand here: the other copy did not change them.
    const SyncTablePtr priv = row->GetPrivateData();
    for (auto it = priv->constBegin(); it != priv->constEnd(); ++it) {
        if (merged && IncomingMerge::CarriesPrivateAsLastSynced(*row, it.key(), it.value()))
            continue;
        Freeze = true;
        SyncImportReadElement(it.key(), it.value());
        Freeze = false;
    }
    SetPermissions();
    const QString uid = UID();
    if (uid.isEmpty() || mName.isEmpty()) {
        if (app && app->SyncLogger)
            app->SyncLogger->Append(QStringLiteral("Category.SyncImport failed to import category ") +
                                        uid + mName,
                                    false);
        Freeze = false;
        throw RuntimeException(
            QStringLiteral("Category had a nil UID or name and failed to import  ") + uid + mName);
    }
    // Values of this copy that stand go up again; the rest came from the cloud.
    UpdateForCloud = sendAgain;
    Update(sendAgain);
    UpdateForCloud = true;
}

void Category::SyncImportReadElement(const QString& column, const QVariant& value) {
    try {
        // A rate, colour or flag column without a value (NULL: a copy that
        // never wrote it, as a row holding only the UID and name) says
        // nothing of it; taken as zero, black or False it would wipe the
        // rate, colour, archived state and divider kept here.
        if (V::isBlank(value) && (V::is(column, "rate") || V::is(column, "color") || V::is(column, "archived") ||
                                  V::is(column, "divider_follows") || V::is(column, "on_regular_menu")))
            return;
        if (V::is(column, "last_modified")) {
            if (!V::isBlank(value))
                mLastModified = V::moment(value);
        } else if (V::is(column, "guid")) {
            const QString uid = value.toString();
            if (!mUID.isEmpty() && mUID != uid)
                Debug::Warning(QStringLiteral("Category.SyncImportReadElement category is changing it's GUID!"),
                               3);
            mUID = uid;
        } else if (V::is(column, "name")) {
            const QString name = value.toString();
            if (name.isEmpty())
                throw RuntimeException(
                    QStringLiteral("Nil name on incoming sync for category with ID of ") + mUID);
            if (!V::isCutCopy(name, mName, kMaxName))
                SetName(name);
        } else if (V::is(column, "rate")) {
            if (!V::isBlank(value) && !V::number(value))
                throw RuntimeException(QStringLiteral("rate is no number: ") + value.toString());
            // The column holds whole cents: a rate finer than a cent comes
            // back from the other copy as its cents, which are this rate.
            const Currency incoming = V::money(value);
            if (incoming != mRate.roundedToCents())
                SetRate(incoming);
        } else if (V::is(column, "view_order")) {
            // A blank order is none: the category keeps its own. (Any other
            // value was checked before the row was applied.)
            const auto order = V::number(value);
            if (!order)
                return;
            const int64_t before = mMenuOrder;
            SetMenuOrder(int64_t(*order));
            App* app = App::instance();
            if (File::FileLoaded && before != mMenuOrder && app && app->CatKeeper)
                app->CatKeeper->ReorderCategoriesByMenuOrder();
        } else if (V::is(column, "divider_follows")) {
            SetDividerFollows(V::flag(value));
        } else if (V::is(column, "on_regular_menu")) {
            OnRegularMenu = V::flag(value);
        } else if (V::is(column, "color")) {
            SetTheColor(DataFileValues::toColour(value.toString()));
        } else if (V::is(column, "archived")) {
            SetArchived(V::flag(value));
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Category.SyncImportReadElement"), 3, &e);
    }
}

void Category::WriteXML(myXMLDocument& doc) {
    const auto mark = doc.GetMark();
    try {
        doc.AddElementAndMoveDown(QStringLiteral("category"));
        doc.AddAttribute(QStringLiteral("uid"), UID());
        doc.AddData(QStringLiteral("name"), mName);
        // A rate the team owner withholds from this member is not shown
        // here, nor sent to the member's phone.
        doc.AddData(QStringLiteral("rate"), AllowedToShowRates ? mRate.toString() : Currency().toString());
        doc.AddData(QStringLiteral("lastModified"), xmlUtils::xsdDateTime(mLastModified));
        doc.AddData(QStringLiteral("menuOrder"), int64_t(mMenuOrder));
        doc.AddData(QStringLiteral("dividerFollows"), mDividerFollows);
        doc.AddData(QStringLiteral("color"), DataFileValues::colourText(mtheColor));
        doc.MoveUpALevel();
    } catch (...) {
        doc.RollBack(mark);
        throw;
    }
}
