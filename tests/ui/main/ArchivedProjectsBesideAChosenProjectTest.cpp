// "Include Archived Projects" ticked or unticked beside a project the user
// keeps ticked: the archived projects join or leave the list, and the
// project choice stays what the user ticked, with a client filter as
// without one. No project the user left unticked is listed and totalled.
#include "tests/ui/main/ViewWorld.h"

#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class ArchivedProjectsBesideAChosenProject : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        old = projectOf(QStringLiteral("Old"), acme);       // archived, 1:00
        gone = projectOf(QStringLiteral("Gone"), zeta);     // archived, 2:00
        loose = projectOf(QStringLiteral("Loose"), nullptr);  // archived, 0:15
        session(old, 2026, 12, 14, 9, 0, 3600);
        session(gone, 2026, 12, 14, 11, 0, 7200);
        session(loose, 2026, 12, 14, 13, 0, 900);
        session(projectOf(QStringLiteral("Second"), zeta), 2026, 12, 14, 15, 0, 1800);  // 0:30
        for (const auto& p : {old, gone, loose})
            p->SetArchived(true);
        flush();
    }
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    void tick(ccCustomPopup* popup, const QStringList& texts) { PopupChoices::tick(bar(), popup, texts); }
    // The names of the projects whose sessions the list holds, sorted.
    QStringList listedProjects() {
        QStringList out;
        for (const auto& s : list()->GetActiveSessions())
            if (auto p = s->myProject(); p && !out.contains(p->Name()))
                out << p->Name();
        out.sort();
        return out;
    }

    std::shared_ptr<Project> old, gone, loose;
};

// Added cases H1-H5: the projects listed and their time, worked by hand
// (Design, Build, Audit, Internal 3:00 each; Second of Zeta 0:30; archived Old
// of Acme 1:00, Gone of Zeta 2:00, Loose without a client 0:15).
TEST_F(ArchivedProjectsBesideAChosenProject, TheTickedProjectStaysTheChoice) {
    struct Row {
        const char* name;
        const char* client;  // ticked in the client popup first, or none
        QStringList projects;
        int64_t seconds;
        QString face;
    };
    const Row rows[] = {
        {"H1 all clients: Design with the archived projects", nullptr, {"Design", "Gone", "Loose", "Old"},
         6 * 3600 + 900, "Projects..."},
        {"H2 client Acme: Design with Acme's archived project", "Acme", {"Design", "Old"}, 4 * 3600, "Projects..."},
        {"H3 client Zeta: Audit with Zeta's archived project", "Zeta", {"Audit", "Gone"}, 5 * 3600, "Projects..."},
        {"H5 No Client: Internal with the archived projects without a client", "No Client", {"Internal", "Loose"},
         3 * 3600 + 900, "Projects..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(5);
        if (row.client)
            tick(bar()->Popup1, {QLatin1String(row.client)});
        const QString chosen = row.projects.front();
        // Design (or Audit) and "Include Archived Projects" ticked in one visit.
        tick(bar()->Popup2, {chosen, QStringLiteral("Include Archived Projects")});
        EXPECT_TRUE(view().ShowArchived());
        EXPECT_EQ(listedProjects().join(QLatin1Char(',')), row.projects.join(QLatin1Char(',')));
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(PopupChoices::face(bar()->Popup2), row.face);
        // The view read back by the next window lists the same.
        window->close();
        settle();
        open(5);
        EXPECT_EQ(listedProjects().join(QLatin1Char(',')), row.projects.join(QLatin1Char(','))) << "read back";
        EXPECT_TRUE(showsSeconds(row.seconds)) << "read back: " << described();

        // H4: the archived projects unticked again, the project kept ticked.
        tick(bar()->Popup2, {chosen});
        EXPECT_FALSE(view().ShowArchived());
        EXPECT_EQ(listedProjects().join(QLatin1Char(',')), chosen);
        EXPECT_TRUE(showsSeconds(3 * 3600)) << "the project alone: " << described();
        EXPECT_EQ(PopupChoices::face(bar()->Popup2), chosen);

        // And the archived ones ticked beside a project already chosen.
        tick(bar()->Popup2, {chosen, QStringLiteral("Include Archived Projects")});
        EXPECT_EQ(listedProjects().join(QLatin1Char(',')), row.projects.join(QLatin1Char(',')));
        EXPECT_TRUE(showsSeconds(row.seconds)) << "ticked beside a chosen project: " << described();

        window->close();
        settle();
        clearViews();
    }
}

}  // namespace
