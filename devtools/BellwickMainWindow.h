#pragma once

#include "ui/controls/BWWindow.h"

#include <QColor>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

// A developer window laid out as a minimal sync client: the signed-in
// account's projects (from the local sync database), the chosen project's
// session rows with add, edit and delete, sign-out, and a strip that turns
// while a sync runs. Nothing in the program opens it. Main thread.
class BellwickMainWindow : public BWWindow {
    Q_OBJECT
public:
    explicit BellwickMainWindow(QWidget* parent = nullptr);

    // Fills the project popup from the project table (name shown, the
    // project_id as its tag), by name.
    void LoadProjects();
    void RefreshSessionLB();
    void pmProjects_Change();
    void pbLogout_Action();
    void pbAddSession_Action();
    void pbEditSession_Action();
    void pbDeleteSession_Action();

    // The chosen project's id; none when no project is chosen.
    std::optional<int64_t> ChosenProject() const;

    // The strip: one frame counter for every window. Each paint records
    // what it drew (for tests).
    static std::atomic<int64_t> FrameCounter;
    struct StripPaint {
        bool syncing = false;
        QColor textColour;
        double degrees = 0;
    };
    static StripPaint LastStripPaint;
    // The colour and turn of frame n (counting from 1) of a sync.
    static QColor StripColour(int64_t n);
    static double StripDegrees(int64_t n) { return 2.0 * double(n - 1); }

    // Opens the editor modally (tests replace it); the default runs
    // AddEditSession.
    static std::function<void(int64_t projectID, int64_t sessionID)>& EditorHook();

    QTimer* UIUpdateTimer = nullptr;
    QComboBox* pmProjects = nullptr;
    QWidget* cStatus = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* pbLogin = nullptr;
    QPushButton* pbLogout = nullptr;
    QTreeWidget* lbSessions = nullptr;
    QPushButton* pbAddSession = nullptr;
    QPushButton* pbEditSession = nullptr;
    QPushButton* pbDeleteSession = nullptr;
    QLabel* lblUserID = nullptr;

protected:
    void Event_Open() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintStrip();
    std::optional<int64_t> selectedSession() const;
    void openEditor(int64_t sessionID);
};
