#pragma once

#include <QObject>
#include <QString>

// The main window's view state in its least form until navigation and view
// state arrive: the retroactive action last chosen, which state the main
// area shows (nothing, playing, the retroactive editor) and the post that
// has the window lay its main area out again. Main thread.
class UIState : public QObject {
    Q_OBJECT
public:
    explicit UIState(QObject* parent = nullptr) : QObject(parent) {}

    // "Start At", "Stop At", "Switch" or another entry's tag.
    QString RetroActiveTimerMode;

    bool MainAreaShowingNothing() const { return mShowingNothing; }
    void SetMainAreaShowingNothing(bool value) { mShowingNothing = value; }
    bool MainAreaShowingPlay() const { return mShowingPlay; }
    // On turns the retroactive editor and the idle panel off.
    void SetMainAreaShowingPlay(bool value);
    bool MainAreaShowRetroactiveEdit() const { return mShowRetroactiveEdit; }
    // On remembers whether the idle panel or the playing state showed and
    // turns it off; off turns the remembered state back on.
    void SetMainAreaShowRetroactiveEdit(bool value);
    QString PriorMainAreaShowing;

    // While frozen, Update posts nothing.
    bool Freeze = false;
    // Posts the state: the window lays its main area out again.
    void Update(bool flag);

Q_SIGNALS:
    void posted(bool flag);

private:
    bool mShowingNothing = true;
    bool mShowingPlay = false;
    bool mShowRetroactiveEdit = false;
};
