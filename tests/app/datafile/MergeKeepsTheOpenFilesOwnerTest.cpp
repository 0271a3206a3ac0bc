// Merging another person's data file into the open one brings that file's
// records in; it must not change whose file the open one is. A file opened
// as another person's ("Open" at the owner question) keeps that owner after
// the merge, in memory and in its next save, so the owner is not asked about
// a file that has become someone else's.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/DataFileOwner.h"
#include "storage/datafile/FileChecks.h"

namespace {

class MergeKeepsTheOpenFilesOwner : public LifeCycleFixture {
protected:
    // A data file owned by name/initials, holding the default records, "Web"
    // and one session with these notes; the user of the preferences is Ann
    // Smith again afterwards and nothing is loaded.
    QString fileOf(const QString& fileName, const QString& name, const QString& initials, const QString& notes) {
        app->Prefs->UserName = name;
        app->Prefs->UserInitials = initials;
        File::SetCurrentEmployee(name, initials);
        const QString path = dir->path() + QLatin1Char('/') + fileName;
        app->Prefs->FilePath = FolderItem(path);
        auto web = loadNewFile();
        addSession(web, 1200, notes);
        EXPECT_TRUE(File::SaveFile());
        File::EraseAllData();
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        File::SetCurrentEmployee(QString(), QString());
        app->Prefs->FilePath = FolderItem(dataPath());
        return path;
    }
};

// F1 (added after reading the reader): Bob's file opened with "Open", then
// Carol's merged in (into reports only, and as records of the file): Bob
// stays the owner, and Bob's file saved and read again still names Bob.
TEST_F(MergeKeepsTheOpenFilesOwner, AFileOpenedAsAnothersKeepsItsOwnerThroughAMerge) {
    const QString bobs = fileOf(QStringLiteral("Bob.bwd"), QStringLiteral("Bob Jones"), QStringLiteral("BJ"),
                                QStringLiteral("bob's work"));
    const QString carols = fileOf(QStringLiteral("Carol.bwd"), QStringLiteral("Carol Diaz"), QStringLiteral("CD"),
                                  QStringLiteral("carol's work"));
    for (const int style : {1, 2}) {
        SCOPED_TRACE(style);
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Action};  // "Open": view and change Bob's sessions
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(bobs)));
        ASSERT_TRUE(askedAbout(QStringLiteral("Opening a file that belongs to Bob Jones.")))
            << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        ASSERT_EQ(File::CurrentEmployeeName(), QStringLiteral("Bob Jones"));

        ImportStyle merge;
        merge.Style = style;
        merge.DisableiCalIntegration = true;
        ASSERT_TRUE(File::ReadFile(carols, merge, true));
        EXPECT_TRUE(visibleNotes().contains(QStringLiteral("carol's work")));
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Bob Jones"));
        EXPECT_EQ(File::CurrentEmployeeInitials(), QStringLiteral("BJ"));

        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(loadedPath(), bobs);
        EXPECT_EQ(File::GetUserName(FolderItem(bobs)), QStringLiteral("Bob Jones"))
            << "the owner line of Bob's file after the save";
        File::EraseAllData();
        // The next row opens Bob's file as it was written before the merge.
        const QString again = fileOf(QStringLiteral("Bob.bwd"), QStringLiteral("Bob Jones"), QStringLiteral("BJ"),
                                     QStringLiteral("bob's work"));
        ASSERT_EQ(again, bobs);
    }
}

// F2 (added): what a merge brings in is owed to the data file: the next
// auto-save writes it (the merge marks the data changed), and the file read
// again holds the merged sessions once.
TEST_F(MergeKeepsTheOpenFilesOwner, WhatAMergeBringsIsWrittenByTheNextAutoSave) {
    const QString carols = fileOf(QStringLiteral("Carol.bwd"), QStringLiteral("Carol Diaz"), QStringLiteral("CD"),
                                  QStringLiteral("carol's work"));
    for (const int style : {1, 2}) {
        SCOPED_TRACE(style);
        loadNewFile();
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        app->FileKeeper->SaveChangesIfNeeded();
        ASSERT_FALSE(app->FileKeeper->Dirty);

        ImportStyle merge;
        merge.Style = style;
        merge.DisableiCalIntegration = true;
        ASSERT_TRUE(File::ReadFile(carols, merge, true));
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        EXPECT_TRUE(app->FileKeeper->Dirty);
        app->FileKeeper->SaveChangesIfNeeded();
        EXPECT_TRUE(bytesOf(dataPath()).contains("carol's work"));

        savedAndOpenedByTheNextRun();
        EXPECT_EQ(visibleNotes().count(QStringLiteral("carol's work")), 1) << visibleNotes().join('|').toStdString();
        File::EraseAllData();
        QFile::remove(dataPath());
    }
}

}  // namespace
