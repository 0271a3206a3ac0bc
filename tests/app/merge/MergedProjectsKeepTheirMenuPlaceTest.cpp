// Projects that another person's file brings in follow the user's own in
// the project menu, alphabetically, whatever order that person had given
// them; and the menu stays as it was after the merge once the file is saved
// and opened by the next start.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

namespace {

class MergedProjectsMenuPlace : public OtherPersonsFilesFixture {
protected:
    // Dana's file: her projects in this order, each with the menu order
    // given (0: left as a new project has it) and one session.
    QString danasProjects(const QString& name, const std::vector<std::pair<const char*, int64_t>>& projects) {
        const QString path = dir->path() + QLatin1Char('/') + name;
        app->Prefs->UserName = QStringLiteral("Dana Lee");
        app->Prefs->UserInitials = QStringLiteral("DL");
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        std::vector<std::shared_ptr<Project>> made;
        for (const auto& [n, order] : projects) {
            auto p = std::make_shared<Project>(QString::fromLatin1(n), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            if (order)
                p->SetMenuOrder(order);
            made.push_back(p);
        }
        app->AfterDataCreated();
        for (const auto& p : made)
            addSession(p, 1800, p->Name() + QStringLiteral(" work"));
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        return path;
    }
    QStringList menu() const {
        QStringList names;
        app->ProjectKeeper->GetMenu(names);
        return names.mid(1);
    }
};

}  // namespace

// Case C2.
TEST_F(MergedProjectsMenuPlace, MergedProjectsFollowTheUsersOwnAndStayThere) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int64_t>> danas;
        int64_t webOrder;  // the user's own project, 0 as a new project has it
    } rows[] = {
        {"Dana's ordered by hand, Zeta first", {{"Zeta", 1}, {"Alpha", 2}}, 0},
        {"Dana's as new projects are", {{"Zeta", 0}, {"Alpha", 0}}, 0},
        {"both ordered by hand", {{"Zeta", 1}, {"Alpha", 2}}, 3},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = danasProjects(QStringLiteral("dana%1.bwd").arg(++n), row.danas);
        auto web = loadNewFile();
        if (row.webOrder) {
            web->SetMenuOrder(row.webOrder);
            app->ProjectKeeper->ReorderMenuByMenuOrder();
        }
        ASSERT_TRUE(File::SaveFile());
        const QStringList own = menu();
        ASSERT_TRUE(own.contains(QStringLiteral("Web"))) << own.join(" | ").toStdString();
        merge(file);
        checkNowAndAfterAReopen(dataPath(), [&] {
            EXPECT_EQ(menu().join(" | ").toStdString(), (own + QStringList{"Alpha", "Zeta"}).join(" | ").toStdString());
        });
        startNewShell();
    }
}
