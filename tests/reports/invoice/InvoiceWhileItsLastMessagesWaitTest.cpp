// A run of Make Invoice waits on the user: in the save dialog, and after the
// invoice is written in the one-time tip or the box telling that no program
// opens the invoice. Those turn the event loop, so a sync or a phone can
// change the records meanwhile. The done marks and the project note are
// about the invoice written: the sessions it billed are the ones marked
// done, and the note reaches the project that holds them.
#include "tests/reports/invoice/WebsiteInvoiceFixture.h"

#include "tests/support/QtPrinters.h"

#include "model/stores/ProjectKeeper_o.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

class InvoiceWhileItsLastMessagesWait : public WebsiteInvoiceFixture {
protected:
    // Runs every case through a window that open() builds on the list.
    template <class Window>
    void marksAndNotesWhatItBilled(const std::function<Window*()>& open);
};

template <class Window>
void InvoiceWhileItsLastMessagesWait::marksAndNotesWhatItBilled(const std::function<Window*()>& open) {
    enum class Wait { SaveDialog, Tip, NoProgram };
    struct Case {
        const char* name;
        Wait wait;
        // The change made while the box waits, given Layout (billed) and the
        // project "Kept" beside Website; Fonts is a session it may add.
        std::function<void(InvoiceWhileItsLastMessagesWait&, std::shared_ptr<Session>& fonts,
                           const std::shared_ptr<Project>& kept)>
            change;
        bool merged;  // Website merged into Kept meanwhile
    };
    const auto addFonts = [](InvoiceWhileItsLastMessagesWait& f, std::shared_ptr<Session>& fonts,
                             const std::shared_ptr<Project>&) {
        fonts = f.sessionAt(f.website, 2026, 2, 12, 10, 3600, QStringLiteral("Fonts"), f.design);
        f.settle();
    };
    const auto merge = [](InvoiceWhileItsLastMessagesWait& f, std::shared_ptr<Session>&,
                          const std::shared_ptr<Project>& kept) {
        f.app->ProjectKeeper->MergeProjects(kept, f.website);
        f.settle();
    };
    const Case cases[] = {
        {"a session added during the tip", Wait::Tip, addFonts, false},
        {"a session added while no program opens the invoice", Wait::NoProgram, addFonts, false},
        {"the project merged into another while the save dialog waits", Wait::SaveDialog, merge, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        website = newProject(QStringLiteral("Website"));
        const auto kept = newProject(QStringLiteral("Kept"));
        kept->SetNotes(QStringLiteral("kept's own notes"));
        view().SetProjects({website}, false, false);
        view().SetShowComplete(true);
        view().SetShowDetails(true);
        view().ShowSubtotals = false;
        const auto layout = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        settle();

        app->Prefs->MsgInvoiceShowHowEdit = c.wait == Wait::Tip;
        shell.urlSucceeds = c.wait == Wait::Tip;
        dialogs.asked.clear();
        Window* w = open();
        win = w;
        w->Now = [] { return Date::fromLocalFields(2026, 3, 2, 9); };
        w->Invoice->setText(QStringLiteral("7"));
        w->MakeNotes->setChecked(true);
        w->MarkBilled->setChecked(true);

        std::shared_ptr<Session> fonts;
        bool changed = false;
        if (c.wait == Wait::SaveDialog)
            dialogs.whileSaving = [&] { changed = true, c.change(*this, fonts, kept); };
        dialogs.onQuestion = [&](const QString& text) {
            const bool waits = c.wait == Wait::Tip         ? text.startsWith(QStringLiteral("TIP: Saving"))
                               : c.wait == Wait::NoProgram ? text.startsWith(QStringLiteral("No program could"))
                                                           : false;
            if (waits && !std::exchange(changed, true))
                c.change(*this, fonts, kept);
        };
        // By hand: Layout, 1h 30m of Design at 50.00, is all the invoice bills.
        EXPECT_EQ(make(w), QStringLiteral("$75.00|1h 30m\nLayout $75.00\n\nend"));
        dialogs.onQuestion = nullptr;
        ASSERT_TRUE(changed) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        settle();

        EXPECT_TRUE(layout->Ticked()) << "the session billed is marked done";
        if (fonts)
            EXPECT_FALSE(fonts->Ticked()) << "a session the invoice never listed is left to bill";
        const QString note = QStringLiteral("3/2/26 Invoice #7 ($75.00) made. Status: UNPAID\n");
        if (c.merged) {
            EXPECT_EQ(layout->myProject(), kept);
            EXPECT_EQ(kept->Notes().toStdString(), (note + QStringLiteral("kept's own notes")).toStdString());
        } else {
            EXPECT_EQ(website->Notes().toStdString(), note.toStdString());
        }

        delete win.data();
        for (const auto& s : {layout, fonts})
            if (s && !s->Deleted())
                s->Delete(false, nullptr, false, false);
        settle();
    }
}

// Website's Layout, 1h 30m at 50.00, is listed and billed; while the last
// boxes wait Fonts is added to the list, or while the save dialog waits
// Website is merged into Kept.
TEST_F(InvoiceWhileItsLastMessagesWait, MarkAndNoteWhatTheInvoiceBilled) {
    marksAndNotesWhatItBilled<InvoiceGenerator>([this] {
        auto* w = new InvoiceGenerator;
        w->Constructor(list.get(), nullptr);
        return w;
    });
}

// The older invoice window, opened from a report over the same list, alike.
TEST_F(InvoiceWhileItsLastMessagesWait, MarkAndNoteWhatTheInvoiceBilledInTheOlderWindowToo) {
    marksAndNotesWhatItBilled<InvoiceGeneratorV1>([this] {
        auto* w = new InvoiceGeneratorV1;
        w->Constructor(false, true, true, list.get(), website, nullptr);
        return w;
    });
}

}  // namespace
