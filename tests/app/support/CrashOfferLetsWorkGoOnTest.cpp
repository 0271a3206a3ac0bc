// The offer at launch after a run that ended without its quit holds nothing
// back: every way out of it leaves the program running, and the work done
// afterwards reaches the data file. The report's time line and the name of
// the file it is kept in read the wall clock, at the clock's hard edges too.
#include "tests/app/support/KeptBugReportsFixture.h"

#include "platform/UserFolders.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/support/BugReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

using CrashOffer = KeptBugReports;

// B2: "Continue", Escape, Return, the close box and "E-mail Bug Report" each
// close the offer and nothing more; a session added after each is saved.
TEST_F(CrashOffer, EveryWayOutLeavesTheProgramSavingItsWork) {
    auto web = loadNewFile();
    struct Row {
        const char* way;
        std::function<void(BugReporter*)> leave;
    };
    const Row rows[] = {
        {"Continue", [](BugReporter* w) { w->cancel->click(); }},
        {"Escape", [](BugReporter* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"Return", [](BugReporter* w) { QTest::keyClick(w, Qt::Key_Return); }},
        {"close box", [](BugReporter* w) { w->close(); }},
        {"E-mail Bug Report", [](BugReporter* w) { w->ok->click(); }},
    };
    QStringList expected = {QStringLiteral("work")};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.way);
        BugReporter::ShowOnStartup(QStringLiteral("EVENT: the last run's warnings"));
        QPointer<BugReporter> offer = BugReporter::Shared();
        ASSERT_TRUE(offer->isVisible());
        offer->activateWindow();
        offer->cancel->setFocus();
        r.leave(offer);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(offer.isNull() || !offer->isVisible()) << "the offer went";
        EXPECT_TRUE(quits.isEmpty()) << "the program goes on";
        EXPECT_FALSE(app->BuginProgress.load());
        const QString notes = QStringLiteral("after leaving by ") + QString::fromLatin1(r.way);
        addSession(web, 1800, notes);
        expected << notes;
        EXPECT_TRUE(File::SaveFile());
        EXPECT_TRUE(bytesOf(dataPath()).contains(notes.toUtf8()));
    }
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    expected.sort();
    EXPECT_EQ(visibleNotes(), expected);
}

class BugReportTime : public CrashOffer {};

// B7: the report says the time the wall clock showed, and its kept file is
// named so, on both passes of the hour the clocks go back and at every other
// edge of the zone.
TEST_F(BugReportTime, TheTimeLineAndTheKeptFileReadTheWallClock) {
    QList<ClockEdge> edges = ClockEdgesOf(TestZone());
    edges.prepend({"an ordinary noon", "2026-03-10 12:00:00 +00:00"});
    QStringList namesSoFar;
    for (const ClockEdge& edge : edges) {
        SCOPED_TRACE(edge.name);
        const QDateTime at = localTextDateTime(QString::fromUtf8(edge.at));
        ASSERT_TRUE(at.isValid());
        clock->setNow(at.toMSecsSinceEpoch());
        // The wall clock of the zone the test runs in at that moment.
        const QDateTime wall = at.toLocalTime();
        BugReporter::ShowOnStartup(QStringLiteral("offer"));
        BugReporter* w = BugReporter::Shared();
        const QString body = w->ReportBody();
        const QString line = QStringLiteral("Time: ") + wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_TRUE(body.endsWith(line)) << body.right(60).toStdString();
        w->SendReport();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString stem = QStringLiteral("Bug Report ") + wall.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
        const QStringList names = kept();
        ASSERT_EQ(names.size(), namesSoFar.size() + 1) << names.join(", ").toStdString();
        QStringList added = names;
        for (const QString& n : namesSoFar)
            added.removeOne(n);
        ASSERT_EQ(added.size(), 1);
        EXPECT_TRUE(added.first().startsWith(stem)) << added.first().toStdString();
        namesSoFar = names;
    }
    EXPECT_TRUE(quits.isEmpty());
}

}  // namespace
