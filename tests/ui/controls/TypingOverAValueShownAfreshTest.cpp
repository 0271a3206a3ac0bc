// A sheet opens with its value selected, so that what the user types
// replaces it. When the record changes elsewhere while the sheet is open (a
// sync, a phone, another window) the untouched field shows the new value;
// it must stay selected, or the user's keys land after it and the sheet
// stores another number than the one typed.
#include "model/money/Number.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"

#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class TypingOverAValueShownAfresh : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app->Prefs->MoneySymbol = QStringLiteral("$");
        project = newProject(QStringLiteral("Garden"));
        travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(20));
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLocale::setDefault(previousLocale);
        CloudRecordsFixture::TearDown();
    }

    QLocale previousLocale;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
    std::shared_ptr<Project> project;
    std::shared_ptr<Category> travel;
};

// C28 (rate sheet), C29 (amount sheet): the value changed elsewhere, shown
// while the sheet is open, then "30" typed and OK.
TEST_F(TypingOverAValueShownAfresh, WhatIsTypedReplacesTheValueShown) {
    struct Row {
        const char* name;
        const char* opened;  // the field when the sheet opened
        const char* shown;   // after the change elsewhere
        const char* typed;
        int64_t storedRaw;   // ten-thousandths the record holds after OK
    };
    const Row rates[] = {
        {"C28 a rate set elsewhere, 30 typed", "$20.00", "$40.00", "30", 300000},
        {"C28 a rate set elsewhere, 7.5 typed", "$20.00", "$40.00", "7.5", 75000},
    };
    for (const Row& row : rates) {
        SCOPED_TRACE(row.name);
        auto session = newSession(project, 3600, QStringLiteral("pruning"), travel);
        session->SetRate(Currency::fromUnits(20));
        QWidget list;
        QPointer<AdjustRate_w> sheet = new AdjustRate_w(&list);
        sheet->Init(session);
        sheet->show();
        sheet->Rate_f->setFocus();
        ASSERT_EQ(sheet->Rate_f->selectedText(), QString::fromLatin1(row.opened));
        session->SetRate(Currency::fromUnits(40));  // a sync brings the rate set on the other computer
        ASSERT_TRUE(waitUntil([&] { return sheet->Rate_f->text() == QLatin1String(row.shown); }));
        EXPECT_EQ(sheet->Rate_f->selectedText(), QString::fromLatin1(row.shown)) << "still ready to be typed over";
        TypeText(sheet->Rate_f, QString::fromLatin1(row.typed));
        EXPECT_EQ(sheet->Rate_f->text(), QString::fromLatin1(row.typed));
        QTest::mouseClick(sheet->pbOK, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
        EXPECT_EQ(session->StoredRate().raw(), row.storedRaw);
        delete sheet;
    }

    const Row amounts[] = {
        {"C29 an amount set elsewhere, 30 typed", "$12.50", "$15.00", "30", 300000},
        {"C29 an amount set elsewhere, 0 typed", "$12.50", "$15.00", "0", 0},
    };
    for (const Row& row : amounts) {
        SCOPED_TRACE(row.name);
        auto expense = project->AddExpense(Date::now(), 0, QStringLiteral("bus"), travel, Currency::fromRaw(125000),
                                           Currency(), QString(), true, false, nullptr, false, QString(), true);
        ASSERT_TRUE(expense);
        QWidget list;
        QPointer<AdjustMoney_w> sheet = new AdjustMoney_w(&list);
        sheet->Init(expense);
        sheet->show();
        sheet->Total_f->setFocus();
        ASSERT_EQ(sheet->Total_f->selectedText(), QString::fromLatin1(row.opened));
        expense->SetMoney(Currency::fromUnits(15));  // changed on the phone, brought by a device sync
        ASSERT_TRUE(waitUntil([&] { return sheet->Total_f->text() == QLatin1String(row.shown); }));
        EXPECT_EQ(sheet->Total_f->selectedText(), QString::fromLatin1(row.shown)) << "still ready to be typed over";
        TypeText(sheet->Total_f, QString::fromLatin1(row.typed));
        EXPECT_EQ(sheet->Total_f->text(), QString::fromLatin1(row.typed));
        QTest::mouseClick(sheet->pbOK, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(expense->GetMoney(true, true).raw(), row.storedRaw);
        delete sheet;
    }
}

}  // namespace
