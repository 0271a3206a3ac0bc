// An invoice made while one of its sessions is still timing bills that
// session for the time it has run until the invoice is made: its line, the
// total, the taxes and the total time agree, however long the window stood
// open before.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class InvoiceOfATimerStillRunning : public InvoiceWindowsProgram {
protected:
    static qint64 at(int hour, int minute) {
        return QDateTime(QDate(2026, 3, 10), QTime(hour, minute)).toMSecsSinceEpoch();
    }
};

// Case G20: 60.00 an hour and 10 % tax. "earlier" is half an hour; "timing"
// was started at 10:30.
TEST_F(InvoiceOfATimerStillRunning, TheRunningSessionIsBilledForItsTimeSoFarInEveryFigure) {
    clock->setNow(at(9, 0));
    app->CreateDefaultData();
    app->Prefs->MoneySymbol = QStringLiteral("$");
    app->Prefs->Rounding = QStringLiteral("none");
    app->Prefs->MsgInvoiceShowHowEdit = false;
    auto d = std::make_shared<Project>(QStringLiteral("Design"), QString());
    app->ProjectKeeper->AddNewProject(d, true, false);
    d->Contact->TaxRate = 10;
    ASSERT_TRUE(d->AddSession(Date::fromLocalFields(2026, 3, 10, 9), 1800, QStringLiteral("earlier"), nullptr,
                              Currency(), Currency::fromUnits(60), QString(), true, false, nullptr, false, QString(),
                              true, false));
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    clock->setNow(at(10, 30));
    auto timing = design->AddSession(Date::now(), 0, QStringLiteral("timing"), nullptr, Currency(),
                                     Currency::fromUnits(60), QString(), true, false, nullptr, false, QString(),
                                     true, false);
    ASSERT_TRUE(timing);
    timing->StartTiming(false);
    ASSERT_TRUE(timing->IsTiming());

    const QString home = QFileInfo(dataPath()).dir().path();
    const QString tmpl = home + QStringLiteral("/t.txt");
    TestFiles::writeFile(tmpl, QByteArray("[>][notes]|[hours]|[amount]\n[<][total]|[tax]|[totalplustax]|[totaltime]"));
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);

    clock->setNow(at(12, 0));
    InvoiceGenerator* w = openMainInvoice(design);
    ASSERT_NE(w, nullptr);
    w->pmDetails->setCurrentIndex(0);
    w->pmFormat->setCurrentIndex(0);

    const struct {
        const char* id;
        int hour, minute;  // when Make Invoice is pressed
        QStringList lines;
        QString totals;
    } rows[] = {
        // an hour and a half of timing: 90.00; with 30.00 earlier 120.00,
        // tax 12.00.
        {"at 12:00", 12, 0, {"earlier|30m|$30.00", "timing|1h 30m|$90.00"}, "$120.00|$12.00|$132.00|2h"},
        // the window left open another 45 minutes: 135.00 of timing.
        {"at 12:45", 12, 45, {"earlier|30m|$30.00", "timing|2h 15m|$135.00"}, "$165.00|$16.50|$181.50|2h 45m"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        clock->setNow(at(row.hour, row.minute));
        const QString target = home + QStringLiteral("/invoice-%1.txt").arg(row.hour * 100 + row.minute);
        dialogs.files = {FolderItem(target)};
        ASSERT_TRUE(w->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
        QStringList got = QString::fromUtf8(TestFiles::readFile(target)).split(QLatin1Char('\n'));
        ASSERT_FALSE(got.isEmpty());
        const QString totals = got.takeLast();
        got.sort();
        EXPECT_EQ(got, row.lines);
        EXPECT_EQ(totals, row.totals);
    }
}

}  // namespace
