// Saved view files as a hand, an editor or a damaged disk leaves them: huge
// and wrong-typed numbers, subtotal codes no row kind has, lists that are no
// lists, a byte-order mark, names that would lead out of the views folder,
// and a views "folder" that is a plain file. The window opens on what can be
// read, shows every session the view admits and writes nothing outside the
// folder.
#include "tests/ui/main/ViewWorld.h"

#include "core/diagnostics/Debug.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

class ViewFilesFromOutside : public ViewWorld {
protected:
    static QString logSince(const QString& mark) { return Debug::WarningHistory().mid(mark.size()); }
    // A CLIENTS view file (segment 2) of these further keys, whose list shows
    // its sessions.
    static QByteArray clientsView(const QByteArray& keys) {
        return "{\"DisplayName\": \"CLIENTS\", \"SegmentNumber\": \"2\", \"ShowDetails\": \"True\"" + (keys.isEmpty() ? QByteArray() : ", " + keys) +
               "}";
    }
};

// V20-01, V20-02, V20-03, V20-05: each file alone in the folder, the window
// on its CLIENTS segment.
TEST_F(ViewFilesFromOutside, NumbersAndListsFromOutsideReadAsTheirSaneMeaning) {
    const QString designUID = design->GetUID();
    struct Row {
        const char* name;
        QByteArray keys;
        std::function<void(ViewData&)> check;
        int64_t seconds;  // the list's total
    };
    const Row rows[] = {
        {"V20-01 dates beyond any calendar", "\"Version\": \"2\", \"LowDate\": 1e300, \"HighDate\": -1e300",
         [&](ViewData& v) {
             EXPECT_EQ(shown(v.LowDate), QStringLiteral("none"));
             EXPECT_EQ(shown(v.HighDate), QStringLiteral("none"));
         },
         12 * 3600},
        {"V20-02 a sort column beyond 64 bits", "\"Version\": \"2\", \"SortColumnDetails\": \"99999999999999999999\"",
         [](ViewData& v) { EXPECT_EQ(v.SortColumnDetails, 0); }, 12 * 3600},
        {"V20-02 a sort column of 1e300", "\"Version\": \"2\", \"SortColumnSubtotals\": 1e300",
         [](ViewData& v) { EXPECT_EQ(v.SortColumnSubtotals, 0); }, 12 * 3600},
        {"V20-02 a scroll position of -1e300", "\"Version\": \"2\", \"ListBoxScrollPosition\": \"-1e300\"",
         [](ViewData& v) { EXPECT_EQ(v.ListBoxScrollPosition, 0); }, 12 * 3600},
        {"V20-02 a version of 1e300 is version 1 by its leading number",
         "\"Version\": \"1e300\", \"SortColumnDetails\": \"3\", \"SortColumnSubtotals\": \"3\"",
         [](ViewData& v) {
             EXPECT_EQ(v.SortColumnDetails, 0) << "version 1 keeps no detail sort column";
             EXPECT_EQ(v.SortColumnSubtotals, 3);
         },
         12 * 3600},
        {"V20-02 a sort column no list has", "\"Version\": \"2\", \"SortColumnDetails\": \"99\"",
         [](ViewData&) {}, 12 * 3600},
        {"V20-03 subtotal codes no kind has", "\"Version\": \"2\", \"ShowSubtotals\": \"True\", \"ReportSubtotals\": [1, 999, -5, 1e300, \"x\", 4]",
         [](ViewData& v) { EXPECT_EQ(v.ReportSubtotals, (std::vector<int64_t>{1, 4})); }, 12 * 3600},
        {"V20-05 list elements of other kinds",
         "\"Version\": \"2\", \"ShowAllProjects\": \"False\", \"Projects\": [123, {\"u\": 1}, null, \"" +
             designUID.toUtf8() + "\"]",
         [&](ViewData& v) {
             ASSERT_EQ(v.GetProjects().size(), 1u);
             EXPECT_EQ(v.GetProjects().front(), design);
         },
         3 * 3600},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clearViews();
        writeView(QStringLiteral("CLIENTS.json"), clientsView(row.keys));
        open(2);
        EXPECT_EQ(view().DisplayName, QStringLiteral("CLIENTS")) << "the file is read";
        row.check(view());
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        delete window.data();
    }
}

// V20-04: a file whose list key holds no list is passed over; the file
// beside it is read.
TEST_F(ViewFilesFromOutside, AFileThatMakesNoViewLeavesTheOthers) {
    writeView(QStringLiteral("TIMESHEET.json"),
              "{\"Version\": \"2\", \"DisplayName\": \"TIMESHEET\", \"SegmentNumber\": \"1\", \"SortColumnDetails\": "
              "\"7\", \"ShowDetails\": \"True\", \"ShowSubtotals\": \"True\", \"DateRangeString\": \"Recent\", "
              "\"ReportSubtotals\": [4]}");
    writeView(QStringLiteral("CLIENTS.json"), clientsView("\"Version\": \"2\", \"Projects\": \"P-1\""));
    const QString mark = Debug::WarningHistory();
    open(1);
    EXPECT_TRUE(logSince(mark).contains(QStringLiteral("ModeState.Read Failed to construct view "))) << logSince(mark).toStdString();
    EXPECT_EQ(view().SortColumnDetails, 7);
    select(2);
    EXPECT_EQ(view().DisplayName, QStringLiteral("CLIENTS"));
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{12}));
    EXPECT_TRUE(view().ShowAllClients());
    EXPECT_TRUE(view().ShowAllProjects());
}

// V20-06: an editor's byte-order mark before the text.
TEST_F(ViewFilesFromOutside, AByteOrderMarkIsNoPartOfTheText) {
    writeView(QStringLiteral("CLIENTS.json"),
              "\xEF\xBB\xBF" + clientsView("\"Version\": \"2\", \"ShowAllClients\": \"False\", \"Clients\": [\"" +
                                           zeta->UID().toUtf8() + "\"]"));
    open(2);
    EXPECT_FALSE(view().ShowAllClients());
    ASSERT_EQ(view().GetClients().size(), 1u);
    EXPECT_EQ(view().GetClients().front(), zeta);
    EXPECT_TRUE(showsSeconds(3 * 3600)) << described();
}

// V20-07: names that would lead out of the views folder write nothing
// outside it; the timesheet's own file is still written.
TEST_F(ViewFilesFromOutside, ADisplayNameNeverLeadsOutOfTheFolder) {
    const QString support = Utils::GetApplicationSupportFolder().nativePath();
    auto everything = [&] {
        QStringList out;
        QDirIterator it(support, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.startsWith(viewsFolder().nativePath() + QLatin1Char('/')))
                out << path;
        }
        out.sort();
        return out;
    };
    writeView(QStringLiteral("a.json"), "{\"Version\": \"2\", \"DisplayName\": \"../escape\", \"SegmentNumber\": \"3\"}");
    writeView(QStringLiteral("b.json"), "{\"Version\": \"2\", \"DisplayName\": \"sub/x\", \"SegmentNumber\": \"4\"}");
    writeView(QStringLiteral("c.json"), "{\"Version\": \"2\", \"DisplayName\": \"" + QByteArray(300, 'x') +
                                            "\", \"SegmentNumber\": \"2\"}");
    const QStringList before = everything();
    open(1);
    window->close();
    settle();
    EXPECT_EQ(everything(), before) << "nothing written outside the views folder";
    EXPECT_FALSE(QFileInfo::exists(viewPath(QStringLiteral("sub")))) << "no folder made inside it either";
    QFile timesheet(viewPath(QStringLiteral("TIMESHEET.json")));
    ASSERT_TRUE(timesheet.open(QIODevice::ReadOnly)) << "the timesheet's own view is still written";
    EXPECT_EQ(QJsonDocument::fromJson(timesheet.readAll()).object().value(QStringLiteral("DisplayName")).toString(),
              QStringLiteral("TIMESHEET"));
}

// V20-25: a plain file where the folder should be is the user's and stays.
TEST_F(ViewFilesFromOutside, APlainFileNamedViewsStaysAsItWas) {
    {
        QFile f(viewsFolder().nativePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hello");
    }
    const QString mark = Debug::WarningHistory();
    open(1);
    EXPECT_TRUE(logSince(mark).contains(QStringLiteral("ModeState.Read Views as not a directory!")))
        << logSince(mark).toStdString();
    EXPECT_EQ(view().DisplayName, QStringLiteral("TIMESHEET"));
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{4}));
    window->close();
    settle();
    QFile f(viewsFolder().nativePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("hello"));
}

}  // namespace
