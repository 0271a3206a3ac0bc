// The data file the preferences name was written by a newer version of the
// program (the user went back to this one), by the user or by a colleague.
// The start refuses it with the reason, without first asking whose file it
// is (an answer that could change nothing), and nothing this run does
// afterwards (an auto-save tick, a backup run, the close at the quit) writes
// this version's format over the newer file.
#include "tests/app/datafile/LifeCycleFixture.h"

namespace {

class ANewerProgramsFileAtTheStart : public LifeCycleFixture {};

// Case A1.
TEST_F(ANewerProgramsFileAtTheStart, IsRefusedWithItsReasonAndNeverWrittenOver) {
    const struct {
        const char* id;
        const char* owner;  // nullptr: the user's own
    } rows[] = {
        {"A1 the user's own file", nullptr},
        {"A1 a colleague's file", "Dana Lee"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        ASSERT_TRUE(File::SaveFileAndPrefs());
        QList<QByteArray> lines = bytesOf(dataPath()).split('\n');
        ASSERT_EQ(lines[2], "24");
        lines[2] = "25";
        if (row.owner) {
            const qsizetype at = lines.indexOf("###This file is property of:") + 1;
            ASSERT_GT(at, 0);
            lines[at] = row.owner;
        }
        const QByteArray newer = lines.join('\n');
        writeText(dataPath(), newer);

        startAgain();
        File::FileLoaded = false;
        ASSERT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
        dialogs.asked.clear();
        fileMessages.clear();
        app->Event_NewDocument();
        const QString told = (dialogs.asked + fileMessages).join(u'|');
        EXPECT_TRUE(told.contains(QLatin1String("from a newer version of Bellwick"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QLatin1String("Opening a file that belongs to"))) << told.toStdString();
        EXPECT_FALSE(File::FileLoaded);

        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        app->FileKeeper->DoBackups();
        File::SaveAndClose(true);
        EXPECT_EQ(bytesOf(dataPath()), newer);
    }
}

}  // namespace
