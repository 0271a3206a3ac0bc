#pragma once

#include "windows/support/NothingOpenWin.h"

#include <memory>

class BroadcastListener;
class QComboBox;
class QLabel;

// The project chooser: "Select a Project:" and a popup of the projects (the
// project store's menu list, then "New Project..." and "Edit Menu...").
// Choosing a project opens a new main window and closes the chooser.
// While open it follows the project store's change announcements (its open
// list keeps its rows until it closes). Nothing in the program opens it.
// Closing deletes it. Main thread.
class NothingOpen : public NothingOpenWin {
    Q_OBJECT
public:
    explicit NothingOpen(QWidget* parent = nullptr);
    ~NothingOpen() override;

    QComboBox* PopupMenu1 = nullptr;
    QLabel* Label1 = nullptr;

    // Fills the popup with no project preset.
    void PopupMenu1_Open();
    // Acts on the row as the popup does when the user chooses it.
    void Choose(int row);
    Q_INVOKABLE bool Close_Action();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    // At a change of the project store: the rows now, or once the open list
    // has closed.
    void refill();
    bool m_refillOwed = false;
    std::shared_ptr<BroadcastListener> m_listener;
    int m_selected = -1;
    bool m_filling = false;
};
