// Timer rows (one per project, or one per project and category on one line)
// while their sessions change: a session that moves to another project or
// category leaves its row for the row of its new pair, an emptied row leaves
// the list, and each row's label, category cell and totals read as a list
// built afresh shows them.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/category/Category.h"

#include <functional>

namespace {

class TimerRowsFollowTheirSessions : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
        web = newProject(QStringLiteral("Web"));
        print = newProject(QStringLiteral("Print"));
        code = newCategory(QStringLiteral("Code"), Currency::fromUnits(60));
        talk = newCategory(QStringLiteral("Talk"), Currency::fromUnits(90));
        webCode = sessionAt(web, 2026, 3, 2, 9, 3600, QStringLiteral("web code"), code);
        webTalk = sessionAt(web, 2026, 3, 3, 9, 1800, QStringLiteral("web talk"), talk);
        printCode = sessionAt(print, 2026, 3, 4, 9, 1200, QStringLiteral("print code"), code);
        flush();
    }
    // The first-level lines with their category cell, sorted: timer rows
    // are ordered by their sessions' last change, which a test does not set.
    static QStringList rows(SessionBox_o& l) {
        const ColumnList& c = *l.ColumnList;
        QStringList out;
        for (int i = 0; i < l.ListCount(); ++i)
            if (auto s = std::dynamic_pointer_cast<RowSubtotal>(l.RowTag(i)); s && s->Level() == 1)
                out << QStringLiteral("k%1 %2 / %3 | %4 | %5")
                           .arg(s->GetSubtotalKind())
                           .arg(l.Cell(i, int(c.Project)).trimmed(), l.Cell(i, int(c.Category)),
                                l.Cell(i, int(c.Duration)), l.Cell(i, int(c.Money)));
        out.sort();
        return out;
    }

    std::shared_ptr<Project> web, print;
    std::shared_ptr<Category> code, talk;
    std::shared_ptr<Session> webCode, webTalk, printCode;
};

struct TimerCase {
    const char* name;  // with its case id
    std::vector<int> kinds;
    std::function<void(TimerRowsFollowTheirSessions&)> change;
    QStringList rows;  // first-level rows afterwards, sorted
};

TEST_F(TimerRowsFollowTheirSessions, RowsReadTheSessionsAsAFreshBuildDoes) {
    const TimerCase cases[] = {
        {"R8-21 one line per pair: Web's coding becomes talk, joining Web's talk",
         {2, 11},
         [](TimerRowsFollowTheirSessions& t) { t.webCode->SetTheCategory(t.talk); },
         {QStringLiteral("k11 Print / Code | 0:20 | $20.00"), QStringLiteral("k11 Web / Talk | 1:30 | $135.00")}},
        {"R8-21 one line per pair: Print's coding moves to Web, joining Web's coding",
         {2, 11},
         [](TimerRowsFollowTheirSessions& t) { t.printCode->SetProject(t.web, false); },
         {QStringLiteral("k11 Web / Code | 1:20 | $80.00"), QStringLiteral("k11 Web / Talk | 0:30 | $45.00")}},
        {"R8-21 one line per pair: Web's talk moves to Print, a pair no row had",
         {2, 11},
         [](TimerRowsFollowTheirSessions& t) { t.webTalk->SetProject(t.print, false); },
         {QStringLiteral("k11 Print / Code | 0:20 | $20.00"), QStringLiteral("k11 Print / Talk | 0:30 | $45.00"),
          QStringLiteral("k11 Web / Code | 1:00 | $60.00")}},
        {"R8-22 a row per project: both of Web's sessions move to Print",
         {2, 10},
         [](TimerRowsFollowTheirSessions& t) {
             t.webCode->SetProject(t.print, false);
             t.webTalk->SetProject(t.print, false);
         },
         {QStringLiteral("k10 Print /  | 1:50 | $125.00")}},
        {"R8-22 a row per project over one per pair: Web's talk becomes coding",
         {2, 10, 11},
         [](TimerRowsFollowTheirSessions& t) { t.webTalk->SetTheCategory(t.code); },
         {QStringLiteral("k10 Print /  | 0:20 | $20.00"), QStringLiteral("k10 Web /  | 1:30 | $90.00")}},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        list->SubtotalList = c.kinds;
        list->SubTotalShowDetails = true;
        list->UpdateSessions();
        c.change(*this);
        deliver();
        EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, app->SessionKeeper->GetAllSessions()));
        EXPECT_EQ(rows(*list), c.rows);
        const auto fresh = freshBuildOf(*list);
        EXPECT_EQ(rows(*list), rows(*fresh));
        EXPECT_EQ(list->GetTotalTime(true, false), fresh->GetTotalTime(true, false));
    }
}

}  // namespace
