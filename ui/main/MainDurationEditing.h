#pragma once

#include "core/utils/UtilsTyped.h"

#include <QLineEdit>
#include <QPointer>

#include <memory>

class DurationAdjustmentArrows;
class QTimer;
class Session;
class UIState;

// The editing twin of the running duration: the user types a duration
// ("1:30", "1h 30m"), a change ("+15m", "-1:30") or an amount ("$12.50"),
// written into the session when the field loses the focus; the arrow and
// page keys and the arrows beside it step by a minute, an hour with
// Shift/Alt, or an amount by one unit, and write at once. A session begun
// less than two minutes ago keeps its end and moves its start instead.
// Hides itself 100 ms after editing ends and shows its display again.
// Main thread.
class MainDurationEditing : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kHideDelayMs = 100;
    static constexpr int kSelectDelayMs = 200;

    explicit MainDurationEditing(QWidget* parent = nullptr);
    ~MainDurationEditing() override;

    void Init(const std::shared_ptr<Session>& session, QWidget* arrows, UIState* state);
    void Update();
    bool IsShowingExpense() const;
    void AdjustDuration(int64_t seconds);
    void UpdateSession();
    // What the user typed and has not left yet goes into the session now,
    // as leaving the field would write it (and leaving it later writes it
    // no second time): a commit then decides on what the field shows.
    // Called by the commits, before they judge the entry.
    void WriteTyped();
    // The key-down handling by character code (KeyCodes); true: consumed.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Takes the display's place: cancels a pending hide, logs "Showing
    // textfield", pairs with the display and takes its font, its size and
    // its place less two points left and three up.
    void ShowControl(QWidget* display);
    void HideControl();
    void HideControlWithDelay();
    // Widens the editor to show its whole text (never narrower than the
    // display it stands on), growing to the right.
    void FitToText();
    void AppearanceChanged() { update(); }

    bool Dirty = false;
    bool HasFocus = false;
    QPointer<QWidget> Display;
    QPointer<DurationAdjustmentArrows> TheDurationAdjustmentArrows;
    std::shared_ptr<Session> TheSession;
    int InitCount = 0;

Q_SIGNALS:
    void TabPressed(bool shift);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Puts the arrows beside the editor's right edge, centred on it.
    void placeArrows();
    // Tells the user the typed text is no value of that kind; nothing is
    // written.
    void refuse(Utils::TypedKind kind, const QString& typed);
    QPointer<UIState> mState;
    QTimer* mHideTimer = nullptr;
    // The text last filled in from the session, to tell a visit that left
    // it as shown from a length the user typed.
    QString mShownText;
    // The change typed ("+15m") has been added to the session: a step then
    // goes on from the session's length without adding it again.
    bool mChangeWritten = false;
};
