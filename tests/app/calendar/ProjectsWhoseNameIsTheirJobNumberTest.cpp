// Which project takes another program's event when a project's name is no
// more than its job number (its name without the job number is empty), its
// job number is blank, or two projects share a name but for letter case:
// the event goes to the project its title names, never to one that names
// nothing.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"

namespace {

struct Named {
    const char* name;
    const char* job;
};

class ProjectsWhoseNameIsTheirJobNumber : public CalendarProgramFixture {
protected:
    // The projects, in this order, read Work (their titles' events only).
    void bind(const std::vector<Named>& projects) {
        app->CreateDefaultData();
        for (const Named& b : projects) {
            auto p = std::make_shared<Project>(QString::fromUtf8(b.name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetJobNumber(QString::fromUtf8(b.job));
            p->SetCalendar(QStringLiteral("Work"), QString(), true, false, false, Date::now());
        }
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
    }
};

// C3
TEST_F(ProjectsWhoseNameIsTheirJobNumber, C3_TheEventGoesToTheProjectItsTitleNames) {
    const struct {
        const char* id;
        std::vector<Named> projects;
        const char* title;
        const char* takenBy;  // "" for no session
        const char* job;      // the job number of the project that takes it
    } rows[] = {
        {"C3a name is the job number", {{"BN-3", "BN-3"}, {"Garden Shed", "GS-12"}}, "GS-12 roof", "Garden Shed", "GS-12"},
        {"C3b name is the job number, nothing named", {{"BN-3", "BN-3"}}, "Dentist", "", ""},
        {"C3c name is the job number, named", {{"Garden Shed", "GS-12"}, {"BN-3", "BN-3"}}, "BN-3 door", "BN-3",
         "BN-3"},
        {"C3d blank job number", {{"Barn", " "}, {"Garden Shed", "GS-12"}}, "GS-12 roof", "Garden Shed", "GS-12"},
        {"C3e names apart in case", {{"design", "DS-1"}, {"Design", "DS-2"}}, "DS-2 Design review", "Design", "DS-2"},
        {"C3f name holds the job number", {{"BN-3 Barn", "BN-3"}, {"Garden Shed", "GS-12"}}, "Garden Shed gutter",
         "Garden Shed", "GS-12"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        if (n > 0) {
            startNewShell();
            File::FileLoaded = false;
        }
        ASSERT_NO_FATAL_FAILURE(bind(row.projects));
        const QString uid = QStringLiteral("ev-%1").arg(++n);
        writeEvent(uid, "SUMMARY:" + QByteArray(row.title) +
                            "\r\nDTSTART:20260310T090000Z\r\nDTEND:20260310T100000Z\r\n");
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        ASSERT_TRUE(keeper && keeper->GetiCal(QStringLiteral("Work")));
        keeper->GetiCal(QStringLiteral("Work"))->ReadCalUpdateProjectsForced(Date());
        settle();
        auto s = app->SessionKeeper->GetSessionbyCalUID(uid);
        if (s && s->Deleted())
            s = nullptr;
        EXPECT_EQ((s && s->myProject() ? s->myProject()->Name() : QString()).toStdString(), row.takenBy);
        EXPECT_EQ((s && s->myProject() ? s->myProject()->JobNumber() : QString()).toStdString(), row.job);
        if (s)
            EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    }
}

}  // namespace
