/*
 * Keeps the list of categories and its UID dictionary in step and tells listeners when they
 * change. A new category goes through AddNewCategory into insert, where a record already held
 * under the same UID wins; the change then goes to the ChangeKeeper and Update broadcasts it.
 * DeleteCategory works the other way: it takes the category out of the store first, then repoints
 * sessions and project defaults, and notes the successor so that the old UID can still be
 * resolved. The list keeps an empty entry at index 0, so real categories begin at index 1.
 * Broadcasts are held back until a file is loaded.
 */
#include "model/category/CatKeeper_o.h"

#include <span>

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/changes/PlaceholderNames.h"
#include "core/diagnostics/Debug.h"
#include "model/PreferencesLinks.h"
#include "model/RecordsCloud.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/PreferencesRecords.h"

namespace {

// Keys of the maps of successors: ReplacedCategories keeps UIDs as given.
QString asGiven(const QString& uid) {
    return uid;
}

// The preferences name their default category.
const bool preferencesLinksFilled = [] {
    // Filled during static initialization, when there need not be an App yet. That is why the
    // lambdas that need the store ask App::instance() at each call instead of capturing it.
    auto& links = PreferencesLinks();
    links.HasCategoryStore = [] {
        const App* app = App::instance();
        return app && app->CatKeeper;
    };
    links.FindCategory = [](const QString& name) -> std::shared_ptr<Category> {
        const App* app = App::instance();
        return app && app->CatKeeper ? app->CatKeeper->FindCategory(name, false) : nullptr;
    };
    links.NoCategory = []() -> std::shared_ptr<Category> {
        const App* app = App::instance();
        return app && app->CatKeeper ? app->CatKeeper->GetNoCategory() : nullptr;
    };
    links.LiveCategory = [](const std::shared_ptr<Category>& held) { return LiveRecord::Of(held); };
    links.FindCategoryByUID = [](const QString& uid) -> std::shared_ptr<Category> {
        const App* app = App::instance();
        return app && app->CatKeeper ? app->CatKeeper->FindCategoryByUID(uid) : nullptr;
    };
    // Compares addresses, not UIDs: another object that carries the UID of a held category does
    // not count as held.
    links.CategoryHeld = [](const Category& category) {
        const App* app = App::instance();
        return app && app->CatKeeper &&
               app->CatKeeper->FindCategoryByUID(const_cast<Category&>(category).UID()).get() == &category;
    };
    return true;
}();

}  // namespace

CatKeeper_o::CatKeeper_o() {
    // The empty entry must exist from the start, since deleting and listing begin at begin() + 1.
    GlobalCats.assign(1, nullptr);
    myBroadcaster = std::make_shared<Broadcaster>();
}

CatKeeper_o::~CatKeeper_o() = default;

// Registration is a second step because shared_from_this() works only once a shared_ptr owns the
// store, which is not yet so in the constructor.
std::shared_ptr<CatKeeper_o> CatKeeper_o::Create() {
    auto store = std::make_shared<CatKeeper_o>();
    store->Register();
    return store;
}

void CatKeeper_o::Register() {
    if (App* app = App::instance()) {
        if (const auto bus = RecordsCloud::IncomingRowsOf(app))
            bus->Register(shared_from_this());
    }
}

// Returns the record the store ends up with, which may not be the one passed in; AddNewCategory
// compares the two to learn whether its category joined. Adding a held category again returns it
// without a second list entry. A dictionary entry whose record has left the list does not count as
// held and is overwritten.
std::shared_ptr<Category> CatKeeper_o::insert(const std::shared_ptr<Category>& cat) {
    const QString uid = cat->UID();
    const auto held = GlobalCatsDict.value(uid);
    // Replacing the held record would leave its sessions on a category the
    // store no longer lists: a save drops it and they fall to "No Category".
    if (held && std::find(GlobalCats.begin(), GlobalCats.end(), held) != GlobalCats.end())
        return held;
    GlobalCats.push_back(cat);
    GlobalCatsDict.insert(uid, cat);
    return cat;
}

void CatKeeper_o::AddNewCategory(const std::shared_ptr<Category>& cat, bool updateForCloud) {
    try {
        if (!cat)
            return;
        // A category that joins the store is no longer a deleted one, so its UID leaves the
        // deleted items.
        App* app = App::instance();
        if (app && app->DeletedItems)
            app->DeletedItems->RemoveUIDFromList(cat->UID());
        // The passed category did not join, yet sessions and projects may already point to it.
        // They are moved to the held record, and the method ends without recording a change or
        // broadcasting.
        if (const auto held = insert(cat); held != cat) {
            Debug::Warning(QStringLiteral("CatKeeper_o.AddNewCategory kept the held category of the same UID: ") +
                               cat->UID(),
                           3);
            if (app && app->SessionKeeper)
                for (const auto& s : app->SessionKeeper->GetAllSessions())
                    if (s && s->CategoryField() == cat)
                        s->ReplaceCategory(held);
            if (app && app->ProjectKeeper)
                for (const auto& p : app->ProjectKeeper->GetAllProjects())
                    if (p->DefaultCategory() == cat)
                        p->SetDefaultCategory(held);
            return;
        }
        if (app && app->ChangeKeeper)
            app->ChangeKeeper->AddChangedItem(cat, updateForCloud, this, false, false);
        // Only one "No Category" may stand. For the one GetNoCategory has just made, the
        // comparison is equal and nothing is replaced; one from elsewhere takes over the sessions
        // and project defaults of the old one.
        if (PlaceholderNames::IsNoCategory(cat->Name()) && cat != GetNoCategory()) {
            Debug::Msg(QStringLiteral("Adding a new No Category. Replacing old No Category"));
            const auto old = GetNoCategory();
            if (!DeleteCategory(old, cat))
                Debug::Warning(
                    QStringLiteral("CatKeeper_o.AddNewCategory failed to delete old no category"), 3);
            NoCategory = cat;
        }
        Update();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.AddNewCategory"), 3, &e);
    }
}

// Invisible sessions do not count as use, but being a project's default category does. The answer
// is also false without an App or after an exception.
bool CatKeeper_o::CategoryInUse(const std::shared_ptr<Category>& cat) {
    try {
        App* app = App::instance();
        if (!app)
            return false;
        if (app->SessionKeeper) {
            for (const auto& s : app->SessionKeeper->GetAllSessions()) {
                if (s->CategoryField() == cat && !s->Invisible())
                    return true;
            }
        }
        if (app->ProjectKeeper) {
            for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
                if (p->DefaultCategory() == cat)
                    return true;
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.CategoryInUse"), 3, &e);
    }
    return false;
}

// The refusals (no category, the last one without a replacement, itself as replacement, not in the
// list) all come before anything is changed.
bool CatKeeper_o::DeleteCategory(const std::shared_ptr<Category>& cat,
                                 const std::shared_ptr<Category>& replacement, bool keepRates) {
    try {
        if (!cat) {
            Debug::Warning(QStringLiteral("CatKeeper_o.DeleteCategory got nil category"), 3);
            return false;
        }
        // A replacement lifts this limit, because the sessions then still have a category to go
        // to.
        if (CountCats() < 2 && !replacement) {
            Debug::Warning(QStringLiteral("Tried to delete last category. Denied"), 2);
            return false;
        }
        if (replacement == cat) {
            Debug::Warning(QStringLiteral("CatKeeper_o.DeleteCategory deleted category and "
                                          "replacement were the same"), 2);
            return false;
        }
        auto it = std::find(GlobalCats.begin() + 1, GlobalCats.end(), cat);
        if (it == GlobalCats.end()) {
            Debug::Warning(QStringLiteral("Category was previously removed."), 3);
            return false;
        }
        GlobalCats.erase(it);
        const QString uid = cat->UID();
        // The entry is removed only if it leads to this very record, so another record under the
        // same UID stays findable.
        if (GlobalCatsDict.value(uid) == cat)
            GlobalCatsDict.remove(uid);

        App* app = App::instance();
        if (app && app->DeletedItems)
            app->DeletedItems->AddItem(uid, std::nullopt);
        cat->WillBeDeleted();

        // Without a replacement this method moves no session.
        if (replacement && app && app->SessionKeeper) {
            for (const auto& s : app->SessionKeeper->GetAllSessions()) {
                if (s->CategoryField() == cat)
                    s->ReplaceCategory(replacement, keepRates);
            }
        }
        // The raw field is compared first, so that the test itself does not fill an empty default.
        // Without a replacement the default is emptied here, and "No Category" steps in if reading
        // it still gives nothing.
        if (app && app->ProjectKeeper) {
            for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
                if (p->DefaultCategoryField() == cat)
                    p->SetDefaultCategory(replacement);
                // Reading fills an empty default from the preferences.
                if (!p->DefaultCategory())
                    p->SetDefaultCategory(GetNoCategory());
            }
        }
        if (replacement) {
            if (!PlaceholderNames::IsNoCategory(cat->Name()))
                Debug::SyncLog(cat->Name() + QLatin1Char(' ') + uid + QStringLiteral(" replaced with ") +
                                   replacement->Name() + QLatin1Char(' ') + replacement->UID(),
                               1);
            // The two maps use different keys: for UID "C-Ab" this one keeps "C-Ab", while
            // mReplacedRecords is keyed "c-ab". FormerCategory folds its argument to match;
            // lookups in this map must ignore letter case themselves.
            LiveRecord::NoteSuccessor(ReplacedCategories, uid, replacement->UID(), asGiven);
            mReplacedRecords.insert(uid.toCaseFolded(), cat);
            if (app && app->ChangeKeeper)
                app->ChangeKeeper->AddChangedItem(cat, true, nullptr, true, false);
        }
        Update();
        return true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.DeleteCategory"), 3, &e);
        return false;
    }
}

// The successor maps are left alone here; ForgetSuccessors clears those.
void CatKeeper_o::EraseAll() {
    for (const auto& cat : GlobalCats) {
        if (cat)
            cat->Kill();
    }
    GlobalCats.assign(1, nullptr);
    GlobalCatsDict.clear();
    mKept.clear();
    mNamesRead.clear();
    mExactNamesRead.clear();
    mUIDsRead.clear();
    mAwaiting.clear();
    mArrivedFromAccount.clear();
    if (myBroadcaster)
        myBroadcaster->EraseAll();
    // Listeners do not carry over to the new broadcaster and have to subscribe again.
    myBroadcaster = std::make_shared<Broadcaster>();
    NoCategory.reset();
}

// Makes the category on first use, and again once the remembered one is deleted, so a call that
// looks like a plain read can add to the store and record a change.
std::shared_ptr<Category> CatKeeper_o::GetNoCategory() {
    try {
        if (NoCategory && !NoCategory->Deleted())
            return NoCategory;
        auto cat = Category::make(PlaceholderNames::NoCategory(), Currency(), 0, QString());
        cat->Freeze = true;
        // Order 0 sorts ahead of all positive orders, but only at the next
        // ReorderCategoriesByMenuOrder; until then the category stands at the end, where insert
        // puts it.
        cat->SetMenuOrder(0);
        cat->Freeze = false;
        // Must be set before AddNewCategory, which calls GetNoCategory for a category of this
        // name: with the field still empty, the two would call each other without end.
        NoCategory = cat;
        AddNewCategory(cat, true);
        cat->Update(true);
        return NoCategory;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.GetNoCategory"), 3, &e);
        return nullptr;
    }
}

// Invisible and deleted sessions are included; ReceiveDeletion filters them out itself.
std::vector<std::shared_ptr<Session>> CatKeeper_o::GetSessionsWithThisCategory(
    const std::shared_ptr<Category>& cat) {
    std::vector<std::shared_ptr<Session>> result;
    try {
        App* app = App::instance();
        if (app && app->SessionKeeper) {
            for (const auto& s : app->SessionKeeper->GetAllSessions()) {
                if (s->CategoryField() == cat)
                    result.push_back(s);
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.GetSessionsWithThisCategory"), 3, &e);
        // A list cut short by an exception is dropped, so no caller takes it for the whole.
        result.clear();
    }
    return result;
}

// Empty entries are skipped and the first record of a UID wins: from A with "C1", an empty entry
// and B with "C1", only A is listed. No change is recorded for the ChangeKeeper.
void CatKeeper_o::ReplaceCats(const std::vector<std::shared_ptr<Category>>& cats) {
    try {
        GlobalCats.assign(1, nullptr);
        GlobalCatsDict.clear();
        for (const auto& cat : cats) {
            if (cat)
                insert(cat);
        }
        Update();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.ReplaceCats"), 3, &e);
    }
}

void CatKeeper_o::Subscribe(const std::shared_ptr<BroadcastListener>& listener) {
    myBroadcaster->Register(listener);
}

void CatKeeper_o::Unsubscribe(const BroadcastListener* listener) {
    myBroadcaster->DeRegister(listener);
}

// Needs a shared_ptr to own the store, as Create provides; otherwise shared_from_this() throws.
void CatKeeper_o::Update() {
    if (!File::FileLoaded)
        return;
    myBroadcaster->Broadcast(QVariant::fromValue(shared_from_this()), this,
                           QStringLiteral("UpdateFromCategoryKeeper"));
}

template <class Keep>
NameMatch<Category> CatKeeper_o::namedAmong(const QString& name, Keep keep, bool exact) const {
    // Taking subspan(1) of an empty list would be undefined, and with the placeholder alone there
    // is nothing to match.
    if (GlobalCats.size() < 2)
        return {};
    // Index 0 is the list's empty placeholder.
    return MatchName<Category>(
        std::span(GlobalCats).subspan(1), name, [](const Category& c) { return c.Name(); }, keep, NameFold::Case,
        exact);
}

NameMatch<Category> CatKeeper_o::ActiveCategoryNamed(const QString& name) const {
    try {
        return namedAmong(name, [](const Category& c) { return !c.Archived(); }, false);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.ActiveCategoryNamed"), 3, &e);
    }
    return {};
}

// The skipped category is told by its address, so a namesake under another UID is still found.
// With no skip given, none is left out.
NameMatch<Category> CatKeeper_o::CategoryNamed(const QString& name, const std::shared_ptr<Category>& skip,
                                               bool exact) const {
    try {
        return namedAmong(name, [&](const Category& c) { return &c != skip.get(); }, exact);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatKeeper_o.FindCategory"), 3, &e);
    }
    return {};
}

// Passes on the record alone; a caller that must tell several equal matches from none asks
// CategoryNamed and its Tie().
std::shared_ptr<Category> CatKeeper_o::FindCategory(const QString& name, bool exact,
                                                    const std::shared_ptr<Category>& skip) {
    return CategoryNamed(name, skip, exact).record;
}

std::shared_ptr<Category> CatKeeper_o::FindCategoryByUID(const QString& uid) const {
    if (uid.isEmpty())
        return nullptr;
    // The direct lookup answers when the letter case agrees. Otherwise, as for "cab1" against the
    // key "CAb1", the entries are walked one by one, which also happens for each unknown UID.
    if (auto cat = GlobalCatsDict.value(uid))
        return cat;
    // UIDs compare without regard to letter case.
    for (auto it = GlobalCatsDict.cbegin(); it != GlobalCatsDict.cend(); ++it) {
        if (it.key().compare(uid, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return nullptr;
}

// Follows a single step: if the noted successor is not in the store either, the result is null.
std::shared_ptr<Category> CatKeeper_o::FindReplacementCategory(const QString& uid) const {
    for (auto it = ReplacedCategories.cbegin(); it != ReplacedCategories.cend(); ++it) {
        if (it.key().compare(uid, Qt::CaseInsensitive) == 0)
            return FindCategoryByUID(it.value());
    }
    return nullptr;
}

QString CatKeeper_o::ReplacementUID(const QString& uid) const {
    if (uid.isEmpty())
        return {};
    // An entry in the same letter case comes first, since keys kept as given may differ in case
    // alone. The UID returned is not checked against the store, unlike in FindReplacementCategory.
    if (const auto it = ReplacedCategories.constFind(uid); it != ReplacedCategories.cend())
        return it.value();
    for (auto it = ReplacedCategories.cbegin(); it != ReplacedCategories.cend(); ++it) {
        if (it.key().compare(uid, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

// Returns a copy without the placeholder, archived categories included, so callers can add or
// delete categories while they walk it.
std::vector<std::shared_ptr<Category>> CatKeeper_o::GetAll() const {
    return std::vector<std::shared_ptr<Category>>(GlobalCats.begin() + 1, GlobalCats.end());
}
