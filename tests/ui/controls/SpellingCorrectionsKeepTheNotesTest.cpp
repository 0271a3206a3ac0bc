// Spelling corrections picked from the context menu of the session list's
// notes editor and of the session notes field reach the session's notes:
// the menu opening is not the user leaving the field.
#include "tests/sync/CloudRecordsFixture.h"

#include "platform/spelling/SpellChecker.h"
#include "tests/support/NextMenu.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <memory>

namespace {

using Area = TextAreaWithSpellCheckingAndCopyPasteMenu;

class SpellingCorrections : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        SpellChecker::setMaker([](const QString&) -> std::unique_ptr<SpellChecker> {
            return std::make_unique<StandInSpellChecker>(
                QStringList{QStringLiteral("say"), QStringLiteral("there"), QStringLiteral("hello"),
                            QStringLiteral("help"), QStringLiteral("hell")});
        });
        acme = newProject(QStringLiteral("Acme"));
        window = std::make_unique<QWidget>();
        window->resize(520, 420);
        elsewhere = new QLineEdit(window.get());
        elsewhere->setGeometry(30, 380, 200, 24);
    }
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SpellChecker::setMaker({});
        CloudRecordsFixture::TearDown();
    }
    void showWindow() {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Right-clicks the area at the character position as the user does (the
    // menu opens and waits) and picks the suggestion.
    static void rightClickAndPick(Area* area, int position, const QString& suggestion) {
        QTextCursor c = area->textCursor();
        c.setPosition(position);
        const QPoint at = area->cursorRect(c).center();
        bool picked = false;
        OnNextMenu([&](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String("spelling") && a->text() == suggestion) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    picked = true;
                    return;
                }
            ADD_FAILURE() << "no suggestion " << suggestion.toStdString();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
        QApplication::sendEvent(area->viewport(), &event);
        EXPECT_TRUE(waitUntil([&] { return picked && !QApplication::activePopupWidget(); }));
    }

    std::shared_ptr<Project> acme;
    std::unique_ptr<QWidget> window;
    QLineEdit* elsewhere = nullptr;
};

// S3: the list's notes editor stays open under its context menu; the
// correction and the typing after it reach the session.
TEST_F(SpellingCorrections, TheListsNotesEditorKeepsACorrection) {
    auto* list = new SessionBox_o({QStringLiteral("Project"), QStringLiteral("Notes")}, window.get());
    list->NotesColumn = 1;
    list->setGeometry(30, 40, 400, 300);
    ASSERT_NO_FATAL_FAILURE(showWindow());
    list->setColumnWidth(0, 100);
    list->setColumnWidth(1, 250);
    auto s = newSession(acme, 600, QStringLiteral("say helo"));
    list->AddRow({QStringLiteral("Acme"), QStringLiteral("say helo")}, s);
    QPointer<ccMultiLineTextArea> editor = list->EditNotes(0, -1, 0);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(waitUntil([&] { return editor->taEdit()->hasFocus(); }));
    rightClickAndPick(editor->taEdit(), 6, QStringLiteral("hello"));
    ASSERT_FALSE(editor.isNull()) << "the editor closed under its context menu";
    EXPECT_EQ(editor->taEdit()->toPlainText(), QStringLiteral("say hello"));
    editor->taEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->taEdit(), QStringLiteral(" there"));
    QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return editor.isNull(); }, 1000));
    EXPECT_EQ(s->Comment(), QStringLiteral("say hello there"));
}

// S4: the session notes field: a correction picked from its context menu is
// saved when the user leaves the field.
TEST_F(SpellingCorrections, TheSessionNotesFieldSavesACorrection) {
    auto* field = new CommentOldVersion1(window.get());
    field->setGeometry(10, 10, 400, 120);
    ASSERT_NO_FATAL_FAILURE(showWindow());
    auto s = newSession(acme, 600, QStringLiteral("say helo"));
    field->SetSession(s);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    rightClickAndPick(field, 6, QStringLiteral("hello"));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("say hello"));
    field->setFocus();
    elsewhere->setFocus();
    ASSERT_FALSE(field->hasFocus());
    EXPECT_EQ(s->Comment(), QStringLiteral("say hello"));
}

}  // namespace
