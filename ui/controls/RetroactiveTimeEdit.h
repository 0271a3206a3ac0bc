#pragma once

#include "core/utils/UtilsMoments.h"
#include "platform/Date.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <optional>

class Button;
class QLabel;
class RetroactiveHost;
class RetroactiveTimeEdit;
class UIState;
class UpDownArrows;

// The start-time field of the retroactive panel: shows the panel's start as
// a time of day and sets it from what the user types.
class EditStartTime : public QLineEdit {
    Q_OBJECT
public:
    explicit EditStartTime(QWidget* parent = nullptr);
    void Init(RetroactiveTimeEdit* panel) { myContainer = panel; }
    void Update();

    bool Freeze = false;
    bool HasFocus = false;
    QPointer<RetroactiveTimeEdit> myContainer;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textChange();
};

// The minutes field of the retroactive panel: how many minutes ago the
// panel's start lies; typing a duration sets the start that long before now.
class tfMinutesAgo : public QLineEdit {
    Q_OBJECT
public:
    explicit tfMinutesAgo(QWidget* parent = nullptr);
    void Init(RetroactiveTimeEdit* panel) { myContainer = panel; }
    void Update();

    bool Freeze = false;
    bool HasFocus = false;
    // The text last typed is no duration: the panel's start did not follow
    // it, and Done refuses it rather than start at the moment shown before.
    bool Unreadable = false;
    QPointer<RetroactiveTimeEdit> myContainer;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textChange();
};

// The panel of the main window that starts a timer, stops the running one or
// switches to a new one at a moment in the past, given as a time of day or
// as minutes ago. Its window (a RetroactiveHost) shows it when the
// retroactive menu chose an action. Main thread.
class RetroactiveTimeEdit : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 968;
    static constexpr int kHeight = 110;

    explicit RetroactiveTimeEdit(QWidget* parent = nullptr);

    void Show();
    void Done();
    void Cancel();
    void AppearanceChanged();
    void Update();
    void StartNewTimer();
    void StopTimer();
    void SwitchTimer();

    const Date& StartTime() const { return mStartTime; }
    void SetStartTime(const Date& start);
    // Moves the start in place (the arrows), then refreshes.
    void MoveStartTime(int seconds);

    EditStartTime* tfStartTime = nullptr;
    tfMinutesAgo* tfMinutes = nullptr;
    QLabel* lStartStopTimer = nullptr;
    QLabel* lMinutesAgo = nullptr;
    UpDownArrows* ArrowStartTime = nullptr;
    UpDownArrows* ArrowMinutesAgo = nullptr;
    Button* bDone = nullptr;
    Button* bCancel = nullptr;
    QPointer<UIState> currentState;

    // Called when the panel sits on its window: fields tied, moved into
    // place; a window that is no main window is logged.
    void Open();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    RetroactiveHost* host() const;
    // The start the start-time field names, with the present's seconds: the
    // panel's own start when the field shows it, else the moment the typed
    // time of day means near now (which may lie ahead); none when the field
    // can't be read.
    std::optional<Utils::MomentMeant> chosenStart() const;
    // The end the field names for a session from `start`: the latest moment
    // between the start and now that the clock showed it, with the start's
    // seconds; none (with a beep) when there is none or the field can't be
    // read.
    std::optional<Date> chosenEnd(const Date& start) const;
    bool timeReadable() const;

    Date mStartTime;
    bool mHasBackground = true;
};
