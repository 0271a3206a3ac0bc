// One account on two computers, B with a paired phone. A session made on A
// reaches B; then A's user changes its duration, and later B's phone does,
// before either computer syncs again. The phone's later change stands on
// both copies, and each project counts the session once.
#include "tests/sync/cloud/TwoComputers.h"

#include "core/utils/UtilsDates.h"

namespace {

class PhoneChangeAgainstAnEditOnTheOtherComputer : public TwoComputers {
protected:
    QString seconds(const QString& uid) {
        const auto s = app->SessionKeeper->GetSession(uid);
        return s ? QString::number(s->DurationNotIncludingRunningTimer()) : QStringLiteral("none");
    }
    QString projectTotal(const QString& name) {
        const auto p = app->ProjectKeeper->FindProject(name, true);
        return p ? QString::number(qint64(p->GetTotal())) : QStringLiteral("none");
    }
};

TEST_F(PhoneChangeAgainstAnEditOnTheOtherComputer, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by PhoneChangeAgainstAnEditOnTheOtherComputer.ThePhonesLaterChangeStandsOnBoth";
    // "phone|<uid>|<seconds>": the paired phone changes the session's
    // duration now; "seconds|<uid>", "total|<project>".
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "phone") {
            const auto s = app->SessionKeeper->GetSession(f.value(1));
            if (!s || !s->myProject())
                return {"no session " + f.value(1)};
            const qint64 now = qint64(Utils::GetUnixTimeFromDate(Date::now()));
            const QByteArray xml =
                QStringLiteral("<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"%1\" changesUntil=\"%2\"><categories/><projects/>"
                               "<sessions><s uid=\"%3\"><notes>%4</notes><projectUID>%5</projectUID>"
                               "<date>%6</date><duration>%7</duration><lastModified>%2</lastModified></s>"
                               "</sessions><expenses/><deleted-objects/></bellwick-sync>")
                    .arg(now - 3600)
                    .arg(now)
                    .arg(s->UID, s->Comment(), s->myProject()->UID())
                    .arg(qint64(Utils::GetUnixTimeFromDate(s->TheDate())))
                    .arg(f.value(2))
                    .toUtf8();
            return fromPhone(xml);
        }
        if (f[0] == "seconds")
            return {seconds(f.value(1))};
        if (f[0] == "total")
            return {projectTotal(f.value(1))};
        return carryOut(line);
    });
}

// 06r16-D3
TEST_F(PhoneChangeAgainstAnEditOnTheOtherComputer, ThePhonesLaterChangeStandsOnBoth) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(100);
    const auto p = newProject(QStringLiteral("Shared"));
    const auto s = newSession(p, 1800, QStringLiteral("work"));
    const QString uid = s->UID;
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("PhoneChangeAgainstAnEditOnTheOtherComputer.OtherComputer"));
    ASSERT_EQ(onOther({"sync", "seconds|" + uid}), (QStringList{"synced", "1800"}));

    // A's user makes it 35 minutes at 200 s; B's phone 40 minutes at 300 s.
    at(200);
    s->SetDurationNotIncludingRunningTimer(2100);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList there = onOther({"at|300", "phone|" + uid + "|2400", "sync", "seconds|" + uid, "total|Shared"});
    EXPECT_EQ(there, (QStringList{"applied", "synced", "2400", "2400"})) << there.join('\n').toStdString();

    // B's merged change goes up with its next cycle; then A's.
    ASSERT_EQ(onOther({"at|400", "sync"}).value(0), "synced");
    at(500);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(seconds(uid), "2400") << "on A";
    EXPECT_EQ(projectTotal("Shared"), "2400") << "on A";
    stopOther();
}

}  // namespace
