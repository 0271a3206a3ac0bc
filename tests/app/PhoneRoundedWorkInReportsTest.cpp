// A paired phone's rounded work in a report window standing open: the
// phone's last rounding is taken off, our own rounding put on (up to 15
// minutes), and the phone's "don't round" mark kept, so the subtotal is the
// sum of the rounded lines, as a fresh build of the list shows it.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/app/SessionListListing.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "core/utils/UtilsDates.h"
#include "settings/Preferences_o.h"
#include "sync/device/XMLParser.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QLabel>

namespace {

class PhoneRoundedWorkInReports : public InvoiceWindowsProgram {
protected:
    void roundUpToAQuarter() {
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->Rounding = QStringLiteral("up");
        app->Prefs->RoundIncr = 15;
        app->Prefs->RoundWhenUnder = QStringLiteral("down");
        app->Prefs->FixBounds();
    }
    // The phone's edit of "one" and its new "four" and "five" (see below).
    void phoneSendsItsRoundedWork(const std::shared_ptr<Project>& design) {
        ASSERT_NO_FATAL_FAILURE(
            phoneSends(phoneSession(sessionOf(design, "one")->UID, design->UID(), 2, 2700, -300, "false", "one") +
                       phoneSession(QStringLiteral("S-four"), design->UID(), 5, 3600, 600, "false", "four") +
                       phoneSession(QStringLiteral("S-five"), design->UID(), 6, 1500, 0, "true", "five")));
    }
    void phoneSends(const QByteArray& sessions) {
        const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                               edited() + "\"><categories/><projects/><sessions>" + sessions +
                               "</sessions><expenses/><deleted-objects/></bellwick-sync>";
        bool done = false;
        auto reader = std::make_shared<XMLParser>(xml, nullptr, [&] { done = true; }, 0);
        reader->Run();
        ASSERT_TRUE(waitUntil([&] { return done; }, 20000));
        ASSERT_TRUE(reader->Applied);
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000));
        deliverPosts(*app);
    }
    static QByteArray edited() { return QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60); }
    static QByteArray phoneSession(const QString& uid, const QString& project, int day, int seconds, int lastRound,
                                   const char* doNotRound, const QByteArray& notes) {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + project.toUtf8() +
               "</projectUID><date>" + QByteArray::number(qint64(Date::fromLocalFields(2026, 3, day, 9).UnixSeconds())) +
               "</date><duration>" + QByteArray::number(seconds) + "</duration><rate>60</rate><lastRound>" +
               QByteArray::number(lastRound) + "</lastRound><doNotRound>" + doNotRound + "</doNotRound><lastModified>" +
               edited() + "</lastModified></s>";
    }
};

}  // namespace

// R1 R3 R5 R9: Design's "one", "two" and "three", an hour each at 60.00. The
// phone edits "one" to 45 minutes that it rounded down from 50 (50 here, an
// hour rounded), adds "four", 60 minutes rounded up from 50 (an hour
// rounded), and "five", 25 minutes marked not to round (25 minutes):
// 4h 25m, 265.00.
TEST_F(PhoneRoundedWorkInReports, TheSubtotalIsTheRoundedLines) {
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    roundUpToAQuarter();
    const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(design);
    QPointer<ReportWin> report;
    auto* rows = yearReportOn(design, true, &report);
    ASSERT_NE(rows, nullptr);
    deliverPosts(*app);
    ASSERT_TRUE(listing(*rows).contains(QStringLiteral("Design | 3h"))) << listing(*rows).toStdString();

    ASSERT_NO_FATAL_FAILURE(phoneSendsItsRoundedWork(design));

    const QString shown = listing(*rows);
    EXPECT_TRUE(shown.contains(QStringLiteral("S1 Design | 4h 25m | $265.00"))) << shown.toStdString();
    EXPECT_EQ(design->GetTotal(), 4 * 3600 + 25 * 60);
    rows->UpdateSessions();
    deliverPosts(*app);
    EXPECT_EQ(shown.toStdString(), listing(*rows).toStdString()) << "as a fresh build shows it";
    delete report.data();
}

// The same work in the main window's invoice standing open: its Total and
// the invoice made then bill each line as rounded here.
TEST_F(PhoneRoundedWorkInReports, TheInvoiceBillsTheRoundedLines) {
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    roundUpToAQuarter();
    const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(design);
    InvoiceGenerator* g = openInvoiceOfAllDates({design}, false);
    ASSERT_NE(g, nullptr);
    g->MakeNotes->setChecked(false);
    QPointer<InvoiceWindow> w = g;
    ASSERT_TRUE(waitUntil([&] { return g->Total->text() == QLatin1String("$180.00"); }, 5000))
        << g->Total->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(phoneSendsItsRoundedWork(design));
    EXPECT_TRUE(waitUntil([&] { return g->Total->text() == QLatin1String("$265.00"); }, 5000))
        << "the window's Total stayed " << g->Total->text().toStdString();

    useTemplate("[total]\n[>][notes] [amount]\n[<]");
    const QString target = home() + QStringLiteral("/invoice.txt");
    QFile::remove(target);
    dialogs.files = {FolderItem(target)};
    ASSERT_TRUE(g->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
    QStringList lines = QString::fromUtf8(TestFiles::readFile(target)).split(QLatin1Char('\n'));
    const QString billed = lines.isEmpty() ? QString() : lines.takeFirst();
    lines.removeAll(QString());
    lines.sort();
    EXPECT_EQ(billed.toStdString(), "$265.00");
    EXPECT_EQ(lines.join('|').toStdString(), "five $25.00|four $60.00|one $60.00|three $60.00|two $60.00");
    delete w.data();
}
