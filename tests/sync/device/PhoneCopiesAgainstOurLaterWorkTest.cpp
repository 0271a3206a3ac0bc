// A phone's copy of a record that this desktop worked on after the phone
// last saw it: a timer started here since, an expense deleted here since.
#include "tests/sync/device/DeviceSyncFixture.h"

class PhoneCopiesAgainstOurLaterWork : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        acme = newProject(QStringLiteral("Acme"));
    }
    QByteArray phoneSession(const QString& uid, qint64 edited) const {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>phone</notes><projectUID>" + acme->UID().toUtf8() +
               "</projectUID><rate>0</rate><date>1773100000</date><duration>1800</duration><lastModified>" +
               QByteArray::number(edited) + "</lastModified></s>";
    }
    std::shared_ptr<Project> acme;
};

// R6: 1800 s recorded, its timer started here at the fixture's clock and
// run 300 s. The phone's copy (still at 1800 s) edited 60 s before the
// start is older than the start and changes nothing; edited 120 s after
// the start it gives its notes. Either way the timer runs on with 2100 s,
// and stopped it holds 2100 s.
TEST_F(PhoneCopiesAgainstOurLaterWork, ATimerStartedHereSinceRunsOnWithItsTime) {
    const struct {
        const char* name;
        qint64 phoneEdited;  // seconds after the start here
        const char* notes;
    } rows[] = {
        {"edited on the phone before the start here", -60, "ours"},
        {"edited on the phone after the start here", 120, "phone"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto s = newSession(acme, 1800, QStringLiteral("ours"));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-3600), 0), true);
        flush();
        const qint64 started = nowUnix();
        s->StartTiming(false);
        advance(300);
        flush();
        apply(doc({}, {}, phoneSession(s->UID, started + row.phoneEdited)));
        flush();
        EXPECT_EQ(s->Comment(), QString::fromLatin1(row.notes));
        EXPECT_TRUE(s->IsTiming());
        EXPECT_EQ(s->DurationNotIncludingRunningTimer() + s->GetActiveTimerDuration(), 2100);
        s->StopTiming(true, true);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 2100);
        advance(-300);
    }
}

// X1: an expense of 40.00 deleted here; the phone's newer copy of it (an
// amount of 55.00) brings it back to no list and no total.
TEST_F(PhoneCopiesAgainstOurLaterWork, AnExpenseDeletedHereStaysDeleted) {
    auto e = acme->AddExpense(Date::fromUnixSeconds(1773100000, 0), 0, QStringLiteral("taxi"), nullptr,
                              Currency::fromUnits(40), Currency(), QString(), true, false, nullptr, false, QString(),
                              true);
    ASSERT_TRUE(e);
    const QString uid = e->UID;
    e->Delete(false, nullptr, false, false);
    flush();
    ASSERT_TRUE(app->DeletedItems->HaveUID(uid));
    apply(doc({}, {}, {},
              "<e uid=\"" + uid.toUtf8() + "\"><notes>taxi</notes><projectUID>" + acme->UID().toUtf8() +
                  "</projectUID><date>1773100000</date><amount>55.00</amount><lastModified>" +
                  QByteArray::number(nowUnix(600)) + "</lastModified></e>"));
    flush();
    const auto again = app->SessionKeeper->GetSession(uid);
    EXPECT_TRUE(!again || again->Deleted());
    Currency onTheProject;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->myProject() == acme && !s->Deleted())
            onTheProject += s->GetMoney(true, true);
    EXPECT_EQ(onTheProject, Currency());
}
