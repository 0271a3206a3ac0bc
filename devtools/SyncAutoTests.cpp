#include "devtools/SyncAutoTests.h"

#include "core/App.h"
#include "devtools/ProjectTableChecks.h"
#include "devtools/ProjectTableInserts.h"
#include "devtools/RandomProjectUpdates.h"
#include "devtools/StopWatch.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "sync/cloud/DravikBase.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>

// ---------------------------------------------------------------- shared

void SyncTestShared::AddMessage(const QString& text) {
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QStringLiteral(" - ") + text;
    QMutexLocker guard(&mLock);
    mMessages.append(line);
}

QStringList SyncTestShared::TakeMessages() {
    QStringList lines;
    QMutexLocker guard(&mLock);
    lines.swap(mMessages);
    return lines;
}

QString SyncTestShared::Synchronize() {
    App* app = App::instance();
    DravikBase* d = app ? app->Dravik.get() : nullptr;
    if (d && d->SyncInProgress.load()) {
        AddMessage(QStringLiteral("Can't perform operation, sync is already in progress"));
        return QString();
    }
    if (d && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
            if (App* a = App::instance(); a && a->Dravik)
                a->Dravik->SyncNow();
        }, Qt::AutoConnection);
    return QString();
}

// ---------------------------------------------------------------- the threads

namespace {

DravikBase* dravik() {
    App* app = App::instance();
    return app ? app->Dravik.get() : nullptr;
}

}  // namespace

SyncAutoTestThread::Counts& SyncAutoTestThread::CountsForTests() {
    static Counts counts;
    return counts;
}

std::function<void(const QString&)>& SyncAutoTestThread::StepHookForTests() {
    static std::function<void(const QString&)> hook;
    return hook;
}

SyncAutoTestThread::SyncAutoTestThread(int number, std::shared_ptr<SyncTestShared> shared)
    : Number(number), mShared(std::move(shared)) {}

SyncAutoTestThread::~SyncAutoTestThread() {
    wait();
}

bool SyncAutoTestThread::StartTest() {
    if (mRunning.load()) {
        mShared->AddMessage(QStringLiteral("Test #%1 is already running").arg(Number));
        return false;
    }
    if (DevThreadKeeper::Quitting())
        return false;
    wait();
    mAbort = false;
    mRunning = true;
    DevThreadKeeper::Keep(shared_from_this());
    start(Number == 1 ? QThread::LowestPriority : QThread::NormalPriority);
    return true;
}

void SyncAutoTestThread::run() {
    try {
        DravikBase* d = dravik();
        if (!d || !d->HasDB()) {
            mShared->AddMessage(ProjectTableChecks::kNoDatabase);
        } else if (Number == 1) {
            test1();
        } else if (Number == 2) {
            test2();
        } else {
            test3();
        }
    } catch (...) {
        DevThreadKeeper::HandToUnhandledErrors(std::current_exception());
    }
    mRunning = false;
}

void SyncAutoTestThread::log(const QString& text) {
    // A quit ends the test at its next step.
    if (mAbort.load())
        throw ThreadEndException();
    if (auto& hook = StepHookForTests())
        hook(text);
    mShared->AddMessage(text);
}

void SyncAutoTestThread::sleep() {
    DevThreadKeeper::Pause(100);
    if (mAbort.load())
        throw ThreadEndException();
}

void SyncAutoTestThread::tell(const QString& text) {
    DevThreadKeeper::OnMainThread([text] { UserDialogs::instance().Message(text); });
}

void SyncAutoTestThread::syncStep() {
    log(QStringLiteral("Syncronizing with cloud server"));
    sleep();
    log(mShared->Synchronize());
}

void SyncAutoTestThread::clearTable() {
    log(QStringLiteral("Removing all records from local project table"));
    sleep();
    const QString failed = ProjectTableChecks::ClearProjectTable(dravik()->DB);
    if (!failed.isEmpty())
        tell(failed);
}

void SyncAutoTestThread::insertRows() {
    log(QStringLiteral("Inserting 1000 records into local project table"));
    sleep();
    DravikBase* d = dravik();
    const auto run = ProjectTableInserts::InsertProjectRecords(d->DB, d->CurrentUserID,
                                                               ProjectTableInserts::ApplicationDraw(),
                                                               CountsForTests().rows);
    for (const QString& line : run.lines)
        mShared->AddMessage(line);
}

void SyncAutoTestThread::checksumReport() {
    log(QStringLiteral("Calculating CRC for comparison with other clients"));
    QString error;
    const QString sum = ProjectTableChecks::CalculateCRCfromProjectTable(dravik()->DB, &error);
    if (!error.isEmpty())
        mShared->AddMessage(error);
    log(QStringLiteral("Calculated MD5 Hash is: ") + sum);
    log(QStringLiteral("MD5 Hash has been copied to your clipboard!"));
    DevThreadKeeper::OnMainThread([sum] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(sum);
    });
}

void SyncAutoTestThread::test1() {
    mShared->TestIsRunning = true;
    clearTable();
    insertRows();
    log(QStringLiteral("Performing 1000 Random updates/deletes/inserts"));
    DravikBase* d = dravik();
    RandomProjectUpdates::DoRandomProjectUpdates(d->DB, d->CurrentUserID, false,
                                                 RandomProjectUpdates::ApplicationDraw(),
                                                 [this](const QString& text) { tell(text); },
                                                 CountsForTests().randomUpdates);
    sleep();
    checksumReport();
    sleep();
    log(QStringLiteral("Test #1 Complete"));
    sleep();
    mShared->TestIsRunning = false;
}

void SyncAutoTestThread::test2() {
    mShared->TestIsRunning = true;
    const Counts counts = CountsForTests();
    for (int pass = 1; pass <= counts.test2Passes; ++pass) {
        clearTable();
        syncStep();
        for (int i = 1; i <= counts.test2Iterations; ++i) {
            log(QStringLiteral("===================> STRESS TEST ITERATION #") + QString::number(i));
            insertRows();
            syncStep();
        }
        checksumReport();
        sleep();
    }
    log(QStringLiteral("Test #2 Complete"));
    sleep();
    mShared->TestIsRunning = false;
}

void SyncAutoTestThread::test3() {
    mShared->TestIsRunning = true;
    StopWatch watch;
    clearTable();
    log(QStringLiteral("Vacuuming and Analyzing the localDB"));
    sleep();
    const QString failed = ProjectTableChecks::VaccuumAndAnalyze(dravik()->DB);
    if (!failed.isEmpty())
        tell(failed);
    syncStep();
    const auto timedSync = [&](const QString& label) {
        log(QStringLiteral("Syncronizing with cloud server"));
        sleep();
        watch.Start();
        log(mShared->Synchronize());
        log(label + watch.Stop());
    };
    for (int i = 1; i <= CountsForTests().test3Iterations; ++i) {
        log(QStringLiteral("===================> PERFORMANCE TEST ITERATION #") + QString::number(i));
        insertRows();
        timedSync(QStringLiteral("INSERT : "));
        clearTable();
        timedSync(QStringLiteral("DELETE : "));
    }
    checksumReport();
    sleep();
    log(QStringLiteral("Test #3 Complete"));
    sleep();
    mShared->TestIsRunning = false;
}
