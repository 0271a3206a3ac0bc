// Session rows: their cells, and how they follow (or ignore) broadcasts.
#include "tests/support/WaitUntil.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LocalTimeText.h"

class SessionRowTest : public SessionListFixture {
public:
    std::shared_ptr<RowData> place(const std::shared_ptr<Session>& s, int64_t level) {
        auto row = RowData::Create(list.get(), level, list->ColumnList, s);
        row->AddtoSessionBox(list->ListCount());
        return row;
    }
    QString cell(int row, int64_t column) { return list->Cell(row, int(column)); }
    const ColumnList& c() { return *list->ColumnList; }
    QString newWarnings(const QString& before) { return Debug::WarningHistory().mid(before.size()); }
};

TEST_F(SessionRowTest, DurationMoneyDateAndNotesCells) {
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
    auto free = newCategory(QStringLiteral("Free"), Currency());
    auto work = sessionAt(alpha, 2026, 3, 10, 9, 125 * 60, QStringLiteral("line one\nline two"), design);
    auto nothing = sessionAt(alpha, 2026, 3, 10, 11, 0, QStringLiteral("zero"), free);
    struct Case {
        int64_t showAs;
        QString work, nothing;
    };
    for (const Case& k : {Case{0, "2:05", "0:00"}, Case{1, "2h 5m", "0m"}, Case{2, "2.08h", "0.00h"}}) {
        SCOPED_TRACE(k.showAs);
        app->Prefs->ShowDurationAs = k.showAs;
        list->DeleteAllRowsSafely();
        place(work, 2);
        place(nothing, 0);
        EXPECT_EQ(cell(0, c().Duration), k.work);
        EXPECT_EQ(cell(1, c().Duration), k.nothing);
    }
    // Another value keeps whatever the cell shows.
    app->Prefs->ShowDurationAs = 3;
    list->RowTag(0)->GetRow();
    std::static_pointer_cast<RowData>(list->RowTag(0))->Update(true);
    EXPECT_EQ(cell(0, c().Duration), QStringLiteral("2.08h"));

    EXPECT_EQ(cell(0, c().Project), QStringLiteral("      Alpha"));  // level 2: six spaces
    EXPECT_EQ(cell(1, c().Project), QStringLiteral("Alpha"));
    EXPECT_EQ(cell(0, c().Money), QStringLiteral("$125.00"));
    EXPECT_EQ(cell(1, c().Money), QString());  // zero money: empty, not "0"
    // An amount's text is kept, but follows the money symbol and the locale.
    {
        const auto row = std::static_pointer_cast<RowData>(list->RowTag(0));
        const QString symbol = app->Prefs->MoneySymbol;
        app->Prefs->MoneySymbol = QStringLiteral("€");
        row->Update(true);
        EXPECT_EQ(cell(0, c().Money), QStringLiteral("€125.00"));
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        row->Update(true);
        EXPECT_EQ(cell(0, c().Money), QStringLiteral("€125,00"));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->Prefs->MoneySymbol = symbol;
        row->Update(true);
        EXPECT_EQ(cell(0, c().Money), QStringLiteral("$125.00"));
    }
    EXPECT_EQ(cell(0, c().Comment), QStringLiteral("line one\nline two"));
    EXPECT_EQ(cell(0, c().Category), QStringLiteral("Design"));
    EXPECT_EQ(cell(0, c().Who), QStringLiteral("AS"));
    EXPECT_EQ(cell(0, c().Date), QStringLiteral("Today"));
    EXPECT_TRUE(cell(0, c().StartEndTime).contains(QStringLiteral(" - ")));
    EXPECT_EQ(list->CellTag(0, int(c().SessionNo)).value<std::shared_ptr<Session>>(), work);
    EXPECT_EQ(list->CellTag(0, int(c().StartEndTime)).toDouble(), work->TheDate().TotalSeconds());
    EXPECT_EQ(list->CellTag(0, int(c().Who)).value<std::shared_ptr<cEmployee>>(), work->Employee());
    EXPECT_FALSE(list->CellCheck(0, int(c().Ticked)));

    // The date cell follows the relative-dates setting, the locale and the day.
    const auto row = std::static_pointer_cast<RowData>(list->RowTag(0));
    app->Prefs->ShowRelativeDates = false;
    row->Update(true);
    EXPECT_EQ(cell(0, c().Date), QStringLiteral("Tues Mar 10"));
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    row->Update(true);
    EXPECT_EQ(cell(0, c().Date), QStringLiteral("Tues 10 Mar"));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    app->Prefs->ShowRelativeDates = true;
    advance(86400);
    row->Update(true);
    EXPECT_EQ(cell(0, c().Date), QStringLiteral("Yesterday"));

    // Midnight turns "Today" into "Yesterday" at once, also within a second
    // of the last row written, and a clock set back turns it back.
    const auto today = sessionAt(alpha, 2026, 3, 11, 9, 60, QStringLiteral("today"));
    const auto todayRow = place(today, 0);
    const qint64 lastMs = wallClockMs(QDate(2026, 3, 12), QTime(0, 0)) - 300;
    clock->setNow(lastMs);
    todayRow->Update(true);
    EXPECT_EQ(cell(2, c().Date), QStringLiteral("Today"));
    clock->setNow(lastMs + 600);
    todayRow->Update(true);
    EXPECT_EQ(cell(2, c().Date), QStringLiteral("Yesterday"));
    clock->setNow(lastMs);
    todayRow->Update(true);
    EXPECT_EQ(cell(2, c().Date), QStringLiteral("Today"));
}

TEST_F(SessionRowTest, AnExpenseShowsItsStartAloneAndNoDuration) {
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto lunch = alpha->AddExpense(Date::fromLocalFields(2026, 3, 10, 13), 0, QStringLiteral("lunch"), nullptr,
                                   Currency::fromCents(1250), Currency(), QString(), true, false, nullptr, true,
                                   QString(), true);
    ASSERT_TRUE(lunch);
    place(lunch, 1);
    EXPECT_EQ(cell(0, c().Duration), QString());
    EXPECT_FALSE(cell(0, c().StartEndTime).contains(QStringLiteral(" - ")));
    EXPECT_FALSE(cell(0, c().StartEndTime).isEmpty());
    EXPECT_EQ(cell(0, c().Money), QStringLiteral("$12.50"));
    EXPECT_TRUE(list->CellCheck(0, int(c().Ticked)));
    EXPECT_EQ(cell(0, c().Project), QStringLiteral("   Alpha"));
}

TEST_F(SessionRowTest, BroadcastsOfItsSessionRewriteItOthersAreRefused) {
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto s = sessionAt(alpha, 2026, 3, 10, 9, 3600, QStringLiteral("before"));
    auto other = sessionAt(alpha, 2026, 3, 10, 10, 60, QStringLiteral("other"));
    auto row = place(s, 0);
    list->InsertRow(0, QString());  // a line above: the row must find itself again
    EXPECT_EQ(s->Bus()->MemberCount(), 1);

    s->SetComment(QStringLiteral("after"));
    ASSERT_TRUE(waitUntil([&] { return cell(1, c().Comment) == QStringLiteral("after"); }));

    QString before = Debug::WarningHistory();
    EXPECT_FALSE(row->ReceiveBC(QVariant::fromValue(other)));
    EXPECT_TRUE(newWarnings(before).contains(QStringLiteral("RowData.ReceiveBC got the wrong session")));
    before = Debug::WarningHistory();
    EXPECT_FALSE(row->ReceiveBC(QStringLiteral("text")));
    EXPECT_TRUE(newWarnings(before).contains(QStringLiteral("RowData.ReceiveBC received a non session")));
    EXPECT_EQ(cell(1, c().Comment), QStringLiteral("after"));

    // Frozen: only the list hears of it.
    app->Freeze = true;
    s->SetComment(QStringLiteral("frozen"));
    s->Bus()->ProcessQueue(true);
    EXPECT_TRUE(list->UpdateSessionCalledWhileFrozen);
    EXPECT_EQ(cell(1, c().Comment), QStringLiteral("after"));
    EXPECT_TRUE(row->ReceiveBC(QVariant::fromValue(s)));
    app->Freeze = false;

    // Killed: unsubscribed, and a direct call answers false.
    row->Kill();
    EXPECT_EQ(s->Bus()->MemberCount(), 0);
    EXPECT_FALSE(row->ReceiveBC(QVariant::fromValue(s)));
    EXPECT_EQ(row->GetSession(), nullptr);
    EXPECT_TRUE(row->SessionBox.isNull());
    s->SetComment(QStringLiteral("unheard"));
    s->Bus()->ProcessQueue(true);
    EXPECT_EQ(cell(1, c().Comment), QStringLiteral("after"));
}

// The session and member tags a row wrote stay unread while its line stays
// its own; a new member, another line the row writes, and the line of a row
// placed again each get the tags.
TEST_F(SessionRowTest, TagsFollowTheMemberAndEveryLineTheRowWrites) {
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto s = sessionAt(alpha, 2026, 3, 10, 9, 3600, QStringLiteral("a"));
    const auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    auto row = place(s, 0);
    const auto tagsOf = [&](int line) {
        return std::make_pair(list->CellTag(line, int(c().SessionNo)).value<std::shared_ptr<Session>>(),
                              list->CellTag(line, int(c().Who)).value<std::shared_ptr<cEmployee>>());
    };
    EXPECT_EQ(tagsOf(0), std::make_pair(s, s->Employee()));

    s->SetEmployee(bob);
    s->Bus()->ProcessQueue(true);
    EXPECT_EQ(tagsOf(0), std::make_pair(s, bob));
    EXPECT_EQ(cell(0, c().Who), QStringLiteral("BJ"));

    list->InsertRow(0, QString());  // the row's line moves down; a bare line takes line 0
    row->TheRow = 0;
    row->Update(false);  // the row writes the bare line as its own
    EXPECT_EQ(tagsOf(0), std::make_pair(s, bob));
    EXPECT_EQ(tagsOf(1), std::make_pair(s, bob));

    row->RemoveRow();
    list->DeleteAllRowsSafely();
    row = place(s, 0);
    EXPECT_EQ(tagsOf(0), std::make_pair(s, bob));
}

TEST_F(SessionRowTest, RemovingARowTakesTheBlankLineAboveAndTellsNoOneWithoutAList) {
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto s = sessionAt(alpha, 2026, 3, 10, 9, 3600, QStringLiteral("a"));
    auto first = place(s, 0);
    RowDataEmpty::Create(list.get(), 0, list->ColumnList)->AddtoSessionBox(1);
    EXPECT_EQ(list->CellType(1, int(c().Ticked)), 1);
    auto second = place(s, 0);
    ASSERT_EQ(list->ListCount(), 3);
    second->RemoveRow();
    EXPECT_EQ(list->ListCount(), 1);  // its line and the blank line above it
    EXPECT_TRUE(second->Killed());
    first->RemoveRow();  // on line 0: nothing above it is looked at
    EXPECT_EQ(list->ListCount(), 0);

    const QString before = Debug::WarningHistory();
    first->RemoveRow();  // killed, no list
    EXPECT_TRUE(newWarnings(before).contains(QStringLiteral("RowParent.RemoveRow had no sessionbox")));
}

// A row finds the upper of the lines it tags. Once the list holds it no
// more, a refresh that asks for the row number notes that, keeps TheRow and
// writes nothing at that stale line, which now belongs to another row.
TEST_F(SessionRowTest, ARowFindsItsUpperLineAndARowTheListLostWritesNothing) {
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto s = sessionAt(alpha, 2026, 3, 10, 9, 3600, QStringLiteral("before"));
    auto row = place(s, 0);
    list->InsertRow(0, QString());
    list->InsertRow(2, QString());
    list->SetRowTag(2, row);  // the row tags lines 1 and 2
    EXPECT_TRUE(row->UpdateOurRowNumber());
    EXPECT_EQ(row->TheRow, 1);

    list->RemoveRow(2);
    list->RemoveRow(1);
    auto stranger = place(sessionAt(alpha, 2026, 3, 10, 11, 60, QStringLiteral("stranger")), 0);
    ASSERT_EQ(list->RowOf(stranger.get()), 1);
    s->SetComment(QStringLiteral("after"));
    LogCapture log;
    row->Update(true);
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("RowParent.UpdateOurRowNumber could not find us in Sessionbox!")));
    EXPECT_EQ(row->TheRow, 1) << "kept";
    EXPECT_EQ(cell(1, c().Comment), QStringLiteral("stranger"));
    EXPECT_EQ(list->RowTag(1), stranger);
    EXPECT_EQ(list->ListCount(), 2);

    row->Kill();
    EXPECT_THROW(row->UpdateOurRowNumber(), NilObjectException) << "no list";
}
