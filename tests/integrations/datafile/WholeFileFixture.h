/*
 * Gives tests of whole data files a prepared application and takes it apart again. SetUp replaces
 * the current file and the sync-key store, points the preferences at a path of its own and routes
 * the module's questions to a recorder. fillStores and eraseAll act on the same stores reached
 * through app, so a test can fill, write, empty and read back, with bytesOf and writeText touching
 * the disk directly.
 */
#pragma once

// Whole data files written and read through the data-file module: the
// records fixture with the file's own stores, a file in the test's home,
// and the module's questions recorded (and answered OK unless answerOk says
// otherwise).

#include "core/changes/DeletedItemsKeeper.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "tests/integrations/datafile/CalendarDataFileFixture.h"
#include "tests/support/TestHome.h"

#include <QFile>

class WholeFileFixture : public CalendarDataFileFixture {
protected:
    void SetUp() override {
        CalendarDataFileFixture::SetUp();
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        path = TestHome::path() + QStringLiteral("/data-") + QString::number(++counter) + QStringLiteral(".bwd");
        app->Prefs->FilePath = FolderItem(path);
        File::FileLoaded = true;
        // Only a question that offers Cancel can be refused: with answerOk false it gets false,
        // while one without Cancel still gets true. The lambda captures this, so it must not
        // outlive the fixture.
        File::SetAskerForTests([this](const QString& message, bool offerCancel) {
            asked << message;
            return !offerCancel || answerOk;
        });
    }
    void TearDown() override {
        // Drops the lambda that points at this fixture before the fixture is destroyed.
        File::SetAskerForTests({});
        // A static flag, put back so that a test which set it does not change the next one.
        File::DontSave = false;
        app->SyncKeyKeeper->EraseAll();
        QFile::remove(path);
        CalendarDataFileFixture::TearDown();
    }
    static QByteArray bytesOf(const QString& file) {
        QFile f(file);
        // A file that can't be opened gives an empty array, the same result as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeText(const QString& file, const QString& text) {
        QFile f(file);
        // On failure this leaves only writeText; the calling test runs on unless it checks for the
        // failure itself.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // Every store emptied as an open does before it reads.
    void eraseAll() {
        eraseStores();
        app->ClientKeeper->EraseAll();
        app->SyncKeyKeeper->EraseAll();
        app->DeletedItems->EraseAll();
    }
    // A store with something in every block.
    void fillStores() {
        auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
        // Letters outside ASCII here, and line breaks in the notes below, show up an encoding or
        // line format that loses text.
        auto client = addClient(QStringLiteral("CL-1"), QStringLiteral("Zoë Ångström 日本"));
        auto web = newProject(QStringLiteral("Web"));
        web->SetClient(client);
        web->SetdividerFollows(true);
        web->AddSession(Date::now(), 3600, QStringLiteral("first line\nsecond line"), design, Currency(),
                        Currency(), QStringLiteral("S-1"), true, false, nullptr, false, QStringLiteral("CAL-1"),
                        true, false);
        web->AddExpense(Date::now(), 0, QStringLiteral("Taxi\nreceipt"), design, Currency::fromCents(1234),
                        Currency(), QStringLiteral("E-1"), true, false, nullptr, false, QStringLiteral("CAL-2"),
                        true);
        auto fav = newProject(QStringLiteral("Favourite"));
        fav->SetMenuFavorite(true);
        auto old = newProject(QStringLiteral("Old"));
        old->SetArchived(true);
        auto gone = newProject(QStringLiteral("Gone"));
        app->ProjectKeeper->Delete(gone);
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        app->ProjectKeeper->MenuArchiveAdd(QStringLiteral("Old"));
        app->DeletedItems->AddItem(QStringLiteral("young-uid"), Date::now());
        Date old149 = Date::now();
        // 149 days of 86400 seconds, so this entry is dated 12,873,600 seconds before the one
        // above.
        old149.SetTotalSeconds(old149.TotalSeconds() - 149 * 86400.0);
        app->DeletedItems->AddItem(QStringLiteral("old-uid"), old149);
        // A colleague with a session of their own and a team rate on "Web".
        auto bo = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bo Lund"), QStringLiteral("BL"));
        bo->Email = QStringLiteral("bo@example.com");
        // The address was assigned straight to the field, so the keeper is told before the rate is
        // set by that same address.
        app->EmployeeKeeper->MemberKeysChanged();
        web->SetEmployeeRateByEmail(QStringLiteral("bo@example.com"), Currency::fromUnits(55), false);
        web->AddSession(Date::now(), 1800, QStringLiteral("Bo's work"), design, Currency(), Currency(),
                                   QStringLiteral("S-2"), true, false, bo, false, QStringLiteral("CAL-3"), true,
                                   false);
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KEY-1"), QStringLiteral("Ann's phone"));
        app->SyncKeyKeeper->GetDeviceByKey("KEY-1")->SetLastSynced(Date::now());
        app->SyncKeyKeeper->GetDeviceByKey("KEY-1")->SetMinDateForNextSync(Date::now());
        flush();
    }

    // Shared by all tests in the process, so the paths run data-1.bwd, data-2.bwd and so on.
    static inline int counter = 0;
    QString path;
    QStringList asked;
    bool answerOk = true;
};
