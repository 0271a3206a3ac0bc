// Two "Add An Expense" windows open at once: "Taxable" in each is the
// choice for the expense that window adds. A window whose box the user has
// not clicked shows the default as the other window last set it; a box the
// user clicked keeps the user's choice, whatever is clicked in the other.
#include "tests/sync/CloudRecordsFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class TwoExpenseWindows : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        project = newProject(QStringLiteral("Garden"));
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLocale::setDefault(previousLocale);
        CloudRecordsFixture::TearDown();
    }
    // Adds the window's expense with the notes given; whether it came out
    // taxable (tax added at invoicing), or nothing when none was added.
    std::optional<bool> addedTaxable(Expense_Win* w, const QString& notes) {
        w->Amount_f->setText(QStringLiteral("10"));
        w->Comment_f->setPlainText(notes);
        QTest::mouseClick(w->OKBut, Qt::LeftButton);
        flush();
        for (const auto& s : project->GetAllSessions())
            if (s->IsExpense() && s->Comment() == notes)
                return !s->ExpenseIncludesTax();
        return std::nullopt;
    }

    QLocale previousLocale;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
    std::shared_ptr<Project> project;
};

// C32: the first window's box clicked or left alone, then the second's
// clicked the other way; what each window shows and adds.
TEST_F(TwoExpenseWindows, AClickedTaxableBoxKeepsTheUsersChoice) {
    struct Row {
        const char* name;
        bool defaultTaxable;
        bool clickFirst;
        bool firstShows;  // after the click in the second window
        bool secondShows;
    };
    const Row rows[] = {
        {"first ticked, second unticked", false, true, true, false},
        {"first unticked, second ticked", true, true, false, true},
        {"first left alone, second ticked", false, false, true, true},
        {"first left alone, second unticked", true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->WinExpenseDefaultToTaxable = row.defaultTaxable;
        QPointer<Expense_Win> first = Expense_Win::Open(project, std::nullopt);
        QPointer<Expense_Win> second = Expense_Win::Open(project, std::nullopt);
        ASSERT_TRUE(first && second);
        if (row.clickFirst) {
            first->cbIncludesTax->click();
            ASSERT_TRUE(waitUntil([&] { return second->cbIncludesTax->isChecked() != row.defaultTaxable; }))
                << "the untouched second window shows the new default";
        }
        if (second->cbIncludesTax->isChecked() != row.secondShows)
            second->cbIncludesTax->click();
        ASSERT_EQ(second->cbIncludesTax->isChecked(), row.secondShows);
        // Every open window looks at what it holds again, as after a sync.
        app->UpdateMenusAndDock();
        QCoreApplication::processEvents();
        EXPECT_EQ(first->cbIncludesTax->isChecked(), row.firstShows);
        EXPECT_EQ(app->Prefs->WinExpenseDefaultToTaxable.load(), row.secondShows) << "the last click is the default";
        EXPECT_EQ(addedTaxable(first, QString::fromLatin1(row.name) + QStringLiteral(" 1")), row.firstShows);
        EXPECT_EQ(addedTaxable(second, QString::fromLatin1(row.name) + QStringLiteral(" 2")), row.secondShows);
    }
}

}  // namespace
