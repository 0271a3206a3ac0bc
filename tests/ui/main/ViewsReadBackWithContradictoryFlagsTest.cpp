// Views whose flags contradict each other: a saved view from an older copy
// of the program or edited by hand, and a client filter whose clients have
// all gone. The list, the Include and client popups must agree on what is
// shown, and a popup closed as it opened must change nothing.
#include "tests/ui/main/ViewWorld.h"

#include "model/client/ClientKeeper.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

#include <QTest>

namespace {

class ViewsReadBackWithContradictoryFlags : public ViewWorld {
protected:
    BottomMenus* bar() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"))->Filter; }
    static QByteArray reports(const char* flags) {
        return QByteArray("{\"Version\": \"2\", \"DisplayName\": \"REPORTS\", \"SegmentNumber\": \"5\", "
                          "\"ShowFilters\": \"True\", \"ShowSubtotals\": \"True\", \"ShowDetails\": \"True\", ") +
               flags + "}";
    }
    // The rows ticked when the popup opens, command rows aside.
    QStringList tickedRows(ccCustomPopup* popup) {
        PopupChoices::open(bar(), popup);
        QStringList out;
        for (const auto& r : popup->PopUpValues)
            if (r->Selected && !r->IsCommandObject())
                out << r->DisplayText;
        return out;
    }
    void escape(ccCustomPopup* popup) {
        EXPECT_TRUE(PopupChoices::whileOpen(popup, QString(), [](PopUpWindow* w) {
            QTest::keyClick(w->lbPopupList, Qt::Key_Escape);
        }));
        settle();
    }
    void clickCommand(ccCustomPopup* popup, const QString& text) {
        EXPECT_TRUE(PopupChoices::clickRow(popup, text)) << text.toStdString();
        settle();
        flush();
        settle();
    }
    QString totalsLabel() { return window->ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"))->text(); }
    // The list's rows: "[subtotal name]" or the session's notes.
    QStringList rows() {
        QStringList out;
        for (int i = 0; i < list()->RowCount(); ++i)
            if (auto s = list()->RowSession(i))
                out << s->Comment();
            else
                out << QStringLiteral("[%1]").arg(list()->Cell(i, 4).trimmed());
        out.sort();
        return out;
    }
    size_t expensesListed() {
        size_t n = 0;
        for (const auto& s : list()->GetActiveSessions())
            n += s->IsExpense() ? 1 : 0;
        return n;
    }
};

// Added cases V1-V3: a saved view showing neither sessions nor expenses
// would list nothing while its Include popup ticked both rows, which the
// bar takes for "both shown"; it reads as both shown, as the bar keeps it.
// The two one-sided views come back as they were saved.
TEST_F(ViewsReadBackWithContradictoryFlags, AViewOfNeitherSessionsNorExpensesShowsBoth) {
    expense(internal, 15, 40);
    flush();
    const struct {
        const char* name;
        const char* flags;
        int64_t seconds;
        size_t expenses;
        const char* ticked;
        const char* face;
    } rows[] = {
        {"V1 neither", "\"ShowSessions\": \"False\", \"ShowExpenses\": \"False\"", 12 * 3600, 1, "", "Options"},
        {"V2 sessions only", "\"ShowSessions\": \"True\", \"ShowExpenses\": \"False\"", 12 * 3600, 0, "Sessions",
         "Options..."},
        {"V3 expenses only", "\"ShowSessions\": \"False\", \"ShowExpenses\": \"True\"", 0, 1, "Expenses",
         "Options..."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeView(QStringLiteral("REPORTS.json"), reports(row.flags));
        open(5);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(expensesListed(), row.expenses) << described();
        EXPECT_EQ(PopupChoices::face(bar()->Popup5).toStdString(), row.face);
        EXPECT_EQ(tickedRows(bar()->Popup5).join(QLatin1Char('|')).toStdString(), row.ticked);
        delete window.data();
        clearViews();
    }
}

// Added cases V4-V6: "No Client" is a client choice; beside every client
// shown it is none. A view holding both (saved so by an older copy) showed
// every client but ticked "No Client", and the client popup closed with
// Escape then narrowed the list to the projects without a client. The same
// came of a "No Client" filter whose clients all went before its "Clear",
// once a client came back. The saved "No Client" alone stays a filter.
TEST_F(ViewsReadBackWithContradictoryFlags, EveryClientShownTicksNoNoClientAndEscapeKeepsThem) {
    const struct {
        const char* name;
        std::function<void()> reach;  // brings the window to the view
        int64_t seconds;              // before and after Escape
        const char* ticked;
    } rows[] = {
        {"V4 saved with every client and No Client",
         [&] {
             writeView(QStringLiteral("REPORTS.json"),
                       reports("\"ShowAllClients\": \"True\", \"ShowNoClient\": \"True\""));
             open(5);
         },
         12 * 3600, ""},
        {"V5 saved with No Client alone",
         [&] {
             writeView(QStringLiteral("REPORTS.json"),
                       reports("\"ShowAllClients\": \"False\", \"Clients\": [], \"ShowNoClient\": \"True\""));
             open(5);
         },
         3 * 3600, "No Client"},
        {"V6 No Client, every client gone, Clear, a new client",
         [&] {
             open(5);
             PopupChoices::tick(bar(), bar()->Popup1, QStringList{QStringLiteral("No Client")});
             ASSERT_TRUE(showsSeconds(3 * 3600)) << described();
             app->ClientKeeper->Delete(acme);
             app->ClientKeeper->Delete(zeta);
             flush();
             window->TheUIState()->Update(true);
             settle();
             clickCommand(bar()->Popup1, QStringLiteral("Clear"));
             auto bolt = app->ClientKeeper->CreateClient(QStringLiteral("Bolt"));
             session(projectOf(QStringLiteral("North"), bolt), 2026, 12, 15, 13, 0, 7200);
             flush();
             window->TheUIState()->Update(true);
             settle();
         },
         14 * 3600, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.reach();
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(tickedRows(bar()->Popup1).join(QLatin1Char('|')).toStdString(), row.ticked);
        escape(bar()->Popup1);
        EXPECT_TRUE(showsSeconds(row.seconds)) << "after Escape: " << described();
        delete window.data();
        clearViews();
    }
}

// Added cases V7-V11: a saved summary (subtotal rows only) without a level
// it can show, its levels left out, empty, of kinds no row has, or only the
// total level the subtotal bar drops, listed nothing and totalled "0m" over
// 12:00 of sessions. As when its last level is removed in the subtotal bar,
// it lists the sessions; a summary with a level lists that level's rows.
TEST_F(ViewsReadBackWithContradictoryFlags, ASummaryWithoutALevelListsItsSessions) {
    QStringList sessions;
    for (const char* p : {"Design", "Build", "Audit", "Internal"})
        for (int day : {2, 9, 15})
            sessions << QStringLiteral("%1 12-%2 9:0").arg(QLatin1String(p)).arg(day);
    sessions.sort();
    const struct {
        const char* name;
        const char* levels;
        QStringList rows;
    } rowsOf[] = {
        {"V7 no levels saved", "\"ShowSubtotals\": \"True\"", sessions},
        {"V8 an empty list", "\"ReportSubtotals\": []", sessions},
        {"V9 kinds no row has", "\"ReportSubtotals\": [9, 99]", sessions},
        {"V10 the total level alone", "\"ReportSubtotals\": [2]", sessions},
        {"V11 a project level", "\"ReportSubtotals\": [1]", {"[Audit]", "[Build]", "[Design]", "[Internal]"}},
    };
    for (const auto& row : rowsOf) {
        SCOPED_TRACE(row.name);
        writeView(QStringLiteral("REPORTS.json"),
                  QByteArray("{\"Version\": \"2\", \"DisplayName\": \"REPORTS\", \"SegmentNumber\": \"5\", "
                             "\"ShowFilters\": \"True\", \"ShowSubtotals\": \"True\", \"ShowDetails\": \"False\", ") +
                      row.levels + "}");
        open(5);
        EXPECT_TRUE(showsSeconds(12 * 3600)) << described();
        EXPECT_EQ(rows().join(QLatin1Char('|')).toStdString(), row.rows.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(totalsLabel().toStdString(), "Total 12h 0m / $0");
        delete window.data();
        clearViews();
    }
}

// Added cases V12-V13: a saved view naming one client twice (a file
// merged by a file syncer, or edited by hand) is a filter on that client:
// its hours once, its name on the face, its row ticked once.
TEST_F(ViewsReadBackWithContradictoryFlags, AClientNamedTwiceIsOneChoice) {
    const struct {
        const char* name;
        QByteArray clients;
        int64_t seconds;
        const char* face;
        const char* ticked;
    } rows[] = {
        {"V12 Acme twice", "\"" + acme->UID().toUtf8() + "\", \"" + acme->UID().toUtf8() + "\"", 6 * 3600, "Acme",
         "Acme"},
        {"V13 Acme twice beside Zeta", "\"" + acme->UID().toUtf8() + "\", \"" + zeta->UID().toUtf8() + "\", \"" +
             acme->UID().toUtf8() + "\"",
         9 * 3600, "Clients...", "Acme|Zeta"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeView(QStringLiteral("REPORTS.json"),
                  reports(QByteArray("\"ShowAllClients\": \"False\", \"Clients\": [" + row.clients + "]").constData()));
        open(5);
        EXPECT_TRUE(showsSeconds(row.seconds)) << described();
        EXPECT_EQ(PopupChoices::face(bar()->Popup1).toStdString(), row.face);
        EXPECT_EQ(tickedRows(bar()->Popup1).join(QLatin1Char('|')).toStdString(), row.ticked);
        escape(bar()->Popup1);
        EXPECT_TRUE(showsSeconds(row.seconds)) << "after Escape: " << described();
        delete window.data();
        clearViews();
    }
}

}  // namespace
