// The pie chart's slices and legend keep each record apart and each name as
// it is held: projects and clients that differ only in letter case, names
// with markup, accents and emoji, a name of 20,000 characters. Shares that
// differ only in their decimals sort in every locale; the top results leave
// the categories alone; one project of two categories shows the categories;
// a session moved to another project takes its time there at the next update.
#include "tests/reports/ChartFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/client/Client.h"
#include "tests/support/ScopedLocale.h"

#include <QApplication>
#include <QClipboard>

namespace {

class PieChartNames : public ChartFixture {
protected:
    std::shared_ptr<Project> projectOf(const QString& name, const QString& client = QString()) {
        auto p = newProject(name);
        if (!client.isEmpty())
            p->SetClient(std::make_shared<Client>(client));
        return p;
    }
};

// N1, N3, U1, U2: two sessions of 1800 and 600 seconds under two projects
// (or two clients); each record keeps its own slice under its own name.
TEST_F(PieChartNames, EachRecordKeepsItsSliceUnderItsOwnName) {
    const QString longName = QString(19998, QLatin1Char('a')) + QString::fromUtf8("😀");
    const QString marked = QString::fromUtf8("Café <b>Ünï</b> & 😀");
    struct Row {
        const char* id;
        int grouping;
        QString firstProject, firstClient, secondProject, secondClient;
        QStringList rows;  // legend, top to bottom
    };
    const Row rows[] = {
        {"N1_ProjectCaseTwins", Graph::kProjects, "Design", "", "design", "",
         {"Design|75.0%|0:30", "design|25.0%|0:10"}},
        // The client grouping keeps the order the clients were first met in,
        // and the legend lists it last first.
        {"N3_ClientCaseTwins", Graph::kClients, "A", "Acme", "B", "acme", {"acme|25.0%|0:10", "Acme|75.0%|0:30"}},
        {"U1_MarkupAccentsAndEmoji", Graph::kProjects, marked, "", "x", "", {marked + "|75.0%|0:30", "x|25.0%|0:10"}},
        {"U2_TwentyThousandCharacters", Graph::kProjects, longName, "", "x", "",
         {longName + "|75.0%|0:30", "x|25.0%|0:10"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        countLocked(row.grouping, {addOnTheDay(projectOf(row.firstProject, row.firstClient), 1800),
                                   addOnTheDay(projectOf(row.secondProject, row.secondClient), 600)});
        EXPECT_EQ(legendRows(3), row.rows);
        host->legend->clearSelection();
        host->legend->topLevelItem(0)->setSelected(true);
        host->legend->_EditCopy_Action();
        EXPECT_EQ(QApplication::clipboard()->text(), QString(row.rows.front()).replace('|', '\t') + '\n');
    }
}

// L1: shares 33.0%, 33.3% and 33.7% (330, 333 and 337 of 1000 minutes)
// differ only after the decimal sign; sorting by the share column still
// orders them, in every locale.
TEST_F(PieChartNames, SharesSortByTheirDecimalsInEveryLocale) {
    const struct {
        const char* locale;
        QStringList ascending;
    } rows[] = {
        {"en_US", {"33.0%", "33.3%", "33.7%"}},
        {"de_DE", {"33,0%", "33,3%", "33,7%"}},
        {"fr_FR", {"33,0%", "33,3%", "33,7%"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        // The middle share first, so neither the chart's order nor its
        // reverse is already the answer.
        countLocked(Graph::kProjects, {addOnTheDay(newProject("B"), 333 * 60), addOnTheDay(newProject("C"), 337 * 60),
                                       addOnTheDay(newProject("A"), 330 * 60)});
        host->legend->sortItems(1, Qt::AscendingOrder);
        QStringList order;
        for (int i = 0; i < host->legend->topLevelItemCount(); ++i)
            order << host->legend->topLevelItem(i)->text(1);
        EXPECT_EQ(order, row.ascending);
        host->legend->sortItems(1, Qt::DescendingOrder);
        EXPECT_EQ(host->legend->topLevelItem(0)->text(1), row.ascending.back());
    }
}

// T4b: the top results cut only the projects: seven categories all stay,
// smallest first, with every second.
TEST_F(PieChartNames, TopResultsLeaveEveryCategory) {
    auto p = newProject("P");
    std::vector<std::shared_ptr<Session>> sessions;
    for (int i = 1; i <= 7; ++i)
        sessions.push_back(addOnTheDay(p, 60 * i, newCategory(QStringLiteral("K%1").arg(i), Currency())));
    chart->ShowTopResultsOnly = true;
    countLocked(Graph::kCategories, sessions);
    EXPECT_EQ(chart->Names, (QStringList{"K1", "K2", "K3", "K4", "K5", "K6", "K7"}));
    EXPECT_EQ(chart->Values, (QList<double>{60, 120, 180, 240, 300, 360, 420}));
    EXPECT_EQ(chart->Total, 1680);
    EXPECT_EQ(host->caption->text(), QStringLiteral("CATEGORIES"));
}

// H1: a counted session moved to another project takes its time there at
// the update the move sets off, without a reload.
TEST_F(PieChartNames, AMovedSessionTakesItsTimeToTheNewProject) {
    auto a = newProject("A"), b = newProject("B");
    auto moved = addOnTheDay(a, 600);
    host->list.held = {moved, addOnTheDay(a, 600), addOnTheDay(b, 600)};
    chart->SetMode(Graph::kProjects, true);
    chart->Reload();
    ASSERT_EQ(legendRows(3), (QStringList{"A|66.7%|0:20", "B|33.3%|0:10"}));
    moved->SetProject(b, false);
    flush();
    clock->advanceMSecs(600);
    EXPECT_TRUE(chart->WaitToUpdate->FireIfDue());
    EXPECT_EQ(legendRows(3), (QStringList{"B|66.7%|0:20", "A|33.3%|0:10"}));
}

// F1: one project and two categories: the short projects pass goes on to
// the categories, which keep the chart, its popup and its caption.
TEST_F(PieChartNames, OneProjectOfTwoCategoriesShowsTheCategories) {
    auto p = newProject("P");
    host->list.held = {addOnTheDay(p, 1200, newCategory("Writing", Currency())),
                       addOnTheDay(p, 600, newCategory("Review", Currency()))};
    chart->Reload();
    EXPECT_EQ(chart->passes, (QList<int>{Graph::kProjects, Graph::kCategories}));
    EXPECT_EQ(host->popup->currentIndex(), Graph::kCategories);
    EXPECT_EQ(host->caption->text(), QStringLiteral("CATEGORIES"));
    EXPECT_EQ(legendRows(3), (QStringList{"Writing|66.7%|0:20", "Review|33.3%|0:10"}));
}

}  // namespace
