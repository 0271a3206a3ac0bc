/*
 * Grows a tree of nodes in memory through a cursor, and turns it into bytes in one pass at the
 * end. A nested element moves the cursor into itself, while a data element leaves it where it was,
 * so each step down needs its own step up before a sibling can follow. Typed values are reduced to
 * text and pass through the QString overload. Undoing cuts a child list back to a remembered
 * length. Texts stay in the tree as given; characters are filtered only on writing.
 */
#include "model/xml/myXMLDocument.h"

#include "core/utils/UtilsDates.h"
#include "platform/RuntimeException.h"
#include "settings/PropertyList.h"

#include <QXmlStreamWriter>

// Children are owned through pointers, so a node keeps its address when the vector around it
// grows; the cursor, the parent links and the marks rely on that.
struct myXMLDocument::Node {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    // A data element holds text and no children.
    std::optional<QString> text;
    std::vector<std::unique_ptr<Node>> children;
    Node* parent = nullptr;
};

myXMLDocument::myXMLDocument(const QString& rootName) : mRoot(std::make_unique<Node>()) {
    mRoot->name = rootName;
    mCurrent = mRoot.get();
}

myXMLDocument::~myXMLDocument() = default;

void myXMLDocument::AddElementAndMoveDown(const QString& name) {
    if (name.isEmpty())
        throw InvalidArgumentException(QStringLiteral("An element needs a name"));
    auto node = std::make_unique<Node>();
    node->name = name;
    node->parent = mCurrent;
    mCurrent->children.push_back(std::move(node));
    // The local pointer was emptied by the move, so the new node is reached through the list.
    mCurrent = mCurrent->children.back().get();
}

void myXMLDocument::AddAttribute(const QString& name, const QString& value) {
    // A repeated name replaces the value in place, because XML forbids the same attribute twice on
    // one element.
    for (auto& [key, old] : mCurrent->attributes) {
        if (key == name) {
            old = value;
            return;
        }
    }
    mCurrent->attributes.emplace_back(name, value);
}

void myXMLDocument::AddData(const QString& name, const QString& value) {
    if (name.isEmpty())
        throw InvalidArgumentException(QStringLiteral("An element needs a name"));
    auto node = std::make_unique<Node>();
    node->name = name;
    node->text = value;
    node->parent = mCurrent;
    mCurrent->children.push_back(std::move(node));
}

void myXMLDocument::AddData(const QString& name, int64_t value) {
    AddData(name, QString::number(value));
}

void myXMLDocument::AddData(const QString& name, double value) {
    QString text = PropertyList::FormatReal(value);
    // "-#.############" leaves nothing of a zero and a point after a whole
    // number; the reader takes plain decimals.
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // Runs after the point is cut, so "-." has already become "-" and ends as "0", without a sign.
    if (text.isEmpty() || text == QLatin1String("-"))
        text = QStringLiteral("0");
    // ".5" becomes "0.5"; for "-.5" the zero goes in after the sign, giving "-0.5".
    if (text.startsWith(QLatin1Char('.')))
        text.prepend(QLatin1Char('0'));
    else if (text.startsWith(QLatin1String("-.")))
        text.insert(1, QLatin1Char('0'));
    AddData(name, text);
}

void myXMLDocument::AddData(const QString& name, bool value) {
    AddData(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void myXMLDocument::MoveUpALevel() {
    if (mCurrent->parent)
        mCurrent = mCurrent->parent;
}

myXMLDocument::Mark myXMLDocument::GetMark() const {
    return {mCurrent, mCurrent->children.size()};
}

// The marked node must still exist: going back to an outer mark destroys the nodes that later,
// inner marks point to. Attributes set on the marked node itself stay.
void myXMLDocument::RollBack(const Mark& mark) {
    auto* node = const_cast<Node*>(static_cast<const Node*>(mark.node));
    if (node->children.size() > mark.children)
        node->children.resize(mark.children);
    // The old cursor may point into a branch just destroyed, so it is always reset.
    mCurrent = node;
}

QString myXMLDocument::CurrentName() const {
    return mCurrent->name;
}

namespace {

// Characters XML 1.0 cannot hold (most control characters, lone surrogate
// halves, U+FFFE, U+FFFF) would make the whole document unreadable; they are
// left out.
QString xmlSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Working on whole code points keeps a character stored as a surrogate pair, such as U+1F600,
    // in one piece.
    for (const char32_t c : text.toUcs4()) {
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (allowed)
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

// Attributes come first, as the writer takes them only while the start tag is open. Recursion goes
// as deep as the elements nest.
void write(QXmlStreamWriter& xml, const auto& node) {
    xml.writeStartElement(node.name);
    for (const auto& [key, value] : node.attributes)
        xml.writeAttribute(key, xmlSafe(value));
    if (node.text)
        xml.writeCharacters(xmlSafe(*node.text));
    for (const auto& child : node.children)
        write(xml, *child);
    xml.writeEndElement();
}

}  // namespace

QByteArray myXMLDocument::ToXML() const {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    write(xml, *mRoot);
    xml.writeEndDocument();
    return bytes;
}

namespace xmlUtils {

QString xsdDateTime(const std::optional<Date>& date) {
    return date ? QString::number(Utils::GetUnixTimeFromDate(*date)) : QStringLiteral("0");
}

}  // namespace xmlUtils
