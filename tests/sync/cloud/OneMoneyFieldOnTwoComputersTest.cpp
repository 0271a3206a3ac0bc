// Two computers of one account change the money of one session or expense
// between cycles: both set an expense's amount, or one sets the billed mark,
// the tax mark or the amount while the other changes another of them or the
// notes. The later setting is billed on both copies,
// whichever computer syncs first; a change to another field stands beside it.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/stores/cSessionKeeper.h"

namespace {

class OneMoneyFieldOnTwoComputers : public TwoComputers {
protected:
    // "billed|includes tax|amount in cents|notes" of the record with these
    // notes; sessions are found by notes, which the rows never change.
    QString money(const QString& notes) {
        const auto s = sessionWithNotes(notes);
        if (!s)
            return QStringLiteral("gone");
        return QStringList{QString::number(int(s->GetTicked())), QString::number(int(s->ExpenseIncludesTax())),
                           QString::number(s->GetMoney(true, true).toCentsRounded()), s->Comment()}
            .join('|');
    }
    // The carryOut commands and: "billed|<notes>|0 or 1", "tax|<notes>|0 or 1",
    // "amount|<notes>|<cents>" and "money|<notes>".
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "money")
            return {money(f.value(1))};
        if (f[0] != "billed" && f[0] != "tax" && f[0] != "amount")
            return carryOut(line);
        const auto s = sessionWithNotes(f.value(1));
        if (!s)
            return {"no session " + f.value(1)};
        if (f[0] == "billed")
            s->SetTicked(f.value(2) == "1");
        else if (f[0] == "tax")
            s->SetExpenseIncludesTax(f.value(2) == "1");
        else
            s->SetMoney(Currency::fromCents(f.value(2).toLongLong()));
        flush();
        return {};
    }

    struct Row {
        const char* notes;  // the record's notes, its name
        bool expense;       // an expense of 25.00 (else a session of 10 minutes at 60.00)
        bool billed;        // billed when made
        const char* early;  // "here:<command>" or "there:<command>", at 200
        const char* late;   // the same, at 300
        const char* want;   // money() on both copies
    };
    static std::vector<Row> rows() {
        return {
            {"M1 billed here, amount there", true, false, "here:billed|M1 billed here, amount there|1",
             "there:amount|M1 billed here, amount there|4075", "1|0|4075|M1 billed here, amount there"},
            {"M2 amount here, billed there", true, false, "here:amount|M2 amount here, billed there|1234",
             "there:billed|M2 amount here, billed there|1", "1|0|1234|M2 amount here, billed there"},
            {"M3 unbilled here, notes there", false, true, "here:billed|M3 unbilled here, notes there|0",
             "there:notes|M3 unbilled here, notes there|M3 unbilled here, notes there!",
             "0|0|1000|M3 unbilled here, notes there!"},
            {"M4 amount there later", true, false, "here:amount|M4 amount there later|4075",
             "there:amount|M4 amount there later|1234", "0|0|1234|M4 amount there later"},
            {"M5 amount here later", true, false, "there:amount|M5 amount here later|1234",
             "here:amount|M5 amount here later|4075", "0|0|4075|M5 amount here later"},
            {"M6 tax here, amount there", true, false, "here:tax|M6 tax here, amount there|1",
             "there:amount|M6 tax here, amount there|1999", "0|1|1999|M6 tax here, amount there"},
            {"M7 unbilled expense there", true, true, "here:amount|M7 unbilled expense there|1999",
             "there:billed|M7 unbilled expense there|0", "0|0|1999|M7 unbilled expense there"},
        };
    }

    void run(bool hereSyncsFirst) {
        startServersAndSignIn(900);
        const auto work = newProject(QStringLiteral("M Work"));
        const auto design = newCategory(QStringLiteral("M Design"), Currency::fromUnits(60));
        at(100);
        const auto all = rows();
        for (const Row& r : all) {
            std::shared_ptr<Session> s;
            if (r.expense)
                s = work->AddExpense(Date::now(), 0, QString::fromUtf8(r.notes), design, Currency::fromUnits(25),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true);
            else
                s = newSession(work, 600, QString::fromUtf8(r.notes), design);
            ASSERT_TRUE(s) << r.notes;
            s->SetDoNotRound(true);
            s->SetTicked(r.billed);
        }
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        startOther(QStringLiteral("OneMoneyFieldOnTwoComputers.OtherComputer"));
        ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

        for (const int when : {200, 300}) {
            at(when);
            QStringList there{QStringLiteral("at|%1").arg(when)};
            for (const Row& r : all) {
                const QString change = QString::fromUtf8(when == 200 ? r.early : r.late);
                if (change.startsWith("here:"))
                    ASSERT_EQ(carry(change.mid(5)), QStringList{}) << r.notes;
                else
                    there << change.mid(6);
            }
            ASSERT_EQ(onOther(there), QStringList{});
        }

        at(400);
        if (hereSyncsFirst) {
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});
        } else {
            ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        }
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

        for (const Row& r : all) {
            SCOPED_TRACE(r.notes);
            const QString want = QString::fromUtf8(r.want);
            const QString name = want.section('|', 3);
            EXPECT_EQ(money(name).toStdString(), r.want) << "here";
            EXPECT_EQ(onOther({"money|" + name}).value(0).toStdString(), r.want) << "on the other computer";
        }
        stopOther();
    }
};

TEST_F(OneMoneyFieldOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the suite's other tests";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// C6, C13, C23, C24: this computer syncs first.
TEST_F(OneMoneyFieldOnTwoComputers, TheLaterSettingIsBilledWhenThisComputerSyncsFirst) {
    if (isOther())
        GTEST_SKIP();
    run(true);
}

TEST_F(OneMoneyFieldOnTwoComputers, TheLaterSettingIsBilledWhenTheOtherSyncsFirst) {
    if (isOther())
        GTEST_SKIP();
    run(false);
}

}  // namespace
