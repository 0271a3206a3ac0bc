#pragma once

#include <QAction>
#include <QPointer>
#include <QWidget>

// An item of the Window menu bound to one open document window (a main,
// report, version-1 project or preferences window): choosing it shows the
// window, brings it to the front and gives it the focus. The window is held
// weakly: an item whose window has gone does nothing, and the next enabling
// pass of the menus removes it. Main thread.
class WindowMenu : public QAction {
    Q_OBJECT
public:
    explicit WindowMenu(QObject* parent = nullptr);
    void SetWindow(QWidget* window);
    // The caption as the user reads it: a window's title shown as written,
    // its "&" not taken for the mark of an access key.
    void SetCaption(const QString& caption);
    QString Caption() const { return mCaption; }
    QWidget* Window() const { return myWindow; }
    // The item's action; false: the choice is reported as not handled, so
    // that nothing else takes it for a command.
    bool Action();

private:
    QPointer<QWidget> myWindow;
    QString mCaption;
};
