// Versions of the data file that another program wrote (another computer
// through a shared folder, a sync tool) are kept in the backups before this
// program saves over them, and the user is told so. Two such versions within
// one minute are two versions: the second must not take the first one's
// place in the backups.
#include "tests/app/datafile/LifeCycleFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

class OtherProgramsVersionsKept : public LifeCycleFixture {
protected:
    // Another program's save: the data file with "work" replaced by the given
    // text, its modification time set apart from every earlier one.
    QByteArray writtenElsewhere(const QByteArray& mark, int secondsLater) {
        writeText(dataPath(), bytesOf(dataPath()).replace("typed here", mark));
        QFile f(dataPath());
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater), QFileDevice::FileModificationTime));
        f.close();
        return bytesOf(dataPath());
    }
    QList<QByteArray> keptElsewhereVersions() const {
        QList<QByteArray> out;
        for (const QString& name : QDir(backupPath()).entryList({QStringLiteral("Work (Changed Elsewhere AutoBackup)*")}))
            out << bytesOf(backupPath() + QLatin1Char('/') + name);
        return out;
    }
};

// C8 (added after the first cases ran): the clock of the test stands still, so
// both saves fall in one minute; each is answered "save over it".
TEST_F(OtherProgramsVersionsKept, TwoVersionsInOneMinuteAreBothKept) {
    auto web = loadNewFile();
    addSession(web, 120, QStringLiteral("typed here"));
    ASSERT_TRUE(File::SaveFile());
    answerFileQuestions = true;

    const QByteArray first = writtenElsewhere("FIRST OTHER VERSION", 5);
    fileMessages.clear();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_EQ(fileMessages.size(), 1);
    EXPECT_TRUE(fileMessages[0].contains(QStringLiteral("was changed by another program")));

    const QByteArray second = writtenElsewhere("SECOND OTHER VERSION", 10);
    ASSERT_NE(first, second);
    fileMessages.clear();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_EQ(fileMessages.size(), 1);

    const QList<QByteArray> kept = keptElsewhereVersions();
    EXPECT_TRUE(kept.contains(first)) << "the first other version, which the user was told is kept, is gone: "
                                      << backups().join(" | ").toStdString();
    EXPECT_TRUE(kept.contains(second));
    EXPECT_TRUE(bytesOf(dataPath()).contains("typed here"));
}

}  // namespace
