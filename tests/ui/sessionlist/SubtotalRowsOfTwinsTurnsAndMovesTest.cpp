// The rows of the session list stand for the records, dates and amounts the
// sessions have: categories that differ only in letter case keep rows of
// their own, the week that spans the turn of the year is one row, the night
// of a month's edge gives two month rows, and lines sorted by money follow
// the cents, and so do subtotal rows.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "tests/support/ScopedTZ.h"

namespace {

class SubtotalRowsOf : public SessionListFixture {
protected:
    // "name | duration" of every subtotal line of the listing, in list order.
    QStringList subtotalLines() const {
        QStringList out;
        const ColumnList& c = *list->ColumnList;
        for (int i = 0; i < list->ListCount(); ++i)
            if (std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i)))
                out << list->Cell(i, int(c.Project)).trimmed() + QStringLiteral(" | ") +
                           list->Cell(i, int(c.Duration));
        return out;
    }
    QStringList sortedSubtotalLines() const {
        QStringList out = subtotalLines();
        out.sort();
        return out;
    }
};

// A04: categories whose names differ only in letter case keep a row each,
// and each row bills at its own category's rate.
TEST_F(SubtotalRowsOf, CategoriesOfOneNameButForLetterCaseKeepRowsOfTheirOwn) {
    auto web = newProject(QStringLiteral("Web"));
    const std::vector<std::shared_ptr<Session>> made = {
        newSession(web, 3600, QStringLiteral("upper"), newCategory(QStringLiteral("Design"), Currency::fromUnits(50))),
        newSession(web, 3600, QStringLiteral("lower"), newCategory(QStringLiteral("design"), Currency::fromUnits(90)))};
    ASSERT_TRUE(made[0] && made[1]);
    buildOver(made, {2, 3}, true);
    EXPECT_EQ(sortedSubtotalLines(), (QStringList{QStringLiteral("Design | 1:00"), QStringLiteral("design | 1:00")}));
    std::vector<Currency> money;
    for (const auto& child : list->MasterSubTotal->SubTotalsBelowUs.values())
        money.push_back(child->GetTotalMoney(true, true, false, true));
    std::sort(money.begin(), money.end());
    EXPECT_EQ(money, (std::vector<Currency>{Currency::fromUnits(50), Currency::fromUnits(90)}));
    ASSERT_NO_FATAL_FAILURE(checkInvariants(*list, made));
}

// B01, B02: the week that spans the turn of the year is one row, seen from
// the next year and from the year after.
TEST_F(SubtotalRowsOf, AWeekAcrossTheTurnOfTheYearIsOneRow) {
    const struct {
        const char* id;
        int todayYear;
    } rows[] = {{"B01 seen from 2026", 2026}, {"B02 seen from 2027", 2027}};
    auto web = newProject(QStringLiteral("Web"));
    // Weeks start on Sunday: Sunday 2025-12-28 to Saturday 2026-01-03.
    auto tuesday = sessionAt(web, 2025, 12, 30, 10, 3600, QStringLiteral("tuesday"));
    auto friday = sessionAt(web, 2026, 1, 2, 10, 7200, QStringLiteral("friday"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        clock->setNow(wallClockDate(QDate(row.todayYear, 3, 10), QTime(12, 0)).UnixSeconds() * 1000);
        list = makeList();
        buildOver({tuesday, friday}, {2, 5}, true);
        const QStringList lines = subtotalLines();
        ASSERT_EQ(lines.size(), 1) << lines.join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Dec 28 - Jan 3"))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" | 3:00"))) << lines[0].toStdString();
        ASSERT_NO_FATAL_FAILURE(checkInvariants(*list, {tuesday, friday}));
    }
}

// B04: two sides of a month's edge at night are two month rows.
class SubtotalRowsInBerlin : public SubtotalRowsOf {
protected:
    ScopedTZ berlin{"Europe/Berlin"};
};

TEST_F(SubtotalRowsInBerlin, TheNightOfAMonthsEdgeIsTwoMonthRows) {
    auto web = newProject(QStringLiteral("Web"));
    const auto at = [&](const char* local, const QString& notes) {
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(localTextMs(QString::fromLatin1(local)));
        return web->AddSession(Date::fromQDateTime(moment), 600, notes, nullptr, Currency(), Currency(), QString(),
                               true, false, nullptr, false, QString(), true, false);
    };
    const std::vector<std::shared_ptr<Session>> edge = {at("2026-01-31 23:30:00 +01:00", QStringLiteral("jan")),
                                                        at("2026-02-01 00:10:00 +01:00", QStringLiteral("feb"))};
    buildOver(edge, {2, 6}, true);
    EXPECT_EQ(sortedSubtotalLines(), (QStringList{QStringLiteral("February | 0:10"), QStringLiteral("January | 0:10")}));
    ASSERT_NO_FATAL_FAILURE(checkInvariants(*list, edge));
}

// E02: session lines sorted by money follow the amounts to the cent.
TEST_F(SubtotalRowsOf, SessionLinesSortedByMoneyFollowTheCents) {
    auto web = newProject(QStringLiteral("Web"));
    const auto expense = [&](const QString& notes, qint64 cents, int hour) {
        return web->AddExpense(wallClockDate(QDate(2026, 3, 9), QTime(hour, 0)), 0, notes, nullptr,
                               Currency::fromCents(cents), Currency(), QString(), true, false, nullptr, false,
                               QString(), true);
    };
    const std::vector<std::shared_ptr<Session>> made = {expense(QStringLiteral("x 10.04"), 1004, 9),
                                                        expense(QStringLiteral("y 10.01"), 1001, 10),
                                                        expense(QStringLiteral("z 9.99"), 999, 11),
                                                        expense(QStringLiteral("w 10.09"), 1009, 12)};
    view().SortColumnDetails = list->ColumnList->Money;
    buildOver(made, {2, 1}, true);
    QStringList notes;
    const ColumnList& c = *list->ColumnList;
    for (int i = 0; i < list->ListCount(); ++i)
        if (std::dynamic_pointer_cast<RowData>(list->RowTag(i)))
            notes << list->Cell(i, int(c.Comment));
    EXPECT_EQ(notes, (QStringList{QStringLiteral("z 9.99"), QStringLiteral("y 10.01"), QStringLiteral("x 10.04"),
                                  QStringLiteral("w 10.09")}));
}

// E03: project rows sorted by money follow their totals to the cent.
TEST_F(SubtotalRowsOf, SubtotalRowsSortedByMoneyFollowTheCents) {
    const auto projectWith = [&](const QString& name, qint64 cents) {
        auto p = newProject(name);
        return p->AddExpense(wallClockDate(QDate(2026, 3, 9), QTime(9, 0)), 0, name, nullptr, Currency::fromCents(cents),
                             Currency(), QString(), true, false, nullptr, false, QString(), true);
    };
    const std::vector<std::shared_ptr<Session>> made = {projectWith(QStringLiteral("Ten o four"), 1004),
                                                        projectWith(QStringLiteral("Ten o one"), 1001),
                                                        projectWith(QStringLiteral("Nine"), 999)};
    view().SetSortColumnSubtotals(list->ColumnList->Money);
    buildOver(made, {2, 1}, false);
    EXPECT_EQ(subtotalLines(), (QStringList{QStringLiteral("Nine | 0:00"), QStringLiteral("Ten o one | 0:00"),
                                            QStringLiteral("Ten o four | 0:00")}));
}

}  // namespace
