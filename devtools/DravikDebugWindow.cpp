#include "devtools/DravikDebugWindow.h"

#include "core/App.h"
#include "devtools/ProjectTableChecks.h"
#include "devtools/ProjectTableInserts.h"
#include "devtools/RandomProjectUpdates.h"
#include "platform/desktop/UserDialogs.h"

#include <QClipboard>
#include <QDateTime>
#include <QGroupBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

// The window as a sync observer: the controller holds observers weakly and
// calls them on the main thread; this object lives as long as the window.
class DravikDebugWindow::Observer : public DravikObserverInterface {
public:
    explicit Observer(DravikDebugWindow* window) : mWindow(window) {}
    void ConstraintError(const QString& kind, const QString& uid) override {
        if (mWindow)
            mWindow->ConstraintError(kind, uid);
    }
    void SyncBegin() override {
        if (mWindow)
            mWindow->SyncBegin();
    }
    void SyncEnd(const QString& result) override {
        if (mWindow)
            mWindow->SyncEnd(result);
    }
    void UpdatesAvailable(const ChangeSet& changes) override {
        if (mWindow)
            mWindow->UpdatesAvailable(changes);
    }
    QPointer<DravikDebugWindow> mWindow;
};

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect frame) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(frame);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

DravikDebugWindow::DravikDebugWindow(QWidget* parent) : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Dravik Test"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(672, 612);
    setMinimumSize(672, 356);
    setMaximumSize(32000, 32000);

    GroupBox1 = new QGroupBox(QStringLiteral("Manual Test"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(20, 0, 164, 281);
    // Inside a group box the places are the window's, less the box's own.
    const auto in1 = [](int left, int top, int w, int h) { return QRect(left - 20, top, w, h); };
    btnInsert = button(GroupBox1, "btnInsert", QStringLiteral("1000 inserts"), in1(27, 81, 147, 22));
    btnDeleteAll = button(GroupBox1, "btnDeleteAll", QStringLiteral("Delete all Records"), in1(27, 115, 147, 22));
    btnCount = button(GroupBox1, "btnCount", QStringLiteral("Count records"), in1(27, 149, 147, 22));
    btnCalcCRC = button(GroupBox1, "btnCalcCRC", QStringLiteral("Calculate CRC"), in1(27, 217, 147, 22));
    btnlogin = button(GroupBox1, "btnlogin", QStringLiteral("Login ") + QString::fromLatin1(kTestUser2),
                      in1(27, 27, 147, 22));
    btnVacuumAnalyze = button(GroupBox1, "btnVacuumAnalyze", QStringLiteral("VACCUM/ANALYZE"), in1(27, 251, 147, 22));

    GroupBox2 = new QGroupBox(QStringLiteral("Automatic Test"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(196, 0, 456, 281);
    const auto in2 = [](int left, int top, int w, int h) { return QRect(left - 196, top, w, h); };
    btnStartAutoTest1 =
        button(GroupBox2, "btnStartAutoTest1", QStringLiteral("Auto Test #1 (Data Integrity)"), in2(216, 26, 396, 22));
    ProgressWheel1 = new QProgressBar(GroupBox2);
    ProgressWheel1->setObjectName(QStringLiteral("ProgressWheel1"));
    ProgressWheel1->setRange(0, 0);
    ProgressWheel1->setTextVisible(false);
    ProgressWheel1->setGeometry(in2(628, 28, 16, 16));
    ProgressWheel1->hide();
    btnStartAutoTest2 = button(GroupBox2, "btnStartAutoTest2", QStringLiteral("Auto Test #2 (Server Stress Test)"),
                               in2(216, 60, 396, 22));
    btnStartAutoTest3 = button(GroupBox2, "btnStartAutoTest3",
                               QStringLiteral("Auto Test #3 (insert/delete performance test for Dana)"),
                               in2(216, 94, 396, 22));
    btnmixedInsertUpdate = button(GroupBox2, "btnmixedInsertUpdate",
                                  QStringLiteral("10 inserts for ") + QString::fromLatin1(kTestUser1) +
                                      QStringLiteral(" and 10 inserts for ") + QString::fromLatin1(kTestUser2),
                                  in2(216, 128, 396, 22));
    AutoTest1Thread = std::make_shared<SyncAutoTestThread>(1, mShared);
    AutoTest2Thread = std::make_shared<SyncAutoTestThread>(2, mShared);
    AutoTest3Thread = std::make_shared<SyncAutoTestThread>(3, mShared);

    lbMessages = new QListWidget(this);
    lbMessages->setObjectName(QStringLiteral("lbMessages"));
    lbMessages->setGeometry(20, 293, 632, 299);
    lbMessages->setSelectionMode(QAbstractItemView::SingleSelection);
    lbMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    UIUpdateTimer = new QTimer(this);
    UIUpdateTimer->setInterval(500);
    connect(UIUpdateTimer, &QTimer::timeout, this, &DravikDebugWindow::UIUpdateTimer_Action);
    UIUpdateTimer->start();

    connect(btnInsert, &QPushButton::clicked, this, &DravikDebugWindow::btnInsert_Action);
    connect(btnDeleteAll, &QPushButton::clicked, this, &DravikDebugWindow::btnDeleteAll_Action);
    connect(btnCount, &QPushButton::clicked, this, &DravikDebugWindow::btnCount_Action);
    connect(btnCalcCRC, &QPushButton::clicked, this, &DravikDebugWindow::btnCalcCRC_Action);
    connect(btnlogin, &QPushButton::clicked, this, &DravikDebugWindow::btnlogin_Action);
    connect(btnVacuumAnalyze, &QPushButton::clicked, this, &DravikDebugWindow::btnVacuumAnalyze_Action);
    connect(btnmixedInsertUpdate, &QPushButton::clicked, this, &DravikDebugWindow::btnmixedInsertUpdate_Action);
    connect(btnStartAutoTest1, &QPushButton::clicked, this, &DravikDebugWindow::btnStartAutoTest1_Action);
    connect(btnStartAutoTest2, &QPushButton::clicked, this, &DravikDebugWindow::btnStartAutoTest2_Action);
    connect(btnStartAutoTest3, &QPushButton::clicked, this, &DravikDebugWindow::btnStartAutoTest3_Action);
}

DravikDebugWindow::~DravikDebugWindow() {
    if (DravikBase* d = dravik(); d && mObserver)
        d->RemoveObserver(mObserver.get());
}

void DravikDebugWindow::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    // The automatic group follows the right edge, the log every edge.
    if (GroupBox2)
        GroupBox2->resize(width() - 196 - 20, GroupBox2->height());
    if (ProgressWheel1 && GroupBox2)
        ProgressWheel1->move(GroupBox2->width() - (652 - 628), ProgressWheel1->y());
    if (lbMessages)
        lbMessages->setGeometry(20, 293, width() - 40, height() - 293 - 20);
}

void DravikDebugWindow::Event_Open() {
    mObserver = std::make_shared<Observer>(this);
    if (DravikBase* d = dravik())
        d->RegisterObserver(mObserver);
}

DravikBase* DravikDebugWindow::dravik() const {
    App* app = App::instance();
    return app ? app->Dravik.get() : nullptr;
}

void DravikDebugWindow::tell(const QString& text) {
    UserDialogs::instance().Message(text);
}

// ---------------------------------------------------------------- the log

void DravikDebugWindow::AddMessage(const QString& text) {
    mShared->AddMessage(text);
}

void DravikDebugWindow::UIUpdateTimer_Action() {
    DravikBase* d = dravik();
    ProgressWheel1->setVisible(TestIsRunning.load() || (d && d->SyncInProgress.load()));
    // Taken and emptied in one step: no line lost, none shown twice.
    const QStringList lines = mShared->TakeMessages();
    if (lines.isEmpty())
        return;
    lbMessages->addItems(lines);
}

QString DravikDebugWindow::Synchronize() {
    return mShared->Synchronize();
}

void DravikDebugWindow::SyncBegin() {
    AddMessage(QStringLiteral("Beginning Sync"));
}

void DravikDebugWindow::SyncEnd(const QString& result) {
    QString joined = result;
    joined.remove(QLatin1Char('\r'));
    joined.remove(QLatin1Char('\n'));
    DravikBase* d = dravik();
    const double ms = d ? d->LastSyncDuration : 0;
    AddMessage(QStringLiteral("Ending Sync: Result = ") + joined + QStringLiteral(" in ") +
               QString::number(std::round(ms), 'f', 0) + QStringLiteral("ms"));
}

void DravikDebugWindow::UpdatesAvailable(const ChangeSet& changes) {
    AddMessage(QStringLiteral("Changes Detected!!!"));
    // A kind the changes do not hold counts 0.
    AddMessage(QStringLiteral("-----Inserts: ") + QString::number(changes.value(QStringLiteral("project_inserts")).size()));
    AddMessage(QStringLiteral("-----Deletes: ") + QString::number(changes.value(QStringLiteral("project_deletes")).size()));
    AddMessage(QStringLiteral("-----Updates: ") + QString::number(changes.value(QStringLiteral("project_updates")).size()));
}

// ---------------------------------------------------------------- the buttons

void DravikDebugWindow::btnInsert_Action() {
    DravikBase* d = dravik();
    if (!d || !d->HasDB()) {
        tell(ProjectTableChecks::kNoDatabase);
        return;
    }
    const auto run = ProjectTableInserts::InsertProjectRecords(d->DB, d->CurrentUserID, ProjectTableInserts::ApplicationDraw());
    for (const QString& line : run.lines)
        AddMessage(line);
    if (run.reachedTheEnd)
        tell(QStringLiteral("Done!"));
}

void DravikDebugWindow::btnmixedInsertUpdate_Action() {
    DravikBase* d = dravik();
    if (!d || !d->HasDB())
        return;
    const auto run = ProjectTableInserts::InsertRecsForTwoTestUsers(d->DB, d->isLoggedIn(),
                                                                    ProjectTableInserts::ApplicationDraw());
    for (const QString& line : run.lines)
        AddMessage(line);
    if (run.reachedTheEnd)
        tell(QStringLiteral("Done!"));
}

void DravikDebugWindow::btnDeleteAll_Action() {
    DravikBase* d = dravik();
    if (!d || !d->HasDB()) {
        tell(ProjectTableChecks::kNoDatabase);
        return;
    }
    const QString failed = ProjectTableChecks::ClearProjectTable(d->DB);
    tell(failed.isEmpty() ? QStringLiteral("Complete!") : failed);
}

void DravikDebugWindow::btnCount_Action() {
    DravikBase* d = dravik();
    if (!d || !d->HasDB()) {
        tell(ProjectTableChecks::kNoDatabase);
        return;
    }
    QString error;
    const QString count = ProjectTableChecks::CountProjectRecords(d->DB, &error);
    if (!error.isEmpty()) {
        tell(error);
        return;
    }
    tell(QStringLiteral("The Number of records in the project table is: \n\n") + count);
}

void DravikDebugWindow::btnCalcCRC_Action() {
    DravikBase* d = dravik();
    if (!d || !d->HasDB()) {
        tell(ProjectTableChecks::kNoDatabase);
        return;
    }
    QString error;
    const QString sum = ProjectTableChecks::CalculateCRCfromProjectTable(d->DB, &error);
    if (!error.isEmpty()) {
        tell(error);
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(sum);
    tell(QStringLiteral("Current MD5 Hash of Projects Table is: ") + sum +
         QStringLiteral("\n\nThis has been copied to your clipboard"));
}

void DravikDebugWindow::btnVacuumAnalyze_Action() {
    DravikBase* d = dravik();
    if (!d || !d->isLoggedIn()) {
        tell(QStringLiteral("Please Login First!!!"));
        return;
    }
    const QString failed = ProjectTableChecks::VaccuumAndAnalyze(d->DB);
    if (failed.isEmpty())
        AddMessage(QStringLiteral("VACCUM/ANALYZE complete!"));
    else
        tell(failed);
}

// ---------------------------------------------------------------- the automatic tests

void DravikDebugWindow::btnStartAutoTest1_Action() {
    AutoTest1Thread->StartTest();
}

void DravikDebugWindow::btnStartAutoTest2_Action() {
    AutoTest2Thread->StartTest();
}

void DravikDebugWindow::btnStartAutoTest3_Action() {
    AutoTest3Thread->StartTest();
}

void DravikDebugWindow::DoRandomProjectUpdates(bool done) {
    DravikBase* d = dravik();
    if (!d || !d->HasDB()) {
        tell(ProjectTableChecks::kNoDatabase);
        return;
    }
    RandomProjectUpdates::DoRandomProjectUpdates(d->DB, d->CurrentUserID, done,
                                                 RandomProjectUpdates::ApplicationDraw(),
                                                 [this](const QString& text) { tell(text); });
}
