// One account on two computers: on A the user moves a category in the menus
// or puts a divider after it, while on B the same category's rate changes.
// The menu place and the divider are the user's own (they travel beside the
// category's shared columns, not in them); once both have synced, both
// copies hold A's setting and B's rate, whenever A's change was made (before
// A's cycle, or while it runs).
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

namespace {

class CategoryMenuSettingsOnTwoComputers : public TwoComputers {
protected:
    // "rate|order|divider" of the category of that name, "gone" when there
    // is none.
    QString describeCategory(const QString& name) {
        const auto c = categoryNamed(name);
        if (!c)
            return QStringLiteral("gone");
        return QStringList{QString::number(c->Rate().toCentsRounded()), QString::number(c->MenuOrder()),
                           c->DividerFollows() ? "divider" : "-"}
            .join('|');
    }
    // A setting of the menus: "order <n>" or "divider".
    void changeSetting(const QString& name, const QString& setting) {
        const auto c = categoryNamed(name);
        ASSERT_TRUE(c) << name.toStdString();
        if (setting.startsWith("order "))
            c->SetMenuOrder(setting.mid(6).toLongLong());
        else if (setting == "divider")
            c->SetDividerFollows(true);
        else
            ADD_FAILURE() << "no setting " << setting.toStdString();
    }
};

TEST_F(CategoryMenuSettingsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by CategoryMenuSettingsOnTwoComputers.BothCopiesKeepTheSettingAndTheRate";
    // "describe-category|<category>" besides the common commands.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "describe-category")
            return {describeCategory(f.value(1))};
        return carryOut(line);
    });
}

TEST_F(CategoryMenuSettingsOnTwoComputers, BothCopiesKeepTheSettingAndTheRate) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    struct Case {
        const char* setting;
        bool whileItRuns;
        // rate|order|divider on both copies at the end
        const char* want;
    };
    const Case cases[] = {
        {"order 7", false, "4500|7|-"},
        {"order 7", true, "4500|7|-"},
        {"divider", false, "4500|99999|divider"},
        {"divider", true, "4500|99999|divider"},
    };
    const auto nameOf = [](int k) { return QStringLiteral("Menu category %1").arg(k); };
    at(100);
    for (int k = 0; k < int(std::size(cases)); ++k)
        newCategory(nameOf(k), Currency::fromCents(3000));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    for (int k = 0; k < int(std::size(cases)); ++k)
        ASSERT_EQ(describeCategory(nameOf(k)).toStdString(), "3000|99999|-");

    startOther(QStringLiteral("CategoryMenuSettingsOnTwoComputers.OtherComputer"));
    // B holds every category as A made it, then gives each a new rate and
    // syncs.
    QStringList onB{"sync", "at|200"};
    for (int k = 0; k < int(std::size(cases)); ++k)
        onB << QStringLiteral("category-rate|%1|4500").arg(nameOf(k));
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
        int(std::size(cases)), [&](int k) { return "describe-category|" + nameOf(k); },
        [&](int k) { return describeCategory(nameOf(k)); }, [&](int k) { return std::string(cases[k].want); },
        [&](int k) {
            return std::string(cases[k].setting) + (cases[k].whileItRuns ? ", while the cycle runs" : ", before it");
        }));
    stopOther();
}

}  // namespace
