#include "windows/categories/CategoryWindows.h"

#include "core/App.h"
#include "core/WindowMakers.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/text/NameOrder.h"
#include "core/text/Globals.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/LiveRecord.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/MenuCommands.h"
#include "ui/main/CatChanger_o.h"
#include "windows/categories/AddEditProjectCategories.h"
#include "windows/categories/CategoryListBox.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "windows/categories/NewCategoryDialog.h"
#include "ui/ShellCommands.h"

#include <QApplication>

#include <algorithm>

#include <unordered_map>
#include <unordered_set>

namespace CategoryWindows {

int CompareNames(const QString& a, const QString& b) {
    // As the category store orders names between equal menu orders, so that
    // a list the manager calls alphabetical is the order the menus show.
    return CompareNamesAsRead(a, b);
}

std::optional<std::vector<int64_t>> NameOrderMenuOrders(const QStringList& names) {
    // The order a category made with no order of its own has.
    constexpr int64_t kShared = 99999;
    const auto isNone = [](const QString& name) {
        return name.compare(QLatin1String("No Category"), Qt::CaseInsensitive) == 0;
    };
    const int count = int(names.size());
    int first = -1, last = -1;
    for (int i = 0; i < count; ++i)
        if (!isNone(names[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    std::vector<int64_t> orders(size_t(count), kShared);
    if (first < 0)
        return orders;
    for (int i = 0; i < first; ++i)
        orders[size_t(i)] = i;
    for (int i = last + 1; i < count; ++i)
        orders[size_t(i)] = kShared + 1 + (i - last - 1);
    for (int i = first + 1; i < last; ++i) {
        if (!isNone(names[i]))
            continue;
        int before = i - 1, after = i + 1;
        while (isNone(names[before]))
            --before;
        while (isNone(names[after]))
            ++after;
        if (CompareNames(names[before], names[i]) > 0 || CompareNames(names[i], names[after]) > 0)
            return std::nullopt;
    }
    return orders;
}

bool StoreHolds(const std::shared_ptr<Category>& cat) {
    App* app = App::instance();
    if (!cat || !app || !app->CatKeeper)
        return false;
    const auto& all = app->CatKeeper->GlobalCats;
    return std::find(all.begin(), all.end(), cat) != all.end();
}

void FollowStore(const std::vector<CategoryListBox*>& lists, const std::vector<std::shared_ptr<Category>>& queued,
                 const std::function<void(CategoryListBox&)>& refill,
                 const std::function<CategoryListBox*(const Category&)>& listFor) {
    App* app = App::instance();
    if (!app || !app->CatKeeper)
        return;
    const bool edited = !queued.empty() || std::any_of(lists.begin(), lists.end(), [](const CategoryListBox* list) {
                            return list->EditedSinceShown();
                        });
    if (!edited) {
        for (CategoryListBox* list : lists) {
            const auto chosen = list->SelectedCategories();
            refill(*list);
            list->SelectCategories(chosen);
            list->NoteShown();
        }
        return;
    }
    for (CategoryListBox* list : lists)
        list->RefreshRows();
    for (const auto& cat : app->CatKeeper->GetCatListByCategory(true)) {
        if (!cat || std::find(queued.begin(), queued.end(), cat) != queued.end() ||
            std::any_of(lists.begin(), lists.end(), [&cat](const CategoryListBox* list) {
                return list->HoldsCategory(cat);
            }))
            continue;
        if (CategoryListBox* list = listFor(*cat))
            list->InsertCurrent(cat, true);
    }
}

void ListenToStore(QObject* window, std::function<void()> refresh) {
    App* app = App::instance();
    if (app && app->CatKeeper)
        ListenWhileAlive(window, app->CatKeeper->myBroadcaster, std::move(refresh));
}

TeamAnswer AskDeleteTeamCategory(const std::shared_ptr<Category>& cat) {
    UserDialogs::MessageDialog alert;
    alert.icon = UserDialogs::Icon::Caution;
    alert.message = QStringLiteral("Delete team category?\n\n") + cat->Name() +
                    QStringLiteral(" is being used in a shared project. Deleting it may affect other people's data.");
    alert.actionCaption = QStringLiteral("Yes");
    alert.alternateCaption = QStringLiteral("No");
    alert.cancelShown = true;
    // One Return must not delete what the team's projects use.
    alert.cancelIsDefault = true;
    switch (UserDialogs::instance().Dialog(alert)) {
    case UserDialogs::Answer::Action:
    case UserDialogs::Answer::Yes:
        return TeamAnswer::Yes;
    case UserDialogs::Answer::Alternate:
    case UserDialogs::Answer::No:
        return TeamAnswer::No;
    default:
        return TeamAnswer::Cancel;
    }
}

std::shared_ptr<Category> AskReplacement(const std::shared_ptr<Category>& cat,
                                         const std::shared_ptr<Category>& suggestion, QWidget* parent) {
    Delete_ChangeCat dialog(cat, suggestion, parent);
    dialog.exec();
    return dialog.CategoryDrop;
}

QString ShareNote() {
    return QStringLiteral(
        "Categories are automatically shared to the team when used in a shared project.\n\nYou can share "
        "additional categories by editing the project (Edit->Projects menu), click Add/Edit Team and click Share "
        "Categories.");
}

void ApplyDeletions(const std::vector<std::shared_ptr<Category>>& deleted,
                    const std::vector<std::shared_ptr<Category>>& replacements, const QString& failureText,
                    QWidget* parent) {
    App* app = App::instance();
    if (!app || !app->CatKeeper)
        return;
    const std::shared_ptr<CatKeeper_o> cats = app->CatKeeper;
    // What each category deleted in this pass handed its sessions to.
    std::unordered_map<const Category*, std::shared_ptr<Category>> handedTo;
    for (size_t i = 0; i < deleted.size(); ++i) {
        const std::shared_ptr<Category>& cat = deleted[i];
        std::shared_ptr<Category> replacement = i < replacements.size() ? replacements[i] : nullptr;
        std::unordered_set<const Category*> visited;
        while (replacement && replacement != cat && handedTo.count(replacement.get())) {
            if (!visited.insert(replacement.get()).second)
                break;
            // One deleted without a replacement (it had no sessions) handed
            // nothing on: the hours meant for it have no place the user
            // chose, so they are asked about below.
            replacement = handedTo[replacement.get()];
        }
        // A replacement deleted or merged elsewhere since it was chosen (a
        // sync) stands for where its own sessions went.
        if (replacement && !LiveRecord::IsLive(replacement))
            replacement = LiveRecord::Of(replacement);
        // Handed back to itself (two deletions chose each other, or the
        // replacement was merged into it meanwhile): it has no replacement
        // left, so the user is asked below rather than the deletion being
        // refused without a word.
        if (replacement == cat)
            replacement = nullptr;
        // Without a replacement its sessions would stay on a category that
        // is gone.
        if (!replacement && CategoryWindows::StoreHolds(cat) && cats->CategoryInUse(cat)) {
            replacement = AskReplacement(cat, nullptr, parent);
            if (!replacement) {
                Debug::Warning(failureText, 3, nullptr, false);
                continue;
            }
        }
        if (!cats->DeleteCategory(cat, replacement)) {
            Debug::Warning(failureText, 3, nullptr, false);
            continue;
        }
        handedTo[cat.get()] = replacement;
    }
}

namespace {

// The category manager already open, of either kind, or null.
QWidget* openManager() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((qobject_cast<CategoryManager_w*>(w) || qobject_cast<CategoryManager_old*>(w)) && w->isVisible())
            return w;
    return nullptr;
}

}  // namespace

void RegisterMakers() {
    // One manager at a time: a menu within reach of the modal window (the
    // status-bar or Dock menu, a category popup) reaches Edit Categories
    // while it is open, and a second window would show the categories as the
    // store still holds them, beside the first one's queued deletions and
    // moves. The open one comes forward instead.
    WindowMakers::Register(WindowMakers::kCategoryManager, [](const WindowMakers::Request&) -> QWidget* {
        if (QWidget* open = openManager())
            return open;
        auto* w = new CategoryManager_w;
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    WindowMakers::Register(kCategoryManagerOld, [](const WindowMakers::Request&) -> QWidget* {
        if (QWidget* open = openManager())
            return open;
        auto* w = new CategoryManager_old;
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
    WindowMakers::Register(WindowMakers::kNewCategoryDialog, [](const WindowMakers::Request&) -> QWidget* {
        NewCategoryDialog* dialog = NewCategoryDialog::Shared();
        dialog->Init(nullptr);
        return dialog;
    });
    WindowMakers::Register(WindowMakers::kAddEditProjectCategories,
                           [](const WindowMakers::Request& request) -> QWidget* {
                               auto* w = new AddEditProjectCategories(QApplication::activeWindow());
                               w->CategoriesChosen = request.categoriesChosen;
                               w->CategoriesTickedCache.assign(request.categoriesTicked.begin(),
                                                               request.categoriesTicked.end());
                               w->Init(request.project ? request.project
                                       : request.projects.isEmpty() ? nullptr
                                                                    : request.projects.first());
                               return w;
                           });
    // The session list's category menu: the dialog reports to the menu.
    MenuCommands::setOpener([](const MenuCommands::Call& call) {
        if (call.command == QLatin1String("NewCategoryDialog")) {
            NewCategoryDialog* dialog = NewCategoryDialog::Shared();
            dialog->Init(call.maker);
            dialog->ShowWithin(nullptr);
            return true;
        }
        if (call.command == QLatin1String("EditCategoriesMenu")) {
            if (App* app = App::instance())
                ShellCommands::Of().mEditCategoriesMenu();
            return true;
        }
        return false;
    });
    // The category popups wait for the dialog and take what it made.
    CatChanger_o::DefaultNewCategoryDialog() = [](CatChanger_o& popup) {
        NewCategoryDialog* dialog = NewCategoryDialog::Shared(popup.window());
        dialog->Init(nullptr);
        return NewCategoryDialog::WaitForCategory(dialog);
    };
    CatChanger_o::DefaultEditCategoriesMenu() = [] {
        if (App* app = App::instance())
            ShellCommands::Of().mEditCategoriesMenu();
    };
    // They go with the application that registered them.
    if (App* app = App::instance())
        QObject::connect(app, &QObject::destroyed, [] { UnregisterMakers(); });
}

void UnregisterMakers() {
    for (const QString& name : {WindowMakers::kCategoryManager, WindowMakers::kNewCategoryDialog,
                                WindowMakers::kAddEditProjectCategories, kCategoryManagerOld})
        WindowMakers::Unregister(name);
    MenuCommands::setOpener({});
    CatChanger_o::DefaultNewCategoryDialog() = {};
    CatChanger_o::DefaultEditCategoriesMenu() = {};
    delete NewCategoryDialog::Current();
}

}  // namespace CategoryWindows
