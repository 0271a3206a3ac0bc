#pragma once

// The category managers' tests of hours on categories being deleted: a
// project "Site" with a session of its own, categories and sessions of whole
// hours made on it, the file saved and opened again, and a row of a
// manager's list chosen.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "windows/categories/CategoryListBox.h"

class CategoryHoursFixture : public ClientWindowsFixture {
protected:
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        site = add("Site");
        addSession(site, 600);
    }
    std::shared_ptr<Category> cat(const QString& name, int rate) {
        auto c = Category::make(name, Currency::fromUnits(rate), 0x112233, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    std::shared_ptr<Session> hours(int h, const QString& notes, const std::shared_ptr<Category>& c) {
        return site->AddSession(Date::now(), h * 3600, notes, c, Currency(), Currency(), QString(), true, false,
                                nullptr, false, QString(), true, false);
    }
    void saveAndReopen() {
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
        site = nullptr;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == "Site")
                site = p;
        ASSERT_NE(site, nullptr);
    }
    std::shared_ptr<Session> sessionWith(const QString& notes) const {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (const auto& s : p->GetAllSessions())
                if (s->Comment() == notes)
                    return s;
        return nullptr;
    }
    // Only c's row selected and current; false (with a failure) when the
    // list has no row for it.
    static bool selectOnly(CategoryListBox* list, const std::shared_ptr<Category>& c) {
        list->clearSelection();
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->CategoryAt(i) == c) {
                list->topLevelItem(i)->setSelected(true);
                list->setCurrentItem(list->topLevelItem(i));
                return true;
            }
        ADD_FAILURE() << "no row for " << c->Name().toStdString();
        return false;
    }

    std::shared_ptr<Project> site;
};
