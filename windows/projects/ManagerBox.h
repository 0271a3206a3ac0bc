#pragma once

#include "platform/Date.h"
#include "ui/main/ProjectMenuResponder.h"

#include <QTreeWidget>

#include <functional>

#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

class ProjectManager_w;
class QLabel;
class QMimeData;

// One row of a project list: a project row (check box, name, creation date)
// or a divider row ("---", nothing else). The row carries its project and
// its date; heading sorts go through ManagerBox::CompareRows.
class ManagerRow : public QTreeWidgetItem {
public:
    ManagerRow() = default;
    std::shared_ptr<Project> project;
    std::optional<Date> created;
    bool isDivider() const;
    bool operator<(const QTreeWidgetItem& other) const override;
};

// A list of the project manager: the active projects or the archived ones,
// with favourite ticks, divider rows, sorting, dragging between the lists,
// the delete keys, hover help, and the write-back of dividers and menu
// order on OK. Main thread only.
class ManagerBox : public QTreeWidget, public ProjectMenuResponder {
    Q_OBJECT
public:
    static inline const QString kDivider = QStringLiteral("---");
    // The drag data naming the list a drag starts from.
    static inline const QString kDragType = QStringLiteral("application/x-bellwick-bwdr");

    explicit ManagerBox(QWidget* parent = nullptr);

    bool ArchiveBox = false;
    QLabel* HelpText = nullptr;
    ProjectManager_w* ParentWin = nullptr;

    void Init(ProjectManager_w* window, QLabel* helpText, bool archiveBox);
    void Populate(const std::vector<std::shared_ptr<Project>>* projects);
    void CheckFavorites(const std::vector<std::shared_ptr<Project>>& favourites);
    void AddRow(const std::shared_ptr<Project>& project, bool atTop);
    void AddDivider();
    // Rows moved here from the other list, as one block in their order below
    // the first selected row (at the end with none selected): a project row
    // for each project, ticked as AddRow makes it, a divider for none.
    void AddMovedRows(const std::vector<std::shared_ptr<Project>>& projects);
    void AlphabetizeSelected();
    bool IsAlphabetical() const;
    void SaveDividers();
    void SetMenuOrder();
    int GetTotalProjects() const;
    int GetTotalSelectedProjects() const;
    bool hasMoreThanOne() const;
    void SetHelpText(const QString& text);
    void SetAllProjects() override;
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;

    // The rows as they stand now are the ones the window showed (after it
    // made them); EditedSinceShown tells whether the user changed their
    // order, dividers or ticks since.
    void NoteShown() { mShown = shownRows(); }
    bool EditedSinceShown() const { return shownRows() != mShown; }
    // Whether the user moved, added or took away rows since they were shown
    // (a changed tick alone is no change of the arrangement, nor is a
    // project row gone, with no divider below it, whose project `gone` says
    // is deleted here or elsewhere). `gone` is asked only about projects of
    // rows no longer shown, which may no longer exist: it must not read them.
    bool ArrangedSinceShown(const std::function<bool(const Project*)>& gone) const;
    // The rows made again from the projects in their order (those of
    // leaveOut passed over), ticked as the favourites say (the archived list
    // as it opens), with every tick the user changed since they were shown
    // changed again and the selection kept; false, with nothing done, when
    // the rows already stand so.
    bool RearrangeKeepingTicks(const std::vector<std::shared_ptr<Project>>& projects,
                               const std::vector<std::shared_ptr<Project>>* favourites,
                               const std::unordered_set<const Project*>& leaveOut);
    // Each project row shows its project's name and date as they are now;
    // the rows of deleted projects go.
    void RefreshRows();
    // The projects of the rows, for telling whether a project has one.
    std::unordered_set<const Project*> HeldProjects() const;
    // A project row at the end, ticked or not.
    void AppendRow(const std::shared_ptr<Project>& project, bool ticked);
    std::vector<std::shared_ptr<Project>> SelectedProjects() const;
    void SelectProjects(const std::vector<std::shared_ptr<Project>>& projects);

    // 36.104 operations.
    void Delete();
    std::vector<std::shared_ptr<Project>> GetSelectedSharedProjects() const;
    void MergeSelected();
    void Share();
    void EditProject();
    void GetNewProject();

    // Rows as the window reads them.
    ManagerRow* Row(int index) const;
    int RowCount() const { return topLevelItemCount(); }
    static bool IsDividerText(const QString& text) { return text == kDivider; }

    // The one name order of the heading sort, "Sort Selected" and the
    // alphabetical test: letter case ignored.
    static int CompareNames(const QString& a, const QString& b);
    // The heading sort's compare of two rows: -1, 0 or 1.
    int CompareRows(const ManagerRow& a, const ManagerRow& b, int column) const;

    // A drop carrying the drag data, from a widget of this process (source
    // null: from elsewhere, refused). row: where a drop within this list
    // lands (-1: the end).
    bool DropObject(const QMimeData* data, QWidget* source, int row);
    // The hover text for a pointer at (x, y) of the list's viewport, the
    // heading row counted as y below 20.
    QString HoverText(int x, int y) const;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ManagerRow* makeProjectRow(const std::shared_ptr<Project>& project, bool ticked);
    // Writes the row's project's name and creation date; a date that cannot
    // be read leaves the cell empty, is logged under the context and beeps.
    void writeProject(ManagerRow& row, const QString& context);
    static ManagerRow* makeDividerRow();
    int firstSelectedIndex() const;
    void beep() const;
    // Each row's project (none for a divider) and tick.
    std::vector<std::pair<const Project*, bool>> shownRows() const;
    std::vector<std::pair<const Project*, bool>> mShown;
};
