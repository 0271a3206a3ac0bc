// The report window's older invoice window marks done, and notes in the
// project, what its invoice billed: the sessions written on it and the
// project it names. Its one-time tip after the first invoice is a modal
// message, and records change while it waits (a sync landing, another window,
// a merge); what changed meanwhile is neither marked done unbilled nor noted
// into a project that is gone.
#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/support/TestFiles.h"

#include "model/stores/ProjectKeeper_o.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>

#include <functional>

namespace {

class InvoiceV1MarksWhatItBilled : public InvoiceV1ListFixture {
protected:
    void SetUp() override {
        InvoiceV1ListFixture::SetUp();
        list = makeList(true);  // hears the session bus, as the report's list does
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "#[number] [total]\n[>][notes]|[amount]\n[<]end");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }
    void fill() {
        view().SetShowDetails(true);
        view().ShowSubtotals = false;
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
    }
    // What a modal message's own event loop delivers while it waits.
    void turnTheEventLoop() {
        deliver();
        QCoreApplication::processEvents();
        deliver();
    }

    QString tpl;
};

}  // namespace

// R34-3-B9 (added after the first cases ran): two sessions of $50.00 are
// invoiced for $100.00 with "Mark invoiced items as Done" over all visible
// rows; while the first invoice's tip waits, a third session reaches the
// list, or the project is merged into another. The third session was never
// billed and stays open; the note, made before the tip, reaches the
// project that took the invoiced one's place.
TEST_F(InvoiceV1MarksWhatItBilled, WhatChangesWhileTheTipWaitsIsNeitherMarkedNorMisnoted) {
    struct Case {
        const char* what;
        bool addSession;
        bool merge;
    };
    const Case cases[] = {
        {"a session arrives", true, false},
        {"the project is merged into another", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = int(&c - cases);
        auto billedProject = newProject(QStringLiteral("Billed %1").arg(n));
        auto kept = newProject(QStringLiteral("Kept %1").arg(n));
        auto a = sessionAt(billedProject, 2026, 3, 10, 9, 3600, QStringLiteral("a"));
        auto b = sessionAt(billedProject, 2026, 3, 11, 9, 3600, QStringLiteral("b"));
        for (const auto& s : {a, b})
            s->SetRate(Currency::fromUnits(50));
        fill();
        list->myProjects = {nullptr, billedProject};
        deliver();
        ASSERT_EQ(list->GetTotalMoney(true, true, true, false), Currency::fromUnits(100));

        app->Prefs->InvoiceNumber = QStringLiteral("41");
        app->Prefs->MsgInvoiceShowHowEdit = true;
        win = new InvoiceGeneratorV1;
        win->Now = [] { return Date::fromLocalFields(2026, 3, 20, 9); };
        win->Constructor(false, true, true, list.get(), billedProject, nullptr);
        win->MarkBilled->setChecked(true);
        win->MakeNotes->setChecked(true);
        ASSERT_EQ(win->ShowWhat->currentIndex(), 0);

        std::shared_ptr<Session> late;
        dialogs.onQuestion = [&](const QString& text) {
            if (!text.startsWith(QStringLiteral("TIP: Saving Your Company Name")))
                return;
            if (c.addSession) {
                late = sessionAt(billedProject, 2026, 3, 12, 9, 3600, QStringLiteral("late"));
                late->SetRate(Currency::fromUnits(50));
            }
            if (c.merge)
                app->ProjectKeeper->MergeProjects(kept, billedProject);
            turnTheEventLoop();
        };
        dialogs.asked.clear();
        const QString path = out.filePath(QStringLiteral("inv%1.txt").arg(n));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        dialogs.onQuestion = {};
        ASSERT_EQ(dialogs.asked.filter(QStringLiteral("TIP: Saving")).size(), 1) << "the tip was shown";

        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)), "#41 $100.00\nb|$50.00\na|$50.00\nend");
        EXPECT_TRUE(a->Ticked()) << "billed on the invoice";
        EXPECT_TRUE(b->Ticked()) << "billed on the invoice";
        if (late)
            EXPECT_FALSE(late->Ticked()) << "never on an invoice, so still to bill";
        const auto noted = c.merge ? kept : billedProject;
        EXPECT_TRUE(noted->Notes().startsWith(QStringLiteral("3/20/26 Invoice #41 ($100.00) made. Status: UNPAID\n")))
            << noted->Notes().toStdString();
        delete win.data();
        app->ProjectKeeper->Delete(kept);
        if (!billedProject->Deleted())
            app->ProjectKeeper->Delete(billedProject);
        deliver();
    }
}
