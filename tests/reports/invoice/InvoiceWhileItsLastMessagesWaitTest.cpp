// After the invoice is written the run still waits on the user: the one-time
// tip, or the message that no program opens the invoice. Those boxes turn the
// event loop, so a sync or a phone can change the records meanwhile. What the
// run does after them (the done marks, the project note) is about the
// invoice just written: the sessions it billed are the ones marked done, and
// the note reaches the project as it is after a merge.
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
    enum class Wait { Tip, NoProgram };
    struct Case {
        const char* name;
        Wait wait;
        // The change made while the box waits, given Layout (billed) and the
        // project "Kept" beside Website; Fonts is a session it may add.
        std::function<void(InvoiceWhileItsLastMessagesWait&, std::shared_ptr<Session>& fonts,
                           const std::shared_ptr<Project>& kept)>
            change;
        enum { Kept, Merged, Deleted } website;  // what became of Website meanwhile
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
    const auto remove = [](InvoiceWhileItsLastMessagesWait& f, std::shared_ptr<Session>&,
                           const std::shared_ptr<Project>&) {
        f.app->ProjectKeeper->Delete(f.website);
        f.settle();
    };
    const Case cases[] = {
        {"a session added during the tip", Wait::Tip, addFonts, Case::Kept},
        {"a session added while no program opens the invoice", Wait::NoProgram, addFonts, Case::Kept},
        {"the project merged into another during the tip", Wait::Tip, merge, Case::Merged},
        {"the project deleted during the tip", Wait::Tip, remove, Case::Deleted},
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
        dialogs.onQuestion = [&](const QString& text) {
            const bool waits = c.wait == Wait::Tip ? text.startsWith(QStringLiteral("TIP: Saving"))
                                                   : text.contains(QStringLiteral("inv"));
            if (waits && !std::exchange(changed, true))
                c.change(*this, fonts, kept);
        };
        // By hand: Layout, 1h 30m of Design at 50.00, is all the invoice bills.
        EXPECT_EQ(make(w), QStringLiteral("$75.00|1h 30m\nLayout $75.00\n\nend"));
        dialogs.onQuestion = nullptr;
        ASSERT_TRUE(changed) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        settle();

        if (c.website != Case::Deleted)
            EXPECT_TRUE(layout->Ticked()) << "the session billed is marked done";
        if (fonts)
            EXPECT_FALSE(fonts->Ticked()) << "a session the invoice never listed is left to bill";
        const QString note = QStringLiteral("3/2/26 Invoice #7 ($75.00) made. Status: UNPAID\n");
        const QString keptsOwn = QStringLiteral("kept's own notes");
        switch (c.website) {
        case Case::Kept: EXPECT_EQ(website->Notes().toStdString(), note.toStdString()); break;
        case Case::Merged:
            EXPECT_EQ(kept->Notes().toStdString(), (note + keptsOwn).toStdString());
            EXPECT_EQ(layout->myProject(), kept);
            break;
        case Case::Deleted:
            EXPECT_EQ(website->Notes().toStdString(), "") << "no note into a deleted project";
            EXPECT_EQ(kept->Notes().toStdString(), keptsOwn.toStdString());
            break;
        }

        delete win.data();
        for (const auto& s : {layout, fonts})
            if (s && !s->Deleted())
                s->Delete(false, nullptr, false, false);
        settle();
    }
}

// Website's Layout, 1h 30m at 50.00, is listed and billed; while the last
// boxes wait, Fonts is added to the list, or Website is merged into Kept
// or deleted.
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
