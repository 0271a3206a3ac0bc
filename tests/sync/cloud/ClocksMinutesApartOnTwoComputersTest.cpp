// Two computers of one account whose clocks are some minutes apart. One
// computer changes a session and sends it; the other receives it and then
// changes the session again, with a clock that reads earlier (or later) than
// the first change's stamp. The second change was made knowing the first: it
// is the newer work whatever the clocks say, and both copies must end with
// it, and with the first computer's change of another field.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class ClocksMinutesApart : public TwoComputers {};

TEST_F(ClocksMinutesApart, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ClocksMinutesApart.TheChangeMadeLastStandsOnBoth";
    serveAsOther();
}

// Cases F1, F2.
TEST_F(ClocksMinutesApart, TheChangeMadeLastStandsOnBoth) {
    if (isOther())
        GTEST_SKIP();
    const struct Row {
        const char* name;
        const char* tag;
        qint64 otherAhead;  // seconds the other computer's clock reads ahead of this one's
        bool firstHere;     // this computer changes first, the other after receiving it
        bool moveFirst;     // the first change moves the session to FQ instead of its notes
    } rows[] = {
        {"the other computer 5 minutes behind edits after this one", "b5", -300, true, false},
        {"the other computer 5 minutes ahead edits first", "a5", 300, false, false},
        {"the other computer 7 minutes behind edits notes after a move here", "m7", -420, true, true},
        {"this computer edits after the one 7 minutes ahead moved it", "n7", 420, false, true},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    onThis({"project|FP", "project|FQ", "category|FX|5000"});
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ClocksMinutesApart.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    qint64 t = 1000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString tag = QLatin1String(row.tag);
        const QString start = tag + QStringLiteral(" start");
        const QString first = tag + QStringLiteral(" first");
        const QString second = tag + QStringLiteral(" second");
        const auto otherAt = [&](qint64 s) { return QStringLiteral("at|%1").arg(s + row.otherAhead); };

        at(t);
        onThis({"session|" + start + "|FP|FX"});
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({otherAt(t + 20), "sync"}).join('\n'), "synced");

        // The first change, sent; the second made on the other copy after it
        // arrived there, on top of it.
        const QString firstChange = row.moveFirst ? "move|" + start + "|FQ" : "notes|" + start + "|" + first;
        const QString afterFirst = row.moveFirst ? start : first;
        const QString secondChange = "notes|" + afterFirst + "|" + second;
        if (row.firstHere) {
            at(t + 40);
            onThis({firstChange});
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            ASSERT_EQ(onOther({otherAt(t + 60), "sync", secondChange, otherAt(t + 70), "sync"}).join('\n'),
                      "synced\nsynced");
            at(t + 80);
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        } else {
            ASSERT_EQ(onOther({otherAt(t + 40), firstChange, "sync"}).join('\n'), "synced");
            at(t + 60);
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            at(t + 70);
            onThis({secondChange});
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            ASSERT_EQ(onOther({otherAt(t + 80), "sync"}).join('\n'), "synced");
        }

        const QStringList here = recordsNamed(tag + QLatin1Char(' '));
        const QStringList there = onOther({otherAt(t + 90), "sync", "describe|" + tag + " "}).mid(1);
        ASSERT_EQ(here.size(), 1) << here.join('\n').toStdString();
        const QStringList fields = here.value(0).split('|');
        EXPECT_EQ(fields.value(0).toStdString(), "session second") << here.join('\n').toStdString();
        EXPECT_EQ(fields.value(1).toStdString(), row.moveFirst ? "FQ" : "FP");
        EXPECT_EQ(there.join('\n').toStdString(), here.join('\n').toStdString()) << "the two copies differ";
        t += 200;
    }
}

}  // namespace
