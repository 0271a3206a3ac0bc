// Records that bear the names of the filter bar's own rows ("Clear", "No
// Client", "Include Archived Projects", "Select All" aside, which other tests
// hold), ticked in their popups: the record ticked is the filter, the list
// shows its sessions alone, the face names it, and the popup's own check row
// stays as it was. Two projects of one name, the one ticked is the one
// listed. A project chosen and then archived or moved to another client
// stays the filter through a visit to its popup. And a timer that has just
// started under "Hide empty": its project's row has no time yet, but a
// running timer is no empty row.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

#include <QTest>

namespace {

class FilterRecordsNamedLikeTheBarsOwnRows : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    static QString face(const ccCustomPopup* popup) { return PopupChoices::face(popup); }
    // The popup opens and the user leaves ticked exactly the row of that
    // record (found by the record itself, never by its text).
    template <class Record>
    void tickRecord(ccCustomPopup* popup, const std::shared_ptr<Record>& record) {
        PopupChoices::tick(bar(), popup, [&](const PopupMenuItem& r) {
            return r.Tag.template canConvert<std::shared_ptr<Record>>() &&
                   r.Tag.template value<std::shared_ptr<Record>>() == record;
        });
    }
    // When the popup opens next: the texts of its ticked rows, a record row
    // marked "(record)" and a check row "(own)".
    QStringList ticked(ccCustomPopup* popup) {
        PopupChoices::open(bar(), popup);
        QStringList out;
        for (const auto& r : popup->PopUpValues) {
            if (!r->Selected || r->IsCommandObject())
                continue;
            const bool own = r->Tag.typeId() == QMetaType::QString;
            out << r->DisplayText + (own ? QStringLiteral(" (own)") : QStringLiteral(" (record)"));
        }
        return out;
    }
    QString subtotalOf(const QString& project) {
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i) && list()->Cell(i, 4).trimmed() == project)
                return list()->Cell(i, 7);
        return QStringLiteral("(no row)");
    }
};

// Added cases A1-A3: a client, project and category named "Clear", a client
// named "No Client", a project named "Include Archived Projects".
TEST_F(FilterRecordsNamedLikeTheBarsOwnRows, ARecordNamedLikeARowOfThePopupIsTheRecordTicked) {
    auto clearClient = app->ClientKeeper->CreateClient(QStringLiteral("Clear"));
    auto noClient = app->ClientKeeper->CreateClient(QStringLiteral("No Client"));
    auto clearProject = projectOf(QStringLiteral("Clear"), clearClient);       // 2:00
    auto archivedNamed = projectOf(QStringLiteral("Include Archived Projects"), noClient);  // 0:30
    auto old = projectOf(QStringLiteral("Old"), nullptr);  // archived, 3:00
    session(clearProject, 2026, 12, 14, 9, 0, 7200);
    session(archivedNamed, 2026, 12, 14, 13, 0, 1800);
    session(old, 2026, 12, 14, 15, 0, 10800);
    old->SetArchived(true);
    auto clearCat = Category::make(QStringLiteral("Clear"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(clearCat, true);
    session(internal, 2026, 12, 14, 17, 0, 2700, clearCat);  // 0:45
    flush();
    open(5);
    // The world's 12:00, 2:00, 0:30 and 0:45 (the archived 3:00 left out).
    ASSERT_TRUE(showsSeconds(12 * 3600 + 7200 + 1800 + 2700)) << described();

    // The client "Clear": its one project, not the popup's "Clear" command.
    tickRecord(bar()->Popup1, clearClient);
    EXPECT_TRUE(showsSeconds(7200)) << "client Clear " << described();
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("Clear"));
    EXPECT_FALSE(view().ShowNoClient());
    EXPECT_EQ(ticked(bar()->Popup1), QStringList{QStringLiteral("Clear (record)")});

    // The client "No Client": its project, not the projects without a client.
    tickRecord(bar()->Popup1, noClient);
    EXPECT_TRUE(showsSeconds(1800)) << "client No Client " << described();
    EXPECT_FALSE(view().ShowNoClient()) << "the client is not the row of projects without one";
    EXPECT_EQ(face(bar()->Popup1), QStringLiteral("No Client"));
    EXPECT_EQ(ticked(bar()->Popup1), QStringList{QStringLiteral("No Client (record)")});
    PopupChoices::tick(bar(), bar()->Popup1, QStringList{});
    ASSERT_TRUE(view().ShowAllClients());

    // The project named like the project popup's check row: that project,
    // and the archived projects still left out.
    tickRecord(bar()->Popup2, archivedNamed);
    EXPECT_TRUE(showsSeconds(1800)) << "project Include Archived Projects " << described();
    EXPECT_FALSE(view().ShowArchived()) << "ticking the project includes no archived project";
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("Include Archived Projects"));
    EXPECT_EQ(ticked(bar()->Popup2), QStringList{QStringLiteral("Include Archived Projects (record)")});

    // The project "Clear".
    tickRecord(bar()->Popup2, clearProject);
    EXPECT_TRUE(showsSeconds(7200)) << "project Clear " << described();
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("Clear"));
    EXPECT_EQ(ticked(bar()->Popup2), QStringList{QStringLiteral("Clear (record)")});
    PopupChoices::tick(bar(), bar()->Popup2, QStringList{});
    ASSERT_TRUE(view().ShowAllProjects());

    // The category "Clear".
    tickRecord(bar()->Popup3, clearCat);
    EXPECT_TRUE(showsSeconds(2700)) << "category Clear " << described();
    EXPECT_EQ(face(bar()->Popup3), QStringLiteral("Clear"));
    EXPECT_EQ(ticked(bar()->Popup3), QStringList{QStringLiteral("Clear (record)")});
}

// Added case A4: a timer started on a project with nothing else in the range,
// with "Hide empty" on and subtotals by project: the running session and its
// project's row are listed from the start, and still after ten minutes.
TEST_F(FilterRecordsNamedLikeTheBarsOwnRows, ATimerJustStartedIsNoEmptyRowUnderHideEmpty) {
    auto fresh = projectOf(QStringLiteral("Fresh"), nullptr);
    flush();
    open(5);
    PopupChoices::pick(subtotals()->Popup1, QStringLiteral("Project"));
    PopupChoices::tick(bar(), bar()->Popup5, QStringList{QStringLiteral("Hide empty")});
    ASSERT_FALSE(view().ShowZeroDurationSubtotals);
    ASSERT_EQ(subtotalOf(QStringLiteral("Fresh")), QStringLiteral("(no row)")) << "nothing timed on it yet";

    auto s = session(fresh, 2026, 12, 16, 10, 30, 0);
    s->StartTiming(false);
    flush();
    settle();
    const auto listed = [&] {
        for (const auto& x : list()->GetActiveSessions())
            if (x == s)
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil([&] { return listed() && subtotalOf(QStringLiteral("Fresh")) != QStringLiteral("(no row)"); },
                          2000))
        << "just started " << described();

    advance(600);
    window->TheUIState()->Update(true);
    settle();
    EXPECT_TRUE(waitUntil([&] { return listed() && subtotalOf(QStringLiteral("Fresh")) != QStringLiteral("(no row)"); },
                          2000))
        << "ten minutes on " << described();
}

// Added case A6: a project chosen, then archived elsewhere, stays the filter
// through a visit to the project popup: left with Escape, or with a second
// project ticked beside it (Build's 3:00 and Design's 3:00), never the one
// ticked alone, and never every project.
TEST_F(FilterRecordsNamedLikeTheBarsOwnRows, AChosenProjectArchivedSinceOutlastsAVisitToItsPopup) {
    const auto escape = [&](ccCustomPopup* popup) {
        EXPECT_TRUE(PopupChoices::whileOpen(popup, QString(), [](PopUpWindow* w) {
            QTest::keyClick(w->lbPopupList, Qt::Key_Escape);
        }));
        settle();
    };
    open(5);
    tickRecord(bar()->Popup2, build);
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
    build->SetArchived(true);
    flush();
    settle();
    ASSERT_TRUE(showsSeconds(3 * 3600)) << "the archived project is still the filter: " << described();
    // A reload of the list (a day typed, a sync) keeps showing it.
    view().SetSessionReloadNeeded(true);
    window->TheUIState()->Update(true);
    settle();
    EXPECT_TRUE(showsSeconds(3 * 3600)) << "after a reload: " << described();

    escape(bar()->Popup2);
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("Build"));
    EXPECT_TRUE(showsSeconds(3 * 3600)) << "after Escape: " << described();

    // The popup offers the chosen project ticked; Design ticked beside it.
    EXPECT_EQ(ticked(bar()->Popup2), QStringList{QStringLiteral("Build (record)")});
    PopupChoices::tickOpened(bar()->Popup2, [&](const PopupMenuItem& r) {
        const auto p = r.Tag.canConvert<std::shared_ptr<Project>>() ? r.Tag.value<std::shared_ptr<Project>>() : nullptr;
        return p && (p == build || p == design);
    });
    EXPECT_TRUE(showsSeconds(6 * 3600)) << "Build and Design: " << described();
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("Projects..."));
}

// Added case A7: under the client filter Acme, the project Build chosen and
// then moved to Zeta elsewhere: the list keeps showing Build, and a visit to
// the project popup left with Escape keeps it (its row is there, ticked).
TEST_F(FilterRecordsNamedLikeTheBarsOwnRows, AChosenProjectMovedToAnotherClientOutlastsAVisitToItsPopup) {
    session(build, 2026, 12, 14, 9, 0, 3600);  // Build 4:00, Design 3:00
    flush();
    open(5);
    tickRecord(bar()->Popup1, acme);
    ASSERT_TRUE(showsSeconds(7 * 3600)) << "Design and Build: " << described();
    tickRecord(bar()->Popup2, build);
    ASSERT_TRUE(showsSeconds(4 * 3600)) << described();
    build->SetClient(zeta);
    flush();
    settle();
    window->TheUIState()->Update(true);
    settle();
    ASSERT_TRUE(showsSeconds(4 * 3600)) << "Build is still the filter: " << described();

    EXPECT_TRUE(PopupChoices::whileOpen(bar()->Popup2, QString(), [](PopUpWindow* w) {
        QTest::keyClick(w->lbPopupList, Qt::Key_Escape);
    }));
    settle();
    EXPECT_EQ(face(bar()->Popup2), QStringLiteral("Build"));
    EXPECT_TRUE(showsSeconds(4 * 3600)) << "after Escape: " << described();
    EXPECT_EQ(ticked(bar()->Popup2), QStringList{QStringLiteral("Build (record)")});
}

// Case F1, F2: of the projects "Design" (Acme, 3:00) and "design" (no client,
// 2:00), the one ticked is the one listed, named and ticked again; the same
// after Design is ticked instead.
TEST_F(FilterRecordsNamedLikeTheBarsOwnRows, OfTwoProjectsOfOneNameTheOneTickedIsListed) {
    auto twin = projectOf(QStringLiteral("design"), nullptr);
    session(twin, 2026, 12, 14, 9, 0, 7200);
    flush();
    open(5);
    const struct {
        const char* name;
        std::shared_ptr<Project> project;
        int64_t seconds;
        const char* face;
    } rows[] = {
        {"design", twin, 7200, "design"},
        {"Design", design, 3 * 3600, "Design"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        tickRecord(bar()->Popup2, row.project);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(face(bar()->Popup2), QLatin1String(row.face));
        ASSERT_EQ(view().GetProjects().size(), 1u);
        EXPECT_EQ(view().GetProjects().front(), row.project);
        PopupChoices::open(bar(), bar()->Popup2);
        QList<std::shared_ptr<Project>> tickedProjects;
        for (const auto& r : bar()->Popup2->PopUpValues)
            if (r->Selected && r->Tag.canConvert<std::shared_ptr<Project>>())
                tickedProjects << r->Tag.value<std::shared_ptr<Project>>();
        EXPECT_EQ(tickedProjects, QList<std::shared_ptr<Project>>{row.project});
    }
}

}  // namespace
