// A session whose rate this member may not see was sent to the phone with
// the rate 0. When the phone moves it to a project or category where the
// rate shows, and sends that 0 back, the 0 is no rate the phone chose: the
// session takes the rate the rules give it in its new place, as the same
// move made here gives it. A rate the phone sends of its own (not 0) is
// taken, and a session that stays where its rate is hidden keeps its own.
#include "tests/sync/device/DeviceSyncFixture.h"

class PhoneSessionsLeavingHiddenRates : public DeviceSyncFixture {};

TEST_F(PhoneSessionsLeavingHiddenRates, TakeTheRateOfTheirNewPlaceAsAMoveHereDoes) {
    me()->Email = QStringLiteral("ann@example.com");
    // Ann's rate in the team project is hidden from her; Acme is her own.
    auto team = newProject(QStringLiteral("Team project"));
    team->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency::fromCents(5525), false);
    team->AllowedToSeeMoney = false;
    auto acme = newProject(QStringLiteral("Acme"));
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    auto writing = newCategory(QStringLiteral("Writing"), Currency::fromUnits(60));
    auto hidden = newCategory(QStringLiteral("Team rates"), Currency::fromUnits(95));
    hidden->AllowedToShowRates = false;

    const struct {
        const char* id;
        std::shared_ptr<Project> from;
        std::shared_ptr<Category> fromCategory;
        Currency stored;  // the session's rate here before the phone's change
        std::shared_ptr<Project> to;
        std::shared_ptr<Category> toCategory;
        const char* sent;  // the rate in the phone's element
        Currency expected;
    } rows[] = {
        // The rules in Acme with Design: the category's 80.
        {"out of a project hiding its money, 0 sent", team, design, Currency::fromCents(5525), acme, design, "0",
         Currency::fromUnits(80)},
        // The rules in Acme with Writing: 60.
        {"out of a category hiding its rates, 0 sent", acme, hidden, Currency::fromUnits(95), acme, writing, "0",
         Currency::fromUnits(60)},
        {"out of hiding with a rate of the phone's own", team, design, Currency::fromCents(5525), acme, design,
         "70", Currency::fromUnits(70)},
        {"staying where the money is hidden", team, design, Currency::fromCents(5525), team, writing, "0",
         Currency::fromCents(5525)},
        {"where the rate always showed, 0 sent", acme, design, Currency::fromUnits(80), acme, writing, "0",
         Currency()},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = newSession(row.from, 3600, QStringLiteral("work"), row.fromCategory);
        s->SetRate(row.stored);
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
        ASSERT_EQ(s->StoredRate(), row.stored);
        apply(doc({}, {},
                  "<s uid=\"" + s->UID.toUtf8() + "\"><notes>moved " + QByteArray::number(++n) +
                      "</notes><projectUID>" + row.to->UID().toUtf8() + "</projectUID><categoryUID>" +
                      row.toCategory->UID().toUtf8() + "</categoryUID><rate>" + row.sent +
                      "</rate><date>1773100000</date><duration>3600</duration><lastModified>" +
                      QByteArray::number(nowUnix()) + "</lastModified></s>"));
        ASSERT_EQ(s->Comment(), QStringLiteral("moved %1").arg(n)) << "the phone's change is applied";
        EXPECT_EQ(s->myProject(), row.to);
        EXPECT_EQ(s->StoredRate(), row.expected);
    }
}
