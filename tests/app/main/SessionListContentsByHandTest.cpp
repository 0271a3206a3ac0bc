// What the main window's list holds and does with what it holds, on the
// hand-worked file (twin projects "Design" and "design"): the text of the
// taken rows against its own lines, ticking and rounding through the Edit
// menu, the day bounds of the autumn night, the search text, the budget
// chooser of a twin row and the default project of a new session; what a
// user leaves behind is read back from the saved file.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include "settings/Preferences_o.h"
#include "ui/main/wBudgetChooser.h"

#include <QComboBox>
#include <QLineEdit>

class SessionListContentsByHand : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    }
    const ColumnList& cols() const { return *list->ColumnList; }
    std::shared_ptr<Session> add(const QString& project, const Date& start, int64_t seconds, const QString& notes) {
        auto s = named(project)->AddSession(start, seconds, notes, nullptr, Currency(), Currency(), QString(), true,
                                            false, nullptr, false, QString(), true, false);
        deliver();
        return s;
    }
    // The notes of the session rows the list shows, sorted.
    QStringList shownNotes() const {
        QStringList out;
        for (int row = 0; row < list->ListCount(); ++row)
            if (const auto s = list->IsRowASubtotal(row) ? nullptr : list->GetSession(row))
                out << s->Comment();
        out.sort();
        return out;
    }
    // The view over the local days from `from` to `to`, reloaded.
    void showDays(const QDate& from, const QDate& to) {
        ViewData* view = ui->GetCurrentState()->ViewData();
        view->SetLowDate(wallClockDate(from, QTime(0, 0)));
        view->SetHighDate(wallClockDate(to, QTime(23, 59, 59)));
        view->SetSessionReloadNeeded(true);
        ui->Update(true);
        deliver();
    }
    void search(const QString& text) {
        ViewData* view = ui->GetCurrentState()->ViewData();
        view->SetSearchText(text);
        view->SetSessionReloadNeeded(true);
        ui->Update(true);
        deliver();
    }
    // The copy text's fields, line by line (tab-separated, durations as 1:30).
    QList<QStringList> taken(bool total) {
        QList<QStringList> out;
        const QString text = list->GetSelectedAsText(false, total, true, 4, QString(), 0, false, false);
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << line.split(QLatin1Char('\t'));
        return out;
    }
};

// The grand total of the taken rows is the sum of the lines above it, also
// while one of them is timing (X5): s1 timing shows its 50 minutes
// unrounded, $75.00; s2 shows 0:30, $30.00.
TEST_F(SessionListContentsByHand, TheGrandTotalIsTheSumOfTheLinesAboveIt) {
    const auto s1 = noted(QStringLiteral("s1"));
    const auto s2 = noted(QStringLiteral("s2"));
    s1->Resume(true, true);
    deliver();
    ASSERT_TRUE(s1->IsTiming());
    ASSERT_TRUE(selectSessions(list, {s1, s2}));
    const QList<QStringList> lines = taken(true);
    ASSERT_EQ(lines.size(), 3);
    // Job, project, who, date, start, end, then these; the grand-total line
    // has its label and five empty fields before them.
    const int duration = 6, amount = 7;
    QStringList figures;
    for (int i = 0; i < 2; ++i)
        figures << lines[i][duration] + QLatin1Char(' ') + lines[i][amount];
    figures.sort();
    EXPECT_EQ(figures, (QStringList{"0:30 $30.00", "0:50 $75.00"}));
    EXPECT_EQ(lines[2][0], "Grand Total");
    EXPECT_EQ(lines[2][duration], "1:20");
    EXPECT_EQ(lines[2][amount], "$105.00");
    s1->StopTiming(true, true);
}

// A subtotal line's amount in a locale that groups with "." and decimals
// with "," is the amount the row shows, not a figure misread from it (X6):
// Design holds s1 $90.00, s2 $30.00 and s5 13:43 unrounded at $90 an hour,
// $1,234.50; together $1,354.50.
TEST_F(SessionListContentsByHand, ASubtotalLinesAmountInGermanIsTheRowsOwn) {
    const auto s5 = add(QStringLiteral("Design"), Date::fromLocalFields(2026, 3, 10, 13, 0), 823 * 60,
                        QStringLiteral("s5"));
    s5->SetTheCategory(noted(QStringLiteral("s1"))->TheCategory());
    s5->SetDoNotRound(true);
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    list->UpdateSessions();
    deliver();
    const int design = subtotalRow(list, QStringLiteral("Design"));
    ASSERT_GE(design, 0) << text(lines(list).join('\n'));
    selectRows(list, {design, rowOf(list, s5)});
    const QString textTaken = list->GetSelectedAsText(false, false, false, 4, QString(), 0, false, false);
    QList<QStringList> fields;
    for (const QString& line : textTaken.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        fields << line.split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 2) << text(textTaken);
    const auto digits = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("[^0-9]"))); };
    // The subtotal line: name, five empty fields, hours, amount.
    EXPECT_EQ(digits(fields[0][7]), "135450") << text(fields[0].join('|'));
    EXPECT_EQ(digits(fields[1][7]), "123450") << text(fields[1].join('|'));
    EXPECT_EQ(fields[0][7].right(3), ",50") << text(fields[0].join('|'));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

// Mark Done on a subtotal row marks the sessions the row counts, not the
// project's sessions outside the view (E2); Remove Rounding unrounds the
// selected sessions only (E4). Both read back from the saved file.
TEST_F(SessionListContentsByHand, TickAndRoundingChangeWhatTheRowsHold) {
    // Like s1, a day earlier: 50 minutes of Drafting, rounded.
    const auto s5 = add(QStringLiteral("Design"), Date::fromLocalFields(2026, 3, 9, 9, 0), 50 * 60,
                        QStringLiteral("s5 on the 9th"));
    ASSERT_TRUE(s5);
    s5->SetTheCategory(noted(QStringLiteral("s1"))->TheCategory());
    s5->SetDoNotRound(false);
    deliver();
    showDays(QDate(2026, 3, 10), QDate(2026, 3, 10));
    ASSERT_EQ(rowOf(list, s5), -1) << "the 9th is outside the view";
    const int design = subtotalRow(list, QStringLiteral("Design"));
    ASSERT_GE(design, 0) << text(lines(list).join('\n'));
    selectRows(list, {design});
    deliver();
    EXPECT_EQ(caption("EditTickSelected"), "&Mark Done");
    ASSERT_TRUE(choose("EditTickSelected"));
    deliver();
    EXPECT_TRUE(noted(QStringLiteral("s1"))->GetTicked());
    EXPECT_TRUE(noted(QStringLiteral("s2"))->GetTicked());
    EXPECT_FALSE(s5->GetTicked());
    EXPECT_FALSE(noted(QStringLiteral("s3"))->GetTicked());

    const auto s1 = noted(QStringLiteral("s1"));
    const auto s3 = noted(QStringLiteral("s3"));
    ASSERT_TRUE(selectSessions(list, {s1, s3}));
    deliver();
    EXPECT_EQ(caption("EditReapplyRounding"), "&Remove Rounding");
    choose("EditReapplyRounding");
    deliver();
    struct Row {
        const char* notes;
        int64_t shown;
        int64_t cents;
        bool ticked;
    };
    const Row rows[] = {
        {"s1", 50 * 60, 7500, true},       // 50 min at $90
        {"s2", 30 * 60, 3000, true},       // rounded up to 0:30 at $60
        {"s3", 7 * 60, 1050, false},       // 7 min at $90
        {"s5 on the 9th", 60 * 60, 9000, false},
    };
    for (const bool again : {false, true}) {
        if (again)
            ASSERT_NO_FATAL_FAILURE(reopen());
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.notes) + (again ? " after reopening" : ""));
            const auto s = noted(QString::fromLatin1(r.notes));
            ASSERT_TRUE(s);
            EXPECT_EQ(s->GetTimeDisplay(), r.shown);
            EXPECT_EQ(cents(s->GetMoney(true, true)), r.cents);
            EXPECT_EQ(s->GetTicked(), r.ticked);
        }
    }
}

// The bounds of one day hold the whole day on the autumn night, its 25
// hours included; the next day's first second is outside (F1).
TEST_F(SessionListContentsByHand, TheBoundsOfTheAutumnDayHoldAllOfItsHours) {
    ScopedTZ berlin("Europe/Berlin");
    ASSERT_NO_FATAL_FAILURE(reopen());
    add(QStringLiteral("Web"), wallClockDate(QDate(2026, 10, 25), QTime(0, 0, 0)), 60, QStringLiteral("first second"));
    add(QStringLiteral("Web"), wallClockDate(QDate(2026, 10, 25), QTime(23, 59, 59)), 60, QStringLiteral("last second"));
    add(QStringLiteral("Web"), wallClockDate(QDate(2026, 10, 26), QTime(0, 0, 0)), 60, QStringLiteral("next day"));
    add(QStringLiteral("Web"), wallClockDate(QDate(2026, 10, 24), QTime(23, 59, 59)), 60, QStringLiteral("day before"));
    showDays(QDate(2026, 10, 25), QDate(2026, 10, 25));
    EXPECT_EQ(shownNotes(), (QStringList{"first second", "last second"}));
}

// The search text is matched as text, in any letter case, against notes,
// project and category names (F2).
TEST_F(SessionListContentsByHand, TheSearchTextIsMatchedAsText) {
    add(QStringLiteral("Web"), Date::fromLocalFields(2026, 3, 10, 14, 0), 600, QStringLiteral("C++ (draft)"));
    add(QStringLiteral("Web"), Date::fromLocalFields(2026, 3, 10, 15, 0), 600, QStringLiteral("Cxx draft"));
    struct Row {
        const char* search;
        QStringList shown;
    };
    const Row rows[] = {
        {"++ (", {"C++ (draft)"}},
        {"DESIGN", {"s1", "s2", "s3"}},
        {"review", {"s2", "s4"}},
        {".", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.search);
        search(QString::fromLatin1(r.search));
        EXPECT_EQ(shownNotes(), r.shown);
    }
}

// The budget chooser of the "design" row sets design's budget, not that of
// its twin "Design" (B3).
TEST_F(SessionListContentsByHand, TheBudgetChooserOfATwinRowSetsThatProjectsBudget) {
    const int lower = subtotalRow(list, QStringLiteral("design"));
    ASSERT_GE(lower, 0) << text(lines(list).join('\n'));
    ASSERT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
    list->Event_CellClick(lower, int(cols().Budget), 5, 5, false);
    wBudgetChooser* chooser = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (chooser = newest<wBudgetChooser>()) != nullptr; }));
    chooser->tfHours->setText(QStringLiteral("7"));
    chooser->pmKind->setCurrentIndex(0);
    QTest::keyClick(chooser->tfHours, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !newest<wBudgetChooser>(); }));
    EXPECT_EQ(named(QStringLiteral("design"))->BudgetedHours(), 7.0);
    EXPECT_EQ(named(QStringLiteral("Design"))->BudgetedHours(), 0.0);
    reopen();
    EXPECT_EQ(named(QStringLiteral("design"))->BudgetedHours(), 7.0);
    EXPECT_EQ(named(QStringLiteral("Design"))->BudgetedHours(), 0.0);
}

// A new session from a list of every project goes to the default project,
// "design", not to its twin, in this run and in the next one (S1).
TEST_F(SessionListContentsByHand, ANewSessionGoesToTheDefaultProjectNotItsTwin) {
    app->Prefs->SetDefaultProject(named(QStringLiteral("design")));
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "after reopening" : "this run");
        if (again)
            ASSERT_NO_FATAL_FAILURE(reopen());
        const auto made = list->CreateNewSession(nullptr, nullptr);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->myProject(), named(QStringLiteral("design")));
        list->CloseCommentEditing();
        deliver();
    }
    EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), (QStringList{"s1", "s2"}));
}

// Marking many sessions done in one window reaches another window that
// hides done sessions, however many there are (E5): its rows and its totals
// then leave them out. The first window selects n sessions of 11 March,
// 10 minutes each (0:15 rounded); the other keeps s1 1:00, s2 0:30 and
// s3 0:15: 1:45 and $167.50 ($90 + $30 + $22.50 + the taxi's $25; the done
// s4 left out).
TEST_F(SessionListContentsByHand, ManySessionsMarkedDoneLeaveAnotherWindowHidingDoneOnes) {
    for (const int n : {1, 22, 500}) {
        SCOPED_TRACE(n);
        ASSERT_NO_FATAL_FAILURE(reopen());
        std::vector<std::shared_ptr<Session>> made;
        list->SetUpdate(false, false, false);
        for (int i = 0; i < n; ++i) {
            auto s = named(QStringLiteral("Web"))->AddSession(Date::fromLocalFields(2026, 3, 11, 8, 0), 600,
                                                              QStringLiteral("b%1").arg(i), nullptr, Currency(),
                                                              Currency(), QString(), true, false, nullptr, false,
                                                              QString(), true, false);
            s->SetDoNotRound(false);
            made.push_back(s);
        }
        list->SetUpdate(true, true, false);
        deliver();
        SessionBox_o* other = openAnotherWindow();
        UIState* otherState = qobject_cast<MainWindow*>(other->window())->TheUIState();
        ViewData* view = otherState->GetCurrentState()->ViewData();
        view->SetShowComplete(false);
        view->SetSessionReloadNeeded(true);
        otherState->Update(true);
        deliver();
        ASSERT_GE(rowOf(other, made.front()), 0);
        list->clearSelection();
        for (const auto& s : made) {
            const int row = rowOf(list, s);
            ASSERT_GE(row, 0);
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        deliver();
        ASSERT_EQ(caption("EditTickSelected"), "&Mark Done");
        ASSERT_TRUE(choose("EditTickSelected"));
        ASSERT_TRUE(waitUntil([&] { return rowOf(other, made.back()) < 0; }));
        deliver();
        int shown = 0;
        for (const auto& s : made) {
            EXPECT_TRUE(s->GetTicked());
            shown += rowOf(other, s) >= 0 ? 1 : 0;
        }
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(other->GetTotalTime(false, false), 105 * 60);
        EXPECT_EQ(cents(other->GetTotalMoney(false, true, true, false)), 16750);
        delete other->window();
        deliver();
        for (const auto& s : made)
            s->Delete(false, nullptr, false, false);
        deliver();
    }
}

// A list showing only "design" keeps it while design is deleted or merged
// into Design elsewhere; a paste or a new session from that list then never
// leaves a session in a project the store no longer holds (P4), and a merge
// sends it to the project design went into.
TEST_F(SessionListContentsByHand, APasteOrNewSessionAfterTheListsProjectWentAwayStraysNowhere) {
    struct Row {
        const char* what;
        bool merge;  // else deleted
        bool paste;  // else a new session
    };
    const Row rows[] = {
        {"deleted, paste", false, true},
        {"deleted, new session", false, false},
        {"merged into Design, paste", true, true},
        {"merged into Design, new session", true, false},
    };
    // Every row starts from the hand-worked file.
    const QString kept = dataPath() + QStringLiteral(".kept");
    ASSERT_TRUE(File::SaveFile());
    ASSERT_TRUE(QFile::copy(dataPath(), kept));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(QFile::remove(dataPath()));
        ASSERT_TRUE(QFile::copy(kept, dataPath()));
        ASSERT_NO_FATAL_FAILURE(reopen());
        const auto web = noted(QStringLiteral("s4"));
        ASSERT_TRUE(selectSessions(list, {web}));
        ASSERT_TRUE(choose("EditCopy"));
        const auto lower = named(QStringLiteral("design"));
        const auto upper = named(QStringLiteral("Design"));
        showOnly(ui, {lower});
        const QStringList before = strayedSessions();
        const qsizetype count = sessionCount();
        if (r.merge)
            app->ProjectKeeper->MergeProjects(upper, lower);
        else
            app->ProjectKeeper->Delete(lower);
        deliver();
        if (r.paste) {
            choose("EditPaste");
        } else {
            list->CreateNewSession(nullptr, nullptr);
            list->CloseCommentEditing();
        }
        deliver();
        EXPECT_EQ(strayedSince(before), "");
        if (r.merge) {
            // s3 went with design into Design; the new one follows it there.
            const QStringList upperNotes = notesOf(upper);
            EXPECT_EQ(upperNotes.count(r.paste ? QStringLiteral("s4") : QString()), 1) << text(upperNotes.join(", "));
            EXPECT_EQ(sessionCount(), count + 1);
        }
    }
}
