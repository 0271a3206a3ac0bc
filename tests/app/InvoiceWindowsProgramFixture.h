#pragma once

// The real program for tests that open the invoice windows, in US English:
// the report and invoice windows a test leaves open go with it.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/TestFiles.h"

#include "model/client/Contact.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "reports/ReportWin.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice/InvoiceGeneratorV1.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QComboBox>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class InvoiceWindowsProgram : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // A project's visible session of these notes; none when it has none.
    static std::shared_ptr<Session> sessionOf(const std::shared_ptr<Project>& p, const char* notes) {
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && s->Comment() == QLatin1String(notes))
                return s;
        return nullptr;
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
    // The This Year report window on the project, subtotalled by project
    // when asked; its list (none when either is missing).
    SessionBox_o* yearReportOn(const std::shared_ptr<Project>& project, bool byProject,
                               QPointer<ReportWin>* window = nullptr) {
        app->mReportsThisYear();
        ReportWin* report = newest<ReportWin>();
        if (window)
            *window = report;
        if (!report)
            return nullptr;
        report->SetCurrentProject(project);
        if (byProject) {
            report->SetUpdate(false, false);
            report->SetSubtotalsOff();
            report->SetSubTotal(true, QStringLiteral("Project"));
            report->SetUpdate(true, true);
        }
        return report->ControlAs<SessionBox_o>("SessionBox");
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
    // Invoiced on 3/10/26 at noon, invoice number 1042, no rounding;
    // `records` makes the records, then the data is saved and opened again.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void openDataMadeBy(const std::function<void()>& records) {
        clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch());
        app->CreateDefaultData();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("1042");
        records();
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
    // The front main window on every date of these projects (all of them
    // when none is named), and its invoice window with notes on and done
    // marks as asked; none (with a failure) when it did not open.
    InvoiceGenerator* openInvoiceOfAllDates(const std::vector<std::shared_ptr<Project>>& shown, bool markBilled) {
        MainWindow* main = app->GetTopWindow();
        EXPECT_NE(main, nullptr);
        if (!main)
            return nullptr;
        UIState* ui = main->TheUIState();
        ViewData* view = ui->GetCurrentState()->ViewData();
        view->SetDateByString(QStringLiteral("All Dates"));
        view->SetShowAllProjects(shown.empty());
        if (!shown.empty())
            view->SetProjects(shown, false, true);
        view->SetShowComplete(true);
        view->SetSessionReloadNeeded(true);
        ui->Update(true);
        EXPECT_TRUE(main->filemakeInvoice_Action());
        InvoiceGenerator* w = newest<InvoiceGenerator>();
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        w->pmDetails->setCurrentIndex(0);
        w->MakeNotes->setChecked(true);
        w->MarkBilled->setChecked(markBilled);
        return w;
    }
    // The folder the data file is in.
    QString home() const { return QFileInfo(dataPath()).dir().path(); }
    // This plain template is the one invoices are made from.
    void useTemplate(const QByteArray& tmpl) {
        TestFiles::writeFile(home() + QStringLiteral("/t.txt"), tmpl);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(home() + QStringLiteral("/t.txt"));
    }
    // "Make Invoice" with this plain template, saved where the dialog is
    // told; the invoice's text.
    QString make(InvoiceGenerator* w, const QByteArray& tmpl) {
        useTemplate(tmpl);
        const QString target = home() + QStringLiteral("/invoice.txt");
        QFile::remove(target);
        dialogs.files = {FolderItem(target)};
        dialogs.asked.clear();
        EXPECT_TRUE(w->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
        return QString::fromUtf8(TestFiles::readFile(target));
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) ||
               qobject_cast<InvoiceGenerator*>(w) || qobject_cast<InvoiceGeneratorV1*>(w);
    }
};
