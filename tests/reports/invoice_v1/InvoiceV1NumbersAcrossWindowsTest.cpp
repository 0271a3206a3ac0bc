// Two older invoice windows open at once on one computer hand out one
// sequence of invoice numbers: an invoice made in one window moves the number
// the other shows, and closing either window, in either order, never hands
// back a number already used.
#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/support/ActivateAgain.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class InvoiceV1NumbersAcrossWindows : public InvoiceV1ListFixture {
protected:
    void SetUp() override {
        InvoiceV1ListFixture::SetUp();
        design = newProject(QStringLiteral("Design"));
        sessionAt(design, 2026, 3, 10, 9, 3600, QStringLiteral("a"))->SetRate(Currency::fromUnits(50));
        view().SetShowDetails(true);
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        list->myProjects = {nullptr, design};
        app->Prefs->MsgInvoiceShowHowEdit = false;
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "#[number][>][<]");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }
    void TearDown() override {
        for (auto& w : wins)
            delete w.data();
        InvoiceV1ListFixture::TearDown();
    }
    InvoiceGeneratorV1* open() {
        auto* w = new InvoiceGeneratorV1;
        w->Constructor(false, true, true, list.get(), design, nullptr);
        w->MarkBilled->setChecked(false);
        w->MakeNotes->setChecked(false);
        wins.push_back(w);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    QString make(InvoiceGeneratorV1* w) {
        const QString path = out.filePath(QStringLiteral("inv%1.txt").arg(n++));
        dialogs.files << FolderItem(path);
        EXPECT_TRUE(w->GenerateInvoice()) << dialogs.asked.join('|').toStdString();
        return QString::fromUtf8(TestFiles::readFile(path));
    }

    QString tpl;
    int n = 0;
    std::shared_ptr<Project> design;
    std::vector<QPointer<InvoiceGeneratorV1>> wins;
};

}  // namespace

// R34-5-N5 (added after the first cases ran): windows A and B both open on
// #41. A makes #41, then B makes #42; whichever closes first, the next
// invoice is #43. A number the user typed in B ("100") is theirs to keep.
TEST_F(InvoiceV1NumbersAcrossWindows, ClosingEitherWindowKeepsTheNextNumber) {
    struct Case {
        const char* what;
        bool closeAFirst;
        const char* typedInB;  // null: B untouched
        const char* second;    // what B's invoice is numbered
        const char* next;
    };
    const Case cases[] = {
        {"A closes first", true, nullptr, "#42", "43"},
        {"B closes first", false, nullptr, "#42", "43"},
        {"B typed its own number, A closes first", true, "100", "#100", "101"},
        {"B typed its own number, B closes first", false, "100", "#100", "101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        InvoiceGeneratorV1* a = open();
        InvoiceGeneratorV1* b = open();
        ASSERT_EQ(b->Invoice->text(), "41");
        if (c.typedInB)
            b->Invoice->setText(QString::fromUtf8(c.typedInB));
        EXPECT_EQ(make(a), "#41");
        ASSERT_TRUE(ActivateAgain(b));
        EXPECT_EQ(b->Invoice->text(), c.typedInB ? c.typedInB : "42");
        EXPECT_EQ(make(b), QString::fromUtf8(c.second));
        ASSERT_TRUE(ActivateAgain(a));
        EXPECT_EQ(a->Invoice->text(), c.next) << "A's number was written by its own invoice, not typed";
        QPointer<InvoiceGeneratorV1> first = c.closeAFirst ? a : b, second = c.closeAFirst ? b : a;
        first->close();
        EXPECT_EQ(app->Prefs->InvoiceNumber, c.next);
        second->close();
        EXPECT_EQ(app->Prefs->InvoiceNumber, c.next);
        for (auto& w : wins)
            delete w.data();
        wins.clear();
    }
}
