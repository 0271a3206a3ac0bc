// One account on two computers: on A the user archives a project, takes it
// off the favourites, moves it in the menus or puts a divider after it,
// while on B the same project's notes are edited. These menu settings are
// the user's own (they travel beside the project's shared columns, not in
// them); once both have synced, both copies hold A's setting and B's notes,
// whenever A's change was made (before A's cycle, or while it runs).
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

namespace {

class ProjectMenuSettingsOnTwoComputers : public TwoComputers {
protected:
    // "notes|archived|favourite|order|divider" of the project of exactly
    // that name, "gone" when there is none.
    QString describeProject(const QString& name) {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == name && !p->Deleted())
                return QStringList{p->Notes(), p->Archived() ? "archived" : "-",
                                   p->MenuFavorite() ? "favourite" : "-", QString::number(p->MenuOrder()),
                                   p->dividerFollows() ? "divider" : "-"}
                    .join('|');
        return QStringLiteral("gone");
    }
    std::shared_ptr<Project> exactly(const QString& name) {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == name && !p->Deleted())
                return p;
        return nullptr;
    }
    // A setting of the menus: "archive", "unfavourite", "order <n>", "divider".
    void changeSetting(const QString& name, const QString& setting) {
        const auto p = exactly(name);
        ASSERT_TRUE(p) << name.toStdString();
        if (setting == "archive")
            p->SetArchived(true);
        else if (setting == "unfavourite")
            p->SetMenuFavorite(false);
        else if (setting.startsWith("order "))
            p->SetMenuOrder(setting.mid(6).toLongLong());
        else if (setting == "divider")
            p->SetdividerFollows(true);
        else
            ADD_FAILURE() << "no setting " << setting.toStdString();
    }
};

TEST_F(ProjectMenuSettingsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ProjectMenuSettingsOnTwoComputers.BothCopiesKeepTheSettingAndTheNotes";
    // "notes|<project>|<text>" and "describe-project|<project>" besides the
    // common commands.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "notes" && f.size() == 3) {
            const auto p = exactly(f[1]);
            if (!p)
                return {"no project " + f[1]};
            p->SetNotes(f[2]);
            flush();
            return {};
        }
        if (f[0] == "describe-project")
            return {describeProject(f.value(1))};
        return carryOut(line);
    });
}

TEST_F(ProjectMenuSettingsOnTwoComputers, BothCopiesKeepTheSettingAndTheNotes) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    struct Case {
        const char* setting;
        bool whileItRuns;
        // notes|archived|favourite|order|divider on both copies at the end
        const char* want;
    };
    const Case cases[] = {
        {"archive", false, "B's notes|archived|favourite|99999|-"},
        {"archive", true, "B's notes|archived|favourite|99999|-"},
        {"unfavourite", false, "B's notes|-|-|99999|-"},
        {"unfavourite", true, "B's notes|-|-|99999|-"},
        {"order 7", false, "B's notes|-|favourite|7|-"},
        {"order 7", true, "B's notes|-|favourite|7|-"},
        {"divider", false, "B's notes|-|favourite|99999|divider"},
        {"divider", true, "B's notes|-|favourite|99999|divider"},
    };
    const auto nameOf = [](int k) { return QStringLiteral("Menu project %1").arg(k); };
    at(100);
    for (int k = 0; k < int(std::size(cases)); ++k)
        newProject(nameOf(k));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("ProjectMenuSettingsOnTwoComputers.OtherComputer"));
    // B holds every project as A made it, then writes their notes and syncs.
    QStringList onB{"sync", "at|200"};
    for (int k = 0; k < int(std::size(cases)); ++k)
        onB << QStringLiteral("notes|%1|B's notes").arg(nameOf(k));
    onB << "sync";
    const QStringList pushed = onOther(onB);
    ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(1), "synced") << pushed.join('\n').toStdString();

    // A's settings: first those made before its cycle, then those made while
    // a cycle (its pull answered late) runs.
    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        int(std::size(cases)), [&](int k) { return cases[k].whileItRuns; },
        [&](int k) { changeSetting(nameOf(k), QString::fromLatin1(cases[k].setting)); }));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth(
        int(std::size(cases)), [&](int k) { return "describe-project|" + nameOf(k); },
        [&](int k) { return describeProject(nameOf(k)); }, [&](int k) { return std::string(cases[k].want); },
        [&](int k) {
            return std::string(cases[k].setting) + (cases[k].whileItRuns ? ", while the cycle runs" : ", before it");
        }));
    stopOther();
}

}  // namespace
