// While cloud sync is on, the cloud holds the first 15,000 characters of a
// project's notes (an emoji outside the Basic Multilingual Plane counting as
// one), as it does of a session's: the project notes window holds what is
// typed or pasted past that count, never half of a character, and never cuts
// notes already longer that the user did not touch, nor notes that arrive
// longer while the window is open. Read back from the saved file.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPushButton>
#include <QTextCursor>

namespace {

class ProjectNotesAtTheCloudLimit : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        app->Prefs->WinPrefSyncCloud = false;
        ProjectWindowsFixture::TearDown();
    }
};

// N14 (added after the first cases were run, from the other notes fields'
// limit).
TEST_F(ProjectNotesAtTheCloudLimit, TypingStopsWhereTheCloudStops) {
    constexpr int limit = TextAreaWithSpellCheckingAndCopyPasteMenu::kCloudNotesLimit;
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        const char* what;
        bool cloud;
        QString notes;   // the project's notes when the window opens
        QString pasted;  // put in at the end
        QString after;   // the project's notes after OK
    } cases[] = {
        {"a paste past the limit", true, QString(limit - 10, 'n'), QString(20, 'x'),
         QString(limit - 10, 'n') + QString(10, 'x')},
        {"an emoji at the cut is kept whole or not at all", true, QString(limit - 1, 'n'), smile + smile,
         QString(limit - 1, 'n') + smile},
        {"up to the limit", true, QString(limit - 3, 'n'), "abc", QString(limit - 3, 'n') + "abc"},
        {"notes already longer: the key is held back", true, QString(limit + 5000, 'n'), "x",
         QString(limit + 5000, 'n')},
        {"cloud sync off", false, QString(limit - 10, 'n'), QString(20, 'x'),
         QString(limit - 10, 'n') + QString(20, 'x')},
    };
    int n = 0;
    QList<QPair<QString, QString>> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->Prefs->WinPrefSyncCloud = c.cloud;
        auto p = add(QStringLiteral("Long %1").arg(++n));
        p->SetNotes(c.notes);
        QPointer<ProjectNotes> w = notesOn(p);
        EXPECT_EQ(w->taNotes->toPlainText(), c.notes);  // opening cuts nothing
        w->taNotes->moveCursor(QTextCursor::End);
        w->taNotes->insertPlainText(c.pasted);
        w->pbOK->click();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
        flush();
        EXPECT_EQ(p->Notes().size(), c.after.size());
        EXPECT_TRUE(p->Notes() == c.after);
        expected << qMakePair(p->UID(), c.after);
    }
    app->Prefs->WinPrefSyncCloud = false;
    expectNotesAfterReopen(expected);
}

// Notes that grow elsewhere past the limit while an untouched window is open
// (a merge adds the merged project's notes) are shown whole, and closing the
// window leaves them whole.
TEST_F(ProjectNotesAtTheCloudLimit, NotesGrownElsewhereAreShownWhole) {
    constexpr int limit = TextAreaWithSpellCheckingAndCopyPasteMenu::kCloudNotesLimit;
    app->Prefs->WinPrefSyncCloud = true;
    auto p = add(QStringLiteral("Receiver"));
    p->SetNotes(QString(limit - 10, 'n'));
    auto other = add(QStringLiteral("Merged"));
    other->SetNotes(QString(100, 'm'));
    QPointer<ProjectNotes> w = notesOn(p);
    app->ProjectKeeper->MergeProjects(p, other);
    flush();
    const QString grown = QString(limit - 10, 'n') + "\n\n" + QString(100, 'm');
    ASSERT_TRUE(p->Notes() == grown);
    ASSERT_TRUE(waitUntil([&] { return w->taNotes->toPlainText() == grown; }, 5000));
    w->pbOK->click();
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
    EXPECT_TRUE(p->Notes() == grown);
}

}  // namespace
