// The project store's lists of projects and the four name lists behind the
// project menus (regular, favourites, archive, extras).
#include "model/stores/ProjectKeeper_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/NameOrder.h"
#include "core/utils/UtilsDates.h"
#include "model/project/Project.h"
#include "platform/MainThread.h"
#include "settings/Preferences_o.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

const QString ProjectKeeper_o::kDivider = QStringLiteral("---");

namespace {
// Projects moved behind the ordered ones get 100000, 100001, ... over the
// whole run, also across data files.
std::atomic<int64_t> sMenuOrderOffset{0};

// The caller's list cut back to its placeholder at position 0.
void cutToPlaceholder(QStringList& list) {
    if (list.isEmpty())
        list.append(QString());
    else
        list.resize(1);
}
}  // namespace

ProjectKeeper_o::NameList& ProjectKeeper_o::list(MenuKind kind) {
    switch (kind) {
    case MenuKind::Favorites:
        return mFavoritesMenu;
    case MenuKind::Archive:
        return mArchiveMenu;
    case MenuKind::Extras:
        return mExtrasMenu;
    case MenuKind::Regular:
        break;
    }
    return mMenu;
}

const ProjectKeeper_o::NameList& ProjectKeeper_o::list(MenuKind kind) const {
    return const_cast<ProjectKeeper_o*>(this)->list(kind);
}

bool ProjectKeeper_o::hasName(const NameList& names, const QString& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const MenuEntry& e) { return sameName(e.name, name); });
}

QString ProjectKeeper_o::tieFor(const NameList& names, const QString& name) const {
    if (name == kDivider)
        return QString();
    const auto it = mByName.constFind(nameKey(name));
    if (it == mByName.constEnd())
        return QString();
    ProjectList untied;
    for (const auto& p : it.value()) {
        if (p->Deleted())
            continue;
        const QString uid = p->UID();
        const bool tied = std::any_of(names.begin(), names.end(), [&](const MenuEntry& e) {
            return !e.uid.isEmpty() && uidKey(e.uid) == uidKey(uid);
        });
        if (!tied)
            untied.push_back(p);
    }
    // A project of exactly the entry's name first ("design" never ties to
    // "Design" while a "design" is untied); projects of one exact name take
    // the entries of that name in the order they joined. A name that matches
    // only ignoring case ties to a project only when it picks one.
    for (const auto& p : untied)
        if (p->GetName() == name)
            return p->UID();
    const auto loose = MatchName<Project>(untied, name, [](const Project& p) { return p.GetName(); },
                                          NameFold::CaseAndBlanks);
    return loose.record ? loose.record->UID() : QString();
}

bool ProjectKeeper_o::onMainThread(std::function<void(ProjectKeeper_o&)> change) {
    if (MainThread::isCurrent()) {
        change(*this);
        return true;
    }
    std::weak_ptr<ProjectKeeper_o> weak = weak_from_this();
    MainThread::post([weak, change = std::move(change)] {
        if (auto store = weak.lock())
            change(*store);
    });
    return false;
}

// ---------------------------------------------------------------------------
// Project lists

bool ProjectKeeper_o::isExtra(const Project& project) const {
    QMutexLocker lock(&mMenuLock);
    if (mExtrasMenu.empty())
        return false;
    const QString uid = const_cast<Project&>(project).UID();
    return std::any_of(mExtrasMenu.begin(), mExtrasMenu.end(), [&](const MenuEntry& e) {
        return e.uid.isEmpty() ? sameName(e.name, project.Name()) : uidKey(e.uid) == uidKey(uid);
    });
}

bool ProjectKeeper_o::IsRegular(const Project& project) const {
    return !project.Deleted() && !project.Archived() && !isExtra(project);
}

ProjectKeeper_o::ProjectList ProjectKeeper_o::GetRegularProjects(
    const std::optional<Date>& since) const {
    ProjectList result;
    const bool extras = HasExtras();
    for (const auto& p : mProjects) {
        if (p->Deleted() || p->Archived() || (extras && isExtra(*p)))
            continue;
        if (since && p->LastModified < *since)
            continue;
        result.push_back(p);
    }
    return result;
}

namespace {

using ProjectList = ProjectKeeper_o::ProjectList;

// Puts the projects in the order of the keys' indexes.
template <class Key>
void reorder(ProjectList& projects, const std::vector<Key>& keys) {
    ProjectList ordered;
    ordered.reserve(projects.size());
    for (const Key& k : keys)
        ordered.push_back(std::move(projects[k.index]));
    projects = std::move(ordered);
}

// Sorts by menu order, then by name as the user's language orders names,
// letter case aside; equal keys keep their order. With ranks, gives each position of the new order a number that
// grows with the key and is shared by equal keys.
void sortByKeys(ProjectList& projects, std::vector<uint64_t>* ranks) {
    // The orders are read once into a small table and the table is sorted:
    // comparing through the records themselves reaches into memory spread
    // over the whole store at every step, which costs far more than the
    // comparisons on a large store. Names are read only between equal orders.
    struct Key {
        int64_t order;
        size_t index;
        bool sameAsPrevious = false;
    };
    std::vector<Key> keys;
    keys.reserve(projects.size());
    bool sorted = true;
    for (size_t i = 0; i < projects.size(); ++i) {
        keys.push_back({projects[i]->MenuOrder(), i});
        if (i > 0 && keys[i].order <= keys[i - 1].order)
            sorted = false;
    }
    if (!sorted)
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.order < b.order; });
    // Between equal orders, names as the user's language orders them, letter
    // case aside, with one collator for the whole ranking. (Its sort keys
    // would be cheaper to compare, but in the C locale they keep letter case.)
    struct Named {
        size_t index;
        const QString* name;
    };
    std::optional<QCollator> collator;
    std::vector<Named> named;
    for (size_t from = 0; from < keys.size() && !sorted;) {
        size_t to = from + 1;
        while (to < keys.size() && keys[to].order == keys[from].order)
            ++to;
        if (to - from > 1) {
            if (!collator)
                collator.emplace(NameCollator());
            named.clear();
            for (size_t i = from; i < to; ++i)
                named.push_back({keys[i].index, &projects[keys[i].index]->Name()});
            const auto compare = [&collator](const Named& a, const Named& b) {
                return collator->compare(*a.name, *b.name);
            };
            std::stable_sort(named.begin(), named.end(),
                             [&compare](const Named& a, const Named& b) { return compare(a, b) < 0; });
            for (size_t i = from; i < to; ++i) {
                keys[i].index = named[i - from].index;
                keys[i].sameAsPrevious = i > from && compare(named[i - from], named[i - from - 1]) == 0;
            }
        }
        from = to;
    }
    if (ranks) {
        ranks->resize(keys.size());
        uint64_t rank = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i > 0 && !keys[i].sameAsPrevious)
                ++rank;
            (*ranks)[i] = rank;
        }
    }
    if (!sorted)
        reorder(projects, keys);
}

}  // namespace

void ProjectKeeper_o::SortByMenuOrder(ProjectList& projects) {
    if (projects.size() < 2)
        return;
    // Ranked together and nothing changed since: the ranks stand for the
    // keys, and a sort of small numbers reads no names.
    struct Ranked {
        uint64_t rank;
        size_t index;
    };
    const uint64_t generation = Project::MenuOrderGeneration();
    std::vector<Ranked> keys;
    keys.reserve(projects.size());
    bool sorted = true;
    for (size_t i = 0; i < projects.size(); ++i) {
        const Project& p = *projects[i];
        if (!p.HasMenuRank(generation)) {
            sortByKeys(projects, nullptr);
            return;
        }
        keys.push_back({p.MenuRank(), i});
        if (i > 0 && keys[i].rank < keys[i - 1].rank)
            sorted = false;
    }
    if (sorted)
        return;
    // The index breaks ties: equal keys keep their order.
    std::sort(keys.begin(), keys.end(), [](const Ranked& a, const Ranked& b) {
        return a.rank < b.rank || (a.rank == b.rank && a.index < b.index);
    });
    reorder(projects, keys);
}

const ProjectKeeper_o::ProjectList& ProjectKeeper_o::HeldProjectsInMenuOrder() const {
    return HeldProjectsInMenuOrderKept()->projects;
}

std::shared_ptr<const ProjectKeeper_o::KeptMenuOrder> ProjectKeeper_o::HeldProjectsInMenuOrderKept() const {
    const uint64_t seen = Project::MenuOrderGeneration();
    if (mMenuOrdered && mMenuOrderedGeneration == seen)
        return mMenuOrdered;
    // A new list each time, never changed in place: callers may keep one.
    auto kept = std::make_shared<KeptMenuOrder>();
    ProjectList& ordered = kept->projects;
    ordered = mProjects;
    std::vector<uint64_t> ranks;
    sortByKeys(ordered, &ranks);
    kept->rows.reserve(ordered.size());
    for (const auto& p : ordered)
        kept->rows.push_back(
            {p, p->ClientPointer(), p->Name(), p->IconColor(), p->Deleted(), p->Archived(), p->dividerFollows()});
    // A generation of its own, so ranks of another store's pass are never
    // taken for comparable ones; none when something changed meanwhile.
    const uint64_t generation = Project::ClaimMenuOrderGeneration(seen);
    if (generation != 0)
        for (size_t i = 0; i < ordered.size(); ++i)
            ordered[i]->SetMenuRank(generation, ranks[i]);
    mMenuOrdered = std::move(kept);
    mMenuOrderedGeneration = generation;
    return mMenuOrdered;
}

uint64_t ProjectKeeper_o::MenuMark() const {
    // Every change that can move a project, rename it, delete it or move it
    // in or out of the store moves the generation on; the generation the
    // kept order was made at stands for all of them.
    if (HasExtras())
        return 0;
    return mMenuOrdered && mMenuOrderedGeneration == Project::MenuOrderGeneration() ? mMenuOrderedGeneration : 0;
}

bool ProjectKeeper_o::HasExtras() const {
    QMutexLocker lock(&mMenuLock);
    return !mExtrasMenu.empty();
}

template <class Keep>
ProjectKeeper_o::ProjectList ProjectKeeper_o::inMenuOrder(Keep keep) const {
    ProjectList result;
    for (const MenuRow& r : HeldProjectsInMenuOrderKept()->rows)
        if (keep(r))
            result.push_back(r.project);
    return result;
}

ProjectKeeper_o::ProjectList ProjectKeeper_o::GetRegularProjectsSortedByMenuOrder() const {
    const bool extras = HasExtras();
    return inMenuOrder([this, extras](const MenuRow& r) {
        return !r.deleted && !r.archived && (!extras || !isExtra(*r.project));
    });
}

ProjectKeeper_o::ProjectList ProjectKeeper_o::GetArchivedProjects() const {
    ProjectList result;
    for (const auto& p : mProjects) {
        if (!p->Deleted() && p->Archived())
            result.push_back(p);
    }
    return result;
}

ProjectKeeper_o::ProjectList ProjectKeeper_o::GetArchivedProjectsSortedByMenuOrder() const {
    return inMenuOrder([](const MenuRow& r) { return !r.deleted && r.archived; });
}

ProjectKeeper_o::ProjectList ProjectKeeper_o::GetFavoriteProjects() const {
    const bool extras = HasExtras();
    return inMenuOrder([this, extras](const MenuRow& r) {
        return !r.deleted && !r.archived && r.project->MenuFavorite() && (!extras || !isExtra(*r.project));
    });
}

ProjectKeeper_o::ProjectList ProjectKeeper_o::GetProjectsSortedByLastModified() const {
    auto result = GetAllProjects();
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return b->LastModified < a->LastModified;
    });
    return result;
}

ProjectKeeper_o::ProjectList ProjectKeeper_o::GetTimingProjects() const {
    ProjectList result;
    for (const auto& p : GetRegularProjects()) {
        if (p->isTiming() && !p->isPaused())
            result.push_back(p);
    }
    return result;
}

ProjectKeeper_o::ProjectList ProjectKeeper_o::GetTimingandPausedProjects() const {
    ProjectList result;
    for (const auto& p : GetRegularProjects()) {
        if (p->isTiming() || p->isPaused())
            result.push_back(p);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Name lists

void ProjectKeeper_o::GetMenu(QStringList& names) const {
    fillMenu(names, nullptr);
}

void ProjectKeeper_o::GetMenu(QStringList& names, ProjectList& projects) const {
    fillMenu(names, &projects);
}

void ProjectKeeper_o::fillMenu(QStringList& names, ProjectList* projects) const {
    cutToPlaceholder(names);
    // The regular projects of the kept menu order, read from its rows: a
    // menu of thousands of projects reaches into none of them.
    const bool extras = HasExtras();
    const auto kept = HeldProjectsInMenuOrderKept();
    names.reserve(names.size() + qsizetype(kept->rows.size()));
    if (projects) {
        projects->assign(1, nullptr);
        projects->reserve(kept->rows.size() + 1);
    }
    for (const MenuRow& r : kept->rows) {
        if (r.deleted || r.archived || (extras && isExtra(*r.project)))
            continue;
        names.append(r.name);
        if (projects)
            projects->push_back(r.project);
        if (r.dividerFollows) {
            names.append(kDivider);
            if (projects)
                projects->push_back(nullptr);
        }
    }
}

void ProjectKeeper_o::GetExtrasMenu(QStringList& names) const {
    fillExtrasMenu(names, nullptr);
}

void ProjectKeeper_o::GetExtrasMenu(QStringList& names, ProjectList& projects) const {
    fillExtrasMenu(names, &projects);
}

void ProjectKeeper_o::fillExtrasMenu(QStringList& names, ProjectList* projects) const {
    cutToPlaceholder(names);
    if (projects)
        projects->assign(1, nullptr);
    // The entries are copied out: the projects are looked up without the
    // lists' lock held.
    NameList entries;
    {
        QMutexLocker lock(&mMenuLock);
        entries = mExtrasMenu;
    }
    if (entries.empty())
        return;
    names.append(kDivider);
    if (projects)
        projects->push_back(nullptr);
    for (const MenuEntry& e : entries) {
        names.append(e.name);
        if (!projects)
            continue;
        std::shared_ptr<Project> project = e.uid.isEmpty() ? nullptr : FindProjectByUID(e.uid);
        projects->push_back(project ? project : FindProject(e.name, false));
    }
}

QStringList ProjectKeeper_o::GetNameList(MenuKind kind) const {
    QMutexLocker lock(&mMenuLock);
    QStringList names{QString()};
    for (const MenuEntry& e : list(kind))
        names.append(e.name);
    return names;
}

bool ProjectKeeper_o::IsInMenu(const QString& name) const {
    QMutexLocker lock(&mMenuLock);
    return hasName(mMenu, name);
}

int64_t ProjectKeeper_o::FindMenuPosition(const QString& name) const {
    QMutexLocker lock(&mMenuLock);
    for (size_t i = 0; i < mMenu.size(); ++i) {
        if (sameName(mMenu[i].name, name))
            return int64_t(i) + 1;
    }
    Debug::Warning(QStringLiteral("Error: Couldn't find project ") + name +
                       QStringLiteral(" in the Project Menu."),
                   3);
    return -99;
}

void ProjectKeeper_o::MenuAdd(const std::shared_ptr<Project>& project) {
    if (!project)
        return;
    MenuEntry entry{project->Name(), project->UID()};
    onMainThread([entry](ProjectKeeper_o& store) {
        QMutexLocker lock(&store.mMenuLock);
        store.mMenu.push_back(entry);
    });
}

bool ProjectKeeper_o::refusedOffMainThread(const QString& what) const {
    if (MainThread::isCurrent())
        return false;
    Debug::Warning(what + QStringLiteral(" refused: the menus change on the main thread only"), 3);
    return true;
}

bool ProjectKeeper_o::MenuAdd(const QString& name) {
    if (refusedOffMainThread(QStringLiteral("ProjectKeeper.MenuAdd")))
        return false;
    QMutexLocker lock(&mMenuLock);
    if (name != kDivider && hasName(mMenu, name)) {
        Debug::Msg(QStringLiteral("Ignored  menu ") + name);
        return false;
    }
    mMenu.push_back({name, tieFor(mMenu, name)});
    return true;
}

bool ProjectKeeper_o::MenuArchiveAdd(const QString& name) {
    if (refusedOffMainThread(QStringLiteral("ProjectKeeper.MenuArchiveAdd")))
        return false;
    QMutexLocker lock(&mMenuLock);
    if (name == kDivider && !mArchiveMenu.empty() && mArchiveMenu.back().name != kDivider) {
        mArchiveMenu.push_back({name, QString()});
        return true;
    }
    if (hasName(mArchiveMenu, name)) {
        Debug::Msg(QStringLiteral("Ignored  menu ") + name);
        return false;
    }
    mArchiveMenu.push_back({name, tieFor(mArchiveMenu, name)});
    return true;
}

bool ProjectKeeper_o::MenuFavoritesAdd(const QString& name) {
    if (refusedOffMainThread(QStringLiteral("ProjectKeeper.MenuFavoritesAdd")))
        return false;
    QMutexLocker lock(&mMenuLock);
    mFavoritesMenu.push_back({name, tieFor(mFavoritesMenu, name)});
    return true;
}

bool ProjectKeeper_o::MenuAddExtra(const QString& name) {
    if (name == kDivider || refusedOffMainThread(QStringLiteral("ProjectKeeper.MenuAddExtra")))
        return false;
    QMutexLocker lock(&mMenuLock);
    if (hasName(mExtrasMenu, name)) {
        Debug::Msg(QStringLiteral("Already had  extra menu ") + name);
        return false;
    }
    if (hasName(mMenu, name)) {
        Debug::Msg(QStringLiteral("Ignored extra menu.  On regular menu already. ") + name);
        return false;
    }
    mExtrasMenu.push_back({name, tieFor(mExtrasMenu, name)});
    return true;
}

QString ProjectKeeper_o::MenuAddWithSuffix(const QString& name, const QString& suffix) {
    QString candidate = name + suffix;
    {
        QMutexLocker lock(&mMenuLock);
        if (hasName(mMenu, candidate))
            candidate += QLatin1Char(' ') + Utils::ShortDateWorking(Date::now());
    }
    onMainThread([candidate](ProjectKeeper_o& store) {
        QMutexLocker lock(&store.mMenuLock);
        store.mMenu.push_back({candidate, store.tieFor(store.mMenu, candidate)});
    });
    return candidate;
}

void ProjectKeeper_o::PutExtrasItemAtEndOfRegularMenus(const QString& name) {
    const auto p = FindProject(name);
    if (!p) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.PutExtrasItemAtEndOfRegularMenus Couldn't "
                                      "find project + ") +
                           name,
                       4);
        return;
    }
    p->SetMenuOrder(++sMenuOrderOffset + 99999);
}

void ProjectKeeper_o::RemoveProjectFromMenus(const std::shared_ptr<Project>& project) {
    if (!project)
        return;
    const QString uid = project->UID();
    const QString name = project->Name();
    onMainThread([uid, name](ProjectKeeper_o& store) {
        QMutexLocker lock(&store.mMenuLock);
        for (NameList* names : {&store.mExtrasMenu, &store.mArchiveMenu, &store.mMenu,
                                &store.mFavoritesMenu}) {
            // Its own entry; an entry made before any project of the name was
            // known goes by the name. Another project's entry stays.
            auto it = std::find_if(names->begin(), names->end(), [&](const MenuEntry& e) {
                return !e.uid.isEmpty() && uidKey(e.uid) == uidKey(uid);
            });
            if (it == names->end())
                it = std::find_if(names->begin(), names->end(), [&](const MenuEntry& e) {
                    return e.uid.isEmpty() && e.name != kDivider && sameName(e.name, name);
                });
            if (it != names->end())
                names->erase(it);
        }
    });
    Update();
}

void ProjectKeeper_o::ReorderMenuByMenuOrder() {
    try {
        onMainThread([](ProjectKeeper_o& store) {
            NameList menu;
            NameList favorites;
            NameList archive;
            // A divider before the first project belongs to no project's
            // "divider follows": the list keeps it as it was.
            {
                QMutexLocker lock(&store.mMenuLock);
                if (!store.mMenu.empty() && store.mMenu.front().name == kDivider)
                    menu.push_back({kDivider, QString()});
                if (!store.mFavoritesMenu.empty() && store.mFavoritesMenu.front().name == kDivider)
                    favorites.push_back({kDivider, QString()});
                if (!store.mArchiveMenu.empty() && store.mArchiveMenu.front().name == kDivider)
                    archive.push_back({kDivider, QString()});
            }
            for (const auto& p : store.GetRegularProjectsSortedByMenuOrder()) {
                const MenuEntry entry{p->Name(), p->UID()};
                menu.push_back(entry);
                if (p->MenuFavorite())
                    favorites.push_back(entry);
                if (p->dividerFollows()) {
                    menu.push_back({kDivider, QString()});
                    if (p->MenuFavorite())
                        favorites.push_back({kDivider, QString()});
                }
            }
            // The archived projects too: a project archived or brought back
            // by a sync or a phone would otherwise stay in the list the data
            // file keeps for them, which older versions read as the archive.
            for (const auto& p : store.GetArchivedProjectsSortedByMenuOrder()) {
                archive.push_back({p->Name(), p->UID()});
                if (p->dividerFollows())
                    archive.push_back({kDivider, QString()});
            }
            QMutexLocker lock(&store.mMenuLock);
            store.mMenu.swap(menu);
            store.mFavoritesMenu.swap(favorites);
            store.mArchiveMenu.swap(archive);
        });
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.ReorderMenuByMenuOrder"), 3, &e);
    }
}

void ProjectKeeper_o::SetMenu(const QStringList& names) {
    onMainThread([names](ProjectKeeper_o& store) {
        NameList entries;
        for (qsizetype i = 1; i < names.size(); ++i)
            entries.push_back({names[i], store.tieFor(entries, names[i])});
        QMutexLocker lock(&store.mMenuLock);
        store.mMenu.swap(entries);
    });
}

void ProjectKeeper_o::SetFavoritesMenu(const QStringList& names) {
    onMainThread([names](ProjectKeeper_o& store) {
        NameList entries;
        for (qsizetype i = 1; i < names.size(); ++i)
            entries.push_back({names[i], store.tieFor(entries, names[i])});
        QMutexLocker lock(&store.mMenuLock);
        store.mFavoritesMenu.swap(entries);
    });
}

void ProjectKeeper_o::SetArchiveMenu(const QStringList& names) {
    onMainThread([names](ProjectKeeper_o& store) {
        NameList entries;
        for (qsizetype i = 1; i < names.size(); ++i)
            entries.push_back({names[i], store.tieFor(entries, names[i])});
        {
            QMutexLocker lock(&store.mMenuLock);
            store.mArchiveMenu.swap(entries);
        }
        store.keepDefaultOffArchive();
    });
}

void ProjectKeeper_o::keepDefaultOffArchive() {
    // The callers set the projects' own flags before the list, so
    // GetAProject passes over the projects just archived.
    try {
        App* app = App::instance();
        Preferences_o* prefs = app ? app->Prefs.get() : nullptr;
        if (!prefs)
            return;
        const auto current = prefs->GetDefaultProject();
        if (!current)
            return;
        // An entry stands for the project it is tied to: the default's case
        // twin on the archive list leaves the default where it is.
        const QString uid = uidKey(current->UID());
        bool archived = false;
        {
            QMutexLocker lock(&mMenuLock);
            for (const MenuEntry& entry : mArchiveMenu)
                archived = archived || (!entry.uid.isEmpty() && uidKey(entry.uid) == uid);
        }
        if (archived)
            prefs->SetDefaultProject(GetAProject());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectKeeper_o.SetArchiveMenu"), 3, &e);
    }
}

void ProjectKeeper_o::SetMenuProjects(MenuKind kind, const ProjectList& projects) {
    NameList entries;
    for (const auto& p : projects)
        entries.push_back(p ? MenuEntry{p->Name(), p->UID()} : MenuEntry{kDivider, QString()});
    onMainThread([kind, entries](ProjectKeeper_o& store) mutable {
        {
            QMutexLocker lock(&store.mMenuLock);
            store.list(kind).swap(entries);
        }
        if (kind == MenuKind::Archive)
            store.keepDefaultOffArchive();
    });
}
