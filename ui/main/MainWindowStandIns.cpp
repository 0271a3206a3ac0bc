#include "ui/main/MainWindowStandIns.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/desktop/ColourScheme.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectMenuResponder.h"
#include "ui/controls/SessionBox_o.h"

#include <QPainter>

BottomMenus::BottomMenus(QWidget* parent) : QWidget(parent), DatePop(new DateMenu(this)) {
    DatePop->setObjectName(QStringLiteral("DatePop"));
    DatePop->AlphaSort = false;
    DatePop->setGeometry(0, 8, 160, 24);
}

void BottomMenus::Init(UIState* state) {
    DatePop->Init(nullptr, nullptr);
    DatePop->InitUIState(state);
}

void PlaceholderPanel::InitUIState(UIState* state) {
    TheUIState = state;
    Calls << QStringLiteral("InitUIState");
}

void PlaceholderPanel::Init(UIState* state, SessionBox_o*) {
    TheUIState = state;
    Calls << QStringLiteral("Init");
}

void PlaceholderPanel::Kill() {
    TheUIState = nullptr;
    Calls << QStringLiteral("Kill");
}

void PlaceholderPanel::AppearanceChange() {
    mHasBackground = !ColourScheme::IsDarkMode();
    Calls << QStringLiteral("AppearanceChange");
    update();
}

void PlaceholderPanel::paintEvent(QPaintEvent*) {
    if (mHasBackground)
        QPainter(this).fillRect(rect(), Qt::white);
}

ProjectsMenu_o::ProjectsMenu_o(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, &ProjectsMenu_o::chosen);
}

void ProjectsMenu_o::Init(ProjectMenuResponder* responder, bool, const QString& currentProject) {
    mResponder = responder;
    mShown = currentProject;
    Update();
}

void ProjectsMenu_o::SetSession(const std::shared_ptr<Session>& session) {
    mSession = session;
    if (session && session->myProject())
        mShown = session->myProject()->GetName();
    Update();
}

void ProjectsMenu_o::Update() {
    mFilling = true;
    clear();
    App* app = App::instance();
    QStringList names;
    if (app && app->ProjectKeeper)
        app->ProjectKeeper->GetMenu(names);
    for (const QString& name : names)
        if (name != QLatin1String("-") && name != QLatin1String("---"))
            addItem(name);
    const int index = findText(mShown, Qt::MatchFixedString);
    if (index < 0 && !mShown.isEmpty())
        addItem(mShown);
    setCurrentIndex(findText(mShown, Qt::MatchFixedString));
    mFilling = false;
}

bool ProjectsMenu_o::Choose(const QString& name) {
    const int index = findText(name, Qt::MatchFixedString);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    chosen(index);
    return true;
}

void ProjectsMenu_o::chosen(int index) {
    if (mFilling || !mResponder)
        return;
    App* app = App::instance();
    auto project = app && app->ProjectKeeper ? app->ProjectKeeper->FindProject(itemText(index)) : nullptr;
    if (!project)
        return;
    mShown = project->GetName();
    mResponder->SetCurrentProject(project);
}

