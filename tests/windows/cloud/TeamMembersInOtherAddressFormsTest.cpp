// One person, one team row: addresses that reach the team window in other
// forms than the one the team-member store holds (no-break spaces, tabs and
// line ends around them, letter case beyond ASCII, a Turkish locale) must
// still name that person and nobody else, for her rate, her rights and her
// row in the list; and two addresses that only look alike stay two people.

#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/category/Category.h"
#include "model/session/Session.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

namespace {

const QString kNbsp = QString(QChar(0x00A0));

QStringList rateRows(syncdb::Peek& peek, const QString& projectUID) {
    QStringList out = peek.rows("SELECT email || '=' || ifnull(rate, 'NULL') FROM proj2emp WHERE project_guid = '" +
                                projectUID + "'");
    out.sort();
    return out;
}

}  // namespace

class TeamMembersInOtherAddressForms : public TeamWindow {};

// A rate typed in the window for a member whose team row another program
// wrote with characters around the address reaches that row and her
// sessions, and nobody else's.
TEST_F(TeamMembersInOtherAddressForms, RateTypedReachesHerRowAndHerSessions) {
    struct Case {
        const char* id;
        QString stored;
    };
    const Case cases[] = {
        {"c01-nbsp-after", QStringLiteral("dana@x.com") + kNbsp},
        {"c01-nbsp-before", kNbsp + QStringLiteral("dana@x.com")},
        {"c01-tab-crlf", QStringLiteral("\tdana@x.com\r\n")},
        {"c01-case-and-nbsp", QStringLiteral("Dana@X.com") + kNbsp},
    };
    auto dana = member("501", "dana@x.com");
    auto bo = member("502", "bo@x.com");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto cat = newCategory(QStringLiteral("Design %1").arg(c.id), Currency::fromUnits(10));
        auto p = newProject(QStringLiteral("Site %1").arg(c.id));
        shareRows(p, 9,
                  {{QStringLiteral("ann@example.org"), 1, 1, QString()},
                   {c.stored, 1, 1, QStringLiteral("2000")},
                   {QStringLiteral("bo@x.com"), 1, 1, QStringLiteral("2500")}});
        auto hers1 = newSession(p, 3600, QStringLiteral("a"), cat);
        auto hers2 = newSession(p, 1800, QStringLiteral("b"), cat);
        auto his = newSession(p, 1800, QStringLiteral("c"), cat);
        hers1->SetEmployee(dana);
        hers2->SetEmployee(dana);
        his->SetEmployee(bo);
        his->SetRate(Currency::fromUnits(25));

        open({p});
        int row = -1;
        for (int r = 0; r < team().RowCount(); ++r)
            if (team().Email(r).contains(QStringLiteral("x.com"), Qt::CaseInsensitive) &&
                team().Email(r).contains(QStringLiteral("dana"), Qt::CaseInsensitive))
                row = r;
        ASSERT_GE(row, 0) << listRows().join('\n').toStdString();
        team().SetRate(row, QStringLiteral("40"));
        window->AddEmployees();
        flush();

        const QStringList rows = rateRows(*peek, p->UID());
        EXPECT_TRUE(rows.contains(c.stored + QStringLiteral("=4000"))) << rows.join('\n').toStdString();
        EXPECT_TRUE(rows.contains(QStringLiteral("bo@x.com=2500"))) << rows.join('\n').toStdString();
        EXPECT_EQ(hers1->Rate(), Currency::fromUnits(40));
        EXPECT_EQ(hers2->Rate(), Currency::fromUnits(40));
        EXPECT_EQ(his->Rate(), Currency::fromUnits(25));
        window.reset();
    }
}

// The signed-in user's own rights come from her own team row whatever form
// its address was written in: the window offers what the row allows, and
// the rights the records take from the database are the same.
TEST_F(TeamMembersInOtherAddressForms, OwnRightsComeFromHerRowInAnyForm) {
    struct Case {
        const char* id;
        QString stored;
        int seeOthers;
        int seeRates;
    };
    const Case cases[] = {
        {"c02-case-denied", QStringLiteral("ANN@Example.ORG"), 0, 0},
        {"c02-case-allowed", QStringLiteral("ANN@Example.ORG"), 1, 1},
        {"c02-nbsp-denied", QStringLiteral("ann@example.org") + kNbsp, 0, 0},
        {"c02-nbsp-allowed", QStringLiteral("ann@example.org") + kNbsp, 1, 1},
        {"c02-tab-rates-only", QStringLiteral("\tann@example.org\r\n"), 0, 1},
        {"c02-tab-others-only", QStringLiteral("\tann@example.org\r\n"), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = newProject(QStringLiteral("Shared %1").arg(c.id));
        shareRows(p, 9,
                  {{c.stored, c.seeOthers, c.seeRates, QString()},
                   {QStringLiteral("bo@x.com"), 1, 1, QStringLiteral("2500")}});

        const std::optional<RecordsCloud::Permissions> rights = dravik->GetProjectPermissions(p->UID());
        ASSERT_TRUE(rights.has_value());
        EXPECT_EQ(rights->seeOthers, c.seeOthers == 1);
        EXPECT_EQ(rights->seeRates, c.seeRates == 1);

        open({p});
        EXPECT_EQ(team().UserAllowedToSeeOthers, c.seeOthers == 1);
        EXPECT_EQ(team().UserAllowedToSeeRates, c.seeRates == 1);
        // Her own row is the stored one, not a second row for her address.
        int own = 0;
        for (int r = 0; r < team().RowCount(); ++r)
            own += team().IsOwnRow(r) ? 1 : 0;
        EXPECT_EQ(own, 1) << listRows().join('\n').toStdString();
        window.reset();
    }
}

// Addresses that differ in a letter that only looks or folds alike are two
// people: each keeps its own row, and a rate typed for one reaches only her.
TEST_F(TeamMembersInOtherAddressForms, LookAlikeAddressesStayTwoPeople) {
    struct Case {
        const char* id;
        QString first;
        QString second;
    };
    const Case cases[] = {
        {"c03-sharp-s", QStringLiteral("strauss@x.de"), QString::fromUtf8("strauß@x.de")},
        {"c05-dotless-i", QStringLiteral("ilker@x.de"), QString::fromUtf8("ılker@x.de")},
        {"c05-dotted-capital-i", QStringLiteral("ilker@x.de"), QString::fromUtf8("İlker@x.de")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = newProject(QStringLiteral("Alike %1").arg(c.id));
        shareRows(p, 9,
                  {{QStringLiteral("ann@example.org"), 1, 1, QString()},
                   {c.first, 1, 1, QStringLiteral("3000")},
                   {c.second, 1, 0, QStringLiteral("5000")}});
        open({p});
        ASSERT_EQ(team().RowCount(), 3) << listRows().join('\n').toStdString();
        int second = -1;
        for (int r = 0; r < team().RowCount(); ++r)
            if (team().Email(r) == c.second)
                second = r;
        ASSERT_GE(second, 0) << listRows().join('\n').toStdString();
        EXPECT_FALSE(team().Checked(second, ccAddEditTeam::kSeeRates));
        team().SetRate(second, QStringLiteral("60"));
        window->AddEmployees();
        flush();
        const QStringList rows = rateRows(*peek, p->UID());
        EXPECT_TRUE(rows.contains(c.first + QStringLiteral("=3000"))) << rows.join('\n').toStdString();
        EXPECT_TRUE(rows.contains(c.second + QStringLiteral("=6000"))) << rows.join('\n').toStdString();
        window.reset();
    }
}

// What the user types in the e-mail field beside a listed "dana@x.com".
TEST_F(TeamMembersInOtherAddressForms, TypedAddressesFindTheListedPersonOrAreRefused) {
    struct Case {
        const char* id;
        const char* locale;
        QString typed;
        bool accepted;
        QStringList newRows;  // addresses of the rows appended
        QString message;      // the refusal, when refused
    };
    const Case cases[] = {
        {"c06-fullwidth-at", "en_US", QString::fromUtf8("dana＠x.com"), false, {},
         QString::fromUtf8("dana＠x.com doesn't appear to be a valid email address.")},
        {"c07-tab-crlf", "en_US", QStringLiteral("\tdana@x.com\r\n"), true, {}, {}},
        {"c07-nbsp", "en_US", kNbsp + QStringLiteral("Dana@x.com") + kNbsp, true, {}, {}},
        {"c07-line-separator", "en_US", QStringLiteral("bo@x.com") + QChar(0x2028), true, {"bo@x.com"}, {}},
        {"c04-turkish-listed", "tr_TR", QStringLiteral("DANA@X.COM"), true, {}, {}},
        {"c04-turkish-new", "tr_TR", QStringLiteral("IRIS@X.COM"), true, {"iris@x.com"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ScopedLocale locale(QString::fromLatin1(c.locale));
        auto p = newProject(QStringLiteral("Typed %1").arg(c.id));
        shareRows(p, 9,
                  {{QStringLiteral("ann@example.org"), 1, 1, QString()},
                   {QStringLiteral("dana@x.com"), 1, 1, QString()}});
        open({p});
        const int before = team().RowCount();
        ASSERT_EQ(before, 2);
        dialogs.asked.clear();
        team().txtEmailAddress->setText(c.typed);
        EXPECT_EQ(team().AddButtonAction(), c.accepted);
        QStringList appended;
        for (int r = before; r < team().RowCount(); ++r)
            appended << team().Email(r);
        EXPECT_EQ(appended, c.newRows);
        if (c.accepted) {
            EXPECT_TRUE(team().txtEmailAddress->text().isEmpty());
        } else {
            EXPECT_EQ(team().txtEmailAddress->text(), c.typed);
            EXPECT_EQ(lastAsked(), c.message);
        }
        window.reset();
    }
}

// A team copied from another project whose rows another program wrote:
// people already listed are not listed twice, the others come with their
// rights and, where the user's own row on that project lets her see rates,
// their rates.
TEST_F(TeamMembersInOtherAddressForms, CopiedTeamFindsThePeopleListedAlready) {
    struct Case {
        const char* id;
        QString ownRow;  // the user's own address on the source project
        int ownSeesRates;
        QString cyRow;  // Cy's row in the list after the copy
    };
    const Case cases[] = {
        {"c11-own-row-allows", QStringLiteral("ann@example.org"), 1, QStringLiteral("cy@x.com 1 19.99 0 1")},
        {"c11-own-row-denies", QStringLiteral("ANN@Example.org"), 0, QStringLiteral("cy@x.com 1 - 0 1")},
        {"c11-own-row-denies-nbsp", QStringLiteral("ann@example.org") + kNbsp, 0,
         QStringLiteral("cy@x.com 1 - 0 1")},
        {"c11-own-row-denies-tab", QStringLiteral("\tann@example.org\r\n"), 0, QStringLiteral("cy@x.com 1 - 0 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto source = newProject(QStringLiteral("Source %1").arg(c.id));
        shareRows(source, 8,
                  {{c.ownRow, 1, c.ownSeesRates, QString()},
                   {QStringLiteral(" Dana@X.com\t"), 1, 0, QStringLiteral("1999")},
                   {QStringLiteral("dana@x.com") + kNbsp, 1, 0, QStringLiteral("1999")},
                   {QStringLiteral("cy@x.com"), 0, 1, QStringLiteral("1999")}});
        auto p = newProject(QStringLiteral("Target %1").arg(c.id));
        shareRows(p, 9,
                  {{QStringLiteral("ann@example.org"), 1, 1, QString()},
                   {QStringLiteral("dana@x.com"), 1, 1, QString()}});
        open({p});
        int at = -1;
        for (int i = 0; i < team().CopyRowProjects.size(); ++i)
            if (team().CopyRowProjects[i] == source)
                at = i;
        ASSERT_GE(at, 0);
        team().pmCopyTeam_Change(at);
        // c08: one row for Dana and one for the user; Cy appended with the
        // rights of her row.
        EXPECT_EQ(listRows(), (QStringList{QStringLiteral("ann@example.org 1 - 1 1"),
                                           QStringLiteral("dana@x.com 1 - 1 1"), c.cyRow}));
        window.reset();
    }
}

// A member of Bo's project who may not see its money changes the team: the
// rates Bo gave the others stay as they were, and her own rights too.
struct MoneyRightsCase {
    const char* id;
    const char* ownRow;  // her team row: "others, rates"
    const char* typed;   // the address she adds ("" for none)
    QStringList expected;
};

class MemberWithoutMoneyRights : public TeamWindow, public ::testing::WithParamInterface<MoneyRightsCase> {};

TEST_P(MemberWithoutMoneyRights, LeavesTheRatesAlone) {
    const MoneyRightsCase& c = GetParam();
    std::shared_ptr<Project> shared;
    ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
        QStringLiteral("('P-shared', 'bo@x.com', 9, 1, 1, '3000'), ('P-shared', 'ann@example.org', 9, %1, NULL), "
                       "('P-shared', 'dana@x.com', 9, 1, 0, '2000')")
            .arg(QString::fromLatin1(c.ownRow)),
        shared, QStringLiteral("project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate")));
    EXPECT_FALSE(shared->AllowedToSeeMoney);
    open({shared});
    EXPECT_FALSE(team().UserAllowedToSeeRates);
    if (*c.typed) {
        team().txtEmailAddress->setText(QString::fromLatin1(c.typed));
        ASSERT_TRUE(team().AddButtonAction()) << lastAsked().toStdString();
    }
    window->AddEmployees();
    flush();
    EXPECT_EQ(rowsWithoutGroup(shared), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemberWithoutMoneyRights,
    ::testing::Values(
        MoneyRightsCase{"c22_adds_a_member", "1, 0", "cy@x.com",
                        {"ann@example.org|1|0|-", "bo@x.com|1|1|3000", "cy@x.com|1|0|-", "dana@x.com|1|0|2000"}},
        MoneyRightsCase{"c22_adds_in_other_case", "1, 0", "Cy@X.com",
                        {"ann@example.org|1|0|-", "bo@x.com|1|1|3000", "cy@x.com|1|0|-", "dana@x.com|1|0|2000"}},
        MoneyRightsCase{"c12_unchanged", "1, 0", "",
                        {"ann@example.org|1|0|-", "bo@x.com|1|1|3000", "dana@x.com|1|0|2000"}},
        MoneyRightsCase{"c12_sees_nothing", "0, 0", "",
                        {"ann@example.org|0|0|-", "bo@x.com|1|1|3000", "dana@x.com|1|0|2000"}}),
    [](const ::testing::TestParamInfo<MoneyRightsCase>& info) { return std::string(info.param.id); });

// The team window is open on Ann's project while a sync brings a change Bo
// made to its team on his computer; what Ann changed and what Bo changed
// both stand after her OK.
struct SyncWhileOpenCase {
    const char* id;
    const char* elsewhere;  // the statement the sync brings
    const char* typed;      // the address Ann adds ("" for none)
    QStringList expected;
};

class TeamChangedBySyncWhileOpen : public TeamWindow, public ::testing::WithParamInterface<SyncWhileOpenCase> {};

TEST_P(TeamChangedBySyncWhileOpen, BothChangesStand) {
    const SyncWhileOpenCase& c = GetParam();
    auto p = newProject(QStringLiteral("Ann's"));
    shareRows(p, 9,
              {{QStringLiteral("ann@example.org"), 1, 1, QString()},
               {QStringLiteral("dana@x.com"), 1, 0, QStringLiteral("2000")}});
    dravik->ReSyncFlag = true;
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    ASSERT_TRUE(sync());
    open({p});
    ASSERT_TRUE(dravik->CreateDBSnapShot());
    peek->exec(QString::fromLatin1(c.elsewhere).arg(p->UID()));
    ASSERT_TRUE(sync());
    if (*c.typed) {
        team().txtEmailAddress->setText(QString::fromLatin1(c.typed));
        ASSERT_TRUE(team().AddButtonAction()) << lastAsked().toStdString();
    }
    window->AddEmployees();
    flush();
    EXPECT_EQ(rowsWithoutGroup(p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TeamChangedBySyncWhileOpen,
    ::testing::Values(
        SyncWhileOpenCase{"c23_member_added_elsewhere",
                          "INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                          "allowed_to_see_rates, rate) VALUES ('%1', 'eve@x.com', 9, 0, 1, '4500')",
                          "cy@x.com",
                          {"ann@example.org|1|1|-", "cy@x.com|1|1|-", "dana@x.com|1|0|2000", "eve@x.com|0|1|4500"}},
        SyncWhileOpenCase{"c24_member_removed_elsewhere",
                          "DELETE FROM proj2emp WHERE project_guid = '%1' AND email = 'dana@x.com'", "cy@x.com",
                          {"ann@example.org|1|1|-", "cy@x.com|1|1|-"}},
        SyncWhileOpenCase{"c24_member_removed_elsewhere_nothing_typed",
                          "DELETE FROM proj2emp WHERE project_guid = '%1' AND email = 'dana@x.com'", "",
                          {"ann@example.org|1|1|-"}},
        SyncWhileOpenCase{"c25_rate_changed_elsewhere",
                          "UPDATE proj2emp SET rate = '3000' WHERE project_guid = '%1' AND email = 'dana@x.com'",
                          "cy@x.com", {"ann@example.org|1|1|-", "cy@x.com|1|1|-", "dana@x.com|1|0|3000"}}),
    [](const ::testing::TestParamInfo<SyncWhileOpenCase>& info) { return std::string(info.param.id); });

// Two projects shared in one window, where one person has a different rate
// on each: OK without touching her rate cell leaves each project's rate as
// it was; a rate typed in her cell applies to both.
TEST_F(TeamMembersInOtherAddressForms, RatesOfTwoProjectsInOneWindow) {
    struct Case {
        const char* id;
        const char* typed;  // typed in Dana's rate cell (nullptr: left alone)
        QString alpha;      // Dana's rate row on Alpha afterwards
        QString beta;
    };
    const Case cases[] = {
        {"c26-left-alone", nullptr, QStringLiteral("dana@x.com=3000"), QStringLiteral("dana@x.com=5000")},
        {"c26-typed", "45", QStringLiteral("dana@x.com=4500"), QStringLiteral("dana@x.com=4500")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto alpha = newProject(QStringLiteral("Alpha %1").arg(c.id));
        auto beta = newProject(QStringLiteral("Beta %1").arg(c.id));
        shareRows(alpha, 9,
                  {{QStringLiteral("ann@example.org"), 1, 1, QString()},
                   {QStringLiteral("dana@x.com"), 1, 1, QStringLiteral("3000")}});
        shareRows(beta, 9,
                  {{QStringLiteral("ann@example.org"), 1, 1, QString()},
                   {QStringLiteral("dana@x.com"), 1, 1, QStringLiteral("5000")}});
        open({alpha, beta});
        ASSERT_EQ(team().RowCount(), 2) << listRows().join('\n').toStdString();
        const int dana = team().FindRow(QStringLiteral("dana@x.com"));
        ASSERT_GE(dana, 0);
        if (c.typed)
            team().SetRate(dana, QString::fromLatin1(c.typed));
        window->AddEmployees();
        flush();
        const QStringList alphaRows = rateRows(*peek, alpha->UID());
        const QStringList betaRows = rateRows(*peek, beta->UID());
        EXPECT_TRUE(alphaRows.contains(c.alpha)) << alphaRows.join(' ').toStdString();
        EXPECT_TRUE(betaRows.contains(c.beta)) << betaRows.join(' ').toStdString();
        window.reset();
    }
}

// The rates the list shows, read back at OK in the user's locale, are the
// rates the rows hold: an OK without a change moves no rate.
TEST_F(TeamMembersInOtherAddressForms, RatesShownAndReadBackInOtherLocales) {
    for (const char* name : {"de_DE", "fr_FR", "en_IN", "ja_JP", "ar_EG"}) {
        SCOPED_TRACE(name);
        ScopedLocale locale(QString::fromLatin1(name));
        auto p = newProject(QStringLiteral("Locale %1").arg(QString::fromLatin1(name)));
        shareRows(p, 9,
                  {{QStringLiteral("ann@example.org"), 1, 1, QString()},
                   {QStringLiteral("dana@x.com"), 1, 1, QStringLiteral("1999")},
                   {QStringLiteral("bo@x.com"), 1, 1, QStringLiteral("123456")}});
        open({p});
        window->AddEmployees();
        flush();
        EXPECT_EQ(rateRows(*peek, p->UID()),
                  (QStringList{QStringLiteral("ann@example.org=NULL"), QStringLiteral("bo@x.com=123456"),
                               QStringLiteral("dana@x.com=1999")}));
        window.reset();
    }
}

// Project names are shown as typed in the window's heading, markup and
// ampersands included, never read as formatting.
TEST_F(TeamMembersInOtherAddressForms, HeadingShowsTheNamesAsTyped) {
    struct Case {
        const char* id;
        QStringList names;
        QString heading;
    };
    const Case cases[] = {
        {"c27-markup", {QStringLiteral("<b>Big</b>")}, QStringLiteral("Share <b>Big</b>")},
        {"c27-amp-and-break", {QStringLiteral("R&D"), QStringLiteral("x<br>y")}, QStringLiteral("Share R&D, x<br>y")},
        {"c27-four", {QStringLiteral("<i>a</i>"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
         QStringLiteral("Share <i>a</i>, b, c and more...")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QList<std::shared_ptr<Project>> projects;
        for (const QString& name : c.names) {
            auto p = newProject(name);
            shareRows(p, 9, {{QStringLiteral("ann@example.org"), 1, 1, QString()}});
            projects << p;
        }
        open(projects);
        EXPECT_EQ(team().lHeader->text(), c.heading);
        EXPECT_TRUE(team().lHeader->textFormat() == Qt::PlainText ||
                    (team().lHeader->textFormat() == Qt::AutoText && !Qt::mightBeRichText(team().lHeader->text())))
            << "the heading is read as rich text";
        window.reset();
    }
}

// Bo's project reaches Ann's copy with her team row written in another
// form: the project takes the rights that row gives her.
struct OwnRowFormCase {
    const char* id;
    const char* email;  // SQL expression of her row's address
    int seeOthers;
    int seeRates;
};

class RightsOfAnOwnRowInAnotherForm : public TeamWindow, public ::testing::WithParamInterface<OwnRowFormCase> {};

TEST_P(RightsOfAnOwnRowInAnotherForm, ReachTheProject) {
    const OwnRowFormCase& c = GetParam();
    std::shared_ptr<Project> shared;
    ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
        QStringLiteral("('P-shared', 'bo@x.com', 9, 1, 1), ('P-shared', %1, 9, %2, %3)")
            .arg(QString::fromLatin1(c.email))
            .arg(c.seeOthers)
            .arg(c.seeRates),
        shared));
    EXPECT_EQ(shared->AllowedToSeeOthers, c.seeOthers == 1);
    EXPECT_EQ(shared->AllowedToSeeMoney, c.seeRates == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RightsOfAnOwnRowInAnotherForm,
    ::testing::Values(OwnRowFormCase{"c02_plain", "'ann@example.org'", 0, 1},
                      OwnRowFormCase{"c02_nbsp_after", "'ann@example.org' || char(160)", 1, 1},
                      OwnRowFormCase{"c02_nbsp_before_upper", "char(160) || 'ANN@example.org'", 1, 0},
                      OwnRowFormCase{"c02_tab_crlf", "char(9) || 'ann@example.org' || char(13, 10)", 0, 1}),
    [](const ::testing::TestParamInfo<OwnRowFormCase>& info) { return std::string(info.param.id); });
