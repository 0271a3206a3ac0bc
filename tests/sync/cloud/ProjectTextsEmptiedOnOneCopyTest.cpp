// One account on two computers: a project's notes, job number and billing
// city emptied on A arrive emptied on B. An emptied text travels as an empty
// text, not as a column without a value, which says nothing and leaves the
// text as it was.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/client/Contact.h"

namespace {

class ProjectTextsEmptiedOnOneCopy : public TwoComputers {
protected:
    // "notes|job|city", "gone".
    QString describeTexts(const QString& name) {
        const auto p = projectNamed(name);
        if (!p)
            return QStringLiteral("gone");
        return QStringList{p->Notes(), p->JobNumber(), p->Contact ? p->Contact->City : QStringLiteral("<none>")}
            .join('|');
    }
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "describe-texts")
            return {describeTexts(f.value(1))};
        return carryOut(line);
    }
};

TEST_F(ProjectTextsEmptiedOnOneCopy, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ProjectTextsEmptiedOnOneCopy";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// B12: the other side of the rule that a NULL text keeps what is here.
TEST_F(ProjectTextsEmptiedOnOneCopy, ArriveEmptied) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    at(100);
    const auto p = newProject(QStringLiteral("Clearing"));
    p->SetNotes(QStringLiteral("old notes"));
    p->SetJobNumber(QStringLiteral("J-1"));
    p->Contact->City = QStringLiteral("Leeds");
    p->Update(false);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("ProjectTextsEmptiedOnOneCopy.OtherComputer"));
    ASSERT_EQ(onOther({"sync", "describe-texts|Clearing"}), (QStringList{"synced", "old notes|J-1|Leeds"}));

    at(200);
    p->SetNotes(QString());
    p->SetJobNumber(QString());
    p->Contact->City = QString();
    p->Update(false);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(onOther({"at|250", "sync", "describe-texts|Clearing"}), (QStringList{"synced", "||"}));
    stopOther();
}

}  // namespace
