/*
 * Lists the categories with tick boxes in a window-modal dialog and turns the ticked rows into
 * project-category links for the opener. Init stores the project and fills the list; each later
 * rebuild takes its ticks from CategoriesTickedCache and from what sharedOrUsed reports. Between
 * rebuilds the ticks live only in the tree's rows, so a handler that opens another category window
 * saves them before Populate clears the rows. User ticks and the code's own both arrive through
 * itemChanged, and mWriting tells them apart where it matters. OK appends to NewProjectCategories,
 * calls the opener's receiver and accepts; Cancel empties the links and rejects.
 */
#include "windows/categories/AddEditProjectCategories.h"

#include "core/App.h"
#include "core/changes/SyncableData.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/UtilsLists.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/category/ProjectAvailableCategory.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "ui/controls/CanvasRetina.h"
#include "windows/categories/CategoryWindows.h"
#include "windows/categories/NewCategoryDialog.h"
#include "ui/ShellCommands.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column 0 holds the tick box and the row's category, column 1 the name.
constexpr int kTickColumn = 0;

}  // namespace

AddEditProjectCategories::AddEditProjectCategories(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Share Categories"));
    // setWindowFlags replaces the whole set, so Qt::Dialog has to be named again beside the title
    // bar hints.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    // Modal over the team window that opens it.
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(true);
    resize(626, 608);

    Label1 = new QLabel(QStringLiteral("Choose categories to share with the team.\n"), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    lbCategories = new QTreeWidget(this);
    lbCategories->setColumnCount(2);
    lbCategories->setRootIsDecorated(false);
    lbCategories->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // This stops names from being edited in place; the tick boxes still answer clicks, because
    // ticking is not an edit trigger.
    lbCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbCategories->header()->setStretchLastSection(true);
    lbCategories->setColumnWidth(0, 25);
    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setDefault(true);
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Buttons in a QDialog are auto-default, so one with the focus would take the Enter key from
    // OK. Switching that off on the others keeps Enter with OK.
    pbCancel->setAutoDefault(false);
    Label2 = new QLabel(QStringLiteral("Categories will available for any of these reasons:\n\n"
                                       "\u2022\u00A0The category is checked above\n"
                                       "\u2022 The category is used now or later within this project\n"
                                       "\u2022 The category has already been shared elsewhere"),
                        this);
    pbSelectAll = new QPushButton(QStringLiteral("Select All"), this);
    pbSelectAll->setAutoDefault(false);
    pbNewCategory = new QPushButton(QStringLiteral("New Category..."), this);
    pbNewCategory->setAutoDefault(false);
    auto* icon = new CanvasRetina(this);
    icon->setFixedSize(18, 18);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->Init(QStringLiteral("infoicon_ongrey"));
    pbEditCategories = new QPushButton(QStringLiteral("Edit Categories..."), this);
    pbEditCategories->setAutoDefault(false);

    auto* note = new QHBoxLayout;
    note->addWidget(icon, 0, Qt::AlignTop);
    note->addWidget(Label2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pbSelectAll);
    buttons->addWidget(pbNewCategory);
    buttons->addWidget(pbEditCategories);
    buttons->addStretch(1);
    buttons->addWidget(pbCancel);
    buttons->addWidget(pbOK);
    auto* all = new QVBoxLayout(this);
    all->addWidget(Label1);
    // The list has the only stretch in the column, so it takes the extra height when the window
    // grows.
    all->addWidget(lbCategories, 1);
    all->addLayout(note);
    all->addLayout(buttons);

    // itemChanged fires for changes made by code as well as by the user, and in either column, so
    // the handler has to filter what it gets.
    connect(lbCategories, &QTreeWidget::itemChanged, this, &AddEditProjectCategories::lbCategories_CellAction);
    connect(pbOK, &QPushButton::clicked, this, &AddEditProjectCategories::pbOK_Action);
    connect(pbCancel, &QPushButton::clicked, this, &AddEditProjectCategories::pbCancel_Action);
    connect(pbSelectAll, &QPushButton::clicked, this, &AddEditProjectCategories::pbSelectAll_Action);
    connect(pbNewCategory, &QPushButton::clicked, this, &AddEditProjectCategories::pbNewCategory_Action);
    connect(pbEditCategories, &QPushButton::clicked, this, &AddEditProjectCategories::pbEditCategories_Action);
}

AddEditProjectCategories::~AddEditProjectCategories() = default;

// Has to run before the dialog is of use: the constructor leaves the list empty, and Populate
// refuses to run without a project.
void AddEditProjectCategories::Init(const std::shared_ptr<Project>& project) {
    theProject = project;
    Populate();
}

// Null for a row out of range, where topLevelItem gives null, and for a divider, whose missing tag
// converts to an empty pointer.
std::shared_ptr<Category> AddEditProjectCategories::CategoryAt(int row) const {
    const QTreeWidgetItem* item = lbCategories->topLevelItem(row);
    return item ? item->data(kTickColumn, Utils::kRowTagRole).value<std::shared_ptr<Category>>() : nullptr;
}

bool AddEditProjectCategories::Ticked(int row) const {
    const QTreeWidgetItem* item = lbCategories->topLevelItem(row);
    return item && item->data(kTickColumn, Qt::CheckStateRole).isValid() &&
           item->checkState(kTickColumn) == Qt::Checked;
}

// Leaves mWriting alone, so unticking a category in use brings the message and the tick comes
// back, just as after a click. Pass category rows only: setting a check state on a divider would
// give it a tick box.
void AddEditProjectCategories::SetTicked(int row, bool ticked) {
    if (QTreeWidgetItem* item = lbCategories->topLevelItem(row))
        item->setCheckState(kTickColumn, ticked ? Qt::Checked : Qt::Unchecked);
}

// True when the category has to stay ticked: either it is shared in this project already or
// something in the project uses it. Throws when the app, a keeper or the project is missing, so
// callers run it inside their try blocks. They also rule out a null category first, since cat is
// dereferenced untested.
bool AddEditProjectCategories::sharedOrUsed(const std::shared_ptr<Category>& cat) const {
    App* app = App::instance();
    if (!app || !app->CatKeeper || !app->ProjectKeeper || !theProject)
        throw NilObjectException();
    const QString categoryUID = cat->UID();
    const QString projectUID = theProject->UID();
    return app->CatKeeper->IsSharedInThisProject(categoryUID, projectUID) ||
           app->ProjectKeeper->IsCategoryUsedInProject(categoryUID, projectUID);
}

// Rebuilds every row from the keeper's current list, so names and order are fresh but ticks not
// yet cached are lost. Without a project it warns and leaves the rows as they were.
void AddEditProjectCategories::Populate() {
    if (!theProject) {
        Debug::Warning(QStringLiteral("AddEditProjectCategories.Populate Nil project"), 4, nullptr, false);
        return;
    }
    // Held over the whole rebuild so that lbCategories_CellAction ignores ticks set on rows
    // already in the tree.
    mWriting = true;
    try {
        lbCategories->clear();
        lbCategories->setHeaderLabels({QStringLiteral(" "), QStringLiteral("Category")});
        App* app = App::instance();
        if (!app || !app->CatKeeper)
            throw NilObjectException();
        for (const std::shared_ptr<Category>& cat : app->CatKeeper->GetCatListByCategory(false)) {
            if (!cat)
                continue;
            auto* item = new QTreeWidgetItem(QStringList{QString(), cat->Name()});
            item->setData(kTickColumn, Utils::kRowTagRole, QVariant::fromValue(cat));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // Storing a state, even Unchecked, is what gives the row its tick box: Qt draws none
            // where there is no check state data.
            item->setCheckState(kTickColumn, Qt::Unchecked);
            lbCategories->addTopLevelItem(item);
            // The cache is matched by object, not by name, so a category renamed since the ticks
            // were saved keeps its tick.
            const bool cached = std::find(CategoriesTickedCache.begin(), CategoriesTickedCache.end(), cat) !=
                                CategoriesTickedCache.end();
            // With A in the cache, B used in the project and C neither, A and B come up ticked and
            // C does not. A cached category is ticked without asking the keepers.
            if (cached || sharedOrUsed(cat))
                item->setCheckState(kTickColumn, Qt::Checked);
            if (cat->DividerFollows()) {
                // A divider gets no category tag and no check state. CategoryAt, Ticked and Select
                // All recognise it by what it lacks, so neither may be added here.
                auto* divider = new QTreeWidgetItem(QStringList{QString(), CategoryWindows::kDivider});
                divider->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                lbCategories->addTopLevelItem(divider);
            }
        }
    } catch (...) {
        // Cleared before anything else in this block, because rethrowIfEnding can leave it; a flag
        // left set would make the handler ignore the user's unticking. Rows added before the
        // failure stay in the list.
        mWriting = false;
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectCategories.Populate"), 3, std::current_exception());
        return;
    }
    mWriting = false;
}

// The cache is replaced, not added to, so that unticking is remembered too: with A and B cached,
// unticking B and ticking C leaves A and C.
void AddEditProjectCategories::SaveCategoriesToCache() {
    try {
        CategoriesTickedCache.clear();
        for (int i = 0; i < lbCategories->topLevelItemCount(); ++i)
            if (Ticked(i))
                if (const std::shared_ptr<Category> cat = CategoryAt(i))
                    CategoriesTickedCache.push_back(cat);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectCategories.SaveCategoriesToCache"), 3,
                          std::current_exception());
    }
}

// Guards against unticking a category the project needs. The signal comes after the change, so the
// tick cannot be refused, only put back.
void AddEditProjectCategories::lbCategories_CellAction(QTreeWidgetItem* item, int column) {
    if (mWriting || column != kTickColumn || !item)
        return;
    try {
        // A tick being set needs no check, and a row without a check state is a divider.
        if (!item->data(kTickColumn, Qt::CheckStateRole).isValid() || item->checkState(kTickColumn) == Qt::Checked)
            return;
        const auto cat = item->data(kTickColumn, Utils::kRowTagRole).value<std::shared_ptr<Category>>();
        if (!cat)
            return;
        if (sharedOrUsed(cat)) {
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(
                QStringLiteral("This category is in use in this project and must be shared."));
            // Putting the tick back raises itemChanged again; the flag ends that nested call at
            // its first test.
            mWriting = true;
            item->setCheckState(kTickColumn, Qt::Checked);
            mWriting = false;
        }
    } catch (...) {
        mWriting = false;
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectCategories.lbCategories.CellAction"), 3,
                          std::current_exception());
    }
}

// Makes one link for each distinct live category among the ticked rows, hands them over and
// closes. On an exception accept is not reached, so the dialog stays open with its rows and ticks
// intact.
void AddEditProjectCategories::pbOK_Action() {
    // Links an earlier OK that failed part-way left stay as they are.
    const size_t linkedBefore = NewProjectCategories.size();
    try {
        for (int i = 0; i < lbCategories->topLevelItemCount(); ++i) {
            if (!Ticked(i))
                continue;
            std::shared_ptr<Category> cat = CategoryAt(i);
            // A category merged elsewhere while the window was open (a sync)
            // is shared where its work went; one deleted outright is not.
            if (cat && !LiveRecord::IsLive(cat))
                cat = LiveRecord::Of(cat);
            // Following merges can lead two rows to one category: with A merged into B and both
            // ticked, the first row adds B and the second finds it and is skipped. The start of
            // the search is kept as a count, not an iterator, because push_back may reallocate the
            // vector.
            if (!cat || std::any_of(NewProjectCategories.begin() + std::ptrdiff_t(linkedBefore),
                                    NewProjectCategories.end(),
                                    [&cat](const auto& link) { return link->Category == cat; }))
                continue;
            auto link = std::make_shared<ProjectAvailableCategory>();
            link->Project = theProject;
            link->Category = cat;
            NewProjectCategories.push_back(link);
        }
        // The receiver is optional. It runs before accept, so the opener has the links before the
        // modal run ends, and it gets a list of its own that shares the link objects.
        if (CategoriesChosen)
            CategoriesChosen(QList<std::shared_ptr<ProjectAvailableCategory>>(NewProjectCategories.begin(),
                                                                              NewProjectCategories.end()));
        // Hiding ends the modal run; the opener reads the links and closes.
        accept();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        App* app = App::instance();
        const QString address = app ? app->VendorSite.SupportMail : QString();
        ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(
            QStringLiteral("An error occured sharing categories. Please contact ") + address);
        Debug::WarningFor(QStringLiteral("AddEditProjectCategories.pbOK.Action"), 5, std::current_exception());
    }
}

void AddEditProjectCategories::pbCancel_Action() {
    // Emptied before reject, so an opener that reads the property afterwards finds no links, not
    // even those of an OK that failed.
    NewProjectCategories.clear();
    reject();
}

// Each tick set here raises itemChanged, but the handler returns at once for a ticked row, so
// mWriting is not needed.
void AddEditProjectCategories::pbSelectAll_Action() {
    try {
        for (int i = 0; i < lbCategories->topLevelItemCount(); ++i) {
            // A divider row has no tick box and gets none.
            QTreeWidgetItem* item = lbCategories->topLevelItem(i);
            if (item && item->data(kTickColumn, Qt::CheckStateRole).isValid())
                item->setCheckState(kTickColumn, Qt::Checked);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectCategories.pbSelectAll.Action"), 3, std::current_exception());
    }
}

void AddEditProjectCategories::pbNewCategory_Action() {
    try {
        // Has to come before Populate, which clears the rows and the ticks with them. A category
        // made in the dialog is not in this cache, so it is listed unticked unless the keepers
        // report it shared or used.
        SaveCategoriesToCache();
        NewCategoryDialog* dialog = NewCategoryDialog::Shared(this);
        // The dialog may be open already for another chooser (the session
        // list's menu, which gives what it receives to its sessions): what
        // is made here is only listed here, after the rebuild.
        dialog->DropCreator();
        dialog->setWindowModality(Qt::WindowModal);
        NewCategoryDialog::WaitForCategory(dialog);
        // The rows are a snapshot of the keeper's list and do not follow it, so the rebuild has to
        // come after the wait.
        Populate();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectCategories.pbNewCategory.Action"), 3, std::current_exception());
    }
}

// Saves the ticks, opens the category editor and rebuilds. A cached category that the keeper no
// longer lists gets no row, so its saved tick has no effect.
void AddEditProjectCategories::pbEditCategories_Action() {
    try {
        SaveCategoriesToCache();
        if (App* app = App::instance())
            ShellCommands::Of().mEditCategoriesMenu();
        Populate();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectCategories.pbEditCategories.Action"), 3,
                          std::current_exception());
    }
}

QVariant AddEditProjectCategories::NewProjectCategoriesValue() const {
    // QVariant hands a value back by its exact type, so the links are copied into a vector of base
    // pointers, the type the property promises. The link objects themselves are shared.
    std::vector<SyncableDataPtr> links(NewProjectCategories.begin(), NewProjectCategories.end());
    return QVariant::fromValue(links);
}
