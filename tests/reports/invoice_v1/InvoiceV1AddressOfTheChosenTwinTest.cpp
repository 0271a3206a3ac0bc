// Two projects whose names differ only in letter case each keep their own
// billing contact in the older invoice window: the row the user picks in its
// project popup is the project whose address is shown, billed and saved.

#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "model/client/Contact.h"
#include "settings/Preferences_o.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QLineEdit>

namespace {

using InvoiceV1AddressOfTheChosenTwin = InvoiceV1ListFixture;

}  // namespace

// R34-3-P2: "Design" bills Alpha GmbH, "design" Beta Ltd. Picking either row
// of the popup shows that project's company; what is typed then goes into
// that project's contact only.
TEST_F(InvoiceV1AddressOfTheChosenTwin, PickingATwinsRowShowsAndSavesThatTwin) {
    auto upper = newProject(QStringLiteral("Design"));
    auto lower = newProject(QStringLiteral("design"));
    auto other = newProject(QStringLiteral("Build"));
    upper->Contact = std::make_shared<Contact>();
    upper->Contact->NameOfCompany = QStringLiteral("Alpha GmbH");
    lower->Contact = std::make_shared<Contact>();
    lower->Contact->NameOfCompany = QStringLiteral("Beta Ltd");
    sessionAt(upper, 2026, 3, 10, 9, 3600, QStringLiteral("u"));
    sessionAt(lower, 2026, 3, 11, 9, 3600, QStringLiteral("l"));
    list->myProjects = {nullptr, upper, lower};
    struct Case {
        const char* start;
        std::shared_ptr<Project> pick;
        const char* shown;
    };
    const Case cases[] = {{"Build", upper, "Alpha GmbH"}, {"Build", lower, "Beta Ltd"},
                          {"Design", lower, "Beta Ltd"}, {"design", upper, "Alpha GmbH"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " -> " + c.pick->Name().toStdString());
        upper->Contact->City.clear();
        lower->Contact->City.clear();
        const auto start = QString::fromLatin1(c.start) == "Build" ? other
                           : QString::fromLatin1(c.start) == "Design" ? upper
                                                                      : lower;
        win = new InvoiceGeneratorV1;
        win->Constructor(false, true, true, list.get(), start, nullptr);
        int row = -1;
        for (int i = 0; i < win->ClientPop->count(); ++i)
            if (win->ClientPop->itemText(i) == c.pick->Name())
                row = i;
        ASSERT_GE(row, 0);
        ASSERT_TRUE(win->ClientPop->Choose(row));
        EXPECT_EQ(win->CurrentProject, c.pick);
        EXPECT_EQ(win->ClientName->text(), QString::fromLatin1(c.shown));
        win->City->setText(QStringLiteral("Typed City"));
        win->close();
        delete win.data();
        EXPECT_EQ(c.pick->Contact->City, "Typed City");
        const auto twin = c.pick == upper ? lower : upper;
        EXPECT_EQ(twin->Contact->City, QString()) << "the twin's contact untouched";
        EXPECT_EQ(twin->Contact->NameOfCompany, twin == upper ? "Alpha GmbH" : "Beta Ltd");
    }
}
