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

// K2: with billed work not synced, a session the phone itself makes and
// sends ticked as billed is ticked here, and the next document the phone
// asks for (from its last sync, before it made the session) neither sends
// nor withdraws it: the phone had that state already (it sent it), and a
// deletion would drop the session its user has just entered. Another phone
// is told to drop it as any billed work, and so is the phone that made it
// once the copies differ: changed here, or changed there.
TEST_F(NewWorkThePhoneMarksAsBilled, IsNotWithdrawnFromThePhoneThatSentIt) {
    app->Prefs->WinPrefiPhoneIncludeInvoiced = false;
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-1"), QStringLiteral("Phone"));
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-2"), QStringLiteral("Tablet"));
    const auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-1"));
    const qint64 lastSync = nowUnix(-3600);
    phone->SetLastSynced(Date::fromUnixSeconds(double(lastSync), 0));
    const auto fromPhone = [&](const QByteArray& uid, const QByteArray& notes, qint64 lastModified) {
        apply(doc({}, {},
                  "<s uid=\"" + uid + "\"><notes>" + notes + "</notes><projectUID>" + acme->UID().toUtf8() +
                      "</projectUID><date>" + QByteArray::number(nowUnix(-1800)) +
                      "</date><duration>1800</duration><billed>True</billed><lastModified>" +
                      QByteArray::number(lastModified) + "</lastModified></s>"),
              0, phone);
        flush();
    };
    // The document a device asks for from the phone's last sync: whether it
    // withdraws the session; it never carries the session as a record.
    const auto withdraws = [&](const char* device, const QString& uid) {
        const QByteArray next =
            myXMLDocSync(Date::fromUnixSeconds(double(lastSync - 1), 0), QString::fromLatin1(device)).ToXML();
        const qsizetype deletions = next.indexOf("<deleted-objects");
        EXPECT_GE(deletions, 0) << next.toStdString();
        EXPECT_FALSE(next.left(deletions).contains(uid.toUtf8())) << next.toStdString();
        return next.mid(deletions).contains(uid.toUtf8());
    };
    const struct {
        const char* name;
        std::function<void(const QByteArray& uid)> since;
        const char* notesHere;  // billed work takes no change from a phone
        bool withdrawnFromThePhone;
    } rows[] = {
        {"left as it came", [](const QByteArray&) {}, "billed on the phone", false},
        {"sent again unchanged", [&](const QByteArray& uid) { fromPhone(uid, "billed on the phone", nowUnix(-60)); },
         "billed on the phone", false},
        {"changed on the phone", [&](const QByteArray& uid) { fromPhone(uid, "changed on the phone", nowUnix(30)); },
         "billed on the phone", true},
        {"changed here",
         [&](const QByteArray& uid) {
             app->SessionKeeper->GetSession(QString::fromUtf8(uid))->SetComment(QStringLiteral("changed here"));
             flush();
         },
         "changed here", true},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray uid = "S-billed-on-phone-" + QByteArray::number(++n);
        fromPhone(uid, "billed on the phone", nowUnix(-60));
        const auto s = app->SessionKeeper->GetSession(QString::fromUtf8(uid));
        ASSERT_TRUE(s && s->Ticked());
        advance(60);
        row.since(uid);
        EXPECT_EQ(s->Comment(), QString::fromLatin1(row.notesHere));
        EXPECT_EQ(withdraws("Phone", s->UID), row.withdrawnFromThePhone);
        EXPECT_TRUE(withdraws("Tablet", s->UID));
    }
}
