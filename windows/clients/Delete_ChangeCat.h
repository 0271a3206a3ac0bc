#pragma once

#include <QDialog>

#include <memory>

class CatChanger_o;
class Category;
class PushButtonAutoAdjust;
class QLabel;

// The modal dialog that asks which category takes the place of a category
// being deleted while sessions or projects still use it. It changes no
// record: OK leaves the choice in CategoryDrop; Cancel, the close box and
// the "Close" menu item leave it empty. Main thread only.
class Delete_ChangeCat : public QDialog {
    Q_OBJECT
public:
    Delete_ChangeCat(const std::shared_ptr<Category>& toDelete, const std::shared_ptr<Category>& suggested,
                     QWidget* parent = nullptr);
    ~Delete_ChangeCat() override;

    // The replacement chosen with OK; empty means cancelled.
    std::shared_ptr<Category> CategoryDrop;

    QLabel* Canvas1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* CurrentCat = nullptr;
    QLabel* Label3 = nullptr;
    CatChanger_o* CatMenu = nullptr;
    PushButtonAutoAdjust* CancelBut = nullptr;
    PushButtonAutoAdjust* OkBut = nullptr;

    void OkBut_Action();
    void CancelBut_Action();
    // The "Close" item of the menu bar.
    Q_INVOKABLE bool Close_Action();

private:
    void CatMenu_Open();
    std::shared_ptr<Category> CategorytoDelete;
    std::shared_ptr<Category> suggestedCategory;
};
