/*
 * Builds the table of six file types and hands out shared, read-only entries from it. Initialize
 * makes each entry through one helper, which puts the same object in a named slot and in the list,
 * so both ways to a type lead to one object. Before Initialize the accessors return null and the
 * list is empty.
 */
#include "storage/datafile/FileTypes.h"

namespace FileTypes {

namespace {
FileTypePtr pBellwickData, pTextPlain, pRTFD, pRichText, pTextCSV, pDatabase;
QList<FileTypePtr> pAllFileTypes;

// The object is filled while still changeable; slot and list then hold it as a pointer to const.
FileTypePtr make(FileTypePtr& slot, const QString& name, const QString& ext, const QString& type,
                 const QString& creator, bool imported, const QString& conforms, const QString& uti) {
    auto t = std::make_shared<FileType>();
    t->Name = name;
    t->Extensions = ext;
    t->MacType = type;
    t->MacCreator = creator;
    t->MIMEType = QString();
    t->Imported = imported;
    t->ConformsTo = conforms;
    t->UTI = uti;
    slot = t;
    pAllFileTypes << t;
    return t;
}
}  // namespace

QStringList FileType::suffixes() const {
    QStringList out;
    // ".jpg;.jpeg" gives "jpg" and "jpeg"; an entry without a point passes unchanged.
    for (const QString& e : Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << (e.startsWith(QLatin1Char('.')) ? e.mid(1) : e);
    return out;
}

void Initialize() {
    // Without this a second call would leave twelve entries; the slots are simply overwritten.
    pAllFileTypes.clear();
    const QString document = QStringLiteral(", public.data");
    make(pBellwickData, QStringLiteral("Bellwick Data"), QStringLiteral(".bwd"), QStringLiteral("text"),
         QStringLiteral("BLWK"), false, QStringLiteral("public.text, public.data"), kDataFileIdentifier);
    make(pTextPlain, QStringLiteral("text/plain"), QStringLiteral(".txt"), QStringLiteral("TEXT"),
         QStringLiteral("????"), true, document, QString());
    make(pRTFD, QStringLiteral("Rich Text With Graphics"), QStringLiteral(".rtfd"), QStringLiteral("TEXT"),
         QStringLiteral("text"), true, document, QString());
    make(pRichText, QStringLiteral("Rich Text"), QStringLiteral(".rtf"), QStringLiteral("Text"),
         QStringLiteral("text"), true, document, QString());
    make(pTextCSV, QStringLiteral("text/csv"), QStringLiteral(".csv"), QStringLiteral("TEXT"),
         QStringLiteral("XCEL"), true, document, QString());
    make(pDatabase, QStringLiteral("Database file"), QStringLiteral(".dat"), QString(), QString(), true, document,
         QString());
}

FileTypePtr BellwickData() { return pBellwickData; }
FileTypePtr TextPlain() { return pTextPlain; }
FileTypePtr RTFD() { return pRTFD; }
FileTypePtr RichText() { return pRichText; }
FileTypePtr TextCSV() { return pTextCSV; }
FileTypePtr Database() { return pDatabase; }
// Returns a copy, so a later Initialize doesn't change a list already handed out.
QList<FileTypePtr> AllFileTypes() { return pAllFileTypes; }

}  // namespace FileTypes
