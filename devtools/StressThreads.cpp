#include "devtools/StressThreads.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/SyncLogger.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "devtools/TestWords.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "settings/Colors.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"

#include <QFile>
#include <QSettings>

namespace {

App* app() {
    return App::instance();
}

// A missing record where a step needs one is an error of that step.
template <typename T>
T& need(const std::shared_ptr<T>& p, const char* what) {
    if (!p)
        throw RuntimeException(QStringLiteral("Nil ") + QString::fromLatin1(what));
    return *p;
}

QString trueFalse(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

// ---------------------------------------------------------------- the run

StressThread::StressThread() = default;

StressThread::~StressThread() {
    // Only a thread that never ran, or whose body has returned, is let go.
    wait();
}

QString StressThread::CurrentTask() const {
    QMutexLocker guard(&mTaskLock);
    return mCurrentTask;
}

void StressThread::SetCurrentTask(const QString& text) {
    QMutexLocker guard(&mTaskLock);
    mCurrentTask = text;
}

bool StressThread::Start() {
    if (IsRunning()) {
        Debug::Msg(QStringLiteral("Stress thread already running: start ignored"));
        return false;
    }
    if (DevThreadKeeper::Quitting())
        return false;
    // A body that has returned leaves the QThread finished; wait() makes sure
    // it has let go before it runs again.
    wait();
    mPhase = Phase::Starting;
    DevThreadKeeper::Keep(shared_from_this());
    start();
    return true;
}

void StressThread::Stop() {
    SetCurrentTask(QString());
    Abort = true;
}

bool StressThread::IsRunning() const {
    const Phase p = mPhase.load();
    return p != Phase::Idle && p != Phase::Ended;
}

void StressThread::EndForQuit() {
    Abort = true;
}

void StressThread::SyncLog(const QString& line) {
    if (App* a = app(); a && a->SyncLogger)
        a->SyncLogger->Append(line, false);
}

void StressThread::Announce(const QString& line) {
    SetCurrentTask(line);
    SyncLog(CurrentTask());
}

bool StressThread::DataFileReadyForAStep() {
    App* a = app();
    if (a && File::FileLoaded.load() && !ThreadKeeper::ShouldAbort() && !a->IsQuiting())
        return true;
    SyncLog(QStringLiteral("Stress step skipped: no data file"));
    return false;
}

void StressThread::run() {
    try {
        Event_Run();
    } catch (...) {
        DevThreadKeeper::HandToUnhandledErrors(std::current_exception());
    }
    mPhase = Phase::Ended;
}

QString StressThread::StartLine() const {
    return QStringLiteral("Start stress test. ") + QString::number(MaxChanges.load()) +
           QStringLiteral(" changes queued. ");
}

QString StressThread::FinishLine() const {
    return QStringLiteral("Finish stress test. ");
}

void StressThread::Event_Run() {
    if (!R)
        R = std::make_unique<StressRandom>();
    Abort = false;
    setPriority(QThread::LowestPriority);
    StepCount = 0;
    BeforeStartLine();
    SyncLog(StartLine());
    for (int64_t pass = 1; pass <= MaxChanges.load(); ++pass) {
        if (Abort.load() || DevThreadKeeper::Quitting())
            return;
        ++StepCount;
        mPhase = Phase::Step;
        Step();
        mPhase = Phase::Pause;
        DevThreadKeeper::Pause(SleepMilliseconds.load());
        yieldCurrentThread();
    }
    SetCurrentTask(QStringLiteral("All done!"));
    SyncLog(FinishLine());
}

// ---------------------------------------------------------------- bulk changes

namespace {

QString openDataFile() {
    App* a = app();
    return a && a->Prefs ? a->Prefs->FilePath.nativePath() : QString();
}

}  // namespace

void BulkChangeThread::BeforeStartLine() {
    DevThreadKeeper::OnMainThread([this] { mDataFile = openDataFile(); });
}

bool BulkChangeThread::StillOnItsDataFile() {
    if (openDataFile() == mDataFile)
        return true;
    Abort = true;
    SyncLog(QStringLiteral("Stress test ended: another data file was opened"));
    return false;
}

void BulkChangeThread::Step() {
    DevThreadKeeper::OnMainThread([this] {
        if (DataFileReadyForAStep() && StillOnItsDataFile())
            DoChange();
    });
}

void BulkChangeThread::DoChange() {
    try {
        switch (R->InRange(1, 8)) {
        case 6:
            ChangeProject();
            break;
        case 7:
            ChangeCategory();
            break;
        case 8:
            ChangeClient();
            break;
        default:
            ChangeSession();
            break;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BulkChangeThread.DoChange"), 3, std::current_exception());
    }
}

bool BulkChangeThread::TrueorFalse() {
    return R->InRange(0, 1) == 1;
}

QString BulkChangeThread::GetRandomWord() {
    return TestWords::GetRandomWord(*R);
}

QString BulkChangeThread::ColorText(uint32_t rgb) {
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

std::shared_ptr<Category> BulkChangeThread::GetRandomCategory() {
    std::vector<std::shared_ptr<Category>> list;
    app()->CatKeeper->GetAll(list, std::nullopt);
    const int64_t last = int64_t(list.size()) - 1;
    if (last < 1)
        return nullptr;
    return list[size_t(R->InRange(1, last))];
}

std::shared_ptr<Project> BulkChangeThread::GetRandomProject() {
    // The store's list has no empty entry in front: entry i of the drawn
    // 1 to n is list[i - 1].
    const auto list = app()->ProjectKeeper->GetAllProjects();
    if (list.empty())
        return nullptr;
    return list[size_t(R->InRange(1, int64_t(list.size())) - 1)];
}

std::shared_ptr<Client> BulkChangeThread::GetRandomClient() {
    const auto list = app()->ClientKeeper->GetAll();
    if (list.empty())
        return nullptr;
    return list[size_t(R->InRange(0, int64_t(list.size()) - 1))];
}

std::shared_ptr<Session> BulkChangeThread::GetRandomSession() {
    const auto all = app()->SessionKeeper->GetAllSessions();
    if (all.empty())
        return nullptr;
    std::shared_ptr<Session> drawn;
    for (int draw = 0; draw < 10; ++draw) {
        drawn = all[size_t(R->InRange(0, int64_t(all.size()) - 1))];
        if (!drawn) {
            Debug::Warning(QStringLiteral("BulkChangeThread.GetRandomSession nil session"), 3);
        } else if (const auto p = drawn->myProject(); p && p->Archived()) {
        } else if (drawn->Invisible()) {
        } else {
            return drawn;
        }
        QThread::yieldCurrentThread();
    }
    SetCurrentTask(QStringLiteral("No real session found : ") + (drawn ? drawn->Comment() : QString()));
    return nullptr;
}

void BulkChangeThread::ChangeSession() {
    try {
        if (R->Number() < 0.25) {
            const auto project = GetRandomProject();
            // No session without a project: the failure comes first.
            need(project, "project for a new session");
            const auto s = Session::Create(project, QString(), false);
            s->SetTime(R->InRange(0, 20000));
            s->Update(false, false, std::nullopt, false);
            SetCurrentTask(QStringLiteral("New session: ") + need(s->myProject(), "project").Name() +
                           QStringLiteral(" ") + s->GetUID());
            SyncLog(CurrentTask());
            return;
        }
        const auto s = GetRandomSession();
        if (!s) {
            SetCurrentTask(QStringLiteral("Couldn't find a sesson to change"));
            return;
        }
        const int64_t k = R->InRange(1, 10);
        const QString name = need(s->myProject(), "project").Name();
        const QString comment = s->Comment();
        const QString uid = s->GetUID();
        const QString tail = name + QStringLiteral(" ") + comment + QStringLiteral(" ") + uid;
        if (k <= 2) {
            SetCurrentTask(QStringLiteral("Session start: ") + tail);
            s->StartTiming(false);
        } else if (k == 3) {
            SetCurrentTask(QStringLiteral("Session stop: ") + tail);
            const auto timing = app()->SessionKeeper->GetTimingAndPausedSessions();
            if (!timing.empty())
                need(timing.front(), "timing session").StopTiming(true, false);
        } else if (k <= 6) {
            SetCurrentTask(QStringLiteral("Session duration: ") + QString::number(s->GetTimeUnrounded()) +
                           QStringLiteral(" ") + tail);
            s->SetTime(R->LessThan(1000));
            s->Update(false, false, std::nullopt, false);
        } else if (k <= 9) {
            SetCurrentTask(QStringLiteral("Session comment: ") + tail);
            const QString first = GetRandomWord();
            const QString second = GetRandomWord();
            s->SetComment(first + QStringLiteral(" ") + second);
        } else {
            SetCurrentTask(QStringLiteral("Session delete: ") + name + QStringLiteral(" ") + comment +
                           QStringLiteral("  ") + uid);
            s->Delete(true, nullptr, true, false);
        }
        SyncLog(CurrentTask());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BulkChangeThread.ChangeSession"), 3, std::current_exception());
        SetCurrentTask(QStringLiteral("EXCEPTION BulkChangeThread.ChangeSession"));
    }
}

void BulkChangeThread::ChangeProject() {
    try {
        const auto p = GetRandomProject();
        if (!p) {
            Debug::Warning(QStringLiteral("BulkChangeThread.ChangeProject Nil project"), 3);
            return;
        }
        switch (R->InRange(1, 12)) {
        case 1:
        case 2:
        case 3:
            Announce(QStringLiteral("Project name: ") + p->Name() + QStringLiteral(" ") + p->UID());
            p->SetName(p->Name() + QStringLiteral("!"));
            break;
        case 4:
            Announce(QStringLiteral("Project ") + p->Name() + QStringLiteral(" menuOrder: ") +
                     QString::number(p->MenuOrder()) + QStringLiteral(" ") + p->UID());
            p->SetMenuOrder(R->InRange(1, 999));
            break;
        case 6:
            Announce(QStringLiteral("Project ") + p->Name() + QStringLiteral(" icon: ") + ColorText(p->IconColor()) +
                     QStringLiteral(" ") + p->UID());
            p->SetIconColor(Colors::GetNextProjectColor().rgb() & 0xFFFFFF);
            break;
        case 7: {
            const QString name = p->Name();
            const QString uid = p->UID();
            Announce(QStringLiteral("Project delete: ") + name + QStringLiteral(" ") + uid);
            if (!app()->ProjectKeeper->Delete(p, std::nullopt, true, nullptr))
                Announce(QStringLiteral("Project delete failed: ") + name + QStringLiteral(" ") + uid);
            break;
        }
        case 12:
            p->SetBudgetedHours(double(R->InRange(1, 100)));
            Announce(QStringLiteral("Project ") + p->Name() + QStringLiteral(" Budget hours to ") +
                     QString::number(int64_t(p->BudgetedHours())));
            break;
        default:
            break;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BulkChangeThread.ChangeProject"), 3, std::current_exception());
        Announce(QStringLiteral("EXCEPTION ERROR: BulkChangeThread.ChangeProject"));
    }
}

void BulkChangeThread::ChangeCategory() {
    const auto c = GetRandomCategory();
    if (!c) {
        Debug::Warning(QStringLiteral("BulkChangeThread.ChangeCategory Nil category"), 3);
        return;
    }
    ChangeCategoryKind(c, R->InRange(1, 5));
}

void BulkChangeThread::ChangeCategoryKind(const std::shared_ptr<Category>& c, int64_t kind) {
    switch (kind) {
    case 1:
    case 2:
        c->SetName(c->Name() + QStringLiteral("!"));
        Announce(QStringLiteral("Cat name: ") + c->Name() + QStringLiteral(" ") + c->UID());
        break;
    case 3:
        // As the category manager does: the menus offer the store's order,
        // and the session lists sort their category rows by it.
        c->SetMenuOrder(R->InRange(0, 2000));
        app()->CatKeeper->ReorderCategoriesByMenuOrder();
        app()->CatKeeper->Update();
        Announce(QStringLiteral("Menu order: ") + c->Name() + QStringLiteral(" ") + c->UID());
        break;
    case 4:
    case 5:
        Announce(QStringLiteral("Divider follows: ") + trueFalse(!c->DividerFollows()) + QStringLiteral(" ") +
                 c->Name() + QStringLiteral(" ") + c->UID());
        c->SetDividerFollows(!c->DividerFollows());
        break;
    case 6:
    case 7: {
        const QString name = GetRandomWord() + QStringLiteral(" Cat");
        const Currency rate = Currency::fromUnits(R->InRange(0, 250));
        const auto made = Category::make(name, rate, 0, QString());
        app()->CatKeeper->AddNewCategory(made, true);
        Announce(QStringLiteral("New Category:  ") + made->Name() + QStringLiteral(" ") + made->UID());
        break;
    }
    case 8: {
        const auto replacement = GetRandomCategory();
        if (replacement == c)
            break;
        Announce(QStringLiteral("Delete Category:  ") + c->Name() + QStringLiteral(" ") + c->UID() +
                 QStringLiteral("Replace with ") + need(replacement, "replacement category").Name() +
                 QStringLiteral(" ") + replacement->UID());
        if (!app()->CatKeeper->DeleteCategory(c, replacement))
            Announce(QStringLiteral("Delete Category didn't succeed:  ") + c->Name() + QStringLiteral(" ") +
                     c->UID());
        break;
    }
    default:
        break;
    }
}

void BulkChangeThread::ChangeClient() {
    try {
        const auto c = GetRandomClient();
        int64_t k = R->InRange(1, 3);
        if (!c)
            k = 1;
        if (k == 1) {
            const QString name = GetRandomWord() + QStringLiteral(" Ltd.");
            const auto made = app()->ClientKeeper->CreateClient(name);
            Client& n = need(made, "new client");
            Announce(QStringLiteral("Client add: ") + n.Name() + QStringLiteral(" ") + n.UID());
        } else if (k == 2) {
            c->SetName(c->Name() + QStringLiteral("!"));
            Announce(QStringLiteral("Client name: ") + c->Name() + QStringLiteral(" ") + c->UID());
        } else {
            Announce(QStringLiteral("Client delete: ") + c->Name() + QStringLiteral(" ") + c->UID());
            app()->ClientKeeper->Delete(c);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BulkChangeThread.ChangeClient"), 3, std::current_exception());
        Announce(QStringLiteral("EXCEPTION ERROR: BulkChangeThread.ChangeClient"));
    }
}

// ---------------------------------------------------------------- one project

std::shared_ptr<Project> BulkChangeThreadForOneProject::SingleProject() const {
    QMutexLocker guard(&mProjectLock);
    return mSingleProject;
}

std::shared_ptr<Project> BulkChangeThreadForOneProject::FindOrMakeTestProject() {
    const auto keeper = app()->ProjectKeeper;
    // "Test" as written, white space around it aside: the store's lookup by
    // name would also take the user's own "test" or "TEST".
    for (const auto& p : keeper->GetAllProjects())
        if (p && p->Name().trimmed() == QLatin1String("Test"))
            return p;
    auto made = std::make_shared<Project>(QStringLiteral("Test"), QString());
    keeper->AddNewProject(made, false, false);
    return made;
}

void BulkChangeThreadForOneProject::BeforeStartLine() {
    BulkChangeThread::BeforeStartLine();
    std::shared_ptr<Project> project;
    DevThreadKeeper::OnMainThread([&project] { project = FindOrMakeTestProject(); });
    QMutexLocker guard(&mProjectLock);
    mSingleProject = project;
}

QString BulkChangeThreadForOneProject::StartLine() const {
    return QStringLiteral("Project Test stress starting. ") + QString::number(MaxChanges.load()) +
           QStringLiteral(" changes queued. ");
}

QString BulkChangeThreadForOneProject::FinishLine() const {
    return QStringLiteral("Finish Project Stress testing. ");
}

void BulkChangeThreadForOneProject::Step() {
    DevThreadKeeper::OnMainThread([this] {
        if (DataFileReadyForAStep() && StillOnItsDataFile())
            ChangeProject();
    });
}

void BulkChangeThreadForOneProject::ChangeProject() {
    try {
        // The run holds its project for its whole length; a sync or the user
        // may have merged it away (the change goes to the project that stands
        // for it now) or deleted it (it is changed no more).
        const auto p = LiveRecord::Of(SingleProject());
        if (!p) {
            Debug::Warning(QStringLiteral("BulkChangeThreadForOneProject.ChangeProject Nil project"), 3);
            return;
        }
        switch (R->InRange(1, 9)) {
        case 2:
            Announce(QStringLiteral("Project ") + p->Name() + QStringLiteral(" menuOrder: ") +
                     QString::number(p->MenuOrder()) + QStringLiteral(" ") + p->UID());
            p->SetMenuOrder(R->InRange(1, 999));
            break;
        case 3:
            Announce(QStringLiteral("Project ") + p->Name() + QStringLiteral(" archive: ") + trueFalse(!p->Archived()) +
                     QStringLiteral(" ") + p->UID());
            p->SetArchived(!p->Archived());
            break;
        case 4:
            Announce(QStringLiteral("Project ") + p->Name() + QStringLiteral(" icon: ") + ColorText(p->IconColor()) +
                     QStringLiteral(" ") + p->UID());
            p->SetIconColor(Colors::GetNextProjectColor().rgb() & 0xFFFFFF);
            break;
        case 7: {
            std::vector<std::shared_ptr<Category>> list;
            app()->CatKeeper->GetAll(list, std::nullopt);
            const int64_t n = int64_t(list.size()) - 1;
            // No unarchived category: nothing to choose, nothing announced.
            if (n < 1)
                break;
            Announce(QStringLiteral("Project ") + p->Name() + QStringLiteral(" category: ") +
                     need(p->DefaultCategory(), "default category").Name() + QStringLiteral(" ") + p->UID());
            p->SetDefaultCategory(list[size_t(R->InRange(1, n))]);
            break;
        }
        case 8: {
            const auto c = GetRandomClient();
            if (!c)
                break;
            Announce(QStringLiteral("Project ") + p->Name() + QStringLiteral(" Client: ") + c->Name() +
                     QStringLiteral(" ") + p->UID());
            p->SetClient(c);
            break;
        }
        case 9:
            p->SetBudgetedHours(double(R->InRange(1, 100)));
            Announce(QStringLiteral("Project ") + p->Name() + QStringLiteral(" Budget hours to ") +
                     QString::number(int64_t(p->BudgetedHours())));
            break;
        default:
            break;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BulkChangeThreadForOneProject.ChangeProject"), 3,
                          std::current_exception());
        Announce(QStringLiteral("EXCEPTION ERROR: BulkChangeThreadForOneProject.ChangeProject"));
    }
}

// ---------------------------------------------------------------- login and logout

QString LoginLogoutThread::DeveloperSettingsPath() {
    return UserFolders::applicationSupport() + QStringLiteral("/Developer Settings.ini");
}

void LoginLogoutThread::SetTestAccount(const QString& userName, const QString& password) {
    const QString path = DeveloperSettingsPath();
    {
        QSettings settings(path, QSettings::IniFormat);
        if (userName.isNull())
            settings.remove(QStringLiteral("TestAccountUserName"));
        else
            settings.setValue(QStringLiteral("TestAccountUserName"), userName);
        if (password.isNull())
            settings.remove(QStringLiteral("TestAccountPassword"));
        else
            settings.setValue(QStringLiteral("TestAccountPassword"), password);
    }
    // It holds a password: for the owner's eyes only.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool LoginLogoutThread::TrueorFalse() {
    return R->InRange(0, 1) == 1;
}

void LoginLogoutThread::DoChange() {
    QString userName, password;
    bool set = false;
    {
        QSettings settings(DeveloperSettingsPath(), QSettings::IniFormat);
        set = settings.contains(QStringLiteral("TestAccountUserName")) &&
              settings.contains(QStringLiteral("TestAccountPassword"));
        userName = settings.value(QStringLiteral("TestAccountUserName")).toString();
        password = settings.value(QStringLiteral("TestAccountPassword")).toString();
    }
    if (!set) {
        Debug::Warning(QStringLiteral("LoginLogoutThread.DoChange: no test account set (TestAccountUserName, "
                                      "TestAccountPassword)"),
                       3);
        return;
    }
    DevThreadKeeper::OnMainThread([&] {
        try {
            App* a = app();
            if (!a || !a->Dravik)
                throw RuntimeException(QStringLiteral("Nil sync controller"));
            a->Dravik->Login(userName, password);
            a->Dravik->Logout(true, true);
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("LoginLogoutThread.DoChange"), 3, std::current_exception());
        }
    });
}
