// The rounding settings are the account's: what one computer sets reaches the
// other at its next sync and rounds its sessions there, stays over a quit of
// the computer that received it, and two computers changing different parts
// of it each keep their change. A wrong rounding is a wrong bill.
#include "tests/sync/cloud/TwoComputers.h"

#include "tests/sync/SyncDatabase.h"

namespace {

class RoundingOnTwoComputers : public TwoComputers {
protected:
    // The settings as a start reads them: from this home's preferences file,
    // listening to the rows of the sync controller from then on.
    void readSettings() {
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->Read();
        app->Prefs->WinPrefSyncCloud = true;
    }

    // The commands of TwoComputers, and:
    //   rounding|<mode>|<increment>|<minimum>   the preferences window closed
    //                                           after the rounding changed
    //   rounding?                               "rounding <mode> <incr> <min>"
    //   minutes|<notes>                         "<notes> <rounded minutes>"
    //   restart-settings                        quit (the settings written)
    //                                           and start again
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "rounding") {
            app->Prefs->Rounding = f.value(1);
            app->Prefs->RoundIncr = f.value(2).toLongLong();
            app->Prefs->RoundIncrMinimum = f.value(3).toLongLong();
            app->Prefs->Update();
            app->Prefs->Write();
            flush();
            return {};
        }
        if (f[0] == "rounding?")
            return {QStringLiteral("rounding %1 %2 %3")
                        .arg(app->Prefs->Rounding)
                        .arg(app->Prefs->RoundIncr.load())
                        .arg(app->Prefs->RoundIncrMinimum.load())};
        if (f[0] == "minutes") {
            const auto s = sessionWithNotes(f.value(1));
            if (!s)
                return {"no session " + f.value(1)};
            return {f.value(1) + " " + QString::number(s->GetTimeRounded() / 60)};
        }
        if (f[0] == "sign-in") {
            signIn(server.base, accounts.base);
            return {};
        }
        if (f[0] == "pairs?") {
            // The rows of each rounding value in this computer's own database.
            syncdb::Peek own(DravikBase::LocalDBPath(user.name));
            QStringList counts;
            for (const char* name : {"Rounding", "RoundIncr", "RoundIncrMinimum"})
                counts << own.one(QStringLiteral("SELECT count(*) FROM private_data WHERE guid = 'PREFERENCES' "
                                                 "AND prop_name = '%1'")
                                      .arg(QLatin1String(name)));
            return {"rows " + counts.join(' ')};
        }
        if (f[0] == "restart-settings") {
            app->Prefs->Write();
            quit();
            readSettings();
            startAgain();
            return {};
        }
        return carryOut(line);
    }
    void firstSignInsEndWithOneRounding(bool firstUploadLost);
    QStringList here(const QStringList& lines) {
        QStringList answer;
        for (const QString& line : lines)
            answer << carry(line);
        return answer;
    }
};

TEST_F(RoundingOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of RoundingOnTwoComputers";
    readSettings();
    serveAsOther([this](const QString& line) { return carry(line); });
}

TEST_F(RoundingOnTwoComputers, OtherComputerSigningInLater) {
    if (!isOther())
        GTEST_SKIP() << "started by the tests of first sign-ins";
    readSettings();
    serveAsOther([this](const QString& line) { return carry(line); }, false);
}

// C1, C2: each copy has a rounding of its own before its first sign-in; B
// signs in before A's first cycle, in the first case with A's first upload
// lost, so that B's sign-in finds the account empty as well. Once both have
// synced twice both bill with one rounding, and each copy's database holds
// one row of each rounding value: two rows of one value, one from each copy,
// would leave each copy to take whichever the database happens to give it.
void RoundingOnTwoComputers::firstSignInsEndWithOneRounding(bool firstUploadLost) {
    readSettings();
    ASSERT_TRUE(server.start(900));
    ASSERT_TRUE(accounts.start(900));
    startOther("RoundingOnTwoComputers.OtherComputerSigningInLater");
    here({"rounding|up|15|15"});
    ASSERT_EQ(onOther({"rounding|nearest|6|0"}), QStringList());
    if (firstUploadLost)
        server.request("/admin/script", "[{\"pass\": true}, {\"status\": 503}]");
    signIn(server.base, accounts.base);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(onOther({"at|30", "sign-in"}), QStringList());
    for (int round = 0; round < 2; ++round) {
        at(60 + 60 * round);
        EXPECT_TRUE(cycle() || cycle()) << dravik->mLastResult.toStdString();
        EXPECT_EQ(onOther({QStringLiteral("at|%1").arg(90 + 60 * round), "sync"}).value(0).toStdString(), "synced");
    }
    at(200);
    EXPECT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList there = onOther({"rounding?", "pairs?"});
    const QStringList mine = here({"rounding?", "pairs?"});
    EXPECT_EQ(mine.value(0).toStdString(), there.value(0).toStdString()) << "A and B bill with different roundings";
    EXPECT_EQ(mine.value(1).toStdString(), "rows 1 1 1") << "on A";
    EXPECT_EQ(there.value(1).toStdString(), "rows 1 1 1") << "on B";
    stopOther();
}

TEST_F(RoundingOnTwoComputers, FirstSignInsOfTwoCopiesEndWithOneRounding) {
    if (isOther())
        GTEST_SKIP();
    firstSignInsEndWithOneRounding(false);
}

TEST_F(RoundingOnTwoComputers, FirstSignInsWithTheFirstUploadLostEndWithOneRounding) {
    if (isOther())
        GTEST_SKIP();
    firstSignInsEndWithOneRounding(true);
}

// F1, F2: computer A sets "up" to 15 minutes; B, holding a ten-minute
// session, bills it as 15 minutes after its next sync, and still after it
// quit and started again.
TEST_F(RoundingOnTwoComputers, TheOtherComputerRoundsAsSetAndKeepsItOverAQuit) {
    if (isOther())
        GTEST_SKIP();
    readSettings();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    here({"project|R1 Work", "category|R1 Dev|6000", "session|R1 ten|R1 Work|R1 Dev"});
    // Entered by hand, so rounded (a stopped timer is too).
    sessionWithNotes("R1 ten")->SetDoNotRound(false);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("RoundingOnTwoComputers.OtherComputer");
    ASSERT_EQ(onOther({"sync", "rounding?", "minutes|R1 ten"}).join('\n').toStdString(),
              "synced\nrounding down 1 0\nR1 ten 10");

    at(60);
    here({"rounding|up|15|15"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(onOther({"at|90", "sync", "rounding?", "minutes|R1 ten"}).join('\n').toStdString(),
              "synced\nrounding up 15 15\nR1 ten 15");
    EXPECT_EQ(onOther({"at|120", "restart-settings", "sync", "rounding?", "minutes|R1 ten"}).join('\n').toStdString(),
              "synced\nrounding up 15 15\nR1 ten 15");
    // The other's restart sent nothing older back.
    at(150);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(here({"rounding?", "minutes|R1 ten"}).join('\n').toStdString(), "rounding up 15 15\nR1 ten 15");
    stopOther();
}

// F3: A changes the increment, B the mode, before either syncs: both changes
// stand on both computers. A ten-minute session rounds to the nearest 15
// minutes: 15.
TEST_F(RoundingOnTwoComputers, ChangesOfTwoPartsOnTwoComputersBothStand) {
    if (isOther())
        GTEST_SKIP();
    readSettings();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    here({"project|R3 Work", "category|R3 Dev|6000", "session|R3 ten|R3 Work|R3 Dev"});
    // Entered by hand, so rounded (a stopped timer is too).
    sessionWithNotes("R3 ten")->SetDoNotRound(false);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("RoundingOnTwoComputers.OtherComputer");
    ASSERT_EQ(onOther({"sync"}).join('\n').toStdString(), "synced");

    at(60);
    here({"rounding|down|15|0"});
    ASSERT_EQ(onOther({"at|90", "rounding|nearest|1|0"}).join('\n').toStdString(), "");
    at(120);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(onOther({"at|150", "sync", "rounding?", "minutes|R3 ten"}).join('\n').toStdString(),
              "synced\nrounding nearest 15 0\nR3 ten 15");
    at(180);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(here({"rounding?", "minutes|R3 ten"}).join('\n').toStdString(), "rounding nearest 15 0\nR3 ten 15");
    stopOther();
}

}  // namespace
