// A budget typed into the budget chooser of a project row, the chooser still
// open when the user quits or opens another data file: the chooser stores
// whatever way it closes, so the next start reads the budget typed, and a
// chooser left untouched leaves the budget as it was.
#include "tests/app/main/HandWorkedList.h"

#include "ui/main/wBudgetChooser.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace {

class BudgetChooserLeftOpenAtAQuit : public HandWorkedList {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return HandWorkedList::closesAtEnd(w) || qobject_cast<wBudgetChooser*>(w) != nullptr;
    }

    // Clicks the budget cell of Design's subtotal row, as the user does.
    QPointer<wBudgetChooser> openOnDesign() {
        const auto design = named(QStringLiteral("Design"));
        for (int row = 0; row < list->ListCount(); ++row) {
            const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row));
            if (subtotal && subtotal->GetUnderlyingObject().value<std::shared_ptr<Project>>() == design) {
                list->ClickedRow = row;
                list->ClickBudget();
                deliver();
                return newest<wBudgetChooser>();
            }
        }
        return nullptr;
    }
};

struct AtQuitRow {
    const char* name;
    const char* typed;  // nullptr: nothing typed
    int kind;           // 0 Hours, 1 Cost
    double elsewhere;   // hours set elsewhere while open, < 0: none
    bool otherFile;     // File > Open of another file before the quit
    double hours;       // read by the next start
    int64_t cents;
};
void PrintTo(const AtQuitRow& r, std::ostream* os) { *os << r.name; }

class BudgetChooserAtAQuit : public BudgetChooserLeftOpenAtAQuit, public ::testing::WithParamInterface<AtQuitRow> {};

// C27, C28: typed and left open at the Quit command, or when another data
// file is opened before it; untouched and left open while the budget is
// changed elsewhere.
const AtQuitRow kAtQuit[] = {
    {"TwelveHoursTyped", "12", 0, -1, false, 12, 0},
    {"CostTypedWithItsSymbol", "$1500", 1, -1, false, 0, 150000},
    {"HoursTypedThenAnotherFileOpened", "7.5", 0, -1, true, 7.5, 0},
    {"NothingTypedWhileChangedElsewhere", nullptr, 0, 20, false, 20, 0},
};

TEST_P(BudgetChooserAtAQuit, TheNextStartReadsTheBudgetTyped) {
    const AtQuitRow& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    named(QStringLiteral("Design"))->SetBudgetedHours(10);
    ASSERT_TRUE(File::SaveFile());
    ASSERT_TRUE(app->Prefs->Write());
    const QString other = QFileInfo(dataPath()).absolutePath() + QStringLiteral("/Other.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), other));

    QPointer<wBudgetChooser> chooser = openOnDesign();
    ASSERT_TRUE(chooser) << shown(list).toStdString();
    ASSERT_EQ(chooser->tfHours->text(), "10");
    if (r.typed) {
        chooser->tfHours->selectAll();
        QTest::keyClicks(chooser->tfHours, QString::fromLatin1(r.typed));
        chooser->pmKind->setCurrentIndex(r.kind);
    }
    if (r.elsewhere >= 0) {
        named(QStringLiteral("Design"))->SetBudgetedHours(r.elsewhere);
        deliver();
    }
    if (r.otherFile)
        ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    ASSERT_FALSE(app->Event_CancelClose()) << "the quit went on";
    closeWindows();
    startAgain();
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(design);
    EXPECT_EQ(design->BudgetedHours(), r.hours);
    EXPECT_EQ(cents(design->BudgetedMoney()), r.cents);
}

INSTANTIATE_TEST_SUITE_P(Budgets, BudgetChooserAtAQuit, ::testing::ValuesIn(kAtQuit),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
