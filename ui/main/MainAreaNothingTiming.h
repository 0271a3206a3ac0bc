#pragma once

#include "ui/controls/UIState.h"
#include <QPointer>
#include <QWidget>

class Button;
class ButtonAdd;
class ButtonRetroactiveEditMenu;
class CanvasRetina;
class Hello;
class MainWindow;
class UIState;

// The panel across the top of a main window while nothing is timed or
// entered: a play button that starts timing at once (a right click opens
// the retroactive menu instead), an add button that opens the add area, a
// more button and the greeting. It never shows itself while the area is
// being edited. Main thread.
class MainAreaNothingTiming : public QWidget {
    Q_OBJECT
public:
    explicit MainAreaNothingTiming(QWidget* parent = nullptr);

    void Init(UIState* state, MainWindow* window);
    // Shows the panel unless the area is being edited, and clears the play,
    // add and retroactive-edit states.
    void Show();
    void Hide();
    // Opens the add area as of now and hides the panel.
    void AddSession();
    void AppearanceChange();

    CanvasRetina* PlayButton = nullptr;
    Button* bAdd = nullptr;
    ButtonAdd* bMore = nullptr;
    Hello* lHello = nullptr;
    ButtonRetroactiveEditMenu* ButtonRetroactiveTimerEdit = nullptr;
    int PlayContextClicks = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<UIState> mState;
    QPointer<MainWindow> mWindow;
    bool mHasBackground = true;
    bool mPlayPressed = false;
};
