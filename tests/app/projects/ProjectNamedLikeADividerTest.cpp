// A project whose name is "---", the text a divider row shows (a name the
// project dialog, a phone or the cloud can give): the project manager keeps
// it a project. OK leaves it in the menu at its place without putting a
// divider below the project above it, and Delete, Move and Merge act on it as
// on any other project; what the data file gives back says so.
#include "tests/app/projects/ProjectManagerFixture.h"

namespace {

std::string joined(const QStringList& list) {
    return list.join(QStringLiteral(" | ")).toStdString();
}

using Answer = UserDialogs::Answer;

class ProjectNamedLikeADivider : public ProjectManagerFixture {
protected:
    void TearDown() override {
        delete window.data();
        ProjectManagerFixture::TearDown();
    }
    // A 1h, "---" 2h, B 3h, in that menu order, no divider; saved.
    void make() { ProjectManagerFixture::make({{"A", 1}, {"---", 2}, {"B", 3}}); }
    // One manager window at a time, its active list focused.
    ProjectManager_w* open() {
        delete window.data();
        window = manager();
        window->ActiveBoxFocus = true;
        return window;
    }
    // Each row: its text, and "(project)" when it carries one, which tells a
    // project named "---" from a divider.
    static QStringList rows(const ManagerBox* list) {
        QStringList out;
        for (int i = 0; i < list->RowCount(); ++i)
            out << list->Row(i)->text(1) + (list->Row(i)->project ? "(project)" : "");
        return out;
    }
    // Each stored project with its hours, "~" for an archived one, and "|"
    // after one whose divider follows; in name order.
    QStringList stored() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            if (p->Name() == "No Project" || p->Name() == "Untitled Project")
                continue;
            int64_t seconds = 0;
            for (const auto& s : p->GetAllSessions())
                seconds += s->Invisible() ? 0 : s->DurationNotIncludingRunningTimer();
            out << QStringLiteral("%1%2 %3h%4")
                       .arg(p->Archived() ? "~" : "", p->Name())
                       .arg(seconds / 3600.0)
                       .arg(p->dividerFollows() ? "|" : "");
        }
        out.sort(Qt::CaseSensitive);
        return out;
    }
    // The regular menu: each entry's text, "(project)" when it stands for one.
    QStringList menu() const {
        QStringList names;
        ProjectKeeper_o::ProjectList projects;
        app->ProjectKeeper->GetMenu(names, projects);
        QStringList out;
        for (qsizetype i = 1; i < names.size(); ++i)
            out << names[i] + (i < qsizetype(projects.size()) && projects[size_t(i)] ? "(project)" : "");
        return out;
    }
    QPointer<ProjectManager_w> window;
};

TEST_F(ProjectNamedLikeADivider, StaysAProjectThroughTheManager) {
    enum class Act { Nothing, Delete, Archive, Merge, RenamedElsewhere };
    const struct Case {
        const char* id;
        Act act;
        QStringList asked;
        QStringList after;  // stored, after OK, save and reopen
        QStringList menu;
    } cases[] = {
        {"OK with nothing done", Act::Nothing, {}, {"--- 2h", "A 1h", "B 3h"},
         {"A(project)", "---(project)", "B(project)"}},
        {"deleted", Act::Delete,
         {"Permanently delete --- project?\n\nThis will also delete all sessions in this project\n"},
         {"A 1h", "B 3h"}, {"A(project)", "B(project)"}},
        {"archived", Act::Archive, {}, {"A 1h", "B 3h", "~--- 2h"}, {"A(project)", "B(project)"}},
        {"merged into A", Act::Merge, {"Merge Selected Projects?\n\nAll sessions will be moved into A"},
         {"A 3h", "B 3h"}, {"A(project)", "B(project)"}},
        {"B renamed --- elsewhere meanwhile", Act::RenamedElsewhere, {}, {"--- 2h", "--- 3h", "A 1h"},
         {"A(project)", "---(project)", "---(project)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        make();
        ProjectManager_w* w = open();
        EXPECT_EQ(joined(rows(w->ActiveBox)), "A(project) | ---(project) | B(project)");
        dialogs.asked.clear();
        dialogs.answers = {Answer::Yes};
        switch (c.act) {
        case Act::Nothing:
            break;
        case Act::Delete:
            select(w->ActiveBox, {"---"});
            w->ActiveBox->Delete();
            break;
        case Act::Archive:
            select(w->ActiveBox, {"---"});
            w->MoveBut_Action();
            EXPECT_EQ(joined(rows(w->ArchiveBox)), "---(project)");
            break;
        case Act::Merge:
            select(w->ActiveBox, {"A", "---"});
            w->ActiveBox->MergeSelected();
            break;
        case Act::RenamedElsewhere:
            app->ProjectKeeper->FindProject(QStringLiteral("B"), true)->SetName(QStringLiteral("---"));
            flush();
            break;
        }
        QStringList asked = dialogs.asked;
        asked.replaceInStrings("\r\n", "\n");
        EXPECT_EQ(joined(asked), joined(c.asked));
        w->OKBut_Action();
        saveAndReopen();
        EXPECT_EQ(joined(stored()), joined(c.after));
        EXPECT_EQ(joined(menu()), joined(c.menu));
        // Opened again, the window shows the menu's rows: no divider came.
        EXPECT_EQ(joined(rows(open()->ActiveBox)), joined(c.menu));
    }
}

}  // namespace
