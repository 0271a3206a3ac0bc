// This computer changes records while its cycle runs and signs out before
// that cycle ends; the cycle brings down what the account's other computer
// did meanwhile (a deletion, a new session, a merge, the same change, a
// figure at its edge), and the cycle the sign-out owed sends this
// computer's changes. A deletion stands over a change unless a timer runs
// here; a field changed on both sides to one value, or changed here and
// back again, must not undo the other computer's work; texts and figures
// at their edges arrive as they were made. Two whole programs, the real
// sync helper and the stand-ins.
#include "tests/sync/cloud/TwoComputers.h"

#include <functional>

namespace {

class DeletionsMergesAndEdgesBehindASignOutDuringACycle : public TwoComputers {};

QStringList named(const QStringList& lines, const QString& prefix) {
    QStringList out;
    for (const QString& l : lines)
        out << QString(l).replace(QStringLiteral("%1"), prefix);
    return out;
}

TEST_F(DeletionsMergesAndEdgesBehindASignOutDuringACycle, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of DeletionsMergesAndEdgesBehindASignOutDuringACycle";
    serveAsOther();
}

TEST_F(DeletionsMergesAndEdgesBehindASignOutDuringACycle, EachSideKeepsWhatStands) {
    if (isOther())
        GTEST_SKIP();
    // 20,000 characters after the prefix "c07d-", the 15,000th of them all
    // an emoji: the cloud carries notes as their first 15,000 characters.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString longNotes = QString(14994, QLatin1Char('n')) + emoji + QString(5005, QLatin1Char('n'));
    const QString cutNotes = QString(14994, QLatin1Char('n')) + emoji;
    using Here = std::function<void(const QString&)>;
    const auto notesHere = [this](QString text) -> Here {
        return [this, text](const QString& p) {
            const auto s = sessionWithNotes(p + "s");
            ASSERT_TRUE(s);
            s->SetComment(p + text);
        };
    };
    const auto commandsHere = [this](QStringList lines) -> Here {
        return [this, lines](const QString& p) {
            onThis(named(lines, p));
        };
    };
    const struct Case {
        const char* id;
        QStringList there;  // the other computer's changes, synced first
        Here here;          // this computer's, made while its cycle runs
        QStringList want;   // the records on both at the end, the prefix left out
        QStringList wantThere = {};  // on the other computer, when not the same
    } cases[] = {
        // Deleted there, changed here: the deletion stands.
        {"c01-", {"delete|%1s"}, commandsHere({"notes|%1s|%1late"}),
         {"category Cat 1000", "project Other", "project Work"}},
        // Changed there, deleted here: the deletion stands too.
        {"c01b-", {"notes|%1s|%1there"}, commandsHere({"delete|%1s"}),
         {"category Cat 1000", "project Other", "project Work"}},
        // Deleted there while its timer starts here: it keeps timing and
        // goes up again.
        {"c02-", {"delete|%1s"},
         [this](const QString& p) {
             const auto s = sessionWithNotes(p + "s");
             ASSERT_TRUE(s);
             s->StartTiming(false);
         },
         {"category Cat 1000", "project Other", "project Work", "session s|Work|Cat|1000|open"}},
        // Made there: the owed cycle leaves it be.
        {"c03-", {"session|%1t|%1Other|%1Cat"}, commandsHere({"notes|%1s|%1u"}),
         {"category Cat 1000", "project Other", "project Work", "session t|Other|Cat|1000|open",
          "session u|Work|Cat|1000|open"}},
        // Its project merged into another there: the session stays in the
        // project it went to, with the notes written here.
        {"c04-", {"merge-project|%1Work|%1Other"}, commandsHere({"notes|%1s|%1v"}),
         {"category Cat 1000", "project Other", "session v|Other|Cat|1000|open"}},
        // A project merged away there and renamed here stays merged.
        {"c05-", {"merge-project|%1Work|%1Other"}, commandsHere({"rename-project|%1Work|%1Renamed"}),
         {"category Cat 1000", "project Other", "session s|Other|Cat|1000|open"}},
        // A project deleted there and renamed here stays deleted.
        {"c05b-", {"delete-project|%1Other"}, commandsHere({"rename-project|%1Other|%1Gone"}),
         {"category Cat 1000", "project Work", "session s|Work|Cat|1000|open"}},
        // Both set the same notes; the other computer also ticked it.
        {"c06-", {"notes|%1s|%1same", "done|%1same"}, commandsHere({"notes|%1s|%1same"}),
         {"category Cat 1000", "project Other", "project Work", "session same|Work|Cat|1000|done"}},
        // Texts at their edges written here, a rate changed there.
        {"c07a-", {"category-rate|%1Cat|2500"}, notesHere(QStringLiteral("a\r\nb")),
         {"category Cat 2500", "project Other", "project Work", "session a\r\nb|Work|Cat|2500|open"}},
        {"c07b-", {"category-rate|%1Cat|2500"}, notesHere(QStringLiteral("a\rb")),
         {"category Cat 2500", "project Other", "project Work", "session a\rb|Work|Cat|2500|open"}},
        {"c07c-", {"category-rate|%1Cat|2500"}, notesHere(QString::fromUtf8("a\xE2\x80\xA8" "b\tc\xC2\xA0")),
         {"category Cat 2500", "project Other", "project Work",
          QString::fromUtf8("session a\xE2\x80\xA8" "b\tc\xC2\xA0|Work|Cat|2500|open")}},
        {"c07d-", {"category-rate|%1Cat|2500"}, notesHere(longNotes),
         {"category Cat 2500", "project Other", "project Work", "session " + longNotes + "|Work|Cat|2500|open"},
         {"category Cat 2500", "project Other", "project Work", "session " + cutNotes + "|Work|Cat|2500|open"}},
        // Figures at their edges made there, notes changed here.
        {"c08a-", {"category-rate|%1Cat|0"}, commandsHere({"notes|%1s|%1w"}),
         {"category Cat 0", "project Other", "project Work", "session w|Work|Cat|0|open"}},
        {"c08b-", {"category-rate|%1Cat|-1250"}, commandsHere({"notes|%1s|%1w"}),
         {"category Cat -1250", "project Other", "project Work", "session w|Work|Cat|-1250|open"}},
        {"c08c-", {"category-rate|%1Cat|900000000000"}, commandsHere({"notes|%1s|%1w"}),
         {"category Cat 900000000000", "project Other", "project Work", "session w|Work|Cat|900000000000|open"}},
        // A rate of 0 set here stands over the notes changed there.
        {"c09-", {"notes|%1s|%1x"}, commandsHere({"category-rate|%1Cat|0"}),
         {"category Cat 0", "project Other", "project Work", "session x|Work|Cat|0|open"}},
        // Notes changed here and back again: on balance this computer did
        // not change them, so the other computer's stand.
        {"c10-", {"notes|%1s|%1z"}, commandsHere({"notes|%1s|%1y", "notes|%1y|%1s"}),
         {"category Cat 1000", "project Other", "project Work", "session z|Work|Cat|1000|open"}},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(50);
    for (const auto& c : cases)
        onThis(named({"category|%1Cat|1000", "project|%1Work", "project|%1Other", "session|%1s|%1Work|%1Cat"},
                     QString::fromLatin1(c.id)));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("DeletionsMergesAndEdgesBehindASignOutDuringACycle.OtherComputer"));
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NO_FATAL_FAILURE(c.here(QString::fromLatin1(c.id)));
    }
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

    ASSERT_EQ(onOther({"at|200", "sync"}), QStringList{"synced"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString prefix = QString::fromLatin1(c.id);
        // The answer's lines are split at line feeds; joined again they are
        // the other computer's descriptions whole.
        const QStringList& there = c.wantThere.isEmpty() ? c.want : c.wantThere;
        EXPECT_EQ(onOther({"describe|" + prefix}).join('\n').toStdString(), there.join('\n').toStdString())
            << "the other computer";
        EXPECT_EQ(recordsNamed(prefix).join('\n').toStdString(), c.want.join('\n').toStdString()) << "this computer";
    }
    stopOther();
}

// The owed cycle fails (its helper cannot be started); what it wrote waits
// in the database for the account's next sign-in here, which must send it
// without undoing what the running cycle brought down.
TEST_F(DeletionsMergesAndEdgesBehindASignOutDuringACycle, OwedCycleFailingIsSentAtTheNextSignIn) {
    if (isOther())
        GTEST_SKIP();
    const struct Case {
        const char* id;
        QStringList there;  // the other computer's changes, synced first
        QStringList here;   // this computer's, made while its cycle runs
        QStringList want;   // the records on both at the end, the prefix left out
    } cases[] = {
        {"c11a-", {"category-rate|%1Cat|2500"}, {"notes|%1s|%1mine"},
         {"category Cat 2500", "project Work", "session mine|Work|Cat|2500|open"}},
        {"c11b-", {"notes|%1s|%1theirs"}, {"done|%1s"},
         {"category Cat 1000", "project Work", "session theirs|Work|Cat|1000|done"}},
        {"c11c-", {"delete|%1s"}, {"notes|%1s|%1late"}, {"category Cat 1000", "project Work"}},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    at(50);
    for (const auto& c : cases)
        onThis(named({"category|%1Cat|1000", "project|%1Work", "session|%1s|%1Work|%1Cat"}, QString::fromLatin1(c.id)));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("DeletionsMergesAndEdgesBehindASignOutDuringACycle.OtherComputer"));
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
        onThis(named(c.here, QString::fromLatin1(c.id)));
    flush();
    ASSERT_TRUE(waitUntil([&] { return dravik->HelperPid() != 0; }, 10000));
    ASSERT_TRUE(dravik->SyncInProgress.load()) << "the cycle ended before the sign-out";
    dravik->Logout(false, true);
    flush();
    // The running cycle's helper has started; the owed cycle's cannot.
    const QString helper = dravik->Settings.HelperPath;
    dravik->Settings.HelperPath = files.filePath(QStringLiteral("no-such-helper"));
    ASSERT_TRUE(waitUntil([&] { return DravikBase::ReadPendingRecords(user.name).empty(); }, 120000))
        << "what the sign-out kept was never taken";
    ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 120000));
    flush();
    ASSERT_TRUE(dravik->LastSyncFailed) << "the owed cycle did not fail: " << dravik->mLastResult.toStdString();
    dravik->Settings.HelperPath = helper;

    at(200);
    app->Prefs->WinPrefSyncCloud = true;
    ASSERT_NO_FATAL_FAILURE(signIn(server.base, accounts.base));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    ASSERT_EQ(onOther({"at|300", "sync"}), QStringList{"synced"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString prefix = QString::fromLatin1(c.id);
        EXPECT_EQ(onOther({"describe|" + prefix}).join('\n').toStdString(), c.want.join('\n').toStdString())
            << "the other computer";
        EXPECT_EQ(recordsNamed(prefix).join('\n').toStdString(), c.want.join('\n').toStdString()) << "this computer";
    }
    stopOther();
}

}  // namespace
