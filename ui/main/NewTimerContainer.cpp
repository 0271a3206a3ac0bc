/*
 * Draws the add-timer strip and the panel in which a new timer is set up. In the strip, the
 * button's signals and the label's filtered mouse events meet in the same methods. In the panel,
 * Init must run first to create the session; SetCurrentProject changes it while the panel is open,
 * and Done hands it to the timer keeper or Cancel deletes it. HoldList and releaseList form a pair
 * around the held list, and each way of closing ends in releaseList.
 */
#include "ui/main/NewTimerContainer.h"

#include "core/App.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "ui/controls/Button.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/TimerKeeper.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

// ---------------------------------------------------------------- the strip

NewTimerButtonContainer::NewTimerButtonContainer(QWidget* parent) : QWidget(parent) {
    resize(404, 38);
    bPlusIcon = new Button(this);
    bPlusIcon->setObjectName(QStringLiteral("bPlusIcon"));
    bPlusIcon->setGeometry(0, 7, 36, 25);
    bPlusIcon->Init(QStringLiteral("new_timer"), QStringLiteral("new_timer"), QStringLiteral("new_timer_hover"),
                    QString(), false, false, false, QString());
    lAddTimer = new QLabel(QStringLiteral("ADD TIMER"), this);
    lAddTimer->setObjectName(QStringLiteral("lAddTimer"));
    lAddTimer->setGeometry(31, 12, 100, 20);
    lAddTimer->setFont(UIStyles::GetTextFontSmallSize());
    lAddTimer->setAttribute(Qt::WA_Hover);
    // A QLabel has no click signal, so eventFilter catches its mouse events and leads them to the
    // methods the button's signals call.
    lAddTimer->installEventFilter(this);
    connect(bPlusIcon, &Button::ButtonPushed, this, &NewTimerButtonContainer::ShowNewTimerControls);
    connect(bPlusIcon, &Button::MouseDidEnter, this, &NewTimerButtonContainer::ShowMouseOver);
    connect(bPlusIcon, &Button::MouseDidExit, this, &NewTimerButtonContainer::ShowMouseExit);
    // Gives the label its resting colour and the button its resting picture from the start.
    ShowMouseExit();
}

void NewTimerButtonContainer::ShowMouseOver() {
    QPalette p = lAddTimer->palette();
    p.setColor(QPalette::WindowText, UIStyles::GetPrimaryColor());
    lAddTimer->setPalette(p);
    // Without a hover picture the button keeps the one it shows.
    if (!bPlusIcon->MouseOverPic.isNull()) {
        bPlusIcon->CurrentPic = bPlusIcon->MouseOverPic;
        bPlusIcon->update();
    }
}

void NewTimerButtonContainer::ShowMouseExit() {
    QPalette p = lAddTimer->palette();
    p.setColor(QPalette::WindowText, UIStyles::GetTextColorMediumGrey());
    lAddTimer->setPalette(p);
    bPlusIcon->SetReady();
}

void NewTimerButtonContainer::ShowNewTimerControls() {
    // Clears the highlight first, so the strip does not come back highlighted when it is next
    // shown. Slots connected directly to AddTimer run before the strip hides.
    ShowMouseExit();
    Q_EMIT AddTimer();
    hide();
}

bool NewTimerButtonContainer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lAddTimer) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return true;  // so that the release comes here too
        case QEvent::MouseButtonRelease:
            ShowNewTimerControls();
            return true;
        case QEvent::Enter:
            ShowMouseOver();
            break;
        case QEvent::Leave:
            ShowMouseExit();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NewTimerButtonContainer::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}

// ---------------------------------------------------------------- the panel

NewTimerContainer::NewTimerContainer(QWidget* parent) : QWidget(parent) {
    // Qt delays the resize event of a hidden widget until it is shown, so this call does not reach
    // place() before the buttons exist.
    resize(628, 38);
    cProjectIcon = new CanvasRetina(this);
    cProjectIcon->setGeometry(0, 10, 22, 22);
    cProjectIcon->Init(QStringLiteral("projects_dark_grey"));
    cCategoryIcon = new CanvasRetina(this);
    cCategoryIcon->setGeometry(230, 10, 22, 22);
    cCategoryIcon->Init(QStringLiteral("tasks_dark_grey"));
    MainProjectsMenu = new ProjectsMenu_o(this);
    MainProjectsMenu->setObjectName(QStringLiteral("MainProjectsMenu"));
    MainProjectsMenu->setGeometry(25, 7, 172, 20);
    MainCategoryMenu = new CatChanger_o(this);
    MainCategoryMenu->setObjectName(QStringLiteral("MainCategoryMenu"));
    MainCategoryMenu->setGeometry(254, 7, 172, 20);
    bCancel = new Button(this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->Init(QStringLiteral("close"), QString(), QString(), QStringLiteral("Cancel"), false, false, false,
                  QString());
    bDone = new Button(this);
    bDone->setObjectName(QStringLiteral("bDone"));
    bDone->Init(QStringLiteral("done"), QStringLiteral("done"), QStringLiteral("done_hover"), QString(), false, false,
                false, QString());
    connect(bCancel, &Button::ButtonPushed, this, &NewTimerContainer::Cancel);
    connect(bDone, &Button::ButtonPushed, this, &NewTimerContainer::Done);
    place();
}

NewTimerContainer::~NewTimerContainer() {
    // Qt's own destructor can no longer reach the hideEvent override, so a panel destroyed while
    // open has to free its list here.
    releaseList();
}

// The two buttons keep their distance from the right edge.
void NewTimerContainer::place() {
    // The offsets belong to a panel 628 wide. At 728 both buttons move right by 100, to 548 and
    // 594.
    bCancel->setGeometry(width() - 628 + 448, 0, 30, 30);
    bDone->setGeometry(width() - 628 + 494, 0, 30, 30);
}

void NewTimerContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void NewTimerContainer::Init() {
    App* app = App::instance();
    const auto none = app && app->ProjectKeeper ? app->ProjectKeeper->GetNoProject() : nullptr;
    if (!none)
        throw NilObjectException(QStringLiteral("NewTimerContainer.Init no \"No Project\""));
    // The session is created before the menus are filled, so a SetCurrentProject call from the
    // project menu finds one to change.
    TheSession = none->CreateInvisibleEmptySession();
    MainProjectsMenu->Init(this, true, none);
    MainCategoryMenu->Init(true);
}

void NewTimerContainer::HoldList(SessionBox_o* list) {
    // Holding the same list twice must not lower its count twice, as releaseList raises it only
    // once. A null list leaves the present hold alone, and a different list frees the earlier one
    // first.
    if (!list || mHeldList == list)
        return;
    releaseList();
    list->SetUpdate(false, false, true);
    mHeldList = list;
}

void NewTimerContainer::releaseList() {
    if (SessionBox_o* list = mHeldList) {
        // Cleared before the call, so a nested release finds nothing and the count is raised once.
        // The pointer is also null if the list has been destroyed meanwhile.
        mHeldList = nullptr;
        list->SetUpdate(true, true, false);
    }
}

void NewTimerContainer::SetCurrentProject(const std::shared_ptr<Project>& project) {
    // Ignores a null project, and any choice made when there is no session, as after Cancel.
    if (TheSession && project)
        TheSession->SetProject(project, false);
}

void NewTimerContainer::Cancel() {
    if (TheSession)
        TheSession->Delete(true, nullptr, true, false);
    TheSession.reset();
    hide();
    // Hiding a visible panel already releases the list through hideEvent. This call covers a panel
    // that was hidden before, for which Qt sends no hide event; a repeated release does nothing.
    releaseList();
}

void NewTimerContainer::Done() {
    hide();
    // The list is released before the timer is added, so it can rebuild again by the time AddTimer
    // runs.
    releaseList();
    if (!TheSession)
        return;
    // The category is read from its popup only now, while the project was set on the session at
    // each choice. With no category chosen the session keeps its own.
    if (const auto category = MainCategoryMenu->GetCategory())
        TheSession->SetTheCategory(category);
    if (App* app = App::instance(); app && app->TimerKeeper)
        app->TimerKeeper->AddTimer(TheSession);
}

void NewTimerContainer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Done, Cancel and the list hiding the panel alike: the list rebuilds
    // again, or it would stay frozen for good.
    releaseList();
}

void NewTimerContainer::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Qt::white);
}
