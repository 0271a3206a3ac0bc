// Two computers of one account each make a project whose name differs only
// in letter case ("web" there, "Web" here), each with a session, before
// either syncs. The names are the same project to the user: once both have
// synced, both copies hold one project, under the newer copy's letter case,
// with both sessions, and so after a quit and a start.
#include "tests/support/QtPrinters.h"
#include "tests/sync/cloud/TwoComputers.h"

namespace {
class ProjectsOfOneNameInOtherLetterCase : public TwoComputers {};
}  // namespace

TEST_F(ProjectsOfOneNameInOtherLetterCase, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ProjectsOfOneNameInOtherLetterCase.BothEndWithOneProject";
    serveAsOther([this](const QString& line) { return carryOut(line); });
}

// A1, A3 on two copies: B makes "web" first, A "Web" a moment later, so A's
// is the newer one and is kept wherever the two meet.
TEST_F(ProjectsOfOneNameInOtherLetterCase, BothEndWithOneProject) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("ProjectsOfOneNameInOtherLetterCase.OtherComputer");
    ASSERT_EQ(onOther({"sync"}).value(0), "synced");

    const struct {
        const char* prefix;
        bool aFirst;
    } cases[] = {{"L1 ", true}, {"L2 ", false}};
    qint64 t = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aFirst ? "A syncs first" : "B syncs first");
        const QString p = QString::fromLatin1(c.prefix);
        ASSERT_EQ(onOther({QStringLiteral("at|%1").arg(t += 100), "project|" + p + "web", "category|" + p + "Dev|5000",
                           "session|" + p + "b|" + p + "web|" + p + "Dev"}),
                  QStringList());
        ASSERT_EQ(carryOut(QStringLiteral("at|%1").arg(t += 100)), QStringList());
        ASSERT_EQ(carryOut("project|" + p + "Web"), QStringList());
        ASSERT_EQ(carryOut("category|" + p + "Dev|5000"), QStringList());
        ASSERT_EQ(carryOut("session|" + p + "a|" + p + "Web|" + p + "Dev"), QStringList());
        ASSERT_NO_FATAL_FAILURE(syncInTurn(c.aFirst, 3));
    }

    const auto check = [&](const char* when) {
        for (const auto& c : cases) {
            const QString p = QString::fromLatin1(c.prefix);
            SCOPED_TRACE(std::string(c.aFirst ? "A syncs first, " : "B syncs first, ") + when);
            const QStringList want = {"category Dev 5000", "project Web", "session a|Web|Dev|5000|open",
                                      "session b|Web|Dev|5000|open"};
            EXPECT_EQ(recordsNamed(p), want) << "on A";
            EXPECT_EQ(onOther({"describe|" + p}), want) << "on B";
        }
    };
    check("after the syncs");
    carryOut("quit-and-start");
    ASSERT_EQ(onOther({"quit-and-start", "sync"}).value(0), "synced");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    check("after a quit and a start");
    stopOther();
}
