// A category or project chosen from a row's menu in the main window's list,
// and the program quit at once: the next run reads the choice from the data
// file, on the very record chosen when two projects differ only in letter
// case.
#include "tests/app/main/HandWorkedList.h"

#include <ostream>

namespace {

class RowMenuChoiceReachesTheNextRun : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        deliver();
    }
    // "project / category" of the session of that UID, "deleted" when gone.
    QString where(const QString& uid) const {
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s || s->Deleted() || s->Invisible())
            return QStringLiteral("deleted");
        return (s->myProject() ? s->myProject()->Name() : QStringLiteral("?")) + QStringLiteral(" / ") +
               (s->TheCategory() ? s->TheCategory()->Name() : QStringLiteral("?"));
    }
};

// C9, P1: the menu of the row of the session with those notes, one entry
// chosen, then the quit; "Design" and "design" are the file's twin projects.
struct ChoiceRow {
    const char* what;
    const char* notes;
    bool projectMenu;
    const char* entry;
    const char* expected;
    QStringList designNotes;  // what each twin holds in the next run
    QStringList designTwinNotes;
};
void PrintTo(const ChoiceRow& r, std::ostream* os) {
    *os << r.what;
}
const ChoiceRow kChoices[] = {
    {"C9 a category given", "s1", false, "Review", "Design / Review", {"s1", "s2"}, {"s3"}},
    {"P1 moved to the lower-case twin", "s1", true, "design", "design / Drafting", {"s2"}, {"s1", "s3"}},
    {"P1 moved to the upper-case twin", "s3", true, "Design", "Design / Drafting", {"s1", "s2", "s3"}, {}},
};

class ChoiceBeforeAQuit : public RowMenuChoiceReachesTheNextRun, public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(ChoiceBeforeAQuit, IsReadInTheNextRun) {
    const ChoiceRow& r = GetParam();
    auto s = noted(QString::fromLatin1(r.notes));
    ASSERT_TRUE(s);
    const QString uid = s->GetUID();
    ASSERT_TRUE(selectSessions(list, {s}));
    deliver();
    ASSERT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
    QStringList seen;
    chooseOnNextMenu(QString::fromLatin1(r.entry), &seen);
    const int line = rowOf(list, s);
    ASSERT_GE(line, 0);
    const ColumnList& c = *list->ColumnList;
    list->Event_CellClick(line, int(r.projectMenu ? c.Project : c.Category), 40, 5, false);
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && !QApplication::activePopupWidget(); }))
        << "no menu opened";
    deliver();
    EXPECT_EQ(where(uid), QString::fromLatin1(r.expected));

    EXPECT_FALSE(app->Event_CancelClose()) << "the quit goes ahead";
    deliver();
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    EXPECT_EQ(where(uid), QString::fromLatin1(r.expected));
    EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), r.designNotes);
    EXPECT_EQ(notesOf(named(QStringLiteral("design"))), r.designTwinNotes);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChoiceBeforeAQuit, ::testing::ValuesIn(kChoices));

}  // namespace
