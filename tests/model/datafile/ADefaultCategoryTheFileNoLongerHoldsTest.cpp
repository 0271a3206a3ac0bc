// A project whose default category the data file names but no longer holds
// (deleted on another copy before a merge, renamed in a file edited by hand)
// takes the default category of the preferences, as its next save writes it.
// The phone and the other signed-in copies must be told the same category:
// a phone that is sent no project cannot book time to it, and a copy told
// "No Category" prices the project's new work at another rate.

#include "tests/model/datafile/DataFileFixture.h"

#include "core/changes/DataToFromSync.h"
#include "settings/xml/myXMLDocument.h"

#include <QXmlStreamReader>

namespace {

// The texts of the children of the first "project" element of a document.
QHash<QString, QString> childrenOfTheProject(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    QHash<QString, QString> out;
    bool inside = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QStringLiteral("project")) {
            inside = true;
        } else if (inside && r.isStartElement()) {
            const QString name = r.name().toString();
            out.insert(name, r.readElementText());
        } else if (inside && r.isEndElement() && r.name() == QStringLiteral("project")) {
            break;
        }
    }
    return out;
}

class DefaultCategoryGoneFromTheFile : public DataFileFixture {};

// Case A7 (added after the first cases ran).
TEST_F(DefaultCategoryGoneFromTheFile, ThePhoneTheCloudAndTheNextSaveGetTheSameCategory) {
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
    auto old = newCategory(QStringLiteral("Old"), Currency::fromUnits(90));
    app->Prefs->SetDefaultCat(design);
    auto acme = newProject(QStringLiteral("Acme"));
    acme->SetDefaultCategory(old);
    newSession(acme, 600, QStringLiteral("kept"), design);
    flush();

    QStringList lines = writeBlocks();
    const qsizetype at = lines.indexOf(QStringLiteral("###Project 1"));
    ASSERT_GE(at, 0);
    // Values 17 and 27 of the block: the default category's name and UID.
    ASSERT_EQ(lines[at + 17], QStringLiteral("Old"));
    ASSERT_EQ(lines[at + 27], old->UID());
    lines[at + 17] = QStringLiteral("Gone");
    lines[at + 27] = QStringLiteral("C-gone");
    const QString designUID = design->UID();

    eraseStores();
    ASSERT_TRUE(readBlocks(lines, 24, 1)) << newWarnings().toStdString();
    flush();
    const auto back = projectNamed(QStringLiteral("Acme"));
    ASSERT_TRUE(back);
    int visible = 0;
    for (const auto& s : back->GetAllSessions())
        visible += s->Invisible() ? 0 : 1;
    ASSERT_EQ(visible, 1);

    // The phone's document.
    myXMLDocument doc(QStringLiteral("bellwick-sync"));
    doc.AddElementAndMoveDown(QStringLiteral("projects"));
    EXPECT_NO_THROW(back->WriteXML(doc)) << "the project is left out of the phone's document";
    const auto element = childrenOfTheProject(doc.ToXML());
    EXPECT_EQ(element.value(QStringLiteral("defaultCategoryUID")), designUID);
    EXPECT_EQ(element.value(QStringLiteral("name")), QStringLiteral("Acme"));

    // The cloud row.
    const auto row = back->SyncExport();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetPublicDataElement(QStringLiteral("category_guid")).toString(), designUID);

    // And the next save, which the two above must agree with.
    DiskIO io;
    ASSERT_TRUE(back->Write(io));
    EXPECT_EQ(io.Lines().value(16), QStringLiteral("Design"));
}

}  // namespace
