#pragma once

#include "core/diagnostics/DebugMessageDisplay.h"

#include <QMutex>
#include <QWidget>

#include <atomic>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The window in which a pre-release build shows warnings, so that unusual
// events get reported. Lines may be handed in from any thread; they wait as
// pending text and are shown by one display step on the main thread, which
// brings the window forward. The first warning of a run turns the label into
// a request to report it, shows "Send E-mail" and beeps. Closing the window
// only hides it while the program runs. Create on the main thread.
class wDebug : public QWidget, public DebugMessageDisplay {
    Q_OBJECT
public:
    explicit wDebug(QWidget* parent = nullptr);
    ~wDebug() override;

    // Hides the window; called once right after it is made.
    void Init();
    // Queues one line (any thread). Dropped while paused or quitting.
    void DisplayMessage(const QString& text, bool warning) override;
    // The display step, asked for through CallLater: shows the pending text
    // (main thread).
    void WaitNotification();

    bool Paused() const { return m_paused.load(); }

    // The controls, for the program's menus and for tests.
    QTextEdit* taMessages() const { return m_messages; }
    QLabel* Label1() const { return m_label; }
    QPushButton* PushButton1() const { return m_sendMail; }
    QCheckBox* Autoscroll() const { return m_autoscroll; }
    QPushButton* Pause() const { return m_pause; }
    QPushButton* Clear() const { return m_clear; }

    void EditSelectAll();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void sendMail();
    void togglePause();
    void placeAtRightEdge();

    QTextEdit* m_messages;
    QLabel* m_label;
    QPushButton* m_sendMail;
    QCheckBox* m_autoscroll;
    QPushButton* m_pause;
    QPushButton* m_clear;

    // Shared with DisplayMessage on other threads.
    QMutex m_lock;
    QString m_textWaitingToBeDisplayed;
    bool m_warningWaiting = false;
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_closing{false};
    bool m_placed = false;
};
