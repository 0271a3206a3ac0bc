// Records that share a name, or differ only in letter case, are subtotalled
// apart: a subtotal level chosen in the subtotal bar gives each record its own
// row with its own time, never one row that adds up both. The levels and the
// Include options a user set come back with the next window, and the list
// follows them.
#include "tests/ui/main/ViewWorld.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "tests/ui/main/PopupChoices.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

namespace {

class SubtotalLevelsOfTwinRecords : public ViewWorld {
protected:
    ReportsContainer* subtotals() { return window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer")); }
    BottomMenus* bar() { return subtotals()->Filter; }
    // The subtotal rows the list shows, each "name duration", in list order.
    QStringList subtotalRows() {
        QStringList out;
        for (int i = 0; i < list()->RowCount(); ++i)
            if (list()->IsRowASubtotal(i))
                out << list()->Cell(i, 4).trimmed() + QLatin1Char(' ') + list()->Cell(i, 7).trimmed();
        return out;
    }
    // The notes of the session rows, in list order.
    QStringList sessionRows() {
        QStringList out;
        for (int i = 0; i < list()->RowCount(); ++i)
            if (!list()->IsRowASubtotal(i))
                if (auto s = list()->RowSession(i))
                    out << s->Comment();
        return out;
    }
};

// Added case D4: twins by client, project, category and team member, each
// level chosen alone in Popup1, over a range of Monday 14 December only.
TEST_F(SubtotalLevelsOfTwinRecords, EachTwinHasItsOwnSubtotalRow) {
    auto acmeLower = app->ClientKeeper->CreateClient(QStringLiteral("acme"));
    auto designLower = projectOf(QStringLiteral("design"), acmeLower);
    auto dev = Category::make(QStringLiteral("Dev"), Currency(), 0x112233, QString());
    auto devLower = Category::make(QStringLiteral("dev"), Currency(), 0x445566, QString());
    app->CatKeeper->AddNewCategory(dev, true);
    app->CatKeeper->AddNewCategory(devLower, true);
    auto danaA = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto danaB = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    app->EmployeeKeeper->AddEmployee(danaA);
    app->EmployeeKeeper->AddEmployee(danaB);
    session(design, 2026, 12, 14, 9, 0, 3600, dev, danaA);         // 1:00
    session(designLower, 2026, 12, 14, 11, 0, 7200, devLower, danaB);  // 2:00
    flush();
    open(5);
    view().SetLowDate(Date::fromLocalFields(2026, 12, 14, 0, 0));
    view().SetHighDate(Date::fromLocalFields(2026, 12, 14, 23, 59, 59));
    view().SetShowDetails(true);
    window->TheUIState()->SetReportSubtotals({});
    window->TheUIState()->Update(true);
    settle();
    ASSERT_TRUE(showsSeconds(3 * 3600)) << described();

    struct Row {
        const char* level;
        QStringList expected;  // as sorted
    };
    const Row rows[] = {
        {"Client", {"Acme 1h 0m", "acme 2h 0m"}},
        {"Project", {"Design 1h 0m", "design 2h 0m"}},
        {"Category", {"Dev 1h 0m", "dev 2h 0m"}},
        {"Team", {"Dana Lee 1h 0m", "Dana Lee 2h 0m"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        PopupChoices::pick(subtotals()->Popup1, QLatin1String(row.level));
        ASSERT_EQ(view().ReportSubtotals.size(), 1u);
        QStringList shown = subtotalRows();
        shown.removeIf([](const QString& r) { return r.startsWith(QLatin1String("Total")) || r.isEmpty(); });
        shown.sort(Qt::CaseSensitive);
        QStringList expected = row.expected;
        expected.sort(Qt::CaseSensitive);
        EXPECT_EQ(shown, expected) << described();
        EXPECT_TRUE(showsSeconds(3 * 3600)) << described();
    }
}

// Added cases B5, D3: "Hide 'Done'", "Reverse Sort" and the levels Project
// then Day, set in the reports segment, hold after the window closes and
// another opens: the view, the list and the faces.
TEST_F(SubtotalLevelsOfTwinRecords, OptionsAndLevelsComeBackWithTheNextWindow) {
    for (const auto& s : build->GetAllSessions())
        if (s->TheDate().Day() == 15)
            s->SetTickedAndRepost(true);
    flush();
    open(5);
    view().SetShowDetails(true);
    window->TheUIState()->SetReportSubtotals({});
    window->TheUIState()->Update(true);
    settle();
    PopupChoices::pick(subtotals()->Popup1, QStringLiteral("Project"));
    subtotals()->Event_MouseEnter();
    PopupChoices::pick(subtotals()->Popup2, QStringLiteral("Day"));
    ASSERT_EQ(view().ReportSubtotals, (std::vector<int64_t>{1, 4}));
    const QStringList forward = sessionRows();
    ASSERT_EQ(forward.size(), 12) << described();
    const QStringList forwardSubtotals = subtotalRows();
    PopupChoices::tick(bar(), bar()->Popup5, QStringList{QStringLiteral("Hide 'Done'"), QStringLiteral("Reverse Sort")});
    ASSERT_FALSE(view().ShowComplete());
    ASSERT_TRUE(view().ReverseSortDetails);
    ASSERT_TRUE(showsSeconds(11 * 3600)) << described();
    const QStringList before = sessionRows();
    const QStringList subtotalsBefore = subtotalRows();
    EXPECT_FALSE(before.contains(QStringLiteral("Build 12-15 9:0"))) << "the done session is hidden";
    // Reversed: the projects' rows come in the other order.
    const auto projectsIn = [](const QStringList& rows) {
        QStringList out;
        for (const QString& r : rows)
            for (const char* p : {"Audit ", "Build ", "Design ", "Internal "})
                if (r.startsWith(QLatin1String(p)))
                    out << QLatin1String(p).trimmed();
        return out;
    };
    QStringList reversed = projectsIn(forwardSubtotals);
    std::reverse(reversed.begin(), reversed.end());
    ASSERT_EQ(reversed.size(), 4) << described();
    EXPECT_EQ(projectsIn(subtotalsBefore), reversed) << described();

    window->close();
    settle();
    open(5);
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{1, 4}));
    EXPECT_FALSE(view().ShowComplete());
    EXPECT_TRUE(view().ReverseSortDetails);
    EXPECT_TRUE(showsSeconds(11 * 3600)) << described();
    EXPECT_EQ(sessionRows(), before) << described();
    EXPECT_EQ(subtotalRows(), subtotalsBefore) << described();
    EXPECT_EQ(PopupChoices::face(subtotals()->Popup1), QStringLiteral("By Project"));
    EXPECT_EQ(PopupChoices::face(subtotals()->Popup2), QStringLiteral("By Day"));
    EXPECT_EQ(PopupChoices::face(bar()->Popup5), QStringLiteral("Options..."));
}

}  // namespace
