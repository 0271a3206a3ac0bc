// The session rows of a subtotal row and where their lines are: a big row
// finds a session's row through its index, lets rows leave and join without
// a shift of the others for each, and settles them in one pass, in the
// order their lines stand.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "ui/sessionlist/RowLineIndex.h"

namespace {

using Rows = RowLineIndex::Rows;

// The names "a<from>" .. "a<to>", two digits each.
QStringList span(int from, int to) {
    // Both ends count: span(0, 2) gives a00, a01, a02, and span(6, 6) gives a06 alone.
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

// Reads the lines as the test lays them out, top down.
RowLineIndex::LineReader reader(std::vector<RowParent*> lines) {
    // The lambda keeps its own copy of the pointers, so the reader may outlive the argument. It
    // stops at count lines, at the end of the list, or as soon as visit returns false, so it can
    // hand over fewer lines than asked for.
    return [lines](size_t count, const std::function<bool(RowParent*)>& visit) {
        for (size_t i = 0; i < count && i < lines.size(); ++i)
            if (!visit(lines[i]))
                return;
    };
}

// The pointers own nothing; the rows passed in, or another holder of them, must live as long as
// the lines are read.
std::vector<RowParent*> linesOf(const Rows& rows) {
    std::vector<RowParent*> out;
    for (const auto& r : rows)
        out.push_back(r.get());
    return out;
}

}  // namespace

// The fixture holds its own shared pointers to the rows, so a row can still be asked about after
// an index has given it up.
class RowLineIndexTest : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        // The project comes before the rows, since rowsNamed books each session on it.
        project = newProject(QStringLiteral("Alpha"));
        many = rowsNamed(span(0, 39));
        // The tests of a big row need these 40 rows to reach the index's threshold. If they fall
        // short, the setup ends here and the test body doesn't run.
        ASSERT_GE(many.size(), RowLineIndex::kIndexFrom);
        n1 = rowsNamed({QStringLiteral("n1")}).front();
        n2 = rowsNamed({QStringLiteral("n2")}).front();
    }
    // A row for each name, of a session whose notes are the name.
    Rows rowsNamed(const QStringList& names) {
        // The sessions share project, start and length, so only the note tells one row from
        // another.
        Rows out;
        for (const QString& name : names)
            out.push_back(RowData::Create(list.get(), 1, list->ColumnList,
                                          sessionAt(project, 2026, 3, 10, 9, 60, name)));
        return out;
    }
    static QStringList names(const Rows& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r->Session->Comment();
        return out;
    }
    static const Session* of(const std::shared_ptr<RowData>& row) { return row->Session.get(); }
    // The rows named, from those of the test.
    Rows pick(const QStringList& wanted) const {
        Rows out;
        for (const QString& name : wanted) {
            if (name == QStringLiteral("n1"))
                out.push_back(n1);
            else if (name == QStringLiteral("n2"))
                out.push_back(n2);
            else
                out.push_back(many[size_t(name.mid(1).toInt())]);
        }
        return out;
    }

    std::shared_ptr<Project> project;
    // Row aNN stands at place NN; pick and the expected spans rely on this.
    Rows many;
    std::shared_ptr<RowData> n1, n2;
};

TEST_F(RowLineIndexTest, ASmallRowIsSearchedAndShrinksInPlace) {
    RowLineIndex index;
    const Rows three = rowsNamed(span(0, 2));
    // The index gets a copy of the list, so three keeps its places when a row is taken from the
    // index below.
    index.settled() = three;
    EXPECT_EQ(index.rowOf(of(three[1]), {}), three[1].get());
    EXPECT_EQ(index.rowOf(of(n1), {}), nullptr);
    EXPECT_FALSE(index.isIndexed()) << "a few rows keep no index";

    const uint32_t before = index.reshapes();
    EXPECT_EQ(index.take(of(three[1]), {}), three[1]);
    EXPECT_EQ(names(index.settled()), QStringList({"a00", "a02"}));
    EXPECT_NE(index.reshapes(), before) << "what was kept by place is stale";
    EXPECT_EQ(index.liveCount(), 2u);
    EXPECT_EQ(index.take(of(three[1]), {}), nullptr);
    EXPECT_EQ(index.rowOf(of(three[1]), {}), nullptr);
}

TEST_F(RowLineIndexTest, ABigRowMarksTheRowsThatLeaveAndDropsThemInOnePass) {
    RowLineIndex index;
    index.settled() = many;
    EXPECT_EQ(index.rowOf(of(many[20]), {}), many[20].get());
    EXPECT_TRUE(index.isIndexed());

    const uint32_t before = index.reshapes();
    EXPECT_EQ(index.take(of(many[5]), {}), many[5]);
    EXPECT_EQ(index.take(of(many[7]), {}), many[7]);
    // Forty rows are still stored, while the live count below is 40 - 2 = 38.
    EXPECT_EQ(index.settled().size(), 40u) << "no shift of the others for each row that leaves";
    EXPECT_EQ(index.reshapes(), before) << "the settled rows keep their places until dropped";
    EXPECT_TRUE(index.isLeaving(many[5].get()));
    EXPECT_FALSE(index.isLeaving(many[6].get()));
    EXPECT_EQ(index.liveCount(), 38u);
    EXPECT_EQ(index.rowOf(of(many[5]), {}), nullptr);
    EXPECT_EQ(index.take(of(many[5]), {}), nullptr);

    // Nothing has joined, so an empty reader is enough here: reading the rows drops the two marked
    // ones.
    EXPECT_EQ(names(index.rows({})), span(0, 4) + span(6, 6) + span(8, 39));
    EXPECT_NE(index.reshapes(), before);
    EXPECT_FALSE(index.isLeaving(many[5].get()));
    // With a05 and a07 dropped, a08 has moved from place 8 to 6, so this lookup would fail if the
    // index still went by the old places.
    EXPECT_EQ(index.rowOf(of(many[8]), {}), many[8].get());
}

TEST_F(RowLineIndexTest, RowsThatJoinedTakeThePlacesOfTheirLines) {
    // In key order: a03 left, n1 joined between a10 and a11, n2 joined and
    // left again before the rows were read.
    const QStringList keyOrder = span(0, 2) + span(4, 10) + QStringList{"n1"} + span(11, 39);
    // The order of the result must not depend on the direction of the lines: both rounds expect
    // the same keyOrder.
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "lines laid bottom up" : "lines laid top down");
        RowLineIndex index;
        index.settled() = many;
        index.readyToPlace(reverse, {});
        EXPECT_TRUE(index.isIndexed());
        index.joined(n1, reverse);
        index.joined(n2, reverse);
        EXPECT_EQ(index.rowOf(of(n1), {}), n1.get());
        EXPECT_EQ(index.take(of(many[3]), {}), many[3]);
        EXPECT_EQ(index.take(of(n2), {}), n2);
        EXPECT_FALSE(index.isLeaving(n2.get())) << "a row that joined is no settled one";
        // 40 settled, two joined, then one of each taken: 40 + 2 - 2 = 40.
        EXPECT_EQ(index.liveCount(), 40u);

        Rows lines = pick(keyOrder);
        if (reverse)
            std::reverse(lines.begin(), lines.end());
        EXPECT_EQ(names(index.rows(reader(linesOf(lines)))), keyOrder);
        EXPECT_EQ(index.liveCount(), 40u);
        EXPECT_EQ(index.rowOf(of(n1), {}), n1.get());
    }
}

TEST_F(RowLineIndexTest, WithoutTheirLinesJoinedRowsFollowTheOthersInTheOrderTheyCame) {
    const auto stranger = rowsNamed({QStringLiteral("x")}).front();
    // The lines in key order would be a00 .. a39 without a03, with n2
    // after a00 and n1 after a10.
    const Rows inOrder = pick(QStringList{"a00", "n2"} + span(1, 2) + span(4, 10) + QStringList{"n1"} + span(11, 39));
    struct Case {
        const char* what;
        std::vector<RowParent*> lines;
    };
    std::vector<RowParent*> withStranger = linesOf(inOrder);
    // Place 5 is the line of a05 (a00, n2, a01, a02, a04, a05), so the swap also leaves a05, a
    // live row, without a line.
    withStranger[5] = stranger.get();
    std::vector<RowParent*> withLeft = linesOf(inOrder);
    withLeft[5] = many[3].get();
    const Case cases[] = {
        {"the row has no lines", {}},
        {"a line of a row the index does not hold", withStranger},
        {"the line of a row that left", withLeft},
        {"fewer lines than rows", std::vector<RowParent*>(withLeft.begin(), withLeft.begin() + 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowLineIndex index;
        index.settled() = many;
        index.readyToPlace(false, {});
        // n2 joins before n1, and the expected list below ends in that same order.
        index.joined(n2, false);
        index.joined(n1, false);
        index.take(of(many[3]), {});
        // Each case must give the same full list: 39 settled rows, then the two that joined. No
        // row is lost because its line is missing.
        EXPECT_EQ(names(index.rows(reader(c.lines))), span(0, 2) + span(4, 39) + QStringList({"n2", "n1"}));
    }
}

TEST_F(RowLineIndexTest, RowsOfAnUndonePassAreForgottenEverywhere) {
    RowLineIndex index;
    index.settled() = many;
    index.readyToPlace(false, {});
    index.joined(n1, false);
    // A row the owner lists itself is learned by the index.
    index.settled().push_back(n2);
    index.learn({n2});
    EXPECT_EQ(index.rowOf(of(n2), {}), n2.get());
    // 40 rows from the start, n1 joined and n2 listed by the owner make 42.
    EXPECT_EQ(index.liveCount(), 42u);

    const uint32_t before = index.reshapes();
    // One call takes back both kinds: n1, which came through joined, and n2, which was put
    // straight into the settled rows.
    index.unplace({n1.get(), n2.get()});
    EXPECT_NE(index.reshapes(), before);
    EXPECT_EQ(index.liveCount(), 40u);
    EXPECT_EQ(index.rowOf(of(n1), {}), nullptr);
    EXPECT_EQ(index.rowOf(of(n2), {}), nullptr);
    EXPECT_EQ(names(index.rows({})), span(0, 39));

    index.clear();
    EXPECT_EQ(index.liveCount(), 0u);
    EXPECT_FALSE(index.isIndexed());
    // The test still holds this row, so the null comes from the cleared index and not from a row
    // that is gone.
    EXPECT_EQ(index.rowOf(of(many[0]), {}), nullptr);
}
