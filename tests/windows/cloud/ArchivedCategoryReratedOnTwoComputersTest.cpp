// An archived category re-rated in an edit dialog on one of the owner's two
// computers while the other, not yet synced with it, marks one of the
// category's sessions done: after both sync, both copies hold the new rate
// on the sessions the option chose and the tick the other computer set.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/windows/categories/CategoryFixture.h"

#include "windows/categories/EditCategoryDialog.h"

#include <QRadioButton>

namespace {

class ArchivedCategoryReratedOnTwoComputers : public TwoComputers {
protected:
    void SetUp() override {
        TwoComputers::SetUp();
        scoped.emplace(&dialogs);
    }
    void TearDown() override {
        scoped.reset();
        TwoComputers::TearDown();
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

TEST_F(ArchivedCategoryReratedOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ArchivedCategoryReratedOnTwoComputers.TheRateHereAndTheTickThereBothStand";
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "archived") {
            const auto c = categoryNamed(f.value(1));
            return {c ? (c->Archived() ? "archived" : "active") : "missing"};
        }
        return carryOut(line);
    });
}

// A3 and the billed tick on two copies: Admin ($40.00,
// archived) has a1, a2 and a3 (a custom $55.00) in Site, all synced. B marks
// a1 done and syncs; A, not synced since, gives Admin $60.00 for all its
// sessions (full dialog) or for those without a custom rate (simple
// dialog), then both sync.
TEST_F(ArchivedCategoryReratedOnTwoComputers, TheRateHereAndTheTickThereBothStand) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(600));
    startOther(QStringLiteral("ArchivedCategoryReratedOnTwoComputers.OtherComputer"));
    struct Case {
        const char* row;
        bool simple;
        const char* a3;  // a3's rate in cents after both syncs
    };
    const Case cases[] = {
        {"full dialog, all sessions", false, "6000"},
        {"simple dialog, without a custom rate", true, "5500"},
    };
    int clock = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString p = c.simple ? QStringLiteral("S ") : QStringLiteral("F ");
        at(clock);
        EXPECT_EQ(onThis({"category|" + p + "Admin|4000", "project|" + p + "Site",
                          "session|" + p + "a1|" + p + "Site|" + p + "Admin",
                          "session|" + p + "a2|" + p + "Site|" + p + "Admin",
                          "session|" + p + "a3|" + p + "Site|" + p + "Admin"}),
                  QStringList());
        const auto admin = categoryNamed(p + "Admin");
        ASSERT_TRUE(admin);
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == p + "a3")
                s->SetRate(Currency::fromCents(5500));
        admin->SetArchived(true);
        flush();
        ASSERT_EQ(onThis({"sync"}), QStringList{"synced"});
        EXPECT_EQ(onOther({"sync", QStringLiteral("at|%1").arg(clock + 100), "done|" + p + "a1", "sync"}),
                  QStringList({"synced", "synced"}));

        at(clock + 200);
        {
            std::unique_ptr<EditCategoryDialogBase> d = CategoryFixture::dialogFor(c.simple, admin);
            d->Rate_f->setText(QStringLiteral("$60"));
            (c.simple ? d->ApplySpecific : d->ApplyAll)->setChecked(true);
            ASSERT_TRUE(d->ChangeCategory()) << dialogs.asked.join(" | ").toStdString();
        }
        flush();
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

        QStringList want = {"category Admin 6000", "project Site", "session a1|Site|Admin|6000|done",
                            "session a2|Site|Admin|6000|open",
                            "session a3|Site|Admin|" + QString::fromLatin1(c.a3) + "|open"};
        EXPECT_EQ(onThis({"describe|" + p}).join('\n').toStdString(), want.join('\n').toStdString()) << "on A";
        EXPECT_EQ(onOther({"sync", "describe|" + p}).join('\n').toStdString(),
                  (QStringList{"synced"} + want).join('\n').toStdString())
            << "on B";
        EXPECT_TRUE(admin->Archived()) << "on A";
        EXPECT_EQ(onOther({"archived|" + p + "Admin"}), QStringList{"archived"}) << "on B";
        clock += 1000;
    }
    stopOther();
}

}  // namespace
