// Rows of categories, clients and team members whose columns hold no value
// at all (NULL in the local sync database: a copy that never wrote them, as
// a row holding only the UID and name) say nothing of those fields: what is
// kept here stays. A value that is given, an empty text or a zero among
// them, still applies.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

namespace {

using Values = QList<QPair<QString, QVariant>>;

std::shared_ptr<DataToFromSync> row(const QString& kind, const Values& pub, const Values& priv = {}) {
    auto r = std::make_shared<DataToFromSync>(kind, false);
    for (const auto& [k, v] : pub)
        r->AddDataPublic(k, v);
    for (const auto& [k, v] : priv)
        r->AddDataPrivate(k, v);
    return r;
}

class ColumnsWithoutValues : public CloudRecordsFixture {};

}  // namespace

// N1, N2: a category row whose rate, colour, archived flag, menu place and
// divider hold no value keeps the five as set here; given values apply.
TEST_F(ColumnsWithoutValues, ACategoryKeepsWhatTheRowDoesNotSay) {
    struct Case {
        const char* id;
        QVariant rate, color, archived, order, divider;
        const char* want;  // "rate in cents|colour|archived|order|divider"
    };
    const Case cases[] = {
        {"N1 all NULL", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "8550|12ab34|archived|3|divider"},
        {"N2 given values", QVariant(qint64(4000)), QVariant(QStringLiteral("&h00FF0000")), QVariant(qint64(0)),
         QVariant(qint64(9)), QVariant(qint64(0)), "4000|ff0000|-|9|-"},
        {"N2 zero rate and black", QVariant(qint64(0)), QVariant(QStringLiteral("&h00000000")), QVariant(qint64(1)),
         QVariant(qint64(0)), QVariant(qint64(1)), "0|0|archived|0|divider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto cat = newCategory(QStringLiteral("Design %1").arg(c.id), Currency::fromCents(8550));
        cat->SetTheColor(0x12AB34u);
        cat->SetArchived(true);
        cat->SetMenuOrder(3);
        cat->SetDividerFollows(true);
        flush();
        app->CatKeeper->ReceiveBC(QVariant::fromValue(
            row(QStringLiteral("Category"),
                {{"guid", cat->UID()}, {"name", cat->Name()}, {"rate", c.rate}, {"color", c.color},
                 {"archived", c.archived}},
                {{"view_order", c.order}, {"divider_follows", c.divider}})));
        flush();
        ASSERT_EQ(app->CatKeeper->FindCategoryByUID(cat->UID()), cat);
        const QString got = QStringList{QString::number(cat->Rate().toCentsRounded()),
                                        QString::number(cat->theColor(), 16), cat->Archived() ? "archived" : "-",
                                        QString::number(cat->MenuOrder()), cat->DividerFollows() ? "divider" : "-"}
                                .join('|');
        EXPECT_EQ(got.toStdString(), c.want);
    }
}

// N3: a held client's row whose name holds no value keeps the client and
// its name.
TEST_F(ColumnsWithoutValues, AClientKeepsItsName) {
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    flush();
    app->ClientKeeper->ReceiveBC(
        QVariant::fromValue(row(QStringLiteral("Client"), {{"guid", acme->UID()}, {"name", QVariant()}})));
    flush();
    EXPECT_EQ(app->ClientKeeper->Get(acme->UID()), acme);
    EXPECT_EQ(acme->Name(), "Acme");
}

// N4, N5: a stored cloud team member's row whose last name, e-mail address
// or initials hold no value keeps them; an empty last name given empties it.
TEST_F(ColumnsWithoutValues, ATeamMemberKeepsWhatTheRowDoesNotSay) {
    auto& store = *app->EmployeeKeeper;
    app->Prefs->WinPrefSyncCloud = true;
    app->Dravik->CurrentUserID = 1;
    struct Case {
        const char* id;
        QVariant last, email, initials;
        const char* want;  // "display name|last|e-mail|initials"
    };
    const Case cases[] = {
        {"N4 all NULL", QVariant(), QVariant(), QVariant(), "Ann Smith|Smith|ann@example.org|AS"},
        {"N4 given", QVariant(QStringLiteral("Jones")), QVariant(QStringLiteral("ann@jones.org")),
         QVariant(QStringLiteral("AJ")), "Ann Jones|Jones|ann@jones.org|AJ"},
        {"N5 emptied last name", QVariant(QString()), QVariant(QStringLiteral("ann@example.org")), QVariant(),
         "Ann||ann@example.org|AS"},
    };
    int uid = 17;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto m = std::make_shared<cEmployee>();
        m->UID = QString::number(uid++);
        m->FirstName = QStringLiteral("Ann");
        m->LastName = QStringLiteral("Smith");
        m->FullName = QStringLiteral("Ann Smith");
        m->Email = QStringLiteral("ann@example.org");
        m->SetInitials(QStringLiteral("AS"));
        store.AddEmployee(m);
        store.ReceiveBC(QVariant::fromValue(row(QStringLiteral("Employee"),
                                                {{"guid", m->UID},
                                                 {"first", QStringLiteral("Ann")},
                                                 {"last", c.last},
                                                 {"initials", c.initials},
                                                 {"email", c.email}})));
        flush();
        ASSERT_EQ(store.GetEmployeeByUID(m->UID), m);
        const QString got = QStringList{m->GetName().trimmed(), m->LastName, m->Email, m->Initials()}.join('|');
        EXPECT_EQ(got.toStdString(), c.want);
    }
}

// N4: a member first heard of in a row whose first name holds no value has
// no name and is not built, as with an empty first name.
TEST_F(ColumnsWithoutValues, ANewMemberWithoutAFirstNameIsNotBuilt) {
    app->Prefs->WinPrefSyncCloud = true;
    app->Dravik->CurrentUserID = 1;
    for (const QVariant& first : {QVariant(), QVariant(QString())}) {
        SCOPED_TRACE(first.isValid() ? "empty" : "NULL");
        app->EmployeeKeeper->ReceiveBC(QVariant::fromValue(
            row(QStringLiteral("Employee"), {{"guid", QStringLiteral("31")}, {"first", first}, {"last", "Lund"}})));
        flush();
        EXPECT_FALSE(app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("31")));
    }
}
