// One account on two computers: a project archived on A, then unarchived on
// B while B adds work to it. Both copies end with the project unarchived, its
// budget and its sessions whole (the time total of all three), also after B
// quits and starts again from its own data file.
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class ArchivedOnOneCopyUnarchivedOnTheOther : public TwoComputers {
protected:
    // "archived or -|budget hours|entries|total seconds", "gone".
    QString describeShelf(const QString& name) {
        const auto p = projectNamed(name);
        if (!p || p->Deleted())
            return QStringLiteral("gone");
        int entries = 0;
        for (const auto& s : p->GetAllSessions())
            if (s && !s->Invisible())
                ++entries;
        return QStringList{p->Archived() ? "archived" : "-", QString::number(p->BudgetedHours()),
                           QString::number(entries), QString::number(qint64(p->GetTotal()))}
            .join('|');
    }
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "unarchive") {
            const auto p = projectNamed(f.value(1));
            if (!p)
                return {"no project " + f.value(1)};
            p->SetArchived(false);
            flush();
            return {};
        }
        if (f[0] == "describe-shelf")
            return {describeShelf(f.value(1))};
        return carryOut(line);
    }
};

TEST_F(ArchivedOnOneCopyUnarchivedOnTheOther, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ArchivedOnOneCopyUnarchivedOnTheOther";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// B5, C2
TEST_F(ArchivedOnOneCopyUnarchivedOnTheOther, BothEndUnarchivedWithAllTheirWork) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(100);
    const auto cat = newCategory(QStringLiteral("Shelving"), Currency::fromCents(4000));
    const auto shelf = newProject(QStringLiteral("Shelf"));
    shelf->SetBudgetedHours(2.5);
    newSession(shelf, 600, QStringLiteral("shelf one"), cat);
    newSession(shelf, 600, QStringLiteral("shelf two"), cat);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ArchivedOnOneCopyUnarchivedOnTheOther.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).value(0), "synced");
    ASSERT_EQ(onOther({"describe-shelf|Shelf"}), QStringList{"-|2.5|2|1200"});

    at(200);
    shelf->SetArchived(true);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(onOther({"at|250", "sync", "describe-shelf|Shelf"}), (QStringList{"synced", "archived|2.5|2|1200"}))
        << "archived on B as on A";

    // B brings it back and adds ten minutes of work (a session of 600 s).
    EXPECT_EQ(onOther({"at|300", "unarchive|Shelf", "session|shelf three|Shelf|Shelving", "sync"}),
              QStringList{"synced"});
    at(400);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(describeShelf(QStringLiteral("Shelf")), "-|2.5|3|1800") << "on A";
    EXPECT_EQ(onOther({"at|450", "sync", "describe-shelf|Shelf"}), (QStringList{"synced", "-|2.5|3|1800"}))
        << "on B";
    EXPECT_EQ(onOther({"quit-and-start", "describe-shelf|Shelf"}), QStringList{"-|2.5|3|1800"})
        << "on B after its next start";
    stopOther();
}

}  // namespace
