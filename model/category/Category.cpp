#include "model/category/Category.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsUID.h"
#include "model/PreferencesLinks.h"
#include "model/RecordsCloud.h"
#include "model/category/CatKeeper_o.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/PreferencesRecords.h"

namespace {

const bool preferencesLinksFilled = [] {
    auto& links = PreferencesLinks();
    links.CategoryName = [](const Category& category) { return category.Name(); };
    links.CategoryDeleted = [](const Category& category) { return category.Deleted(); };
    links.CategoryUID = [](const Category& category) { return const_cast<Category&>(category).UID(); };
    return true;
}();

}  // namespace

Category::Category() {
    Freeze = true;
    OnRegularMenu = true;
    mMenuOrder = 99999;
    SetDividerFollows(false);
    SetTheColor(0);
    mLastModified = Date::now();
    Freeze = false;
    UpdateForCloud = true;
    AllowedToShowRates = true;
}

std::shared_ptr<Category> Category::make(const QString& name, Currency rate, uint32_t color,
                                         const QString& uid) {
    auto cat = std::make_shared<Category>();
    cat->Freeze = true;
    cat->mUID = uid.isEmpty() ? Utils::GetUID(QStringLiteral("C")) : uid;
    cat->mName = name;
    cat->mRate = rate;
    cat->SetTheColor(color);
    cat->mMenuOrder = 99999;
    cat->SetDividerFollows(false);
    cat->UpdateForCloud = true;
    cat->AllowedToShowRates = true;
    cat->Freeze = false;
    cat->wasModified();
    return cat;
}

bool Category::IsNoCategory() const {
    return PlaceholderNames::IsNoCategory(mName);
}

void Category::SetArchived(bool value) {
    if (value == mArchived)
        return;
    mArchived = value;
    if (File::FileLoaded && !IsNoCategory())
        wasModified();
}

void Category::SetDividerFollows(bool value) {
    if (value == mDividerFollows)
        return;
    mDividerFollows = value;
    wasModified();
}

void Category::SetMenuOrder(int64_t value) {
    if (value == mMenuOrder)
        return;
    // The order travels in the category's cloud row as a number every copy
    // reads whole; one past that (from a file an older program or a hand
    // wrote) would have the account's other copies refuse the row, and with
    // it every later change of the category.
    if (!FieldRanges::HoldsOrdinal(value)) {
        Debug::Warning(QStringLiteral("A category's menu order refused: ") + QString::number(value) +
                           QStringLiteral(" is out of its range"),
                       3);
        return;
    }
    mMenuOrder = value;
    wasModified();
}

void Category::SetName(const QString& value) {
    if (value.compare(mName, Qt::CaseSensitive) == 0)
        return;
    const bool renamed = !mName.isEmpty();
    if (renamed)
        ClearCache();
    mName = value;
    wasModified();
    // The session lists rebuild on a post of the category store: their
    // category subtotal rows show the name.
    if (App* app = App::instance(); app && app->CatKeeper) {
        if (!Freeze)
            app->CatKeeper->Update();
        // The titles of calendar events name the category: the sessions that
        // have events are written again, or the calendar would go on naming
        // a category that no longer exists. A rename arriving from the cloud
        // (applied frozen) needs this as much as one made here.
        if (const auto self = weak_from_this().lock(); renamed && self) {
            for (const auto& s : app->CatKeeper->GetSessionsWithThisCategory(self))
                if (!s->Deleted() && !s->iCalUID().isEmpty())
                    s->UpdateCalendar(false);
        }
    }
}

void Category::SetRate(Currency value) {
    if (value == mRate || !FieldRanges::Takes(FieldRanges::kMoneyUnits, value.toDouble(), "A category's rate"))
        return;
    mRate = value;
    wasModified();
}

void Category::SetTheColor(uint32_t value) {
    if (value == mtheColor)
        return;
    mtheColor = value;
    wasModified();
}

QString Category::UID() {
    if (mUID.isEmpty()) {
        Debug::Msg(QStringLiteral("Category.UID.Get had a nil ID"));
        mUID = Utils::GetUID(QStringLiteral("C"));
    }
    return mUID;
}


void Category::Update(bool force) {
    if (!File::FileLoaded && !force)
        return;
    if (App* app = App::instance()) {
        if (app->ChangeKeeper)
            app->ChangeKeeper->AddChangedItem(shared_from_this(), UpdateForCloud, nullptr, force,
                                              false);
        // The report and version-1 windows rebuild their category lists.
        ShellRequests::Of().UpdateWindowswithCats();
    }
}

void Category::wasModified() {
    if (Freeze)
        return;
    mLastModified = Date::now();
    Update(false);
}

void Category::WillBeDeleted() {
    mDeleted = true;
    wasModified();
}

void Category::ClearCache() {
    App* app = App::instance();
    if (!app || !app->CatKeeper)
        return;
    const auto sessions = app->CatKeeper->GetSessionsWithThisCategory(shared_from_this());
    for (const auto& s : sessions)
        s->RowIdentifierCache.clear();
}

void Category::SetPermissions() {
    try {
        App* app = App::instance();
        RecordsCloud* dravik = RecordsCloud::OfApp(app);
        if (!dravik || !dravik->HasDB()) {
            AllowedToShowRates = true;
            return;
        }
        QString dbError;
        const QStringList projects = dravik->TeamProjectsOfferingCategory(UID(), &dbError);
        if (!dbError.isEmpty()) {
            Debug::Warning(QStringLiteral("Category.SetPermissions DB error: ") + dbError, 4);
            AllowedToShowRates = true;
            return;
        }
        // No member known (no one signed in, no row of theirs): no project
        // is taken for one of theirs.
        int64_t signedIn = 0;
        try {
            signedIn = dravik->RowsEmployeeGUID();
        } catch (...) {
            rethrowIfEnding(std::current_exception());
        }
        for (const QString& projectGuid : projects) {
            if (projectGuid.isEmpty())
                continue;
            // The owner sees every rate of her own projects, as the project
            // itself lets her see its money, whatever its team rows say: a
            // team saved without her row must not hide them from her.
            if (signedIn != 0 && dravik->GetProjectOwnerByProjectGuid(projectGuid) == signedIn)
                continue;
            const auto permissions = dravik->GetProjectPermissions(projectGuid);
            if (!permissions)
                continue;
            if (!permissions->seeRates) {
                AllowedToShowRates = false;
                return;
            }
        }
        if (!AllowedToShowRates)
            RatesShownSince = Date::now();
        AllowedToShowRates = true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("Category.SetPermissions"), 3, &e);
        AllowedToShowRates = true;
    }
}
