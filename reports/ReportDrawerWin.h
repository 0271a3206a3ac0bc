#pragma once

#include "core/bus/Waiter.h"
#include "ui/controls/BWWindow.h"

#include <QString>

#include <memory>

class Broadcaster;
class QLabel;
class QPushButton;
class ReportDrawerListBox;

// A report window's drawer: a small floating window beside the report window
// with a label, "All" and "None" buttons and the checkbox list of its kind of
// record. It behaves like a popover: it hides itself a moment (1 ms) after it
// loses activation, a request to show it within 40 ticks (1/60 s) of such a
// hide is refused, and closing it only hides it until the application quits.
// The three kinds differ only in their texts, sizes and list. Main thread.
class ReportDrawerWin : public BWWindow, public Waiter {
    Q_OBJECT
public:
    ~ReportDrawerWin() override;

    // Shows the window unless it hid itself fewer than 40 ticks ago (then
    // only the refusal line is logged).
    void Show();
    // The deferred hide after losing activation; stamps the time.
    void WaitNotification() override;
    // The window lost activation: the hide follows 1 ms later.
    void Event_Deactivate();
    // A close request: hides the window and cancels the close (true) unless
    // the application quits.
    bool Event_CancelClose(bool appQuitting);
    // The Close Window item while the drawer is in front: asks to close.
    bool _Close_Action();
    // "All": every row ticked and the show-all message posted.
    void AllPushed();
    // "None": every row unticked and the empty selection posted.
    void NonePushed();

    // The tick count of the last self-hide; 0 until then.
    double lastHidden = 0;
    // The current tick count (1/60 s of the steady clock).
    static double Ticks();

    ReportDrawerListBox* ProjectBox = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* AllButton = nullptr;
    QPushButton* NoneButton = nullptr;

protected:
    struct Layout {
        QString title;
        QSize size;
        QSize minimum;
        QString label;
        int labelWidth;
        QString allName;
        QString noneName;
        int listHeight;
        bool listSystemFont11;
        bool listFirstInTabOrder;
        QString refusal;
    };
    ReportDrawerWin(const Layout& layout, ReportDrawerListBox* list, const std::shared_ptr<Broadcaster>& bus);

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The list is pinned to all four edges.
    void resizeEvent(QResizeEvent* event) override;

private:
    QString mRefusal;
};

class CatPopupWin : public ReportDrawerWin {
    Q_OBJECT
public:
    explicit CatPopupWin(const std::shared_ptr<Broadcaster>& bus);
};

class EmployeeDrawerWin : public ReportDrawerWin {
    Q_OBJECT
public:
    explicit EmployeeDrawerWin(const std::shared_ptr<Broadcaster>& bus);
};

class ProjectDrawerWin : public ReportDrawerWin {
    Q_OBJECT
public:
    explicit ProjectDrawerWin(const std::shared_ptr<Broadcaster>& bus);
    // The project drawer's name of its time property.
    double& LastHidden = lastHidden;
};
