#pragma once

#include "ui/controls/BWWindow.h"

class QLabel;
class QPushButton;

// "Bellwick Sync": cloud syncing is not available because of a server
// problem; offers to contact support. Closing changes nothing else.
class ServerWranglerWindow : public BWWindow {
    Q_OBJECT
public:
    explicit ServerWranglerWindow(QWidget* parent = nullptr);

    void btnOk_Action();
    void btnContactSupport_Action();

    QLabel* Label1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnContactSupport = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
