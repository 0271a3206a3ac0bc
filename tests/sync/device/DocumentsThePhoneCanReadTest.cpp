// Notes pasted here can hold characters that XML 1.0 has no place for (a
// bell, a vertical tab, a form feed, a lone surrogate): the document sent to
// the phone is still XML that a conformant reader (Python's) takes, with
// every other record in it as it stands here, line ends included.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/sync/device/PhoneDocumentAsPythonReadsIt.h"

#include "model/project/Project.h"

#include <QJsonObject>

namespace {

class DocumentsThePhoneCanRead : public DeviceSyncFixture {
protected:
    // The sessions' and projects' notes by UID as Python's XML reader reads
    // the document, and its "error" when it refuses the document.
    static QJsonObject notesAsPythonReadsThem(const QByteArray& document) {
        QJsonObject out;
        const QJsonObject read = PhoneDocumentAsPythonReadsIt(document);
        for (auto it = read.begin(); it != read.end(); ++it)
            out.insert(it.key(),
                       it.key() == QStringLiteral("error") ? it.value() : it.value().toObject().value("notes"));
        return out;
    }
};

// Case C4.
TEST_F(DocumentsThePhoneCanRead, NotesWithCharactersXmlHasNoPlaceFor) {
    struct Row {
        const char* name;
        QString notes;
    };
    const Row table[] = {
        {"a bell", QStringLiteral("bell") + QChar(0x07) + QStringLiteral(" rang")},
        {"a vertical tab", QStringLiteral("col") + QChar(0x0B) + QStringLiteral("umn")},
        {"a form feed and a NUL", QStringLiteral("page") + QChar(0x0C) + QChar(0x00) + QStringLiteral("break")},
        {"a lone surrogate", QStringLiteral("half ") + QChar(0xD83D) + QStringLiteral(" a face")},
        {"U+FFFE", QStringLiteral("not") + QChar(0xFFFE) + QStringLiteral("a char")},
    };
    auto acme = newProject(QStringLiteral("Acme"));
    auto good = newSession(acme, 600, QStringLiteral("plain & <fine> 😀"));
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        auto odd = newSession(acme, 600, row.notes);
        const QJsonObject read = notesAsPythonReadsThem(myXMLDocSync(std::nullopt, QStringLiteral("Phone")).ToXML());
        EXPECT_FALSE(read.contains(QStringLiteral("error"))) << read.value("error").toString().toStdString();
        EXPECT_EQ(read.value(good->UID).toString(), good->Comment());
        ASSERT_TRUE(read.contains(odd->UID));
        EXPECT_TRUE(read.value(odd->UID).toString().startsWith(row.notes.left(3)));
        odd->Delete(false, nullptr, true, false);
    }
}

// C1: an XML reader turns a raw CR or CR LF into a line feed, so
// notes keep their carriage returns, tabs and every other character only
// when the text reaches it escaped.
TEST_F(DocumentsThePhoneCanRead, NotesKeepTheirCarriageReturnsAndTabs) {
    const QString texts[] = {
        QStringLiteral("a\r\nb"),
        QStringLiteral("lone\rcarriage return"),
        QStringLiteral("tab\tand\nline feed"),
        QStringLiteral("\r\nstarts and ends with CR LF\r\n"),
        QStringLiteral("line\u2028separator \U0001F600"),
    };
    auto acme = newProject(QStringLiteral("Acme"));
    QStringList sessionUids, projectUids;
    for (const QString& text : texts) {
        sessionUids << newSession(acme, 600, text)->UID;
        auto p = newProject(QStringLiteral("P ") + QString::number(projectUids.size()));
        p->SetNotes(text);
        projectUids << p->UID();
    }
    const QJsonObject read = notesAsPythonReadsThem(myXMLDocSync(std::nullopt, QStringLiteral("Phone")).ToXML());
    for (int i = 0; i < int(std::size(texts)); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(read.value(sessionUids[i]).toString(), texts[i]);
        EXPECT_EQ(read.value(projectUids[i]).toString(), texts[i]);
    }
}

}  // namespace
