// A member's team rate changed here re-rates her sessions on the project; a
// phone holding one of those sessions from before edits its notes and sends
// it back with the rate it was sent. The phone's notes and the rate set here
// both stand; a rate the phone's user set is the later change and is taken.
#include "tests/sync/device/PeerFixture.h"

#include "model/stores/cEmployeeKeeper.h"

namespace {
const QString kAgain = QStringLiteral("HelloAgainBWv1");
const QString kFirst = QStringLiteral("HelloBWv1");
}  // namespace

class PhoneCopiesOfReratedWork : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        app->Prefs->WinPrefSyncCloud = false;
        File::FileLoaded = true;
        me()->Email = QStringLiteral("ann@example.com");
        acme = newProject(QStringLiteral("Acme"));
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(20));
        device = pair(QStringLiteral("K-1"), QStringLiteral("My Phone"), SyncDevice::Yes);
        flush();
        startServer();
    }
    // One conversation at the phone's clock "at" seconds after the start:
    // the phone gets our changes, then sends the given document, if any.
    PeerRun conversation(qint64 at, const QByteArray& phonesDocument = {}) {
        using namespace step;
        QJsonArray script{hello(kAgain, "K-1", "My Phone"), expect(kFirst), tellClock(), ask(0), step::apply()};
        if (!phonesDocument.isEmpty())
            script.append(QJsonObject{{"do", "send"}, {"document", QString::fromUtf8(phonesDocument)}});
        script.append(goodbye());
        script.append(silence(300));
        const PeerRun run = runPeer(script, {QStringLiteral("--now"), QString::number(nowUnix(at))});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        waitUntil([] { return false; }, 300);
        flush();
        return run;
    }
    static QString phoneRate(const PeerRun& run, const QString& uid) {
        return run.store.value(QStringLiteral("sessions")).toObject().value(uid).toObject().value(
            QStringLiteral("rate")).toVariant().toString();
    }
    std::shared_ptr<Project> acme;
    std::shared_ptr<Category> design;
    std::shared_ptr<SyncDevice> device;
};

// Case C31: Ann's hour on Acme bills her member rate of $50 and goes to the
// phone; her rate on Acme becomes $90 here, as the team window's OK sets it
// and re-rates her work; then the phone changes the hour's notes (and, in
// the last row, its rate) and syncs.
TEST_F(PhoneCopiesOfReratedWork, ThePhonesNotesAndTheNewRateBothStand) {
    const struct {
        const char* name;
        const char* phoneRate;  // what the phone sends back
        int64_t after;          // ours afterwards, in whole units
    } rows[] = {
        {"the phone changed the notes only", "50", 90},
        {"the phone set the rate itself", "70", 70},
    };
    qint64 t = 0;
    int k = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ++k;
        const QString ann = QStringLiteral("ann@example.com");
        ASSERT_TRUE(acme->SetEmployeeRateByEmail(ann, Currency::fromUnits(50), false));
        auto hour = newSession(acme, 3600, QStringLiteral("on the desk %1").arg(k), design);
        hour->SetEmployee(me());
        hour->UpdateRate();
        hour->Update(false, false, Date::fromUnixSeconds(nowUnix(t - 3600), 0), true);
        ASSERT_EQ(hour->StoredRate(), Currency::fromUnits(50));
        flush();
        advance(600);
        const PeerRun first = conversation(t + 600);
        ASSERT_EQ(phoneRate(first, hour->UID).toDouble(), 50.0) << first.output.toStdString();

        advance(600);
        ASSERT_TRUE(acme->SetEmployeeRateByEmail(ann, Currency::fromUnits(90), false));
        hour->UpdateRate();
        hour->SetLastModifiedToNow(std::nullopt);
        ASSERT_EQ(hour->StoredRate(), Currency::fromUnits(90));
        flush();
        advance(200);
        const QByteArray phones =
            "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"1000\" changesUntil=\"" +
            QByteArray::number(nowUnix(t + 1400)) +
            "\"><categories></categories><projects></projects><sessions><s uid=\"" + hour->UID.toUtf8() +
            "\"><notes>corrected on the phone</notes><projectUID>" + acme->UID().toUtf8() + "</projectUID><categoryUID>" +
            design->UID().toUtf8() + "</categoryUID><rate>" + row.phoneRate + "</rate><date>" +
            QByteArray::number(qint64(hour->TheDate().UnixSeconds())) + "</date><duration>3600</duration><lastModified>" +
            QByteArray::number(nowUnix(t + 1300)) +
            "</lastModified></s></sessions><expenses></expenses><deleted-objects></deleted-objects></bellwick-sync>";
        conversation(t + 1400, phones);
        EXPECT_EQ(hour->Comment(), QStringLiteral("corrected on the phone"));
        EXPECT_EQ(hour->StoredRate(), Currency::fromUnits(row.after));
        EXPECT_EQ(hour->GetMoney(true, false), Currency::fromUnits(row.after));
        t += 1400;
    }
}

// Case C32: the same for an expense whose amount is corrected here after the
// phone was sent it: the phone's notes and our amount both stand; an amount
// the phone's user set is the later change.
TEST_F(PhoneCopiesOfReratedWork, ThePhonesNotesAndAnAmountCorrectedHereBothStand) {
    const struct {
        const char* name;
        const char* phoneAmount;
        int64_t afterCents;
    } rows[] = {
        {"the phone changed the notes only", "12.5", 1500},
        {"the phone set the amount itself", "18", 1800},
    };
    qint64 t = 0;
    int k = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ++k;
        auto taxi = acme->AddExpense(Date::fromUnixSeconds(nowUnix(t - 7200), 0), 0, QStringLiteral("taxi %1").arg(k),
                                     design, Currency::fromCents(1250), Currency(), QString(), true, false, nullptr,
                                     false, QString(), true);
        ASSERT_TRUE(taxi);
        taxi->Update(false, false, Date::fromUnixSeconds(nowUnix(t - 3600), 0), true);
        flush();
        advance(600);
        const PeerRun first = conversation(t + 600);
        ASSERT_EQ(first.store.value(QStringLiteral("expenses")).toObject().value(taxi->UID).toObject().value(
                      QStringLiteral("amount")).toVariant().toDouble(),
                  12.5)
            << first.output.toStdString();

        advance(600);
        taxi->SetExpenseAmount(Currency::fromCents(1500));
        taxi->SetLastModifiedToNow(std::nullopt);
        flush();
        advance(200);
        const QByteArray phones =
            "<bellwick-sync version=\"1\" master=\"no\" changesSince=\"1000\" changesUntil=\"" +
            QByteArray::number(nowUnix(t + 1400)) +
            "\"><categories></categories><projects></projects><sessions></sessions><expenses><e uid=\"" +
            taxi->UID.toUtf8() + "\"><notes>taxi to the client</notes><projectUID>" + acme->UID().toUtf8() +
            "</projectUID><categoryUID>" + design->UID().toUtf8() + "</categoryUID><amount>" + row.phoneAmount +
            "</amount><date>" + QByteArray::number(qint64(taxi->TheDate().UnixSeconds())) + "</date><lastModified>" +
            QByteArray::number(nowUnix(t + 1300)) + "</lastModified></e></expenses><deleted-objects></deleted-objects>"
            "</bellwick-sync>";
        conversation(t + 1400, phones);
        EXPECT_EQ(taxi->Comment(), QStringLiteral("taxi to the client"));
        EXPECT_EQ(taxi->ExpenseAmount(), Currency::fromCents(row.afterCents));
        t += 1400;
    }
}
