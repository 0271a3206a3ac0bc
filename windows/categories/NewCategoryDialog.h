#pragma once

#include "ui/controls/BWWindow.h"

#include <QPointer>

#include <memory>

class CanvasRetina;
class CatMaker;
class Category;
class QLabel;
class QLineEdit;
class QPushButton;

// "Create New Category": the one dialog in which every place that offers a
// new category has the user name it and give it a rate. Each category it
// saves goes into the store (recorded for saving and cloud sync), the store
// is re-sorted, and the chooser that opened the dialog is handed it.
// "Save, Add Another" saves and starts over. The application keeps one
// instance; closing it ends that instance. Main thread.
class NewCategoryDialog : public BWWindow {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 100;

    explicit NewCategoryDialog(QWidget* parent = nullptr);
    ~NewCategoryDialog() override;

    // The application's dialog: the open one, else a new one (its parent
    // given, so it goes with that window).
    static NewCategoryDialog* Shared(QWidget* parent = nullptr);
    // The open instance, or null.
    static NewCategoryDialog* Current();

    // Sets the chooser (replacing any earlier one), then Reset. A shared
    // chooser is kept while the dialog is open: the session list's menu
    // hands itself over and nothing else holds it once it has closed.
    void Init(const std::shared_ptr<CatMaker>& creator);
    void Init(CatMaker* creator);
    void Init(std::nullptr_t) { Init(std::shared_ptr<CatMaker>()); }
    // No chooser from now on, the fields as they are: for a caller that
    // takes the dialog as it stands but wants no other chooser to receive
    // what it makes.
    void DropCreator();
    // "Untitled Category" (all selected), the zero rate, focus on the name.
    void Reset();
    // Checks the fields and makes the category; true when this entry is done.
    bool CreateCategory();

    // Shown window-modal within the window (on its own without one),
    // without waiting.
    void ShowWithin(QWidget* window);
    // Shown modally; returns the last category this instance made while
    // shown so (null for none). The dialog is gone afterwards.
    static std::shared_ptr<Category> WaitForCategory(NewCategoryDialog* dialog);

    // The chooser when it is still there.
    CatMaker* Creator() const;
    std::shared_ptr<Category> TheCategory;

    QLineEdit* Name_f = nullptr;
    QLineEdit* Rate_f = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* AddAnotherBut = nullptr;
    QLabel* ColorPic = nullptr;
    QLabel* lHelp = nullptr;

protected:
    void Event_Open() override;

private:
    void OK_Action();
    void AddAnotherBut_Action();

    std::shared_ptr<CatMaker> mCreatorShared;
    QPointer<QObject> mCreatorObject;
    // A chooser that is no QObject is the caller's to keep alive.
    CatMaker* mCreatorRaw = nullptr;
    bool mCreatorIsObject = false;
    uint32_t mColor = 0;  // the swatch: black
};
