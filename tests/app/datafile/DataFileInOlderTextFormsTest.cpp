// A data file as older programs and plain text editors leave it: the old
// Mac's lone CR between lines, and text saved in the Windows code page
// instead of UTF-8. It opens with every record, and its names read as they
// were written, so the next save does not write replacement characters in
// their place for good.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/ReadBack.h"

#include "reports/merge/ListBoxFileDrop.h"

namespace {

class DataFileInOlderTextForms : public LifeCycleFixture {};

// O2, O9 (added): the file opened, and its owner as the merge window's list
// reads it.
TEST_F(DataFileInOlderTextForms, OpensWithEveryRecordAndTheNamesAsWritten) {
    const QString cafe = QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC 5");  // "Café € 5"
    const QString owner = QString::fromUtf8("Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez");  // "José Núñez"
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> change;
    } rows[] = {
        {"lone CR between lines", [](const QByteArray& b) { return QByteArray(b).replace("\n", "\r"); }},
        {"Windows-1252 text",
         [](const QByteArray& b) { return ReadBack::Encoded(QString::fromUtf8(b), "WINDOWS-1252"); }},
        {"Windows-1252 text with CR LF",
         [](const QByteArray& b) {
             return ReadBack::Encoded(QString::fromUtf8(b), "WINDOWS-1252").replace("\n", "\r\n");
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->UserName = owner;
        auto web = loadNewFile();
        auto cafeProject = std::make_shared<Project>(cafe, QStringLiteral("P-cafe"));
        app->ProjectKeeper->AddNewProject(cafeProject, true, false);
        addSession(cafeProject, 5400, QStringLiteral("r\xE9sum\xE9 two\nlines"));
        ASSERT_TRUE(File::SaveFile());
        writeText(dataPath(), row.change(bytesOf(dataPath())));
        startNewShell();
        app->Prefs->UserName = owner;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        // The merge window's list names the file by the same owner.
        {
            ListBoxFileDrop list;
            EXPECT_EQ(list.CheckFileAndGetUserName(FolderItem(dataPath())), owner);
        }
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << (fileMessages + dialogs.asked).join(" | ").toStdString();
        EXPECT_FALSE((fileMessages + dialogs.asked).join(QStringLiteral(" | ")).contains(QStringLiteral("belongs to")))
            << "the user's own file, whose owner is written in the code page too";
        EXPECT_EQ(File::CurrentEmployeeName(), owner);
        const auto p = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-cafe"));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Name(), cafe);
        EXPECT_EQ(notesOf(p), QStringList{QStringLiteral("r\xE9sum\xE9 two\nlines")});
        EXPECT_EQ(visibleNotes().count(QStringLiteral("work")), 1);
        ASSERT_TRUE(File::SaveFile());
        EXPECT_TRUE(bytesOf(dataPath()).contains(cafe.toUtf8())) << "the next save writes the name as read";
        startNewShell();
    }
}

}  // namespace
