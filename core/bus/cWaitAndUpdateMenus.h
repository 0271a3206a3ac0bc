#pragma once

#include <QTimer>

// The delayed menu refresh: each Sleep restarts a 200 ms countdown, and only
// when no request came for 200 ms are the status and Dock menus rebuilt
// (App::UpdateMenusAndDock). Main thread only.
class cWaitAndUpdateMenus : public QTimer {
    Q_OBJECT
public:
    explicit cWaitAndUpdateMenus(QObject* parent = nullptr);
    void Sleep();

private:
    void Event_Action();
};
