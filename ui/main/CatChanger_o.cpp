/*
 * Keeps a combo box of categories in step with a session and the category store, and writes the
 * user's pick back to the session. Update is the centre: it takes the bound session's category,
 * rebuilds the rows and lets SetShowExisting select one. mShown carries the category across
 * rebuilds, while mDontChange is set as long as code moves rows or selection. A pick runs through
 * Event_Change and myChange, which tries the command rows before the categories. Posts from the
 * store and the session arrive through mListener and end in ReceiveBC.
 */
#include "ui/main/CatChanger_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "storage/datafile/File.h"
#include "settings/Preferences_o.h"

#include <typeinfo>

const QString CatChanger_o::kNewCategory = QStringLiteral("New Category...");
const QString CatChanger_o::kEditMenu = QStringLiteral("Edit Menu...");

// Returns a reference to one shared slot that is created on first use, so it can be filled before
// any popup exists.
std::function<std::shared_ptr<Category>(CatChanger_o&)>& CatChanger_o::DefaultNewCategoryDialog() {
    static std::function<std::shared_ptr<Category>(CatChanger_o&)> dialog;
    return dialog;
}

std::function<void()>& CatChanger_o::DefaultEditCategoriesMenu() {
    static std::function<void()> manager;
    return manager;
}

namespace {
bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Null while there is no App or it has no store; callers check for that.
CatKeeper_o* categoryStore() {
    App* app = App::instance();
    return app ? app->CatKeeper.get() : nullptr;
}
}  // namespace

CatChanger_o::CatChanger_o(QWidget* parent) : QComboBox(parent) {
    // The listener's functions hold this only weakly. Should the listener outlive the popup, a
    // late post finds no popup and is dropped.
    mSelf = std::make_shared<CatChanger_o*>(this);
    std::weak_ptr<CatChanger_o*> self = mSelf;
    mListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) {
            auto popup = self.lock();
            return popup && *popup ? (*popup)->ReceiveBC(value) : false;
        },
        [self](const QVariant& value) {
            if (auto popup = self.lock(); popup && *popup)
                (*popup)->ReceiveBCDelete(value);
        });
    // Only the user's pick is a choice: the combo box reports it as an
    // activation (a click, or a key that moves the selection). Rows the
    // popup selects itself while it shows a category change nothing.
    connect(this, &QComboBox::activated, this, [this](int) { Event_Change(); });
}

CatChanger_o::~CatChanger_o() {
    // A host that has already closed the popup does not get a second MyClose from here.
    if (!mKilled)
        Event_Close();
    *mSelf = nullptr;
}

void CatChanger_o::Init(bool showHeaders) {
    mShowHeaders = showHeaders;
    if (CatKeeper_o* store = categoryStore()) {
        store->Subscribe(mListener);
        // Remembered so that Event_Close ends the store subscription only if one was made.
        mSubscribedToStore = true;
    }
    Update();
}

void CatChanger_o::SetSession(const std::shared_ptr<Session>& session) {
    if (session == mSession)
        return;
    try {
        // The old session is let go first, or its posts would go on changing a popup that now
        // belongs to another.
        if (mSession)
            mSession->Unsubscribe(mListener.get());
        mSession = session;
        if (mSession) {
            mSession->Subscribe(mListener);
            // Needs mSession to be set already, because the rebuild takes the category from there.
            SetCurrent(mSession);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.SetSession"), 3, &e);
    }
}

void CatChanger_o::showCategory(const std::shared_ptr<Category>& category) {
    mShown = category;
    mCurrentSelection = category ? category->Name() : QString();
}

void CatChanger_o::SetCurrent(const std::shared_ptr<Category>& category) {
    if (!category)
        return;
    // Both tests are needed: when the shown category had no row, a fall-back row is selected while
    // mShown still names the category, and then a rebuild is due.
    if (category == mShown && CategoryAt(currentIndex()) == category)
        return;
    showCategory(category);
    Update();
}

void CatChanger_o::SetCurrent(const std::shared_ptr<Session>& session) {
    if (session)
        SetCurrent(session->TheCategory());
}

void CatChanger_o::SetCurrent(const QString& name) {
    if (sameText(name, mCurrentSelection))
        return;
    CatKeeper_o* store = categoryStore();
    if (const auto found = store ? store->FindCategory(name, false) : nullptr) {
        SetCurrent(found);
        return;
    }
    mShown.reset();
    mCurrentSelection = name;
    Update();
}

void CatChanger_o::Update() {
    // A bound session decides what is shown, whatever was set before the rebuild.
    if (mSession)
        showCategory(mSession->TheCategory());
    // Clearing and filling the box moves its current row; until the flag is cleared, myChange
    // ignores such moves.
    mDontChange = true;
    clear();
    std::vector<std::shared_ptr<Category>> rows;
    GetAllCategories(rows);
    for (const auto& category : rows) {
        // A null entry stands for a divider and becomes a separator.
        if (!category)
            insertSeparator(count());
        else
            addItem(category->Name(), QVariant::fromValue(category));
    }
    AddHeaders();
    SetShowExisting();
    mDontChange = false;
}

void CatChanger_o::addCommandRow(const QString& text, int command) {
    addItem(text);
    // The command has its own role, so the row's category role stays empty and CategoryAt gives
    // null for it.
    setItemData(count() - 1, command, kCommandRole);
}

void CatChanger_o::AddHeaders() {
    if (!mShowHeaders)
        return;
    try {
        insertSeparator(count());
        addCommandRow(kNewCategory, kNewCommand);
        addCommandRow(kEditMenu, kEditCommand);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.AddHeaders"), 3, &e);
    }
}

std::shared_ptr<Category> CatChanger_o::CategoryAt(int row) const {
    if (row < 0 || row >= count())
        return nullptr;
    return itemData(row, kCategoryRole).value<std::shared_ptr<Category>>();
}

int CatChanger_o::CommandAt(int row) const {
    if (row < 0 || row >= count())
        return kNoCommand;
    // A row without a command has no data here, which reads as 0. That is why kNoCommand has to
    // remain 0.
    return itemData(row, kCommandRole).toInt();
}

int CatChanger_o::RowOfCommand(int command) const {
    for (int i = 0; i < count(); ++i)
        if (CommandAt(i) == command)
            return i;
    return -1;
}

void CatChanger_o::selectRow(int row) {
    // Update gets here through SetShowExisting with the flag already set. Putting back the former
    // value, not false, keeps it set until the rebuild is done.
    const bool was = mDontChange;
    mDontChange = true;
    setCurrentIndex(row);
    mDontChange = was;
}

void CatChanger_o::SetShowExisting() {
    try {
        // The shown category keeps its place in the popup only; a session
        // bound to a category that has no row (an archived one) keeps it.
        // One merged away meanwhile is shown as its successor.
        if (const auto live = LiveRecord::Of(mShown); live && live != mShown)
            mShown = live;
        // One deleted with nothing in its place (no work used it): the entry
        // bound here becomes work under its project's default, so that is
        // the category to show, not the first row.
        if (mShown && !LiveRecord::Of(mShown) && mSession && mSession->myProject())
            if (const auto fallback = mSession->myProject()->DefaultCategory(); LiveRecord::IsLive(fallback))
                mShown = fallback;
        // Matches the record itself and, on success, also refreshes the selection's name, which
        // may differ after one of the replacements above.
        if (mShown && SetPopupToThis(mShown))
            return;
        // From here on only the selected row moves; mShown and the name stay as they were.
        CatKeeper_o* store = categoryStore();
        const auto noCategory = store ? store->GetNoCategory() : nullptr;
        for (int i = 0; noCategory && i < count(); ++i) {
            if (CategoryAt(i) == noCategory) {
                selectRow(i);
                return;
            }
        }
        // An empty box gets -1, which means no selection.
        selectRow(count() > 0 ? 0 : -1);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.SetShowExisting"), 3, &e);
    }
}

bool CatChanger_o::SetPopupToThis(const std::shared_ptr<Category>& category) {
    if (!category)
        return false;
    for (int i = 0; i < count(); ++i) {
        if (CategoryAt(i) == category) {
            selectRow(i);
            showCategory(category);
            return true;
        }
    }
    return false;
}

bool CatChanger_o::SetPopupToThis(const QString& text) {
    if (text.isEmpty())
        return false;
    try {
        for (int i = 0; i < count(); ++i) {
            const auto category = CategoryAt(i);
            // Separators and command rows have no category, so a search for "New Category..."
            // finds only a category of that name.
            if (category && sameText(itemText(i), text)) {
                selectRow(i);
                showCategory(category);
                return true;
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.SetPopupToThis: ") + QString::fromLatin1(typeid(e).name()),
                       3);
        mDontChange = false;
    }
    return false;
}

bool CatChanger_o::Choose(int row) {
    // A separator and a row out of range have neither category nor command. True means the row
    // could be picked, not that a record changed: Event_Change may still ignore it.
    if (!CategoryAt(row) && CommandAt(row) == kNoCommand)
        return false;
    selectRow(row);
    Event_Change();
    return true;
}

void CatChanger_o::Event_Change() {
    // While no file is loaded a pick moves the box but is not applied to anything.
    if (File::FileLoaded)
        myChange();
}

void CatChanger_o::myChange() {
    if (mDontChange)
        return;
    // Commands go first: their rows have no category, so the check below would drop them unseen.
    if (ChangedCheckHeaders())
        return;
    const auto chosen = CategoryAt(currentIndex());
    if (!chosen)
        return;
    // Makes the pick the shown category before the session is changed. If the session then posts
    // its change, SetCurrent finds the category shown and selected, and skips the rebuild.
    ChangedCheckBody();
    // Choosing the row the session already shows changes nothing of it, its
    // rate included: set again, its category would bring the category's
    // rate in place of the session's own.
    if (mSession && mSession->TheCategory() != chosen)
        mSession->SetTheCategory(chosen);
}

bool CatChanger_o::ChangedCheckHeaders() {
    switch (CommandAt(currentIndex())) {
    case kNewCommand: {
        // The popup's own hook wins over the shared default. If neither is set, the result is
        // null, the same as a cancelled dialog.
        const auto& dialog = NewCategoryDialog ? NewCategoryDialog : DefaultNewCategoryDialog();
        const std::shared_ptr<Category> created = dialog ? dialog(*this) : nullptr;
        if (created) {
            // The session first: the rebuild shows the bound session's
            // category.
            if (mSession)
                mSession->SetTheCategory(created);
            showCategory(created);
            Update();
        } else {
            // The command row is still selected at this point, so cancelling moves the box back to
            // the shown category.
            SetShowExisting();
        }
        return true;
    }
    case kEditCommand:
        if (EditCategoriesMenu)
            EditCategoriesMenu();
        else if (DefaultEditCategoriesMenu())
            DefaultEditCategoriesMenu()();
        // Picks up what the manager may have changed and also takes the selection off the command
        // row.
        Update();
        return true;
    // AddHeaders here adds no such row; it takes a derived popup to offer one. The selection is
    // left where it is.
    case kMultipleCommand:
        Q_EMIT SetMultiple();
        return true;
    default:
        return false;
    }
}

void CatChanger_o::ChangedCheckBody() {
    showCategory(CategoryAt(currentIndex()));
}

std::shared_ptr<Category> CatChanger_o::GetCategory() {
    try {
        // A row or a shown category merged away since stands for its
        // successor; one deleted gives the default.
        if (auto selected = LiveRecord::Of(CategoryAt(currentIndex())))
            return selected;
        if (auto shown = LiveRecord::Of(mShown))
            return shown;
        App* app = App::instance();
        // Null is possible without an App or preferences, so callers have to check the result.
        return app && app->Prefs ? app->Prefs->GetDefaultCat() : nullptr;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.GetCategory: ") + QString::fromLatin1(typeid(e).name()), 3);
        return nullptr;
    }
}

void CatChanger_o::GetAllCategories(std::vector<std::shared_ptr<Category>>& rows) {
    CatKeeper_o* store = categoryStore();
    // Without a store the list is emptied, and Update then shows the command rows at most.
    rows = store ? store->GetCatMenu(false) : std::vector<std::shared_ptr<Category>>();
}

bool CatChanger_o::ReceiveBC(const QVariant& value) {
    if (mKilled) {
        Debug::Warning(QStringLiteral("CatChanger_o.ReceiveBC But I'm dead!"), 3);
        return false;
    }
    if (App::Quitting())
        return false;
    try {
        // Goes by the type of the value alone. A null pointer of either type counts as a wrong
        // type and is refused with a warning.
        if (value.canConvert<std::shared_ptr<CatKeeper_o>>() && value.value<std::shared_ptr<CatKeeper_o>>()) {
            Update();
            return true;
        }
        if (auto session = value.value<std::shared_ptr<Session>>()) {
            SetCurrent(session);
            return true;
        }
        Debug::Warning(QStringLiteral("CatChanger_o.ReceiveBC wrong type"), 3);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.ReceiveBC"), 3, &e);
    }
    return false;
}

// Nothing is done at the deletion itself; SetShowExisting deals with a category that is gone at
// the next rebuild.
void CatChanger_o::ReceiveBCDelete(const QVariant&) {}

void CatChanger_o::Event_Close() {
    try {
        // Raised while the session is still bound, so a receiver called directly can still read
        // theSession().
        Q_EMIT MyClose();
        if (mSession)
            mSession->Unsubscribe(mListener.get());
        if (mSubscribedToStore) {
            // Looked up afresh, as the store may already be gone when the popup closes.
            if (CatKeeper_o* store = categoryStore())
                store->Unsubscribe(mListener.get());
            mSubscribedToStore = false;
        }
        mSession.reset();
        // Set last, so an exception on the way leaves the popup open and the destructor tries
        // again.
        mKilled = true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.Close"), 3, &e);
    }
}
