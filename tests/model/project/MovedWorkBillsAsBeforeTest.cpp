// Work copied or moved to another project (the session list's move and copy,
// a drag) bills as it did where it was: a rate of 0 set for unpaid work stays
// 0 and is not read as "take the category's rate". A moved session is in the
// project it went to, once, after a save and the next open too.
#include "tests/model/datafile/DataFileFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

namespace {

class MovedWork : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        design = Category::make(QStringLiteral("Design"), Currency::fromUnits(60), 0x336699,
                                QStringLiteral("C-design"));
        app->CatKeeper->AddNewCategory(design, true);
        acme = newProject(QStringLiteral("Acme"));
        beta = newProject(QStringLiteral("Beta"));
    }
    // The project's sessions that the user sees (not its placeholder).
    static std::vector<std::shared_ptr<Session>> visible(const std::shared_ptr<Project>& p) {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : p->GetAllSessions())
            if (s && !s->Invisible())
                out.push_back(s);
        return out;
    }

    std::shared_ptr<Category> design;
    std::shared_ptr<Project> acme, beta;
};

// G1, G2: a two-hour session at a rate set by hand, moved or copied from
// Acme to Beta, where the same rules apply (the category's 60.00).
TEST_F(MovedWork, AHandSetRateIncludingZeroTravelsWithTheWork) {
    const struct {
        const char* id;
        bool move;
        Currency rate;
        Currency money;  // 2:00 at the rate, worked out by hand
    } rows[] = {
        {"G1 unpaid, moved", true, Currency(), Currency()},
        {"G2 unpaid, copied", false, Currency(), Currency()},
        {"G1 own rate, moved", true, Currency::fromUnits(45), Currency::fromUnits(90)},
        {"G2 own rate, copied", false, Currency::fromUnits(45), Currency::fromUnits(90)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto s = newSession(acme, 7200, QStringLiteral("pro bono"), design);
        s->SetRate(row.rate);
        ASSERT_EQ(s->GetMoney(true, true), row.money);
        const QString uid = s->UID;
        auto copy = beta->CopySession(uid, row.move, false, false);
        flush();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->myProject(), beta);
        EXPECT_EQ(copy->StoredRate(), row.rate);
        EXPECT_EQ(copy->GetMoney(true, true), row.money) << "not 2:00 at the category's 60.00";
        if (!row.move) {
            EXPECT_EQ(s->StoredRate(), row.rate) << "the original is left as it was";
            EXPECT_EQ(s->myProject(), acme);
        }
        // Saved and opened again, the copy still bills what it did.
        const QString copyUID = copy->UID;
        copy.reset();
        s.reset();
        ASSERT_TRUE(projectsSavedAndReopened());
        const auto back = app->SessionKeeper->GetSession(copyUID);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->StoredRate(), row.rate);
        EXPECT_EQ(back->GetMoney(true, true), row.money);
        acme = projectNamed(QStringLiteral("Acme"));
        beta = projectNamed(QStringLiteral("Beta"));
        ASSERT_TRUE(acme && beta);
        for (const auto& p : {acme, beta})
            for (const auto& left : visible(p))
                left->Delete(false, nullptr, true, false);
        flush();
    }
}

// G3: a moved session keeps its UID; the deletion of the original under that
// UID must not cost it at the next open, nor leave a second copy in Acme.
TEST_F(MovedWork, AMovedSessionIsInItsNewProjectOnceAfterReopening) {
    auto kept = newSession(acme, 600, QStringLiteral("stays"), design);
    auto s = newSession(acme, 5400, QStringLiteral("moves"), design);
    const QString uid = s->UID;
    auto moved = beta->CopySession(uid, true, false, false);
    ASSERT_TRUE(moved);
    ASSERT_EQ(moved->UID, uid);
    moved.reset();
    s.reset();
    kept.reset();
    ASSERT_TRUE(projectsSavedAndReopened());

    const auto acmeBack = projectNamed(QStringLiteral("Acme"));
    const auto betaBack = projectNamed(QStringLiteral("Beta"));
    ASSERT_TRUE(acmeBack && betaBack);
    const auto inBeta = visible(betaBack);
    ASSERT_EQ(inBeta.size(), 1u);
    EXPECT_EQ(inBeta[0]->UID, uid);
    EXPECT_EQ(inBeta[0]->Comment(), "moves");
    EXPECT_EQ(inBeta[0]->DurationNotIncludingRunningTimer(), 5400);
    EXPECT_FALSE(inBeta[0]->Deleted());
    const auto inAcme = visible(acmeBack);
    ASSERT_EQ(inAcme.size(), 1u);
    EXPECT_EQ(inAcme[0]->Comment(), "stays");
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), inBeta[0]);
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid));
}

// G6: a session started in either pass of the autumn night's repeated hour,
// at the year's turn or on 29 February, moved or copied in summer or in
// winter, starts at that very moment in its new project, also after a save
// and the next open.
TEST_F(MovedWork, AMovedSessionStartsAtTheSameMomentAcrossTheNights) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const char* starts[] = {"2026-10-25 02:30:00 +02:00", "2026-10-25 02:30:00 +01:00",
                            "2026-12-31 23:59:30 +01:00", "2028-02-29 23:50:00 +01:00"};
    const char* movedAt[] = {"2027-07-10 12:00:00 +02:00", "2027-01-10 00:10:00 +01:00"};
    for (const char* start : starts) {
        for (const char* at : movedAt) {
            for (const bool move : {true, false}) {
                SCOPED_TRACE(std::string(start) + (move ? " moved " : " copied ") + at);
                const QDateTime wall = localTextDateTime(QString::fromLatin1(start));
                const Date begin =
                    Date::fromUnixSeconds(wall.toMSecsSinceEpoch() / 1000.0, wall.offsetFromUtc() / 3600.0);
                auto s = acme->AddSession(begin, 1800, QStringLiteral("night"), design, Currency(), Currency(),
                                          QString(), true, false, nullptr, false, QString(), true, false);
                ASSERT_TRUE(s);
                ASSERT_EQ(localText(s->TheDate()).toStdString(), start);
                clock->setNow(localTextMs(QString::fromLatin1(at)));
                auto copy = beta->CopySession(s->UID, move, false, false);
                ASSERT_TRUE(copy);
                EXPECT_EQ(localText(copy->TheDate()).toStdString(), start);
                EXPECT_EQ(copy->DurationNotIncludingRunningTimer(), 1800);
                const QString uid = copy->UID;
                copy.reset();
                s.reset();
                ASSERT_TRUE(projectsSavedAndReopened());
                const auto back = app->SessionKeeper->GetSession(uid);
                ASSERT_TRUE(back);
                EXPECT_EQ(localText(back->TheDate()).toStdString(), start);
                acme = projectNamed(QStringLiteral("Acme"));
                beta = projectNamed(QStringLiteral("Beta"));
                ASSERT_TRUE(acme && beta);
                for (const auto& p : {acme, beta})
                    for (const auto& left : visible(p))
                        left->Delete(false, nullptr, true, false);
                flush();
            }
        }
    }
}

}  // namespace
