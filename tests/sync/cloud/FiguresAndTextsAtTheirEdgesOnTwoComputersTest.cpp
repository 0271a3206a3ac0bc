// Figures, texts and moments at their edges, made on one computer (in the
// zone the test runs in; the moments are Berlin's midnight, both hours of its
// autumn night, its spring gap and its year's turn) and read on the other
// computer of the account (in New York) after both synced: what the other
// computer shows is what was entered here, at the same moment, with its own
// wall clock of that moment.
#include "tests/support/ScopedTZ.h"
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class FiguresAndTextsAtTheirEdges : public TwoComputers {
protected:
    // A text unit by unit, so that line ends and halves of characters come
    // through the command files as they are.
    static QString units(const QString& text) {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2).toHex());
    }
    // The other computer's own commands.
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f.value(0) == QLatin1String("show")) {
            const auto s = app->SessionKeeper->GetSession(f.value(1));
            if (!s || s->Invisible())
                return {"none"};
            const Date& d = s->TheDate();
            return {QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(qint64(d.UnixSeconds()))
                        .arg(d.toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                        .arg(s->DurationNotIncludingRunningTimer())
                        .arg(s->IsExpense() ? s->ExpenseAmount().toString() : QStringLiteral("-"))
                        .arg(units(s->Comment()))};
        }
        if (f.value(0) == QLatin1String("budget")) {
            const auto p = app->ProjectKeeper->FindProjectByUID(f.value(1));
            if (!p)
                return {"none"};
            return {QString::number(p->BudgetedHours(), 'f', 2) + " " + p->BudgetedMoney().toString()};
        }
        if (f.value(0) == QLatin1String("category-name")) {
            const auto c = app->CatKeeper->FindCategoryByUID(f.value(1));
            return {c ? units(c->Name()) : QStringLiteral("none")};
        }
        return carryOut(line);
    }
};

TEST_F(FiguresAndTextsAtTheirEdges, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by FiguresAndTextsAtTheirEdges.ReadBackThereAsEnteredHere";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// Cases c10 to c21.
TEST_F(FiguresAndTextsAtTheirEdges, ReadBackThereAsEnteredHere) {
    if (isOther())
        GTEST_SKIP();
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    const QString longNotes = QString(14999, QLatin1Char('n')) + emoji + QString(100, QLatin1Char('m'));
    const struct Row {
        const char* id;
        qint64 unix;          // the start
        int64_t seconds;      // the duration
        const char* expense;  // nullptr: a session of work
        QString notes;
        const char* there;    // the start on New York's wall clock, as the other computer shows it
        const char* amount;   // the amount shown there ("-" for work)
        QString notesThere;
        QString orThere = QString();  // the cut counted in UTF-16 units, still between characters
    } rows[] = {
        {"c10", 1773144000, 600, nullptr, QString::fromUtf8("a\r\nb\rc\td\u2028e\u00a0f <b>&amp; =1+2"),
         "2026-03-10 08:00", "-", QString::fromUtf8("a\r\nb\rc\td\u2028e\u00a0f <b>&amp; =1+2")},
        {"c12", 1773144060, 600, nullptr, longNotes, "2026-03-10 08:01", "-",
         QString(14999, QLatin1Char('n')) + emoji, QString(14999, QLatin1Char('n'))},
        {"c13a", 1773144120, 0, "0.01", QStringLiteral("cent"), "2026-03-10 08:02", "0.01", QStringLiteral("cent")},
        {"c13b", 1773144180, 0, "-12.5", QStringLiteral("refund"), "2026-03-10 08:03", "-12.5",
         QStringLiteral("refund")},
        {"c13c", 1773144240, 0, "0", QStringLiteral("nothing"), "2026-03-10 08:04", "0", QStringLiteral("nothing")},
        {"c13d", 1773144300, 0, "9999999999.99", QStringLiteral("huge"), "2026-03-10 08:05", "9999999999.99",
         QStringLiteral("huge")},
        {"c16", 1773144360, 0, nullptr, QStringLiteral("no time"), "2026-03-10 08:06", "-", QStringLiteral("no time")},
        {"c18", 1773097200, 3600, nullptr, QStringLiteral("midnight"), "2026-03-09 19:00", "-",
         QStringLiteral("midnight")},
        {"c19a", 1792888200, 1800, nullptr, QStringLiteral("summer half past two"), "2026-10-24 20:30", "-",
         QStringLiteral("summer half past two")},
        {"c19b", 1792891800, 1800, nullptr, QStringLiteral("winter half past two"), "2026-10-24 21:30", "-",
         QStringLiteral("winter half past two")},
        {"c20", 1774747800, 1800, nullptr, QStringLiteral("after the gap"), "2026-03-28 21:30", "-",
         QStringLiteral("after the gap")},
        {"c21a", 1768464000, 1800, nullptr, QStringLiteral("january"), "2026-01-15 03:00", "-",
         QStringLiteral("january")},
        {"c21b", 1798759800, 1800, nullptr, QStringLiteral("new year"), "2026-12-31 18:30", "-",
         QStringLiteral("new year")},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    const auto project = newProject(QStringLiteral("EP"));
    const auto category = newCategory(QStringLiteral("EC"), Currency::fromCents(5000));
    // c15: a name past the cloud's 100 characters, a two-unit character
    // standing across the cut.
    const QString longName = QString(99, QLatin1Char('k')) + emoji + QString(50, QLatin1Char('k'));
    const auto named = newCategory(longName, Currency::fromCents(100));
    // c17: budgets past what a 32-bit count of hundredths holds.
    project->SetBudgetedHours(25000000);
    project->SetBudgetedMoney(Currency::fromCents(3000000000LL));
    for (const Row& row : rows) {
        const QString uid = QStringLiteral("edge-") + QLatin1String(row.id);
        const int offset = QDateTime::fromSecsSinceEpoch(row.unix).offsetFromUtc();
        const Date start = Date::fromUnixSeconds(double(row.unix), offset / 3600.0);
        Currency amount;
        if (row.expense)
            ASSERT_TRUE(Currency::parse(QLatin1String(row.expense), &amount)) << row.id;
        const auto s = row.expense ? std::static_pointer_cast<Session>(project->AddExpense(
                                         start, row.seconds, row.notes, category, amount, Currency(), uid, true,
                                         false, nullptr, false, QString(), true))
                                   : project->AddSession(start, row.seconds, row.notes, category, Currency(),
                                                         Currency(), uid, true, false, nullptr, false, QString(),
                                                         true, false);
        ASSERT_TRUE(s) << row.id;
        ASSERT_EQ(s->UID.toStdString(), uid.toStdString());
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    {
        ScopedTZ newYork("America/New_York");
        startOther(QStringLiteral("FiguresAndTextsAtTheirEdges.OtherComputer"));
    }
    QStringList asking{"sync"};
    for (const Row& row : rows)
        asking << QStringLiteral("show|edge-") + QLatin1String(row.id);
    asking << "budget|" + project->UID() << "category-name|" + named->UID();
    const QStringList there = onOther(asking);
    ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
    int k = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const auto want = [&](const QString& notes) {
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(row.unix)
                .arg(QLatin1String(row.there))
                .arg(row.seconds)
                .arg(QLatin1String(row.amount))
                .arg(units(notes));
        };
        const QString got = there.value(k++);
        if (row.orThere.isNull() || got != want(row.orThere))
            EXPECT_EQ(got.toStdString(), want(row.notesThere).toStdString());
    }
    EXPECT_EQ(there.value(k++).toStdString(), "25000000.00 30000000") << "c17";
    const QString name = there.value(k++);
    if (name != units(QString(99, QLatin1Char('k'))))
        EXPECT_EQ(name.toStdString(), units(QString(99, QLatin1Char('k')) + emoji).toStdString()) << "c15";
    stopOther();
}

}  // namespace
