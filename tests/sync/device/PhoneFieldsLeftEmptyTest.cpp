// A phone's newer copy of one of our records whose length, rate or amount is
// missing, empty or a text that holds no number ("n/a", "inf", a dash, a
// currency sign before the digits): the element names no value there, and
// our record keeps its hours and money, while the phone's other changes (its
// notes) are taken. A number the phone does send, 0 included, is taken, also
// with a unit after it.
#include "tests/sync/device/DeviceSyncFixture.h"

namespace {

// A field element as the case gives it: none, empty, blank or a value.
// A text that begins with a currency sign, not with a number.
const char kEuroFirst[] = "\xE2\x82\xAC"
                          "90";

QByteArray field(const char* name, const char* value) {
    if (!value)
        return {};
    return "<" + QByteArray(name) + ">" + value + "</" + name + ">";
}

}  // namespace

class PhoneFieldsLeftEmpty : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
    }
    std::shared_ptr<Project> acme;
};

TEST_F(PhoneFieldsLeftEmpty, OurHoursAndMoneyStayWhereThePhoneSendsNoNumber) {
    const struct {
        const char* id;
        const char* duration;  // nullptr: no element
        const char* rate;
        int64_t seconds;       // the session's length after the pass
        Currency expectedRate;
    } sessionRows[] = {
        {"no duration, no rate", nullptr, nullptr, 3600, Currency::fromUnits(80)},
        {"empty duration and rate", "", "", 3600, Currency::fromUnits(80)},
        {"blank duration and rate", "  ", " ", 3600, Currency::fromUnits(80)},
        {"a length and a rate sent", "1800", "95", 1800, Currency::fromUnits(95)},
        {"zero sent", "0", "0", 0, Currency()},
        // Case C12b (added after the first cases ran; kind 6): read as 0,
        // such a text wiped an hour and a half at 90 to nothing.
        {"n/a", "n/a", "n/a", 3600, Currency::fromUnits(80)},
        {"inf", "inf", "inf", 3600, Currency::fromUnits(80)},
        {"NaN", "NaN", "NaN", 3600, Currency::fromUnits(80)},
        {"a dash", "-", "--5", 3600, Currency::fromUnits(80)},
        {"a currency sign first", kEuroFirst, kEuroFirst, 3600, Currency::fromUnits(80)},
        {"a unit after the number", "1800 s", "95 EUR", 1800, Currency::fromUnits(95)},
        {"minus zero", "1800", "-0", 1800, Currency()},
    };
    int n = 0;
    for (const auto& row : sessionRows) {
        SCOPED_TRACE(row.id);
        auto s = newSession(acme, 3600, QStringLiteral("ours"));
        s->SetRate(Currency::fromUnits(80));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
        const QByteArray notes = "phone " + QByteArray::number(++n);
        apply(doc({}, {},
                  "<s uid=\"" + s->UID.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" +
                      acme->UID().toUtf8() + "</projectUID><date>1773100000</date>" +
                      field("duration", row.duration) + field("rate", row.rate) + "<lastModified>" +
                      QByteArray::number(nowUnix()) + "</lastModified></s>"));
        ASSERT_EQ(s->Comment(), QString::fromUtf8(notes)) << "the phone's change is applied";
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        EXPECT_EQ(s->StoredRate(), row.expectedRate);
    }

    const struct {
        const char* id;
        const char* amount;
        Currency expected;
    } expenseRows[] = {
        {"no amount", nullptr, Currency::fromCents(4250)},
        {"empty amount", "", Currency::fromCents(4250)},
        {"an amount sent", "12.5", Currency::fromCents(1250)},
        {"an amount of n/a", "n/a", Currency::fromCents(4250)},
        {"an amount of inf", "inf", Currency::fromCents(4250)},
        {"an amount with a currency sign first", kEuroFirst, Currency::fromCents(4250)},
    };
    for (const auto& row : expenseRows) {
        SCOPED_TRACE(row.id);
        const QString uid = QStringLiteral("E-%1").arg(++n);
        apply(doc({}, {}, {},
                  "<e uid=\"" + uid.toUtf8() + "\"><notes>taxi</notes><projectUID>" + acme->UID().toUtf8() +
                      "</projectUID><date>1773100000</date><amount>42.5</amount><lastModified>" +
                      QByteArray::number(nowUnix(-600)) + "</lastModified></e>"));
        const auto e = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(e);
        ASSERT_EQ(e->ExpenseAmount(), Currency::fromCents(4250));
        apply(doc({}, {}, {},
                  "<e uid=\"" + uid.toUtf8() + "\"><notes>taxi home</notes><projectUID>" + acme->UID().toUtf8() +
                      "</projectUID><date>1773100000</date>" + field("amount", row.amount) + "<lastModified>" +
                      QByteArray::number(nowUnix()) + "</lastModified></e>"));
        ASSERT_EQ(e->Comment(), QStringLiteral("taxi home")) << "the phone's change is applied";
        EXPECT_EQ(e->ExpenseAmount(), row.expected);
    }

    const struct {
        const char* id;
        const char* rate;
        Currency expected;
    } categoryRows[] = {
        {"no rate", nullptr, Currency::fromUnits(80)},
        {"empty rate", "", Currency::fromUnits(80)},
        {"a rate sent", "60", Currency::fromUnits(60)},
        {"a rate of n/a", "n/a", Currency::fromUnits(80)},
        {"a rate of a dash", "-", Currency::fromUnits(80)},
        {"a rate with a currency sign first", kEuroFirst, Currency::fromUnits(80)},
    };
    for (const auto& row : categoryRows) {
        SCOPED_TRACE(row.id);
        auto c = newCategory(QStringLiteral("Design %1").arg(++n), Currency::fromUnits(80));
        c->SetLastModified(Date::fromUnixSeconds(nowUnix(-600), 0));
        apply(doc("<category uid=\"" + c->UID().toUtf8() + "\"><name>Renamed " + QByteArray::number(n) +
                  "</name>" + field("rate", row.rate) + "<lastModified>" + QByteArray::number(nowUnix()) +
                  "</lastModified><menuOrder>1</menuOrder></category>"));
        ASSERT_EQ(c->Name(), QStringLiteral("Renamed %1").arg(n)) << "the phone's change is applied";
        EXPECT_EQ(c->Rate(), row.expected);
    }
}

// Notes the phone leaves out are no notes cleared: ours stay. Notes it sends
// empty are cleared, as the user cleared them on the phone.
TEST_F(PhoneFieldsLeftEmpty, NotesLeftOutStayAndNotesSentEmptyAreCleared) {
    const struct {
        const char* id;
        const char* notes;  // nullptr: no element
        const char* expected;
    } rows[] = {
        {"no notes element", nullptr, "ours"},
        {"notes sent empty", "", ""},
        {"notes sent", "theirs", "theirs"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ++n;
        auto s = newSession(acme, 3600, QStringLiteral("ours"));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
        auto p = newProject(QStringLiteral("Project %1").arg(n));
        p->SetNotes(QStringLiteral("ours"));
        p->LastModified = Date::fromUnixSeconds(nowUnix(-600), 0);
        apply(doc({},
                  "<project uid=\"" + p->UID().toUtf8() + "\"><name>Renamed " + QByteArray::number(n) + "</name>" +
                      field("notes", row.notes) + "<lastModified>" + QByteArray::number(nowUnix()) +
                      "</lastModified><menuOrder>1</menuOrder></project>",
                  "<s uid=\"" + s->UID.toUtf8() + "\">" + field("notes", row.notes) + "<projectUID>" +
                      acme->UID().toUtf8() + "</projectUID><date>1773100000</date><duration>1800</duration>"
                      "<lastModified>" + QByteArray::number(nowUnix()) + "</lastModified></s>"));
        ASSERT_EQ(s->DurationNotIncludingRunningTimer(), 1800) << "the phone's change is applied";
        ASSERT_EQ(p->Name(), QStringLiteral("Renamed %1").arg(n)) << "the phone's change is applied";
        EXPECT_EQ(s->Comment(), QString::fromUtf8(row.expected));
        EXPECT_EQ(p->Notes(), QString::fromUtf8(row.expected));
    }
}

// Case D24 (added after reading the code): a "do not round" the phone leaves
// out or sends empty names no choice, as a length or a rate left out names
// none: our session keeps its own, and with it the hours and the money it
// bills. Rounding up to 15 minutes at 80 an hour, 67 minutes bill 89.33 as
// they stand and 100.00 rounded to 75.
TEST_F(PhoneFieldsLeftEmpty, ADoNotRoundLeftOutKeepsOurs) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundIncrMinimum = 0;
    const struct {
        const char* id;
        bool ours;
        const char* sent;  // nullptr: no element
        bool expected;
        int64_t billedMinutes;
        Currency money;
    } rows[] = {
        {"ours on, no element", true, nullptr, true, 67, Currency::fromCents(8933)},
        {"ours on, empty element", true, "", true, 67, Currency::fromCents(8933)},
        {"ours off, no element", false, nullptr, false, 75, Currency::fromUnits(100)},
        {"ours on, the phone turns it off", true, "false", false, 75, Currency::fromUnits(100)},
        {"ours off, the phone turns it on", false, "TRUE", true, 67, Currency::fromCents(8933)},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = newSession(acme, 67 * 60, QStringLiteral("ours"));
        s->SetRate(Currency::fromUnits(80));
        s->SetDoNotRound(row.ours);
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
        const QByteArray notes = "phone " + QByteArray::number(++n);
        apply(doc({}, {},
                  "<s uid=\"" + s->UID.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" +
                      acme->UID().toUtf8() + "</projectUID><rate>80</rate><date>1773100000</date><duration>" +
                      QByteArray::number(67 * 60) + "</duration>" + field("doNotRound", row.sent) +
                      "<lastModified>" + QByteArray::number(nowUnix()) + "</lastModified></s>"));
        ASSERT_EQ(s->Comment(), QString::fromUtf8(notes)) << "the phone's change is applied";
        EXPECT_EQ(s->DoNotRound(), row.expected);
        EXPECT_EQ(s->GetTimeRounded(), row.billedMinutes * 60);
        EXPECT_EQ(s->GetMoney(true, false), row.money);
    }
}

// Case D25 (added after reading the code): a menu order the phone leaves out
// or sends empty names no place: the user's order of the menus stays (read
// as 0 it would move the project or category to the top). One sent, 0
// included, is taken.
TEST_F(PhoneFieldsLeftEmpty, AMenuOrderLeftOutKeepsOurs) {
    const struct {
        const char* id;
        const char* menuOrder;  // nullptr: no element
        int64_t expected;
    } rows[] = {
        {"no menu order", nullptr, 7},
        {"empty menu order", "", 7},
        {"blank menu order", " ", 7},
        {"a menu order sent", "3", 3},
        {"zero sent", "0", 0},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ++n;
        auto p = newProject(QStringLiteral("Project %1").arg(n));
        p->SetMenuOrder(7);
        p->LastModified = Date::fromUnixSeconds(nowUnix(-600), 0);
        auto c = newCategory(QStringLiteral("Category %1").arg(n), Currency::fromUnits(80));
        c->SetMenuOrder(7);
        c->SetLastModified(Date::fromUnixSeconds(nowUnix(-600), 0));
        apply(doc("<category uid=\"" + c->UID().toUtf8() + "\"><name>Renamed " + QByteArray::number(n) +
                      "</name><rate>80</rate><lastModified>" + QByteArray::number(nowUnix()) + "</lastModified>" +
                      field("menuOrder", row.menuOrder) + "</category>",
                  "<project uid=\"" + p->UID().toUtf8() + "\"><name>Renamed " + QByteArray::number(n) +
                      "</name><notes>theirs</notes><lastModified>" + QByteArray::number(nowUnix()) +
                      "</lastModified>" + field("menuOrder", row.menuOrder) + "</project>"));
        ASSERT_EQ(p->Name(), QStringLiteral("Renamed %1").arg(n)) << "the phone's change is applied";
        ASSERT_EQ(c->Name(), QStringLiteral("Renamed %1").arg(n)) << "the phone's change is applied";
        EXPECT_EQ(p->MenuOrder(), row.expected);
        EXPECT_EQ(c->MenuOrder(), row.expected);
    }
}
