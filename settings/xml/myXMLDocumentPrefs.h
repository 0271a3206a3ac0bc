#pragma once

#include "settings/xml/myXMLDocument.h"

#include <QVariant>

// A property list built on the XML document: the head (plist version 1.0 and
// its dictionary) is made by the constructor and every AddValue appends a
// key element and a value element under the dictionary.
class myXMLDocumentPrefs : public myXMLDocument {
public:
    myXMLDocumentPrefs();
    // The value's element by its kind: text "string" (an empty text an
    // empty element), whole number "integer", double "real" (the preferences
    // file's real form), Boolean an empty "true"/"false", an empty value
    // "String" holding "". Any other kind gets no value element and the
    // warning "Invalid data type in myXMLDocumentPrefs.AddValue for " + key.
    void AddValue(const QString& key, const QVariant& value);
};
