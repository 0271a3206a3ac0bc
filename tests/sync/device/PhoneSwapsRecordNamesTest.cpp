// A phone renames records by their UIDs so that names pass from one record
// to another in one document: two projects swap their names, three rotate
// them, in either order of the elements. Each record keeps its own hours,
// its favourite mark and its extras entry under the name it now has, and
// every name lookup and menu row finds the record that holds the name. The
// same for two categories and their rates.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"

class PhoneSwapsRecordNames : public DeviceSyncFixture {
protected:
    static QByteArray projectElement(const QString& uid, const QString& name) {
        return "<project uid=\"" + uid.toUtf8() + "\"><name>" + name.toUtf8() + "</name><lastModified>" +
               QByteArray::number(nowUnix()) + "</lastModified></project>";
    }
    static QByteArray categoryElement(const QString& uid, const QString& name, const char* rate) {
        return "<category uid=\"" + uid.toUtf8() + "\"><name>" + name.toUtf8() + "</name><rate>" + rate +
               "</rate><lastModified>" + QByteArray::number(nowUnix()) + "</lastModified></category>";
    }
};

// Cases R7, R8: "Design" (1 h, a favourite), "Web" (2 h) and
// "Print" (30 min, on the extras menu, so off the regular one); the phone
// gives them the names in the row, all in one document.
TEST_F(PhoneSwapsRecordNames, EachProjectKeepsItsWorkAndItsMenuEntriesUnderItsNewName) {
    const struct {
        const char* what;
        const char* design;  // the name the phone gives each project
        const char* web;
        const char* print;
        bool reversed;       // the elements in the other order
    } rows[] = {
        {"Design and Web swap", "Web", "Design", "Print", false},
        {"Design and Web swap, Web's element first", "Web", "Design", "Print", true},
        {"swap in other letter case", "web", "design", "Print", false},
        {"three rotate", "Web", "Print", "Design", false},
        {"three rotate, last element first", "Web", "Print", "Design", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        app->ProjectKeeper->EraseAll();
        auto design = newProject(QStringLiteral("Design"));
        auto web = newProject(QStringLiteral("Web"));
        auto print = newProject(QStringLiteral("Print"));
        newSession(design, 3600, QStringLiteral("design work"));
        newSession(web, 7200, QStringLiteral("web work"));
        newSession(print, 1800, QStringLiteral("print work"));
        design->SetMenuFavorite(true);
        web->SetMenuFavorite(false);
        print->SetMenuFavorite(false);
        app->ProjectKeeper->MenuAddExtra(QStringLiteral("Print"));
        for (const auto& p : {design, web, print})
            p->LastModified = Date::fromUnixSeconds(nowUnix(-600), 0);
        flush();

        QList<QByteArray> elements = {projectElement(design->UID(), QString::fromUtf8(row.design)),
                                      projectElement(web->UID(), QString::fromUtf8(row.web)),
                                      projectElement(print->UID(), QString::fromUtf8(row.print))};
        if (row.reversed)
            std::reverse(elements.begin(), elements.end());
        auto reader = apply(doc({}, elements.join()));
        flush();
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();

        const struct {
            std::shared_ptr<Project> project;
            const char* name;
            double seconds;
        } expected[] = {{design, row.design, 3600}, {web, row.web, 7200}, {print, row.print, 1800}};
        QStringList menu;
        ProjectKeeper_o::ProjectList menuProjects;
        app->ProjectKeeper->GetMenu(menu, menuProjects);
        QStringList extras;
        ProjectKeeper_o::ProjectList extrasProjects;
        app->ProjectKeeper->GetExtrasMenu(extras, extrasProjects);
        for (const auto& e : expected) {
            const QString name = QString::fromUtf8(e.name);
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(e.project->Name(), name);
            EXPECT_DOUBLE_EQ(e.project->GetTotal(), e.seconds);
            EXPECT_EQ(app->ProjectKeeper->FindProject(name, true), e.project);
            EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(e.project->UID()), e.project);
            const QStringList& shown = e.project == print ? extras : menu;
            const auto& rows = e.project == print ? extrasProjects : menuProjects;
            EXPECT_EQ(shown.count(name), 1) << shown.join(',').toStdString();
            const auto at = shown.indexOf(name);
            if (at >= 0)
                EXPECT_EQ(rows.at(size_t(at)), e.project) << "the menu row of " << e.name << " is another project's";
            else
                ADD_FAILURE() << "no menu row for " << e.name;
        }
        EXPECT_EQ(menu.size(), 3) << menu.join(',').toStdString();
        EXPECT_TRUE(design->MenuFavorite());
        EXPECT_FALSE(web->MenuFavorite());
        EXPECT_FALSE(print->MenuFavorite());
        const QStringList favourites = app->ProjectKeeper->GetNameList(ProjectKeeper_o::MenuKind::Favorites);
        EXPECT_TRUE(favourites.contains(QString::fromUtf8(row.design))) << favourites.join(',').toStdString();
        EXPECT_FALSE(favourites.contains(QString::fromUtf8(row.web))) << favourites.join(',').toStdString();
    }
}

// Case C6: "Travel" at 50 an hour and "Meals" at 20, each with an
// hour of work; the phone swaps their names, keeping each one's rate.
TEST_F(PhoneSwapsRecordNames, EachCategoryKeepsItsRateAndWorkUnderItsNewName) {
    auto travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(50));
    auto meals = newCategory(QStringLiteral("Meals"), Currency::fromUnits(20));
    auto p = newProject(QStringLiteral("Client"));
    auto onTravel = newSession(p, 3600, QStringLiteral("driving"), travel);
    auto onMeals = newSession(p, 3600, QStringLiteral("lunch"), meals);
    travel->SetLastModified(Date::fromUnixSeconds(nowUnix(-600), 0));
    meals->SetLastModified(Date::fromUnixSeconds(nowUnix(-600), 0));
    flush();

    auto reader = apply(doc(categoryElement(travel->UID(), QStringLiteral("Meals"), "50") +
                            categoryElement(meals->UID(), QStringLiteral("Travel"), "20")));
    flush();
    EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
    EXPECT_EQ(travel->Name(), QStringLiteral("Meals"));
    EXPECT_EQ(meals->Name(), QStringLiteral("Travel"));
    EXPECT_EQ(travel->Rate(), Currency::fromUnits(50));
    EXPECT_EQ(meals->Rate(), Currency::fromUnits(20));
    EXPECT_EQ(app->CatKeeper->FindCategory(QStringLiteral("Meals"), true), travel);
    EXPECT_EQ(app->CatKeeper->FindCategory(QStringLiteral("Travel"), true), meals);
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(travel->UID()), travel);
    EXPECT_EQ(onTravel->TheCategory(), travel);
    EXPECT_EQ(onMeals->TheCategory(), meals);
}
