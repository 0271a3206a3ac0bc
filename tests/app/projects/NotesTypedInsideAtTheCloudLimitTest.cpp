// While cloud sync is on, typing into project notes that already hold the
// cloud's 15,000 characters is held back. The key typed is what is held back,
// wherever the caret stands: never a character the user typed before it, nor
// one at the end of the notes, whatever plane those characters are in. Read
// back from the saved file.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPushButton>
#include <QTest>
#include <QTextCursor>

namespace {

class NotesTypedInsideAtTheCloudLimit : public ProjectWindowsFixture {
protected:
    void SetUp() override {
        ProjectWindowsFixture::SetUp();
        app->Prefs->WinPrefSyncCloud = true;
    }
    void TearDown() override {
        app->Prefs->WinPrefSyncCloud = false;
        ProjectWindowsFixture::TearDown();
    }
};

// N12 (added after the first cases were run, from the limit's tests, which
// type only at the end).
TEST_F(NotesTypedInsideAtTheCloudLimit, OnlyTheKeysTypedAreHeldBack) {
    constexpr int limit = TextAreaWithSpellCheckingAndCopyPasteMenu::kCloudNotesLimit;
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString full = QString(limit - 1, 'n') + smile;       // at the limit, an emoji last
    const QString oneShort = QString(limit - 2, 'n') + smile;   // one character free
    struct Case {
        const char* what;
        QString notes;
        int caret;         // where the keys are typed, in UTF-16 units
        const char* keys;
        QString after;     // the project's notes after OK
    } cases[] = {
        {"a key inside full notes ending in an emoji", full, 5, "a", full},
        {"a key at the start of full notes ending in an emoji", full, 0, "a", full},
        {"two keys where one fits, an emoji last", oneShort, 3, "ab", QString(3, 'n') + "a" + QString(limit - 5, 'n') + smile},
        {"a key inside full notes of one plane", QString(limit, 'n'), 7, "a", QString(limit, 'n')},
    };
    int n = 0;
    QList<QPair<QString, QString>> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = add(QStringLiteral("At the limit %1").arg(++n));
        p->SetNotes(c.notes);
        QPointer<ProjectNotes> w = notesOn(p);
        ASSERT_TRUE(w->taNotes->toPlainText() == c.notes);
        w->taNotes->setFocus();
        QTextCursor cursor = w->taNotes->textCursor();
        cursor.setPosition(c.caret);
        w->taNotes->setTextCursor(cursor);
        QTest::keyClicks(w->taNotes, QString::fromLatin1(c.keys));
        w->pbOK->click();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
        flush();
        EXPECT_EQ(p->Notes().size(), c.after.size());
        EXPECT_TRUE(p->Notes() == c.after) << "begins " << p->Notes().left(8).toStdString() << ", ends "
                                           << p->Notes().right(4).toStdString();
        expected << qMakePair(p->UID(), c.after);
    }
    app->Prefs->WinPrefSyncCloud = false;
    expectNotesAfterReopen(expected);
}

}  // namespace
