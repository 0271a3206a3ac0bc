// What a project, a category or a billing contact holds can come from a
// paste, another program or an older file, and so hold characters XML 1.0
// has no place for. The document sent to the phone must stay XML a
// conformant reader (Python's) takes, with every other record in it.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/sync/device/PhoneDocumentAsPythonReadsIt.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Contact.h"
#include "model/project/Project.h"

namespace {

class RecordTextsThePhoneCanRead : public DeviceSyncFixture {};

}  // namespace

// Case C1, added at 09:35 for the records the sessions' tests leave out:
// a project's name, notes and billing address, and a category's name.
TEST_F(RecordTextsThePhoneCanRead, NamesNotesAndAddressesWithCharactersXmlHasNoPlaceFor) {
    struct Row {
        const char* name;
        QString odd;
    };
    const Row table[] = {
        {"a bell", QStringLiteral("bell") + QChar(0x07) + QStringLiteral(" rang")},
        {"a vertical tab", QStringLiteral("col") + QChar(0x0B) + QStringLiteral("umn")},
        {"a lone surrogate", QStringLiteral("half ") + QChar(0xD83D) + QStringLiteral(" a face")},
        {"U+FFFE", QStringLiteral("not") + QChar(0xFFFE) + QStringLiteral("a char")},
        {"U+FFFF", QStringLiteral("not") + QChar(0xFFFF) + QStringLiteral("a char")},
    };
    auto fine = newProject(QStringLiteral("Fine & <plain> 😀"));
    auto work = newSession(fine, 600, QStringLiteral("work"));
    int n = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        ++n;
        auto project = newProject(QStringLiteral("Project %1 ").arg(n) + row.odd);
        project->SetNotes(QStringLiteral("notes ") + row.odd);
        if (!project->Contact)
            project->Contact = std::make_shared<Contact>();
        project->Contact->Address = QStringLiteral("street ") + row.odd;
        auto category = newCategory(QStringLiteral("Category %1 ").arg(n) + row.odd, Currency::fromUnits(10));
        flush();
        const QJsonObject read = PhoneDocumentAsPythonReadsIt(myXMLDocSync(std::nullopt, QStringLiteral("Phone")).ToXML());
        ASSERT_FALSE(read.contains(QStringLiteral("error"))) << read.value("error").toString().toStdString();
        EXPECT_EQ(read.value(fine->UID()).toObject().value("name").toString(), fine->Name());
        EXPECT_EQ(read.value(work->UID).toObject().value("notes").toString(), QStringLiteral("work"));
        const QJsonObject p = read.value(project->UID()).toObject();
        EXPECT_TRUE(p.value("name").toString().startsWith(QStringLiteral("Project %1 ").arg(n)));
        EXPECT_TRUE(p.value("notes").toString().startsWith(QStringLiteral("notes ")));
        EXPECT_TRUE(p.value("billing_address").toString().startsWith(QStringLiteral("street ")));
        const QJsonObject c = read.value(category->UID()).toObject();
        EXPECT_TRUE(c.value("name").toString().startsWith(QStringLiteral("Category %1 ").arg(n)));
    }
}
