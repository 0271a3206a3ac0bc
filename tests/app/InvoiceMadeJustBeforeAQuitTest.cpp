// An invoice written while the program is told to quit: the quit (the Quit
// command from the tray or the Dock, or the desktop session ending) comes
// while the invoice's last boxes wait, the one-time tip or the box telling
// that no program opens the invoice. The invoice is on disk by then, so the
// records must say so at the next start: its number is used, its sessions
// are done and the project's notes hold it. Otherwise the next invoice gets
// the same number and bills the same hours again.
#include "tests/app/InvoiceWindowsProgramFixture.h"

#include <QCheckBox>
#include <QLineEdit>

#include <utility>

namespace {

class InvoiceMadeJustBeforeAQuit : public InvoiceWindowsProgram {};

TEST_F(InvoiceMadeJustBeforeAQuit, KeepsItsNumberNoteAndDoneMarks) {
    struct Row {
        const char* name;
        bool tip;            // the one-time tip is still owed
        bool programOpens;   // a program opens the invoice
        const char* waitsOn;  // the text of the box the quit comes during
    };
    const Row rows[] = {
        {"during the one-time tip", true, true, "TIP: Saving"},
        {"while no program opens the invoice", false, false, "No program could be opened"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
        app->Prefs->MsgInvoiceShowHowEdit = row.tip;
        ASSERT_TRUE(app->Prefs->Write());
        shell.urlSucceeds = row.programOpens;
        InvoiceGenerator* w = openMainInvoice(design);
        ASSERT_NE(w, nullptr);
        w->MarkBilled->setChecked(true);
        w->MakeNotes->setChecked(true);

        bool quit = false;
        dialogs.onQuestion = [&](const QString& text) {
            if (text.startsWith(QLatin1String(row.waitsOn)) && !std::exchange(quit, true))
                EXPECT_FALSE(app->Event_CancelClose()) << "the quit went on";
        };
        const QString made = make(w, "#[number] [totalplustax]\n[>][notes][<]\n");
        dialogs.onQuestion = nullptr;
        ASSERT_TRUE(quit) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        // Three hours at 60.00, 5 % and 3 % on 180.00: 194.40.
        EXPECT_EQ(made.section(QLatin1Char('\n'), 0, 0).toStdString(), "#0042 $194.40");

        // The program ends as a process does after its quit, and starts again.
        closeWindows();
        startAgain();
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(design);
        EXPECT_EQ(app->Prefs->InvoiceNumber.toStdString(), "0043") << "number 0042 is used";
        EXPECT_EQ(doneOf(design), (QStringList{"one", "three", "two"})) << "the hours billed are done";
        EXPECT_EQ(design->Notes().toStdString(), "3/10/26 Invoice #0042 ($194.40) made. Status: UNPAID\nEarlier notes");

        closeWindows();
        startAgain();
    }
}

}  // namespace
