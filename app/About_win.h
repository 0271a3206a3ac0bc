#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The About window: the product's name and logo, the version line, a link
// to the vendor's web site, the rights line, the credits button and a Close
// button (Escape closes it too). One shared window: About brings the open one
// to the front. Clicking the logo leaves a note in the debug log and plays a
// sound. Main thread only.
class About_win : public QWidget {
    Q_OBJECT
public:
    // The open window, or a new one (shown).
    static About_win* instance();
    // The open window, or null.
    static About_win* current();

    ~About_win() override;

    // "Version " + the version + " (" + the pre-release number + ") (64 bit)".
    static QString VersionLine();

    QLabel* Label2 = nullptr;
    QLabel* Version_t = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Canvas1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* CloseBut = nullptr;  // closes the window, as Escape does

    // The logo was clicked: a warning thanks the user and the applause plays.
    void LogoClicked();
    // "Special Thanks": the credits in a message box.
    void ShowCredits();

    // Close Window closes it.
    Q_INVOKABLE bool Close_Action();

private:
    About_win();
    bool eventFilter(QObject* watched, QEvent* event) override;
};
