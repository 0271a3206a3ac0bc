#pragma once

#include <QObject>

// Keeps every window of the program within the screen it opens on: each
// time a window or dialog is shown by the program (not given back by the
// window system, as after minimising), its frame is fitted into the
// available area of its screen (Utils::FitWindowToScreen): a window larger
// than the area, one saved where no screen is now, one centred on a screen
// too small for it. Menus, pop-ups and tool tips are left alone. Install
// once on the application object; main thread.
class OnScreenKeeper : public QObject {
    Q_OBJECT
public:
    explicit OnScreenKeeper(QObject* parent = nullptr);

    // Watches every widget of the application from now on.
    static OnScreenKeeper* Install(QObject* application);

    bool eventFilter(QObject* watched, QEvent* event) override;
};
