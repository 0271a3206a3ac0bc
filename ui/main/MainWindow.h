#pragma once

#include "ui/controls/UIState.h"
#include "platform/Date.h"
#include "ui/controls/MainWindowParts.h"
#include "ui/controls/RetroactiveHost.h"
#include "ui/main/ProjectDisplayWin.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class Broadcaster;
class Button;
class ButtonRetroactiveEditMenu;
class CanvasGradient;
class CanvasRetina;
class CatChanger_o;
class Category;
class ChangeArrows;
class CommentOldVersion1;
class DateTextField;
class DisplayTotalV2;
class FunctionListener;
class GraphAndLegend;
class ListBoxScrollbar;
class ListboxHeader;
class MainAreaNothingTiming;
class MainComment;
class MainCommentEditing;
class MainDuration;
class MainDurationEditing;
class NavBar;
class NewTimerButtonContainer;
class NewTimerContainer;
class ProjectsMenu_o;
class QLabel;
class ReportsContainer;
class RetroactiveTimeEdit;
class SegmentedLabel;
class SessionBox_o;
class StartBut_o;
class StartEndTimeTextField;
class UIState;
class cEmployee;

// The document window in which the user times and enters work sessions.
//
// Its top band, the editing area, shows one session at a time: the window's
// current session, a placeholder (invisible) session until something is
// timed or entered. Below it sit the segment bar, the filter bar, the
// session list with its totals and the graph panel. Each window has its own
// UIState, key channel, current project and current session.
//
// The controls are made from one table (ControlTable): name, class, parent,
// design frame, anchors, visibility and enabled state. Frames are in the
// coordinates of the window's content (the area below the menu bar, 1035 ×
// 534 as designed); the anchors are kept by AnchorControls when the content
// is resized, not by layouts, so the controls that the window moves at run
// time keep their places. Controls parked outside the content stay there
// until a step moves them in.
//
// The window's main-area state lives in its UIState; the window follows the
// state's posts (SetStateFromUI) and lays out the rest (MoveControls) as a
// deferred call. Main thread.
class MainWindow : public ProjectDisplayWin, public MainWindowParts, public RetroactiveHost {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 1035;
    static constexpr int kDesignHeight = 534;
    static constexpr int kMinimumWidth = 655;
    static constexpr int kMinimumHeight = 120;
    static constexpr int kMaximumWidth = 16000;
    static constexpr int kMaximumHeight = 32000;

    // One row of the control table.
    struct ControlRow {
        const char* name;
        const char* className;
        // "" the content, else the name of the parent control.
        const char* parent;
        QRect frame;
        // Any of "L", "T", "R", "B".
        const char* anchors;
        bool visible;
        bool enabled;
    };
    static const QList<ControlRow>& ControlTable();

    // The window's design alone: every control made and opened, bound to
    // nothing (no UIState, no project, no session).
    explicit MainWindow(const QString& title, QWidget* parent = nullptr);
    // A window for the project (null: the default project of the
    // preferences), in mode 1, segment 1, shown.
    explicit MainWindow(const std::shared_ptr<Project>& project);
    // A window from saved attributes: the content at these bounds (raised to
    // the minimum size), mode 0 as 1, a segment above 4 as 1, the project
    // (null: the default project), moved back inside its screen, shown.
    MainWindow(int left, int top, int width, int height, int mode, int segment,
               const std::shared_ptr<Project>& project);
    ~MainWindow() override;

    // ---- controls ----
    // The control of that name, or null.
    QObject* Control(const QString& name) const { return mControls.value(name); }
    template <typename T>
    T* ControlAs(const QString& name) const {
        return qobject_cast<T*>(mControls.value(name));
    }
    QWidget* Content() const { return mContent; }
    int ContentWidth() const;
    int ContentHeight() const;
    QWidget* SegmentedChooser() const override;

    // ---- state ----
    std::shared_ptr<Broadcaster> BCClicks;
    int ClickDistance = 0;
    bool Freeze = false;
    bool FullWindow = false;
    bool MainAreaShowingAdd = false;
    bool MainAreaShowingPlay = false;
    int MouseStartX = 0;
    int MouseStartY = 0;
    bool Running() const { return mRunning; }
    bool Paused() const { return mPaused; }
    ::UIState* TheUIState() const override { return mUIState; }
    // The platform's microsecond count at the last effective activation.
    double WindowLastActivatedTime = 0;
    // A click in a cell of the session list that comes this soon after an
    // effective activation brought the window to the front: the list leaves
    // it to its plain handling.
    static constexpr double kActivationClickMicros = 20000;
    bool ClickFollowsActivation() const;
    // The tick count (1/60 s) at the last deactivation.
    qint64 WindowLastDeactivated = 0;
    bool WindowWasClosed = false;
    // The working day the window last moved on to (NewDay), none before.
    std::optional<Date> ShownDay;
    // Sync notices that reached the window (they change nothing it shows).
    int SyncNoticesSeen = 0;
    // Whether the window paints its own (white) background.
    bool BackgroundOn() const;

    // ---- set-up ----
    void Init1of2();
    void Init2of2(int mode, int segment);

    // ---- current session, project, category, member ----
    std::shared_ptr<Session> CurrentSession() const override { return mCurrentSession; }
    std::shared_ptr<Session> GetCurrentSession() const { return mCurrentSession; }
    void SetCurrentSession(const std::shared_ptr<Session>& session) override;
    // The typed entry goes on in `entry`, the fresh placeholder holding what
    // was typed after its own went with its project: still in the area, and
    // beside the list as it was, so what the list showed stays chosen.
    void CarryTypedEntryTo(const std::shared_ptr<Session>& entry);
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;
    void SetCurrentCategory(const std::shared_ptr<Category>& category);
    void SetCurrentEmployee(const std::shared_ptr<cEmployee>& member);
    void SaveCurrentSession();
    void Reset();
    void ReturnWasPressed();

    // ---- timing ----
    bool ActiveTimer() override;
    void StartStop() override;
    void StartTiming(const std::shared_ptr<Session>& session) override;
    void StartTiming(const std::shared_ptr<Project>& project);
    void StopTiming(const std::shared_ptr<Session>& session) override;
    void Pause(const std::shared_ptr<Session>& session) override;
    void Resume(const std::shared_ptr<Session>& session) override;
    bool ReceiveBC(const QVariant& value) override;
    // The current session deleted while the window shows its idle panel
    // (the placeholder of a project deleted or merged away): once the
    // deletion has run its course, the window takes a fresh one in the
    // project that stands there now (LeaveDeletedPlaceholder).
    void ReceiveBCDelete(const QVariant& value) override;
    void LeaveDeletedPlaceholder();
    void SessionChanged();
    using ProjectDisplayWin::SessionChanged;
    void SyncBegin();
    void SyncEnd(const QString& result);

    // ---- editing area ----
    void CreateEmptySession() override;
    void AddSessionFromUI();
    void AddAnother();
    void AddToEndOfLastSession(const std::shared_ptr<Session>& last);
    void CloseMainEditingArea();
    void CloseMainEditingAreaWithoutSaving();
    void bDone_ButtonPushed();
    void bDoneAddMore_ButtonPushed();
    void bCancel_ButtonPushed();
    // The permission refusal for another member's expense.
    static QString ExpensePermissionMessage();

    // ---- layout and appearance ----
    void SetStateFromUI();
    void MoveControls();
    bool Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y);
    Q_INVOKABLE void AppearanceChange();
    // After a freeze: the session list carries out the reload (or else the
    // rebuild) asked of it meanwhile and the totals label follows; the pie
    // chart reloads when it was asked to meanwhile; the totals label is
    // brought up to date once more in any case.
    void ReplayFrozenUpdates() override;
    void FrozenRowsReplayed() override;
    // Every window refreshes (App::UpdateAllWindows): the view is marked
    // for a reload and applied again (the session list reloads, the chart
    // and the totals label follow), then the controls are laid out, since
    // the later calls that would have laid them out may have been dropped
    // for this refresh.
    void RefreshAll();
    // No unified title bar on this platform: false.
    static bool AddUnifiedTopAndBottomBars(QWidget* window, int top, int bottom, bool movable);
    void SetTitle(const QString& text);
    void SetFocusCustom();
    // Clears the focus the window gave back to a field when it came to the
    // front; a field the user has chosen since keeps it.
    void ClearMyFocus();
    void ShowNotesEditingHints();
    // Sizes the notes' hint labels to their texts and sets them in one row
    // ending where the last label ends, none covering another.
    void LayOutNotesHints();
    void lbheader_ClickColumn(int column);
    void lbheader_ColumnWidthChanged();
    void SegmentedChooser_SegmentChanged();
    // How many layout passes ran to the end.
    int LayoutPasses = 0;

    // ---- activation, title, new day, closing ----
    // Opening (at the first show): no unified title bar here, so the note
    // "Failed to set Mac unified toolbars"; then the light or dark
    // appearance.
    void Event_Open();
    void Event_Activate();
    void Event_Deactivate();
    QString GetTitle() const;
    void NewDay();
    bool Event_CancelClose(bool appQuitting);
    void PrepareToClose() override;
    // Commits what is typed in the window's fields and an add-area entry
    // typed into and not yet done, as its close does.
    void KeepTypedEntry();
    // The close of the data file that PrepareToClose prepared for was
    // cancelled: the window takes up its work again.
    Q_INVOKABLE void CloseCancelled();
    void Event_Close();
    // How many effective activations ran.
    int Activations = 0;
    // The field the window gave the focus back to at its last effective
    // activation, which the deferred ClearMyFocus takes away again.
    QPointer<QWidget> FocusGivenBackAtActivation;

    // Ticks (1/60 s) and microseconds of the steady clock.
    static qint64 Ticks();
    static qint64 Microseconds();

    // ---- window attributes ----
    int Mode() const;
    int Segment() const;
    void WriteWindowAttributes(QMap<QString, QVariant>& attributes, const QString& prefix) const;
    static void WriteAllWindowAttributes(QMap<QString, QVariant>& attributes);
    void SaveDefaultWindowSize();

    // The divider handle's picture from an image of two squares (colours
    // left, mask right); sets the size of Dot.
    void Dot_Open(const QImage& image);

    // Menu handlers of the window (by item name).
    Q_INVOKABLE bool FileNewWindow_Action();
    Q_INVOKABLE bool Close_Action();
    Q_INVOKABLE bool WindowMinimize_Action();
    Q_INVOKABLE bool WindowZoom_Action();
    Q_INVOKABLE bool EditStartPause_Action();
    Q_INVOKABLE bool EditStop_Action();

    // ---- keys and the Tab chain between the session fields ----
    // The window's key table for a key as its character text; true: handled.
    bool Event_KeyDown(const QString& key, Qt::KeyboardModifiers modifiers);
    bool MyKeyDown(const QString& key);
    void tStartEndTime_TabPressed(bool shift);
    void tDate_TabPressed(bool shift);
    void tfDurationEditing_TabPressed(bool shift);
    void taMainCommentEditing_TabPressed(bool shift);

    // ---- menu commands ----
    Q_INVOKABLE void EnableMenuItems();
    Q_INVOKABLE bool EditDelete_Action();
    Q_INVOKABLE bool EditDuplicateSession_Action();
    Q_INVOKABLE bool EditEditCurrentProject_Action();
    Q_INVOKABLE bool EditEditProjectNotes_Action();
    Q_INVOKABLE bool EditPaste_Action();
    // Export, invoice and project notes open their windows when those are
    // registered with the window makers; otherwise their items are disabled.
    Q_INVOKABLE bool FileExportReport_Action();
    Q_INVOKABLE bool filemakeInvoice_Action();
    Q_INVOKABLE bool FileNewExpense_Action();
    Q_INVOKABLE bool FileNewProject_Action();
    Q_INVOKABLE bool FileNewSession_Action();
    Q_INVOKABLE bool WindowGoBack_Action();
    void mWindowGoBack();
    // A report window of the window's project; failures reach the caller
    // with this command's place added.
    void mQuickReport();
    // The notes of the given project, or of CurrentProject when none is given.
    void EditProjectNotes(const std::shared_ptr<Project>& project = nullptr);
    // The segment bar's notes button: the notes of the one project a
    // drill-down shows, which is not CurrentProject while a timer holds
    // another one.
    Q_INVOKABLE bool EditNotesOfTheProjectShown();
    void ConstraintError(const QString& kind, const QString& uid);
    // The project name as the menu captions show it: 21 characters or more
    // become the first 17 and "...".
    static QString MenuProjectName(const QString& name);
    // That name as it goes into a caption: its "&" is no access key, and
    // its tab (a name from a file or another copy may hold one) starts no
    // shortcut column.
    static QString MenuCaptionName(const QString& name);

    // Typed controls.
    StartBut_o* StartBut() const;
    MainDuration* SessionTotal() const;
    MainAreaNothingTiming* IdlePanel() const;
    ProjectsMenu_o* MainProjectsMenu() const;
    SessionBox_o* SessionBox() const;
    DateTextField* tDate() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The first show runs Event_Open, once, before the window is painted.
    void showEvent(QShowEvent* event) override;

private:
    class SyncObserver;
    void Layout();
    void CreateControls();
    void OpenControls();
    void ConnectControls();
    void ConnectFieldTabs();
    void AnchorControls(const QSize& from, const QSize& to);
    void setContentGeometry(int left, int top, int width, int height);
    QWidget* widget(const char* name) const;
    void registerEverywhere();
    void unregisterEverywhere();
    void ColorDetection_Paint();
    // Gives the entry that follows a committed one (Shift+Return, "Done and
    // add more") the committed entry's category while it stays in that
    // entry's project.
    void keepCategoryOfLastEntry(const std::shared_ptr<Project>& project, const std::shared_ptr<Category>& category);
    // The next entry goes on beside the list as it stands: what the list
    // shows now counts as already chosen for it.
    void takeNarrowingsAsChosen();
    // Writes what is typed in the duration field into the current session.
    void writeTypedAmount();

    // What the list showed when it last chose for the entry: the entry's
    // session, the records shown, and what the user chose that makes them
    // (the clients whose projects the list follows; empty when the records
    // are the choice itself). A layout pass chooses for the entry again
    // only when the narrowing changed by the user's doing.
    struct Narrowing {
        QString session;
        QStringList records;
        QString choice;
    };
    std::optional<Narrowing> mNarrowedToProject;
    std::optional<Narrowing> mNarrowedToCategory;

    QWidget* mContent = nullptr;
    QHash<QString, QObject*> mControls;
    QHash<QString, QString> mAnchors;
    QSize mLastContentSize;
    QPointer<::UIState> mUIState;
    // Registered for the full refresh (once, at the first Init2of2).
    bool mFullRefreshRegistered = false;
    std::shared_ptr<Session> mCurrentSession;
    std::shared_ptr<FunctionListener> mListener;
    std::shared_ptr<SyncObserver> mSyncObserver;
    bool mRunning = false;
    bool mPaused = false;
    bool mDragging = false;
    bool mOpened = false;
    // The session shown when the window prepared to close.
    std::shared_ptr<Session> mSessionBeforeClose;
    int mModeBeforeClose = 1;
    int mSegmentBeforeClose = 1;
};
