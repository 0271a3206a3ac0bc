#pragma once

#include "platform/Date.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A small XML document built element by element under a current-node
// cursor, as the records write their device-sync elements. It is held in
// memory and written out whole (UTF-8, QXmlStreamWriter), so an element
// whose building failed can be taken out again before anything is written.
// One thread at a time.
class myXMLDocument {
public:
    // An empty document whose root element has that name; the root is the
    // current node.
    explicit myXMLDocument(const QString& rootName);
    ~myXMLDocument();
    myXMLDocument(const myXMLDocument&) = delete;
    myXMLDocument& operator=(const myXMLDocument&) = delete;

    // A new element under the current node, made the current node.
    void AddElementAndMoveDown(const QString& name);
    // Sets the attribute on the current node.
    void AddAttribute(const QString& name, const QString& value);
    // An element holding the value as its one text node. Texts as they are;
    // whole numbers in decimal; reals with at most twelve decimals and a
    // point whatever the locale; Booleans "True"/"False"; none as "".
    void AddData(const QString& name, const QString& value);
    void AddData(const QString& name, const char* value) { AddData(name, QString::fromUtf8(value)); }
    void AddData(const QString& name, int64_t value);
    void AddData(const QString& name, double value);
    void AddData(const QString& name, bool value);
    void AddData(const QString& name, std::nullopt_t) { AddData(name, QString()); }
    // The parent of the current node becomes the current node (the root
    // stays the root).
    void MoveUpALevel();

    // Where the cursor stands and how much its node holds, to come back to.
    struct Mark {
        const void* node;
        size_t children;
    };
    Mark GetMark() const;
    // Drops everything added under the marked node since the mark and makes
    // it the current node again.
    void RollBack(const Mark& mark);

    // The name of the current node.
    QString CurrentName() const;
    // The whole document, UTF-8 with an XML declaration.
    QByteArray ToXML() const;

private:
    struct Node;
    std::unique_ptr<Node> mRoot;
    Node* mCurrent;
};

namespace xmlUtils {

// The device-sync moment: whole seconds since 1970-01-01 00:00 UTC as text;
// "0" for none and for moments before 1970.
QString xsdDateTime(const std::optional<Date>& date);

}  // namespace xmlUtils
