#pragma once

#include "ui/main/ProjectMenuResponder.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>

class Button;
class CanvasRetina;
class CatChanger_o;
class ProjectsMenu_o;
class Session;
class SessionBox_o;

// The add-timer strip: a plus picture and "ADD TIMER". A click on either
// hides the strip and raises AddTimer for its owner. Main thread.
class NewTimerButtonContainer : public QWidget {
    Q_OBJECT
public:
    explicit NewTimerButtonContainer(QWidget* parent = nullptr);
    void ShowMouseOver();
    void ShowMouseExit();
    void ShowNewTimerControls();

    Button* bPlusIcon = nullptr;
    QLabel* lAddTimer = nullptr;

Q_SIGNALS:
    void AddTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The add-timer panel: a project and a category popup over an invisible
// session; Done hands the session to the recent-timers keeper, Cancel
// deletes it. While it is open the session list it was opened over stops
// rebuilding; whatever closes the panel lets the list rebuild again.
class NewTimerContainer : public QWidget, public ProjectMenuResponder {
    Q_OBJECT
public:
    explicit NewTimerContainer(QWidget* parent = nullptr);
    ~NewTimerContainer() override;

    // A fresh invisible session of "No Project" and both popups filled.
    void Init();
    // Lowers the list's update count until the panel hides again.
    void HoldList(SessionBox_o* list);
    void SetAllProjects() override {}
    void SetCurrentProject(const std::shared_ptr<Project>& project) override;
    void Cancel();
    void Done();

    std::shared_ptr<Session> TheSession;
    CanvasRetina* cProjectIcon = nullptr;
    CanvasRetina* cCategoryIcon = nullptr;
    ProjectsMenu_o* MainProjectsMenu = nullptr;
    CatChanger_o* MainCategoryMenu = nullptr;
    Button* bCancel = nullptr;
    Button* bDone = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void releaseList();
    QPointer<SessionBox_o> mHeldList;
};
