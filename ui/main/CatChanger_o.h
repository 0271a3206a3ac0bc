#pragma once

#include "core/bus/BroadcastListener.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Category;
class Session;

// The popup menu from which the user picks a session's category: the
// categories of the store in menu order, a separator wherever the user put a
// divider, and, when asked for, the command rows "New Category..." and
// "Edit Menu...". Bound to a session, it shows that session's category,
// follows the session and the category store on the message bus, and writes
// the user's choice into the session at once.
//
// Choosing a row by keyboard (typing the first letters of a name) is the
// combo box's own. Selecting a row by code counts as a choice, as a click
// does. Main thread only; works without being shown.
class CatChanger_o : public QComboBox {
    Q_OBJECT
public:
    static const QString kNewCategory;  // "New Category..."
    static const QString kEditMenu;     // "Edit Menu..."

    explicit CatChanger_o(QWidget* parent = nullptr);
    ~CatChanger_o() override;

    // Sets whether the command rows follow, subscribes to the category store
    // and builds the rows.
    void Init(bool showHeaders);
    // Binds the popup to a session (none unbinds, leaving rows and choice).
    void SetSession(const std::shared_ptr<Session>& session);
    // Shows the category / the session's category (nothing for none).
    void SetCurrent(const std::shared_ptr<Category>& category);
    void SetCurrent(const std::shared_ptr<Session>& session);
    // Shows the named category and applies it; nothing when it is the shown
    // one (letter case ignored).
    void SetCurrent(const QString& name);
    // Rebuilds the rows and selects the shown category.
    void Update();
    // The shown category, else the preferences' default category.
    std::shared_ptr<Category> GetCategory();
    // Selects the first row of that text (letter case ignored); false when
    // there is none.
    bool SetPopupToThis(const QString& text);
    // Selects the shown category's row, else "No Category", else row 0.
    void SetShowExisting();

    // Hooks a derived popup replaces (the report window's).
    virtual void GetAllNames(QStringList& names);
    virtual void AddHeaders();
    virtual bool ChangedCheckHeaders();
    virtual void ChangedCheckBody();
    // A post of the category store (rebuild) or of the bound session (show
    // its category). Refused after closing and for anything else.
    virtual bool ReceiveBC(const QVariant& value);
    virtual void ReceiveBCDelete(const QVariant& value);

    // The host closes the popup: raises MyClose, ends both subscriptions and
    // refuses posts from then on. Also run on destruction.
    void Event_Close();

    // The dialogs the command rows open. Hosts set them; a missing
    // new-category dialog counts as cancelled, a missing manager as closed.
    // The dialog returns the category it created, or nullptr.
    std::function<std::shared_ptr<Category>(CatChanger_o&)> NewCategoryDialog;
    std::function<void()> EditCategoriesMenu;
    // What a popup without its own hooks uses (the category windows fill
    // them when they register).
    static std::function<std::shared_ptr<Category>(CatChanger_o&)>& DefaultNewCategoryDialog();
    static std::function<void()>& DefaultEditCategoriesMenu();

    const QString& CurrentSelection() const { return mCurrentSelection; }
    bool ShowHeaders() const { return mShowHeaders; }
    bool Killed() const { return mKilled; }
    std::shared_ptr<Session> theSession() const { return mSession; }

Q_SIGNALS:
    void MyClose();
    void SetMultiple();

protected:
    // The selected row changed (by the user or by code).
    virtual void Event_Change();
    void myChange();

    bool mDontChange = false;
    QString mCurrentSelection;

private:
    bool mShowHeaders = false;
    bool mKilled = false;
    bool mSubscribedToStore = false;
    std::shared_ptr<Session> mSession;
    std::shared_ptr<FunctionListener> mListener;
    // The listener reaches the popup through this; cleared on destruction.
    std::shared_ptr<CatChanger_o*> mSelf;
};
