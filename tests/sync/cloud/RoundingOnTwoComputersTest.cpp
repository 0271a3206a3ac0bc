// The rounding settings are the account's: what one computer sets reaches the
// other at its next sync and rounds its sessions there, stays over a quit of
// the computer that received it, and two computers changing different parts
// of it each keep their change. A wrong rounding is a wrong bill.
#include "tests/sync/cloud/TwoComputers.h"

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
        if (f[0] == "restart-settings") {
            app->Prefs->Write();
            quit();
            readSettings();
            startAgain();
            return {};
        }
        return carryOut(line);
    }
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
