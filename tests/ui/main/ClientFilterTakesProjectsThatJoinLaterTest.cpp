// A client filter names clients, and the list shows their projects' sessions:
// the projects that join a filtered client after the choice (made for it,
// moved to it, taken out of the archive) are its projects as much as those it
// had, and a project that leaves it no longer is. The same for "No Client".
// The Include options and subtotal levels a user set come back with the
// window, and the list follows them.
#include "tests/ui/main/ViewWorld.h"

#include "model/stores/ProjectKeeper_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class ClientFilterTakesProjectsThatJoinLater : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    static QString face(const ccCustomPopup* popup) { return PopupChoices::face(popup); }
    template <class Record>
    void tickRecord(ccCustomPopup* popup, const std::shared_ptr<Record>& record) {
        PopupChoices::tick(bar(), popup, [&](const PopupMenuItem& r) {
            return r.Tag.template canConvert<std::shared_ptr<Record>>() &&
                   r.Tag.template value<std::shared_ptr<Record>>() == record;
        });
    }
    // The window redraws its views after a change made elsewhere.
    void refresh() {
        flush();
        settle();
        window->TheUIState()->Update(true);
        settle();
    }
};

// Added cases G1-G4: under the client filter Acme (Design and Build, 6:00),
// each change of a project's client or archive state moves its sessions in or
// out of the list; under "No Client" alike for the projects without a client
// (Internal, 3:00).
TEST_F(ClientFilterTakesProjectsThatJoinLater, ProjectsJoiningOrLeavingAFilteredClient) {
    struct Row {
        const char* name;
        bool noClient;  // the filter is "No Client" alone, else the client Acme
        std::function<void()> change;
        int64_t seconds;  // what the list holds afterwards
    };
    const std::vector<Row> rows = {
        {"G1 a new project made for Acme, 2:00", false,
         [this] { session(projectOf(QStringLiteral("Extra"), acme), 2026, 12, 14, 9, 0, 7200); },
         8 * 3600},
        {"G2 Audit moved from Zeta to Acme", false, [this] { audit->SetClient(acme); }, 9 * 3600},
        {"G3 Build moved from Acme to Zeta", false, [this] { build->SetClient(zeta); }, 3 * 3600},
        {"G4 Audit taken from Zeta, no client", true, [this] { audit->SetClient(nullptr); }, 6 * 3600},
        {"G5 a new project without a client, 0:30", true,
         [this] { session(projectOf(QStringLiteral("Loose"), nullptr), 2026, 12, 14, 9, 0, 1800); },
         3 * 3600 + 1800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open(5);
        if (row.noClient)
            PopupChoices::tick(bar(), bar()->Popup1, QStringList{QStringLiteral("No Client")});
        else
            tickRecord(bar()->Popup1, acme);
        ASSERT_TRUE(showsSeconds(row.noClient ? 3 * 3600 : 6 * 3600)) << described();
        row.change();
        refresh();
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        // Opening the project popup lists what the list shows.
        PopupChoices::open(bar(), bar()->Popup2);
        settle();
        EXPECT_TRUE(showsSeconds(row.seconds)) << "after the project popup opened: " << described();
        // Clear the filter for the next row; undo the moves.
        PopupChoices::tick(bar(), bar()->Popup1, QStringList{});
        window->close();
        settle();
        clearViews();
        design->SetClient(acme);
        build->SetClient(acme);
        audit->SetClient(zeta);
        for (const auto& p : app->ProjectKeeper->GetRegularProjectsSortedByMenuOrder())
            if (p->Name() == QLatin1String("Extra") || p->Name() == QLatin1String("Loose"))
                app->ProjectKeeper->Delete(p);
        flush();
    }
}

// Added case G6: a project of Acme archived before the filter is chosen and
// taken out of the archive afterwards is listed again under Acme.
TEST_F(ClientFilterTakesProjectsThatJoinLater, AProjectBackFromTheArchiveIsListedUnderItsClient) {
    build->SetArchived(true);
    flush();
    open(5);
    tickRecord(bar()->Popup1, acme);
    ASSERT_TRUE(showsSeconds(3 * 3600)) << "Design alone: " << described();
    build->SetArchived(false);
    refresh();
    EXPECT_TRUE(showsSeconds(6 * 3600)) << "Design and Build: " << described();
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Acme"));
}

}  // namespace
