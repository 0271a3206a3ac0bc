// A report too long for a mail link loses the middles of its long parts;
// every cut falls between whole characters, so the mail program gets text
// it can show, and the link stays short enough for it.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/utils/UtilsMail.h"
#include "windows/support/BugReporter.h"

namespace {

using BugReportCuts = LifeCycleFixture;

// B3: faces (two UTF-16 units each) at every place a cut can fall.
TEST_F(BugReportCuts, EveryCutFallsBetweenWholeCharacters) {
    const QString face = QStringLiteral("\U0001F600");
    struct Row {
        const char* name;
        int headFaces;
        int lead;  // ASCII letters before the faces, to move where cuts fall
        int faces;
        bool crashEndKept;  // false: the user's words alone overflow a link, and go last
    };
    const Row rows[] = {
        {"long history, even", 0, 0, 90000, true},
        {"long history, odd", 0, 1, 90000, true},
        {"long history and crash log, odd", 0, 3, 120000, true},
        {"a description too long for a link", 60000, 1, 10, false},
        {"a description too long for a link, odd", 60001, 0, 10, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString head = QStringLiteral("\nUser description: ") + QString(r.lead, 'd') + face.repeated(r.headFaces) +
                             QStringLiteral("\n\nLocation: here\n\n");
        const QString warnings = QString(r.lead, 'w') + face.repeated(r.faces) + QStringLiteral("end of warnings\n");
        const QString crash = QString(r.lead, 'c') + face.repeated(r.faces) + QStringLiteral("end of crash");
        const QString body = BugReporter::BoundedBody(head, warnings, QStringLiteral("\n\nTime: now"), crash);
        EXPECT_TRUE(body.isValidUtf16()) << "no character cut in half";
        EXPECT_EQ(body.toUtf8().count("\xEF\xBF\xBD"), 0) << "no replacement characters";
        EXPECT_LT(body.size(), head.size() + warnings.size() + crash.size()) << "the report was cut";
        const QString link = Utils::GetMailURL(QStringLiteral("Crash report"), body);
        EXPECT_LT(link.size(), BugReporter::kMaxMailLinkChars);
        EXPECT_TRUE(body.startsWith(QStringLiteral("\nUser description: ")));
        EXPECT_EQ(body.endsWith(QStringLiteral("end of crash")), r.crashEndKept);
    }
}

}  // namespace
