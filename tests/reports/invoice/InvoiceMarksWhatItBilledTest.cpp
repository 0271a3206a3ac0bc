// "Make an Invoice" marks done what its invoice billed. The one-time tip
// after the first invoice is a modal message, and the list may take a new
// session while it waits (a sync landing, another window): that session is
// on no invoice and stays to be billed.
#include "tests/support/ShellGuard.h"
#include "tests/support/TestFiles.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QTemporaryDir>

namespace {

class InvoiceMarksWhatItBilled : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app->TimeFormatter = std::make_shared<Number>();
        design = newProject("Design");
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "[total]\n[>][notes] [amount]\n[<]end");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        app->Prefs->MsgInvoiceShowHowEdit = true;
    }
    void TearDown() override {
        delete win.data();
        list.reset();
        QLocale::setDefault(QLocale::c());
        CloudRecordsFixture::TearDown();
    }
    // The list as a window builds it over these sessions.
    void listOf(const std::vector<std::shared_ptr<Session>>& sessions) {
        list->SetSessions(sessions);
        list->CreateMasterSubtotal();
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    QString tpl;
    std::shared_ptr<Project> design;
    std::unique_ptr<SessionBox_o> list;
    QPointer<InvoiceGenerator> win;
};

}  // namespace

// Two sessions of $50.00 are invoiced for $100.00, all visible items marked
// done; while the tip waits the list takes a third. It was never billed.
TEST_F(InvoiceMarksWhatItBilled, ASessionListedWhileTheTipWaitsIsNotMarkedDone) {
    auto a = newSession(design, 3600, QStringLiteral("a"));
    auto b = newSession(design, 3600, QStringLiteral("b"));
    auto late = newSession(design, 3600, QStringLiteral("late"));
    for (const auto& s : {a, b, late})
        s->SetRate(Currency::fromUnits(50));
    QStringList headings;
    for (int i = 0; i < 13; ++i)
        headings << QStringLiteral("c%1").arg(i);
    list = std::make_unique<SessionBox_o>(headings);
    list->SetUpdate(true, false, false);
    list->CatsHaveAll = true;
    list->ShowAllProjects = true;
    list->SubTotalShowDetails = true;
    listOf({a, b});

    win = new InvoiceGenerator;
    win->Now = [] { return Date::fromTotalSeconds(3825000000.0, 0); };
    win->Constructor(list.get(), design);
    win->MarkBilled->setChecked(true);
    ASSERT_EQ(win->ShowWhat->currentIndex(), 0);
    dialogs.onQuestion = [&](const QString& text) {
        if (text.startsWith(QStringLiteral("TIP: Saving Your Company Name")))
            listOf({a, b, late});
    };
    const QString path = out.filePath(QStringLiteral("inv.txt"));
    dialogs.files << FolderItem(path);
    ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    dialogs.onQuestion = {};
    ASSERT_EQ(dialogs.asked.filter(QStringLiteral("TIP: Saving")).size(), 1) << "the tip was shown";

    const QString text = QString::fromUtf8(TestFiles::readFile(path));
    EXPECT_TRUE(text.startsWith(QStringLiteral("$100.00\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("late"))) << text.toStdString();
    EXPECT_TRUE(a->Ticked());
    EXPECT_TRUE(b->Ticked());
    EXPECT_FALSE(late->Ticked()) << "never on an invoice, so still to bill";
}
