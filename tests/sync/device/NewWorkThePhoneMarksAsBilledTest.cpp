// Work new to us that the phone already marks as billed: filed unticked
// here, the next invoice would bill it a second time. (The tick of work we
// hold stays ours: PhoneSessionFields.)
#include "tests/sync/device/DeviceSyncFixture.h"

class NewWorkThePhoneMarksAsBilled : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        acme = newProject(QStringLiteral("Acme"));
    }
    std::shared_ptr<Project> acme;
};

// C41-22
TEST_F(NewWorkThePhoneMarksAsBilled, IsTickedAsBilledHere) {
    const struct {
        const char* name;
        bool expense;
        const char* billed;  // null: left out
        bool ticked;
    } rows[] = {
        {"session True", false, "True", true},   {"session true", false, "true", true},
        {"session False", false, "False", false}, {"session left out", false, nullptr, false},
        {"session yes", false, "yes", false},     {"expense True", true, "True", true},
        {"expense False", true, "False", false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString uid = QStringLiteral("W-billed-%1").arg(++n);
        const QByteArray billed = row.billed ? "<billed>" + QByteArray(row.billed) + "</billed>" : QByteArray();
        const QByteArray common = "<notes>n</notes><projectUID>" + acme->UID().toUtf8() +
                                  "</projectUID><date>1773100000</date>" + billed + "<lastModified>" +
                                  QByteArray::number(nowUnix()) + "</lastModified>";
        if (row.expense)
            apply(doc({}, {}, {}, "<e uid=\"" + uid.toUtf8() + "\">" + common + "<amount>25</amount></e>"));
        else
            apply(doc({}, {}, "<s uid=\"" + uid.toUtf8() + "\">" + common +
                                  "<rate>40</rate><duration>5400</duration></s>"));
        flush();
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->IsExpense(), row.expense);
        EXPECT_EQ(s->GetTicked(), row.ticked);
        // The rest of the element is applied as ever.
        if (row.expense)
            EXPECT_EQ(s->ExpenseAmount(), Currency::fromUnits(25));
        else
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 5400);
        EXPECT_TRUE(acme->HaveSession(s));
    }
}

// K2, left: with billed work not synced, a session the phone itself makes
// and sends ticked as billed is ticked here, and the next document the phone
// asks for (from its last sync, before it made the session) withdraws it as
// billed work: the phone drops the session its user has just entered. The
// phone had that state already (it sent it); there is nothing to withhold.
// Disabled: the builder withdraws every billed session changed since the
// date asked for, and has no way yet to tell the phone's own from ours.
TEST_F(NewWorkThePhoneMarksAsBilled, DISABLED_IsNotWithdrawnFromThePhoneThatSentIt) {
    app->Prefs->WinPrefiPhoneIncludeInvoiced = false;
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-1"), QStringLiteral("Phone"));
    const auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"));
    const qint64 lastSync = nowUnix(-3600);
    phone->SetLastSynced(Date::fromUnixSeconds(double(lastSync), 0));
    apply(doc({}, {},
              "<s uid=\"S-billed-on-phone\"><notes>billed on the phone</notes><projectUID>" + acme->UID().toUtf8() +
                  "</projectUID><date>" + QByteArray::number(nowUnix(-1800)) +
                  "</date><duration>1800</duration><billed>True</billed><lastModified>" +
                  QByteArray::number(nowUnix(-60)) + "</lastModified></s>"),
          0, phone);
    flush();
    const auto s = app->SessionKeeper->GetSession(QStringLiteral("S-billed-on-phone"));
    ASSERT_TRUE(s && s->Ticked());
    advance(60);
    // The phone's next request, from its last sync on its own clock.
    const QByteArray next =
        myXMLDocSync(Date::fromUnixSeconds(double(lastSync - 1), 0), QStringLiteral("Phone")).ToXML();
    const qsizetype deletions = next.indexOf("<deleted-objects");
    ASSERT_GE(deletions, 0) << next.toStdString();
    EXPECT_FALSE(next.mid(deletions).contains("S-billed-on-phone")) << next.toStdString();
}
