// Expenses a paired phone sends with amounts in fractions of a cent, in the
// export window's copy of the list as a spreadsheet's reader (Python's csv)
// reads it: each line to the cent, each subtotal and the Grand Total the
// sum of the lines under it.
#include "tests/reports/export/ExportFixture.h"
#include "tests/support/ReadBack.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "sync/device/XMLParser.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>

namespace {

class PhoneExpensesInTheExport : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        app->Prefs->ExportCombineDateAndTime = true;
        app->Prefs->ExportIncludeUID = false;
        app->Prefs->Rounding = QStringLiteral("none");
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->WinPrefsSyncWifi = true;
        // The view holds the list's subtotals, as a window's does: a refresh
        // of the whole list after the phone's document takes them from there.
        view().ShowSubtotals = true;
        view().ReportSubtotals = {4, 1};
        view().SetShowDetails(true);
    }
    void TearDown() override {
        app->SyncKeyKeeper.reset();
        ExportFixture::TearDown();
    }
    QByteArray phoneExpense(const char* notes, int hour, const char* amount) const {
        const qint64 spent = qint64(Date::fromLocalFields(2026, 3, 10, hour).UnixSeconds());
        return QByteArray("<e uid=\"E-") + notes + "\"><notes>" + notes + "</notes><projectUID>" +
               design->UID().toUtf8() + "</projectUID><date>" + QByteArray::number(spent) + "</date><amount>" +
               amount + "</amount><lastModified>" + QByteArray::number(kStartMs / 1000) + "</lastModified></e>";
    }
    void applyPhone(const QByteArray& expenses) {
        const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                               QByteArray::number(kStartMs / 1000) +
                               "\"><categories/><projects/><sessions/><expenses>" + expenses +
                               "</expenses><deleted-objects/></bellwick-sync>";
        std::make_shared<XMLParser>(xml, nullptr, nullptr, 0)->RunHere();
        flush();
    }
    // "name: hours / amount" of each line the export window copies in
    // decimal hours: a session line by its notes, a subtotal by its label.
    QStringList figures() {
        list->UpdateSessions();
        ExportReport& w = open();
        w.pmFormat->setCurrentIndex(2);
        w.PushButton3->click();
        delete win.data();
        QStringList out;
        for (const QJsonValue& line : ReadBack::TabText(QApplication::clipboard()->text())) {
            const QJsonArray cells = line.toArray();
            if (cells.size() != 9)
                continue;
            const bool session = !cells[2].toString().isEmpty();
            out << (session ? cells[8].toString() : cells[0].toString().trimmed()) + QStringLiteral(": ") +
                       cells[5].toString() + QStringLiteral(" / ") + cells[6].toString();
        }
        return out;
    }
};

}  // namespace

// E1: beside the fixture's taxi of 12.34, the phone's cab of 12.34567
// (12.3457, shown 12.35) and tip of 0.005 (0.01): Design today 12.34 +
// 12.35 + 0.01 = 24.70; the Grand Total 1,306.84 + 12.36 = 1,319.20.
TEST_F(PhoneExpensesInTheExport, LinesToTheCentAndTotalsTheirSum) {
    applyPhone(phoneExpense("cab", 13, "12.34567") + phoneExpense("tip", 14, "0.005"));
    const auto cab = app->SessionKeeper->GetSession(QStringLiteral("E-cab"));
    ASSERT_TRUE(cab && cab->IsExpense());
    ASSERT_EQ(cab->ExpenseAmount(), Currency::fromRaw(123457));

    const QStringList got = figures();
    for (const char* line : {"Today: 1 / 24.70", "Design: 0 / 24.70", "cab: 0 / 12.35", "tip: 0 / 0.01",
                             "Taxi: 0 / 12.34", "Yesterday: 3.5 / 1,294.50", "Grand Total: 4.5 / 1,319.20"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(got.contains(QString::fromUtf8(line))) << got.join(QLatin1Char('\n')).toStdString();
    }

}
