// Projects whose names are equal but for letter case, or equal outright
// (two copies can give them): the order the user leaves them in the project
// manager is the order OK keeps, in the window opened again and after the
// data file is saved and opened again, although the list is otherwise in
// name order.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "windows/projects/ManagerBox.h"

namespace {

class ProjectOrderOfLookAlikeNames : public ProjectWindowsFixture {
protected:
    void SetUp() override {
        ProjectWindowsFixture::SetUp();
        app->ProjectKeeper->EraseAll();
    }
    void TearDown() override {
        delete window.data();
        ProjectWindowsFixture::TearDown();
    }
    ProjectManager_w* open() {
        delete window.data();
        window = new ProjectManager_w;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->ActiveBoxFocus = true;
        return window;
    }
    // A row: its name and its project's hours of work.
    static QString label(const ManagerRow* row) {
        int64_t seconds = 0;
        if (row->project)
            for (const auto& s : row->project->GetAllSessions())
                seconds += s->DurationNotIncludingRunningTimer();
        return QStringLiteral("%1 %2h").arg(row->text(1)).arg(seconds / 3600);
    }
    static std::string rows(const ManagerBox* list) {
        QStringList out;
        for (int i = 0; i < list->RowCount(); ++i)
            out << label(list->Row(i));
        return out.join(QStringLiteral(" | ")).toStdString();
    }
    QPointer<ProjectManager_w> window;
};

TEST_F(ProjectOrderOfLookAlikeNames, TheOrderLeftInTheWindowIsKept) {
    const struct {
        const char* id;
        QStringList names;  // made in this order, the n-th with n hours
        const char* shown;  // the window at first
        const char* moveUp; // the row moved up one, by its text and hours
        const char* kept;   // after OK, and after saving and opening again
    } cases[] = {
        {"letter case", {"alpha", "Beta", "Design", "design"}, "alpha 1h | Beta 2h | Design 3h | design 4h",
         "design 4h", "alpha 1h | Beta 2h | design 4h | Design 3h"},
        {"one name", {"alpha", "Design", "Design"}, "alpha 1h | Design 2h | Design 3h", "Design 3h",
         "alpha 1h | Design 3h | Design 2h"},
        {"left as shown", {"alpha", "Design", "design"}, "alpha 1h | Design 2h | design 3h", "",
         "alpha 1h | Design 2h | design 3h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        int hours = 0;
        for (const QString& name : c.names) {
            auto p = add(name);
            ++hours;
            for (int h = 0; h < hours; ++h)
                addSession(p, 3600);
        }
        flush();
        ProjectManager_w* w = open();
        ASSERT_EQ(rows(w->ActiveBox), c.shown);
        if (*c.moveUp) {
            ManagerBox* list = w->ActiveBox;
            list->clearSelection();
            for (int i = 0; i < list->RowCount(); ++i)
                if (label(list->Row(i)) == QString::fromLatin1(c.moveUp))
                    list->setCurrentItem(list->Row(i));  // selects it alone
            w->MoveUp_Action();
        }
        w->OKBut_Action();
        flush();
        EXPECT_EQ(rows(open()->ActiveBox), c.kept);
        delete window.data();
        saveAndReopen();
        EXPECT_EQ(rows(open()->ActiveBox), c.kept);
    }
}

}  // namespace
