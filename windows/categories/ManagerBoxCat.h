#pragma once

#include "windows/categories/CategoryListBox.h"

class CategoryManager_old;
class CategoryManager_w;

// A list of the category manager: the active categories (CatBox) or the
// archived ones (ArchiveBox), each followed by a divider row where the
// category's divider flag is set. Deleting queues categories in the window;
// editing opens the edit dialog on the row's own category.
class ManagerBoxCat : public CategoryListBox {
    Q_OBJECT
public:
    explicit ManagerBoxCat(QWidget* parent = nullptr);

    // Keeps the window and fills the list (archived or active categories).
    void Init(CategoryManager_w* window, bool archived);
    void Populate(bool archived);
    // Removes selected dividers, queues the selected categories in the
    // window with a replacement (asked for a category in use) and removes
    // their rows. Cancel in a question stops the run.
    void Delete();
    // Edits the selected row's category; its row follows a rename.
    void EditCategory();
    // Each category's divider flag from whether a divider row follows it.
    void SaveDividers();
    // The category's row leaves the archived list for the active one (at
    // the selected row there), so the manager's OK keeps it shown; one
    // queued for deletion is taken out of the queue.
    void Unarchived(const std::shared_ptr<Category>& cat) override;

    QPointer<CategoryManager_w> Window;
};

// The one list of the simple category manager: every category in menu
// order, archived ones too.
class ManagerBoxCat_old : public CategoryListBox {
    Q_OBJECT
public:
    explicit ManagerBoxCat_old(QWidget* parent = nullptr);

    void Init(CategoryManager_old* window);
    // Re-sorts the store by menu order and lists it.
    void Populate();
    // A category shown again that was queued for deletion leaves the queue
    // and gets its row back (at the selected row).
    void Unarchived(const std::shared_ptr<Category>& cat) override;

    QPointer<CategoryManager_old> Window;
};
