#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class Category;
class ManagerBoxCat_old;
class QLabel;
class QPushButton;

// The simple category manager, "Edit Category Menu" with one list: every
// category, archived ones too, in menu order with its dividers. Order,
// dividers and deletions are staged; OK applies them (the store's list
// becomes the listed categories), resets the category sort of the main
// windows and refreshes the windows that show categories. Modal; main thread.
class CategoryManager_old : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 416;

    explicit CategoryManager_old(QWidget* parent = nullptr);
    ~CategoryManager_old() override;

    void Init();
    // The list's rename (with a category: only its own rows).
    void ChangeCatName(const QString& oldName, const QString& newName,
                       const std::shared_ptr<Category>& only = nullptr);
    // Removes selected dividers, queues the selected categories with their
    // replacements and removes their rows; keeps at least one category.
    void Delete();
    bool IsCategoryBoxAlphabetical() const;
    void OK();
    // Refills the list from the store (dropping the list's changes).
    void Update();
    // The list follows the store after records changed under it (a sync
    // while the window is open): refilled when the user has changed
    // nothing, else every row shows its category as it is now, rows of
    // deleted categories go and a new category joins the end. The full
    // refresh and the end of a freeze (ReplayFrozenUpdates) run it.
    void RefreshList();
    Q_INVOKABLE void ReplayFrozenUpdates();
    // Opens the simple edit dialog on the selected row's category.
    void Edit();
    static int OpeningHeight(int rows, int availableHeight);
    // The File menu's Close Window item: closes like Cancel.
    Q_INVOKABLE bool Close_Action();

    std::vector<std::shared_ptr<Category>> DeletedCategories;
    std::vector<std::shared_ptr<Category>> ReplacementCategories;

    ManagerBoxCat_old* CatBox = nullptr;
    QPushButton* MoveTop = nullptr;
    QPushButton* MoveUp = nullptr;
    QPushButton* MoveDown = nullptr;
    QPushButton* MoveBottom = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* EditBut = nullptr;
    QPushButton* DeleteBut = nullptr;
    QPushButton* pbAlphabetize = nullptr;
    QPushButton* pbShare = nullptr;
    QPushButton* AddCatBut = nullptr;
    QPushButton* AddSeparatorBut = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* OKBut = nullptr;

private:
    bool mRefreshRegistered = false;
    // Set from OK on: the store's notices of OK's own changes, and any after
    // the window closed, leave the list as it is.
    bool mApplying = false;
    // While Delete asks its questions (where the hours go, whether to delete
    // a team's category), the list keeps the rows the run walks: a refresh
    // asked meanwhile waits for the run's end.
    bool mDeleting = false;
    bool mRefreshWaiting = false;
};
