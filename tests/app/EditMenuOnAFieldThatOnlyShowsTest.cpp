// The Edit menu on a text field of the main window that only shows a value
// (the session's running total, the notes heading): Copy and Select All
// work on its text, while Cut, Paste, Clear and Undo are greyed and their
// keys leave the text, the session and the data file as they were.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/CallLater.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

class EditMenuOnAShowingField : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
    }
};

// C3b: the read-only fields as the window builds them.
TEST_F(EditMenuOnAShowingField, OnlyCopyAndSelectAllActOnIt) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    MenuBar1* bar = MenuBar1::OfApp(&*app);
    ASSERT_NE(bar, nullptr);
    for (const char* name : {"SessionTotal", "ProjectNotesHeader"}) {
        SCOPED_TRACE(name);
        auto* field = w->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isReadOnly());
        field->setVisible(true);
        const QString before = field->text();
        ASSERT_FALSE(before.isEmpty());

        const struct {
            const char* item;
            Qt::Key key;  // Qt::Key_unknown: chosen from the menu, it has no key
            bool enabled;
        } rows[] = {
            {"EditPaste", Qt::Key_V, false},
            {"EditCut", Qt::Key_X, false},
            {"EditClear", Qt::Key_unknown, false},
            {"EditUndo", Qt::Key_Z, false},
            {"EditCopy", Qt::Key_C, true},
            {"EditSelectAll", Qt::Key_A, true},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.item);
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted 9:99"));
            field->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), field);
            field->selectAll();
            bar->EnableMenuItems();
            EXPECT_EQ(bar->Lookup(QString::fromLatin1(row.item))->isEnabled(), row.enabled);
            if (row.key != Qt::Key_unknown)
                QTest::keyClick(field, row.key, Qt::ControlModifier);
            else
                MenuBar1::Route(QString::fromLatin1(row.item));
            QCoreApplication::processEvents();
            EXPECT_EQ(field->text(), before) << "what the field shows is not the user's to change";
            if (QLatin1String(row.item) == QLatin1String("EditCopy"))
                EXPECT_EQ(QGuiApplication::clipboard()->text(), before);
            else
                EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("pasted 9:99"));
        }
    }
}

}  // namespace
