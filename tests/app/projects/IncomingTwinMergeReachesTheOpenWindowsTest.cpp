// The other copy of the account sends a project named like one held here in
// another letter case: the two are merged (or, both shared, one renamed)
// while the main window lists every session and the project manager is
// open. Every open window then lists the project kept, once, with all the
// sessions, exactly as a window built afresh lists them, and the data file
// keeps them.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "tests/sync/model/SharingDatabase.h"
#include "windows/projects/ManagerBox.h"
#include "windows/projects/ProjectManager_w.h"
#include "windows/projectwin/ProjectWin.h"

namespace {

// Merges an incoming project row into an open data file and compares what each open view lists
// before a reload and after one. The single test runs once per case: it fills the held project
// with 22 sessions, opens a main window, a project manager and a project window on it, then hands
// a row built by projectRow to the project keeper. The static helpers turn a menu, a manager or a
// session listing into plain strings or counts, so that the views can be checked against one
// expected list. The views must be open before the row arrives, since their state after the merge
// is what is tested.
class IncomingTwinMergeReachesTheOpenWindows : public MainWindowProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ProjectManager_w*>(w) ||
               qobject_cast<ProjectWin*>(w);
    }
    std::shared_ptr<DataToFromSync> projectRow(const QString& uid, const QString& name, qint64 modified,
                                               qint64 group) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("name", name);
        r->AddDataPublic("last_modified", QString::number(modified));
        // A group of 0 leaves the column out altogether, so in B1 and B2 the row carries no
        // zgroup_id rather than one holding "0".
        if (group)
            r->AddDataPublic("zgroup_id", QString::number(group));
        return r;
    }
    // The project rows of a popup, as text.
    static QStringList menuRows(const ProjectsMenu_o* menu) {
        QStringList out;
        // Rows without valid project data, and rows with empty text, are passed over.
        for (int i = 0; i < menu->count(); ++i)
            if (menu->itemData(i, ProjectsMenu_o::kProjectRole).isValid() && !menu->itemText(i).isEmpty())
                out << menu->itemText(i);
        return out;
    }
    static QStringList managerRows(const ProjectManager_w* w) {
        QStringList out;
        // Active rows come before archived ones, and the expected lists are compared in that
        // order.
        for (const ManagerBox* list : {w->ActiveBox, w->ArchiveBox})
            for (int i = 0; i < list->RowCount(); ++i)
                if (!list->Row(i)->isDivider())
                    out << list->Row(i)->text(1);
        return out;
    }
    // Keeps order and repeats, so a project listed twice still fails the comparison. Letter case
    // is ignored only when choosing names; the text returned keeps its own.
    static QStringList only(QStringList names, const QStringList& keep) {
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [&](const QString& n) { return !keep.contains(n, Qt::CaseInsensitive); }),
                    names.end());
        return names;
    }
    // Session lines of a listing that name the project.
    static int linesOf(const QString& listed, const QString& project) {
        // Counts lines starting with "D" whose first "|" field, less its first two characters and
        // outer blanks, equals the name. The comparison minds letter case, so "design" and
        // "Design" are counted apart.
        int n = 0;
        for (const QString& line : listed.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1Char('D')) &&
                line.section(QLatin1Char('|'), 0, 0).mid(2).trimmed() == project)
                ++n;
        return n;
    }
};

// 06r15-B1, B2, B3, B4, D4: 22 half hours of "Design" held here (11:00).
TEST_F(IncomingTwinMergeReachesTheOpenWindows, EveryWindowListsTheProjectKeptOnce) {
    const struct {
        const char* id;
        qint64 rowAge;   // seconds the row's last change lies after the held one's
        qint64 heldGroup, rowGroup;
        QStringList listed;  // the design projects every window lists after
        const char* withSessions;
    } cases[] = {
        {"B1 the row is newer: held merged into it", 600, 0, 0, {"design"}, "design"},
        {"B2 the held is newer: the row merged into it", -600, 0, 0, {"Design"}, "Design"},
        {"B3 both shared, the row older: it is renamed", -600, 5, 6, {"Design", "designAS"}, "Design"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A fatal failure inside a helper ends only that helper; the macro ends the test as well.
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->Prefs->ShowDurationAs = 0;
        app->Prefs->UserInitials = QStringLiteral("AS");
        if (c.heldGroup)
            design->SetGroup_id(c.heldGroup);
        // No two sessions share a start: i = 7 falls on March 4 at 9:00, and the last, i = 21, on
        // March 3 at 12:00.
        for (int i = 0; i < 22; ++i)
            design->AddSession(Date::fromLocalFields(2026, 3, 2 + i % 5, 8 + i / 5), 1800,
                               QStringLiteral("half %1").arg(i), nullptr, Currency(), Currency(), QString(), true,
                               false, nullptr, false, QString(), true, false);
        // Set after the group and the sessions, because the row's age is reckoned from this
        // moment.
        design->LastModified = Date::now();
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
        ASSERT_NE(list, nullptr);
        deliverPosts(*app);
        auto* manager = new ProjectManager_w;
        // Closing must not delete the manager, which is read after the merge and deleted by hand
        // below.
        manager->setAttribute(Qt::WA_DeleteOnClose, false);
        manager->show();
        // The QPointer turns null if the merge deletes this window, so the later assertion fails
        // instead of reading freed memory.
        QPointer<ProjectWin> version1 = new ProjectWin(design);
        version1->show();
        ASSERT_EQ(linesOf(listing(*list), "Design"), 22) << listing(*list).toStdString();

        // The account's local sync database, which the row's import reads.
        auto db = std::make_unique<SharingDatabase>(*app->Dravik);
        // The employee's id and email match the account values set just below.
        db->exec("CREATE TABLE project (guid TEXT, zuser_id INTEGER);"
                 "CREATE TABLE employee (guid INTEGER, email TEXT);"
                 "INSERT INTO employee VALUES (42, 'ann@example.org');");
        app->Dravik->AccountEmail = QStringLiteral("ann@example.org");
        app->Dravik->CurrentUserID = 42;
        // In Unix seconds, like the row's own time: 600 puts the row ten minutes after the held
        // project, -600 ten minutes before.
        const qint64 held = qint64(Utils::GetUnixTimeFromDate(design->LastModified));
        // The second character of the case id makes the UID distinct, "P-twin-1" for B1.
        EXPECT_TRUE(app->ProjectKeeper->ReceiveBC(QVariant::fromValue(
            projectRow(QStringLiteral("P-twin-%1").arg(c.id[1]), QStringLiteral("design"), held + c.rowAge,
                       c.rowGroup))));
        deliverPosts(*app);
        QCoreApplication::processEvents();
        // A second delivery takes up whatever the event pass has posted.
        deliverPosts(*app);
        app->Dravik->CloseDB();
        app->Dravik->CurrentUserID = 0;
        db.reset();

        // Both spellings are needed: the check after the reopen minds letter case, unlike only().
        const QStringList designs = {"design", "Design", "designAS"};
        EXPECT_EQ(only(menuRows(main->MainProjectsMenu()), designs), c.listed) << "the main window's menu";
        EXPECT_EQ(only(managerRows(manager), designs), c.listed) << "the open project manager";
        const auto kept = app->ProjectKeeper->FindProject(QString::fromLatin1(c.withSessions), true);
        ASSERT_TRUE(kept);
        ASSERT_TRUE(version1);
        EXPECT_EQ(version1->CurrentProject, kept) << "the version-1 window on Design";
        // Taken before UpdateSessions, or the comparison below would set one rebuilt list against
        // another.
        const QString shown = listing(*list);
        EXPECT_EQ(linesOf(shown, QString::fromLatin1(c.withSessions)), 22) << shown.toStdString();
        list->UpdateSessions();
        deliverPosts(*app);
        EXPECT_EQ(shown.toStdString(), listing(*list).toStdString()) << "as a fresh build lists it";
        // Never shown, so its rows are those it has once constructed.
        auto* fresh = new ProjectManager_w;
        EXPECT_EQ(only(managerRows(fresh), designs), c.listed) << "a project manager opened now";
        delete fresh;
        delete manager;

        // Kept by the data file: the sessions in the project kept.
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        QStringList back;
        // Counts only sessions held by the project kept, so any left under another name would
        // bring the total below 22.
        int sessions = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (designs.contains(p->Name())) {
                back << p->Name();
                if (p->Name() == QString::fromLatin1(c.withSessions))
                    for (const auto& s : p->GetAllSessions())
                        sessions += s && s->Comment().startsWith(QStringLiteral("half ")) ? 1 : 0;
            }
        // Both lists are sorted because the order in which the keeper returns projects is not
        // under test.
        back.sort();
        QStringList expected = c.listed;
        expected.sort();
        EXPECT_EQ(back, expected);
        EXPECT_EQ(sessions, 22);
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
