// A phone's session or expense applied over ours: what the phone may change
// (its notes, length, date, amount) and what stays ours (the billed tick,
// the team member, a newer copy, a deletion made here).
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/LogCapture.h"

class PhoneSessionFields : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        acme = newProject(QStringLiteral("Acme"));
    }
    // A phone's element for that session, edited on the phone at `edited`.
    QByteArray phoneSession(const QString& uid, qint64 edited, const QByteArray& more = {}) const {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>phone</notes><projectUID>" + acme->UID().toUtf8() +
               "</projectUID><rate>10</rate><date>1773100000</date><duration>1800</duration>"
               "<billed>False</billed><lastModified>" +
               QByteArray::number(edited) + "</lastModified>" + more + "</s>";
    }
    std::shared_ptr<Project> acme;
};

TEST_F(PhoneSessionFields, ThePhoneChangesItsFieldsAndNoOthers) {
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    const qint64 ours = nowUnix(-600);
    const struct {
        const char* id;
        const char* name;
        std::function<void(Session&)> before;  // on our copy, edited at `ours`
        qint64 phoneEdited;
        bool deletedHere;
        QString notes;       // ours after the phone's document
        int64_t duration;    // ours after
        bool ticked;
        bool bobs;           // still Bob's
    } rows[] = {
        {"D41-01", "billed here, the phone's copy unticked and newer", [](Session& s) { s.SetTicked(true); },
         nowUnix(), false, "phone", 1800, true, false},
        {"D41-02", "Bob's session changed on the phone", [&](Session& s) { s.SetEmployee(bob); }, nowUnix(), false,
         "phone", 1800, false, true},
        {"D41-06", "ours one second newer", {}, ours - 1, false, "ours", 3600, false, false},
        {"D41-07", "deleted here, the phone's copy newer", {}, nowUnix(), true, "ours", 3600, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.name);
        auto s = newSession(acme, 3600, QStringLiteral("ours"));
        if (row.before)
            row.before(*s);
        s->Update(false, false, Date::fromUnixSeconds(ours, 0), true);
        const QString uid = s->UID;
        if (row.deletedHere) {
            s->Delete(false, nullptr, true, false);
            flush();
        }
        apply(doc({}, {}, phoneSession(uid, row.phoneEdited)));
        flush();
        const auto now = app->SessionKeeper->GetSession(uid);
        if (row.deletedHere) {
            EXPECT_TRUE(!now || now->Deleted()) << "not made again";
            EXPECT_FALSE(acme->HaveSession(s));
            continue;
        }
        ASSERT_EQ(now, s);
        EXPECT_EQ(s->Comment(), row.notes);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.duration);
        EXPECT_EQ(s->Ticked(), row.ticked);
        EXPECT_EQ(s->Employee(), row.bobs ? bob : me());
    }
}

// D41-11: a phone's expense amount is kept to four places; an expense takes
// no rate.
TEST_F(PhoneSessionFields, ExpenseAmountsKeepFourPlaces) {
    const struct {
        const char* sent;
        qint64 raw;  // ten-thousandths
    } rows[] = {
        {"12.34", 123400},
        {"12.3456", 123456},
        {"0.0001", 1},
        {"-7.5", -75000},
        {"1999999.9999", 19999999999},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sent);
        const QString uid = QStringLiteral("E-phone-%1").arg(++n);
        apply(doc({}, {}, {},
                  "<e uid=\"" + uid.toUtf8() + "\"><notes>taxi</notes><projectUID>" + acme->UID().toUtf8() +
                      "</projectUID><date>1773100000</date><amount>" + row.sent + "</amount><rate>80</rate>"
                      "<lastModified>" + QByteArray::number(nowUnix()) + "</lastModified></e>"));
        const auto e = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->IsExpense());
        EXPECT_EQ(e->ExpenseAmount(), Currency::fromRaw(row.raw));
        EXPECT_EQ(e->StoredRate(), Currency());
    }
}

// Beside D41-14: where this member may not see the rate, the phone was sent
// 0; a session it makes there takes the rate the rules give here (the
// member's project rate, else the category's), not the 0 it sends.
TEST_F(PhoneSessionFields, ANewSessionWhereRatesAreHiddenTakesTheRateOfTheRules) {
    me()->Email = QStringLiteral("ann@example.com");
    auto hiddenProject = newProject(QStringLiteral("Hidden project"));
    hiddenProject->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency::fromCents(5525), false);
    hiddenProject->AllowedToSeeMoney = false;
    auto hiddenCategory = newCategory(QStringLiteral("Hidden category"), Currency::fromUnits(80));
    hiddenCategory->AllowedToShowRates = false;
    const struct {
        const char* name;
        std::shared_ptr<Project> project;
        std::shared_ptr<Category> category;
        Currency rate;
    } rows[] = {
        {"a project that hides its money", hiddenProject, nullptr, Currency::fromCents(5525)},
        {"a category that hides its rates", acme, hiddenCategory, Currency::fromUnits(80)},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString uid = QStringLiteral("S-hidden-%1").arg(++n);
        apply(doc({}, {},
                  "<s uid=\"" + uid.toUtf8() + "\"><notes>n</notes><projectUID>" + row.project->UID().toUtf8() +
                      "</projectUID><categoryUID>" + (row.category ? row.category->UID().toUtf8() : QByteArray()) +
                      "</categoryUID><rate>0</rate><date>1773100000</date><duration>3600</duration>"
                      "<lastModified>" + QByteArray::number(nowUnix()) + "</lastModified></s>"));
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->StoredRate(), row.rate);
    }
}
