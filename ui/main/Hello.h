#pragma once

#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <functional>

// The greeting of the idle panel: good morning, afternoon or evening and
// what are you working on; a welcome while the data holds no visible
// session; now and then a quotation about time; and, while the pointer
// rests on one of the panel's buttons, what that button does. A one-minute
// timer refreshes the resting text (15 s after the pointer leaves a button).
// The ShowChatter preference switches everything but the welcome off.
// Main thread.
class Hello : public QLabel {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 60000;
    static constexpr int kAfterHintMs = 15000;
    // The smallest size the greeting steps down to to fit its width.
    static constexpr qreal kSmallestPoints = 12;

    explicit Hello(QWidget* parent = nullptr);

    void Init() { Update(); }
    // The resting text.
    void Update();
    void ShowPlayMouseOver();
    void ShowNewSessionMouseOver();
    void ShowMoreMenu();
    // The pointer left a button: the resting text comes back at the next
    // (sooner) refresh.
    void ShowDefault();
    void ShowWelcome();
    void ShowQuote();
    // After a click on a reminder notification: nothing to show.
    void ShowClickedIdle();
    // The refresh timer's action.
    void PerformAction();

    // The quotations, in their fixed order (61 entries).
    static QStringList Quotes();

    bool ShowingMouseOver = false;
    QTimer UpdateTimer;

    // Where random numbers come from: a number in [0, 1). Tests put a fixed
    // draw here; by default the program's generator.
    static std::function<double()> Random;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sets the text and fits the font to it.
    void showText(const QString& text);
    void fitFont();
    qreal mDesignPoints = 0;
    bool mFitting = false;
    void showHint(const QString& text, bool defaultAlignment, const char* context);
    static double draw();
};
