#pragma once

#include <QDialog>

#include <map>
#include <memory>
#include <vector>

class CanvasRetina;
class Category;
class ManagerBoxCat;
class QLabel;
class QPushButton;

// "Edit Category Menu": the active categories on the left, the archived
// ones on the right. Order, dividers, the list a category is in and
// deletions are staged in the window; OK applies them to the store in one
// pass and refreshes the windows, Cancel, the close box and the Close item
// drop them. New and edited categories reach the store at once through
// their dialogs. Modal; main thread.
class CategoryManager_w : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 416;

    explicit CategoryManager_w(QWidget* parent = nullptr);
    ~CategoryManager_w() override;

    // Fills both lists and sizes the window to the active rows.
    void Init();
    // The lists follow the store after records changed under them (a sync
    // while the window is open): when the user has changed nothing, they
    // are made again as opening makes them; else every row shows its
    // category as it is now, rows of deleted categories go, and a category
    // new to the store joins the end of its list. The full refresh and the
    // end of a freeze (ReplayFrozenUpdates, called by name) run it.
    void RefreshLists();
    Q_INVOKABLE void ReplayFrozenUpdates();
    // While a deletion asks its questions (where the hours go, whether to
    // delete a team's category), the lists keep the rows the run walks: a
    // refresh asked meanwhile waits for the run's end.
    void HoldRefreshes();
    void ReleaseRefreshes();
    // Applies the staged changes and closes.
    void OK();
    bool IsCategoryBoxAlphabetical() const;
    // The active list's rename (with a category: only its own rows).
    void ChangeCatName(const QString& oldName, const QString& newName,
                       const std::shared_ptr<Category>& only = nullptr);
    // The list the commands act on: CatBox while it had the focus last.
    ManagerBoxCat* CurrentList() const;
    // The height rule at opening, for an available screen height.
    static int OpeningHeight(int rows, int availableHeight);
    // The File menu's Close Window item: closes like Cancel.
    Q_INVOKABLE bool Close_Action();

    bool ActiveBoxFocus = false;
    std::vector<std::shared_ptr<Category>> DeletedCategories;
    std::vector<std::shared_ptr<Category>> ReplacementCategories;

    QLabel* Label1 = nullptr;
    ManagerBoxCat* CatBox = nullptr;
    QLabel* Label2 = nullptr;
    ManagerBoxCat* ArchiveBox = nullptr;
    QPushButton* MoveBut = nullptr;
    QPushButton* MoveTop = nullptr;
    QPushButton* MoveUp = nullptr;
    QPushButton* MoveDown = nullptr;
    QPushButton* MoveBottom = nullptr;
    QPushButton* AddCatBut = nullptr;
    QPushButton* AddSeparatorBut = nullptr;
    QPushButton* EditBut = nullptr;
    QPushButton* DeleteBut = nullptr;
    QPushButton* pbAlphabetize = nullptr;
    QPushButton* pbShare = nullptr;
    CanvasRetina* HelpTextInfoIcon = nullptr;
    QLabel* lHelpText = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* OKBut = nullptr;

private:
    bool mRefreshRegistered = false;
    // Set from OK on: the store's notices of OK's own changes, and any after
    // the window closed, leave the lists as they are.
    bool mApplying = false;
    int mRefreshesHeld = 0;
    bool mRefreshWaiting = false;
    // Whether each listed category was shown archived (at opening, or when a
    // refresh showed it): OK moves only the rows the user moved, so that a
    // category archived or brought back elsewhere meanwhile keeps that change
    // when the user left its row where it was.
    std::map<std::shared_ptr<Category>, bool> mShownArchived;
    void noteShownArchived(bool afresh);
    // A row the user left in the list that showed it goes to the other list
    // when its category was archived or brought back elsewhere.
    void followArchiveStates();
    // Moves the selected rows of the current list to the other one.
    void MoveBut_Action();
    void placeWindow();
};
