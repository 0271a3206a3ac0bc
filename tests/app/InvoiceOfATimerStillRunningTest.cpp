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
    // Nothing marked done: both invoices bill the running session whole
    // (marking what is billed splits its billed minutes off, tested below).
    w->MarkBilled->setChecked(false);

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

// Case A3: an invoice that marks what it bills as done, made while a session
// still times (09:00 to 10:00 so far), bills its hour; the timer is left
// running and stopped at 11:00. The next invoice of the work not yet done
// bills the hour since, 60.00, not the first hour again (120.00); the session
// list keeps both hours of time.
TEST_F(InvoiceOfATimerStillRunning, TheNextInvoiceBillsOnlyTheTimeRunSinceTheLast) {
    clock->setNow(at(8, 0));
    app->CreateDefaultData();
    app->Prefs->MoneySymbol = QStringLiteral("$");
    app->Prefs->Rounding = QStringLiteral("none");
    app->Prefs->MsgInvoiceShowHowEdit = false;
    auto d = std::make_shared<Project>(QStringLiteral("Design"), QString());
    app->ProjectKeeper->AddNewProject(d, true, false);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    clock->setNow(at(9, 0));
    auto timing = design->AddSession(Date::now(), 0, QStringLiteral("timing"), nullptr, Currency(),
                                     Currency::fromUnits(60), QString(), true, false, nullptr, false, QString(),
                                     true, false);
    ASSERT_TRUE(timing);
    timing->StartTiming(false);

    const QString home = QFileInfo(dataPath()).dir().path();
    const QString tmpl = home + QStringLiteral("/t.txt");
    TestFiles::writeFile(tmpl, QByteArray("[>][<][total]|[totaltime]"));
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);

    clock->setNow(at(10, 0));
    InvoiceGenerator* w = openMainInvoice(design);
    ASSERT_NE(w, nullptr);
    if (!w->DontIncludeComplete->isChecked())
        w->DontIncludeComplete->click();
    w->MarkBilled->setChecked(true);
    w->TaxRate->setText(QStringLiteral("0"));
    w->TaxRate2->setText(QStringLiteral("0"));
    w->pmDetails->setCurrentIndex(0);
    w->pmFormat->setCurrentIndex(0);
    const auto invoice = [&](const QString& name) {
        const QString target = home + QStringLiteral("/") + name;
        dialogs.files = {FolderItem(target)};
        if (!w->GenerateInvoice())
            return QStringLiteral("no invoice: ") + dialogs.asked.join("|");
        return QString::fromUtf8(TestFiles::readFile(target)).trimmed();
    };
    EXPECT_EQ(invoice(QStringLiteral("first.txt")), "$60.00|1h");

    clock->setNow(at(11, 0));
    timing->StopTiming(true, true);
    QCoreApplication::processEvents();
    qint64 listed = 0;
    for (const auto& s : design->GetAllSessions())
        if (!s->Invisible() && !s->Deleted())
            listed += s->GetTimeDisplay();
    EXPECT_EQ(listed, 7200) << "both hours stay in the list";
    EXPECT_EQ(invoice(QStringLiteral("second.txt")), "$60.00|1h") << "the hour since the first invoice";
}

}  // namespace
