#pragma once

#include <QPointer>
#include <QTimer>

class ProjectWin;

// The one-shot timer that runs the window's shrink/grow toggle 1 ms after
// the window has been hidden for it. Owned by the window.
class ExpandWindowTimer_o : public QTimer {
    Q_OBJECT
public:
    explicit ExpandWindowTimer_o(ProjectWin* window);
    QPointer<ProjectWin> myWindow;
};
