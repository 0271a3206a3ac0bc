#pragma once

#include <QPushButton>

// The push button of most dialogs: a plain push button that tells its window
// when it is first shown (its open event), so the window can set it up then.
class PushButtonAutoAdjust : public QPushButton {
    Q_OBJECT
public:
    explicit PushButtonAutoAdjust(const QString& caption, QWidget* parent = nullptr);

Q_SIGNALS:
    // Emitted once, the first time the button is shown.
    void Event_Open();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_opened = false;
};
