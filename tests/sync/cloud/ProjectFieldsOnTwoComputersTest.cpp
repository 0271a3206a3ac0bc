// One account on two computers: on A the user changes one of a project's
// shared fields (budget hours, budget money, job number, colour) before a
// cycle or while one runs, while on B the same project's notes are edited.
// Once both have synced, both copies hold A's field and B's notes: neither
// the other copy's row nor the echo of the cycle takes A's change back.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

namespace {

class ProjectFieldsOnTwoComputers : public TwoComputers {
protected:
    // "notes|budget hours|budget cents|job number|colour" of the project of
    // exactly that name, "gone" when there is none.
    QString describeProject(const QString& name) {
        const auto p = exactly(name);
        if (!p)
            return QStringLiteral("gone");
        return QStringList{p->Notes(), QString::number(p->BudgetedHours()),
                           QString::number(p->BudgetedMoney().toCentsRounded()), p->JobNumber(),
                           QString::number(p->IconColor(), 16)}
            .join('|');
    }
    std::shared_ptr<Project> exactly(const QString& name) {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == name && !p->Deleted())
                return p;
        return nullptr;
    }
    // "hours", "money", "job" or "colour".
    void changeField(const QString& name, const QString& field) {
        const auto p = exactly(name);
        ASSERT_TRUE(p) << name.toStdString();
        if (field == "hours")
            p->SetBudgetedHours(2.5);
        else if (field == "money")
            p->SetBudgetedMoney(Currency::fromCents(1234));
        else if (field == "job")
            p->SetJobNumber(QStringLiteral("J-17"));
        else if (field == "colour")
            p->SetIconColor(0xff0000u);
        else
            ADD_FAILURE() << "no field " << field.toStdString();
    }
};

TEST_F(ProjectFieldsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ProjectFieldsOnTwoComputers.BothCopiesKeepTheFieldAndTheNotes";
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

TEST_F(ProjectFieldsOnTwoComputers, BothCopiesKeepTheFieldAndTheNotes) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    struct Case {
        const char* field;
        bool whileItRuns;
        // notes|budget hours|budget cents|job number|colour on both copies
        const char* want;
    };
    const Case cases[] = {
        {"hours", false, "B's notes|2.5|0||123456"},  {"hours", true, "B's notes|2.5|0||123456"},
        {"money", false, "B's notes|0|1234||123456"}, {"money", true, "B's notes|0|1234||123456"},
        {"job", false, "B's notes|0|0|J-17|123456"},  {"job", true, "B's notes|0|0|J-17|123456"},
        {"colour", false, "B's notes|0|0||ff0000"},   {"colour", true, "B's notes|0|0||ff0000"},
    };
    const auto nameOf = [](int k) { return QStringLiteral("Field project %1").arg(k); };
    at(100);
    for (int k = 0; k < int(std::size(cases)); ++k)
        newProject(nameOf(k))->SetIconColor(0x123456u);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("ProjectFieldsOnTwoComputers.OtherComputer"));
    QStringList onB{"sync", "describe-project|" + nameOf(0), "at|200"};
    for (int k = 0; k < int(std::size(cases)); ++k)
        onB << QStringLiteral("notes|%1|B's notes").arg(nameOf(k));
    onB << "sync";
    const QStringList pushed = onOther(onB);
    ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(1), "|0|0||123456") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(2), "synced") << pushed.join('\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        int(std::size(cases)), [&](int k) { return cases[k].whileItRuns; },
        [&](int k) { changeField(nameOf(k), QString::fromLatin1(cases[k].field)); }));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth(
        int(std::size(cases)), [&](int k) { return "describe-project|" + nameOf(k); },
        [&](int k) { return describeProject(nameOf(k)); }, [&](int k) { return std::string(cases[k].want); },
        [&](int k) {
            return std::string(cases[k].field) + (cases[k].whileItRuns ? ", while the cycle runs" : ", before it");
        }));
    stopOther();
}

}  // namespace
