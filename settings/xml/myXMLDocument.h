#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

// A small XML document: built from the top down under a current-node cursor
// (open an element, fill it, close it), or parsed from a received text, then
// queried by element name or serialised. Used by the device sync documents,
// the records' sync elements and the preferences property list.
//
// Nodes live in one flat table and their texts in one pool, so a document of
// a hundred thousand records costs little more than its text. A node is an
// index (kNoNode for none) valid for the document that gave it.
//
// Parsing is bounded: no DOCTYPE (so no entity can be declared), no external
// entity, only the five predefined entities and character references, a
// depth, an element count, a size per text value and for the whole text.
// A refused text is a failed parse: LastErrorCode() is not 0 and the
// document is empty.
//
// Building follows the cursor rules: a new node becomes the last child of
// the cursor element; with an empty cursor the last child of the root
// element, or the root itself while there is none. Failures inside the
// building operations are logged ("myXMLDocument.<operation>") and leave the
// document as it was.
//
// One thread at a time.
class QXmlStreamWriter;

class myXMLDocument {
public:
    using Node = int32_t;
    static constexpr Node kNoNode = -1;

    struct Limits {
        qint64 maxBytes = qint64(64) << 20;
        int maxDepth = 32;
        qint64 maxElements = 2000000;
        qint64 maxTextBytes = qint64(1) << 20;
    };
    // LastErrorCode of a text refused by a bound or for a DOCTYPE; the
    // parser's own errors keep QXmlStreamReader's codes (1 to 4).
    static constexpr int kRefused = 100;

    // An empty document: no root, empty cursor.
    myXMLDocument();
    // A document whose root element has that name, the cursor on it.
    explicit myXMLDocument(const QString& rootName);
    virtual ~myXMLDocument();
    myXMLDocument(myXMLDocument&&) noexcept;
    myXMLDocument& operator=(myXMLDocument&&) noexcept;
    myXMLDocument(const myXMLDocument&) = delete;
    myXMLDocument& operator=(const myXMLDocument&) = delete;

    // Parses the text within the limits. A text that does not parse, or is
    // refused, gives an empty document with the error code and text set and
    // the warning "myXMLDocument.Constructor" (level 4).
    static myXMLDocument Parse(const QByteArray& text, const Limits& limits);
    static myXMLDocument Parse(const QByteArray& text) { return Parse(text, Limits{}); }
    // A text as a written document holds it: the characters XML cannot hold
    // left out.
    static QString Storable(const QString& text);
    int LastErrorCode() const { return mErrorCode; }
    const QString& LastErrorText() const { return mErrorText; }

    // ---- building ----
    Node CurrentNode() const { return mCurrent; }
    // A new element under the cursor, made the cursor (kNoNode after a failure).
    Node AddElementAndMoveDown(const QString& name);
    // A new empty element under the cursor; the cursor stays.
    void AddElement(const QString& name);
    // The cursor moves to its parent element (empty above the root).
    void MoveUpALevel();
    // An attribute on the cursor element (replacing one of the same name).
    // The Boolean form writes "true"/"false"; the number form the whole
    // number, rounded. With an empty cursor nothing is set and the sync log
    // gets "myXMLDocument.AddAttribute - currentnode is nil".
    void AddAttribute(const QString& name, const QString& value);
    void AddAttribute(const QString& name, bool value);
    void AddAttribute(const QString& name, double value);
    // An element under the cursor holding the value as its one text node;
    // the cursor stays. Texts as they are (characters XML cannot hold left
    // out); whole numbers in decimal; doubles as the preferences file writes
    // reals (a point whatever the locale); Booleans "True"/"False"; none as
    // "".
    void AddData(const QString& name, const QString& value);
    void AddData(const QString& name, const char* value) { AddData(name, QString::fromUtf8(value)); }
    void AddData(const QString& name, int64_t value);
    void AddData(const QString& name, int value) { AddData(name, int64_t(value)); }
    void AddData(const QString& name, double value);
    void AddData(const QString& name, bool value);
    void AddData(const QString& name, std::nullopt_t);
    // A new element placed by the cursor rules; kNoNode after a failure.
    Node CreateNode(const QString& name);

    // Where the cursor stands and what the document holds, to come back to.
    struct Mark {
        Node cursor;
        Node cursorLastChild;
        qsizetype nodes, attrs, pool;
        Node root;
    };
    Mark GetMark() const;
    // Drops everything added since the mark and puts the cursor back.
    void RollBack(const Mark& mark);

    // ---- reading ----
    Node Root() const { return mRoot; }
    bool IsElement(Node n) const { return valid(n) && mNodes[n].name >= 0; }
    QString Name(Node n) const;
    QString CurrentName() const { return Name(mCurrent); }
    Node Parent(Node n) const { return valid(n) ? mNodes[n].parent : kNoNode; }
    Node FirstChild(Node n) const { return valid(n) ? mNodes[n].firstChild : kNoNode; }
    Node NextSibling(Node n) const { return valid(n) ? mNodes[n].nextSibling : kNoNode; }
    // The text of a text node; "" for an element.
    QString Text(Node n) const;
    // The attribute's value, "" when absent.
    QString Attribute(Node n, const QString& name) const;
    bool HasAttribute(Node n, const QString& name) const;
    // Elements of that name, in document order: below `from` (the whole
    // document for kNoNode), at any depth.
    QList<Node> Descendants(Node from, const QString& name, int max = -1) const;
    qsizetype NodeCount() const { return mNodes.size(); }

    // ---- text ----
    // UTF-8 with an XML declaration and no added white space; "" without a
    // root element.
    QByteArray ToXML() const;
    // The same text with a line end after every ">".
    QString GetHumanReadableXML() const;

protected:
    // Called while the text is written, once an element's own children are
    // out and before its end tag: a document may write more children there
    // from values it keeps instead of nodes (a builder with many records).
    virtual void WriteMoreChildren(QXmlStreamWriter& xml, Node element) const;
    // Writers for such children, giving the text the nodes would give.
    static void WriteData(QXmlStreamWriter& xml, const QString& name, const QString& value);
    static void WriteAttribute(QXmlStreamWriter& xml, const QString& name, const QString& value);

private:
    struct NodeRec {
        Node parent = kNoNode, firstChild = kNoNode, lastChild = kNoNode, nextSibling = kNoNode;
        int32_t name = -1;  // -1: a text node
        int32_t firstAttr = -1;
        int32_t textLen = 0;
        qsizetype textOff = 0;
    };
    struct AttrRec {
        int32_t name;
        int32_t next = -1;
        int32_t textLen = 0;
        qsizetype textOff = 0;
    };
    bool valid(Node n) const { return n >= 0 && n < mNodes.size(); }
    int32_t intern(const QString& name);
    qsizetype store(QStringView text);
    Node newNode(int32_t name, Node parent);
    Node newText(Node parent, QStringView text);
    void appendChild(Node parent, Node child);
    // Places a node made with no parent by the cursor rules; false when it
    // has nowhere to go.
    bool place(Node n);
    Node createElement(const QString& name);
    void setAttribute(Node n, const QString& name, QStringView value);
    QString poolText(qsizetype off, int32_t len) const { return mPool.mid(off, len); }
    void clear();
    friend class DocumentParser;

    QVector<NodeRec> mNodes;
    QVector<AttrRec> mAttrs;
    QString mPool;
    QVector<QString> mNames;
    QHash<QString, int32_t> mNameIds;
    Node mRoot = kNoNode;
    Node mCurrent = kNoNode;
    int mErrorCode = 0;
    QString mErrorText;
};
