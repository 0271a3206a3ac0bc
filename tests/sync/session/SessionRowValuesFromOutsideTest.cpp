// Values of a session's cloud row at their edges: rates in whole cents both
// ways, notes cut for the row at a character beyond the BMP, numbers from
// the sync database that are out of range, a new session without a date, and
// the row of a member whose project hides money.
#include "tests/sync/session/SessionRowFixture.h"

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
