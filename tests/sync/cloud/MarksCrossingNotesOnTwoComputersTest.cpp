// Two computers of one account change one session between syncs: one of
// them ticks it billed, takes it off no-rounding, marks an expense's amount
// as including tax or sets the amount, the other edits the notes (and the
// other way round), or one of them moves it to another project with the
// session list's move. Neither change is lost on either copy.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/category/CatKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class MarksCrossingNotes : public TwoComputers {
protected:
    // "notes|billed|no rounding|includes tax|amount in cents|project".
    QString describe(const QString& uid) {
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s)
            return QStringLiteral("gone");
        return QStringList{s->Comment(),
                           QString::number(int(s->GetTicked())),
                           QString::number(int(s->DoNotRound())),
                           QString::number(int(s->ExpenseIncludesTax())),
                           QString::number(s->ExpenseAmount().toCentsRounded()),
                           s->myProject() ? s->myProject()->Name() : QString()}
            .join(QLatin1Char('|'));
    }
    // "expense|<amount in cents>|<seconds shown>|<seconds stored>|<money in
    // cents>", or "session|..." for a plain session.
    QString kind(const QString& uid) {
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s)
            return QStringLiteral("gone");
        return QStringList{s->IsExpense() ? QStringLiteral("expense") : QStringLiteral("session"),
                           QString::number(s->ExpenseAmount().toCentsRounded()),
                           QString::number(s->GetTimeDisplay()),
                           QString::number(s->DurationNotIncludingRunningTimer()),
                           QString::number(s->GetMoney(true, true).toCentsRounded())}
            .join(QLatin1Char('|'));
    }
    void change(const QString& uid, const QString& field, const QString& value) {
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s) << uid.toStdString();
        if (field == "notes")
            s->SetComment(value);
        else if (field == "billed")
            s->SetTicked(value == "1");
        else if (field == "noround")
            s->SetDoNotRound(value == "1");
        else if (field == "tax")
            s->SetExpenseIncludesTax(value == "1");
        else if (field == "amount")
            s->SetMoney(Currency::fromCents(value.toLongLong()));
        else if (field == "move")  // as the session list's move command
            EXPECT_TRUE(app->ProjectKeeper->FindProjectByName(value)->CopySession(uid, true, false, false));
        else
            ADD_FAILURE() << "no field " << field.toStdString();
        flush();
    }
};

// The other computer: "at <seconds>", "<field> <uid> <value>", "sync",
// "describe <uid> ...", "kind <uid> ...".
TEST_F(MarksCrossingNotes, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by MarksCrossingNotes.NeitherChangeIsLost";
    serveAsOther([this](const QString& line) {
        const QStringList words = line.split(' ');
        QStringList answer;
        if (words[0] == "at")
            at(words[1].toLongLong());
        else if (words[0] == "sync")
            answer << ((cycle() || cycle()) ? "synced" : "sync failed");
        else if (words[0] == "describe")
            for (const QString& uid : words.mid(1))
                answer << describe(uid);
        else if (words[0] == "kind")
            for (const QString& uid : words.mid(1))
                answer << kind(uid);
        else
            change(words[1], words[0], words.mid(2).join(' '));
        return answer;
    });
}

TEST_F(MarksCrossingNotes, NeitherChangeIsLost) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    const auto work = newProject(QStringLiteral("Work"));
    newProject(QStringLiteral("Elsewhere"));
    const auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));

    struct Row {
        const char* name;
        bool expense;
        const char* here;   // "<field> <value>[;<field> <value>]", made here
        const char* there;  // "<field> <value>", made on the other computer
        const char* want;   // describe() on both copies
    };
    // Made as: notes = the row's name, not billed, exempt from rounding;
    // an expense of 25.00 not including tax.
    const Row rows[] = {
        {"billed here, notes there", false, "billed 1", "notes notes there", "notes there|1|1|0|0|Work"},
        {"notes here, billed there", false, "notes notes here", "billed 1", "notes here|1|1|0|0|Work"},
        {"rounded here, notes there", false, "noround 0", "notes notes there", "notes there|0|0|0|0|Work"},
        {"notes here, rounded there", false, "notes notes here", "noround 0", "notes here|0|0|0|0|Work"},
        {"tax here, notes there", true, "tax 1", "notes notes there", "notes there|0|1|1|2500|Work"},
        {"notes here, tax there", true, "notes notes here", "tax 1", "notes here|0|1|1|2500|Work"},
        {"amount here, notes there", true, "amount 4075", "notes notes there", "notes there|0|1|0|4075|Work"},
        {"notes here, amount there", true, "notes notes here", "amount 4075", "notes here|0|1|0|4075|Work"},
        {"billed and rounded here, notes there", false, "billed 1;noround 0", "notes notes there",
         "notes there|1|0|0|0|Work"},
        {"moved here, billed there", false, "move Elsewhere", "billed 1", "moved here, billed there|1|1|0|0|Elsewhere"},
        {"moved here, notes there", false, "move Elsewhere", "notes notes there", "notes there|0|1|0|0|Elsewhere"},
        {"moved here, rounded there", false, "move Elsewhere", "noround 0",
         "moved here, rounded there|0|0|0|0|Elsewhere"},
        {"expense moved here, tax there", true, "move Elsewhere", "tax 1",
         "expense moved here, tax there|0|1|1|2500|Elsewhere"},
        {"billed here, moved there", false, "billed 1", "move Elsewhere", "billed here, moved there|1|1|0|0|Elsewhere"},
        {"notes here, moved there", false, "notes notes here", "move Elsewhere", "notes here|0|1|0|0|Elsewhere"},
    };
    at(100);
    std::vector<QString> uids;
    for (const Row& r : rows) {
        std::shared_ptr<Session> s;
        if (r.expense)
            s = work->AddExpense(Date::now(), 0, QString::fromUtf8(r.name), design, Currency::fromUnits(25), Currency(),
                                 QString(), true, false, nullptr, false, QString(), true);
        else
            s = newSession(work, 1000, QString::fromUtf8(r.name), design);
        ASSERT_TRUE(s);
        s->SetDoNotRound(true);
        uids.push_back(s->GetUID());
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("MarksCrossingNotes.OtherComputer"));
    QStringList all;
    for (const auto& u : uids)
        all << u;
    {
        const QStringList seen = onOther({"sync", "describe " + all.join(' ')});
        ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
        for (size_t i = 0; i < uids.size(); ++i)
            ASSERT_EQ(seen.value(int(i) + 1), describe(uids[i])) << rows[i].name;
    }
    // The other computer's changes at 1100, then its sync; the changes here
    // at 1200, then a sync here, there, here.
    QStringList theirs{"at 1100"};
    for (size_t i = 0; i < uids.size(); ++i) {
        const QString there = QString::fromUtf8(rows[i].there);
        theirs << there.section(' ', 0, 0) + " " + uids[i] + " " + there.section(' ', 1);
    }
    const QStringList pushed = onOther(theirs + QStringList{"sync"});
    ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();

    at(1200);
    for (size_t i = 0; i < uids.size(); ++i) {
        for (const QString& here : QString::fromUtf8(rows[i].here).split(';'))
            change(uids[i], here.section(' ', 0, 0), here.section(' ', 1));
    }
    at(1400);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    const QStringList there = onOther({"sync", "describe " + all.join(' ')});
    ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    for (size_t i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(describe(uids[i]).toStdString(), rows[i].want) << "here";
        EXPECT_EQ(there.value(int(i) + 1).toStdString(), rows[i].want) << "on the other computer";
    }
    stopOther();
}

// Expenses new to the other computer arrive there as expenses, whatever
// their amount (none yet, zeroed, a credit) and whatever duration they
// store: shown without time and billing their amount, never as a plain
// session billing its hours at the category's rate.
TEST_F(MarksCrossingNotes, NewExpensesArriveAsExpenses) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    const auto work = newProject(QStringLiteral("Work"));
    const auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
    const struct {
        const char* name;
        int64_t seconds;
        int64_t cents;
        bool zeroed;  // given an amount, then zeroed (Set Time/Money to Zero)
        const char* want;
    } rows[] = {
        {"no amount yet", 3600, 0, false, "expense|0|0|3600|0"},
        {"zeroed", 1800, 4000, true, "expense|0|0|1800|0"},
        {"a credit", 600, -1500, false, "expense|-1500|0|600|-1500"},
        {"an amount", 0, 1234, false, "expense|1234|0|0|1234"},
    };
    at(100);
    QStringList uids;
    for (const auto& r : rows) {
        auto e = work->AddExpense(Date::now(), r.seconds, QString::fromUtf8(r.name), design,
                                  Currency::fromCents(r.cents), Currency(), QString(), true, false, nullptr, false,
                                  QString(), true);
        ASSERT_TRUE(e);
        if (r.zeroed)
            e->SetTimeMoneyToZero();
        uids << e->GetUID();
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("MarksCrossingNotes.OtherComputer"));
    const QStringList there = onOther({"sync", "kind " + uids.join(' ')});
    ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(kind(uids[i]).toStdString(), rows[i].want) << "here";
        EXPECT_EQ(there.value(i + 1).toStdString(), rows[i].want) << "on the other computer";
    }
    stopOther();
}

}  // namespace
