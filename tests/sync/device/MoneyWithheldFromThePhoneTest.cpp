// Where the team owner withholds a project's money or a category's rates
// from this member, the desktop shows neither: no rate, no money budget, no
// client or billing contact. The member's phone is sent no more than the
// desktop shows, and what the phone sends back in place of the withheld
// values changes none of them here.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"

#include <QMap>
#include <QXmlStreamReader>

namespace {

// The child texts of each record element of one kind ("project",
// "category", "s"), by the record's UID; a child left out is absent.
QMap<QString, QMap<QString, QString>> records(const QByteArray& xml, const QString& kind) {
    QMap<QString, QMap<QString, QString>> out;
    QXmlStreamReader r(xml);
    QString uid;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == kind) {
            uid = r.attributes().value(QStringLiteral("uid")).toString();
            out[uid];
        } else if (r.isStartElement() && !uid.isEmpty()) {
            const QString name = r.name().toString();
            out[uid][name] = r.readElementText();
        } else if (r.isEndElement() && r.name() == kind) {
            uid.clear();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

}  // namespace

class MoneyWithheldFromThePhone : public DeviceSyncFixture {
protected:
    // A team project with a client, a billing contact taxed at 8.25 % and a
    // money budget of 5,000; `shown` says whether this member sees its money.
    std::shared_ptr<Project> teamProject(const QString& name, bool shown) {
        auto p = newProject(name);
        p->SetClient(app->ClientKeeper->CreateClient(name + QStringLiteral(" Inc.")));
        ::Contact& c = *p->Contact;
        c.NameOfCompany = QStringLiteral("Acme Inc.");
        c.NameOfPerson = QStringLiteral("Jo Park");
        c.Address = QStringLiteral("1 Main St");
        c.City = QStringLiteral("Salem");
        c.State = QStringLiteral("OR");
        c.Zip = QStringLiteral("97301");
        c.TaxRate = 8.25;
        c.TaxRate2 = 1.5;
        p->SetBudgetedMoney(Currency::fromUnits(5000));
        p->AllowedToSeeMoney = shown;
        return p;
    }
    QByteArray build() { return myXMLDocSync(std::nullopt, QStringLiteral("Ann's phone")).ToXML(); }
};

// T1, T4: the project's money budget, its client and billing contact with
// its tax rates, and a category's withheld rate, reach the phone only where
// this member sees them; the session's rate is 0 where it is withheld.
TEST_F(MoneyWithheldFromThePhone, TheDocumentCarriesNoMoneyThisMemberMayNotSee) {
    auto shown = teamProject(QStringLiteral("Shown"), true);
    auto withheld = teamProject(QStringLiteral("Withheld"), false);
    auto open = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    auto hidden = newCategory(QStringLiteral("Team rates"), Currency::fromUnits(95));
    hidden->AllowedToShowRates = false;
    auto s1 = newSession(shown, 7200, QStringLiteral("shown"), open);
    s1->SetRate(Currency::fromCents(5525));
    auto s2 = newSession(withheld, 7200, QStringLiteral("withheld"), open);
    s2->SetRate(Currency::fromCents(5525));
    flush();

    const QByteArray xml = build();
    const auto projects = records(xml, QStringLiteral("project"));
    const auto categories = records(xml, QStringLiteral("category"));
    const auto sessions = records(xml, QStringLiteral("s"));
    ASSERT_TRUE(projects.contains(shown->UID()) && projects.contains(withheld->UID()));
    ASSERT_TRUE(categories.contains(open->UID()) && categories.contains(hidden->UID()));

    // Shown: everything as it stands here.
    const auto& p1 = projects[shown->UID()];
    EXPECT_EQ(p1.value(QStringLiteral("budget_money")).toDouble(), 500000.0);
    EXPECT_EQ(p1.value(QStringLiteral("billing_company")), QStringLiteral("Acme Inc."));
    EXPECT_EQ(p1.value(QStringLiteral("billing_taxrate")).toDouble(), 82500.0);
    EXPECT_EQ(p1.value(QStringLiteral("client_guid")), shown->Client()->UID());
    EXPECT_EQ(sessions[s1->UID].value(QStringLiteral("rate")).toDouble(), 55.25);
    EXPECT_EQ(categories[open->UID()].value(QStringLiteral("rate")).toDouble(), 80.0);

    // Withheld: none of the money, the client or the billing contact.
    const auto& p2 = projects[withheld->UID()];
    EXPECT_EQ(p2.value(QStringLiteral("budget_money")).toDouble(), 0.0);
    for (const char* field : {"billing_company", "billing_person", "billing_address", "billing_city",
                              "billing_state", "billing_zipcode"}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(p2.value(QString::fromLatin1(field)), QString());
    }
    EXPECT_EQ(p2.value(QStringLiteral("billing_taxrate")).toDouble(), 0.0);
    EXPECT_EQ(p2.value(QStringLiteral("billing_taxrate2")).toDouble(), 0.0);
    EXPECT_FALSE(p2.contains(QStringLiteral("client_guid")));
    EXPECT_EQ(sessions[s2->UID].value(QStringLiteral("rate")).toDouble(), 0.0);
    EXPECT_EQ(categories[hidden->UID()].value(QStringLiteral("rate")).toDouble(), 0.0);

    // Nothing changed here by building.
    EXPECT_EQ(withheld->BudgetedMoney(), Currency::fromUnits(5000));
    EXPECT_EQ(withheld->Contact->NameOfCompany, QStringLiteral("Acme Inc."));
    EXPECT_EQ(hidden->Rate(), Currency::fromUnits(95));
}

// T5: a phone's newer copy of a category whose rate this member may not see
// renames it, and its rate, whether the 0 it was sent or one of its own,
// leaves the team's rate as it is; where the rate shows, the phone's stands.
TEST_F(MoneyWithheldFromThePhone, APhonesCategoryLeavesARateWithheldHere) {
    const struct {
        const char* name;
        bool hiddenHere;
        const char* sent;
        Currency after;
    } rows[] = {
        {"withheld, the 0 it was sent", true, "0", Currency::fromUnits(95)},
        {"withheld, a rate of its own", true, "70", Currency::fromUnits(95)},
        {"shown, a rate of its own", false, "70", Currency::fromUnits(70)},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto c = newCategory(QStringLiteral("Rates %1").arg(++n), Currency::fromUnits(95));
        c->AllowedToShowRates = !row.hiddenHere;
        c->SetLastModified(Date::fromUnixSeconds(nowUnix(-600), 0));
        const QString renamed = QStringLiteral("Renamed %1").arg(n);
        apply(doc("<category uid=\"" + c->UID().toUtf8() + "\"><name>" + renamed.toUtf8() + "</name><rate>" +
                  row.sent + "</rate><lastModified>" + QByteArray::number(nowUnix()) +
                  "</lastModified><menuOrder>3</menuOrder><dividerFollows>False</dividerFollows>"
                  "<color>&amp;h00112233</color></category>"));
        flush();
        ASSERT_EQ(c->Name(), renamed) << "the phone's change is applied";
        EXPECT_EQ(c->Rate(), row.after);
    }
}
