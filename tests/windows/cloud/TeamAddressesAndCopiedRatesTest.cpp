// The project team window with addresses as people type them (blanks, letter
// case, scripts other than Latin), the signed-in member's own row found
// whatever case her sign-in name has, projects of one name in the copy
// popup, and rates copied from another team or typed in other locales'
// digits, stored as the amounts they show.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "tests/support/ScopedLocale.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class TeamAddressesAndCopiedRates : public TeamWindow {
public:
    void SetUp() override {
        TeamWindow::SetUp();
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    // The copy popup's row showing the project, -1 when none does.
    int copyRowOf(const std::shared_ptr<Project>& p) { return static_cast<int>(team().CopyRowProjects.indexOf(p)); }
    QStringList copyPopupTexts() {
        QStringList out;
        for (int i = 2; i < team().pmCopyTeam->count(); ++i)
            out << team().pmCopyTeam->itemText(i);
        return out;
    }
};

// E1, E2: an address typed with blanks around it or in other letter
// case is the person already listed; a new one gets its row in lower case,
// and OK stores that row's address. Addresses are ASCII by the program's
// address rule (the account service signs in no other): one in another
// script, or with a letter that only folds onto an ASCII one (the Kelvin
// sign, the long s), is refused by name and never becomes another
// person's row.
TEST_F(TeamAddressesAndCopiedRates, AnAddressInOtherCaseIsThePersonListed) {
    struct Row {
        const char* typed;
        const char* row;  // the row the address stands for; "" when refused
        bool isNew;       // a row is added for it
    };
    const Row table[] = {
        {"  Bo@Example.ORG\t", "bo@example.org", false},
        {"DANA.LEE+Work@EXAMPLE.org", "dana.lee+work@example.org", true},
        {"\u00a0dana.lee+work@example.org ", "dana.lee+work@example.org", false},
        {"\u0418\u0432\u0430\u043d@\u041f\u0440\u0438\u043c\u0435\u0440.\u0420\u0424", "", false},  // Иван@Пример.РФ
        {"\u00d6laf@example.org", "", false},                                                 // Ölaf@
        {"\u212abo@example.org", "", false},                                                  // Kelvin sign
        {"bo@example.or\u017f", "", false},                                                   // long s
    };
    auto apollo = newProject("Apollo");
    shareRows(apollo, 31, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, ""}});
    open({apollo});
    for (const Row& row : table) {
        SCOPED_TRACE(row.typed);
        const QString typed = QString::fromUtf8(row.typed);
        const int before = team().RowCount();
        dialogs.asked.clear();
        team().txtEmailAddress->setText(typed);
        team().btnAdd->click();
        if (!*row.row) {
            EXPECT_EQ(lastAsked(), typed.trimmed() + " doesn't appear to be a valid email address.");
            EXPECT_EQ(team().txtEmailAddress->text(), typed);
            EXPECT_EQ(team().RowCount(), before);
            continue;
        }
        EXPECT_EQ(lastAsked(), QString());
        EXPECT_EQ(team().txtEmailAddress->text(), QString());
        EXPECT_EQ(team().RowCount(), before + (row.isNew ? 1 : 0));
        EXPECT_GE(team().FindRow(QString::fromUtf8(row.row)), 0);
        if (row.isNew)
            EXPECT_EQ(team().Email(before), QString::fromUtf8(row.row));
    }
    team().txtEmailAddress->clear();
    window->pbOk->click();
    ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
    EXPECT_EQ(rowsWithoutGroup(apollo),
              QStringList({"ann@example.org|1|1|-", "bo@example.org|1|0|-", "dana.lee+work@example.org|1|1|-"}));
}

// The window on Ann's copy of a project Bo owns, shared with her.
class TeamAddressesOnAMembersCopy : public TeamAddressesAndCopiedRates {
public:
    void SetUp() override {
        TeamAddressesAndCopiedRates::SetUp();
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        signedInBefore = dravik->mCurrentUserName;
    }
    void TearDown() override {
        window.reset();
        dravik->mCurrentUserName = signedInBefore;
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
        TeamAddressesAndCopiedRates::TearDown();
    }
    QString signedInBefore;
};

// E4: Ann's own row on Bo's project says she may see the team but
// not the rates; her sign-in name and the stored address differ in letter
// case or blanks. Either way the row is hers: the rate cells stay closed to
// her and her own boxes cannot be cleared.
TEST_F(TeamAddressesOnAMembersCopy, TheOwnRowIsFoundWhateverTheCaseOfTheSignInName) {
    struct Row {
        const char* signedIn;  // the name the controller holds
        const char* stored;    // her address in the team row
    };
    const Row table[] = {
        {"Ann@Example.ORG", "ann@example.org"},
        {"ann@example.org", "ANN@Example.org"},
        {"ann@example.org ", " Ann@example.org"},
    };
    peek->exec("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (501, 'Bo', 'Ek', 'bo@x.org', 501)");
    std::shared_ptr<Project> shared;
    ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
        QStringLiteral("('P-shared', 'bo@x.org', 9, '1', '1', '5000'), ('P-shared', 'ann@example.org', 9, '1', '0', "
                       "NULL)"),
        shared, QStringLiteral("project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate")));
    for (const Row& row : table) {
        SCOPED_TRACE(row.signedIn + std::string(" / ") + row.stored);
        peek->exec(QStringLiteral("UPDATE proj2emp SET email = '%1' WHERE project_guid = 'P-shared' AND "
                                  "lower(trim(email)) = 'ann@example.org'")
                       .arg(QString::fromLatin1(row.stored)));
        dravik->mCurrentUserName = QString::fromLatin1(row.signedIn);
        open({shared});
        EXPECT_FALSE(team().UserAllowedToSeeRates);
        EXPECT_TRUE(team().UserAllowedToSeeOthers);
        const int bo = team().FindRow("bo@x.org");
        ASSERT_GE(bo, 0);
        EXPECT_EQ(team().Rate(bo), QString()) << "the rates stay hidden from her";
        dialogs.asked.clear();
        EXPECT_TRUE(team().lbTeam_CellClick(bo, ccAddEditTeam::kRate));
        EXPECT_EQ(lastAsked(), "The project owner hasn't give you permisison to see or change rates.");
        int own = -1, owns = 0;
        for (int r = 0; r < team().RowCount(); ++r)
            if (team().IsOwnRow(r)) {
                own = r;
                ++owns;
            }
        ASSERT_GE(own, 0);
        EXPECT_EQ(owns, 1);
        EXPECT_EQ(team().RowCount(), 2) << "her address is listed once";
        dialogs.asked.clear();
        EXPECT_TRUE(team().lbTeam_CellClick(own, ccAddEditTeam::kSeeTeam));
        EXPECT_TRUE(lastAsked().startsWith("You can't remove your own ability to see project time.")) <<
            lastAsked().toStdString();
        window->pbClose->click();
    }
}

// E6: three projects of one name in other letter case, two of them
// shared with other people. The copy popup lists the two shared ones, and
// each row copies its own project's team.
TEST_F(TeamAddressesAndCopiedRates, NamesakeProjectsEachCopyTheirOwnTeam) {
    auto upper = newProject("Design");
    auto lower = newProject("design");
    auto unshared = newProject("DESIGN");
    shareRows(upper, 41, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
    shareRows(lower, 42, {{"ann@example.org", 1, 1, ""}, {"dana@example.org", 0, 0, ""}});
    auto target = newProject("Target");
    struct Row {
        std::shared_ptr<Project> from;
        QStringList after;  // the list after the copy
    };
    const Row table[] = {
        {upper, {"ann@example.org 1 - 1 1", "bo@example.org 1 - 1 1"}},
        {lower, {"ann@example.org 1 - 1 1", "dana@example.org 1 - 0 0"}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.from->Name().toStdString());
        open({target});
        EXPECT_EQ(copyPopupTexts().count("Design"), 1);
        EXPECT_EQ(copyPopupTexts().count("design"), 1);
        EXPECT_EQ(copyRowOf(unshared), -1);
        const int r = copyRowOf(row.from);
        ASSERT_GE(r, 0);
        EXPECT_EQ(team().pmCopyTeam->itemText(r), row.from->Name());
        team().pmCopyTeam_Change(r);
        EXPECT_EQ(listRows(), row.after);
        window->pbClose->click();
    }
}

// R3: rates copied from another project's team show as the
// amounts stored there and, after OK, the target project stores the same
// hundredths in every locale; an untouched list never multiplies or cuts
// them.
TEST_F(TeamAddressesAndCopiedRates, CopiedRatesAreStoredAsTheSameAmountInEveryLocale) {
    const char* locales[] = {"en_US", "de_DE", "fr_FR", "en_IN", "ja_JP"};
    int k = 0;
    for (const char* name : locales) {
        SCOPED_TRACE(name);
        ScopedLocale locale(QString::fromLatin1(name));
        auto source = newProject(QStringLiteral("Source %1").arg(++k));
        shareRows(source, 60 + k,
                  {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "4550"},
                   {"dana@example.org", 1, 0, "1234567"}, {"eve@example.org", 0, 0, "5"}});
        auto target = newProject(QStringLiteral("Target %1").arg(k));
        open({target});
        const int r = copyRowOf(source);
        ASSERT_GE(r, 0);
        team().pmCopyTeam_Change(r);
        ASSERT_GE(team().FindRow("eve@example.org"), 0);
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(rowsWithoutGroup(target),
                  QStringList({"ann@example.org|1|1|-", "bo@example.org|1|1|4550", "dana@example.org|1|0|1234567",
                               "eve@example.org|0|0|5"}));
    }
}

// R2: a rate typed in a Japanese input method's full-width digits,
// with or without the full-width yen sign, is the amount it reads as.
TEST_F(TeamAddressesAndCopiedRates, FullWidthRatesAreReadAsTyped) {
    ScopedLocale locale(QStringLiteral("ja_JP"));
    app->Prefs->MoneySymbol = QString::fromUtf8("\u00a5");
    struct Row {
        const char* typed;
        const char* stored;
    };
    const Row table[] = {
        {"\uff14\uff15\uff0e\uff15\uff10", "4550"},         // ４５．５０
        {"\uffe5\uff14\uff15\uff10\uff10", "450000"},       // ￥４５００
        {"\u00a5\uff11\uff0c\uff12\uff13\uff14", "123400"}, // ¥１，２３４
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.typed);
        auto p = newProject(QStringLiteral("Yen %1").arg(++k));
        shareRows(p, 80 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, ""}});
        open({p});
        const int bo = team().FindRow("bo@example.org");
        ASSERT_GE(bo, 0);
        dialogs.asked.clear();
        ASSERT_FALSE(team().lbTeam_CellClick(bo, ccAddEditTeam::kRate));
        team().SetRate(bo, QString::fromUtf8(row.typed));
        team().lbTeam_CellAction(bo, ccAddEditTeam::kRate);
        EXPECT_EQ(lastAsked(), QString());
        window->pbOk->click();
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        EXPECT_EQ(rowsWithoutGroup(p),
                  QStringList({"ann@example.org|1|1|-", QStringLiteral("bo@example.org|1|1|") + row.stored}));
    }
}

}  // namespace
