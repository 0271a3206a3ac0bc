// Records changed while a cycle runs, then a sign-out (cloud sync off) before
// that cycle ends: the changes are kept for the account, and one more cycle
// is owed. When the user quits before that cycle ran, the kept changes wait
// for the next start. Meanwhile the account's other computer deletes or
// changes the same records. The next start opens the data file with cloud
// sync off, as a quit leaves it, and the user signs in: what was changed
// here must reach the account, without undoing what the other computer did
// in the meantime. Two whole programs, the real sync helper and the
// stand-in servers.
#include "tests/app/WithShell.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "app/FileLifeCycle.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/session/Expense.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"

namespace {

// The shell of one run after another in this process: the quit's mark goes
// again when the next start begins.
class RestartedShell : public Shell {
public:
    using App::CancelQuiting;
};

class KeptAtASignOutDuringACycle : public WithShell<TwoComputers> {
protected:
    std::unique_ptr<App> makeApp() override { return std::make_unique<RestartedShell>(); }
    void nextStart() { static_cast<RestartedShell&>(*app).CancelQuiting(); }
    void SetUp() override {
        WithShell<TwoComputers>::SetUp();
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->UserName = QStringLiteral("Ann Cloud");
        app->Prefs->UserInitials = QStringLiteral("AC");
        File::SetCurrentEmployee(QStringLiteral("Ann Cloud"), QStringLiteral("AC"));
        File::FileLoaded = true;
        scopedDialogs.emplace(&dialogs);
    }
    void TearDown() override {
        nextStart();
        scopedDialogs.reset();
        WithShell<TwoComputers>::TearDown();
    }

    // The fixture's commands and these:
    //   rate|<notes>|<cents>                        the session's hourly rate
    //   expense|<notes>|<project>|<category>|<cents> a new expense
    //   amount|<notes>|<cents>                      the expense's amount
    //   rename-client|<name>|<new name>, delete-client|<name>
    //   amounts|<prefix>   "expense <notes> <cents>" of the prefix's expenses
    QStringList run(const QString& line) {
        const QStringList f = line.split('|');
        const QString& verb = f.value(0);
        const auto fail = [&] {
            ADD_FAILURE() << "could not carry out: " << line.toStdString();
            return QStringList{"failed: " + line};
        };
        if (verb == QLatin1String("rate") || verb == QLatin1String("amount")) {
            const auto s = sessionWithNotes(f.value(1));
            if (!s)
                return fail();
            if (verb == QLatin1String("rate"))
                s->SetRate(Currency::fromCents(f.value(2).toLongLong()));
            else
                s->SetMoney(Currency::fromCents(f.value(2).toLongLong()));
        } else if (verb == QLatin1String("expense")) {
            const auto p = projectNamed(f.value(2));
            const auto c = categoryNamed(f.value(3));
            if (!p || !c || !p->AddExpense(Date::now(), 0, f.value(1), c, Currency::fromCents(f.value(4).toLongLong()),
                                           Currency(), QString(), true, false, nullptr, false, QString(), true))
                return fail();
        } else if (verb == QLatin1String("rename-client") || verb == QLatin1String("delete-client")) {
            const auto k = app->ClientKeeper->ClientNamed(f.value(1)).record;
            if (!k)
                return fail();
            if (verb == QLatin1String("rename-client"))
                k->SetName(f.value(2));
            else
                app->ClientKeeper->Delete(k);
        } else if (verb == QLatin1String("amounts")) {
            return amounts(f.value(1));
        } else {
            return carryOut(line);
        }
        flush();
        return {};
    }
    QStringList amounts(const QString& prefix) {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->IsExpense() && s->Comment().startsWith(prefix))
                out << QStringLiteral("expense %1 %2")
                           .arg(s->Comment().mid(prefix.size()))
                           .arg(s->ExpenseAmount().toCentsRounded());
        out.sort();
        return out;
    }
    QStringList here(const QStringList& lines) {
        QStringList answer;
        for (const QString& l : lines)
            answer << run(l);
        return answer;
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scopedDialogs;
};

QStringList named(const QStringList& lines, const QString& prefix) {
    QStringList out;
    for (const QString& l : lines)
        out << QString(l).replace(QStringLiteral("%1"), prefix);
    return out;
}

}  // namespace

TEST_F(KeptAtASignOutDuringACycle, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of KeptAtASignOutDuringACycle";
    serveAsOther([this](const QString& line) { return run(line); });
}

TEST_F(KeptAtASignOutDuringACycle, AQuitBeforeTheOwedCycleKeepsTheOtherComputersWork) {
    if (isOther())
        GTEST_SKIP();
    const struct Case {
        const char* id;
        QStringList made;   // on this computer, synced to both first
        QStringList here;   // while this computer's cycle runs, before the sign-out
        QStringList there;  // on the other computer after this one quit
        QStringList want;   // describe| and amounts| on both at the end
    } cases[] = {
        // A deletion there stands over the change kept here.
        {"c01-", {"session|%1s|%1Work|%1Cat"}, {"notes|%1s|%1mine"}, {"delete|%1s"},
         {"category Cat 1000", "project Work"}},
        // Two fields, one on each side: both stand.
        {"c02-", {"session|%1s|%1Work|%1Cat"}, {"notes|%1s|%1mine"}, {"rate|%1s|9500"},
         {"category Cat 1000", "project Work", "session mine|Work|Cat|9500|open"}},
        // One field on both sides: the later change, the other computer's.
        {"c03-", {"session|%1s|%1Work|%1Cat"}, {"notes|%1s|%1mine"}, {"notes|%1s|%1theirs"},
         {"category Cat 1000", "project Work", "session theirs|Work|Cat|1000|open"}},
        // A project renamed here and deleted there, with its session.
        {"c06-", {"session|%1s|%1Work|%1Cat"}, {"rename-project|%1Work|%1Mine"}, {"delete-project|%1Work"},
         {"category Cat 1000"}},
        // An expense: its notes here, its amount there.
        {"c10-", {"expense|%1e|%1Work|%1Cat|1250"}, {"notes|%1e|%1taxi"}, {"amount|%1e|2000"},
         {"category Cat 1000", "project Work", "session taxi|Work|Cat|1000|open", "expense taxi 2000"}},
        // A client renamed here and deleted there.
        {"c11-", {"client|%1Acme", "project-client|%1Work|%1Acme"}, {"rename-client|%1Acme|%1Acme Ltd"},
         {"delete-client|%1Acme"}, {"category Cat 1000", "project Work"}},
        // Nothing done there: what was kept here reaches the account.
        {"c12-", {"session|%1s|%1Work|%1Cat"}, {"notes|%1s|%1mine", "rename-project|%1Work|%1Mine"}, {},
         {"category Cat 1000", "project Mine", "session mine|Mine|Cat|1000|open"}},
    };
    const QString dataFile = files.filePath(QStringLiteral("Bellwick Data.bwd"));
    app->Prefs->FilePath = FolderItem(dataFile);
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(50);
    for (const auto& c : cases)
        here(named(QStringList{"category|%1Cat|1000", "project|%1Work"} + c.made, QString::fromLatin1(c.id)));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("KeptAtASignOutDuringACycle.OtherComputer"));
    ASSERT_EQ(onOther({"at|60", "sync"}), QStringList{"synced"});

    // Changed while a cycle runs; signed out before it ends.
    at(100);
    server.request("/admin/fault", "{\"delay\": 6}");
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    for (const auto& c : cases)
        here(named(c.here, QString::fromLatin1(c.id)));
    flush();
    ASSERT_TRUE(dravik->SyncInProgress.load()) << "the cycle ended before the sign-out";
    dravik->Logout(false, true);
    flush();
    ASSERT_FALSE(DravikBase::ReadPendingRecords(user.name).empty()) << "nothing kept at the sign-out";

    // The quit, before the owed cycle: the running cycle's helper ends with
    // the program, the data file is saved with cloud sync off, the records
    // go with the process.
    app->SetQuiting();
    dravik->SyncHelperKill();
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
    flush();
    ASSERT_FALSE(DravikBase::ReadPendingRecords(user.name).empty()) << "the owed cycle ran during the quit";
    ASSERT_FALSE(app->Prefs->WinPrefSyncCloud);
    ASSERT_TRUE(File::SaveFile());
    const FolderItem saved = app->Prefs->FilePath;
    ASSERT_TRUE(QFile::exists(saved.nativePath())) << saved.nativePath().toStdString();
    dravik->DB.close();
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    app->CatKeeper->EraseAll();
    app->ClientKeeper->EraseAll();
    File::FileLoaded = false;
    nextStart();

    // Meanwhile, on the other computer.
    QStringList there{"at|300"};
    for (const auto& c : cases)
        there << named(c.there, QString::fromLatin1(c.id));
    there << "sync";
    ASSERT_EQ(onOther(there), QStringList{"synced"});

    // The next start opens the data file, and the user signs in.
    at(400);
    ASSERT_TRUE(File::OpenThisDocument(saved)) << dialogs.asked.join(" | ").toStdString();
    ASSERT_TRUE(File::FileLoaded);
    dravik->ReSyncFlag = false;
    dravik->LastSyncFailed = false;
    dravik->HaveLocalChangesToUpload = false;
    dravik->CurrentUserID = 0;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    at(450);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_TRUE(DravikBase::ReadPendingRecords(user.name).empty()) << "the kept changes never went in";

    ASSERT_EQ(onOther({"at|500", "sync", "sync"}), (QStringList{"synced", "synced"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString prefix = QString::fromLatin1(c.id);
        const QStringList onA = recordsNamed(prefix) + amounts(prefix);
        EXPECT_EQ(onA.join('\n').toStdString(), c.want.join('\n').toStdString()) << "this computer";
        EXPECT_EQ(onOther({"describe|" + prefix, "amounts|" + prefix}).join('\n').toStdString(),
                  c.want.join('\n').toStdString())
            << "the other computer";
    }
    stopOther();
}

TEST_F(KeptAtASignOutDuringACycle, ADeletionHereStandsOverAnEditThere) {
    if (isOther())
        GTEST_SKIP();
    const struct Case {
        const char* id;
        QStringList made;   // on this computer, synced to both first
        QStringList there;  // on the other computer, synced before this computer's cycle
        QStringList here;   // while that cycle runs (bringing the other's change), before the sign-out
        QStringList want;   // describe| and amounts| on both at the end
    } cases[] = {
        {"c07-", {"session|%1s|%1Work|%1Cat"}, {"notes|%1s|%1theirs"}, {"delete|%1s"},
         {"category Cat 1000", "project Work"}},
        {"c08-", {"expense|%1e|%1Work|%1Cat|1250"}, {"amount|%1e|2000"}, {"delete|%1e"},
         {"category Cat 1000", "project Work"}},
        {"c09-", {"client|%1Acme", "project-client|%1Work|%1Acme"}, {"rename-client|%1Acme|%1Acme Ltd"},
         {"delete-client|%1Acme"}, {"category Cat 1000", "project Work"}},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(50);
    for (const auto& c : cases)
        here(named(QStringList{"category|%1Cat|1000", "project|%1Work"} + c.made, QString::fromLatin1(c.id)));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("KeptAtASignOutDuringACycle.OtherComputer"));
    QStringList there{"at|60", "sync", "at|70"};
    for (const auto& c : cases)
        there << named(c.there, QString::fromLatin1(c.id));
    there << "sync";
    ASSERT_EQ(onOther(there), (QStringList{"synced", "synced"}));

    at(100);
    server.request("/admin/fault", "{\"delay\": 4}");
    dravik->HaveLocalChangesToUpload = true;
    dravik->SyncNow();
    ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
    for (const auto& c : cases)
        here(named(c.here, QString::fromLatin1(c.id)));
    flush();
    ASSERT_TRUE(dravik->SyncInProgress.load()) << "the cycle ended before the sign-out";
    dravik->Logout(false, true);
    flush();
    ASSERT_FALSE(DravikBase::ReadPendingRecords(user.name).empty()) << "nothing kept at the sign-out";
    ASSERT_TRUE(waitUntil([&] { return DravikBase::ReadPendingRecords(user.name).empty(); }, 120000))
        << "what the sign-out kept was never taken";
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
    flush();
    EXPECT_FALSE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();

    ASSERT_EQ(onOther({"at|200", "sync", "sync"}), (QStringList{"synced", "synced"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString prefix = QString::fromLatin1(c.id);
        const QStringList onA = recordsNamed(prefix) + amounts(prefix);
        EXPECT_EQ(onA.join('\n').toStdString(), c.want.join('\n').toStdString()) << "this computer";
        EXPECT_EQ(onOther({"describe|" + prefix, "amounts|" + prefix}).join('\n').toStdString(),
                  c.want.join('\n').toStdString())
            << "the other computer";
    }
    stopOther();
}
