// The invoice address a project holds, in its three stored forms: the data
// file's project settings, the cloud row and the device-sync element; for
// one project and for two projects sharing one client's address.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/client/Contact.h"
#include "settings/xml/myXMLDocument.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

class ContactStoredForms : public ClientWindowsFixture {
protected:
    // What a received row does to the project, column by column (the rights
    // checks of a whole row belong to the cloud sync's own tests).
    static void receive(Project& p, const DataToFromSync& row) {
        const SyncTable& pub = *row.GetPublicData();
        for (auto it = pub.constBegin(); it != pub.constEnd(); ++it)
            if (it.key().startsWith(QStringLiteral("billing_"), Qt::CaseInsensitive))
                p.SyncImportReadElement(it.key(), it.value());
    }
    static void fill(Contact& c, const QString& tag, double rate, double rate2) {
        c.NameOfCompany = tag + " Company";
        c.NameOfPerson = tag + " Person";
        c.Address = tag + " Street 1\nBack Building";
        c.City = tag + " City";
        c.State = tag + " State";
        c.Zip = tag + " 12345";
        c.TaxRate = rate;
        c.TaxRate2 = rate2;
    }
    static void expectContact(const Contact& c, const QString& tag, double rate, double rate2) {
        EXPECT_EQ(c.NameOfCompany, tag + " Company");
        EXPECT_EQ(c.NameOfPerson, tag + " Person");
        EXPECT_EQ(c.Address, tag + " Street 1\nBack Building");
        EXPECT_EQ(c.City, tag + " City");
        EXPECT_EQ(c.State, tag + " State");
        EXPECT_EQ(c.Zip, tag + " 12345");
        EXPECT_DOUBLE_EQ(c.TaxRate, rate);
        EXPECT_DOUBLE_EQ(c.TaxRate2, rate2);
    }

    QStringList fileLines() const {
        QFile f(dataPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    }
    // The names the projects block's layout description gives the settings
    // values, from position 1 on.
    QStringList layoutNames() const {
        const QStringList lines = fileLines();
        QStringList names;
        qsizetype at = lines.indexOf(QStringLiteral("###Project Format as follows"));
        EXPECT_GE(at, 0);
        for (++at; at < lines.size() && lines[at] != QStringLiteral("###########"); ++at)
            names << lines[at];
        return names;
    }
    // The settings values of the project named so, position 1 first; comment
    // lines are no values.
    QStringList settingsOf(const QString& name) const {
        QStringList values;
        for (const QString& line : fileLines())
            if (!line.startsWith(QStringLiteral("###")))
                values << line;
        const qsizetype at = values.indexOf(name);
        EXPECT_GE(at, 0) << name.toStdString();
        return at < 0 ? QStringList() : values.mid(at, 39);
    }
    static QMap<QString, QString> elementOf(Project& p) {
        myXMLDocument doc(QStringLiteral("bellwick-sync"));
        doc.AddElementAndMoveDown(QStringLiteral("projects"));
        p.WriteXML(doc);
        QMap<QString, QString> children;
        QXmlStreamReader r(doc.ToXML());
        int depth = 0;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && ++depth == 4) {
                children.insert(r.name().toString(), r.readElementText());
                --depth;
            } else if (r.isEndElement()) {
                --depth;
            }
        }
        return children;
    }
};


// Every field at its position of the project's settings, each position named
// by the projects block's layout description; the cloud row's keys and the
// device element's names; the rates 8.25 and -1 in each; and the file read
// back.
TEST_F(ContactStoredForms, OneProjectThroughTheFileTheCloudRowAndTheDeviceElement) {
    auto alpha = add(QStringLiteral("Alpha Site"));
    fill(*alpha->Contact, QStringLiteral("A"), 8.25, -1);
    auto beta = add(QStringLiteral("Beta Site"));
    fill(*beta->Contact, QStringLiteral("B"), -1, 8.25);
    ASSERT_TRUE(File::SaveFile());

    struct Position {
        int position;
        const char* comment;
        QString alpha, beta;
    };
    const Position positions[] = {
        {3, "###Client Name on Invoice", "A Company", "B Company"},
        {4, "###Contact Person on Invoice", "A Person", "B Person"},
        {7, "###Address", "", ""},  // checked below: one line, the break escaped
        {8, "###City", "A City", "B City"},
        {9, "###State", "A State", "B State"},
        {10, "###ZipCode", "A 12345", "B 12345"},
        {11, "###Sales Tax Rate", "8.25", "-1"},
        {18, "###Sales Tax Rate2", "-1", "8.25"},
    };
    const QStringList layout = layoutNames();
    const QStringList a = settingsOf(QStringLiteral("Alpha Site"));
    const QStringList b = settingsOf(QStringLiteral("Beta Site"));
    ASSERT_EQ(a.size(), 39);
    ASSERT_EQ(b.size(), 39);
    for (const Position& row : positions) {
        SCOPED_TRACE(row.position);
        EXPECT_EQ(layout.value(row.position - 1), QString::fromLatin1(row.comment));
        if (row.position == 7) {
            EXPECT_TRUE(a[6].startsWith(QStringLiteral("A Street 1"))) << a[6].toStdString();
            EXPECT_TRUE(a[6].endsWith(QStringLiteral("Back Building"))) << a[6].toStdString();
            continue;
        }
        EXPECT_EQ(a[row.position - 1], row.alpha);
        EXPECT_EQ(b[row.position - 1], row.beta);
    }

    // The cloud row: rates in ten-thousandths of a percent, whole numbers.
    const auto row = alpha->SyncExport();
    const SyncTable& pub = *row->GetPublicData();
    const QMap<QString, QVariant> cloud = {
        {"billing_company", "A Company"},      {"billing_person", "A Person"},
        {"billing_address", alpha->Contact->Address}, {"billing_city", "A City"},
        {"billing_state", "A State"},          {"billing_zipCode", "A 12345"},
        {"billing_taxrate", qint64(82500)},    {"billing_taxrate2", qint64(-10000)},
    };
    for (auto it = cloud.cbegin(); it != cloud.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(pub.contains(it.key()));
        EXPECT_EQ(pub.value(it.key()), it.value());
    }

    // The device element: the same rates × 10,000, with their fraction.
    const QMap<QString, QString> element = elementOf(*alpha);
    const QMap<QString, QString> device = {
        {"billing_company", "A Company"}, {"billing_person", "A Person"},
        {"billing_address", alpha->Contact->Address}, {"billing_city", "A City"},
        {"billing_state", "A State"},     {"billing_zipcode", "A 12345"},
        {"billing_taxrate", "82500."},    {"billing_taxrate2", "-10000."},
    };
    for (auto it = device.cbegin(); it != device.cend(); ++it)
        EXPECT_EQ(element.value(it.key(), QStringLiteral("<absent>")), it.value()) << it.key().toStdString();

    // A second run reads every field back, and a cloud row sent back arrives
    // with the same values, -1 staying -1.
    reopen();
    auto alpha2 = projectsNamed(QStringLiteral("Alpha Site")).at(0);
    auto beta2 = projectsNamed(QStringLiteral("Beta Site")).at(0);
    expectContact(*alpha2->Contact, QStringLiteral("A"), 8.25, -1);
    expectContact(*beta2->Contact, QStringLiteral("B"), -1, 8.25);
    fill(*alpha2->Contact, QStringLiteral("X"), 0, 0);
    receive(*alpha2, *row);
    expectContact(*alpha2->Contact, QStringLiteral("A"), 8.25, -1);
}

// Two projects of one client share one address: the first of them in the
// file decides it when the file is read, and an address edited through one
// project (or received for it from the cloud) shows on the other.
TEST_F(ContactStoredForms, TwoProjectsOfOneClientShareTheFirstProjectsAddress) {
    auto first = add(QStringLiteral("Alpha Site"));
    auto second = add(QStringLiteral("Beta Site"));
    client(QStringLiteral("Acme"), {first, second});
    ASSERT_EQ(first->Contact, second->Contact);
    fill(*first->Contact, QStringLiteral("A"), 8.25, -1);
    // A file in which the two carry different addresses, as one written by
    // hand or by another program may: the second project's company and city
    // are changed in the saved file.
    ASSERT_TRUE(File::SaveFile());
    QStringList lines = fileLines();
    const QStringList b = settingsOf(QStringLiteral("Beta Site"));
    ASSERT_EQ(b.size(), 39);
    {
        qsizetype at = lines.indexOf(QStringLiteral("Beta Site"));
        ASSERT_GE(at, 0);
        int seen = 0;
        for (qsizetype i = at; i < lines.size() && seen < 8; ++i) {
            if (lines[i].startsWith(QStringLiteral("###")))
                continue;
            ++seen;
            if (seen == 3)
                lines[i] = QStringLiteral("Other Company");
            if (seen == 8)
                lines[i] = QStringLiteral("Other City");
        }
        QFile f(dataPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(QLatin1Char('\n')).toUtf8());
    }
    EXPECT_EQ(settingsOf(QStringLiteral("Beta Site")).value(2), QStringLiteral("Other Company"));

    reopen();
    auto first2 = projectsNamed(QStringLiteral("Alpha Site")).at(0);
    auto second2 = projectsNamed(QStringLiteral("Beta Site")).at(0);
    ASSERT_TRUE(first2->Client());
    EXPECT_EQ(first2->Client(), second2->Client());
    EXPECT_EQ(first2->Contact, second2->Contact);
    EXPECT_EQ(first2->Client()->Contact, first2->Contact);
    expectContact(*second2->Contact, QStringLiteral("A"), 8.25, -1);

    // Edited through one project, shown on the other and saved for both.
    first2->Contact->City = QStringLiteral("New City");
    first2->Contact->TaxRate2 = 8.25;
    EXPECT_EQ(second2->Contact->City, QStringLiteral("New City"));
    auto row = second2->SyncExport();
    EXPECT_EQ(row->GetPublicData()->value(QStringLiteral("billing_city")), QVariant(QStringLiteral("New City")));
    EXPECT_EQ(row->GetPublicData()->value(QStringLiteral("billing_taxrate2")), QVariant(qint64(82500)));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_EQ(settingsOf(QStringLiteral("Alpha Site")).value(7), QStringLiteral("New City"));
    EXPECT_EQ(settingsOf(QStringLiteral("Beta Site")).value(7), QStringLiteral("New City"));
    EXPECT_EQ(settingsOf(QStringLiteral("Beta Site")).value(17), QStringLiteral("8.25"));

    // A cloud row received for one project changes both.
    auto incoming = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
    incoming->AddDataPublic(QStringLiteral("guid"), first2->UID());
    incoming->AddDataPublic(QStringLiteral("name"), first2->Name());
    incoming->AddDataPublic(QStringLiteral("billing_company"), QStringLiteral("Cloud Company"));
    incoming->AddDataPublic(QStringLiteral("billing_ZIPCODE"), QStringLiteral("99999"));
    incoming->AddDataPublic(QStringLiteral("billing_taxrate"), QStringLiteral("-10000"));
    receive(*first2, *incoming);
    EXPECT_EQ(second2->Contact->NameOfCompany, QStringLiteral("Cloud Company"));
    EXPECT_EQ(second2->Contact->Zip, QStringLiteral("99999"));
    EXPECT_DOUBLE_EQ(second2->Contact->TaxRate, -1);
}

}  // namespace
