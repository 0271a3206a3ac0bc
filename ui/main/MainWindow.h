#pragma once

#include "platform/Date.h"
#include "ui/controls/MainWindowParts.h"
#include "ui/main/ProjectDisplayWin.h"

#include <QMap>
#include <QVariant>

#include <optional>

class QLabel;

// The main window in its least form until the real one arrives: a document
// window showing a project (its name is the title) and a line of text. Like
// the real one it captures the system's fill and frame colours into UIStyles
// each time it paints, answers what controls ask of a main window (its segment
// bar, an empty strip under the title here), takes part in the data file's
// closing (PrepareToClose marks it closing, once), keeps its bounds, mode,
// segment and project in the preferences, and follows the working day.
// Main thread.
class MainWindow : public ProjectDisplayWin, public MainWindowParts {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 900;
    static constexpr int kDefaultHeight = 534;
    static constexpr int kMinimumWidth = 420;
    static constexpr int kMinimumHeight = 150;

    // A window with a line of text and no project.
    explicit MainWindow(const QString& text, QWidget* parent = nullptr);
    // A window at its default bounds showing the project (null: the default
    // project of the preferences).
    explicit MainWindow(const std::shared_ptr<Project>& project);
    // A window at these bounds (raised to the minimum size) in this
    // navigation mode (0 becomes 1) and segment (5 or more becomes 1),
    // showing the project (null: the default project), moved back inside
    // its screen and shown.
    MainWindow(int left, int top, int width, int height, int mode, int segment,
               const std::shared_ptr<Project>& project);

    QWidget* SegmentedChooser() const override { return m_segmentedChooser; }
    // The text shown in the window.
    QString Text() const;
    void SetText(const QString& text);

    // The title for the current project: its name, or "Bellwick" with none.
    QString GetTitle() const;
    int Mode() const { return m_mode; }
    int Segment() const { return m_segment; }
    // Set once the window has been closed (it may still be listed).
    bool WindowWasClosed = false;
    // The working day the window last moved on to (NewDay), none before.
    std::optional<Date> ShownDay;

    // Stores "left", "top", "width", "height", "mode", "segment" and, with a
    // project, "projectUID" under the prefix.
    void WriteWindowAttributes(QMap<QString, QVariant>& attributes, const QString& prefix) const;
    // The open main windows' attributes, rearmost first, numbered from 0.
    static void WriteAllWindowAttributes(QMap<QString, QVariant>& attributes);
    // A new working day began: the window shows today.
    void NewDay();

    void SetCurrentProject(const std::shared_ptr<Project>& project) override;
    void PrepareToClose() override;

    // Timing, in its least form until the real window's controls arrive:
    // the window's current session runs or is paused.
    bool Running() const;
    bool Paused() const;
    // Starts the session (null: the window's current one, made fresh in the
    // current project when there is none) or resumes it when paused.
    void StartTiming(const std::shared_ptr<Session>& session) override;
    // Switches to the project, with a fresh session unless the current one
    // is the project's, and starts it.
    void StartTiming(const std::shared_ptr<Project>& project);
    using ProjectDisplayWin::StartTiming;

    // Menu handlers of the window (by item name).
    Q_INVOKABLE bool FileNewWindow_Action();
    Q_INVOKABLE bool Close_Action();
    Q_INVOKABLE bool WindowMinimize_Action();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build(const QString& text);
    void layoutContent();

    QWidget* m_content = nullptr;
    QLabel* m_text = nullptr;
    QWidget* m_segmentedChooser = nullptr;
    int m_mode = 1;
    int m_segment = 1;
};
