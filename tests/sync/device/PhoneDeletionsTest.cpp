// A phone's deletion against what was changed here after it: a record the
// user changed (or is timing) since the phone deleted it stays, with the
// change, and goes back to the phone; one left alone since goes.
#include "tests/sync/device/DeviceSyncFixture.h"

class PhoneDeletions : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
    }
    static QByteArray deletion(const QString& uid, qint64 date) {
        return "<o uid=\"" + uid.toUtf8() + "\" date=\"" + QByteArray::number(date) + "\"/>";
    }
    static QByteArray undated(const QString& uid) { return "<o uid=\"" + uid.toUtf8() + "\"/>"; }
};

// D41-20 .. D41-24.
TEST_F(PhoneDeletions, ARecordChangedHereSinceThePhoneDeletedItStays) {
    const qint64 deleted = nowUnix(-3600);  // on the phone
    const struct {
        const char* id;
        const char* name;
        qint64 ourChange;  // here
        bool undatedDeletion;
        bool timing;
        bool stays;
    } rows[] = {
        {"D41-20", "changed here after the deletion", nowUnix(-60), false, false, true},
        {"D41-21", "last changed here before the deletion", nowUnix(-7200), false, false, false},
        {"D41-22", "changed here in the deletion's second", deleted, false, false, false},
        {"D41-23", "a deletion without a date", nowUnix(-60), true, false, false},
        {"D41-24", "timing here, started before the deletion", nowUnix(-7200), false, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.name);
        const Date ours = Date::fromUnixSeconds(row.ourChange, 0);
        // A session, and a project and a category with nothing but their own
        // change.
        auto p = newProject(QStringLiteral("Project ") + row.id);
        auto keep = newProject(QStringLiteral("Keep ") + row.id);
        auto c = newCategory(QStringLiteral("Category ") + row.id, Currency::fromUnits(40));
        auto s = newSession(keep, 1800, QStringLiteral("notes of ") + row.id);
        if (row.timing)
            s->StartTiming(false);
        flush();
        s->Update(false, false, ours, true);
        p->LastModified = ours;
        c->SetLastModified(ours);
        QByteArray deletions;
        for (const QString& uid : {s->UID, p->UID(), c->UID()})
            deletions += row.undatedDeletion ? undated(uid) : deletion(uid, deleted);
        auto reader = apply(doc({}, {}, {}, {}, deletions));
        flush();
        EXPECT_TRUE(reader->Error.isEmpty());
        const char* what[] = {"session", "project", "category"};
        const bool still[] = {app->SessionKeeper->GetSession(s->UID) != nullptr && !s->Deleted(),
                              app->ProjectKeeper->FindProjectByUID(p->UID()) != nullptr,
                              app->CatKeeper->FindCategoryByUID(c->UID()) != nullptr};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(what[i]);
            // Timing is the session's alone.
            EXPECT_EQ(still[i], row.timing && i > 0 ? false : row.stays);
        }
        if (row.stays) {
            EXPECT_EQ(s->Comment(), QStringLiteral("notes of ") + row.id);
            EXPECT_TRUE(keep->HaveSession(s));
            EXPECT_FALSE(app->DeletedItems->HaveUID(s->UID)) << "a later delivery of it is not refused";
            // Goes back to the phone as a change of now.
            const QByteArray next = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-1), 0), QStringLiteral("phone")).ToXML();
            EXPECT_TRUE(next.contains(s->UID.toUtf8())) << next.toStdString();
        }
        if (row.timing)
            EXPECT_TRUE(s->IsTiming());
    }
}

// D41-25: the phone deletes a project while a session of it is
// changed here afterwards: the project stays with all its sessions, and all
// of it goes back to the phone.
TEST_F(PhoneDeletions, AProjectStaysWhenOneOfItsSessionsChangedHereSince) {
    const qint64 deleted = nowUnix(-3600);
    auto p = newProject(QStringLiteral("Acme"));
    auto edited = newSession(p, 1800, QStringLiteral("edited since"));
    auto untouched = newSession(p, 600, QStringLiteral("untouched"));
    flush();
    p->LastModified = Date::fromUnixSeconds(nowUnix(-7200), 0);
    untouched->Update(false, false, Date::fromUnixSeconds(nowUnix(-7200), 0), true);
    edited->Update(false, false, Date::fromUnixSeconds(nowUnix(-60), 0), true);
    apply(doc({}, {}, {}, {}, "<o uid=\"" + p->UID().toUtf8() + "\" date=\"" + QByteArray::number(deleted) + "\"/>"));
    flush();
    ASSERT_EQ(app->ProjectKeeper->FindProjectByUID(p->UID()), p);
    for (const auto& s : {edited, untouched}) {
        SCOPED_TRACE(s->Comment().toStdString());
        EXPECT_FALSE(s->Deleted());
        EXPECT_TRUE(p->HaveSession(s));
    }
    const QByteArray next = myXMLDocSync(Date::fromUnixSeconds(nowUnix(-1), 0), QStringLiteral("phone")).ToXML();
    for (const QString& uid : {p->UID(), edited->UID, untouched->UID})
        EXPECT_TRUE(next.contains(uid.toUtf8())) << uid.toStdString();
}

// Case D26 (added after reading the code; kind 12): the phone merges project
// B into A, or moves B's work to A and deletes B. Its document deletes B and
// brings B's sessions as changes in A; the deletions come first, and B's
// sessions must not go with it: they land in A with the phone's changes,
// once each, and stay after the same document again. A may be a project
// here or one the same document makes.
TEST_F(PhoneDeletions, AProjectDeletedOnThePhoneAfterItsWorkMovedKeepsThatWork) {
    for (const bool intoANewProject : {false, true}) {
        SCOPED_TRACE(intoANewProject ? "into a project the phone makes" : "into a project here");
        const QString tag = intoANewProject ? QStringLiteral(" new") : QStringLiteral(" here");
        auto here = newProject(QStringLiteral("Alpha") + tag);
        const QString targetUID = intoANewProject ? QStringLiteral("P-gamma") : here->UID();
        auto b = newProject(QStringLiteral("Beta") + tag);
        auto moved = newSession(b, 1800, QStringLiteral("moved on the phone"));
        auto left = newSession(b, 600, QStringLiteral("left in Beta"));
        flush();
        b->LastModified = Date::fromUnixSeconds(nowUnix(-7200), 0);
        for (const auto& s : {moved, left})
            s->Update(false, false, Date::fromUnixSeconds(nowUnix(-7200), 0), true);
        const QString movedUID = moved->UID, leftUID = left->UID;
        moved.reset();
        left.reset();
        const QByteArray projects = intoANewProject ? "<project uid=\"P-gamma\"><name>Gamma</name><lastModified>" +
                                                          QByteArray::number(nowUnix(-60)) +
                                                          "</lastModified><notes></notes><menuOrder>1</menuOrder>"
                                                          "</project>"
                                                    : QByteArray();
        const QByteArray sessions = "<s uid=\"" + movedUID.toUtf8() +
                                    "\"><notes>moved on the phone</notes><projectUID>" + targetUID.toUtf8() +
                                    "</projectUID><date>1773100000</date><duration>2400</duration><lastModified>" +
                                    QByteArray::number(nowUnix(-60)) + "</lastModified></s>";
        const QByteArray document = doc({}, projects, sessions, {}, deletion(b->UID(), nowUnix(-60)));
        for (const char* pass : {"the phone's document", "the same document again"}) {
            SCOPED_TRACE(pass);
            apply(document);
            flush();
            EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(b->UID()));
            const auto target = app->ProjectKeeper->FindProjectByUID(targetUID);
            ASSERT_TRUE(target);
            const auto s = app->SessionKeeper->GetSession(movedUID);
            ASSERT_TRUE(s);
            EXPECT_FALSE(s->Deleted());
            EXPECT_EQ(s->myProject(), target);
            EXPECT_TRUE(target->HaveSession(s));
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 2400);
            // The work the phone left in Beta went with it.
            EXPECT_FALSE(app->SessionKeeper->GetSession(leftUID));
            int inTarget = 0;
            for (const auto& x : target->GetAllSessions())
                inTarget += x && !x->Invisible() && !x->Deleted();
            EXPECT_EQ(inTarget, 1);
            int inNoProject = 0;
            for (const auto& x : app->ProjectKeeper->GetNoProject()->GetAllSessions())
                inNoProject += x && x->UID == movedUID;
            EXPECT_EQ(inNoProject, 0);
        }
    }
}

// Case D27 (added after reading the code; kind 12): a category or project
// here took another phone's UID for its name (that phone made its own of the
// same name). A phone that still knows it by the UID it had deletes it: the
// deletion reaches it under that UID, as that phone's changes do.
TEST_F(PhoneDeletions, ADeletionUnderTheUIDARecordHadBeforeAnotherPhonesReachesIt) {
    auto travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(80));
    auto errands = newProject(QStringLiteral("Errands"));
    auto work = newSession(errands, 3600, QStringLiteral("on the road"), travel);
    auto trips = newProject(QStringLiteral("Trips"));
    auto trip = newSession(trips, 1800, QStringLiteral("a trip"));
    flush();
    const QString oldCategoryUID = travel->UID(), oldProjectUID = trips->UID(), workUID = work->UID,
                  tripUID = trip->UID;
    travel->SetLastModified(Date::fromUnixSeconds(nowUnix(-7200), 0));
    trips->LastModified = Date::fromUnixSeconds(nowUnix(-7200), 0);
    for (const auto& s : {work, trip})
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-7200), 0), true);
    work.reset();
    trip.reset();
    // Phone B's own "Travel" and "Trips".
    apply(doc("<category uid=\"C-B\"><name>Travel</name><rate>80</rate><lastModified>" +
                  QByteArray::number(nowUnix(-3600)) + "</lastModified><menuOrder>1</menuOrder></category>",
              "<project uid=\"P-B\"><name>Trips</name><lastModified>" + QByteArray::number(nowUnix(-3600)) +
                  "</lastModified><notes></notes><menuOrder>1</menuOrder></project>"));
    ASSERT_EQ(travel->UID(), QStringLiteral("C-B"));
    ASSERT_EQ(trips->UID(), QStringLiteral("P-B"));

    // Phone A deletes the category, then the project, by the UIDs it knows.
    apply(doc({}, {}, {}, {}, deletion(oldCategoryUID, nowUnix(-60))));
    flush();
    EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-B")));
    const auto s = app->SessionKeeper->GetSession(workUID);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->TheCategory(), app->CatKeeper->GetNoCategory());
    EXPECT_EQ(s->GetMoney(true, false), Currency::fromUnits(80));

    apply(doc({}, {}, {}, {}, deletion(oldProjectUID, nowUnix(-60))));
    flush();
    EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-B")));
    EXPECT_FALSE(app->SessionKeeper->GetSession(tripUID));
    EXPECT_TRUE(app->SessionKeeper->GetSession(workUID));
}
