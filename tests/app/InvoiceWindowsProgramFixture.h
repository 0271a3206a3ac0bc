#pragma once

// The real program for tests that open the invoice windows, in US English:
// the report and invoice windows a test leaves open go with it.
#include "tests/app/MainWindowProgramFixture.h"

#include "model/client/Contact.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "reports/ReportWin.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice/InvoiceGeneratorV1.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

class InvoiceWindowsProgram : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The notes of a project's sessions marked done, sorted.
    static QStringList doneOf(const std::shared_ptr<Project>& p) {
        QStringList done;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && s->GetTicked())
                done << s->Comment();
        done.sort();
        return done;
    }
    // "Design", billed to Bauer GmbH at 5 % and 3 %: three sessions of an hour at
    // 60.00 ("one", "two", "three") in March 2026, none done; invoiced on
    // 3/10/26 at noon.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void openDesignBilledToBauer() {
        clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch());
        app->CreateDefaultData();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("0042");
        auto d = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(d, true, false);
        d->Contact->NameOfCompany = QStringLiteral("Bauer GmbH");
        d->Contact->City = QStringLiteral("Bonn");
        d->Contact->TaxRate = 5;
        d->Contact->TaxRate2 = 3;
        d->SetNotes(QStringLiteral("Earlier notes"));
        int day = 2;
        for (const char* notes : {"one", "two", "three"})
            ASSERT_TRUE(d->AddSession(Date::fromLocalFields(2026, 3, day++, 9), 3600, QString::fromLatin1(notes),
                                      nullptr, Currency(), Currency::fromUnits(60), QString(), true, false, nullptr,
                                      false, QString(), true, false));
        ASSERT_NO_FATAL_FAILURE(openMadeData());
    }
    // The invoice window of the front main window over that project; none
    // (with a failure) when it did not open.
    InvoiceGenerator* openMainInvoice(const std::shared_ptr<Project>& project) {
        MainWindow* main = app->GetTopWindow();
        EXPECT_NE(main, nullptr);
        if (!main)
            return nullptr;
        main->SetCurrentProject(project);
        EXPECT_TRUE(main->filemakeInvoice_Action());
        InvoiceGenerator* w = newest<InvoiceGenerator>();
        EXPECT_NE(w, nullptr);
        if (w)
            w->SetCurrentProject(project);
        return w;
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) ||
               qobject_cast<InvoiceGenerator*>(w) || qobject_cast<InvoiceGeneratorV1*>(w);
    }
};
