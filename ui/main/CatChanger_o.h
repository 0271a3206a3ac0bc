#pragma once

#include "core/bus/BroadcastListener.h"

#include <QComboBox>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Category;
class Session;

// The popup menu from which the user picks a session's category: the
// categories of the store in menu order, a separator wherever the user put a
// divider, and, when asked for, the command rows "New Category..." and
// "Edit Menu...". Bound to a session, it shows that session's category,
// follows the session and the category store on the message bus, and writes
// the user's choice into the session at once.
//
// Every category row carries its category, and every command row its
// command, set where the row is made: a choice acts on the row's own record
// (two categories of one name, or of names that differ only in case, stay
// apart) and a category named like a command is still a category. Only the
// user's pick (a click, or a key that moves the selection) is a choice;
// showing a category, rebuilding the rows and selecting a row by code change
// no record. Main thread only; works without being shown.
class CatChanger_o : public QComboBox {
    Q_OBJECT
public:
    static const QString kNewCategory;  // "New Category..."
    static const QString kEditMenu;     // "Edit Menu..."
    // What a row carries: its category (Qt::UserRole) or its command.
    enum Command { kNoCommand = 0, kNewCommand, kEditCommand, kAllCommand, kMultipleCommand };
    static constexpr int kCategoryRole = Qt::UserRole;
    static constexpr int kCommandRole = Qt::UserRole + 1;

    explicit CatChanger_o(QWidget* parent = nullptr);
    ~CatChanger_o() override;

    // Sets whether the command rows follow, subscribes to the category store
    // and builds the rows.
    void Init(bool showHeaders);
    // Binds the popup to a session (none unbinds, leaving rows and choice).
    void SetSession(const std::shared_ptr<Session>& session);
    // Shows the category / the session's category (nothing for none). The
    // session is not changed.
    void SetCurrent(const std::shared_ptr<Category>& category);
    void SetCurrent(const std::shared_ptr<Session>& session);
    // Shows the first category of the store with that name (letter case
    // ignored); nothing when it is the shown one or there is none.
    void SetCurrent(const QString& name);
    // Rebuilds the rows and selects the shown category.
    void Update();
    // The category of the selected row; with no category row selected the
    // shown category while the store holds it, else the preferences'
    // default category.
    std::shared_ptr<Category> GetCategory();
    // Selects the first category row of that name (letter case ignored) and
    // shows its category; false when there is none. Not a choice.
    bool SetPopupToThis(const QString& text);
    // Selects the row of this very category; false when it has none.
    bool SetPopupToThis(const std::shared_ptr<Category>& category);
    // Selects the shown category's row, else "No Category", else row 0.
    void SetShowExisting();
    // Selects the row and handles it as the user's pick (hosts and tests
    // that drive the popup); false for a row that is no category or command.
    bool Choose(int row);

    // The row's category (none for a command or separator) and command.
    std::shared_ptr<Category> CategoryAt(int row) const;
    int CommandAt(int row) const;
    // The first row of the command, or -1.
    int RowOfCommand(int command) const;

    // Hooks a derived popup replaces (the report window's): the rows'
    // categories in menu order with nullptr for a divider, and the command
    // rows.
    virtual void GetAllCategories(std::vector<std::shared_ptr<Category>>& rows);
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

    // The name of the shown category.
    const QString& CurrentSelection() const { return mCurrentSelection; }
    std::shared_ptr<Category> Shown() const { return mShown; }
    bool ShowHeaders() const { return mShowHeaders; }
    bool Killed() const { return mKilled; }
    std::shared_ptr<Session> theSession() const { return mSession; }

Q_SIGNALS:
    void MyClose();
    void SetMultiple();

protected:
    // The user picked the selected row.
    virtual void Event_Change();
    void myChange();
    // Adds a command row at the end.
    void addCommandRow(const QString& text, int command);
    // Selects the row by code: nothing is applied.
    void selectRow(int row);
    // Makes the category the shown one (its name the selection).
    void showCategory(const std::shared_ptr<Category>& category);

    bool mDontChange = false;
    QString mCurrentSelection;

private:
    std::shared_ptr<Category> mShown;
    bool mShowHeaders = false;
    bool mKilled = false;
    bool mSubscribedToStore = false;
    std::shared_ptr<Session> mSession;
    std::shared_ptr<FunctionListener> mListener;
    // The listener reaches the popup through this; cleared on destruction.
    std::shared_ptr<CatChanger_o*> mSelf;
};
