// A length, rate or amount a phone sends as a text that holds no number
// ("n/a", "inf", a dash, a currency sign before the digits) names no value,
// as one left out or empty names none: our record keeps its hours and its
// money, and the element's other changes are taken. Read as 0, it would wipe
// a day's hours or a category's rate from every session billed at it.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/Category.h"
#include "model/session/Session.h"

class PhoneNumberFieldsWithoutANumber : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
    }
    static QByteArray stamp() { return QByteArray::number(nowUnix()); }
    std::shared_ptr<Project> acme;
};

// Case C12b (added after the first cases ran; kind 6).
TEST_F(PhoneNumberFieldsWithoutANumber, OurHoursAndMoneyStay) {
    static const char euroFirst[] = "\xE2\x82\xAC"
                                    "12";
    const char* const texts[] = {"abc", "n/a", "inf", "-", euroFirst, "NaN", "--5"};
    int n = 0;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ++n;
        const QByteArray sent(text);
        const QByteArray notes = "phone " + QByteArray::number(n);

        // A session: 1 h 30 at 90 an hour, last changed ten minutes ago.
        auto s = newSession(acme, 5400, QStringLiteral("ours"));
        s->SetRate(Currency::fromUnits(90));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
        for (const char* field : {"duration", "rate"}) {
            SCOPED_TRACE(field);
            const QByteArray other = QByteArray(field) == "duration" ? "<rate>90</rate>" : "<duration>5400</duration>";
            apply(doc({}, {},
                      "<s uid=\"" + s->UID.toUtf8() + "\"><notes>" + notes + field + "</notes><projectUID>" +
                          acme->UID().toUtf8() + "</projectUID>" + other + "<" + field + ">" + sent + "</" + field +
                          "><date>1773100000</date><lastModified>" + stamp() + "</lastModified></s>"));
            flush();
            EXPECT_EQ(s->Comment(), QString::fromUtf8(notes + field)) << "the element's notes are taken";
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 5400);
            EXPECT_EQ(s->StoredRate(), Currency::fromUnits(90));
            EXPECT_EQ(s->GetMoney(true, false), Currency::fromCents(13500));
            s->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
        }

        // An expense of 12.50 made by the phone before.
        const QByteArray eUid = "E-" + QByteArray::number(n);
        const auto expense = [&](const QByteArray& amount, const QByteArray& eNotes, qint64 edited) {
            return "<e uid=\"" + eUid + "\"><notes>" + eNotes + "</notes><projectUID>" + acme->UID().toUtf8() +
                   "</projectUID><date>1773100000</date><amount>" + amount + "</amount><lastModified>" +
                   QByteArray::number(edited) + "</lastModified></e>";
        };
        apply(doc({}, {}, {}, expense("12.50", "taxi", nowUnix(-600))));
        const auto e = app->SessionKeeper->GetSession(QString::fromLatin1(eUid));
        ASSERT_TRUE(e);
        ASSERT_EQ(e->ExpenseAmount(), Currency::fromCents(1250));
        apply(doc({}, {}, {}, expense(sent, notes, nowUnix())));
        flush();
        EXPECT_EQ(e->Comment(), QString::fromUtf8(notes));
        EXPECT_EQ(e->ExpenseAmount(), Currency::fromCents(1250));

        // A category at 80 an hour.
        auto travel = newCategory(QStringLiteral("Travel %1").arg(n), Currency::fromUnits(80));
        travel->SetLastModified(Date::fromUnixSeconds(nowUnix(-600), 0));
        apply(doc("<category uid=\"" + travel->UID().toUtf8() + "\"><name>Trips " + QByteArray::number(n) +
                  "</name><rate>" + sent + "</rate><lastModified>" + stamp() +
                  "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color></category>"));
        flush();
        EXPECT_EQ(travel->Name(), QStringLiteral("Trips %1").arg(n)) << "the category's new name is taken";
        EXPECT_EQ(travel->Rate(), Currency::fromUnits(80));
    }
}

// The same fields holding a number after blanks, or a number followed by a
// unit, are that number: only a text that holds none keeps ours.
TEST_F(PhoneNumberFieldsWithoutANumber, ANumberInTheFieldIsTaken) {
    const struct {
        const char* duration;
        const char* rate;
        int64_t seconds;
        Currency money;  // at the stored rate for the stored length
    } rows[] = {
        {"0", "0", 0, Currency()},
        {"1800", "-0", 1800, Currency()},
        {"3600 s", "45 EUR", 3600, Currency::fromUnits(45)},
        {"7200", "12.5", 7200, Currency::fromUnits(25)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.duration);
        auto s = newSession(acme, 5400, QStringLiteral("ours"));
        s->SetRate(Currency::fromUnits(90));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
        apply(doc({}, {},
                  "<s uid=\"" + s->UID.toUtf8() + "\"><notes>phone</notes><projectUID>" + acme->UID().toUtf8() +
                      "</projectUID><rate>" + row.rate + "</rate><date>1773100000</date><duration>" + row.duration +
                      "</duration><lastModified>" + stamp() + "</lastModified></s>"));
        flush();
        EXPECT_EQ(s->Comment(), QStringLiteral("phone"));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        EXPECT_EQ(s->GetMoney(true, false), row.money);
    }
}
