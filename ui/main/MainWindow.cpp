#include "ui/main/MainWindow.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsWindows.h"
#include "platform/RuntimeException.h"
#include "model/money/Currency.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/UIStyles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLabel>

namespace {
constexpr int kChooserTop = 8;
constexpr int kChooserHeight = 30;
constexpr int kMargin = 24;

std::shared_ptr<Project> orDefault(const std::shared_ptr<Project>& project) {
    if (project)
        return project;
    App* app = App::instance();
    return app && app->Prefs ? app->Prefs->GetDefaultProject() : nullptr;
}
}  // namespace

MainWindow::MainWindow(const QString& text, QWidget* parent) : ProjectDisplayWin(parent) {
    build(text);
}

MainWindow::MainWindow(const std::shared_ptr<Project>& project) : ProjectDisplayWin(nullptr) {
    build(QString());
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kDefaultWidth, kDefaultHeight);
    SetCurrentProject(orDefault(project));
}

MainWindow::MainWindow(int left, int top, int width, int height, int mode, int segment,
                       const std::shared_ptr<Project>& project)
    : ProjectDisplayWin(nullptr) {
    build(QString());
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(left, top, std::max(width, kMinimumWidth), std::max(height, kMinimumHeight));
    SetCurrentProject(orDefault(project));
    m_mode = mode == 0 ? 1 : mode;
    m_segment = segment >= 5 ? 1 : segment;
    Utils::KeepWindowOnScreen(this, false);
    show();
}

void MainWindow::build(const QString& text) {
    m_content = new QWidget(this);
    m_text = new QLabel(text, m_content);
    m_segmentedChooser = new QWidget(m_content);
    setCentralWidget(m_content);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_content->installEventFilter(this);
    m_text->setWordWrap(true);
    m_segmentedChooser->setObjectName(QStringLiteral("SegmentedChooser"));
    App* app = App::instance();
    if (app)
        app->AddMenuBarTo(this);
}

QString MainWindow::Text() const {
    return m_text->text();
}

void MainWindow::SetText(const QString& text) {
    m_text->setText(text);
}

QString MainWindow::GetTitle() const {
    return CurrentProject ? CurrentProject->GetName() : QStringLiteral("Bellwick");
}

void MainWindow::SetCurrentProject(const std::shared_ptr<Project>& project) {
    CurrentProject = project;
    setWindowTitle(GetTitle());
}

bool MainWindow::Running() const {
    return CurrentSession && CurrentSession->IsTiming();
}

bool MainWindow::Paused() const {
    return CurrentSession && CurrentSession->IsPaused();
}

void MainWindow::StartTiming(const std::shared_ptr<Session>& session) {
    std::shared_ptr<Session> target = session ? session : CurrentSession;
    if (!target && CurrentProject) {
        target = CurrentProject->AddSession(Date::now(), 0, QString(), nullptr, Currency(), Currency(), QString(),
                                           true, true, nullptr, false, QString(), true, false);
    }
    if (!target)
        return;
    if (target->myProject() && target->myProject() != CurrentProject)
        SetCurrentProject(target->myProject());
    CurrentSession = target;
    if (target->IsPaused())
        target->Resume(true, false);
    else if (!target->IsTiming())
        target->StartTiming(false);
}

void MainWindow::StartTiming(const std::shared_ptr<Project>& project) {
    if (!project)
        return;
    if (CurrentProject != project)
        SetCurrentProject(project);
    // A paused session of the project resumes; anything else times afresh.
    if (!(CurrentSession && CurrentSession->myProject() == project && CurrentSession->IsPaused()))
        CurrentSession.reset();
    StartTiming(std::shared_ptr<Session>());
}

void MainWindow::WriteWindowAttributes(QMap<QString, QVariant>& attributes, const QString& prefix) const {
    const QRect bounds = geometry();
    attributes.insert(prefix + QStringLiteral("left"), bounds.left());
    attributes.insert(prefix + QStringLiteral("top"), bounds.top());
    attributes.insert(prefix + QStringLiteral("width"), bounds.width());
    attributes.insert(prefix + QStringLiteral("height"), bounds.height());
    attributes.insert(prefix + QStringLiteral("mode"), m_mode);
    attributes.insert(prefix + QStringLiteral("segment"), m_segment);
    if (CurrentProject)
        attributes.insert(prefix + QStringLiteral("projectUID"), CurrentProject->GetUID());
}

void MainWindow::WriteAllWindowAttributes(QMap<QString, QVariant>& attributes) {
    // The window list runs front to back; the saved numbers run back to front
    // so that reopening them in order restores the stacking.
    QList<MainWindow*> open;
    App* app = App::instance();
    const auto windows = app ? app->WindowList() : QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        auto* main = qobject_cast<MainWindow*>(w);
        if (main && !main->WindowWasClosed && main->isVisible())
            open.prepend(main);
    }
    for (int i = 0; i < open.size(); ++i)
        open[i]->WriteWindowAttributes(attributes, QString::number(i));
}

void MainWindow::NewDay() {
    try {
        ShownDay = Date::now();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainWindow.NewDay"), 3, std::current_exception());
    }
}

void MainWindow::PrepareToClose() {
    if (isClosing)
        return;
    isClosing = true;
}

bool MainWindow::FileNewWindow_Action() {
    auto* window = new MainWindow(CurrentProject);
    window->show();
    return true;
}

bool MainWindow::Close_Action() {
    close();
    return true;
}

bool MainWindow::WindowMinimize_Action() {
    showMinimized();
    return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    WindowWasClosed = true;
    if (App* app = App::instance())
        app->WindowClosed(this);
    ProjectDisplayWin::closeEvent(event);
}

void MainWindow::paintEvent(QPaintEvent* event) {
    UIStyles::CaptureSystemColors(palette());
    ProjectDisplayWin::paintEvent(event);
}

// The content sits under the menu bar, so it is laid out when its own size
// changes, not the window's.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize)
        layoutContent();
    return ProjectDisplayWin::eventFilter(watched, event);
}

void MainWindow::layoutContent() {
    const int w = m_content->width();
    const int h = m_content->height();
    m_segmentedChooser->setGeometry(kMargin, kChooserTop, w - 2 * kMargin, kChooserHeight);
    const int textTop = kChooserTop + kChooserHeight;
    m_text->setGeometry(kMargin, textTop, w - 2 * kMargin, h - textTop - kMargin / 2);
}
