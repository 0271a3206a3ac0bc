// The file's own settings block keeps names and moments written by other
// paths than the windows: a default project or category, or the last cloud
// user, named with a line end inside (a name a merged file, a sync or a
// paste brought), and backup moments before the 1904 epoch or far ahead (a
// clock set wrong). Each must come back as saved after the next start, and
// must not shift the paired phones and deletions that follow the block.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/SyncKeeperState.h"
#include "model/category/Category.h"
#include "model/stores/SyncDeviceKeeper.h"

namespace {

class FileSettingsAtTheirLimits : public LifeCycleFixture {
protected:
    void TearDown() override {
        SyncKeeper::LastLoggedInUserName.clear();
        LifeCycleFixture::TearDown();
    }
};

// Cases B1, B2, B4.
TEST_F(FileSettingsAtTheirLimits, NamesWithLineEndsComeBackAsTheDefaults) {
    const QString names[] = {
        QStringLiteral("Admin\nBilling"),
        QStringLiteral("Admin\r\nBilling"),
        QStringLiteral("Admin\rBilling"),
        QStringLiteral("Admin\u2028Billing"),
        QStringLiteral("Admin\n###Billing"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        loadNewFile();
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        auto c = Category::make(name + QStringLiteral(" cat"), Currency(), 0x445566, QString());
        app->CatKeeper->AddNewCategory(c, true);
        app->Prefs->SetDefaultProject(p);
        app->Prefs->SetDefaultCat(c);
        SyncKeeper::LastLoggedInUserName = name + QStringLiteral("@example.com");
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K1"), QStringLiteral("Ann's phone"));
        const QString projectUID = p->UID(), categoryUID = c->UID();
        p.reset();
        c.reset();

        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        const auto project = app->Prefs->GetDefaultProject();
        ASSERT_TRUE(project);
        EXPECT_EQ(project->UID(), projectUID) << project->Name().toStdString();
        EXPECT_EQ(project->Name(), name);
        const auto category = app->Prefs->GetDefaultCat();
        ASSERT_TRUE(category);
        EXPECT_EQ(category->UID(), categoryUID) << category->Name().toStdString();
        EXPECT_EQ(SyncKeeper::LastLoggedInUserName, name + QStringLiteral("@example.com"));
        const auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K1"));
        ASSERT_TRUE(phone) << "the paired phone after the block";
        startNewShell();
    }
}

// Case B5: seconds since 1904 before the epoch, a second after it and a
// century ahead come back to the second.
TEST_F(FileSettingsAtTheirLimits, BackupMomentsOutsideTheUsualYearsComeBackToTheSecond) {
    const double seconds[] = {-15778800.0, 1.0, 6311433599.0};
    for (const double s : seconds) {
        SCOPED_TRACE(s);
        loadNewFile();
        for (auto field : {&Preferences_o::BackupLastHourly, &Preferences_o::BackupLastDaily,
                           &Preferences_o::BackupLastWeekly, &Preferences_o::BackupLastMonthly}) {
            Date d = Date::now();
            d.SetTotalSeconds(s);
            (*app->Prefs).*field = d;
        }
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        for (auto field : {&Preferences_o::BackupLastHourly, &Preferences_o::BackupLastDaily,
                           &Preferences_o::BackupLastWeekly, &Preferences_o::BackupLastMonthly}) {
            const auto& d = (*app->Prefs).*field;
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(d->TotalSeconds(), s);
        }
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        startNewShell();
    }
}

}  // namespace
