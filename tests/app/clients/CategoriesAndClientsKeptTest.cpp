// Categories and clients as the data file keeps them: names of every kind,
// case twins, and what deleting a category or a client leaves behind, each
// checked again after the file is saved, closed and opened once more.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"

namespace {

class CategoriesAndClientsKept : public ClientWindowsFixture {
protected:
    std::shared_ptr<Category> category(const QString& name, int64_t rateUnits) {
        auto c = Category::make(name, Currency::fromUnits(rateUnits), 0x336699, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    std::shared_ptr<Session> session(const std::shared_ptr<Project>& p, int64_t seconds,
                                     const QString& notes, const std::shared_ptr<Category>& cat) {
        return p->AddSession(Date::now(), seconds, notes, cat, Currency(), Currency(), QString(), true, false,
                             nullptr, false, QString(), true, false);
    }
    // The categories whose name is exactly this text.
    std::vector<std::shared_ptr<Category>> categoriesNamed(const QString& name) const {
        std::vector<std::shared_ptr<Category>> out;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name() == name)
                out.push_back(c);
        return out;
    }
    std::shared_ptr<Session> sessionNoted(const QString& notes) const {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            for (const auto& s : p->GetAllSessions())
                if (s->Comment() == notes)
                    return s;
        return nullptr;
    }
    std::shared_ptr<Project> onlyProject(const QString& name) const {
        auto found = projectsNamed(name);
        return found.size() == 1 ? found.front() : nullptr;
    }
};

// A1 to A8: a name comes back as it was typed, and its session with it.
TEST_F(CategoriesAndClientsKept, NamesComeBackAsTyped) {
    const QStringList names = {
        QStringLiteral("Art\r\nWork"),                                  // A2
        QStringLiteral("Art\rWork"),                                    // A3
        QString::fromUtf8("Tab\tbed\u00A0x\u2028y"),                    // A4
        QStringLiteral("###Top"),                                       // A5
        QStringLiteral("=SUM(A1)"),                                     // A6
        QStringLiteral("<b>R&D</b>"),                                   // A6
        QString::fromUtf8("🎨Art"),                                     // A7
        QString(20000, 'x') + QString::fromUtf8("🎨"),                  // A7
        QStringLiteral("[EMPTY_LINE]"),                                 // A8
    };
    auto p = add("Web");
    for (int i = 0; i < names.size(); ++i) {
        session(p, 600, QStringLiteral("s%1").arg(i), category(names[i], 10 + i));
        client(names[i]);
    }
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    const QStringList clients = clientNames();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].left(40).toStdString());
        auto found = categoriesNamed(names[i]);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front()->Rate(), Currency::fromUnits(10 + i));
        auto s = sessionNoted(QStringLiteral("s%1").arg(i));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->TheCategory(), found.front());
        EXPECT_EQ(clients.count(names[i]), 1);
    }
}

// A1, B3: two categories whose names differ only in letter case stay two,
// each with its rate and sessions, also when one of them is deleted.
TEST_F(CategoriesAndClientsKept, CaseTwinsStayApart) {
    auto p = add("Web");
    auto upper = category("Design", 50);
    auto lower = category("design", 80);
    auto review = category("Review", 120);
    session(p, 3600, "upper", upper);
    session(p, 3600, "lower", lower);
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    for (const auto& [name, rate] : {std::pair{"Design", 50}, std::pair{"design", 80}}) {
        SCOPED_TRACE(name);
        auto found = categoriesNamed(name);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front()->Rate(), Currency::fromUnits(rate));
    }
    ASSERT_TRUE(sessionNoted("upper"));
    ASSERT_TRUE(sessionNoted("lower"));
    EXPECT_EQ(sessionNoted("upper")->TheCategory()->Name(), "Design");
    EXPECT_EQ(sessionNoted("lower")->TheCategory()->Name(), "design");

    // B3: the deletion acts on the very record asked for.
    auto reread = categoriesNamed("Design");
    ASSERT_EQ(reread.size(), 1u);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(reread.front(), categoriesNamed("Review").front()));
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    EXPECT_TRUE(categoriesNamed("Design").empty());
    ASSERT_EQ(categoriesNamed("design").size(), 1u);
    EXPECT_EQ(sessionNoted("upper")->TheCategory()->Name(), "Review");
    EXPECT_EQ(sessionNoted("lower")->TheCategory()->Name(), "design");
    EXPECT_EQ(categoriesNamed("design").front()->Rate(), Currency::fromUnits(80));
}

// B1, B2, B4: a deletion with a replacement moves every session, the
// invisible ones too, and the project defaults, and the file keeps it so.
TEST_F(CategoriesAndClientsKept, ReplacementTakesSessionsAndDefaults) {
    auto p = add("Web");
    auto design = category("Design", 50);
    auto review = category("Review", 80);
    p->SetDefaultCategory(design);
    auto seen = session(p, 3600, "seen", design);
    auto hidden = session(p, 1800, "hidden", design);
    hidden->SetInvisible(true);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, review));
    EXPECT_EQ(seen->TheCategory(), review);
    EXPECT_EQ(hidden->CategoryField(), review);  // B2
    EXPECT_EQ(p->DefaultCategory(), review);
    EXPECT_FALSE(app->CatKeeper->CategoryInUse(design));
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    EXPECT_TRUE(categoriesNamed("Design").empty());
    ASSERT_TRUE(sessionNoted("seen"));
    EXPECT_EQ(sessionNoted("seen")->TheCategory()->Name(), "Review");
    ASSERT_TRUE(onlyProject("Web"));
    EXPECT_EQ(onlyProject("Web")->DefaultCategory()->Name(), "Review");
}

// B5: a "no category" added in other letter case takes over the store's own,
// and a reopened file holds one such record.
TEST_F(CategoriesAndClientsKept, OneNoCategoryWhateverItsCase) {
    auto p = add("Web");
    auto own = app->CatKeeper->GetNoCategory();
    session(p, 600, "plain", own);
    auto added = Category::make("no category", Currency(), 0, QString());
    app->CatKeeper->AddNewCategory(added, true);
    EXPECT_EQ(app->CatKeeper->GetNoCategory(), added);
    EXPECT_EQ(sessionNoted("plain")->CategoryField(), added);
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    int named = 0;
    for (const auto& c : app->CatKeeper->GetAll(true))
        named += c->Name().compare("No Category", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(sessionNoted("plain")->TheCategory(), app->CatKeeper->GetNoCategory());
}

// D1, D2: deleting a client keeps its projects and their sessions, and a
// case twin keeps its own projects.
TEST_F(CategoriesAndClientsKept, DeletedClientLeavesProjects) {
    auto web = add("Web");
    auto old = add("Old");
    old->SetArchived(true);
    auto a1 = add("A1");
    auto b1 = add("B1");
    auto acme = client("Acme", {a1});
    auto twin = client("ACME", {web, old, b1});
    session(web, 3600, "web work", nullptr);
    app->ClientKeeper->Delete(twin);
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    EXPECT_EQ(clientNames(), QStringList{"Acme"});
    for (const char* name : {"Web", "Old", "B1"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(onlyProject(name));
        EXPECT_FALSE(onlyProject(name)->Client());
    }
    ASSERT_TRUE(onlyProject("A1"));
    ASSERT_TRUE(onlyProject("A1")->Client());
    EXPECT_EQ(onlyProject("A1")->Client()->Name(), "Acme");
    ASSERT_TRUE(sessionNoted("web work"));
    EXPECT_EQ(sessionNoted("web work")->DurationNotIncludingRunningTimer(), 3600);
}

// E1: a category deleted elsewhere, with no replacement, takes none of its
// sessions' hours with it, now or after a reopen.
TEST_F(CategoriesAndClientsKept, DeletedWithoutReplacementKeepsSessions) {
    auto p = add("Web");
    auto design = category("Design", 50);
    category("Review", 80);
    session(p, 3600, "kept", design);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, nullptr));
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    auto s = sessionNoted("kept");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
    ASSERT_TRUE(s->TheCategory());
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(s->TheCategory()->UID()), s->TheCategory())
        << "a session's category is one the store holds";
}

// E2: a category replaced twice (A into B, then B into C) is found again as
// the last one, so what still holds or names A lands where its sessions went.
TEST_F(CategoriesAndClientsKept, ReplacedTwiceFindsTheLast) {
    auto a = category("A", 10);
    auto b = category("B", 20);
    auto c = category("C", 30);
    const QString aUID = a->UID();
    const QString bUID = b->UID();
    const CatKeeper_o& store = *app->CatKeeper;
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(a, b));
    EXPECT_EQ(LiveRecord::CategoryOf(store, aUID), b);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(b, c));
    EXPECT_EQ(LiveRecord::CategoryOf(store, bUID), c);
    EXPECT_EQ(LiveRecord::CategoryOf(store, aUID), c);
    EXPECT_EQ(LiveRecord::Of(store, a), c);
}

// E3: a category's last change comes back as the same moment at every edge
// of the clock, both passes of the autumn hour included.
TEST_F(CategoriesAndClientsKept, LastChangeKeepsItsMoment) {
    const auto edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty());
    add("Web");  // a file without projects is not written
    for (int i = 0; i < edges.size(); ++i) {
        clock->setNow(localTextMs(edges[i].at));
        category(QStringLiteral("Edge %1").arg(i), 10);  // changed at that moment
    }
    // Saved and read back later than every edge: none of them lies ahead.
    clock->setNow(localTextMs("2028-03-05 12:00:00 +00:00"));
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    for (int i = 0; i < edges.size(); ++i) {
        SCOPED_TRACE(edges[i].name);
        auto found = categoriesNamed(QStringLiteral("Edge %1").arg(i));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(qint64(found.front()->LastModified().UnixSeconds()), localTextMs(edges[i].at) / 1000);
    }
}

// The same, the file saved in one half of the year and read in the other:
// which pass of the repeated hour a bare wall clock reads back as depends on
// the offset in force at the reading, not at the save.
TEST_F(CategoriesAndClientsKept, LastChangeKeepsItsMomentWhenSavedAndReadInOtherSeasons) {
    const auto edges = ClockEdges();
    ASSERT_FALSE(edges.isEmpty());
    add("Web");
    for (int i = 0; i < edges.size(); ++i) {
        clock->setNow(localTextMs(edges[i].at));
        category(QStringLiteral("Edge %1").arg(i), 10);
    }
    // Both later than every edge; one in each half of the year.
    const char* const times[][2] = {{"2028-03-05 12:00:00 +00:00", "2028-07-05 12:00:00 +00:00"},
                                    {"2028-07-05 12:00:00 +00:00", "2028-03-05 12:00:00 +00:00"}};
    for (const auto& [savedAt, readAt] : times) {
        SCOPED_TRACE(std::string("saved ") + savedAt + ", read " + readAt);
        clock->setNow(localTextMs(savedAt));
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        clock->setNow(localTextMs(readAt));
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        for (int i = 0; i < edges.size(); ++i) {
            SCOPED_TRACE(edges[i].name);
            auto found = categoriesNamed(QStringLiteral("Edge %1").arg(i));
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(qint64(found.front()->LastModified().UnixSeconds()), localTextMs(edges[i].at) / 1000);
        }
    }
}

}  // namespace
