// The subtotal rows of the main window's list on the hand-worked file:
// records that share a name keep a row and a drill-down each, a day row
// follows midnight, and a month row of a leap year drills into its 29 days.
#include "tests/app/main/HandWorkedList.h"

#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"

class SessionListRowsByHand : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& project, const Date& start, int64_t seconds,
                                 const QString& notes, const std::shared_ptr<Category>& category = nullptr) {
        auto s = project->AddSession(start, seconds, notes, category, Currency(), Currency(), QString(), true, false,
                                     nullptr, false, QString(), true, false);
        s->SetDoNotRound(false);
        deliver();
        return s;
    }
    // The first-level subtotal rows: "name | duration", in list order.
    QStringList topRows() const {
        QStringList out;
        for (int row = 0; row < list->ListCount(); ++row)
            if (const auto sub = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row)); sub && sub->Level() == 1)
                out << list->Cell(row, int(list->ColumnList->Project)).trimmed() + QStringLiteral(" | ") +
                           list->Cell(row, int(list->ColumnList->Duration)).trimmed();
        return out;
    }
    // The first-level row that topRows lists as `shown`.
    std::shared_ptr<RowSubtotal> topRow(const QString& shown) const {
        const QStringList rows = topRows();
        int nth = int(rows.indexOf(shown));
        for (int row = 0; nth >= 0 && row < list->ListCount(); ++row)
            if (const auto sub = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row)); sub && sub->Level() == 1)
                if (nth-- == 0)
                    return sub;
        return nullptr;
    }
    // The notes the back view of the row shows, sorted; the view is left
    // again.
    QStringList drilled(const std::shared_ptr<RowSubtotal>& row) {
        ui->SetBackMode(row);
        deliver();
        QStringList out;
        for (int r = 0; r < list->ListCount(); ++r)
            if (const auto s = list->IsRowASubtotal(r) ? nullptr : list->GetSession(r))
                out << s->Comment();
        out.sort();
        ui->LeaveBackMode(true);
        deliver();
        return out;
    }
};

// Records that share a name, exactly or in another letter case, keep a row
// each with its own total, and each row drills into its own sessions (L1,
// L5).
TEST_F(SessionListRowsByHand, RecordsSharingANameKeepARowAndADrillDownEach) {
    struct Row {
        const char* what;
        std::vector<int64_t> kinds;
        std::function<void()> make;
        QStringList rows;  // first-level rows that must be there
        const char* drill; // the one drilled into
        QStringList notes;
    };
    const Row rows[] = {
        {"L1 a second project named Design, of another client",
         {1},
         [this] {
             auto second = std::make_shared<Project>(QStringLiteral("Design"), QString());
             app->ProjectKeeper->AddNewProject(second, true, false);
             second->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Beta")));
             add(second, Date::fromLocalFields(2026, 3, 10, 14, 0), 2 * 3600, QStringLiteral("second Design"));
         },
         {"Design | 1:30", "Design | 2:00", "design | 0:15", "Web | 1:45"},
         "Design | 2:00",
         {"second Design"}},
        {"L5 categories Drafting and drafting",
         {3},
         [this] {
             auto lower = Category::make(QStringLiteral("drafting"), Currency::fromUnits(30), 0x669933, QString());
             app->CatKeeper->AddNewCategory(lower, true);
             noted(QStringLiteral("s3"))->SetTheCategory(lower);
             deliver();
         },
         {"Drafting | 1:00", "drafting | 0:15", "Review | 2:15"},
         "drafting | 0:15",
         {"s3"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(reopen());
        r.make();
        showByProject(ui, true, r.kinds);
        deliver();
        const QStringList shown = topRows();
        for (const QString& expected : r.rows)
            EXPECT_EQ(shown.count(expected), 1) << text(expected) << "\n" << text(shown.join('\n'));
        const auto row = topRow(QString::fromLatin1(r.drill));
        ASSERT_TRUE(row) << text(shown.join('\n'));
        EXPECT_EQ(drilled(row), r.notes);
    }
}

// A day row named "Today" reads "Yesterday" once the window has seen the
// day change, though none of its sessions changed (D1).
TEST_F(SessionListRowsByHand, ADayRowFollowsMidnight) {
    app->Prefs->ShowRelativeDates = true;
    showByProject(ui, true, {4});
    deliver();
    ASSERT_EQ(topRows(), QStringList{"Today | 3:30"});
    advance(24 * 3600);
    main->NewDay();
    deliver();
    EXPECT_EQ(topRows(), QStringList{"Yesterday | 3:30"});
}

// A month row of February in a leap year drills into its 29 days (D3).
TEST_F(SessionListRowsByHand, AFebruaryRowOfALeapYearDrillsIntoItsTwentyNineDays) {
    add(named(QStringLiteral("Web")), Date::fromLocalFields(2028, 2, 29, 23, 30), 1800, QStringLiteral("leap day"));
    showByProject(ui, true, {6});
    deliver();
    const auto february = topRow(QStringLiteral("February 2028 | 0:30"));
    ASSERT_TRUE(february) << text(topRows().join('\n'));
    ui->SetBackMode(february);
    deliver();
    const ViewData* view = ui->GetCurrentState()->ViewData();
    ASSERT_TRUE(view->LowDate && view->HighDate);
    EXPECT_EQ(view->LowDate->SQLDateTime(), "2028-02-01 00:00:00");
    EXPECT_EQ(view->HighDate->SQLDateTime(), "2028-02-29 23:59:59");
    QStringList notes;
    for (int r = 0; r < list->ListCount(); ++r)
        if (const auto s = list->IsRowASubtotal(r) ? nullptr : list->GetSession(r))
            notes << s->Comment();
    EXPECT_EQ(notes, QStringList{"leap day"});
    ui->LeaveBackMode(true);
}
