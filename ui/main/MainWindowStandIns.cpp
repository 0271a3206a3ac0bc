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

void ListBoxScrollbar::Init(SessionBox_o* list) {
    List = list;
}

#include <QPainter>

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

GraphAndLegend::GraphAndLegend(QWidget* parent) : PlaceholderPanel(parent), TheGraph(new QWidget(this)) {
    TheGraph->setObjectName(QStringLiteral("TheGraph"));
}

void SegmentedLabel::paintEvent(QPaintEvent* event) {
    PlaceholderPanel::paintEvent(event);
    QPainter p(this);
    p.setPen(UIStyles::GetFrameColor());
    p.drawLine(0, height() - 1, width(), height() - 1);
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

void ProjectsMenu_o::SetCurrent(const QString& name, bool) {
    if (name.compare(mShown, Qt::CaseInsensitive) == 0 && currentIndex() >= 0)
        return;
    mShown = name;
    Update();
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

