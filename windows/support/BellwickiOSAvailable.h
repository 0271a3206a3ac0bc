#pragma once

#include "ui/controls/BWWindow.h"

class CanvasGradient;
class PictureCanvas;
class QLabel;
class QPushButton;

// The announcement of the companion mobile app: a banner that leads to the
// vendor's page about it, a headline and text, "Download..." (the app's
// store page), "Got It" (never offered again) and "Remind Me Later". One
// window at a time (instance()); closing deletes it. In the dark appearance
// it drops its white background and the shadow under the banner. Main
// thread.
class BellwickiOSAvailable : public BWWindow {
    Q_OBJECT
public:
    static BellwickiOSAvailable* instance();
    static BellwickiOSAvailable* current();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    CanvasGradient* Shadow = nullptr;
    PictureCanvas* Canvas2 = nullptr;
    QPushButton* pbFindOutMore = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbRemind = nullptr;
    QWidget* Line1 = nullptr;

    bool Canvas2_MouseDown();
    void Canvas2_MouseEnter();
    void Canvas2_MouseExit();
    void pbFindOutMore_Action();
    void pbOK_Action();
    void pbRemind_Action();
    Q_INVOKABLE bool Close_Action();

protected:
    void Event_Open() override;
    void closeEvent(QCloseEvent* event) override;
    // Escape is "Remind Me Later".
    void reject() override;

private:
    BellwickiOSAvailable();
};
