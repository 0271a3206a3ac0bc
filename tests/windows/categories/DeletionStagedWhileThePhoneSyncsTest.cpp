// A category deleted in a manager with a replacement, staged, while a paired
// phone syncs a session into that category before the user presses OK: the
// phone's session goes where the user sent the category's hours, like the
// sessions that were there when the user chose.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

namespace {

class DeletionStagedWhileThePhoneSyncs : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        scoped.emplace(&dialogs);
        CategoryWindows::RegisterMakers();
        modal.emplace();
    }
    void TearDown() override {
        modal.reset();
        CategoryWindows::UnregisterMakers();
        scoped.reset();
        DeviceSyncFixture::TearDown();
    }
    static QByteArray sessionElement(const QString& uid, const QString& project, const QString& category) {
        const QByteArray when = QByteArray::number(nowUnix(-60));
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>from the phone</notes><projectUID>" + project.toUtf8() +
               "</projectUID><categoryUID>" + category.toUtf8() + "</categoryUID><date>" + when +
               "</date><duration>1800</duration><rate>30</rate><lastModified>" + when + "</lastModified></s>";
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
    std::optional<ModalScript> modal;
};

// C1 with a phone: Travel ($30) holds one hour in Site; the
// user deletes it with Design ($50) as its replacement. Before OK the phone
// brings half an hour in Travel. After OK both sessions are Design's and the
// store holds no session of a deleted category; Cancel instead keeps Travel
// with both.
TEST_F(DeletionStagedWhileThePhoneSyncs, ThePhonesSessionFollowsTheReplacement) {
    struct Case {
        const char* row;
        bool simple;
        bool ok;
    };
    const Case cases[] = {
        {"full manager, OK", false, true},
        {"simple manager, OK", true, true},
        {"full manager, Cancel", false, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString tag = QString::number(++round);
        auto design = newCategory(QStringLiteral("Design ") + tag, Currency::fromUnits(50));
        auto travel = newCategory(QStringLiteral("Travel ") + tag, Currency::fromUnits(30));
        newCategory(QStringLiteral("Admin ") + tag, Currency::fromUnits(40));
        auto site = newProject(QStringLiteral("Site ") + tag);
        auto mine = newSession(site, 3600, QStringLiteral("mine"), travel);
        flush();

        std::unique_ptr<QDialog> w;
        CategoryListBox* list = nullptr;
        if (c.simple) {
            auto* m = new CategoryManager_old;
            w.reset(m);
            list = m->CatBox;
        } else {
            auto* m = new CategoryManager_w;
            w.reset(m);
            list = m->CatBox;
            giveFocus(m->CatBox);
        }
        w->show();
        selectRows(list, {rowOf(list, travel)});
        modal->then(chooseReplacement(design));
        if (c.simple)
            static_cast<CategoryManager_old*>(w.get())->DeleteBut->click();
        else
            static_cast<CategoryManager_w*>(w.get())->DeleteBut->click();
        ASSERT_EQ(modal->pending(), 0u);
        ASSERT_LT(rowOf(list, travel), 0);

        const QString phoneUid = QStringLiteral("S-phone-") + tag;
        apply(doc({}, {}, sessionElement(phoneUid, site->GetUID(), travel->UID())));
        flush();
        auto phone = app->SessionKeeper->GetSession(phoneUid);
        ASSERT_TRUE(phone) << "the phone's session arrived";
        ASSERT_EQ(phone->TheCategory(), travel);

        if (c.ok) {
            if (c.simple)
                static_cast<CategoryManager_old*>(w.get())->OKBut->click();
            else
                static_cast<CategoryManager_w*>(w.get())->OKBut->click();
        } else {
            w->reject();
        }
        w.reset();
        flush();

        const auto expected = c.ok ? design : travel;
        EXPECT_EQ(CategoryWindows::StoreHolds(travel), !c.ok);
        EXPECT_EQ(mine->TheCategory(), expected) << "the session there when the user chose";
        EXPECT_EQ(phone->TheCategory(), expected) << "the session the phone brought meanwhile";
        EXPECT_EQ(phone->StoredRate(), Currency::fromUnits(c.ok ? 50 : 30));
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (size_t i = 1; i < p->Sessions.size(); ++i)
                if (auto cat = p->Sessions[i]->CategoryField())
                    EXPECT_TRUE(CategoryWindows::StoreHolds(cat))
                        << p->Sessions[i]->Comment().toStdString() << " in " << cat->Name().toStdString();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
    }
}

}  // namespace
