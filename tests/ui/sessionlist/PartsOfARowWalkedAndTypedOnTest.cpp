// The main window's list worked from the keyboard as a quick typist works
// it: the walk visits the parts each kind of row has, an amount typed on the
// highlighted one with the grouping people type in their locale is that
// amount, and the notes editor opened and closed without typing leaves every
// character of the notes as it was.
#include "tests/ui/main/MainWindowWorld.h"

#include "model/money/Number.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"
#include "model/stores/ProjectKeeper_o.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QTest>

#include <vector>

namespace {

constexpr qint64 kNow = CloudRecordsFixture::kStartMs / 1000;

class PartsOfARowWalkedAndTypedOn : public MainWindowWorld {
protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->ShowDurationAs = 0;
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        app->Prefs->ProjectWinHideInvoicedSessions = false;
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The locale's texts reach the list and the sheets through the shared
    // formatter, made again for it.
    void inLocale(const QString& name) {
        QLocale::setDefault(QLocale(name));
        app->TimeFormatter = std::make_shared<Number>();
    }
    SessionBox_o* list() { return window->SessionBox(); }
    int rowOf(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < list()->ListCount(); ++i)
            if (list()->RowSession(i) == s)
                return i;
        return -1;
    }
    // Every earlier session gone, one session (or expense) of today at 09:00
    // for 1:15 in Design, listed alone by a main window that has the focus
    // and selected as the row the keyboard works on.
    std::shared_ptr<Session> oneRow(bool expense, const QString& notes = QStringLiteral("n")) {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted())
                s->Delete(false, nullptr, true, false);
        flush();
        std::shared_ptr<Session> s =
            expense ? std::shared_ptr<Session>(design->AddExpense(
                          Date::fromUnixSeconds(double(kNow - 3 * 3600), 0), 0, notes, nullptr, Currency::fromUnits(3),
                          Currency(), QString(), true, false, nullptr, false, QString(), true))
                    : design->AddSession(Date::fromUnixSeconds(double(kNow - 3 * 3600), 0), 4500, notes, nullptr,
                                         Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                         true, false);
        s->SetDoNotRound(true);
        flush();
        if (!window) {
            window = new MainWindow(40, 40, 1100, 700, 1, 1, design);
            window->show();
            settle();
            window->activateWindow();
            waitUntil([&] { return window->isActiveWindow(); }, 3000);
        }
        waitUntil([&] { settle(); return rowOf(s) >= 0; }, 3000);
        const int line = rowOf(s);
        if (line < 0)
            return s;
        list()->setFocus();
        list()->clearSelection();
        list()->SetRowSelected(line, true);
        settle();
        list()->ClickedRow = line;
        return s;
    }
    void closeSheets() {
        for (auto* sheet : window->findChildren<AdjustMoney_w*>())
            sheet->close();
        settle();
    }

    QPointer<MainWindow> window;
};

// c24-c28: Tab from before the first part walks the row's parts: an
// expense has no duration and no end, a 24-hour clock no AM/PM marks, a
// column narrower than 10 pixels no parts; Shift-Tab from the project wraps
// to the notes past the empty stop.
TEST_F(PartsOfARowWalkedAndTypedOn, TheWalkVisitsThePartsTheRowHas) {
    struct Case {
        const char* name;
        const char* locale;
        bool expense;
        bool narrowTimes;     // the duration and start-end columns 5 pixels wide
        std::vector<int64_t> parts;  // CurrentHighlight after each Tab, up to the notes
    };
    const Case cases[] = {
        {"c24 session, 24-hour clock", "en_GB", false, false, {1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13}},
        {"c25 session, 12-hour clock", "en_US", false, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"c26 expense, 24-hour clock", "en_GB", true, false, {1, 2, 5, 6, 11, 12, 13}},
        {"c26 expense, 12-hour clock", "en_US", true, false, {1, 2, 5, 6, 7, 11, 12, 13}},
        {"c27 session, times too narrow", "en_GB", false, true, {1, 2, 11, 12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inLocale(QString::fromLatin1(c.locale));
        ASSERT_TRUE(oneRow(c.expense));
        const ColumnList& cols = *list()->ColumnList;
        for (int col : {int(cols.Project), int(cols.Date), int(cols.Duration), int(cols.StartEndTime),
                        int(cols.Money), int(cols.Category), int(cols.Comment)})
            list()->SetColumnWidthActual(col, c.narrowTimes && (col == int(cols.Duration) ||
                                                                 col == int(cols.StartEndTime))
                                                      ? 5
                                                      : 120);
        list()->UserRowHighlight->CurrentHighlight = 0;
        std::vector<int64_t> walked;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            list()->TabPressed(false);
            walked.push_back(list()->UserRowHighlight->CurrentHighlight);
        }
        EXPECT_EQ(walked, c.parts);
        list()->CloseCommentEditing();
        settle();

        // c28: back from the project to the notes.
        list()->UserRowHighlight->CurrentHighlight = list()->UserRowHighlight->Project;
        list()->TabPressed(true);
        EXPECT_EQ(list()->UserRowHighlight->CurrentHighlight, list()->UserRowHighlight->Comment);
        list()->CloseCommentEditing();
        list()->HideHighlight();
        settle();
    }
}

// c01-c05: an expense's amount typed at once on the highlighted amount,
// before its sheet has the keyboard, with the grouping and digits the
// user's locale writes or the keyboard gives, then Return: the amount typed.
TEST_F(PartsOfARowWalkedAndTypedOn, AnAmountTypedQuicklyWithTheLocalesGroupingIsThatAmount) {
    struct Case {
        const char* name;
        const char* locale;
        QString typed;
        int64_t cents;
    };
    const Case cases[] = {
        {"c01 de_DE decimal comma", "de_DE", QStringLiteral("1,5"), 150},
        {"c01 de_DE grouped", "de_DE", QStringLiteral("1.234,5"), 123450},
        {"c02 fr_FR grouped with a plain space", "fr_FR", QStringLiteral("1 234,5"), 123450},
        {"c02 fr_FR grouped with its narrow no-break space", "fr_FR", QStringLiteral("1\u202F234,5"), 123450},
        {"c03 en_IN lakh grouping", "en_IN", QStringLiteral("1,23,456.5"), 12345650},
        {"c03 de_CH grouped with a typed apostrophe", "de_CH", QStringLiteral("1'234.5"), 123450},
        {"c03 sv_SE grouped with a plain space", "sv_SE", QStringLiteral("1 234,5"), 123450},
        {"c04 ar_EG Arabic-Indic digits and decimal mark", "ar_EG", QStringLiteral("\u0661\u0662\u066B\u0665"), 1250},
        {"c05 ja_JP", "ja_JP", QStringLiteral("7.25"), 725},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inLocale(QString::fromLatin1(c.locale));
        auto expense = oneRow(true);
        const int line = rowOf(expense);
        ASSERT_GE(line, 0);
        list()->SetHighlightMoney(line);
        list()->UserRowHighlight->CurrentHighlight = list()->UserRowHighlight->Money;
        TypeText(list(), c.typed);
        QTest::keyClick(list(), Qt::Key_Return);
        settle();
        EXPECT_EQ(expense->GetMoney(true, true).toCentsRounded(), c.cents)
            << "asked: " << dialogs.asked.join(QStringLiteral(" / ")).toStdString();
        dialogs.asked.clear();
        closeSheets();
        list()->HideHighlight();
    }
}

// c19: the notes editor opened on a row and closed without typing (by the
// list, or by Escape) leaves the notes as they were, whatever they hold.
TEST_F(PartsOfARowWalkedAndTypedOn, NotesOpenedAndClosedUntouchedKeepEveryCharacter) {
    struct Case {
        const char* name;
        QString notes;
    };
    const QString longNotes = QString(QStringLiteral("long \U0001F600 text ")).repeated(1000);
    const Case cases[] = {
        {"c19 CR LF", QStringLiteral("first\r\nsecond")},
        {"c19 a lone CR", QStringLiteral("first\rsecond")},
        {"c19 line and paragraph separators", QStringLiteral("a\u2028b\u2029c")},
        {"c19 tabs and no-break spaces, spaces at both ends", QStringLiteral("  a\tb\u00A0c\u202F ")},
        {"c19 right-to-left with a mark", QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u200Fabc")},
        {"c19 markup and a leading =", QStringLiteral("=<b>x</b> & y")},
        {"c19 20,000 characters with non-BMP ones", longNotes},
    };
    for (const bool byEscape : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (byEscape ? ", Escape" : ", closed by the list"));
            auto s = oneRow(false, c.notes);
            ASSERT_EQ(s->Comment(), c.notes);
            const int line = rowOf(s);
            ASSERT_GE(line, 0);
            ASSERT_TRUE(list()->EditComments(line, -1));
            QPointer<ccMultiLineTextArea> editor = list()->CommentEditingTextArea;
            ASSERT_TRUE(editor);
            settle();
            if (byEscape) {
                QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
                ASSERT_TRUE(waitUntil([&] { settle(); return !list()->CommentEditingTextArea; }, 3000));
            } else {
                list()->CloseCommentEditing();
            }
            settle();
            flush();
            EXPECT_EQ(s->Comment(), c.notes);
        }
    }
}

// c30, c31: the project of the row being typed on merged into another
// (here or by a sync) while its amount's sheet or its notes editor is open:
// the session lives on in the project kept, and what the user types after
// the merge is stored on it, with no message that it is gone.
TEST_F(PartsOfARowWalkedAndTypedOn, WhatIsTypedOnARowWhoseProjectIsMergedMeanwhileIsKept) {
    struct Case {
        const char* name;
        bool notes;  // the notes editor, else the amount's sheet
    };
    const Case cases[] = {{"c30 the amount's sheet", false}, {"c31 the notes editor", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inLocale(QStringLiteral("en_GB"));
        auto print = newProject(QStringLiteral("Print"));
        oneRow(false);
        auto expense = print->AddExpense(Date::fromUnixSeconds(double(kNow - 3600), 0), 0, QStringLiteral("ink"),
                                         nullptr, Currency::fromUnits(3), Currency(), QString(), true, false,
                                         nullptr, false, QString(), true);
        flush();
        ASSERT_TRUE(waitUntil([&] { settle(); return rowOf(expense) >= 0; }, 3000));
        const int line = rowOf(expense);
        list()->clearSelection();
        list()->SetRowSelected(line, true);
        settle();
        list()->ClickedRow = line;
        QPointer<ccMultiLineTextArea> editor;
        if (c.notes) {
            ASSERT_TRUE(list()->EditComments(line, -1));
            editor = list()->CommentEditingTextArea;
            ASSERT_TRUE(editor);
            settle();
        } else {
            list()->SetHighlightMoney(line);
            list()->UserRowHighlight->CurrentHighlight = list()->UserRowHighlight->Money;
            TypeText(list(), QStringLiteral("1"));
        }

        app->ProjectKeeper->MergeProjects(design, print);
        flush();
        settle();

        if (c.notes) {
            ASSERT_TRUE(editor) << "the editor closed under the merge";
            editor->taEdit()->moveCursor(QTextCursor::End);
            TypeText(editor->taEdit(), QStringLiteral(" and toner"));
            list()->CloseCommentEditing();
        } else {
            AdjustMoney_w* sheet = nullptr;
            for (auto* open : window->findChildren<AdjustMoney_w*>())
                if (open->isVisible())
                    sheet = open;
            ASSERT_TRUE(sheet) << "the sheet closed under the merge";
            TypeText(sheet->Total_f, QStringLiteral("2"));
            sheet->pbOK_Action();
        }
        settle();
        flush();
        std::shared_ptr<Session> kept;
        for (const auto& s : design->GetAllSessions())
            if (!s->Deleted() && s->IsExpense())
                kept = s;
        ASSERT_TRUE(kept) << "the expense did not reach the project kept";
        if (c.notes)
            EXPECT_EQ(kept->Comment(), QStringLiteral("ink and toner"));
        else
            EXPECT_EQ(kept->GetMoney(true, true).toCentsRounded(), 1200);
        EXPECT_EQ(dialogs.asked, QStringList()) << "a message after the merge";
        dialogs.asked.clear();
        closeSheets();
        list()->HideHighlight();
    }
}

// c14: the date of one session highlighted, then that session deleted or
// undone elsewhere (another window, a sync) so that another session's row
// takes its line: a key typed then opens no calendar for that other session,
// and a day picked in whatever calendar opens never moves it.
TEST_F(PartsOfARowWalkedAndTypedOn, AKeyOnADateWhoseSessionWentMovesNoOtherSession) {
    struct Case {
        const char* name;
        bool deleted;  // else moved after the other session
    };
    const Case cases[] = {{"c14 the session deleted elsewhere", true},
                          {"c14 the session moved after the other elsewhere", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inLocale(QStringLiteral("en_GB"));
        auto a = oneRow(false, QStringLiteral("a"));
        auto b = design->AddSession(Date::fromUnixSeconds(double(kNow - 6 * 3600), 0), 1800, QStringLiteral("b"),
                                    nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                    QString(), true, false);
        flush();
        ASSERT_TRUE(waitUntil([&] { settle(); return rowOf(a) >= 0 && rowOf(b) >= 0; }, 3000));
        const qint64 bStart = qint64(b->TheDate().TotalSeconds());
        const int line = rowOf(a);
        list()->clearSelection();
        list()->SetRowSelected(line, true);
        settle();
        list()->ClickedRow = line;
        list()->SetHighlightDate(line);
        ASSERT_EQ(list()->UserRowHighlight->CurrentHighlight, list()->UserRowHighlight->Date);

        if (c.deleted)
            a->Delete(false, nullptr, true, false);
        else
            a->SetTheDate(Date::fromUnixSeconds(double(kNow - 9 * 3600), 0));
        flush();
        settle();
        TypeText(list(), QStringLiteral("x"));
        settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* calendar = qobject_cast<CalendarWindow*>(w); calendar && calendar->isVisible())
                calendar->TodayButton_Action();
        settle();
        flush();
        EXPECT_EQ(qint64(b->TheDate().TotalSeconds()), bStart) << "the other session was moved";
        EXPECT_FALSE(b->Deleted());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CalendarWindow*>(w))
                w->close();
        list()->HideHighlight();
        settle();
    }
}

}  // namespace
