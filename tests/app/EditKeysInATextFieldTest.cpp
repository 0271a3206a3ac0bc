// The editing keys of the menu bar pressed while a text field of the main
// window has the focus and a session is selected in its list: the field
// copies, cuts, pastes and undoes its own text, and the sessions and the
// data file stay as they were.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/WaitUntil.h"

#include "core/bus/CallLater.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Collects every message the session list would show in `asked`, so a key that reached the list
// instead of the field leaves a trace even when no session changed.
class EditKeysInATextField : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            asked << m.text;
            return true;
        });
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
    }
    void TearDown() override {
        // The presenter captures `this`, so it must be removed before the fixture goes away.
        SessionBoxMessages::setPresenter({});
        MainWindowProgram::TearDown();
    }
    size_t visibleDesignSessions() const {
        size_t n = 0;
        for (const auto& s : design->GetAllSessions())
            n += s->Invisible() ? 0 : 1;
        return n;
    }
    QStringList asked;
};

// K1 to K4.
TEST_F(EditKeysInATextField, TheFieldAnswersItsEditingKeysAndNoSessionChanges) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    for (const auto& [day, notes] : {std::pair{18, "Older"}, std::pair{19, "Newer"}})
        ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, day, 9), 3600, QString::fromLatin1(notes),
                                       nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                       QString(), true, false));
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    SessionBox_o* list = w->SessionBox();
    // The list is filled by calls that run later. Keys pressed before these are done could meet a
    // list without its two rows.
    ASSERT_TRUE(waitUntil([&] { return CallLater::WaitingCount() == 0 && list->GetActiveSessions().size() == 2; }));
    list->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; }));
    // Home and Down leave exactly one row selected, and the checks below make sure that it holds a
    // session. Without a selected session the editing keys would have nothing to harm.
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->SelectedRowCount(), 1);
    const auto selected = list->GetSession(list->SelectedRows().front());
    ASSERT_TRUE(selected);

    // The window is the parent, so it deletes the field, and key presses in the field pass the
    // window's own shortcuts.
    auto* field = new QLineEdit(w);  // a text field of the window, as any of its own
    field->show();
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }));
    const struct {
        const char* name;
        Qt::Key key;
        int selectFrom, selectLength;  // selected in "two words" before the key (-1: none)
        const char* clipboardBefore;
        const char* expectedText;
        const char* expectedClipboard;
    } rows[] = {
        {"K1 Ctrl+V pastes the clipboard's text into the field", Qt::Key_V, -1, 0, "12:00 lunch",
         "two words12:00 lunch", "12:00 lunch"},
        {"K2 Ctrl+C copies the field's selection, not the session", Qt::Key_C, 0, 3, "old", "two words", "two"},
        {"K3 Ctrl+X cuts the field's selection, not the session", Qt::Key_X, 0, 4, "old", "words", "two "},
        {"K4 Ctrl+Z undoes the typing in the field", Qt::Key_Z, -1, 0, "old", "two words", "old"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        field->clear();
        field->setText(QStringLiteral("two"));
        field->end(false);
        QTest::keyClicks(field, QStringLiteral(" words"));  // typed, for K4's undo
        // `setText()` clears the undo history. The Ctrl+Z row must skip it, or there would be no
        // typing left to undo.
        if (row.key != Qt::Key_Z)
            field->setText(QStringLiteral("two words"));
        // Selecting 4 characters from 0 takes "two " with its space, so the cut leaves "words".
        // With -1 the cursor goes to the end, so pasting gives "two words12:00 lunch".
        if (row.selectFrom >= 0)
            field->setSelection(row.selectFrom, row.selectLength);
        else
            field->end(false);
        // Filled anew for each row, so "old" still being there afterwards shows that the key left
        // the clipboard alone.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(row.clipboardBefore));
        QTest::keyClick(field, row.key, Qt::ControlModifier);
        // For Ctrl+Z the expected text is set here and not taken from the row: undoing the typed "
        // words" leaves the "two" that was set before it.
        const QString expected = row.key == Qt::Key_Z ? QStringLiteral("two") : QString::fromUtf8(row.expectedText);
        // The result is not checked here, because the comparison that follows also shows the text
        // when the wait runs out.
        waitUntil([&] { return field->text() == expected; });
        EXPECT_EQ(field->text(), expected);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(row.expectedClipboard));
        EXPECT_FALSE(selected->Deleted());
        EXPECT_EQ(visibleDesignSessions(), 2u);
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
    std::vector<std::shared_ptr<Session>> visible;
    // Saving and opening the file again shows that both sessions are in the data file too, not
    // just in memory.
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    EXPECT_EQ(visible.size(), 2u);
}

}  // namespace
