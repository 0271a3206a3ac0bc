// A category given, or a project chosen, from the session list's menus for
// many sessions at once is changed inside a batch freeze, which holds back
// the windows' refreshes; every changed session still reaches the local
// sync database, so that the other copies of the account get all of them.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"
#include "tests/ui/controls/SessionMenusFixture.h"

namespace {

class SessionMenuBatchesReachTheCloud : public RecordsOnCloud {
protected:
    QString count(const QString& column, const QString& guid) {
        return peek->one(QStringLiteral("SELECT count(*) FROM session WHERE %1 = '%2'").arg(column, guid));
    }
    void choose(const QString& entry, const std::function<void()>& open) {
        MenuDriver driver;
        driver.choose(entry);
        open();
        EXPECT_TRUE(driver.waitClosed());
    }
};

// X1: 11 sessions (no freeze), 12 and 22 (frozen), from either menu.
TEST_F(SessionMenuBatchesReachTheCloud, EveryChangedSessionIsWritten) {
    auto from = newProject(QStringLiteral("Apollo"));
    auto drawing = newCategory(QStringLiteral("Drawing"), Currency::fromCents(5000));
    int made = 0;
    for (int n : {11, 12, 22}) {
        SCOPED_TRACE(n);
        auto talking = newCategory(QStringLiteral("Talking %1").arg(n), Currency::fromCents(6000));
        auto zeta = newProject(QStringLiteral("Zeta %1").arg(n));
        std::vector<std::shared_ptr<Session>> chosen;
        for (int i = 0; i < n; ++i)
            chosen.push_back(newSession(from, 600, QStringLiteral("s%1").arg(made++), drawing));
        written();
        ASSERT_EQ(count(QStringLiteral("category_guid"), talking->UID()), QStringLiteral("0"));

        choose(QStringLiteral("Talking %1").arg(n), [&] {
            auto popup = CatPopup::Create();
            popup->ShowMenu(chosen, 200, 500);
        });
        EXPECT_FALSE(app->Freeze.load());
        written();
        EXPECT_EQ(count(QStringLiteral("category_guid"), talking->UID()), QString::number(n));

        choose(QStringLiteral("Zeta %1").arg(n), [&] { ProjectPopup::Create(chosen, nullptr, nullptr, 200, 500); });
        EXPECT_FALSE(app->Freeze.load());
        written();
        EXPECT_EQ(count(QStringLiteral("project_guid"), zeta->UID()), QString::number(n));
        for (const auto& s : chosen) {
            EXPECT_EQ(s->TheCategory(), talking);
            EXPECT_EQ(s->myProject(), zeta);
        }
    }
}

}  // namespace
