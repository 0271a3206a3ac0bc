// Starting Wi-Fi sync asks about each paired device in turn. Devices are
// told apart by their keys: two phones of one name (a family's two "Ann's
// iPhone", or one in capitals) each keep the answer given to their own
// question, so the phone the user refused does not start taking the data.
#include "tests/windows/preferences/PrefWinFixture.h"

#include <gtest/gtest.h>

namespace {

using ResumingDevicesOfOneName = PrefWinFixture;

TEST_F(ResumingDevicesOfOneName, EachDeviceKeepsTheAnswerToItsOwnQuestion) {
    const QString name = QStringLiteral("Ann's iPhone");
    struct Row {
        const char* key;
        QString name;
        UserDialogs::Answer answer;
        int allowed;  // SyncAllowed afterwards
    };
    const std::vector<Row> rows = {
        {"k1", name, UserDialogs::Answer::No, int(SyncDevice::No)},
        {"k2", name, UserDialogs::Answer::Yes, int(SyncDevice::Yes)},
        {"k3", name.toUpper(), UserDialogs::Answer::No, int(SyncDevice::No)},
        {"k4", name, UserDialogs::Answer::Yes, int(SyncDevice::Yes)},
    };
    for (const Row& r : rows) {
        app->SyncKeyKeeper->AddSyncKey(QString::fromLatin1(r.key), r.name);
        app->SyncKeyKeeper->GetDeviceByKey(QString::fromLatin1(r.key))->SyncAllowed = int(SyncDevice::Yes);
    }
    ASSERT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 4) << "one name, four devices";
    setModes(false, false);
    Pref_win* w = Pref_win::Instance();
    w->show();
    w->StateTransition(3);  // sync off: every device refused
    for (const Row& r : rows)
        ASSERT_EQ(app->SyncKeyKeeper->GetDeviceByKey(QString::fromLatin1(r.key))->SyncAllowed, int(SyncDevice::No));

    dialogs.asked.clear();
    dialogs.answers.clear();
    for (const Row& r : rows)
        dialogs.answers << r.answer;
    w->StateTransition(10);
    QStringList expected;
    for (const Row& r : rows)
        expected << QStringLiteral("Resume syncing with ") + r.name + QStringLiteral("?");
    EXPECT_EQ(dialogs.asked, expected);
    for (const Row& r : rows)
        EXPECT_EQ(app->SyncKeyKeeper->GetDeviceByKey(QString::fromLatin1(r.key))->SyncAllowed, r.allowed) << r.key;
}

}  // namespace
