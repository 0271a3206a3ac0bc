// A phone renames a project by its UID: only in letter case, or one of two
// projects whose names differ only in letter case. The project of that UID
// takes the name, once in the menu; its twin keeps its name, its menu entry
// and its hours; name lookups find each by its own name afterwards.
#include "tests/sync/device/DeviceSyncFixture.h"

class PhoneRenamesAmongCaseTwins : public DeviceSyncFixture {
protected:
    QByteArray projectElement(const std::shared_ptr<Project>& p, const QByteArray& name) {
        return "<project uid=\"" + p->UID().toUtf8() + "\"><name>" + name + "</name>"
               "<lastModified>" + QByteArray::number(nowUnix()) + "</lastModified></project>";
    }
    QStringList menu() {
        QStringList names;
        app->ProjectKeeper->GetMenu(names);
        names.removeFirst();
        return names;
    }
};

// E1, A2, A3
TEST_F(PhoneRenamesAmongCaseTwins, OnlyTheProjectOfThatUIDTakesTheName) {
    struct Case {
        const char* what;
        const char* phoneName;
        const char* renamedAfter;  // name the renamed project holds after
        const char* twinName;      // "" when there is no twin
    };
    const Case cases[] = {
        {"letter case only", "ACME", "ACME", ""},
        {"the lower twin to another name", "Research", "Research", "Design"},
        {"the lower twin to the upper twin's case", "DESIGN", "DESIGN", "Design"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app->ProjectKeeper->EraseAll();
        ++n;
        std::shared_ptr<Project> twin;
        if (*c.twinName) {
            twin = newProject(QString::fromUtf8(c.twinName));
            newSession(twin, 7200, "twin's two hours");
        }
        auto renamed = newProject(*c.twinName ? QString::fromUtf8(c.twinName).toLower() : QStringLiteral("acme"));
        newSession(renamed, 1800, "half an hour");
        renamed->LastModified = Date::fromUnixSeconds(nowUnix(-600), 0);
        flush();
        const QString uid = renamed->UID();
        const auto projects = app->ProjectKeeper->GetNumberofProjects();

        apply(doc({}, projectElement(renamed, c.phoneName)));
        flush();

        EXPECT_EQ(renamed->Name(), QString::fromUtf8(c.renamedAfter));
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(uid), renamed);
        EXPECT_EQ(app->ProjectKeeper->GetNumberofProjects(), projects) << "no project made or lost";
        EXPECT_DOUBLE_EQ(renamed->GetTotal(), 1800);
        EXPECT_EQ(menu().count(QString::fromUtf8(c.renamedAfter)), 1) << menu().join(',').toStdString();
        EXPECT_EQ(app->ProjectKeeper->FindProject(QString::fromUtf8(c.renamedAfter), true), renamed);
        if (twin) {
            EXPECT_EQ(twin->Name(), QString::fromUtf8(c.twinName));
            EXPECT_EQ(menu().count(QString::fromUtf8(c.twinName)), 1) << menu().join(',').toStdString();
            EXPECT_EQ(app->ProjectKeeper->FindProject(QString::fromUtf8(c.twinName), true), twin);
            EXPECT_DOUBLE_EQ(twin->GetTotal(), 7200);
            EXPECT_FALSE(twin->Deleted());
        }
        EXPECT_FALSE(menu().contains(QStringLiteral("design"))) << "the old name's entry is gone";
        EXPECT_FALSE(menu().contains(QStringLiteral("acme")));
    }
}
