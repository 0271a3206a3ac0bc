// The project side of the filter bar where a project is not what it was when
// it was chosen: archived projects included before a client is chosen (the
// client's own archived projects join, no other client's), a chosen project
// archived since, and the project popup's face naming the one project a
// client had, after the client gains another. The sessions listed and their
// total are worked out by hand; the faces must say what the list holds.
#include "tests/ui/main/ViewWorld.h"

#include "model/stores/ProjectKeeper_o.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class ArchivedAndLoneProjectsInTheFilter : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    void tick(ccCustomPopup* popup, const QStringList& texts) { PopupChoices::tick(bar(), popup, texts); }
    static QString face(const ccCustomPopup* popup) { return PopupChoices::face(popup); }
    // The texts of the rows the popup offers when it opens, in order.
    QStringList rows(ccCustomPopup* popup) {
        PopupChoices::open(bar(), popup);
        QStringList out;
        for (const auto& r : popup->PopUpValues)
            out << r->DisplayText;
        return out;
    }
    // Old (Acme) 1:00 and Gone (Zeta) 2:00 on 15 December, both archived.
    void archivedPair() {
        old = projectOf(QStringLiteral("Old"), acme);
        gone = projectOf(QStringLiteral("Gone"), zeta);
        session(old, 2026, 12, 15, 13, 0, 3600);
        session(gone, 2026, 12, 15, 13, 0, 7200);
        old->SetArchived(true);
        gone->SetArchived(true);
        flush();
    }
    std::shared_ptr<Project> old, gone;
};

// F27: "Include Archived Projects" ticked first, then clients chosen: each
// client brings its own archived projects and none of the other's.
TEST_F(ArchivedAndLoneProjectsInTheFilter, ArchivedIncludedBeforeAClientIsChosenFollowTheClient) {
    archivedPair();
    open(5);
    tick(bar()->Popup2, {"Include Archived Projects"});
    ASSERT_TRUE(view().ShowArchived());
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("Projects..."));
    EXPECT_TRUE(showsSeconds(15 * 3600)) << "12:00 regular, Old 1:00, Gone 2:00: " << described();

    const struct {
        QStringList clients;
        int64_t seconds;
        const char* why;
    } steps[] = {
        {{"Acme"}, 7 * 3600, "Design 3:00, Build 3:00, Old 1:00"},
        {{"Zeta"}, 5 * 3600, "Audit 3:00, Gone 2:00"},
        {{"Acme", "Zeta"}, 12 * 3600, "both clients and both archived projects"},
        {{"No Client"}, 3 * 3600, "Internal alone: no archived project is clientless"},
        {{}, 15 * 3600, "every client again, archived still included"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.clients.join(QLatin1Char('+')).toStdString());
        tick(bar()->Popup1, s.clients);
        EXPECT_TRUE(view().ShowArchived()) << "no client choice unticks the archived projects";
        EXPECT_TRUE(showsSeconds(s.seconds)) << s.why << ": " << described();
    }
}

// F28: a project chosen and archived since stays the filter, named on the
// face, and "Clear" is there to undo it; unticking everything shows the
// regular projects left.
TEST_F(ArchivedAndLoneProjectsInTheFilter, AChosenProjectArchivedSinceStaysTheFilterUntilCleared) {
    open(5);
    tick(bar()->Popup2, {"Build"});
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    build->SetArchived(true);
    flush();
    settle();
    window->TheUIState()->Update(true);
    settle();
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("Build"));
    EXPECT_TRUE(showsSeconds(3 * 3600)) << "the archived project is still the filter: " << described();
    const QStringList offered = rows(bar()->Popup2);
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.front(), QStringLiteral("Clear")) << offered.join(QLatin1Char('|')).toStdString();
    tick(bar()->Popup2, {});
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("All Projects"));
    EXPECT_TRUE(showsSeconds(9 * 3600)) << "Design, Audit, Internal: " << described();
}

// F30: the project popup names a client's only project on its face; once the
// client has a second project (made elsewhere, with a session), the face no
// longer names the first alone while the list holds both.
TEST_F(ArchivedAndLoneProjectsInTheFilter, TheLoneProjectsNameLeavesTheFaceWhenTheClientGainsAnother) {
    auto soloCo = app->ClientKeeper->CreateClient(QStringLiteral("Solo Co"));
    auto south = projectOf(QStringLiteral("South"), soloCo);
    session(south, 2026, 12, 15, 13, 0, 7200);
    flush();
    open(5);
    tick(bar()->Popup1, {"Solo Co"});
    ASSERT_TRUE(showsSeconds(2 * 3600)) << described();
    rows(bar()->Popup2);
    settle();

    auto north = projectOf(QStringLiteral("North"), soloCo);
    session(north, 2026, 12, 14, 13, 0, 3600);
    flush();
    settle();
    window->TheUIState()->Update(true);
    settle();
    EXPECT_TRUE(showsSeconds(3 * 3600)) << "South 2:00 and North 1:00: " << described();
    EXPECT_NE(face(bar()->Popup2), QStringLiteral("South")) << "the list holds North too";
    EXPECT_TRUE(view().ShowAllProjects() || view().GetProjects().size() != 1)
        << "no project was chosen, so South alone is no filter";
}

// F32: a client with no project of its own, or only archived ones: choosing it
// lists nothing (an empty project list is no "every project"), and so does
// "No Client" when every clientless project is archived, until the archived
// projects are included.
TEST_F(ArchivedAndLoneProjectsInTheFilter, AClientWithoutRegularProjectsListsNothing) {
    archivedPair();
    auto empty = app->ClientKeeper->CreateClient(QStringLiteral("Empty Co"));
    auto shelf = app->ClientKeeper->CreateClient(QStringLiteral("Shelf Co"));
    auto shelved = projectOf(QStringLiteral("Shelved"), shelf);
    session(shelved, 2026, 12, 15, 13, 0, 1800);
    shelved->SetArchived(true);
    internal->SetArchived(true);
    flush();
    open(5);
    ASSERT_TRUE(showsSeconds(9 * 3600)) << "Design, Build, Audit: " << described();
    const struct {
        QStringList clients;
        int64_t seconds;
        int64_t withArchived;
    } rows[] = {
        {{"Empty Co"}, 0, 0},
        {{"Shelf Co"}, 0, 1800},
        {{"No Client"}, 0, 3 * 3600},
        {{"Empty Co", "Shelf Co"}, 0, 1800},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clients.join(QLatin1Char('+')).toStdString());
        tick(bar()->Popup1, row.clients);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        tick(bar()->Popup2, {"Include Archived Projects"});
        EXPECT_TRUE(showsSeconds(row.withArchived)) << "archived included: " << described();
        tick(bar()->Popup2, {});
        tick(bar()->Popup1, {});
        EXPECT_TRUE(showsSeconds(9 * 3600)) << described();
    }
}

}  // namespace

namespace {

// While archived projects are included the project face says "Projects...",
// as right after ticking them: after a client is chosen and after any later
// post of the view, never the "All Projects" of a view that leaves them out.
TEST_F(ArchivedAndLoneProjectsInTheFilter, TheProjectFaceSaysArchivedProjectsAreIncluded) {
    archivedPair();
    open(5);
    const struct {
        const char* name;
        std::function<void()> act;
        const char* face;
        int64_t seconds;
    } steps[] = {
        {"archived included", [&] { tick(bar()->Popup2, {"Include Archived Projects"}); }, "Projects...", 15 * 3600},
        {"a client chosen", [&] { tick(bar()->Popup1, {"Acme"}); }, "Projects...", 7 * 3600},
        {"another client", [&] { tick(bar()->Popup1, {"Zeta"}); }, "Projects...", 5 * 3600},
        {"the client filter cleared", [&] { tick(bar()->Popup1, {}); }, "Projects...", 15 * 3600},
        {"archived left out again", [&] { tick(bar()->Popup2, {}); }, "All Projects", 12 * 3600},
        {"a client chosen without them", [&] { tick(bar()->Popup1, {"Acme"}); }, "All Projects", 6 * 3600},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(face(bar()->Popup2).toStdString(), step.face) << "right after the choice";
        EXPECT_TRUE(showsSeconds(step.seconds)) << described();
        window->TheUIState()->Update(true);
        settle();
        EXPECT_EQ(face(bar()->Popup2).toStdString(), step.face) << "after the next post";
    }
}

}  // namespace
