// A session's row whose columns hold no value (NULL in the local database: a
// copy that never wrote them) says nothing of those values: the notes, rate,
// category, project, billed tick, start and amount kept here stay. An empty
// text is a text emptied on the other copy, and is taken; a NULL duration is
// how every copy writes a duration of 0, and is taken as 0.
#include "tests/sync/session/SessionRowFixture.h"

namespace {

class ColumnsTheRowLeavesEmpty : public SessionCloudRow {
protected:
    static constexpr qint64 kStart = 1798621200;  // 2026-12-30 09:00 UTC

    std::shared_ptr<Session> filled() {
        auto s = newSession(acme, 5400, QStringLiteral("Design review\r\nline 2"), design);
        s->SetRate(Currency::fromUnits(80));
        s->SetTicked(true);
        s->SetDoNotRound(true);
        s->SetTheDate(Date::fromUnixSeconds(kStart, 0.0));
        return s;
    }
    std::shared_ptr<Session> filledExpense() {
        auto e = acme->AddExpense(Date::fromUnixSeconds(kStart, 0.0), 0, QStringLiteral("Taxi"), design,
                                  Currency::fromRaw(123400), Currency(), QString(), true, false, nullptr,
                                  false, QString(), true);
        e->SetExpenseIncludesTax(true);
        e->SetTicked(true);
        return e;
    }
    // "project|category|notes|rate|billed|no rounding|start|seconds|amount|tax".
    static std::string state(const Session& s) {
        return QStringList{s.myProject() ? s.myProject()->Name() : QStringLiteral("-"),
                           s.CategoryField() ? s.CategoryField()->Name() : QStringLiteral("-"),
                           s.Comment(),
                           s.StoredRate().toString(),
                           s.Ticked() ? "billed" : "open",
                           s.DoNotRound() ? "exact" : "rounded",
                           QString::number(unixOf(s.TheDate())),
                           QString::number(s.DurationNotIncludingRunningTimer()),
                           s.ExpenseAmount().toString(),
                           s.ExpenseIncludesTax() ? "tax" : "no tax"}
            .join('|')
            .toStdString();
    }
};

// N1-N9 (N9: the NULL a copy writes for a duration of 0 still zeroes it)
TEST_F(ColumnsTheRowLeavesEmpty, NullColumnsKeepWhatIsHere) {
    const std::string session = "Acme|Design|Design review\r\nline 2|80|billed|exact|1798621200|5400|0|no tax";
    const std::string expense = "Acme|Design|Taxi|60|billed|exact|1798621200|0|12.34|tax";
    struct Case {
        const char* column;
        bool onExpense;
        std::string expected;
    };
    const Case cases[] = {
        {"notes", false, session},
        {"rate", false, session},
        {"category_guid", false, session},
        {"project_guid", false, session},
        {"billed", false, session},
        {"date", false, session},
        {"disable_rounding", false, session},
        {"expense", true, expense},
        {"expense_includes_tax", true, expense},
        {"billed", true, expense},
        {"duration", false, "Acme|Design|Design review\r\nline 2|80|billed|exact|1798621200|0|0|no tax"},
    };
    // Without and with the local sync database open, where the row is
    // merged with what this copy last synced and its age is checked.
    QTemporaryDir dir;
    for (const bool withDatabase : {false, true}) {
        if (withDatabase) {
            ASSERT_TRUE(app->Dravik->OpenDB(dir.filePath("sync.db")));
            app->Dravik->UserManualSignin = true;
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.column) + (c.onExpense ? " on an expense" : "") +
                         (withDatabase ? ", database open" : ""));
            auto s = c.onExpense ? filledExpense() : filled();
            if (c.onExpense)
                ASSERT_EQ(state(*s), expense);
            else
                ASSERT_EQ(state(*s), session);
            const qint64 newer = unixOf(s->GetLastModified()) + 1;
            s->SyncImport(textRow(s->UID, {{"last_modified", QString::number(newer)}, {c.column, QVariant()}}));
            EXPECT_EQ(state(*s), c.expected);
        }
    }
}

// N10, N3/N4 beside it: the other columns of such a row still apply, and an
// empty text (not NULL) still empties the notes or moves to the placeholders.
TEST_F(ColumnsTheRowLeavesEmpty, TheRestOfTheRowStillApplies) {
    auto s = filled();
    s->SyncImport(textRow(s->UID, {{"notes", QVariant()},
                                   {"rate", QStringLiteral("9000")},
                                   {"billed", QStringLiteral("0")},
                                   {"category_guid", QVariant()}}));
    EXPECT_EQ(state(*s), "Acme|Design|Design review\r\nline 2|90|open|exact|1798621200|5400|0|no tax");

    // No rate in this row: the category's own rate comes with the move.
    s->SyncImport(textRow(s->UID, {{"notes", QString()},
                                   {"project_guid", QString()},
                                   {"category_guid", QString()}}));
    EXPECT_EQ(state(*s), "No Project|No Category||0|open|exact|1798621200|5400|0|no tax");
}

// N11: a new session from a row with NULL notes, rate and billed is made,
// with the category's rate.
TEST_F(ColumnsTheRowLeavesEmpty, ANewSessionFromSuchARowIsMade) {
    auto row = textRow(QStringLiteral("S-from-phone"), {{"date", QString::number(kStart)},
                                                         {"project_guid", acme->UID()},
                                                         {"category_guid", design->UID()},
                                                         {"duration", QStringLiteral("1800")},
                                                         {"notes", QVariant()},
                                                         {"rate", QVariant()},
                                                         {"billed", QVariant()},
                                                         {"employee_guid", QStringLiteral("42")}});
    auto made = Session::CreateFromRow(row);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(state(*made), "Acme|Design||60|open|exact|1798621200|1800|0|no tax");
    made->Kill();
}

}  // namespace
