#pragma once

#include <QDialog>
#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class Category;
class Project;
class ProjectAvailableCategory;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Share Categories": the owner of a team project ticks the categories its
// team may use. A category already shared with the project or used in it is
// ticked and stays ticked. OK hands the opener one project-category link per
// ticked category (NewProjectCategories); the opener announces them when its
// own OK is pressed. New Category... and Edit Categories... rebuild the list
// with the user's ticks kept. Modal over the team window; main thread.
class AddEditProjectCategories : public QDialog {
    Q_OBJECT
    // The links for an opener that knows the window only by its name: a
    // std::vector<std::shared_ptr<SyncableData>>.
    Q_PROPERTY(QVariant NewProjectCategories READ NewProjectCategoriesValue)
public:
    explicit AddEditProjectCategories(QWidget* parent = nullptr);
    ~AddEditProjectCategories() override;

    void Init(const std::shared_ptr<Project>& project);
    void Populate();
    void SaveCategoriesToCache();
    QVariant NewProjectCategoriesValue() const;

    // The handlers (the buttons call them).
    void pbOK_Action();
    void pbCancel_Action();
    void pbSelectAll_Action();
    void pbNewCategory_Action();
    void pbEditCategories_Action();

    // The row's category (null for a divider) and whether it is ticked.
    std::shared_ptr<Category> CategoryAt(int row) const;
    bool Ticked(int row) const;
    // Ticks or unticks a row as the user would.
    void SetTicked(int row, bool ticked);

    std::shared_ptr<Project> theProject;
    std::vector<std::shared_ptr<Category>> CategoriesTickedCache;
    std::vector<std::shared_ptr<ProjectAvailableCategory>> NewProjectCategories;
    // The opener's receiver of the result (WindowMakers::Request's
    // categoriesChosen): handed NewProjectCategories when OK is pressed.
    std::function<void(const QList<std::shared_ptr<ProjectAvailableCategory>>&)> CategoriesChosen;

    QLabel* Label1 = nullptr;
    QTreeWidget* lbCategories = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* pbSelectAll = nullptr;
    QPushButton* pbNewCategory = nullptr;
    QPushButton* pbEditCategories = nullptr;

private:
    void lbCategories_CellAction(QTreeWidgetItem* item, int column);
    bool sharedOrUsed(const std::shared_ptr<Category>& cat) const;
    // While the window writes ticks itself, itemChanged is not the user's.
    bool mWriting = false;
};
