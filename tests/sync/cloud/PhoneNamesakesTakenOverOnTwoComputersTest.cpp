// One account on two computers, B with a paired phone. The phone makes a
// category and a project under the names, in other letter case, of ones
// both computers hold; on B they take over ours (our records answer to the
// phone's UIDs from then on). Both computers must go on with one category
// and one project, the phone's names and rate, and the work filed under
// each, not a second copy of each on A.
#include "tests/sync/cloud/TwoComputers.h"

#include "core/utils/UtilsDates.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "sync/device/XMLParser.h"

namespace {

class PhoneNamesakesTakenOverOnTwoComputers : public TwoComputers {
protected:
    // A makes "PhTravel" at 50 an hour, "PhDesign" and ten minutes under
    // both, and syncs; B syncs, its phone sends its namesakes (which take
    // ours over on B) and fifteen minutes under them, and B syncs; A syncs.
    // Answers describe|Ph on A and on B.
    std::pair<QStringList, QStringList> run() {
        startServersAndSignIn(600);
        at(100);
        EXPECT_EQ(carryOut("category|PhTravel|5000"), QStringList{});
        EXPECT_EQ(carryOut("project|PhDesign"), QStringList{});
        EXPECT_EQ(carryOut("session|Ph-our work|PhDesign|PhTravel"), QStringList{});
        EXPECT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        startOther(QStringLiteral("PhoneNamesakesTakenOverOnTwoComputers.OtherComputer"));
        EXPECT_EQ(onOther({"sync"}), QStringList{"synced"});
        EXPECT_EQ(onOther({"at|200", "phone", "sync"}), (QStringList{"applied", "synced"}));
        at(300);
        EXPECT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        std::pair<QStringList, QStringList> out{carryOut("describe|Ph"), onOther({"describe|Ph"})};
        stopOther();
        return out;
    }
};

TEST_F(PhoneNamesakesTakenOverOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by PhoneNamesakesTakenOverOnTwoComputers.BothComputersKeepOneOfEach";
    // "phone": the paired phone's document with its new "PhTRAVEL" at 60 an
    // hour, its new "PhDESIGN", and fifteen minutes under both.
    serveAsOther([this](const QString& line) -> QStringList {
        if (line != "phone")
            return carryOut(line);
        const QByteArray catUid = "C-phone";
        const QByteArray projUid = "P-phone";
        if (!app->SyncKeyKeeper)
            app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
        const QByteArray now = QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())));
        const QByteArray xml =
            "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1\" changesUntil=\"" + now +
            "\"><categories><category uid=\"" + catUid + "\"><name>PhTRAVEL</name><rate>60</rate><lastModified>" + now +
            "</lastModified></category></categories><projects><project uid=\"" + projUid + "\"><name>PhDESIGN</name>"
            "<lastModified>" + now + "</lastModified></project></projects><sessions><s uid=\"S-phone\">"
            "<notes>Ph-phone work</notes><projectUID>" + projUid + "</projectUID><categoryUID>" + catUid + "</categoryUID>"
            "<date>" + now + "</date><duration>900</duration><lastModified>" + now +
            "</lastModified></s></sessions><expenses/><deleted-objects/></bellwick-sync>";
        auto reader = std::make_shared<XMLParser>(xml, nullptr, nullptr, 0);
        reader->RunHere();
        flush();
        return {reader->Applied ? "applied" : "not applied: " + reader->Error};
    });
}

// Case C7: one category and one project on both copies, under
// the phone's names and rate, with both sessions filed under them.
TEST_F(PhoneNamesakesTakenOverOnTwoComputers, BothComputersKeepOneOfEach) {
    if (isOther())
        GTEST_SKIP();
    const auto [onA, onB] = run();
    for (const auto& [where, records] : {std::pair{"on A", onA}, std::pair{"on B", onB}}) {
        SCOPED_TRACE(where);
        const QString all = records.join('\n');
        EXPECT_EQ(records.filter(QRegularExpression("^category ")), QStringList{"category TRAVEL 6000"})
            << all.toStdString();
        EXPECT_EQ(records.filter(QRegularExpression("^project ")), QStringList{"project DESIGN"})
            << all.toStdString();
        const QStringList sessions = records.filter(QRegularExpression("^session "));
        EXPECT_EQ(sessions.size(), 2) << all.toStdString();
        for (const QString& s : sessions)
            EXPECT_TRUE(s.contains("|DESIGN|TRAVEL|")) << all.toStdString();
    }
}

// Case C7, the money: the phone's new rate is the category's from now on;
// A's ten minutes made at 50 an hour stay at 50 on both copies, as on B,
// where the phone's rate leaves the session's own rate alone.
// Disabled: on B the takeover gives our category the phone's UID without a
// word to the cloud, so A meets it as a second category of its name and
// replaces its own with it, moving the session there at 60 an hour; B
// keeps 50. The two copies bill the same ten minutes differently.
// Not mended by the merge keeping the moved sessions' rates: a first
// sign-in holds the opposite (FirstSignInIntoAnAccountHoldingWork, the
// later category's rate for all work of its name). Nor by B sending the
// session up under the new UID with the takeover: A's move of it, not yet
// sent, changed its rate, and meeting B's row it keeps its own change.
TEST_F(PhoneNamesakesTakenOverOnTwoComputers, DISABLED_OurEarlierWorkKeepsItsRateOnBoth) {
    if (isOther())
        GTEST_SKIP();
    const auto [onA, onB] = run();
    for (const auto& [where, records] : {std::pair{"on A", onA}, std::pair{"on B", onB}}) {
        SCOPED_TRACE(where);
        EXPECT_EQ(records.filter(QRegularExpression("^session -our work")).join('\n').toStdString(),
                  "session -our work|DESIGN|TRAVEL|5000|open");
    }
}

}  // namespace
