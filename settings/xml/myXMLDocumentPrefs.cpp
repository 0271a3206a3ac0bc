#include "settings/xml/myXMLDocumentPrefs.h"

#include "core/diagnostics/Debug.h"

myXMLDocumentPrefs::myXMLDocumentPrefs() {
    AddElementAndMoveDown(QStringLiteral("plist"));
    AddAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    AddElementAndMoveDown(QStringLiteral("dict"));
}

void myXMLDocumentPrefs::AddValue(const QString& key, const QVariant& value) {
    try {
        AddData(QStringLiteral("key"), key);
        if (!value.isValid()) {
            AddData(QStringLiteral("String"), QString());
            return;
        }
        switch (value.metaType().id()) {
        case QMetaType::QString:
            // An empty text is an empty element, as the file has always had it.
            if (value.toString().isEmpty())
                AddElement(QStringLiteral("string"));
            else
                AddData(QStringLiteral("string"), value.toString());
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Long:
            AddData(QStringLiteral("integer"), int64_t(value.toLongLong()));
            return;
        case QMetaType::Double:
            AddData(QStringLiteral("real"), value.toDouble());
            return;
        case QMetaType::Bool:
            AddElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            return;
        default:
            Debug::Warning(QStringLiteral("Invalid data type in myXMLDocumentPrefs.AddValue for ") + key, 3);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("myXMLDocumentPrefs.AddValue"), 3, &e);
    }
}
