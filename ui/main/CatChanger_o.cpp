#include "ui/main/CatChanger_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "storage/datafile/File.h"
#include "settings/Preferences_o.h"

#include <typeinfo>

const QString CatChanger_o::kNewCategory = QStringLiteral("New Category...");

std::function<std::shared_ptr<Category>(CatChanger_o&)>& CatChanger_o::DefaultNewCategoryDialog() {
    static std::function<std::shared_ptr<Category>(CatChanger_o&)> dialog;
    return dialog;
}

std::function<void()>& CatChanger_o::DefaultEditCategoriesMenu() {
    static std::function<void()> manager;
    return manager;
}
const QString CatChanger_o::kEditMenu = QStringLiteral("Edit Menu...");

namespace {
const QString kDivider = QStringLiteral("---");

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

CatKeeper_o* categoryStore() {
    App* app = App::instance();
    return app ? app->CatKeeper.get() : nullptr;
}
}  // namespace

CatChanger_o::CatChanger_o(QWidget* parent) : QComboBox(parent) {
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
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { Event_Change(); });
}

CatChanger_o::~CatChanger_o() {
    if (!mKilled)
        Event_Close();
    *mSelf = nullptr;
}

void CatChanger_o::Init(bool showHeaders) {
    mShowHeaders = showHeaders;
    if (CatKeeper_o* store = categoryStore()) {
        store->Subscribe(mListener);
        mSubscribedToStore = true;
    }
    Update();
}

void CatChanger_o::SetSession(const std::shared_ptr<Session>& session) {
    if (session == mSession)
        return;
    try {
        if (mSession)
            mSession->Unsubscribe(mListener.get());
        mSession = session;
        if (mSession) {
            mSession->Subscribe(mListener);
            SetCurrent(mSession);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.SetSession"), 3, &e);
    }
}

void CatChanger_o::SetCurrent(const std::shared_ptr<Category>& category) {
    if (category)
        SetCurrent(category->Name());
}

void CatChanger_o::SetCurrent(const std::shared_ptr<Session>& session) {
    if (session)
        SetCurrent(session->TheCategory());
}

void CatChanger_o::SetCurrent(const QString& name) {
    if (sameText(name, mCurrentSelection))
        return;
    mCurrentSelection = name;
    Update();
    myChange();
}

void CatChanger_o::Update() {
    if (mSession)
        SetCurrent(mSession->TheCategory());
    mDontChange = true;
    clear();
    QStringList names;
    GetAllNames(names);
    for (qsizetype i = 1; i < names.size(); ++i) {
        if (names[i] == kDivider)
            insertSeparator(count());
        else
            addItem(names[i]);
    }
    AddHeaders();
    SetShowExisting();
    mDontChange = false;
}

void CatChanger_o::AddHeaders() {
    if (!mShowHeaders)
        return;
    try {
        insertSeparator(count());
        addItem(kNewCategory);
        addItem(kEditMenu);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.AddHeaders"), 3, &e);
    }
}

void CatChanger_o::SetShowExisting() {
    try {
        if (SetPopupToThis(mCurrentSelection))
            return;
        CatKeeper_o* store = categoryStore();
        const auto noCategory = store ? store->GetNoCategory() : nullptr;
        if (noCategory && SetPopupToThis(noCategory->Name()))
            return;
        setCurrentIndex(count() > 0 ? 0 : -1);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.SetShowExisting"), 3, &e);
    }
}

bool CatChanger_o::SetPopupToThis(const QString& text) {
    if (text.isEmpty())
        return false;
    try {
        for (int i = 0; i < count(); ++i) {
            if (!sameText(itemText(i), text))
                continue;
            mDontChange = false;
            if (currentIndex() == i)
                Event_Change();  // selecting the selected row is still a choice
            else
                setCurrentIndex(i);
            return true;
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.SetPopupToThis: ") + QString::fromLatin1(typeid(e).name()),
                       3);
        mDontChange = false;
    }
    return false;
}

void CatChanger_o::Event_Change() {
    if (File::FileLoaded)
        myChange();
}

void CatChanger_o::myChange() {
    if (mDontChange)
        return;
    if (ChangedCheckHeaders())
        return;
    mCurrentSelection = currentText();
    ChangedCheckBody();
    if (mSession)
        mSession->SetTheCategory(GetCategory());
}

bool CatChanger_o::ChangedCheckHeaders() {
    const QString text = currentText();
    if (sameText(text, kNewCategory)) {
        const auto& dialog = NewCategoryDialog ? NewCategoryDialog : DefaultNewCategoryDialog();
        const std::shared_ptr<Category> created = dialog ? dialog(*this) : nullptr;
        if (created) {
            // The session first: showing the name rebuilds the rows from the
            // bound session's category.
            if (mSession)
                mSession->SetTheCategory(created);
            SetCurrent(created->Name());
        } else {
            SetShowExisting();
        }
        return true;
    }
    if (sameText(text, kEditMenu)) {
        if (EditCategoriesMenu)
            EditCategoriesMenu();
        else if (DefaultEditCategoriesMenu())
            DefaultEditCategoriesMenu()();
        Update();
        return true;
    }
    if (sameText(text.left(8), QStringLiteral("Multiple"))) {
        Q_EMIT SetMultiple();
        return true;
    }
    return false;
}

void CatChanger_o::ChangedCheckBody() {
    mCurrentSelection = currentText();
}

std::shared_ptr<Category> CatChanger_o::GetCategory() {
    try {
        if (CatKeeper_o* store = categoryStore()) {
            if (auto found = store->FindCategory(mCurrentSelection, false))
                return found;
        }
        App* app = App::instance();
        return app && app->Prefs ? app->Prefs->GetDefaultCat() : nullptr;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.GetCategory: ") + QString::fromLatin1(typeid(e).name()), 3);
        return nullptr;
    }
}

void CatChanger_o::GetAllNames(QStringList& names) {
    names = QStringList{QString()};
    if (CatKeeper_o* store = categoryStore())
        store->GetCatList(names, false);
}

bool CatChanger_o::ReceiveBC(const QVariant& value) {
    if (mKilled) {
        Debug::Warning(QStringLiteral("CatChanger_o.ReceiveBC But I'm dead!"), 3);
        return false;
    }
    if (App::Quitting())
        return false;
    try {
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

void CatChanger_o::ReceiveBCDelete(const QVariant&) {}

void CatChanger_o::Event_Close() {
    try {
        Q_EMIT MyClose();
        if (mSession)
            mSession->Unsubscribe(mListener.get());
        if (mSubscribedToStore) {
            if (CatKeeper_o* store = categoryStore())
                store->Unsubscribe(mListener.get());
            mSubscribedToStore = false;
        }
        mSession.reset();
        mKilled = true;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("CatChanger_o.Close"), 3, &e);
    }
}
