// The session notes field and Edit > Undo around a sync on two computers of
// one account: typing saved and sent by a cycle, then undone, sends the undo
// too; notes the other computer changed and a cycle brought while the field
// has the focus are not taken back by an Undo, so neither computer loses
// the other's edit.
#include "tests/sync/cloud/TwoComputers.h"

#include "ui/controls/CommentOldVersion1.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

class NotesUndoneAroundACycle : public TwoComputers {
protected:
    void makeField() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        field = new CommentOldVersion1(window.get());
        other = new QPlainTextEdit(window.get());
        layout->addWidget(field);
        layout->addWidget(other);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        TwoComputers::TearDown();
    }
    void focusIn() {
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
    }
    void focusElsewhere() {
        other->setFocus();
        ASSERT_FALSE(field->hasFocus());
        flush();
    }
    void deliver(const std::shared_ptr<Session>& s) {
        if (s->BusIfAny())
            s->Bus()->ProcessQueue(true);
        flush();
    }
    // Edit > Undo and Edit > Redo with the field in front: the menu bar
    // runs the focused text control's own undo and redo.
    void undo() { field->undo(); }
    void redo() { field->redo(); }
    QString notesThere(const QString& prefix) {
        const QStringList seen = onOther({"sync", "describe|" + prefix});
        EXPECT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
        // "session <notes without the prefix>|..."
        return seen.value(1).section('|', 0, 0).mid(QStringLiteral("session ").size());
    }

    std::unique_ptr<QWidget> window;
    CommentOldVersion1* field = nullptr;
    QPlainTextEdit* other = nullptr;
};

TEST_F(NotesUndoneAroundACycle, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by NotesUndoneAroundACycle.NeitherComputerLosesAnEdit";
    serveAsOther();
}

// C16, C17, C18
TEST_F(NotesUndoneAroundACycle, NeitherComputerLosesAnEdit) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(900);
    ASSERT_NO_FATAL_FAILURE(makeField());
    at(100);
    ASSERT_TRUE(onThis({"project|N Work", "category|N Dev|6000", "session|N call Ann|N Work|N Dev",
                        "session|N send offer|N Work|N Dev"})
                    .isEmpty());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("NotesUndoneAroundACycle.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

    // C16: typed, saved and sent, then undone in the field: the undo is a
    // change like any other and reaches the other computer.
    const auto ann = sessionWithNotes(QStringLiteral("N call Ann"));
    ASSERT_TRUE(ann);
    field->SetSession(ann);
    flush();
    at(200);
    focusIn();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral(" today"));
    focusElsewhere();
    ASSERT_EQ(ann->Comment(), QStringLiteral("N call Ann today"));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(notesThere(QStringLiteral("N call")), QStringLiteral(" Ann today")) << "sent";
    at(300);
    focusIn();
    undo();
    focusElsewhere();
    EXPECT_EQ(ann->Comment(), QStringLiteral("N call Ann")) << "undone here";
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(notesThere(QStringLiteral("N call")), QStringLiteral(" Ann")) << "and there";

    // C17, C18: typed and sent here; the other computer then changes the
    // same notes and a cycle brings them while the field has the focus. An
    // Undo and a Redo here do not bring back the text before that change.
    const auto offer = sessionWithNotes(QStringLiteral("N send offer"));
    ASSERT_TRUE(offer);
    field->SetSession(offer);
    flush();
    at(400);
    focusIn();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral(" to Bo"));
    focusElsewhere();
    ASSERT_EQ(offer->Comment(), QStringLiteral("N send offer to Bo"));
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(onOther({"sync", "at|500", "notes|N send offer to Bo|N send the offer to Bo", "sync"}) ==
                (QStringList{"synced", "synced"}));
    at(600);
    focusIn();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    deliver(offer);
    ASSERT_EQ(offer->Comment(), QStringLiteral("N send the offer to Bo"));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("N send the offer to Bo")) << "the field shows the change";
    undo();
    focusElsewhere();
    EXPECT_EQ(offer->Comment(), QStringLiteral("N send the offer to Bo")) << "after Undo";
    focusIn();
    redo();
    focusElsewhere();
    EXPECT_EQ(offer->Comment(), QStringLiteral("N send the offer to Bo")) << "after Redo";
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    EXPECT_EQ(notesThere(QStringLiteral("N send")), QStringLiteral(" the offer to Bo")) << "there";
    stopOther();
}

}  // namespace
