// Texts outside ASCII on the wire to and from a phone: the name a phone gives
// in its hello is the name it is paired and asked about by, and the document
// sent to it is announced by its length in bytes, so the phone reads every
// character of it and the date request behind it.
#include "tests/sync/device/PeerFixture.h"

#include "model/project/Project.h"

namespace {

const QString kFirst = QStringLiteral("HelloBWv1");

class PhoneTextsOverTheWire : public PeerFixture {};

}  // namespace

// B3, B4.
TEST_F(PhoneTextsOverTheWire, NamesAndNotesArriveAsWritten) {
    using namespace step;
    const struct {
        const char* id;
        QString phoneName;
        QString notes;
    } rows[] = {
        {"B4 letters with marks", QStringLiteral("Zo\u00eb's iPhone"), QStringLiteral("caf\u00e9 \u2013 Stra\u00dfe")},
        {"B4 a character outside the BMP", QStringLiteral("Phone \U0001F600"), QStringLiteral("\U0001F600 at the start")},
        {"B3 right-to-left and markup", QStringLiteral("\u05d8\u05dc\u05e4\u05d5\u05df \u05e9\u05dc\u05d9"),
         QStringLiteral("<b>&amp; \u05e9\u05dc\u05d5\u05dd \U0001D11E")},
    };
    auto acme = newProject(QStringLiteral("Acme"));
    int k = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const QString key = QStringLiteral("K-%1").arg(++k);
        app->SyncKeyKeeper->EraseAll();
        dialogs = ScriptedDeviceSyncDialogs();
        dialogs.answers = {{DeviceSyncDialogs::Answer::Sync, 0}};
        auto work = newSession(acme, 600, row.notes);
        startServer();
        const PeerRun run =
            runPeer({hello(kFirst, key, row.phoneName), expect(kFirst), tellClock(), ask(0), step::apply(), goodbye()});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_EQ(dialogs.asked, QStringList{row.phoneName});
        const auto device = app->SyncKeyKeeper->GetDeviceByKey(key);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->DisplayName, row.phoneName);
        // The phone read the whole document: the session with its notes.
        const QJsonObject phoneCopy = run.store.value("sessions").toObject().value(work->GetUID()).toObject();
        EXPECT_EQ(phoneCopy.value("notes").toString(), row.notes) << run.output.toStdString();
        server.reset();
        flush();
    }
}
