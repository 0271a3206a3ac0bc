#pragma once

// The document sent to the phone as a conformant XML reader (Python's) reads
// it: each category's, project's and session's texts by the record's UID and
// the element's name, or {"error": ...} when the reader refuses the document.

#include "tests/support/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

inline QJsonObject PhoneDocumentAsPythonReadsIt(const QByteArray& document) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sent.xml"));
    TestFiles::writeFile(path, document);
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, xml.etree.ElementTree as ET\n"
                                 "try:\n"
                                 "    root = ET.parse(sys.argv[1]).getroot()\n"
                                 "    out = {}\n"
                                 "    for kind in ('category', 'project', 's'):\n"
                                 "        for r in root.iter(kind):\n"
                                 "            out[r.get('uid')] = {c.tag: c.text or '' for c in r}\n"
                                 "    print(json.dumps(out))\n"
                                 "except ET.ParseError as e:\n"
                                 "    print(json.dumps({'error': str(e)}))\n"),
                  path});
    python.waitForFinished(30000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}
