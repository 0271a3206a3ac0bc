#pragma once

#include <QDialog>

#include <memory>

class Category;
class QComboBox;
class QLabel;
class QPushButton;

// The delete-category dialog: asks which category takes over the sessions
// and project defaults of a category being deleted. OK with the category
// itself chosen is refused; otherwise the choice is kept in CategoryDrop.
// Cancel leaves CategoryDrop null. Modal; main thread.
class Delete_ChangeCat : public QDialog {
    Q_OBJECT
public:
    Delete_ChangeCat(const std::shared_ptr<Category>& toDelete, const std::shared_ptr<Category>& suggestion,
                     QWidget* parent = nullptr);

    // Picks the menu's entry for the category (false when it is not listed).
    bool Choose(const std::shared_ptr<Category>& category);
    void OK_Action();

    std::shared_ptr<Category> CategoryDrop;
    QLabel* CurrentCategory = nullptr;
    QComboBox* CatMenu = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

private:
    std::shared_ptr<Category> mToDelete;
};
