#pragma once

#include "ui/controls/DateBoundsList.h"
#include "ui/main/ProjectDisplayWin.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class BroadcastListener;
class QCheckBox;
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
class QTimer;
class QToolButton;
class Updater;

// Two exclusive segments side by side. Choosing one by hand raises Clicked
// with its index; Select from code raises nothing.
class ReportSegments : public QWidget {
    Q_OBJECT
public:
    explicit ReportSegments(QWidget* parent = nullptr);
    // Appends a segment of the width; the control grows to fit.
    void AddSegment(const QString& title, int width);
    void SetTitle(int index, const QString& title);
    QString Title(int index) const;
    int Count() const { return int(mSegments.size()); }
    // The selected segment, -1 for none.
    int Selected() const;
    void Select(int index);
    // A click on the segment by the user.
    void Click(int index);

Q_SIGNALS:
    void Clicked(int index);

private:
    QList<QToolButton*> mSegments;
};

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
        // Caption or text, and help tag, as laid out ("" none).
        const char* caption = "";
        const char* help = "";
    };
    // Every control, in creation order: the header band, list and chart
    // switch first, then the switch panel, the buttons and the chart area.
    // The one-shot timer has a row of kind "timer" and is no widget.
    static const QList<ControlRow>& ControlTable();
    static constexpr int kFirstGroupSize = 30;

    static constexpr int kDesignWidth = 600;
    static constexpr int kDesignHeight = 678;
    static constexpr int kChartShift = 245;
    // Wider than this the export button and its caption show.
    static constexpr int kExportButtonWidth = 590;
    // The window names the export and older invoice windows are made by.
    static const QString kExportReport;
    static const QString kExportReportBonus;
    static const QString kInvoiceGeneratorV1;

    // holdUpdates: the list's update count ends one lower, so the creator's
    // closing SetUpdate(true, true) does the one rebuild; ignorePrefs: the
    // subtotal and show check boxes neither read nor store their
    // preferences. The window opens before the constructor returns.
    ReportWin(bool holdUpdates, bool ignorePrefs, QWidget* parent = nullptr);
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
    QImage Backdrop;
    // Runs AfterOpen once, 100 ms after the window is made; every end of a
    // resize starts its wait again.
    QTimer* AfterOpeningTimer = nullptr;
    // Ends a live resize: every resize restarts it.
    QTimer* ResizedTimer = nullptr;
    // Test hooks: the colour picker (cancelled: nullopt) and a failure at a
    // step of PrepareToClose.
    std::function<std::optional<QColor>(const QColor&)> PickColour;
    std::function<void(int step)> CloseStepHook;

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
    void SetGraphMode(int mode);
    void MakeBackDrop();
    void AfterOpen();
    // ---- contents switches ----
    void SetSubTotal(bool on, const QString& key);
    void ChangeSubTotal(const QString& key);
    void SetSubtotalsOff() override;
    void SetSubTotalsOff() { SetSubtotalsOff(); }
    void SetShowDetailed(bool detailed) override;
    void SetShowHidden(bool show);
    void SetUpdate(bool on, bool rebuild);
    void FreezeUpdateSafe() override {}
    void UnfreezeUpdateSafe() override {}
    void ForceUpdateSessionBox2() {}
    // Hides the export button and its caption in a narrow window.
    void CheckOutofBoundsButtons();
    void PrepareToClose() override;
    // The close of the data file that PrepareToClose prepared for was
    // cancelled: the window hears its buses and takes typed dates again.
    Q_INVOKABLE void CloseCancelled();
    // Posts of the project store: a project refresh.
    bool ReceiveBC(const QVariant& value) override;
    // After a freeze: the list's owed reload or rebuild, the totals label,
    // and the chart when it was asked to reload meanwhile.
    void ReplayFrozenUpdates() override;
    void FrozenRowsReplayed() override;
    // Every window refreshes (App::UpdateAllWindows): the list reloads its
    // sessions, the chart reads its slices again (its large window with
    // it) and the totals label its totals. Nothing while the window closes.
    void RefreshAll();
    // A new working day began: a named range in the date popup ("Today",
    // "This Year" ...) is worked out again for the new day, so the report
    // never shows yesterday's dates under today's name. Typed ranges stay.
    void NewDay();

    // Opens the export window for the report's own list (the bonus one
    // while the test bench's flag is set) through the window makers; the
    // report keeps no hold on it.
    QWidget* mExportReport();
    // Opens the older invoice window for what the report shows.
    QWidget* mInvoice();

    // ---- the report commands that make report windows ----
    // "This Year", detailed, every project.
    static ReportWin* MakeThisYearReport();
    // Sessions not yet invoiced, by project, of the default project.
    static ReportWin* MakeUninvoicedReport();
    // A summary by one or two subtotal keys, of one project or of all.
    static ReportWin* MakeSummaryReport(const QString& first, const QString& second,
                                        const std::shared_ptr<Project>& project);
    // The quick report of a window's project (none: the default project).
    static ReportWin* MakeQuickReport(const std::shared_ptr<Project>& project);

    // ---- menu items while the window is in front ----
    Q_INVOKABLE bool Close_Action();
    Q_INVOKABLE bool FileExportReport_Action();
    Q_INVOKABLE bool FileNewExpense_Action();
    Q_INVOKABLE bool FileNewSession_Action();
    Q_INVOKABLE bool WindowMinimize_Action();
    Q_INVOKABLE bool WindowZoom_Action();
    Q_INVOKABLE void EnableMenuItems();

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
    void DateBackward_Action();
    void DateForward_Action();
    void BevelButton3_Action();
    void BevelButton4_Action();
    void GraphMenu_Change();
    void PieMagnifyButton_ButtonPushed();
    void UpDownArrows1_Up();
    void UpDownArrows1_Down();
    void UpDownArrows2_Up();
    void UpDownArrows2_Down();
    void scSummaryDetails_Action(int index);
    void bSummary_Action();
    void bDetailed_Action();
    // A check box's action by name (its value already set).
    void CheckBox_Action(const QString& name);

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
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void SetUpSecondGroup();
    void OpenControls();
    void OpenSwitches();
    void Placement();
    void stepRange(int sign);
    void colourAction(QColor& colour);
    void storeColumnWidths();
    QCheckBox* box(const char* name) const;
    void setPref(std::atomic<bool>& pref, bool value, bool always);
    void SetTabOrder();
    // Places every control by its laid-out frame and anchors for the size.
    void ApplyLayout();
    void moveBase(const QString& name, int dy, int dheight);
    bool editByFocus(const char* listHandler, const char* notesAction);
    // A window opened from this one that reads its list (an export, the
    // older invoice, the large chart).
    void keepWhileOpen(QWidget* opened);
    // Once closed, the window goes when nothing opened from it is left
    // (`going` is on its way out).
    void deleteOnceFree(const QObject* going = nullptr);
    // Makes the drawer the first time (starting from `chosen`, the report's
    // choice of its kind), then shows or hides it.
    template <class Drawer, class Holder>
    void pushDrawer(Holder& holder, const std::shared_ptr<::Updater>& chosen);

    QWidget* mContent = nullptr;
    QList<QPointer<QWidget>> mOpenedFromHere;
    bool mClosedByUser = false;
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
    std::shared_ptr<FunctionListener> mStoreListener;
    std::shared_ptr<::Broadcaster> mStoreBus;
};
