// Between two syncs of a phone a member's rights on a team project can
// change, and a phone can hold thousands of sessions. What the phone is sent
// after a change of rights, what its later edits do here, and that large
// documents leave every record equal on both sides.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/sync/model/SharingDatabase.h"

#include <QMap>
#include <QXmlStreamReader>

namespace {

struct Sent {
    QString notes;
    qint64 duration = 0;
    double rate = 0;
};

// The sessions of a document by UID; a UID seen twice fails the test.
QMap<QString, Sent> sentSessions(const QByteArray& xml) {
    QMap<QString, Sent> out;
    QXmlStreamReader r(xml);
    QString uid;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("s")) {
            uid = r.attributes().value(QStringLiteral("uid")).toString();
            EXPECT_FALSE(out.contains(uid)) << "sent twice: " << uid.toStdString();
            out[uid];
        } else if (r.isStartElement() && !uid.isEmpty()) {
            const QString name = r.name().toString();
            const QString text = r.readElementText();
            if (name == QLatin1String("notes"))
                out[uid].notes = text;
            else if (name == QLatin1String("duration"))
                out[uid].duration = text.toLongLong();
            else if (name == QLatin1String("rate"))
                out[uid].rate = text.toDouble();
        } else if (r.isEndElement() && r.name() == QLatin1String("s")) {
            uid.clear();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

QByteArray phoneSession(const QString& uid, const QString& projectUID, const QByteArray& notes, qint64 duration,
                        const QByteArray& rate, qint64 edited) {
    return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + projectUID.toUtf8() +
           "</projectUID><rate>" + rate + "</rate><date>1773100000</date><duration>" +
           QByteArray::number(duration) + "</duration><billed>False</billed><lastModified>" +
           QByteArray::number(edited) + "</lastModified><doNotRound>False</doNotRound></s>";
}

}  // namespace

class TeamRightsAndLargeDocuments : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        // Ann, member 42, signed in; the team projects are Bob's (member 7).
        db.emplace(*app->Dravik);
        db->exec("CREATE TABLE employee (guid INTEGER, email TEXT);"
                 "INSERT INTO employee VALUES (42, 'ann@example.org'), (7, 'bob@example.org');"
                 "CREATE TABLE project (guid TEXT, zuser_id INTEGER, zgroup_id INTEGER);");
        app->Dravik->AccountEmail = QStringLiteral("ann@example.org");
        app->Dravik->CurrentUserID = 42;
        app->Dravik->mCurrentUserName = QStringLiteral("ann@example.org");
        me()->Email = QStringLiteral("ann@example.org");
    }
    void TearDown() override {
        app->Dravik->CurrentUserID = 0;
        db.reset();
        DeviceSyncFixture::TearDown();
    }
    // Ann's right to see the team project's rates, as the owner sets it in
    // the team table and the next cloud sync reads it.
    void setSeeRates(const std::shared_ptr<Project>& team, bool see) {
        const QByteArray uid = team->UID().toUtf8();
        db->exec(("DELETE FROM proj2emp WHERE project_guid = '" + uid + "'; DELETE FROM project WHERE guid = '" +
                  uid + "'; INSERT INTO project VALUES ('" + uid + "', 7, 5);"
                  "INSERT INTO proj2emp VALUES ('" + uid + "', 'ann@example.org', 5, '1', '" +
                  (see ? "1" : "0") + "', NULL), ('" + uid + "', 'bob@example.org', 5, '1', '1', NULL);")
                     .constData());
        team->ReadTeamRights(*app->Dravik, team->UID());
        ASSERT_EQ(team->AllowedToSeeMoney, see);
    }
    std::optional<SharingDatabase> db;
    // The fixture clock as it stands, in unix seconds.
    static qint64 nowSeconds() { return static_cast<qint64>(Date::now().UnixSeconds()); }
    QByteArray build(std::optional<Date> since) {
        return myXMLDocSync(std::move(since), QStringLiteral("Ann's phone")).ToXML();
    }
};

// A5, A2: Ann's 2 h at 55.25 in a team project whose money
// she may not see went to her phone at 0. Then the owner lets her see rates.
// The next document gives the phone the session at 55.25; and an edit the
// phone made of its old copy (rate 0) before it heard of the change renames
// the session's notes without billing it at 0.00 here.
TEST_F(TeamRightsAndLargeDocuments, RatesShownAgainBetweenTwoSyncs) {
    const struct {
        const char* id;
        bool phoneEdits;    // else: the next document is looked at
        bool syncedSince;   // the phone finished a sync after the rights came back
        Currency expected;  // the rate here after the phone's edit
    } rows[] = {
        {"A5: the next document", false, false, Currency()},
        {"A2: the phone's edit of its old copy", true, false, Currency::fromCents(5525)},
        // Told of the rate since, the phone's 0 is its own, as where the rate
        // always showed.
        {"A2b: the phone's 0 after it was sent the rate", true, true, Currency()},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto team = newProject(QStringLiteral("Team %1").arg(++n));
        setSeeRates(team, false);
        auto s = newSession(team, 7200, QStringLiteral("work"));
        s->SetRate(Currency::fromCents(5525));
        flush();
        advance(60);
        const Date firstSync = Date::now();
        ASSERT_EQ(sentSessions(build(std::nullopt)).value(s->UID).rate, 0.0);
        advance(60);

        // The owner gives the right to see rates back.
        setSeeRates(team, true);
        advance(60);

        if (row.phoneEdits) {
            app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-%1").arg(n), QStringLiteral("Ann's phone"));
            auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-%1").arg(n));
            ASSERT_TRUE(phone);
            phone->SetLastSynced(row.syncedSince ? Date::now() : firstSync);
            advance(60);
            apply(doc({}, {}, phoneSession(s->UID, team->UID(), "edited", 7200, "0", nowSeconds())), 0, phone);
            flush();
            ASSERT_EQ(s->Comment(), QStringLiteral("edited")) << "the phone's change is applied";
            EXPECT_EQ(s->StoredRate(), row.expected);
            if (!row.syncedSince)
                EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(11050)) << "2 h at 55.25";
        } else {
            const auto next = sentSessions(build(firstSync));
            EXPECT_TRUE(next.contains(s->UID)) << "the phone holds the session at 0";
            if (next.contains(s->UID))
                EXPECT_EQ(next.value(s->UID).rate, 55.25);
        }
    }
}

// A5c, A2c (the same kind beside): a category a team project offers, whose
// rates Ann may not see there, files her 1 h in her own project at 95.00;
// the phone was sent it at 0. The owner then lets her see rates: the next
// document carries the session at 95, and the phone's edit of its old copy
// leaves the 95.00 here.
TEST_F(TeamRightsAndLargeDocuments, CategoryRatesShownAgainBetweenTwoSyncs) {
    for (const bool phoneEdits : {false, true}) {
        SCOPED_TRACE(phoneEdits ? "A2c: the phone's edit of its old copy" : "A5c: the next document");
        const QString tag = phoneEdits ? QStringLiteral("edit") : QStringLiteral("next");
        auto team = newProject(QStringLiteral("Team ") + tag);
        auto own = newProject(QStringLiteral("Own ") + tag);
        auto rates = newCategory(QStringLiteral("Team rates ") + tag, Currency::fromUnits(95));
        db->exec(("INSERT INTO project_available_categories VALUES ('" + team->UID().toUtf8() + "', '" +
                  rates->UID().toUtf8() + "');")
                     .constData());
        setSeeRates(team, false);
        rates->SetPermissions();
        ASSERT_FALSE(rates->AllowedToShowRates);
        auto s = newSession(own, 3600, QStringLiteral("work"), rates);
        s->SetRate(Currency::fromUnits(95));
        flush();
        advance(60);
        const Date firstSync = Date::now();
        ASSERT_EQ(sentSessions(build(std::nullopt)).value(s->UID).rate, 0.0);
        advance(60);
        setSeeRates(team, true);
        rates->SetPermissions();
        ASSERT_TRUE(rates->AllowedToShowRates);
        advance(60);
        if (phoneEdits) {
            apply(doc({}, {},
                      "<s uid=\"" + s->UID.toUtf8() + "\"><notes>edited</notes><projectUID>" + own->UID().toUtf8() +
                          "</projectUID><categoryUID>" + rates->UID().toUtf8() +
                          "</categoryUID><rate>0</rate><date>1773100000</date><duration>3600</duration>"
                          "<lastModified>" +
                          QByteArray::number(nowSeconds()) + "</lastModified></s>"));
            flush();
            ASSERT_EQ(s->Comment(), QStringLiteral("edited")) << "the phone's change is applied";
            EXPECT_EQ(s->StoredRate(), Currency::fromUnits(95));
        } else {
            const auto next = sentSessions(build(firstSync));
            EXPECT_TRUE(next.contains(s->UID)) << "the phone holds the session at 0";
            if (next.contains(s->UID))
                EXPECT_EQ(next.value(s->UID).rate, 95.0);
        }
    }
}

// B5: a session sent to Ann's phone is passed to Bob here. The phone
// then edits its copy: the notes change, the session stays Bob's, and the
// next document no longer carries it.
TEST_F(TeamRightsAndLargeDocuments, AnEditOfWorkPassedToAnotherMemberLeavesItTheirs) {
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    auto team = newProject(QStringLiteral("Team"));
    auto s = newSession(team, 3600, QStringLiteral("work"));
    flush();
    ASSERT_TRUE(sentSessions(build(std::nullopt)).contains(s->UID));
    advance(60);
    s->SetEmployee(bob);
    flush();
    advance(60);
    apply(doc({}, {}, phoneSession(s->UID, team->UID(), "edited", 3600, "0", nowSeconds())));
    flush();
    EXPECT_EQ(s->Employee(), bob);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    EXPECT_FALSE(sentSessions(build(std::nullopt)).contains(s->UID));
}

// C1: 3000 sessions of ours reach the phone, each once, with its notes,
// length and rate. Lengths are 60 s × i for i = 1..3000 at 40.00.
TEST_F(TeamRightsAndLargeDocuments, ThreeThousandSessionsReachThePhone) {
    auto p = newProject(QStringLiteral("Acme"));
    QMap<QString, int> index;
    for (int i = 1; i <= 3000; ++i) {
        auto s = newSession(p, 60 * i, QStringLiteral("n%1").arg(i));
        s->SetRate(Currency::fromUnits(40));
        index[s->UID] = i;
    }
    flush();
    const auto sent = sentSessions(build(std::nullopt));
    ASSERT_EQ(sent.size(), 3000);
    qint64 total = 0;
    for (auto it = sent.constBegin(); it != sent.constEnd(); ++it) {
        ASSERT_TRUE(index.contains(it.key()));
        const int i = index.value(it.key());
        EXPECT_EQ(it->notes, QStringLiteral("n%1").arg(i));
        EXPECT_EQ(it->duration, 60 * i);
        EXPECT_EQ(it->rate, 40.0);
        total += it->duration;
    }
    EXPECT_EQ(total, 270090000) << "60 × 3000 × 3001 / 2";
}

// C3 (with C2): one exchange of thousands each way. Here 1500 sessions; the
// phone sends 1500 new ones, newer copies of 200 of ours and older copies of
// 100 others. After it: 3000 sessions here, the 200 with the phone's notes
// and lengths, the 100 with ours; and the next full document carries exactly
// what stands here, so both sides hold the same records.
TEST_F(TeamRightsAndLargeDocuments, ThousandsEachWayLeaveBothSidesEqual) {
    auto p = newProject(QStringLiteral("Acme"));
    std::vector<std::shared_ptr<Session>> ours;
    for (int i = 0; i < 1500; ++i) {
        auto s = newSession(p, 600, QStringLiteral("ours %1").arg(i));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-3600), 0), true);
        ours.push_back(s);
    }
    flush();
    QByteArray sessions;
    for (int i = 0; i < 1500; ++i)
        sessions += phoneSession(QStringLiteral("PHONE-%1").arg(i), p->UID(), "phone " + QByteArray::number(i),
                                 1200, "25", nowUnix());
    for (int i = 0; i < 200; ++i)
        sessions += phoneSession(ours[i]->UID, p->UID(), "newer " + QByteArray::number(i), 1800, "25", nowUnix());
    for (int i = 200; i < 300; ++i)
        sessions +=
            phoneSession(ours[i]->UID, p->UID(), "older " + QByteArray::number(i), 60, "25", nowUnix(-7200));
    auto reader = apply(doc({}, {}, sessions));
    flush();
    EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();

    int inProject = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible() && !s->Deleted() && s->myProject() == p)
            ++inProject;
    EXPECT_EQ(inProject, 3000);
    for (int i = 0; i < 1500; ++i) {
        auto s = app->SessionKeeper->GetSession(QStringLiteral("PHONE-%1").arg(i));
        ASSERT_TRUE(s) << i;
        EXPECT_EQ(s->Comment(), QStringLiteral("phone %1").arg(i));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1200);
        EXPECT_EQ(s->StoredRate(), Currency::fromUnits(25));
    }
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ours[i]->Comment(), i < 200 ? QStringLiteral("newer %1").arg(i) : QStringLiteral("ours %1").arg(i));
        EXPECT_EQ(ours[i]->DurationNotIncludingRunningTimer(), i < 200 ? 1800 : 600);
    }
    // 1500 × 1200 + 200 × 1800 + 1300 × 600 seconds.
    qint64 total = 0;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible() && !s->Deleted() && s->myProject() == p)
            total += s->DurationNotIncludingRunningTimer();
    EXPECT_EQ(total, 2940000);

    const auto back = sentSessions(build(std::nullopt));
    ASSERT_EQ(back.size(), 3000);
    for (auto it = back.constBegin(); it != back.constEnd(); ++it) {
        auto s = app->SessionKeeper->GetSession(it.key());
        ASSERT_TRUE(s) << it.key().toStdString();
        EXPECT_EQ(it->notes, s->Comment());
        EXPECT_EQ(it->duration, s->DurationNotIncludingRunningTimer());
    }
}
