#pragma once

#include <QList>
#include <QString>

#include <memory>

// The file types the program names to the desktop and to its file dialogs:
// its own data file and the documents it reads or writes. Built once at
// start-up (Initialize); the accessors hand out the same objects afterwards
// and never build one. Read on the main thread.
namespace FileTypes {

// The data file's reverse-domain identifier; the desktop entry and the MIME
// type declared in resources/ carry the same text.
inline const QString kDataFileIdentifier = QStringLiteral("org.example.bellwick.data");
// The MIME type of the data file, as the desktop knows it.
inline const QString kDataFileMimeType = QStringLiteral("application/vnd.org.example.bellwick.data");

struct FileType {
    QString Name;
    QString Extensions;  // with the leading point
    QString MacType;
    QString MacCreator;
    QString MIMEType;
    bool Imported = true;
    QString ConformsTo;
    QString UTI;
    // The extensions without the point, for dialog filters.
    QStringList suffixes() const;
};
using FileTypePtr = std::shared_ptr<const FileType>;

// Builds the table (again replacing what was built).
void Initialize();

FileTypePtr BellwickData();
FileTypePtr TextPlain();
FileTypePtr RTFD();
FileTypePtr RichText();
FileTypePtr TextCSV();
FileTypePtr Database();
// The six in the order they were built.
QList<FileTypePtr> AllFileTypes();

}  // namespace FileTypes
