// What a second press of Make Invoice bills once the first has marked its
// items done: with "Don't invoice items marked Done" ticked the window stays
// open over the main window's list, and neither that list nor the window's
// total may still offer the sessions just billed.
#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ShellGuard.h"
#include "tests/support/TestFiles.h"

#include "model/client/Contact.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Project "Website" in February 2026, Design work at 50.00 an hour; the
// main window's list hears the session bus as a window's list does.
class InvoiceAfterDone : public SessionListFixture {
protected:
    void SetUp() override {
        SessionListFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        list = makeList(true);
        website = newProject(QStringLiteral("Website"));
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
        view().SetProjects({website}, false, false);
        view().SetLowDate(Date::fromLocalFields(2026, 2, 1));
        view().SetHighDate(Date::fromLocalFields(2026, 2, 28, 23, 59, 59));
        app->Prefs->MsgInvoiceShowHowEdit = false;
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "[total]|[totaltime]\n[>][notes] [amount][<]\nend");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }
    void TearDown() override {
        delete win.data();
        SessionListFixture::TearDown();
    }
    void fill(bool details, std::vector<int64_t> kinds) {
        view().SetShowDetails(details);
        view().ShowSubtotals = !kinds.empty();
        view().ReportSubtotals = std::move(kinds);
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            deliver();
            QCoreApplication::processEvents();
        }
    }
    QString make() {
        const QString path = out.filePath(QStringLiteral("inv%1.txt").arg(++made));
        dialogs.files << FolderItem(path);
        if (!win->GenerateInvoice())
            return QStringLiteral("<missing>");
        return QString::fromUtf8(TestFiles::readFile(path));
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    QString tpl;
    int made = 0;
    std::shared_ptr<Project> website;
    std::shared_ptr<Category> design;
    QPointer<InvoiceGenerator> win;
};

// sub-24 T6, N3: Layout 1h 30m (75.00) and Review 30m
// (25.00) are billed and marked done by the first invoice; Fonts 1h (50.00),
// added afterwards, is all the second invoice may bill. In every list
// shape: session lines, a summary by project, both.
TEST_F(InvoiceAfterDone, ASecondInvoiceBillsOnlyWhatTheFirstLeftOpen) {
    struct Shape {
        const char* name;
        bool details;
        std::vector<int64_t> kinds;
        QString first, second;
    };
    const Shape shapes[] = {
        {"session lines", true, {}, "$100.00|2h\nReview $25.00\nLayout $75.00\n\nend", "$50.00|1h\nFonts $50.00\n\nend"},
        {"summary by project", false, {1}, "$100.00|2h\n $100.00\n\nend", "$50.00|1h\n $50.00\n\nend"},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const auto layout = sessionAt(website, 2026, 2, 3, 9, 5400, QStringLiteral("Layout"), design);
        const auto review = sessionAt(website, 2026, 2, 10, 13, 1800, QStringLiteral("Review"), design);
        view().SetShowComplete(false);
        fill(shape.details, shape.kinds);
        win = new InvoiceGenerator;
        win->Now = [] { return Date::fromLocalFields(2026, 3, 2, 9); };
        win->Constructor(list.get(), nullptr);
        win->Invoice->setText(QStringLiteral("7"));
        win->MakeNotes->setChecked(false);
        win->MarkBilled->setChecked(true);
        win->show();
        ASSERT_TRUE(win->DontIncludeComplete->isChecked());
        ASSERT_EQ(win->ShowWhat->currentIndex(), 0);

        EXPECT_EQ(make(), shape.first);
        settle();
        EXPECT_TRUE(layout->Ticked());
        EXPECT_TRUE(review->Ticked());
        EXPECT_TRUE(win->isVisible()) << "all visible items: the window stays open";
        EXPECT_EQ(win->Total->text(), QStringLiteral("$0")) << "nothing is left to bill";

        const auto fonts = sessionAt(website, 2026, 2, 12, 10, 3600, QStringLiteral("Fonts"), design);
        settle();
        EXPECT_EQ(make(), shape.second) << "billed again: the done sessions are still listed";
        settle();
        EXPECT_TRUE(fonts->Ticked());

        delete win.data();
        for (const auto& s : {layout, review, fonts})
            s->Delete(false, nullptr, false, false);
        settle();
    }
}

}  // namespace
