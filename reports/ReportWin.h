#pragma once

#include "ui/controls/DateBoundsList.h"
#include "ui/main/ProjectDisplayWin.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSet>

#include <memory>
#include <optional>

class BroadcastListener;
class Broadcaster;
class CatChanger_Report;
class CatPopupWin;
class EmployeeChanger;
class EmployeeDrawerWin;
class FunctionListener;
class GraphLargeWin;
class ProjectDrawerWin;
class ProjectsMenuRep_o;
class ReportDrawerWin;
class SessionBox_o;

// The stand-alone report window: a dark filter band (date range, total, and
// the project, category and team-member popups, each with the button of its
// drawer), the session list with its notes field, the panel shown when every
// session of the report is hidden, and the switch that shows or hides the
// chart. Its controls are made from one table in a fixed order (a later one
// lies above an earlier one) and keep their distances to the window edges
// they are anchored to.
//
// The window owns a selection bus on which its popups, its drawers and its
// session list keep one another in step. Main thread.
class ReportWin : public ProjectDisplayWin, public DateBoundsList {
    Q_OBJECT
public:
    struct ControlRow {
        const char* name;
        const char* className;
        // "" the window, else the parent control's name.
        const char* parent;
        QRect frame;  // window coordinates, also inside a parent
        const char* anchors;
        int tab;
    };
    // The first thirty controls, in creation order.
    static const QList<ControlRow>& ControlTable();

    static constexpr int kDesignWidth = 600;
    static constexpr int kDesignHeight = 678;
    static constexpr int kChartShift = 245;

    // suspendRefresh: the list does not refresh until told;
    // ignoreReportPrefs: the subtotal and show checkboxes leave their
    // preferences alone.
    ReportWin(bool suspendRefresh, bool ignoreReportPrefs, QWidget* parent = nullptr);
    ~ReportWin() override;

    QWidget* Control(const QString& name) const;
    template <class T>
    T* ControlAs(const QString& name) const {
        return qobject_cast<T*>(Control(name));
    }
    QStringList ControlNames() const { return mOrder; }
    // The control's parent as laid out ("" the window).
    QString LaidOutParent(const QString& name) const;
    // The window's drawable area (the controls' coordinate space).
    QWidget* Content() const { return mContent; }
    // Resizes the drawable area (the window follows).
    void ResizeContent(int width, int height);

    std::shared_ptr<::Broadcaster> BCClicks;
    std::shared_ptr<::Broadcaster> Broadcaster;
    QColor c1{0xD1, 0xDE, 0xF6};
    QColor c2{0xF1, 0xF5, 0xFE};
    bool ConstructionInProgress = true;
    bool IgnoreReportPrefs() const { return mIgnorereportprefs; }
    void SetIgnoreReportPrefs(bool value) { mIgnorereportprefs = value; }
    QPointer<CatPopupWin> myCatPopupWin;
    QPointer<EmployeeDrawerWin> myEmployeeWin;
    QPointer<ProjectDrawerWin> MyProjectDrawer;
    bool ShowingGraph = false;
    QPointer<GraphLargeWin> theGraphLargeWin;
    // The window's backdrop picture (MakeBackDrop).
    QPixmap Backdrop;

    // ---- operations the controls and drawers call ----
    void PushCatWinButton();
    void PushEmployeeDrawerButton();
    void PushProjectDrawerButton();
    // Closes a visible drawer, else sizes it, places it against the
    // window's right edge (or over the window near the screen's right end)
    // and shows it.
    void ShowHidePopupWindow(ReportDrawerWin* drawer);
    // Delivers a one-project selection at once (none: the default project).
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;
    void SetAllProjects() override {}
    // Queued refresh messages of each kind.
    void UpdateCats();
    void UpdateEmployees();
    void UpdateRefreshProjects();
    void SetNothingShown(bool nothingShown) override;
    void ShowHideChart(bool show);
    void MakeBackDrop();
    void SetSubTotal(bool on, const QString& key);
    void ChangeSubTotal(const QString& key);
    void PrepareToClose() override;
    bool ReceiveBC(const QVariant& value) override;

    // Opens the export window for the report's own list (the bonus one
    // while the test bench's flag is set); the report keeps no hold on it.
    QWidget* mExportReport();
    // Opens the older invoice window for what the report shows.
    QWidget* mInvoice();

    // The session list's range (the date fields' list).
    void SetLowDate(const std::optional<Date>& date, bool refresh) override;
    void SetHighDate(const std::optional<Date>& date, bool refresh) override;

    // ---- handlers of the controls ----
    void Date_f_DateChanged();
    void Date2_f_DateChanged();
    void NotShownButton_Action();
    void GrandTotal_Action();
    void ShowHideChart_Arrow_Action(bool open);
    bool ShowHideChart_t_MouseDown();

    // ---- Edit menu items the focused control serves ----
    Q_INVOKABLE bool EditSelectAll_Action();
    Q_INVOKABLE bool EditUndo_Action();
    Q_INVOKABLE bool EditCopy_Action();
    Q_INVOKABLE bool EditCut_Action();
    Q_INVOKABLE bool EditDelete_Action();
    Q_INVOKABLE bool EditDuplicateSession_Action();
    Q_INVOKABLE bool EditPaste_Action();
    Q_INVOKABLE bool EditReapplyRounding_Action();
    Q_INVOKABLE bool EditTickSelected_Action();

    // The list reloads the sessions its own filter admits within the
    // window's dates.
    void ReloadSessions();

protected:
    void Event_Open();
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void OpenControls();
    void SetTabOrder();
    // Places every control by its laid-out frame and anchors for the size.
    void ApplyLayout();
    void moveBase(const QString& name, int dy, int dheight);
    bool editByFocus(const char* listHandler, const char* notesAction);
    template <class Drawer, class Holder>
    void pushDrawer(Holder& holder);

    QWidget* mContent = nullptr;
    QHash<QString, QWidget*> mControls;
    QHash<QString, QRect> mBase;        // laid-out frames in window coordinates
    QHash<QString, QString> mAnchors;
    QHash<QString, QString> mParents;   // current parent ("" the window)
    QHash<QString, QString> mLaidOutParents;
    QStringList mOrder;
    bool mIgnorereportprefs = false;
    bool mOpened = false;
    std::optional<Date> mLowDate;
    std::optional<Date> mHighDate;
    std::shared_ptr<BroadcastListener> mListListener;
};
