// A slice's name is the record's name as the user (or a synced row) left it:
// the legend's cell, the hover tag's first line and the copied row read back
// by a spreadsheet's reader all show those very characters, markup, line
// separators, characters outside the Basic Multilingual Plane and very long
// names included.
#include "tests/reports/ChartFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

#include <QJsonArray>

namespace {

class PieChartNamesAsTheyStand : public ChartFixture {};

// C25: one project of each name beside "Other"; the name's slice holds a
// quarter of the time (600 of 2400 seconds).
TEST_F(PieChartNamesAsTheyStand, C25_LegendTagAndCopyShowTheNameAsStored) {
    const QString longName = QString(19998, QLatin1Char('x')) + QStringLiteral("\U0001D11E");
    const struct {
        const char* what;
        QString name;
        QString readBack;  // the cell a spreadsheet's paste reads
    } rows[] = {
        {"markup and an ampersand", QStringLiteral("<b>R&D</b>"), QStringLiteral("<b>R&D</b>")},
        {"a line separator", QStringLiteral("Line\u2028Sep"), QStringLiteral("Line\u2028Sep")},
        {"a clef outside the BMP", QStringLiteral("\U0001D11E Music"), QStringLiteral("\U0001D11E Music")},
        {"a no-break space", QStringLiteral("Caf\u00e9\u00a0Noir"), QStringLiteral("Caf\u00e9\u00a0Noir")},
        {"a leading plus, kept from formulas", QStringLiteral("+49 Berlin"), QStringLiteral("'+49 Berlin")},
        {"CR LF inside", QStringLiteral("Two\r\nLines"), QStringLiteral("Two\r\nLines")},
        {"20,000 characters ending in a clef", longName, longName},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const auto named = newProject(r.name);
        ASSERT_EQ(named->Name(), r.name) << "the record keeps the name";
        countLocked(Graph::kProjects, {newSession(named, 600), newSession(newProject("Other"), 1800)});
        ASSERT_EQ(chart->Names.size(), 2);
        const qsizetype slice = chart->Names.indexOf(r.name);
        ASSERT_GE(slice, 0) << "the slice carries the name unchanged";

        // The legend lists the largest first: "Other", then the name.
        ASSERT_EQ(host->legend->topLevelItemCount(), 2);
        QTreeWidgetItem* row = host->legend->topLevelItem(1);
        EXPECT_EQ(row->text(0), r.name);
        EXPECT_EQ(row->text(1), QStringLiteral("25.0%"));
        EXPECT_EQ(row->text(2), QStringLiteral("0:10"));

        chart->DisplayHelpTag(int(slice));
        EXPECT_EQ(chart->HelpText, r.name + QStringLiteral("\n25.0%\n0:10"));

        host->legend->clearSelection();
        row->setSelected(true);
        const QJsonArray lines = ReadBack::TabText(host->legend->GetSelectedAsText());
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].toArray(), (QJsonArray{r.readBack, QStringLiteral("25.0%"), QStringLiteral("0:10")}));
        host->legend->clearSelection();
    }
}

// C5, C23: the top projects, one of them lit from the legend, while
// sessions change: a project growing into the six pushes the smallest out,
// the lit project keeps its light wherever its slice goes, and a lit project
// pushed out leaves no light on the slice that takes its place.
TEST_F(PieChartNamesAsTheyStand, C5_TopSixKeepTheLightOnItsProjectAsTheCutMoves) {
    chart->ShowTopResultsOnly = true;
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 1; i <= 7; ++i)
        sessions.push_back(newSession(newProject(QStringLiteral("P%1").arg(i)), 60 * i));
    countLocked(Graph::kProjects, sessions);
    ASSERT_EQ(chart->Names, (QStringList{"P2", "P3", "P4", "P5", "P6", "P7"}));
    const auto lit = [&] {
        QStringList out;
        for (qsizetype i = 0; i < chart->Names.size(); ++i)
            if (chart->Highlight.value(i))
                out << chart->Names[i];
        return out;
    };
    const auto select = [&](const QString& name) {
        host->legend->clearSelection();
        for (int i = 0; i < host->legend->topLevelItemCount(); ++i)
            if (host->legend->topLevelItem(i)->text(0) == name)
                host->legend->topLevelItem(i)->setSelected(true);
    };
    select(QStringLiteral("P3"));
    ASSERT_EQ(lit(), QStringList{"P3"});

    const struct {
        const char* step;
        int session;  // index into sessions, P1 = 0
        int64_t seconds;
        QStringList names;  // the six shown, smallest first
        QStringList lit;
        double total;
    } steps[] = {
        {"P1 grows to 15 minutes: P2 leaves, P3 is now the smallest", 0, 900,
         {"P3", "P4", "P5", "P6", "P7", "P1"}, {"P3"}, 180 + 240 + 300 + 360 + 420 + 900},
        {"P2 grows to 20 minutes: P3, lit, leaves; nothing else lights", 1, 1200,
         {"P4", "P5", "P6", "P7", "P1", "P2"}, {}, 240 + 300 + 360 + 420 + 900 + 1200},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.step);
        sessions[size_t(st.session)]->SetTime(st.seconds);
        flush();
        clock->advanceMSecs(600);
        ASSERT_TRUE(chart->WaitToUpdate->FireIfDue());
        EXPECT_EQ(chart->Names, st.names);
        EXPECT_EQ(lit(), st.lit);
        EXPECT_DOUBLE_EQ(chart->Total, st.total);
        EXPECT_EQ(host->legend->topLevelItemCount(), 6);
        EXPECT_EQ(host->legend->topLevelItem(0)->text(0), st.names.last()) << "the largest first";
    }
}

}  // namespace
