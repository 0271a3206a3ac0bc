// The invoice's note goes before the project's notes. With cloud sync on,
// the cloud keeps their first 15,000 characters (a character beyond the BMP
// counting as one): a note that would push the end of the notes past them
// is left out and the user told, and the invoice is made all the same.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"
#include "tests/support/QtPrinters.h"

#include "reports/invoice_v1/InvoiceGeneratorV1.h"

namespace {

class InvoiceNoteAtTheCloudLimit : public HarbourInvoice {
protected:
    void TearDown() override {
        app->Prefs->WinPrefSyncCloud = false;
        HarbourInvoice::TearDown();
    }
    template <class Window>
    void noteOnlyWhereItCutsNothing(const std::function<Window*()>& open);
};

template <class Window>
void InvoiceNoteAtTheCloudLimit::noteOnlyWhereItCutsNothing(const std::function<Window*()>& open) {
    const QString note = QStringLiteral("4/1/26 Invoice #7 ($0) made. Status: UNPAID\n");
    ASSERT_EQ(note.size(), 44);
    const QString smile = QStringLiteral("😀");
    struct Case {
        const char* id;
        bool cloud;
        QString notes;
        bool noted;
    };
    const Case cases[] = {
        {"to exactly the limit", true, QString(14952, QLatin1Char('n')), true},
        {"one character past it", true, QString(14953, QLatin1Char('n')), false},
        {"an emoji counts as one character", true, smile + QString(14951, QLatin1Char('n')), true},
        {"notes already past the limit", true, QString(20000, QLatin1Char('n')), false},
        {"cloud sync off", false, QString(20000, QLatin1Char('n')), true},
    };
    sessionAt(harbour, 2026, 3, 2, 9, 3600, QStringLiteral("work"));
    view().SetSessionReloadNeeded(true);
    list->SetStateFromUI(state->GetCurrentState());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->Prefs->WinPrefSyncCloud = c.cloud;
        harbour->SetNotes(c.notes + QStringLiteral(" END"));
        QPointer<Window> w = open();
        w->Now = [] { return Date::fromLocalFields(2026, 4, 1, 9); };
        w->Invoice->setText(QStringLiteral("7"));
        w->MarkBilled->setChecked(false);
        w->MakeNotes->setChecked(true);
        dialogs.asked.clear();
        const QString path = make("[number]\n[>][notes]\n[<]", ".txt", [&] { return w->GenerateInvoice(); });
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), "7\nwork");
        EXPECT_EQ(w->Invoice->text(), "8");
        const QString kept = c.notes + QStringLiteral(" END");
        EXPECT_EQ(harbour->Notes(), c.noted ? note + kept : kept);
        EXPECT_EQ(dialogs.asked.join('|').contains(QStringLiteral("was not added to the project's notes")), !c.noted)
            << dialogs.asked.join('|').toStdString();
        delete w.data();
    }
}

}  // namespace

// Case N9 (added after the first cases ran), at the limit: the note of
// "4/1/26 Invoice #7 ($0) made. Status: UNPAID" and its line end are 44
// characters, the notes end in " END": 14,952 characters before it fill
// the 15,000.
TEST_F(InvoiceNoteAtTheCloudLimit, IsLeftOutOnlyWhereItWouldCutTheNotes) {
    noteOnlyWhereItCutsNothing<InvoiceGenerator>([this] {
        auto* w = new InvoiceGenerator;
        w->Constructor(list.get(), nullptr);
        return w;
    });
}

// The older invoice window, opened from a report over the same list, alike.
TEST_F(InvoiceNoteAtTheCloudLimit, IsLeftOutOnlyWhereItWouldCutTheNotesInTheOlderWindowToo) {
    noteOnlyWhereItCutsNothing<InvoiceGeneratorV1>([this] {
        auto* w = new InvoiceGeneratorV1;
        w->Constructor(false, true, true, list.get(), harbour, nullptr);
        return w;
    });
}
