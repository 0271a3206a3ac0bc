// A data file as it comes back from elsewhere: its line ends turned into
// CR LF by a Windows share or a mail, a byte-order mark put in front by a
// text editor, a version or marker another program wrote, an owner name that
// looks like the file's own lines, and moments of the autumn night and the
// year's turn read in another zone. Each is saved by the program, changed as
// the outside world changes it, and opened again by a new start.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include "app/FileLifeCycle.h"
#include "model/DataFileOwner.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "storage/datafile/FileChecks.h"
#include "storage/datafile/FileDialogs.h"

namespace {

class DataFileFromElsewhere : public LifeCycleFixture {
protected:
    QString allMessages() const { return (fileMessages + dialogs.asked).join(QStringLiteral(" | ")); }
};

// D07-09, D07-10: a file whose line ends or first bytes another program
// changed still opens with every record.
TEST_F(DataFileFromElsewhere, LineEndsAndAByteOrderMarkFromAnotherProgramStillOpen) {
    const struct {
        const char* name;
        std::function<QByteArray(QByteArray)> change;
    } rows[] = {
        {"CR LF line ends (D07-09)", [](QByteArray b) { return b.replace("\n", "\r\n"); }},
        {"a UTF-8 byte-order mark (D07-10)", [](QByteArray b) { return "\xEF\xBB\xBF" + b; }},
        {"both", [](QByteArray b) { return "\xEF\xBB\xBF" + b.replace("\n", "\r\n"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto web = loadNewFile();
        addSession(web, 120, QStringLiteral("two\nlines"));
        ASSERT_TRUE(File::SaveFile());
        writeText(dataPath(), row.change(bytesOf(dataPath())));
        startNewShell();
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        // The open dialog and the merge window's list take it as well.
        dialogs.files << FolderItem(dataPath());
        EXPECT_EQ(FileDialogs::ShowOpenDialog().nativePath(), QDir::toNativeSeparators(dataPath()))
            << allMessages().toStdString();
        EXPECT_EQ(File::GetUserName(FolderItem(dataPath())), QStringLiteral("Ann Smith"));
        {
            ListBoxFileDrop list;
            EXPECT_EQ(list.CheckFileAndGetUserName(FolderItem(dataPath())), QStringLiteral("Ann Smith"))
                << allMessages().toStdString();
        }
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << allMessages().toStdString();
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true));
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("two\nlines"), QStringLiteral("work")}));
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
        startNewShell();
    }
}

// D07-11: the version and the marker decide before anything is read, and a
// refused file leaves the loaded one loaded.
TEST_F(DataFileFromElsewhere, VersionAndMarkerAreJudgedBeforeTheLoadedFileGoes) {
    const struct {
        const char* version;
        const char* marker;
        bool opens;
        const char* told;  // the start of the message, when refused
    } rows[] = {
        {"25", "BellwickDataFile", false, "Your data file is from a newer version"},
        {"7.9", "BellwickDataFile", false, "Your data file is from an old version"},
        {"24", "bellwickdatafile", true, ""},
        {"24", "BellwickDataFil", false, "That file is not a valid Bellwick file."},
        {"abc", "BellwickDataFile", false, "That file is not a valid Bellwick file."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version + std::string(" ") + row.marker);
        loadNewFile();
        QList<QByteArray> lines = bytesOf(dataPath()).split('\n');
        ASSERT_EQ(lines[2], "24");
        ASSERT_EQ(lines[3], "BellwickDataFile");
        lines[2] = row.version;
        lines[3] = row.marker;
        const QString other = dir->path() + QStringLiteral("/Other.bwd");
        writeText(other, lines.join('\n'));
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        EXPECT_EQ(File::OpenThisDocument(FolderItem(other)), row.opens) << allMessages().toStdString();
        EXPECT_TRUE(File::FileLoaded);
        EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true));
        EXPECT_EQ(sessionCount(), 1);
        if (row.opens) {
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(other));
        } else {
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
            EXPECT_TRUE(allMessages().contains(QLatin1String(row.told))) << allMessages().toStdString();
        }
        startNewShell();
    }
}

// D07-04: the owner's name stands in the file's frame; a name that looks like
// a comment or holds a line end must neither shift the values after it nor
// make the file unreadable.
TEST_F(DataFileFromElsewhere, AnOwnerNameLikeTheFilesOwnLinesReadsBackAsTyped) {
    const QString names[] = {
        QStringLiteral("###Ann"),
        QStringLiteral("Ann\nSmith"),
        QStringLiteral("Ann\r\nSmith"),
        QStringLiteral("[EMPTY_LINE]"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        app->Prefs->UserName = name;
        loadNewFile();
        ASSERT_EQ(File::CurrentEmployeeName(), name);
        startNewShell();
        app->Prefs->UserName = name;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        EXPECT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << allMessages().toStdString();
        EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true));
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        EXPECT_EQ(File::CurrentEmployeeName(), name);
        startNewShell();
    }
}

// D07-17: a moment saved and read again in another zone is the same moment:
// both hours of the autumn night, 29 February and the last second of a year.
TEST_F(DataFileFromElsewhere, MomentsOfTheAutumnNightAndTheYearsTurnComeBackTheSame) {
    ScopedTZ berlin("Europe/Berlin");
    // The program's clock at offset 0, the offset the moments are set at: the
    // file holds wall clocks alone, so on Berlin's own clock the first 02:30
    // of the autumn night would read back as the second.
    clock->setOffsetSeconds(0);
    const struct {
        const char* name;
        qint64 unixSeconds;
    } rows[] = {
        {"02:30 CEST, the first of the autumn night", 1792888200},   // 2026-10-25 00:30 UTC
        {"02:30 CET, the second of the autumn night", 1792891800},   // 2026-10-25 01:30 UTC
        {"23:59 on 29 February", 1709247540},                        // 2024-02-29 22:59 UTC
        {"23:59:59 on 31 December", 1798757999},                     // 2026-12-31 22:59:59 UTC
    };
    auto web = loadNewFile();
    for (const auto& row : rows) {
        auto s = addSession(web, 600, QString::fromLatin1(row.name));
        s->SetTheDate(Date::fromUnixSeconds(double(row.unixSeconds), 0));
    }
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::shared_ptr<Session> found;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == QLatin1String(row.name))
                found = s;
        ASSERT_TRUE(found);
        EXPECT_EQ(qint64(found->TheDate().UnixSeconds()), row.unixSeconds);
    }
}

// D07-22: the copy written for older versions of the program opens again
// with every record and text, after the one notice of its update.
TEST_F(DataFileFromElsewhere, TheCopyForOlderVersionsOpensAgainWithEveryRecord) {
    auto web = loadNewFile();
    auto site = std::make_shared<Project>(QStringLiteral("Site"), QString());
    app->ProjectKeeper->AddNewProject(site, true, false);
    const QStringList texts = {QStringLiteral("a\r\nb"), QStringLiteral("###not a comment"),
                               QStringLiteral("[EMPTY_LINE]"), QString::fromUtf8("\xF0\x9F\x98\x80 \u2028 x")};
    for (const QString& t : texts)
        addSession(site, 900, t);
    const QString older = dir->path() + QStringLiteral("/Older.bwd");
    ASSERT_TRUE(File::SaveFileAsVersion1(older));
    ASSERT_EQ(bytesOf(older).split('\n').value(2), "22");
    startNewShell();
    fileMessages.clear();
    dialogs = ScriptedUserDialogs();
    dialogs.answers = {UserDialogs::Answer::Ok};

    ASSERT_TRUE(File::OpenThisDocument(FolderItem(older))) << allMessages().toStdString();
    EXPECT_EQ(allMessages().count(QStringLiteral("Your data is ready to be updated")), 1) << allMessages().toStdString();
    QStringList expected = texts + QStringList{QStringLiteral("work")};
    expected.sort();
    EXPECT_EQ(visibleNotes(), expected);
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Site"), true));
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true));
}

}  // namespace
