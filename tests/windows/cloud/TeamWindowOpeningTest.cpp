// Whether a project may be shared at all, and what the project team window
// shows when it opens on one or more projects.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QLabel>
#include <QPushButton>

// Case F2: the default projects are refused by name in any letter case; a
// name that merely starts like one is not.
TEST_F(TeamWindow, OnlyTheDefaultProjectsAreRefusedBeforeSharing) {
    const struct {
        const char* name;
        bool valid;
        const char* message;
    } cases[] = {
        {"untitled project", false, "Please name your project before sharing it."},
        {"NO PROJECT", false, "The project named No Project is a default that can't be shared."},
        {"Untitled Project 2", true, ""},
        {"No Projects", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.asked.clear();
        EXPECT_EQ(AddEditProjectTeam::isProjectValid(newProject(QString::fromLatin1(c.name))), c.valid);
        EXPECT_EQ(lastAsked(), QString::fromLatin1(c.message));
    }
    dialogs.asked.clear();
    EXPECT_FALSE(AddEditProjectTeam::isProjectValid(nullptr));
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

// Case F3: the heading names up to three projects; the categories can be
// chosen for one project only; every project is filled into the list.
TEST_F(TeamWindow, TheHeadingNamesUpToThreeProjects) {
    QList<std::shared_ptr<Project>> all;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta", "Eps"})
        all << newProject(QString::fromLatin1(name));
    shareRows(all[4], 5500, {{"ann@example.org", 1, 1, ""}, {"eve@example.org", 1, 1, ""}});
    const struct {
        int count;
        const char* heading;
        bool categories;
    } cases[] = {
        {1, "Share Alpha", true},
        {2, "Share Alpha, Beta", false},
        {3, "Share Alpha, Beta, Gamma", false},
        {5, "Share Alpha, Beta, Gamma and more...", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        open(all.mid(0, c.count));
        EXPECT_EQ(team().lHeader->text(), QString::fromLatin1(c.heading));
        EXPECT_EQ(window->pbCategories->isEnabled(), c.categories);
        EXPECT_EQ(team().FindRow("eve@example.org") >= 0, c.count == 5);
    }
}
