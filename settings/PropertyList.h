#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class QXmlStreamWriter;

// The small property-list layer of the preferences file: a writer of one
// flat dictionary in exactly the text the preferences file has always had,
// and a reader that hands back the children of the first dictionary for the
// preferences to walk pair by pair. Pure data; any thread.
namespace PropertyList {

// A number as the preferences file writes reals: at most twelve decimals,
// rounded, no trailing zeros, the point always, no zero before it and a minus
// only before a negative number ("-.5", ".12", "11.", "."). A value that is
// not finite is written as 0.
QString FormatReal(double value);

// Builds <?xml ...?><plist version="1.0"><dict>...</dict></plist> in UTF-8
// with no white space between elements.
class Writer {
public:
    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void AddString(const QString& key, const QString& value);
    void AddInteger(const QString& key, int64_t value);
    void AddReal(const QString& key, double value);
    void AddBool(const QString& key, bool value);

    // Closes the document and returns its bytes.
    QByteArray Finish();

private:
    void writeKey(const QString& key);
    void writeText(const QString& text);

    QByteArray mBytes;
    std::unique_ptr<QXmlStreamWriter> mXml;
};

// One child element of the dictionary.
struct Node {
    QString elementName;
    // Whether the element has a first child node (text or element), and the
    // text of that child (for an element child, all the text inside it).
    bool hasFirstChild = false;
    QString firstChildText;
};

// What reading a document gave.
struct Document {
    // 0 when the text is well-formed XML; otherwise the parser's error code.
    int errorCode = 0;
    QString errorText;
    // Whether an element "dict" was found anywhere, and the element children
    // of the first one in document order (white space between them is not a
    // child).
    bool hasDict = false;
    QList<Node> dictChildren;
};

// The document from the bytes of a file, in the encoding its byte-order
// mark or declaration names.
Document Read(const QByteArray& text);
// The document from its text, already decoded: a declared encoding is not
// applied a second time.
Document ReadText(const QString& text);

// The text with what other property-list writers and hand edits leave that
// XML can't hold made readable: characters XML has no place for (most
// control characters, noncharacters, lone surrogate halves) and references to
// them are left out, and an ampersand that starts no reference stands for
// itself. Everything else, markup included, is as it was.
QString Repaired(const QString& text);

}  // namespace PropertyList
