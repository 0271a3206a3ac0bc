// Every change a money entry makes is told to the open lists and recorded
// for the save and the cloud, as the other copy of the account would
// otherwise never hear of it: the rate and amount sheets at OK, "Taxable" on
// the amount sheet, and a new expense; OK on an untouched sheet records
// nothing.
#include "tests/sync/CloudRecordsFixture.h"

#include "model/session/Expense.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/Expense_Win.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Drives the money windows on top of the recorders of the base fixture. US English and the $ sign
// are fixed so that "7.25" reads the same whatever the machine's own locale, and the process-wide
// default locale is put back afterwards.
class MoneyEntriesReachTheCloud : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app->Prefs->MoneySymbol = QStringLiteral("$");
        project = newProject(QStringLiteral("Garden"));
    }
    void TearDown() override {
        // Windows closed by a test may still wait for their deferred deletion. They go here,
        // before the base fixture is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLocale::setDefault(previousLocale);
        CloudRecordsFixture::TearDown();
    }
    // An expense of 12 units, raw 120000, which the untouched rows expect to find again. Its tax
    // flag is cleared, so "Taxable" starts ticked; one click unticks it and the flag becomes true.
    std::shared_ptr<Session> expense() {
        auto e = project->AddExpense(Date::now(), 0, QStringLiteral("bus"), nullptr, Currency::fromUnits(12),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true);
        e->SetExpenseIncludesTax(false);
        return e;
    }

    ScriptedUserDialogs dialogs;
    // Declared after the dialogs it points to, so it is destroyed before them.
    ScopedUserDialogs installed{&dialogs};
    QLocale previousLocale;
    std::shared_ptr<Project> project;
};

// 13r8-S2.
TEST_F(MoneyEntriesReachTheCloud, EachSheetsChangeIsToldAndRecorded) {
    struct Row {
        const char* what;
        bool rate;           // the rate sheet, else the amount sheet
        const char* typed;   // nullptr: the field left as shown
        bool untickTaxable;  // the amount sheet's box clicked
        bool changes;
        int64_t raw;  // the rate or amount afterwards, in ten-thousandths
    };
    // Raw values are units times 10,000: "7.25" gives 72500, and the rate of 20 left alone stays
    // 200000.
    const Row rows[] = {
        {"rate typed", true, "30", false, true, 300000},
        {"rate untouched", true, nullptr, false, false, 200000},
        {"amount typed", false, "7.25", false, true, 72500},
        {"taxable unticked only", false, nullptr, true, true, 120000},
        {"amount and taxable", false, "3", true, true, 30000},
        {"amount untouched", false, nullptr, false, false, 120000},
    };
    QWidget list;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::shared_ptr<Session> s;
        if (row.rate) {
            s = newSession(project, 3600);
            s->SetRate(Currency::fromUnits(20));
        } else {
            s = expense();
        }
        // Creating the entry and setting its rate are changes too. They are delivered and then
        // cleared, so what the recorders hold later comes from the sheet.
        flush();
        clearRecorders();
        // Becomes null when the sheet is deleted after OK, which is how the test sees that it
        // closed.
        QPointer<QWidget> sheet;
        QLineEdit* field = nullptr;
        QPushButton* ok = nullptr;
        if (row.rate) {
            auto* d = new AdjustRate_w(&list);
            d->Init(s);
            sheet = d, field = d->Rate_f, ok = d->pbOK;
        } else {
            auto* d = new AdjustMoney_w(&list);
            d->Init(s);
            sheet = d, field = d->Total_f, ok = d->pbOK;
            // A QCheckBox reacts to clicks on its box or label, so the click is aimed near the
            // left edge and not at the middle of the widget.
            if (row.untickTaxable)
                QTest::mouseClick(d->cbIncludesTax, Qt::LeftButton, {}, QPoint(8, 10));
        }
        sheet->show();
        if (row.typed)
            field->setText(QString::fromLatin1(row.typed));
        QTest::mouseClick(ok, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        flush();
        EXPECT_TRUE(sheet.isNull());
        EXPECT_EQ((row.rate ? s->Rate() : s->GetMoney(true, true)).raw(), row.raw);
        if (!row.rate)
            EXPECT_EQ(s->ExpenseIncludesTax(), row.untickTaxable);
        // Compared with the row's flag rather than just expected true, so an untouched sheet that
        // posts something fails as well.
        EXPECT_EQ(onBus.posted.contains(s->UID), row.changes) << "the lists told";
        EXPECT_EQ(recorded.posted.contains(s->UID), row.changes) << "recorded for the save and the cloud";
        // Does nothing once the sheet has deleted itself; it removes the sheet when the null check
        // above has failed.
        delete sheet.data();
    }
}

// 13r8-S3: an expense added in the expense window, once and by "Add Another".
TEST_F(MoneyEntriesReachTheCloud, ExpensesAddedAreToldAndRecorded) {
    // One window serves both rounds: "5" goes in by PushButton1, which must leave the window
    // usable for "7.50", entered by OKBut.
    Expense_Win* win = Expense_Win::Open(project, std::nullopt);
    ASSERT_NE(win, nullptr);
    QPointer<Expense_Win> guard(win);
    QStringList added;
    for (const char* amount : {"5", "7.50"}) {
        SCOPED_TRACE(amount);
        flush();
        clearRecorders();
        // The window does not hand back the expense it made, so the UIDs are noted beforehand and
        // the new session is the one not among them.
        QStringList before;
        for (const auto& s : project->GetAllSessions())
            before << s->UID;
        win->Amount_f->setText(QString::fromLatin1(amount));
        if (QLatin1String(amount) == QLatin1String("5"))
            QTest::mouseClick(win->PushButton1, Qt::LeftButton);
        else
            QTest::mouseClick(win->OKBut, Qt::LeftButton);
        flush();
        std::shared_ptr<Session> e;
        for (const auto& s : project->GetAllSessions())
            if (!before.contains(s->UID))
                e = s;
        ASSERT_TRUE(e);
        EXPECT_TRUE(onBus.posted.contains(e->UID)) << "the lists told";
        EXPECT_TRUE(recorded.posted.contains(e->UID)) << "recorded for the save and the cloud";
        added << e->UID;
    }
    EXPECT_EQ(added.size(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pointer is null if the window went after OK, and deleting null does nothing.
    delete guard.data();
}

}  // namespace
