// The current-session fields end to end in the real program: a new session
// from the keyboard, a typed time range, Tab through the date (its picker
// opens and Tab closes it) and the duration into the notes, Shift+Return,
// Esc, Ctrl+S, and the saved session read back by the next run.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/StartEndTimeTextField.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/MainComment.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/controls/Button.h"
#include "model/category/Category.h"
#include "model/category/CatKeeper_o.h"

#include <QDir>
#include <QPointer>
#include <QTest>

class SessionFieldsEndToEnd : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override {
        closeWindows();
        QLocale::setDefault(previousLocale);
        LifeCycleFixture::TearDown();
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<CalendarPicker*>(w) != nullptr;
    }
    static CalendarPicker* openPicker() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<CalendarPicker*>(top); p && p->isVisible())
                return p;
        return nullptr;
    }
    QLocale previousLocale;
};

TEST_F(SessionFieldsEndToEnd, EnterNineToFiveWithNotesCommitCancelTheNextSaveAndReadBack) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    const int64_t sessionsBefore = app->SessionKeeper->GetSessionCount();

    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    QTest::qWait(150);  // the window's own focus clearing after activation

    // New Session from its shortcut.
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingAdd(); }));
    const auto entry = w->CurrentSession();
    ASSERT_TRUE(entry);

    auto* range = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
    ASSERT_TRUE(waitUntil([&] { return range->isVisible(); }));
    range->setFocus();
    range->selectAll();
    QTest::keyClicks(range, QStringLiteral("9-5"));
    // Tab: the range is read, the date field takes the focus and its picker opens.
    QTest::keyClick(range, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return openPicker() != nullptr; }));
    EXPECT_EQ(entry->TheDate().SQLDateTime(), QStringLiteral("2026-03-10 09:00:00"));
    EXPECT_EQ(entry->GetEndTimeUnrounded().SQLDateTime(), QStringLiteral("2026-03-10 17:00:00"));
    // The picker is in front while the user looks at it; Tab closes it, and
    // back in the window the Tab goes on to the duration.
    QApplication::setActiveWindow(openPicker());
    QTest::qWait(600);
    QTest::keyClick(openPicker(), Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return openPicker() == nullptr; }));
    QApplication::setActiveWindow(w);
    auto* duration = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
    ASSERT_TRUE(waitUntil([&] { return duration->hasFocus(); }));
    EXPECT_EQ(duration->text(), QStringLiteral("8h"));
    QTest::keyClick(duration, Qt::Key_Tab);
    auto* notes = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
    ASSERT_TRUE(waitUntil([&] { return notes->hasFocus(); }));
    QTest::keyClicks(notes, QStringLiteral("Design review"));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("with Ann"));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("and Bob"));
    const QString typed = QStringLiteral("Design review\nwith Ann\nand Bob");
    EXPECT_EQ(entry->Comment(), typed);
    EXPECT_GT(notes->height(), 57) << "grown for three lines";
    EXPECT_TRUE(w->grab().save(shotsFolder() + QStringLiteral("/main-add-notes.png")));

    // Shift+Return commits; the next entry starts where this one ended.
    QTest::keyClick(notes, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return w->CurrentSession() != entry; }));
    EXPECT_FALSE(entry->Invisible());
    EXPECT_EQ(entry->Comment(), typed);
    const auto next = w->CurrentSession();
    EXPECT_TRUE(w->TheUIState()->MainAreaShowingAdd());
    EXPECT_EQ(next->TheDate().SQLDateTime(), QStringLiteral("2026-03-10 17:00:00"));

    // Esc drops the new placeholder; Ctrl+S saves.
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return next->Deleted(); }));
    const QByteArray before = bytesOf(dataPath());
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return bytesOf(dataPath()) != before; }));
    delete w;

    // The next run.
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible[0]->TheDate().SQLDateTime(), QStringLiteral("2026-03-10 09:00:00"));
    EXPECT_EQ(visible[0]->GetTimeUnrounded(), 8 * 3600);
    EXPECT_EQ(visible[0]->Comment(), typed);
    EXPECT_EQ(app->SessionKeeper->GetSession(next->UID), nullptr);
    EXPECT_LE(app->SessionKeeper->GetSessionCount(), sessionsBefore + 2) << "the session and at most a fresh placeholder";
}

// "+" then Shift+Return, as a person enters a day's work: the category
// chosen for an entry is the next entry's too, with the project, so the next
// session bills at the same rate; the project's own default category (here
// "Meetings") is only the first entry's. A session entry and an expense entry.
TEST_F(SessionFieldsEndToEnd, TheNextEntryKeepsTheCategoryChosenWithTheProject) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    auto meetings = Category::make("Meetings", Currency::fromUnits(40), 0, QString());
    auto writing = Category::make("Writing", Currency::fromUnits(95), 0, QString());
    for (const auto& c : {meetings, writing})
        app->CatKeeper->AddNewCategory(c, true);
    design->SetDefaultCategory(meetings);

    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    auto* menu = w->ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"));
    auto* notes = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));

    const struct {
        const char* name;
        bool expense;
    } rows[] = {{"a session", false}, {"an expense", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.expense) {
            ASSERT_TRUE(w->FileNewExpense_Action());
        } else {
            QTest::mouseClick(static_cast<QWidget*>(w->IdlePanel()->bAdd), Qt::LeftButton);  // "+"
        }
        ASSERT_TRUE(waitUntil([&] { return w->TheUIState()->MainAreaShowingAdd(); }));
        const auto first = w->CurrentSession();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->TheCategory(), meetings) << "a new entry starts with the project's default category";
        const int writingRow = menu->findText(QStringLiteral("Writing"));
        ASSERT_GE(writingRow, 0);
        ASSERT_TRUE(menu->Choose(writingRow));
        if (row.expense)
            first->SetExpenseAmount(Currency::fromUnits(12));
        else
            first->SetTime(1800);
        w->ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
        ASSERT_TRUE(waitUntil([&] { return notes->hasFocus(); }));
        QTest::keyClicks(notes, QStringLiteral("Chapter one"));
        QTest::keyClick(notes, Qt::Key_Return, Qt::ShiftModifier);
        ASSERT_TRUE(waitUntil([&] { return w->CurrentSession() != first; }));
        const auto next = w->CurrentSession();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->myProject(), design);
        EXPECT_EQ(next->TheCategory(), writing) << next->TheCategory()->Name().toStdString();
        EXPECT_EQ(menu->currentText(), QStringLiteral("Writing")) << "the form shows it";
        EXPECT_EQ(next->Rate().toDouble(), 95.0) << "and bills at its rate";
        QTest::keyClick(w, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return next->Deleted(); }));
    }
    int kept = 0;
    for (const auto& s : design->GetAllSessions())
        if (!s->Invisible() && !s->Deleted()) {
            ++kept;
            EXPECT_EQ(s->TheCategory(), writing) << s->Comment().toStdString();
        }
    EXPECT_EQ(kept, 2) << "the session and the expense";
    delete w;
}
