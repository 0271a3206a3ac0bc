// A saved view whose file was damaged, or written by a newer copy, with
// subtotal kinds and sort columns no list knows: the next window still opens
// and lists every session, totalled only by the kinds it knows.
#include "core/utils/UtilsFiles.h"
#include "tests/support/TestFiles.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

#include <QDir>

namespace {

class ADamagedSavedViewStillLists : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        views = Utils::GetApplicationSupportFolder().nativePath() + QStringLiteral("/Views");
        QDir(views).removeRecursively();
    }
    void TearDown() override {
        QDir(views).removeRecursively();
        SessionListFixture::TearDown();
    }
    QString views;
};

}  // namespace

// F1.
TEST_F(ADamagedSavedViewStillLists, UnknownSubtotalKindsAndSortColumnsAreLeftOut) {
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto beta = newProject(QStringLiteral("Beta"));
    sessionAt(alpha, 2026, 3, 9, 9, 3600, QStringLiteral("a1"));
    sessionAt(alpha, 2026, 3, 10, 9, 1800, QStringLiteral("a2"));
    sessionAt(beta, 2026, 3, 10, 14, 600, QStringLiteral("b1"));
    TestFiles::writeFile(views + QStringLiteral("/TIMESHEET.json"),
                         R"({"Version":"2","DisplayName":"TIMESHEET","SegmentNumber":"1","ShowDetails":"True",)"
                         R"("ShowSubtotals":"True","ShowAllEmployees":"True","ShowComplete":"True",)"
                         R"("SortColumnDetails":"999","SortColumnSubtotals":"-7","ReportSubtotals":[99,0,-3,1]})");

    list.reset();
    state = std::make_unique<UIState>();
    state->GetCurrentState()->SetSegmentedLabelState(1);
    ViewData& v = view();
    EXPECT_EQ(v.ReportSubtotals, (std::vector<int64_t>{1}));

    list = makeList(true);
    list->myProjects = {nullptr, alpha, beta};
    v.SetSessionReloadNeeded(true);
    v.SortNeeded = true;
    list->SetStateFromUI(state->GetCurrentState());
    QStringList notes;
    for (const auto& s : list->GetActiveSessions())
        notes << s->Comment();
    notes.sort();
    EXPECT_EQ(notes.join(QLatin1Char(' ')), QStringLiteral("a1 a2 b1"));
}
