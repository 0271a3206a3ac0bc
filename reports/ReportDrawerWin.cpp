/*
 * Builds a report window's drawers and runs their popover behaviour. The base constructor lays out
 * a label, two buttons and the list from a Layout record, fills the list and then puts it on the
 * report's bus; the three kinds at the end supply a Layout and a new list. Losing activation runs
 * from changeEvent through Event_Deactivate to a deferred WaitNotification, which hides the window
 * and stamps lastHidden, and Show reads that stamp to decide whether to appear. A close request
 * ends in closeEvent, which turns it into a hide while the application keeps running.
 */
#include "reports/ReportDrawerWin.h"

#include "core/App.h"
#include "core/bus/Wait.h"
#include "core/diagnostics/Debug.h"
#include "reports/ReportDrawerListBox.h"
#include "ui/controls/SteadyClock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {
// A font sized in pixels reports a point size of -1 and gets 9 points here; a 10 point font gives
// 8.5.
QFont smallSystemFont() {
    QFont f = QApplication::font();
    f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 0.85 : 9);
    return f;
}
}  // namespace

// The window has no parent widget, so whoever makes a drawer must delete it. The list becomes its
// child here and goes with it.
ReportDrawerWin::ReportDrawerWin(const Layout& layout, ReportDrawerListBox* list,
                                 const std::shared_ptr<Broadcaster>& bus)
    : BWWindow(nullptr), ProjectBox(list), mRefusal(layout.refusal) {
    // A floating window: above the application's other windows.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(layout.title);
    resize(layout.size);
    setMinimumSize(layout.minimum);
    setMaximumSize(32000, 32000);

    Label1 = new QLabel(layout.label, this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(0, 3, layout.labelWidth, 25);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(smallSystemFont());

    AllButton = new QPushButton(QStringLiteral("All"), this);
    AllButton->setObjectName(layout.allName);
    AllButton->setGeometry(41, 40, 60, 19);
    AllButton->setFont(smallSystemFont());
    AllButton->setAutoDefault(false);
    AllButton->setDefault(false);
    NoneButton = new QPushButton(QStringLiteral("None"), this);
    NoneButton->setObjectName(layout.noneName);
    NoneButton->setGeometry(113, 40, 60, 19);
    NoneButton->setFont(smallSystemFont());
    NoneButton->setAutoDefault(false);
    NoneButton->setDefault(false);

    ProjectBox->setParent(this);
    ProjectBox->setObjectName(QStringLiteral("ProjectBox"));
    ProjectBox->setGeometry(0, 71, layout.size.width(), layout.listHeight);
    if (layout.listSystemFont11) {
        QFont f = QApplication::font();
        f.setPointSize(11);
        ProjectBox->setFont(f);
    } else {
        ProjectBox->setFont(smallSystemFont());
    }
    if (layout.listFirstInTabOrder) {
        setTabOrder(ProjectBox, Label1);
        setTabOrder(Label1, AllButton);
        setTabOrder(AllButton, NoneButton);
    } else {
        setTabOrder(AllButton, NoneButton);
        setTabOrder(NoneButton, ProjectBox);
    }
    connect(AllButton, &QPushButton::clicked, this, &ReportDrawerWin::AllPushed);
    connect(NoneButton, &QPushButton::clicked, this, &ReportDrawerWin::NonePushed);

    // The controls open with the window: the list builds its rows, all
    // unchecked, and then joins the report window's bus.
    ProjectBox->Event_Open();
    ProjectBox->SetBroadcaster(bus);
}

ReportDrawerWin::~ReportDrawerWin() = default;

// One second, 1,000,000 microseconds, gives 60 ticks, so the 40 ticks in Show last two thirds of a
// second.
double ReportDrawerWin::Ticks() {
    return double(SteadyClock::nowMicros()) * 60.0 / 1000000.0;
}

// A click on the report window's button first takes activation from the drawer, which hides
// itself; without the refusal the same click would open it again. Hidden at tick 1000, it is
// refused at 1039 and shown from 1040.
void ReportDrawerWin::Show() {
    // Never hidden yet (0): shown, also within the first ticks of the run.
    if (lastHidden > 0 && lastHidden + 40 > Ticks()) {
        Debug::Msg(mRefusal);
        return;
    }
    show();
}

// The stamp is set here alone; a hide through Event_CancelClose leaves lastHidden as it was.
void ReportDrawerWin::WaitNotification() {
    hide();
    lastHidden = Ticks();
}

void ReportDrawerWin::Event_Deactivate() {
    Wait::NotifyMe(static_cast<Waiter*>(this), 1);
}

bool ReportDrawerWin::Event_CancelClose(bool appQuitting) {
    hide();
    return !appQuitting;
}

bool ReportDrawerWin::_Close_Action() {
    close();
    return false;
}

void ReportDrawerWin::AllPushed() {
    ProjectBox->SetAll(true);
}

void ReportDrawerWin::NonePushed() {
    ProjectBox->RemoveAll(true);
}

void ReportDrawerWin::changeEvent(QEvent* event) {
    BWWindow::changeEvent(event);
    // ActivationChange also comes when the window gains activation, and isVisible keeps a window
    // already hidden from asking for another hide.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        Event_Deactivate();
}

void ReportDrawerWin::closeEvent(QCloseEvent* event) {
    App* app = App::instance();
    const bool quitting = !app || app->IsQuiting();
    if (Event_CancelClose(quitting))
        event->ignore();
    else
        event->accept();
}

void ReportDrawerWin::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    // At the minimum height of 64 the difference is -7, and max makes it 0.
    ProjectBox->setGeometry(0, 71, width(), std::max(0, height() - 71));
}

// The values follow Layout's field order; the two flags are the 11 point list font and the list
// coming first in the Tab order.
CatPopupWin::CatPopupWin(const std::shared_ptr<Broadcaster>& bus)
    : ReportDrawerWin({QStringLiteral("Categories"), {209, 376}, {64, 64}, QStringLiteral("Choose Categories To Include"),
                       209, QStringLiteral("PushButton1"), QStringLiteral("PushButton2"), 305, false, false,
                       QStringLiteral("catpopup prevented from showing")},
                      new ReportDrawerListBoxCat, bus) {}

EmployeeDrawerWin::EmployeeDrawerWin(const std::shared_ptr<Broadcaster>& bus)
    : ReportDrawerWin({QStringLiteral("Employees"), {209, 375}, {209, 64}, QStringLiteral("Choose Employees To Include"),
                       210, QStringLiteral("PushButton1"), QStringLiteral("PushButton2"), 304, true, true,
                       QStringLiteral("employee popup prevented from showing")},
                      new ReportDrawerListBoxEmployee, bus) {}

ProjectDrawerWin::ProjectDrawerWin(const std::shared_ptr<Broadcaster>& bus)
    : ReportDrawerWin({QStringLiteral("Projects"), {209, 396}, {64, 64}, QStringLiteral("Choose Projects To Include"),
                       209, QStringLiteral("AllBut"), QStringLiteral("NoneBut"), 325, false, false,
                       QStringLiteral("projectpopup prevented from showing")},
                      new ReportDrawerListBoxProjects, bus) {}
