#pragma once

#include "ui/controls/BWWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TextAreaWithSpellCheckingAndCopyPasteMenu;

// A one-time reminder: after the amount of minutes or hours the window
// shows its message in a message box and closes. OK keeps the message,
// amount and unit in the preferences and hides the window until then;
// Cancel leaves them as they were. An amount that is not a positive number,
// or too long for the timer (about 24.8 days), is refused with a beep. Each
// request has its own window. The wait is time that passed, the machine's
// sleep included. Main thread.
class RemindWin : public BWWindow {
    Q_OBJECT
public:
    explicit RemindWin(QWidget* parent = nullptr);

    // The timer's period for an amount typed in the user's number format
    // (Utils::ReadTypedNumber) and a unit row (0 minutes, 1 hours); 0 when
    // the amount is refused.
    static qint64 PeriodMs(const QString& amount, int unitRow);

    void OK_Action();
    void Cancel_Action() { close(); }
    void Timer1_Action();
    // After a wake: a reminder whose time passed while the machine slept
    // shows now; one still to come waits for what is left.
    void CheckDueAfterWake();
    // File menu "Close Window": the window goes, nothing is armed; false.
    Q_INVOKABLE bool Close_Action();

    QLabel* Label1 = nullptr;
    QLineEdit* HowLongField = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    TextAreaWithSpellCheckingAndCopyPasteMenu* TextField = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* OK = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void Event_Open() override;
    // Each activation repaints the message and the amount.
    void Event_Activate();
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override { close(); }
    void closeEvent(QCloseEvent* event) override;

private:
    QString message() const;

    // The stored message as loaded, and the text area's form of it.
    QString mLoadedText;
    QString mShownText;
    // When the armed reminder is due, on the steady clock.
    qint64 mDueSteadyMs = 0;
    bool mWakeWatched = false;
};
