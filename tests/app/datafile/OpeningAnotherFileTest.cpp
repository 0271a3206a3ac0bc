// Opening a data file: the user's own texts in the file's frame bring no
// question and read back as typed, and declining the update of a file an
// older version wrote leaves the loaded file as it was; a paired phone's
// moment that is no moment costs only itself.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/DataFileOwner.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"

namespace {

using Answer = UserDialogs::Answer;

class OpeningAnotherFile : public LifeCycleFixture {
protected:
    QString allMessages() const { return (fileMessages + dialogs.asked).join(QStringLiteral(" | ")); }
};

// D3, D4: initials and names that look like the frame's own lines, or hold a
// line separator and a character outside the BMP, make the file no stranger's.
TEST_F(OpeningAnotherFile, TheUsersOwnNameAndInitialsReadBackWithoutAQuestion) {
    const struct {
        QString name;
        QString initials;
    } rows[] = {
        {QStringLiteral("Ann Smith"), QStringLiteral("^r")},
        {QStringLiteral("Ann Smith"), QStringLiteral("###")},
        {QStringLiteral("Ann Smith"), QStringLiteral("A\r\nS")},
        {QString::fromUtf8("Ann\u2028\xF0\x9D\x84\x9E"), QString::fromUtf8("\xF0\x9D\x84\x9E")},
        {QString(20000, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9D\x84\x9E"), QStringLiteral("AA")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.left(20).toStdString() + " / " + row.initials.toStdString());
        app->Prefs->UserName = row.name;
        app->Prefs->UserInitials = row.initials;
        File::SetCurrentEmployee(QString(), QString());
        loadNewFile();
        ASSERT_EQ(File::CurrentEmployeeInitials(), row.initials);
        startNewShell();
        app->Prefs->UserName = row.name;
        app->Prefs->UserInitials = row.initials;
        File::SetCurrentEmployee(QString(), QString());
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        EXPECT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << allMessages().toStdString();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << allMessages().toStdString();
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        EXPECT_EQ(File::CurrentEmployeeName(), row.name);
        EXPECT_EQ(File::CurrentEmployeeInitials(), row.initials);
        startNewShell();
    }
}

// E3: a file an older version wrote asks before it is updated; Cancel there
// keeps the loaded file, its unsaved session included, whether the Open
// command or the desktop (a file opened from the file manager) asked.
TEST_F(OpeningAnotherFile, DecliningTheUpdateOfAnOlderFileKeepsTheLoadedOne) {
    for (const bool command : {true, false}) {
        SCOPED_TRACE(command ? "File > Open" : "a file the desktop hands over");
        auto web = loadNewFile();
        const QString older = dir->path() + QStringLiteral("/Older.bwd");
        ASSERT_TRUE(File::SaveFileAsVersion1(older));
        addSession(web, 120, QStringLiteral("typed since the save"));
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {Answer::Cancel};
        answerFileQuestions = false;

        if (command)
            EXPECT_FALSE(app->mFileOpen(FolderItem(older)));
        else
            app->Event_OpenDocument(FolderItem(older));
        answerFileQuestions = true;
        EXPECT_TRUE(allMessages().contains(QStringLiteral("Your data is ready to be updated"))) << allMessages().toStdString();
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_EQ(loadedPath(), dataPath());
        EXPECT_EQ(visibleNotes(), (QStringList{"typed since the save", "work"}));
        // And the next run finds it in the file.
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(visibleNotes(), (QStringList{"typed since the save", "work"}));
        startNewShell();
    }
}

}  // namespace

namespace {

// The moments a paired phone's record keeps, as another program or a damaged
// disk left them: the file opens, the phone stays paired, and the moment
// that is no moment counts as none (the phone's last sync as never, so it
// gets all data again).
TEST_F(OpeningAnotherFile, APairedPhonesMomentThatIsNoMomentCostsOnlyThatMoment) {
    const struct {
        int line;  // after the key
        QByteArray value;
    } rows[] = {{1, "nan"}, {1, "1e300"}, {1, "abc"}, {2, "-inf"}, {2, "nan"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.line) + " " + row.value.toStdString());
        loadNewFile();
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("key-of-the-phone"), QStringLiteral("Ann's phone"));
        auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("key-of-the-phone"));
        ASSERT_TRUE(phone);
        phone->SetLastSynced(Date::now());
        phone->SetMinDateForNextSync(Date::now());
        ASSERT_TRUE(File::SaveFile());
        QList<QByteArray> lines = bytesOf(dataPath()).split('\n');
        const qsizetype key = lines.indexOf("key-of-the-phone");
        ASSERT_GT(key, 0);
        lines[key + row.line] = row.value;
        writeText(dataPath(), lines.join('\n'));
        startNewShell();

        EXPECT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        const auto again = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("key-of-the-phone"));
        ASSERT_TRUE(again);
        if (row.line == 1)
            EXPECT_EQ(again->LastSynced().TotalSeconds(), 0.0) << "never: the phone gets all data";
        else
            EXPECT_FALSE(again->HasMinDateForNextSync());
        startNewShell();
    }
}

}  // namespace
