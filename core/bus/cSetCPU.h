#pragma once

#include <QTimer>

// Ends the application's low-CPU period: SetLowCPUinX(n) clears
// App::AvoidCPU n seconds after the last request. Main thread only.
class cSetCPU : public QTimer {
    Q_OBJECT
public:
    explicit cSetCPU(QObject* parent = nullptr);
    void SetLowCPUinX(int seconds);

private:
    void Event_Action();
};
