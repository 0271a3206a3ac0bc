#pragma once

// The real program for tests that open the invoice windows, in US English:
// the report and invoice windows a test leaves open go with it.
#include "tests/app/MainWindowProgramFixture.h"

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "reports/ReportWin.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice/InvoiceGeneratorV1.h"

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
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) ||
               qobject_cast<InvoiceGenerator*>(w) || qobject_cast<InvoiceGeneratorV1*>(w);
    }
};
