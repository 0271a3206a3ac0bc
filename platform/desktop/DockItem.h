#pragma once

#include <QIcon>
#include <QImage>

// The application's Dock icon on a desktop without a Dock: the window icon
// that taskbars and window switchers show. Drawing goes into Graphics(), a
// 512 x 512 picture; UpdateNow makes it the window icon, ResetIcon gives
// the normal icon back. Main thread only.
class DockItem {
public:
    static constexpr int kSize = 512;

    DockItem();
    // The drawing surface, transparent at first. Made on first use: it is a
    // megabyte that a program which never times anything never draws on.
    QImage& Graphics();
    // Shows what has been drawn as the application's window icon.
    void UpdateNow();
    // Puts the normal window icon back.
    void ResetIcon();

    // The window icon the program had before the first UpdateNow.
    QIcon NormalIcon;
    int Updates = 0;
    int Resets = 0;

private:
    bool m_normalTaken = false;
    QImage m_graphics;
};
