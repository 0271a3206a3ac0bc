#pragma once

#include <QPointer>
#include <QScrollBar>
#include <QTimer>

#include <memory>

class SessionBox_o;
class UIState;

// The main window's scroll bar of its session list, in place of the list's
// own: its value is the list's top row. Dragging it moves the list, records
// the position in the current view (once the window has given it its view
// state) and holds background work back for 5 seconds, once per low-CPU
// period. Every 500 ms it hides itself while rows fit or a cell is edited in
// place, shows itself otherwise and follows the row count. Main thread.
class ListBoxScrollbar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int kUpdateMs = 500;

    // Vertical, 16 px wide, hidden; line step 1, page step 10, 0 to 100.
    explicit ListBoxScrollbar(QWidget* parent = nullptr);
    ~ListBoxScrollbar() override;

    // Binds the list (its own scroll bar is switched off) and starts the
    // update timer.
    void Init(SessionBox_o* list);
    // The value changed: moves the list and records the position.
    void Event_ValueChanged();
    // The update timer's action.
    void SetVisibleAndSize();
    // Unbinds the list and stops the timer.
    void Event_Close();

    QPointer<SessionBox_o> TheListBox;
    QPointer<UIState> TheUIState;
    std::unique_ptr<QTimer> UpdateTimer;

protected:
    void closeEvent(QCloseEvent* event) override;
};
