#pragma once

#include "ui/main/ProjectDisplayWin.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class Broadcaster;
class Button;
class CanvasGradient;
class CanvasRetina;
class ChangeArrows;
class CommentOldVersion1;
class DisplayTotalV2;
class ExpandWindowTimer_o;
class FunctionListener;
class Project;
class ProjectDisplay;
class ProjectNotes_o;
class QLineEdit;
class Session;
class SessionBox_o;
class StartBut_o;
class cEmployee;
namespace DurationField {
class Number;
}

// The one-project timing window of the older interface: a dark top bar
// with the start button, the running duration and the project's name, four
// picture buttons, the project's session list, the selected session's
// notes and a totals bar. It shows one project at a time and times that
// project's sessions. Opened by the data file reader for files of the
// oldest formats.
//
// The window keeps its own view of timing in Running and Paused, and
// follows its current session's own posts: a session stopped, paused or
// resumed elsewhere (its start button, the tray menus, another window)
// changes the window's flags, title and button too, so the window never
// shows timing for a session that does not time. Main thread only.
class ProjectWin : public ProjectDisplayWin {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 771;
    static constexpr int kDesignHeight = 456;
    static constexpr int kMinimumWidth = 480;
    static constexpr int kMinimumHeight = 200;

    // A row of the control table: the design frame is in content
    // coordinates also for controls that live inside another.
    struct ControlRow {
        const char* name;
        const char* className;
        const char* parent;
        QRect frame;
        const char* edges;
        bool visible;
    };
    static const QList<ControlRow>& ControlTable();

    // Builds, sets up and shows a window on the project, or on the
    // preferences' default project when none is given. Closing the window
    // deletes it (once the event loop runs).
    explicit ProjectWin(const std::shared_ptr<Project>& project = nullptr);
    ~ProjectWin() override;

    // The window's own pair; the base's two stay empty.
    std::shared_ptr<Project> CurrentProject;
    std::shared_ptr<Session> CurrentSession;

    std::shared_ptr<Broadcaster> BCClicks;
    std::shared_ptr<Broadcaster> ChangeBroadcaster;
    qint64 ClickDistance = 0;
    QPointer<ExpandWindowTimer_o> ExpandWindowTimer;
    bool Freeze = false;
    bool FullWindow = false;
    qint64 MouseStartX = 0;
    qint64 MouseStartY = 0;
    bool NotesDrawerOpen = false;
    bool Paused = false;
    bool Running = false;
    qint64 RegCommentHeight = 0;
    qint64 RegCommentY = 0;
    qint64 RegHeight = 0;
    qint64 RegMinHeight = 0;
    qint64 RegMinWidth = 0;
    qint64 RegWidth = 0;
    qint64 WindowRegularX = 0;
    qint64 WindowRegularY = 0;
    qint64 WindowSmallX = 0;
    qint64 WindowSmallY = 0;

    // ---- timing, project, session, team member ----
    bool ActiveTimer() override { return Running || Paused; }
    void Pause(const std::shared_ptr<Session>& session) override;
    void PrepareToClose() override;
    // The data file's close that the window prepared for did not happen
    // (the user cancelled it): the window listens to its project and its
    // session again.
    Q_INVOKABLE void CloseCancelled();
    // Posts of the project store: the title and the project label follow,
    // and the list when the window's project was renamed; a window whose
    // project left the store moves to its replacement or closes.
    bool ReceiveBC(const QVariant& value) override;
    // After a freeze: the list's owed reload or rebuild, and the totals
    // label.
    void ReplayFrozenUpdates() override;
    void FrozenRowsReplayed() override;
    // Every window refreshes (App::UpdateAllWindows): the list reloads its
    // sessions and the totals label follows.
    void RefreshAll();
    void Resume(const std::shared_ptr<Session>& session) override;
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;
    void SetCurrentSession(const std::shared_ptr<Session>& session) override;
    void StartStop() override;
    void StartTiming(const std::shared_ptr<Session>& session) override;
    void StopTiming(const std::shared_ptr<Session>& session) override;
    void SetCurrentEmployee(const std::shared_ptr<cEmployee>& member);
    void SetTitle(const QString& state);
    void Reset();
    void UpdateCats();
    void UpdateHeader(bool hide);
    void ButtonNewSession_ButtonPushed();
    void ButtonNewExpense_ButtonPushed();

    // ---- drawer, geometry ----
    void ShowHideNotes();
    void ShowHideRecordPositions();
    // Toggles between the full window and the strip (240 by 110).
    void ShowHide();
    // The zoom control: records the geometry being left, hides the window
    // and has the expand timer run ShowHide a moment later.
    void MyMaximize();
    // Places the top bar's buttons, the name label and the grip for the
    // current width.
    void UpdateControlPositions();
    // The splitter on the window's body (content coordinates).
    bool MouseDown(int x, int y);
    void MouseDrag(int x, int y);
    void MouseMove(int x, int y);
    // The content area's size (the window without its menu bar).
    QSize ContentSize() const;

    // ---- menus and keys ----
    Q_INVOKABLE void EnableMenuItems();
    // A key that no control took; true when handled.
    bool KeyDown(const QString& key);
    bool MyKeyDown(const QString& key);
    void mQuickReport();
    void mEditCurrentProject();
    void mExportReport();
    Q_INVOKABLE bool Close_Action();
    Q_INVOKABLE bool EditStartPause_Action();
    Q_INVOKABLE bool EditStop_Action();
    Q_INVOKABLE bool ReportsQuickReport_Action();
    Q_INVOKABLE bool WindowMinimize_Action();
    Q_INVOKABLE bool WindowZoom_Action();
    Q_INVOKABLE bool FileNewSession_Action();
    Q_INVOKABLE bool EditDelete_Action();
    Q_INVOKABLE bool EditDuplicateSession_Action();
    Q_INVOKABLE bool FileNewExpense_Action();
    // The items the window captions and enables for its project: they act
    // on this window's project and list, not on another window's.
    Q_INVOKABLE bool EditEditCurrentProject_Action();
    Q_INVOKABLE bool FileExportReport_Action();
    Q_INVOKABLE bool FileNewProject_Action();

    // ---- controls ----
    QObject* Control(const QString& name) const { return mControls.value(name); }
    template <typename T>
    T* ControlAs(const QString& name) const {
        return qobject_cast<T*>(mControls.value(name));
    }
    QWidget* TopBackground() const;
    ProjectDisplay* lProjectDisplay() const;
    StartBut_o* StartBut() const;
    SessionBox_o* SessionBox() const;
    ProjectNotes_o* ProjectNotes() const;
    QLineEdit* ProjectNotesHeader() const;
    CommentOldVersion1* Comment_f() const;
    DisplayTotalV2* DisplayTotal() const;
    DurationField::Number* SessionTotal() const;
    Button* ButtonNotes() const;
    QWidget* Dot() const;
    // The frame of a control in content coordinates.
    QRect FrameOf(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Moved() override;
    void RetinaChanged() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void OpenControls();
    void Init1of2();
    void Init2of2();
    void FitFigureColumns();
    void AnchorControls(const QSize& from, const QSize& to);
    // The window's session posted a change of its timing state.
    void SessionStateChanged(const std::shared_ptr<Session>& session);
    void bindSession(const std::shared_ptr<Session>& session);
    // True while the window's project is the store's own record. A project
    // deleted or merged away hands the window to its replacement (a session
    // the merge moved there keeps timing); without one the window closes
    // (after the post that told it) and false is returned: nothing may be
    // timed or added into a record no save would keep.
    bool followProjectInStore();
    void pressNotesButton();
    void setContentSize(int width, int height);
    QSize chrome() const;
    void setLabelSize(int points);
    QWidget* widget(const char* name) const;

    QWidget* mContent = nullptr;
    QHash<QString, QObject*> mControls;
    QHash<QString, QString> mEdges;
    QSize mLastContentSize;
    // The name of the project the list was last filled for: a store post
    // that renamed it has the list read again.
    QString mListedName;
    std::shared_ptr<FunctionListener> mListener;
    std::shared_ptr<FunctionListener> mSessionListener;
    std::shared_ptr<Session> mSubscribed;
};
