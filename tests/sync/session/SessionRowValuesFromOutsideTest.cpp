// Values of a session's cloud row at their edges: rates in whole cents both
// ways, notes cut for the row at a character beyond the BMP, numbers from
// the sync database that are out of range, a new session without a date, the
// row of a member whose project hides money, and rows at the edges of what
// the records hold opened again from the data file.
#include "tests/sync/session/SessionRowFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"

namespace {
class SessionRowValuesFromOutside : public SessionCloudRow {
protected:
    static Currency amount(const char* text) {
        Currency c;
        EXPECT_TRUE(Currency::parse(QString::fromLatin1(text), &c)) << text;
        return c;
    }
};
}  // namespace

TEST_F(SessionRowValuesFromOutside, RatesTravelInTheirOwnWholeCents) {
    // C1, C2: in binary floating point these rates times 100 lie just below
    // their whole cents; a copy must neither send nor take a cent less.
    struct Row {
        const char* rate;
        qint64 cents;
    };
    const Row rows[] = {{"19.99", 1999}, {"0.29", 29}, {"8.20", 820}, {"33.30", 3330}, {"1.13", 113}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rate);
        auto s = newSession(acme, 3600, QStringLiteral("work"), design);
        s->SetRate(amount(r.rate));
        EXPECT_EQ(s->SyncExport()->GetPublicData()->value(QStringLiteral("rate")).toDouble(), double(r.cents));

        auto other = newSession(acme, 3600, QStringLiteral("work"), design);
        other->SyncImport(textRow(other->UID, {{"rate", QString::number(r.cents)}}));
        EXPECT_EQ(other->Rate(), amount(r.rate));
        EXPECT_EQ(other->GetMoney(true, false), amount(r.rate)) << "one hour";
    }
}

TEST_F(SessionRowValuesFromOutside, NotesCutForTheRowKeepWholeCharacters) {
    // C3: the row carries the first 15000 characters of the notes; an emoji
    // at the limit goes whole (two UTF-16 units), never half of it.
    const QString emoji = QString::fromUtf8("\U0001F600");
    const QString notes = QString(14999, QLatin1Char('a')) + emoji + QStringLiteral("b");
    auto s = newSession(acme, 600, notes, design);
    const QString sent = s->SyncExport()->GetPublicData()->value(QStringLiteral("notes")).toString();
    EXPECT_EQ(sent, QString(14999, QLatin1Char('a')) + emoji);
    EXPECT_EQ(s->Comment(), notes) << "the session keeps all of its notes";
}

TEST_F(SessionRowValuesFromOutside, NumbersOutOfRangeLeaveTheSessionAsItWas) {
    // C4, C5: a held session of 600 s at 50.00 an hour; each row either is
    // refused or leaves duration and rate as they were: never 0, never a
    // wrapped or saturated number.
    struct Row {
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {"duration", "99999999999999999999"},
        {"duration", "1e300"},
        {"duration", "1e3x"},
        {"rate", "1e300"},
        {"rate", "nan"},
        {"rate", "inf"},
        {"rate", "-inf"},
        {"rate", "99999999999999999999999"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + " " + r.value);
        auto s = newSession(acme, 600, QStringLiteral("keep"), design);
        s->SetRate(Currency::fromUnits(50));
        try {
            s->SyncImport(textRow(s->UID, {{QString::fromLatin1(r.key), QString::fromLatin1(r.value)}}));
        } catch (const std::exception&) {
            // refused: what matters is what the session holds
        }
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 600);
        EXPECT_EQ(s->Rate(), Currency::fromUnits(50));
    }
}

TEST_F(SessionRowValuesFromOutside, ANewSessionWithoutADateIsNotDated1970) {
    // C6: a new session's row whose date is NULL, empty, or not a number.
    const QVariant dates[] = {QVariant(), QVariant(QString()), QVariant(QStringLiteral("soon"))};
    int k = 0;
    for (const QVariant& date : dates) {
        const QString uid = QStringLiteral("S-no-date-%1").arg(++k);
        SCOPED_TRACE(uid.toStdString());
        auto row = textRow(uid, {{"project_guid", acme->UID()},
                                 {"category_guid", design->UID()},
                                 {"employee_guid", QStringLiteral("42")},
                                 {"date", date},
                                 {"duration", QStringLiteral("1800")},
                                 {"last_modified", QString::number(unixOf(Date::now()))},
                                 {"notes", QStringLiteral("undated")},
                                 {"expense", QVariant()},
                                 {"rate", QStringLiteral("6000")},
                                 {"billed", QStringLiteral("0")}});
        app->SessionKeeper->ReceiveBC(QVariant::fromValue(row));
        flush();
        if (const auto s = app->SessionKeeper->GetSession(uid))
            EXPECT_GE(s->TheDate().Year(), 2026) << "a session of 1970 sits outside every report";
    }
}

TEST_F(SessionRowValuesFromOutside, AMemberWhoCannotSeeMoneySendsTheRateOn) {
    // M3: the project hides money from this member; a change the member makes
    // must not send the rate as 0 to every other copy.
    auto s = newSession(acme, 3600, QStringLiteral("shared"), design);
    s->SetRate(Currency::fromUnits(80));
    acme->AllowedToSeeMoney = false;
    EXPECT_EQ(s->GetMoney(true, false), Currency()) << "hidden here";
    s->SetComment(QStringLiteral("shared, edited"));
    const QVariant rate = s->SyncExport()->GetPublicData()->value(QStringLiteral("rate"));
    EXPECT_EQ(rate.toDouble(), 8000.0);
    EXPECT_EQ(s->StoredRate(), Currency::fromUnits(80));
}

// C1, C2, C5 and beyond: a new session's row with one value at or past the
// edge of what the records hold. Whatever the row leaves in the store opens
// again from the data file with the same start, time, rate and amount: a
// value taken here that the file's reader refuses would lose the session, or
// the whole projects block, at the next start.
TEST_F(SessionRowValuesFromOutside, WhatARowLeavesInTheStoreOpensAgainFromTheDataFile) {
    const struct Row {
        const char* name;
        const char* key;
        QVariant value;
    } rows[] = {
        {"a duration below zero", "duration", QStringLiteral("-5")},
        {"a duration one second past a hundred years", "duration", QStringLiteral("3155760001")},
        {"a duration of a hundred years", "duration", QStringLiteral("3155760000")},
        {"a duration with a fraction", "duration", QStringLiteral("1800.75")},
        {"a rate below zero", "rate", QStringLiteral("-7550")},
        {"a rate with a fraction of a cent", "rate", QStringLiteral("7550.5")},
        {"an amount past the range", "expense", QStringLiteral("1e300")},
        {"a start in the year 1", "date", QStringLiteral("-62135596800")},
        {"a start before 1904", "date", QStringLiteral("-2240524800")},
        {"a start in the year 10000", "date", QStringLiteral("253402300800")},
        {"a start of 1e300", "date", QStringLiteral("1e300")},
        {"a timer started in the year 3000", "timer_start", QStringLiteral("32503680000")},
        {"a timer started before 1970", "timer_start", QStringLiteral("-86400")},
        {"last modified in the year 10000", "last_modified", QStringLiteral("253402300800")},
    };
    int k = 0;
    int kept = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString uid = QStringLiteral("S-edge-%1").arg(++k);
        QList<QPair<QString, QVariant>> values{{"project_guid", acme->UID()},
                                               {"category_guid", design->UID()},
                                               {"employee_guid", QStringLiteral("42")},
                                               {"date", QString::number(unixOf(Date::now()) - 7200)},
                                               {"duration", QStringLiteral("1800")},
                                               {"last_modified", QString::number(unixOf(Date::now()))},
                                               {"notes", QStringLiteral("edge")},
                                               {"expense", QVariant()},
                                               {"rate", QStringLiteral("6000")},
                                               {"billed", QStringLiteral("0")}};
        bool replaced = false;
        for (auto& [key, value] : values)
            if (key == QLatin1String(r.key)) {
                value = r.value;
                replaced = true;
            }
        if (!replaced)
            values.append({QString::fromLatin1(r.key), r.value});
        app->SessionKeeper->ReceiveBC(QVariant::fromValue(textRow(uid, values)));
        flush();
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s)
            continue;  // refused whole
        ++kept;
        if (s->IsTiming() || s->IsPaused())
            s->StopTiming(true, true);
        flush();
        const int64_t time = s->GetTimeUnrounded();
        const double start = s->TheDate().TotalSeconds();
        const Currency rate = s->StoredRate();
        const Currency amount = s->ExpenseAmount();
        EXPECT_GE(time, 0);
        EXPECT_LE(time, 3155760000);

        DiskIO out;
        ASSERT_TRUE(app->ProjectKeeper->Write(out, false));
        const QStringList lines = out.Lines();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        DiskIO in;
        for (const QString& line : lines)
            in.Append(line, false);
        EXPECT_TRUE(app->ProjectKeeper->Read(in, 24, ImportStyle{})) << "the projects block opens again";
        flush();
        acme = app->ProjectKeeper->FindProject(QStringLiteral("Acme"), true);
        ASSERT_TRUE(acme);
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back) << "the session opens again";
        EXPECT_EQ(back->GetTimeUnrounded(), time);
        EXPECT_EQ(back->TheDate().TotalSeconds(), start);
        EXPECT_EQ(back->StoredRate(), rate);
        EXPECT_EQ(back->ExpenseAmount(), amount);
        back->Delete(false, nullptr, false, false);
        flush();
    }
    // Rows that hold a value a session can keep (a hundred years, a rate
    // below zero, a fraction) are taken, not all refused.
    EXPECT_GE(kept, 4);
}
