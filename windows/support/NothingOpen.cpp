#include "windows/support/NothingOpen.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/WindowMakers.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "settings/Preferences_o.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// Refills the chooser's popup at each announcement of the project store.
class StoreListener : public BroadcastListener {
public:
    explicit StoreListener(std::function<void()> refill) : m_refill(std::move(refill)) {}
    bool ReceiveBC(const QVariant&) override {
        m_refill();
        return false;
    }
    void ReceiveBCDelete(const QVariant&) override { m_refill(); }

private:
    std::function<void()> m_refill;
};

const QString kNewProject = QStringLiteral("New Project...");
const QString kEditMenu = QStringLiteral("Edit Menu...");

}  // namespace

NothingOpen::NothingOpen(QWidget* parent) : NothingOpenWin(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("NothingOpen"));
    setWindowTitle(QStringLiteral("Bellwick"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(498, 64);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    PopupMenu1 = new QComboBox(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setGeometry(302, 17, 176, 20);
    Label1 = new QLabel(QStringLiteral("Select a Project:"), this);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(88, 17, 193, 20);
    connect(PopupMenu1, qOverload<int>(&QComboBox::activated), this, &NothingOpen::Choose);
    PopupMenu1->view()->window()->installEventFilter(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    PopupMenu1_Open();
    if (App* app = App::instance(); app && app->ProjectKeeper) {
        QPointer<NothingOpen> self(this);
        m_listener = std::make_shared<StoreListener>([self] {
            if (self)
                self->refill();
        });
        app->ProjectKeeper->myBroadcaster->Register(m_listener);
    }
}

NothingOpen::~NothingOpen() {
    App* app = App::instance();
    if (m_listener && app && app->ProjectKeeper)
        app->ProjectKeeper->myBroadcaster->DeRegister(m_listener.get());
}

void NothingOpen::PopupMenu1_Open() {
    fill();
}

void NothingOpen::refill() {
    // Rows refilled under the open list would put another project under the
    // pointer the user is about to click: the list keeps its rows until it
    // closes.
    if (PopupMenu1->view()->window()->isVisible()) {
        m_refillOwed = true;
        return;
    }
    fill();
}

bool NothingOpen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && m_refillOwed && watched == PopupMenu1->view()->window()) {
        m_refillOwed = false;
        // The list hides before the click's row is reported: the refill
        // waits until the choice has been made on the rows the user saw.
        QTimer::singleShot(0, this, [this] { fill(); });
    }
    return NothingOpenWin::eventFilter(watched, event);
}

void NothingOpen::fill() {
    m_filling = true;
    PopupMenu1->clear();
    App* app = App::instance();
    QStringList names;
    ProjectKeeper_o::ProjectList projects;
    if (app && app->ProjectKeeper)
        app->ProjectKeeper->GetMenu(names, projects);
    // A project row carries its project; the command rows carry none, so a
    // project named like one of them is still a project.
    for (qsizetype i = 1; i < names.size(); ++i) {
        if (!projects[size_t(i)])
            PopupMenu1->insertSeparator(PopupMenu1->count());
        else
            PopupMenu1->addItem(names[i], QVariant::fromValue(projects[size_t(i)]));
    }
    PopupMenu1->insertSeparator(PopupMenu1->count());
    PopupMenu1->addItem(kNewProject);
    PopupMenu1->addItem(kEditMenu);
    // No name preset and no session: the default project of the preferences.
    int selected = -1;
    if (app && app->Prefs) {
        if (const auto project = app->Prefs->GetDefaultProject())
            for (int row = 0; row < PopupMenu1->count() && selected < 0; ++row)
                if (PopupMenu1->itemData(row).value<std::shared_ptr<Project>>() == project)
                    selected = row;
    }
    PopupMenu1->setCurrentIndex(selected);
    m_selected = selected;
    m_filling = false;
}

void NothingOpen::Choose(int row) {
    if (m_filling || row < 0 || row >= PopupMenu1->count())
        return;
    const QString text = PopupMenu1->itemText(row);
    const auto chosen = PopupMenu1->itemData(row).value<std::shared_ptr<Project>>();
    QPointer<NothingOpen> self(this);
    if (!chosen && text == kNewProject) {
        WindowMakers::Request request;
        request.responder = this;
        QWidget* made = WindowMakers::Make(WindowMakers::kNewProjectDialog, request);
        if (auto* dialog = qobject_cast<QDialog*>(made))
            dialog->exec();
        // A dialog that created a project has reported it; after a cancel the
        // popup returns to its selection.
        if (self)
            PopupMenu1->setCurrentIndex(m_selected);
        return;
    }
    if (!chosen && text == kEditMenu) {
        if (App* app = App::instance())
            ShellRequests::Of().mEditProjectMenu();
        if (self)
            fill();
        return;
    }
    // The row holds its project as it was when the rows were filled: one
    // merged since opens where its sessions went, one deleted opens nothing.
    const auto project = LiveRecord::Of(chosen);
    if (!project) {
        Debug::Msg(QStringLiteral("No project found in ProjectsMenu_o.changedCheckBody"));
        PopupMenu1->setCurrentIndex(m_selected);
        return;
    }
    m_selected = row;
    SetCurrentProject(project);
}

bool NothingOpen::Close_Action() {
    close();
    return false;
}
