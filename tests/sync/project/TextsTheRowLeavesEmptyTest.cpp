// A project's row whose text columns hold no value at all (NULL in the local
// database: a copy that never wrote them, as a row that carries only the
// project's UID and name) says nothing of those texts: the notes, job number
// and billing details kept here stay. An empty text is a text emptied on
// the other copy, and is taken.
#include "tests/sync/project/ProjectRowFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"

namespace {
class TextsTheRowLeavesEmpty : public ProjectCloudRow {
protected:
    // "notes|job|person|company|address|city|state|zip".
    std::string texts() {
        const auto& c = *acme->Contact;
        return QStringList{acme->Notes(), acme->JobNumber(), c.NameOfPerson, c.NameOfCompany,
                           c.Address,     c.City,           c.State,        c.Zip}
            .join('|')
            .toStdString();
    }
    void fill() {
        acme->SetNotes(QStringLiteral("call back"));
        acme->SetJobNumber(QStringLiteral("J-7"));
        auto& c = *acme->Contact;
        c.NameOfPerson = QStringLiteral("Dana");
        c.NameOfCompany = QStringLiteral("Acme Ltd");
        c.Address = QStringLiteral("1 Main St");
        c.City = QStringLiteral("Leeds");
        c.State = QStringLiteral("WY");
        c.Zip = QStringLiteral("LS1");
    }
};
}  // namespace

// B12 (added after reading the code)
TEST_F(TextsTheRowLeavesEmpty, NullTextsKeepWhatIsHereEmptyTextsEmptyIt) {
    ownedByMe(acme);
    const char* columns[] = {"notes",           "job_number",   "billing_person", "billing_company",
                             "billing_address", "billing_city", "billing_state",  "billing_zipcode"};
    const struct {
        const char* id;
        QVariant value;
        const char* expected;
    } rows[] = {
        {"NULL", QVariant(), "call back|J-7|Dana|Acme Ltd|1 Main St|Leeds|WY|LS1"},
        {"empty text", QVariant(QString()), "|||||||"},
        {"given", QVariant(QStringLiteral("x")), "x|x|x|x|x|x|x|x"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        fill();
        Values values;
        for (const char* column : columns)
            values.push_back({QString::fromLatin1(column), r.value});
        acme->SyncImport(textRow(acme, values));
        EXPECT_EQ(texts(), r.expected);
    }
}

// B13 (added after reading the code): the same for the project's default
// category and client, which an empty text clears ("No Category", no
// client) and no value at all leaves as they are.
TEST_F(TextsTheRowLeavesEmpty, NullReferencesKeepTheCategoryAndClient) {
    ownedByMe(acme);
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(90));
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Alpha"));
    ASSERT_TRUE(design && client);
    const struct {
        const char* id;
        QVariant value;
        const char* category;
        bool keepsClient;
    } rows[] = {
        {"NULL", QVariant(), "Design", true},
        {"empty text", QVariant(QString()), "No Category", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        acme->SetDefaultCategory(design);
        acme->SetClient(client);
        acme->SyncImport(textRow(acme, {{QStringLiteral("category_guid"), r.value},
                                        {QStringLiteral("client_guid"), r.value},
                                        {QStringLiteral("notes"), QStringLiteral("edited elsewhere")}}));
        EXPECT_EQ(acme->Notes(), QStringLiteral("edited elsewhere"));
        ASSERT_TRUE(acme->DefaultCategory());
        EXPECT_EQ(acme->DefaultCategory()->Name(), QString::fromLatin1(r.category));
        EXPECT_EQ(acme->Client(), r.keepsClient ? client : nullptr);
        acme->SetNotes(QString());
    }

    // A project this copy first hears of from such a row has "No Category",
    // taken while it is made (a default filled in later would stamp it as
    // changed here) and no client.
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
    row->AddDataPublic(QStringLiteral("guid"), QStringLiteral("P-from-elsewhere"));
    row->AddDataPublic(QStringLiteral("name"), QStringLiteral("Elsewhere"));
    row->AddDataPublic(QStringLiteral("category_guid"), QVariant());
    row->AddDataPublic(QStringLiteral("client_guid"), QVariant());
    const auto made = Project::CreateFromRow(row);
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->DefaultCategoryField());
    EXPECT_EQ(made->DefaultCategoryField()->Name(), QStringLiteral("No Category"));
    EXPECT_EQ(made->Client(), nullptr);
}
