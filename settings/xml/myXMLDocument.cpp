/*
 * Builds, parses, queries and writes an XML tree held as records linked by index. Building calls
 * go through createElement, which checks the name, and place, which picks the parent;
 * DocumentParser tracks the parent itself and calls newNode directly. Both ways share intern,
 * store and appendChild, so the reading methods and ToXML walk the same links however the tree
 * came about. New entries go at the end of their tables, which keeps node indices stable and lets
 * RollBack drop the newest ones by size alone. Text has to be cleaned before it enters the pool,
 * because ToXML writes the pool unchecked.
 */
#include "settings/xml/myXMLDocument.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "settings/PropertyList.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// Takes a code point, but both callers pass a single UTF-16 unit and deal with surrogates first,
// so a character above 0xFFFF is accepted as a pair there and does not reach the last range.
bool allowedInXml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Characters XML 1.0 cannot hold (most control characters, lone surrogate
// halves, U+FFFE, U+FFFF) would make the whole document unreadable for the
// peer; they are left out.
bool xmlClean(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Nearly all text takes this short way: nothing from the space up to the first surrogate
        // is forbidden, so the costlier tests run just for control characters and for units from
        // 0xD800 up.
        if (c >= 0x20 && c < 0xD800)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c) || !allowedInXml(c))
            return false;
    }
    return true;
}

// Copies what xmlClean would accept and drops the rest one unit at a time: "a", 0x01, "b" gives
// "ab". After a lone high surrogate the next character is still examined on its own and kept if
// allowed. Callers test with xmlClean first, so that text with nothing to drop needs no such copy.
QString xmlCleaned(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(text[++i]);
        } else if (!c.isSurrogate() && allowedInXml(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

// Looks at one UTF-16 unit at a time: "a1" passes, "1a" and "-a" do not, since digits, hyphens and
// points may not come first. A letter outside the basic plane is refused, because neither half of
// its pair counts as a letter.
bool validName(const QString& name) {
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool ok = c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':') ||
                        (i > 0 && (c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')));
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

myXMLDocument::myXMLDocument() = default;

myXMLDocument::myXMLDocument(const QString& rootName) {
    AddElementAndMoveDown(rootName);
}

myXMLDocument::~myXMLDocument() = default;
// The tables go over to the target, while mRoot and mCurrent are plain integers and are merely
// copied. A moved-from document therefore has to be assigned to before it is used again.
myXMLDocument::myXMLDocument(myXMLDocument&&) noexcept = default;
myXMLDocument& myXMLDocument::operator=(myXMLDocument&&) noexcept = default;

// Leaves mErrorCode and mErrorText alone; the parsing code calls this first and then records why
// the text failed.
void myXMLDocument::clear() {
    // Swapped out rather than cleared: a refused text leaves no room behind.
    QVector<NodeRec>().swap(mNodes);
    QVector<AttrRec>().swap(mAttrs);
    QString().swap(mPool);
    QVector<QString>().swap(mNames);
    QHash<QString, int32_t>().swap(mNameIds);
    mRoot = kNoNode;
    mCurrent = kNoNode;
}

// An id is the name's index in mNames, so the list and the hash must grow together. Elements and
// attributes share the ids: interning "a", "b", "a" gives 0, 1, 0. Comparing names during a search
// is then a comparison of integers.
int32_t myXMLDocument::intern(const QString& name) {
    auto it = mNameIds.constFind(name);
    if (it != mNameIds.constEnd())
        return *it;
    const int32_t id = int32_t(mNames.size());
    mNames.append(name);
    mNameIds.insert(name, id);
    return id;
}

// Offsets and lengths count UTF-16 units, not bytes: with "abc" in the pool, storing "de" returns
// 3. Records keep offsets rather than views because the pool may move when it grows.
qsizetype myXMLDocument::store(QStringView text) {
    const qsizetype off = mPool.size();
    mPool.append(text);
    return off;
}

// Appending may move the whole node table, so no NodeRec reference taken before this call may be
// used after it. With kNoNode as parent the node stays unlinked until place or appendChild links
// it.
myXMLDocument::Node myXMLDocument::newNode(int32_t name, Node parent) {
    NodeRec rec;
    rec.name = name;
    const Node n = Node(mNodes.size());
    mNodes.append(rec);
    if (parent != kNoNode)
        appendChild(parent, n);
    return n;
}

// The name id -1 is what marks the record as text. The text is stored as given, so a caller that
// builds from outside values has to clean it first, as AddData does.
myXMLDocument::Node myXMLDocument::newText(Node parent, QStringView text) {
    const Node n = newNode(-1, kNoNode);
    mNodes[n].textOff = store(text);
    mNodes[n].textLen = int32_t(text.size());
    appendChild(parent, n);
    return n;
}

// The child must not be linked anywhere yet: its nextSibling is taken to be kNoNode and is not
// reset. Keeping lastChild makes each append take constant time, however many children there are.
void myXMLDocument::appendChild(Node parent, Node child) {
    NodeRec& p = mNodes[parent];
    mNodes[child].parent = parent;
    if (p.lastChild == kNoNode)
        p.firstChild = child;
    else
        mNodes[p.lastChild].nextSibling = child;
    mNodes[parent].lastChild = child;
}

// Since a node goes under the root once there is one, a document built this way cannot get a
// second top-level element.
bool myXMLDocument::place(Node n) {
    if (mCurrent != kNoNode) {
        appendChild(mCurrent, n);
        return true;
    }
    if (mRoot != kNoNode) {
        appendChild(mRoot, n);
        return true;
    }
    mRoot = n;
    return true;
}

// Both checks come before the first change, so a throw leaves the tables untouched; CreateNode and
// AddData rely on that when they merely log the failure.
myXMLDocument::Node myXMLDocument::createElement(const QString& name) {
    // A name met before was checked then.
    auto known = mNameIds.constFind(name);
    if (known == mNameIds.constEnd() && !validName(name))
        throw InvalidArgumentException(QStringLiteral("Not an element name: ") + name);
    // Node is a 32-bit index, so the table must stop growing before its size no longer fits in
    // one.
    if (mNodes.size() >= std::numeric_limits<int32_t>::max() - 1)
        throw OutOfBoundsException(QStringLiteral("Too many nodes"));
    const Node n = newNode(known != mNameIds.constEnd() ? *known : intern(name), kNoNode);
    place(n);
    return n;
}

myXMLDocument::Node myXMLDocument::CreateNode(const QString& name) {
    try {
        return createElement(name);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("myXMLDocument.CreateNode"), 3, &e);
        return kNoNode;
    }
}

// After a failure the cursor is empty rather than left on the outer element. Attributes meant for
// the missing element are then logged and skipped instead of landing on its parent.
myXMLDocument::Node myXMLDocument::AddElementAndMoveDown(const QString& name) {
    mCurrent = CreateNode(name);
    return mCurrent;
}

void myXMLDocument::AddElement(const QString& name) {
    CreateNode(name);
}

// Moving up from the root empties the cursor, yet elements added later still land inside the root,
// because place falls back to it.
void myXMLDocument::MoveUpALevel() {
    if (mCurrent != kNoNode)
        mCurrent = mNodes[mCurrent].parent;
}

void myXMLDocument::setAttribute(Node n, const QString& name, QStringView value) {
    QString cleaned;
    // The view may point into the local string, which therefore has to live until store has copied
    // the characters into the pool.
    const QStringView safe = xmlClean(value) ? value : QStringView(cleaned = xmlCleaned(value));
    // A name met before was checked then.
    auto known = mNameIds.constFind(name);
    if (known == mNameIds.constEnd() && !validName(name))
        throw InvalidArgumentException(QStringLiteral("Not an attribute name: ") + name);
    const int32_t id = known != mNameIds.constEnd() ? *known : intern(name);
    int32_t last = -1;
    // Walks the whole chain, both to find an attribute to replace and to remember its end.
    // Replacing keeps the attribute's position; the old characters stay in the pool unused. New
    // attributes go last, so they are written in the order they were first set.
    for (int32_t a = mNodes[n].firstAttr; a >= 0; a = mAttrs[a].next) {
        if (mAttrs[a].name == id) {
            mAttrs[a].textOff = store(safe);
            mAttrs[a].textLen = int32_t(safe.size());
            return;
        }
        last = a;
    }
    AttrRec rec;
    rec.name = id;
    rec.textOff = store(safe);
    rec.textLen = int32_t(safe.size());
    const int32_t a = int32_t(mAttrs.size());
    mAttrs.append(rec);
    if (last < 0)
        mNodes[n].firstAttr = a;
    else
        mAttrs[last].next = a;
}

void myXMLDocument::AddAttribute(const QString& name, const QString& value) {
    if (mCurrent == kNoNode) {
        Debug::SyncLog(QStringLiteral("myXMLDocument.AddAttribute - currentnode is nil"), 3);
        return;
    }
    try {
        setAttribute(mCurrent, name, value);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("myXMLDocument.AddAttribute"), 3, &e);
    }
}

// Text has to be passed as a QString: a plain string literal would convert to bool before QString
// is considered and would be written as "true".
void myXMLDocument::AddAttribute(const QString& name, bool value) {
    AddAttribute(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

// Halves round away from zero, so 2.5 gives "3" and -2.5 gives "-3"; infinities and NaN give "0".
// Going through an integer keeps exponents and a "-0" out of the text.
void myXMLDocument::AddAttribute(const QString& name, double value) {
    const double rounded = std::isfinite(value) ? std::round(value) : 0.0;
    AddAttribute(name, QString::number(qint64(rounded)));
}

// An empty value still gets a text node, of length 0, so the element has a child either way. The
// cursor is not touched, which lets several calls in a row add siblings.
void myXMLDocument::AddData(const QString& name, const QString& value) {
    try {
        const Node n = createElement(name);
        if (xmlClean(value))
            newText(n, value);
        else
            newText(n, xmlCleaned(value));
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("myXMLDocument.AddData"), 3, &e);
    }
}

void myXMLDocument::AddData(const QString& name, int64_t value) {
    AddData(name, QString::number(value));
}

void myXMLDocument::AddData(const QString& name, double value) {
    AddData(name, PropertyList::FormatReal(value));
}

void myXMLDocument::AddData(const QString& name, bool value) {
    AddData(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void myXMLDocument::AddData(const QString& name, std::nullopt_t) {
    AddData(name, QString());
}

// Table sizes are enough to remember the state, because whatever is added later gets a higher
// index or offset.
myXMLDocument::Mark myXMLDocument::GetMark() const {
    return {mCurrent, mCurrent == kNoNode ? kNoNode : mNodes[mCurrent].lastChild, mNodes.size(),
            mAttrs.size(), mPool.size(), mRoot};
}

// Shrinks the tables first, so that any link to an index at or past the new size is known to be
// stale, then repairs such links. Names interned since the mark stay; their ids remain valid and
// do no more than save a later lookup. A mark must not be used after the document was rolled back
// to an earlier one.
void myXMLDocument::RollBack(const Mark& mark) {
    mNodes.resize(mark.nodes);
    mAttrs.resize(mark.attrs);
    mPool.truncate(mark.pool);
    mRoot = mark.root;
    mCurrent = mark.cursor;
    // Links from the nodes that stay to the ones dropped: the last child of
    // the marked node (and of the root, where an empty cursor appends), and
    // attributes set since on the cursor's line of ancestors.
    auto cut = [this](Node n) {
        if (n == kNoNode || n >= mNodes.size())
            return;
        NodeRec& rec = mNodes[n];
        Node last = kNoNode;
        // Children are linked in the order they were made, so dropped ones sit at the end of the
        // chain. With 5 nodes kept and children 1, 3, 5, the walk stops at 5: lastChild becomes 3
        // and the link from 3 to 5 is cut.
        for (Node c = rec.firstChild; c != kNoNode && c < mNodes.size(); c = mNodes[c].nextSibling)
            last = c;
        if (rec.firstChild >= mNodes.size())
            rec.firstChild = kNoNode;
        rec.lastChild = last;
        if (last != kNoNode && mNodes[last].nextSibling >= mNodes.size())
            mNodes[last].nextSibling = kNoNode;
        if (rec.firstAttr >= mAttrs.size())
            rec.firstAttr = -1;
        for (int32_t a = rec.firstAttr; a >= 0; a = mAttrs[a].next) {
            if (mAttrs[a].next >= mAttrs.size())
                mAttrs[a].next = -1;
        }
    };
    // The cursor can only move up or onto a new element, so among the nodes that stay, just the
    // marked one, its ancestors and the root can have gained children.
    for (Node n = mCurrent; n != kNoNode; n = mNodes[n].parent)
        cut(n);
    cut(mRoot);
}

QString myXMLDocument::Name(Node n) const {
    return IsElement(n) ? mNames[mNodes[n].name] : QString();
}

QString myXMLDocument::Text(Node n) const {
    if (!valid(n) || mNodes[n].name >= 0)
        return QString();
    return poolText(mNodes[n].textOff, mNodes[n].textLen);
}

// A name that was never interned cannot be on any node, so the search ends before the chain is
// walked. An absent attribute and an empty one both give an empty string; HasAttribute tells them
// apart.
QString myXMLDocument::Attribute(Node n, const QString& name) const {
    if (!IsElement(n))
        return QString();
    const auto id = mNameIds.constFind(name);
    if (id == mNameIds.constEnd())
        return QString();
    for (int32_t a = mNodes[n].firstAttr; a >= 0; a = mAttrs[a].next) {
        if (mAttrs[a].name == *id)
            return poolText(mAttrs[a].textOff, mAttrs[a].textLen);
    }
    return QString();
}

bool myXMLDocument::HasAttribute(Node n, const QString& name) const {
    if (!IsElement(n))
        return false;
    const auto id = mNameIds.constFind(name);
    if (id == mNameIds.constEnd())
        return false;
    for (int32_t a = mNodes[n].firstAttr; a >= 0; a = mAttrs[a].next) {
        if (mAttrs[a].name == *id)
            return true;
    }
    return false;
}

QList<myXMLDocument::Node> myXMLDocument::Descendants(Node from, const QString& name,
                                                      int max) const {
    QList<Node> out;
    const auto id = mNameIds.constFind(name);
    if (id == mNameIds.constEnd())
        return out;
    // value() gives a default record for an index out of range, so this line may run before the
    // validity check below.
    Node start = from == kNoNode ? mRoot : mNodes.value(from).firstChild;
    if (from != kNoNode && !valid(from))
        return out;
    // Pre-order walk without recursion: a depth of thousands must not
    // exhaust the stack.
    Node n = start;
    while (n != kNoNode) {
        // Text nodes carry the name -1 and ids start at 0, so text can never match.
        if (mNodes[n].name == *id) {
            out.append(n);
            if (max >= 0 && out.size() >= max)
                return out;
        }
        if (mNodes[n].firstChild != kNoNode) {
            n = mNodes[n].firstChild;
            continue;
        }
        // Climbs from a node without children to the nearest ancestor-or-self with a next sibling.
        // The test for the starting point has to come before the sibling test, or the walk would
        // go on into the siblings of `from`.
        while (n != kNoNode) {
            if (from == kNoNode ? n == mRoot : n == from)
                return out;
            if (mNodes[n].nextSibling != kNoNode) {
                n = mNodes[n].nextSibling;
                break;
            }
            n = mNodes[n].parent;
            if (n == from)
                return out;
        }
    }
    return out;
}

namespace {

// A reader turns a bare carriage return into a line feed; written as a
// character reference it comes back as it was.
void writeText(QXmlStreamWriter& xml, const QString& text) {
    if (!text.contains(QLatin1Char('\r'))) {
        xml.writeCharacters(text);
        return;
    }
    // Splitting leaves one piece more than there are carriage returns, so a reference goes before
    // each piece but the first: "a\rb" is written as a&#13;b, and "\r" alone gives two empty
    // pieces and one reference.
    const auto pieces = QStringView(text).split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!pieces[i].isEmpty())
            xml.writeCharacters(pieces[i].toString());
    }
}

}  // namespace

// An override is called for every element written, so it has to check which node it was given. It
// must close each element it opens, because the writeEndElement that follows closes the innermost
// open one.
void myXMLDocument::WriteMoreChildren(QXmlStreamWriter&, Node) const {}

// These values come straight from the caller and not from the pool, so they are cleaned here;
// writeText then treats them just as ToXML treats a text node.
void myXMLDocument::WriteData(QXmlStreamWriter& xml, const QString& name, const QString& value) {
    xml.writeStartElement(name);
    writeText(xml, xmlClean(value) ? value : xmlCleaned(value));
    xml.writeEndElement();
}

QString myXMLDocument::Storable(const QString& text) {
    return xmlClean(text) ? text : xmlCleaned(text);
}

void myXMLDocument::WriteAttribute(QXmlStreamWriter& xml, const QString& name, const QString& value) {
    xml.writeAttribute(name, xmlClean(value) ? value : xmlCleaned(value));
}

// Walks the tree without recursion. For a root r holding a (with text x) and b, it opens r and a,
// writes x, climbs to close a, steps over to b, opens and closes it, then climbs to close r and
// stops.
QByteArray myXMLDocument::ToXML() const {
    QByteArray bytes;
    if (mRoot == kNoNode)
        return bytes;
    bytes.reserve(mPool.size() + mNodes.size() * 12);
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(false);
    xml.writeStartDocument();
    Node n = mRoot;
    while (n != kNoNode) {
        const NodeRec& rec = mNodes[n];
        if (rec.name < 0) {
            writeText(xml, poolText(rec.textOff, rec.textLen));
        } else {
            xml.writeStartElement(mNames[rec.name]);
            for (int32_t a = rec.firstAttr; a >= 0; a = mAttrs[a].next)
                xml.writeAttribute(mNames[mAttrs[a].name],
                                   poolText(mAttrs[a].textOff, mAttrs[a].textLen));
            if (rec.firstChild != kNoNode) {
                n = rec.firstChild;
                continue;
            }
            // An element without children is closed here, one with children during the climb
            // below; WriteMoreChildren has to be called in both places so that it runs once per
            // element.
            WriteMoreChildren(xml, n);
            xml.writeEndElement();
        }
        // Climb until a node with a next sibling, closing what we leave.
        while (n != kNoNode) {
            // The root's end tag is already written when the climb gets here. This test also keeps
            // the step to the parent below from reaching kNoNode.
            if (n == mRoot) {
                n = kNoNode;
                break;
            }
            if (mNodes[n].nextSibling != kNoNode) {
                n = mNodes[n].nextSibling;
                break;
            }
            n = mNodes[n].parent;
            WriteMoreChildren(xml, n);
            xml.writeEndElement();
        }
    }
    xml.writeEndDocument();
    return bytes;
}

// For reading only: the break also falls between a start tag and its text, so <a>x</a> gets a line
// feed before x, which would become part of the value if this text were parsed again.
QString myXMLDocument::GetHumanReadableXML() const {
    QString text = QString::fromUtf8(ToXML());
    text.replace(QLatin1Char('>'), QStringLiteral(">\n"));
    return text;
}

// ---- parsing ----

namespace {

// The start tags of a text, counted without parsing it (comments, CDATA
// sections and processing instructions skipped), stopping once past the
// limit: a text with too many elements is refused before a tree of them is
// built. For a text that is not well-formed the count may be high; such a
// text is refused either way.
qint64 startTagsUpTo(const QByteArray& text, qint64 limit) {
    const char* p = text.constData();
    const char* const end = p + text.size();
    qint64 count = 0;
    // Without a closing marker the rest of the text counts as skipped, which ends the scan.
    const auto skipPast = [&](const char* from, const char* marker, size_t len) -> const char* {
        const std::string_view rest(from, size_t(end - from));
        const auto at = rest.find(std::string_view(marker, len));
        return at == std::string_view::npos ? end : from + at + len;
    };
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!p || p + 1 >= end)
            break;
        const char next = p[1];
        if (next == '/') {
            p += 2;
        } else if (next == '?') {
            p = skipPast(p + 2, "?>", 2);
        } else if (next == '!') {
            if (end - p >= 4 && std::memcmp(p, "<!--", 4) == 0)
                p = skipPast(p + 4, "-->", 3);
            else if (end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0)
                p = skipPast(p + 9, "]]>", 3);
            else
                p += 2;
        } else {
            // Stops at limit + 1, which is all the caller needs to refuse, so a huge text is not
            // scanned to its end.
            if (++count > limit)
                return count;
            p += 1;
        }
    }
    return count;
}

}  // namespace

class DocumentParser {
public:
    static void run(myXMLDocument& doc, const QByteArray& text, const myXMLDocument::Limits& lim) {
        // Clearing comes first, so a refusal halfway through leaves no partial tree. Each use
        // returns at once, as nodes held by the loop no longer exist afterwards.
        auto refuse = [&](const QString& why) {
            doc.clear();
            doc.mErrorCode = myXMLDocument::kRefused;
            doc.mErrorText = why;
        };
        if (text.size() > lim.maxBytes)
            return refuse(QStringLiteral("The document is larger than %1 bytes").arg(lim.maxBytes));
        // This also turns away UTF-16 text, whose markup characters contain zero bytes; the tag
        // scan that follows compares single bytes and could not read it.
        if (text.contains('\0'))
            return refuse(QStringLiteral("The document holds a NUL character"));
        const qint64 tags = startTagsUpTo(text, lim.maxElements);
        if (tags > lim.maxElements)
            return refuse(QStringLiteral("More than %1 elements").arg(lim.maxElements));
        // Room for the elements and about as many text nodes, and for the
        // texts, made once: growing large arrays step by step copies them
        // again and again.
        doc.mNodes.reserve(qsizetype(tags) * 2);
        // The pool holds two bytes per unit, so half the byte count reserves about as much memory
        // as the text itself: 1000 bytes of input reserve 500 units.
        doc.mPool.reserve(text.size() / 2);
        QXmlStreamReader xml(text);
        // Qt's own limit on entity expansion, in case one ever reaches it.
        xml.setEntityExpansionLimit(0);
        myXMLDocument::Node current = myXMLDocument::kNoNode;
        int depth = 0;
        qint64 elements = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            switch (token) {
            case QXmlStreamReader::DTD:
                return refuse(QStringLiteral("A document type declaration is not accepted"));
            case QXmlStreamReader::EntityReference:
                return refuse(QStringLiteral("Entity not accepted: ") + xml.name().toString());
            case QXmlStreamReader::StartElement: {
                // The root is at depth 1, so with a limit of 32 the 33rd level is refused.
                if (++depth > lim.maxDepth)
                    return refuse(QStringLiteral("Elements nested deeper than %1").arg(lim.maxDepth));
                if (++elements > lim.maxElements)
                    return refuse(QStringLiteral("More than %1 elements").arg(lim.maxElements));
                const auto n = doc.newNode(doc.intern(xml.qualifiedName().toString()), current);
                if (current == myXMLDocument::kNoNode)
                    doc.mRoot = n;
                for (const auto& attr : xml.attributes()) {
                    // Sizes are in UTF-16 units of two bytes: the default limit of 1048576 bytes
                    // allows 524288 units.
                    if (attr.value().size() * 2 > lim.maxTextBytes)
                        return refuse(QStringLiteral("An attribute value is too long"));
                    doc.setAttribute(n, attr.qualifiedName().toString(), attr.value());
                }
                current = n;
                break;
            }
            case QXmlStreamReader::EndElement:
                --depth;
                current = doc.mNodes[current].parent;
                break;
            case QXmlStreamReader::Characters: {
                // White space around the root element belongs to no node and is dropped.
                if (current == myXMLDocument::kNoNode)
                    break;
                const QStringView chars = xml.text();
                auto& rec = doc.mNodes[current];
                // Pieces of one text (around a character reference) are one node.
                if (rec.lastChild != myXMLDocument::kNoNode && doc.mNodes[rec.lastChild].name < 0 &&
                    doc.mNodes[rec.lastChild].textOff + doc.mNodes[rec.lastChild].textLen ==
                        doc.mPool.size()) {
                    auto& last = doc.mNodes[rec.lastChild];
                    if ((qint64(last.textLen) + chars.size()) * 2 > lim.maxTextBytes)
                        return refuse(QStringLiteral("A text value is longer than %1 bytes")
                                          .arg(lim.maxTextBytes));
                    doc.mPool.append(chars);
                    last.textLen += int32_t(chars.size());
                } else {
                    if (chars.size() * 2 > lim.maxTextBytes)
                        return refuse(QStringLiteral("A text value is longer than %1 bytes")
                                          .arg(lim.maxTextBytes));
                    // This may move the node table, so `rec` must not be used after it.
                    doc.newText(current, chars);
                }
                break;
            }
            default:
                break;
            }
        }
        // The reader stops at the first error, with the elements read so far already in the tree;
        // they are dropped, so a caller never sees half a document.
        if (xml.hasError()) {
            const int code = int(xml.error());
            const QString why = xml.errorString();
            doc.clear();
            doc.mErrorCode = code;
            doc.mErrorText = why;
        }
    }
};

myXMLDocument myXMLDocument::Parse(const QByteArray& text, const Limits& limits) {
    myXMLDocument doc;
    // Anything thrown while the tree is built, such as setAttribute refusing a name, ends as a
    // refusal, so callers check LastErrorCode instead of catching.
    try {
        DocumentParser::run(doc, text, limits);
    } catch (const std::exception& e) {
        doc.clear();
        doc.mErrorCode = kRefused;
        doc.mErrorText = QString::fromUtf8(e.what());
    }
    if (doc.mErrorCode != 0) {
        // The exception is not thrown; it carries the code and text to the log.
        const XMLException e(doc.mErrorText, doc.mErrorCode);
        Debug::Warning(QStringLiteral("myXMLDocument.Constructor"), 4, &e);
    } else if (doc.mRoot == kNoNode) {
        doc.mErrorCode = int(QXmlStreamReader::PrematureEndOfDocumentError);
        doc.mErrorText = QStringLiteral("No root element");
        const XMLException e(doc.mErrorText, doc.mErrorCode);
        Debug::Warning(QStringLiteral("myXMLDocument.Constructor"), 4, &e);
    }
    // With an empty cursor, elements added to a parsed document become the last children of its
    // root.
    doc.mCurrent = kNoNode;
    return doc;
}
