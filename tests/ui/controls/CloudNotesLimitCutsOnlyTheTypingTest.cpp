// The cloud-sync length limit of the session list's notes editor, where the
// typing or the paste lands inside the notes: what is cut is what was put
// in, never the untouched end of the notes.
#include "tests/sync/CloudRecordsFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

class CloudNotesLimit : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
        window = std::make_unique<QWidget>();
        window->resize(520, 420);
        list = new SessionBox_o({QStringLiteral("Project"), QStringLiteral("Notes")}, window.get());
        list->NotesColumn = 1;
        list->setGeometry(30, 40, 400, 300);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        list->setColumnWidth(0, 100);
        list->setColumnWidth(1, 250);
    }
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloudRecordsFixture::TearDown();
    }

    // A session of those notes in the list, its notes editor open with
    // cloud sync on and the cursor at the position.
    std::shared_ptr<Session> editAt(const QString& notes, int position) {
        auto s = newSession(acme, 600, notes);
        list->AddRow({QStringLiteral("Acme"), notes}, s);
        app->Prefs->WinPrefSyncCloud = true;
        editor = list->EditNotes(0, -1, 0);
        EXPECT_TRUE(editor);
        if (!editor)
            return s;
        EXPECT_TRUE(waitUntil([&] { return editor->taEdit()->hasFocus(); }));
        QTextCursor c = editor->taEdit()->textCursor();
        c.setPosition(position);
        editor->taEdit()->setTextCursor(c);
        return s;
    }

    std::shared_ptr<Project> acme;
    std::unique_ptr<QWidget> window;
    SessionBox_o* list = nullptr;
    QPointer<ccMultiLineTextArea> editor;
};

const QString kTail = QStringLiteral("TAIL");

// E7: notes of 14,995 units; 10 pasted at position 5 leave room for 5.
TEST_F(CloudNotesLimit, APasteInsideTheNotesIsShortenedNotTheirEnd) {
    auto s = editAt(QString(14991, QLatin1Char('x')) + kTail, 5);
    ASSERT_TRUE(editor);
    editor->taEdit()->insertPlainText(QStringLiteral("0123456789"));
    list->CloseCommentEditing();
    const QString expected =
        QString(5, QLatin1Char('x')) + QStringLiteral("01234") + QString(14986, QLatin1Char('x')) + kTail;
    ASSERT_EQ(expected.size(), 15000);
    EXPECT_EQ(s->Comment().size(), 15000);
    EXPECT_EQ(s->Comment(), expected);
}

// E8: notes already over the limit (made before cloud sync was on), a key
// typed inside them.
TEST_F(CloudNotesLimit, TypingInsideLongerNotesKeepsTheirEnd) {
    const QString notes = QString(19996, QLatin1Char('x')) + kTail;
    auto s = editAt(notes, 10);
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->taEdit(), QStringLiteral("y"));
    list->CloseCommentEditing();
    // Typing stops at the limit: the key is held back, the notes stay whole.
    EXPECT_EQ(s->Comment().size(), 20000);
    EXPECT_EQ(s->Comment(), notes);
}

}  // namespace

namespace {

// E9 (added with the project notes window's case): full notes whose last
// character is outside the BMP. A key typed inside them is held back alone:
// neither the user's character before it nor the emoji at the end goes.
TEST_F(CloudNotesLimit, AKeyInsideNotesEndingInAnEmojiTakesNothingElse) {
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* what;
        int position;
    } rows[] = {{"inside", 5}, {"at the start", 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString notes = QString(14999, QLatin1Char('x')) + smile;
        auto s = editAt(notes, row.position);
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor->taEdit(), QStringLiteral("y"));
        list->CloseCommentEditing();
        EXPECT_EQ(s->Comment().size(), 15001);
        EXPECT_TRUE(s->Comment() == notes) << "ends " << s->Comment().right(3).toStdString();
        list->DeleteAllRowsSafely();
    }
}

}  // namespace
