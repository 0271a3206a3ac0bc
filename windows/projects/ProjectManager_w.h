#pragma once

#include <QDialog>
#include <QRect>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

class ManagerBox;
class Project;
class QLabel;
class QPushButton;

// The Edit Projects window: the active and the archived project lists side
// by side with the commands between them. Row edits stay in the lists until
// OK writes them back in one pass (window refreshes held back); Cancel
// writes nothing. New, Edit, Share and Merge act on the store at once.
// Main thread only.
class ProjectManager_w : public QDialog {
    Q_OBJECT
public:
    explicit ProjectManager_w(QWidget* parent = nullptr);

    // One queued deletion: the project, or none for a divider row; the
    // sessions it held when the user confirmed it, and the list its row
    // stood in.
    struct Queued {
        std::shared_ptr<Project> project;
        QString name;
        QSet<QString> sessions;
        ManagerBox* from = nullptr;
    };
    // The deletions in the order queued (the placeholder entry of the name
    // queue has no counterpart here).
    std::vector<Queued> ProjectsToDelete;
    bool ActiveBoxFocus = false;

    ManagerBox* ActiveBox = nullptr;
    ManagerBox* ArchiveBox = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* MoveBut = nullptr;
    QPushButton* MoveTop = nullptr;
    QPushButton* MoveUp = nullptr;
    QPushButton* MoveDown = nullptr;
    QPushButton* MoveBottom = nullptr;
    QPushButton* pbNew = nullptr;
    QPushButton* DividerBut = nullptr;
    QPushButton* pbEditBut = nullptr;
    QPushButton* pbShare = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* Alphabetize = nullptr;
    QPushButton* Merge = nullptr;
    QLabel* HelpText = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* OKBut = nullptr;

    void Init();
    // Queues the project; `asked` is the work (session UIDs) it held when
    // the user agreed to delete it, none for the work it holds now.
    void AddProjectToBeDeleted(const std::shared_ptr<Project>& project, const QString& name,
                               ManagerBox* from = nullptr, const QSet<QString>* asked = nullptr);
    // The visible sessions and expenses the project holds now, by UID.
    static QSet<QString> WorkOf(const Project& project);
    // The window height for the longer list's row count on a screen of that
    // available height.
    static int HeightFor(int rows, int availableHeight);

    void OKBut_Action();
    void MoveBut_Action();
    void DeleteButton_Action();
    void DividerBut_Action();
    void pbNew_Action();
    void Alphabetize_Action();
    void pbEditBut_Action();
    void Merge_Action();
    void pbShare_Action();
    void MoveUp_Action();
    void MoveDown_Action();
    void MoveTop_Action();
    void MoveBottom_Action();
    // The list the commands act on.
    ManagerBox* FocusedList() const;
    // Enables the commands for the selection of a list.
    void ListChanged(ManagerBox* list);

    Q_INVOKABLE void EnableMenuItems();
    // The lists follow the store after records changed under them (a sync
    // while the window is open): when the user has changed nothing, they
    // are made again as opening makes them; else every row shows its
    // project as it is now (its name, and the tick and the list the user
    // left as shown), rows of deleted projects go, and a project new to the
    // store joins the end of its list. The store's change notices, the full
    // refresh and the end of a freeze (ReplayFrozenUpdates, called by name)
    // run it.
    void RefreshLists();
    Q_INVOKABLE void ReplayFrozenUpdates();

    // Test seam: called with each active-list project before OK writes its
    // flags (where a failing setter lands in the middle of the pass).
    static std::function<void(Project&)>& FaultInOKForTests();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sizeToLists();
    // Asks again about each queued project that took in work since it was
    // queued; one the user keeps is queued no more and gets its row back.
    void askAboutWorkThatCameSinceDeleting();
    struct Anchor {
        QWidget* widget;
        QRect frame;
        QString anchors;  // "L", "T", "R", "B"
    };
    std::vector<Anchor> m_anchors;
    bool m_initDone = false;
    // Each listed project's list and tick as the window showed them (at
    // opening, or when a refresh showed it): OK writes only what the user
    // changed, so that a project archived, brought back or made a favourite
    // elsewhere meanwhile keeps that change when the user left its row alone.
    // The favourite tick as the user saw it: the archived list hides its
    // ticks, so a row shown there was seen with none.
    struct ShownState {
        bool archived = false;
        std::optional<bool> favourite;
    };
    std::map<std::shared_ptr<Project>, ShownState> m_shownStates;
    void noteShownStates(bool afresh);
    // A row the user left as shown follows its project's favourite flag and
    // archived state changed elsewhere.
    void followChangesElsewhere();
    // Set once the window is finished: the store's notices then refresh no
    // rows.
    bool m_closed = false;
};
