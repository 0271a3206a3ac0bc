// Grouping keys, sort keys and what a subtotal row stands for, as one table
// of kind lists, levels and sessions; the membership tests.
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "core/diagnostics/Debug.h"

// Builds short chains of subtotal rows by hand and checks what each row derives from a session:
// its name, its sort key, the object it stands for and the sessions it accepts. A chain starts at
// a level 0 row without a parent and grows one level at a time, and a row's level is also the
// index of its kind in the kind list. The rows hang on the fixture's list and read its view state,
// the preferences and the default locale, so these must be set before a row is made. Every row
// made stays held until the end of the test.
class SessionListKeysTest : public SessionListFixture {
public:
    // The row of the given kinds at `level` (its parents made above it)
    // holding only the session.
    std::shared_ptr<RowSubtotal> rowFor(const std::vector<int>& kinds, int64_t level,
                                        const std::shared_ptr<Session>& s) {
        // Level 0 has no parent and uses the first kind, which is 2 in all the kind lists here.
        // With {2, 6, 5} and level 2, the loop below adds a month row and then the week row that
        // is returned.
        auto row = RowSubtotal::Create(list.get(), list->ColumnList, kinds, {s}, nullptr, 0, false);
        keep.push_back(row);
        for (int64_t l = 1; l <= level; ++l) {
            row = RowSubtotal::Create(list.get(), list->ColumnList, kinds, {s}, row, l, false);
            keep.push_back(row);
        }
        return row;
    }
    // The rows were given the list as a raw pointer, so they are killed before the base class
    // destroys it. A test may already have killed a row itself, as the membership test does, so
    // Kill runs twice on such a row.
    void TearDown() override {
        for (const auto& r : keep)
            r->Kill();
        keep.clear();
        SessionListFixture::TearDown();
    }
    // Owns the whole chain, not just the row returned: a child reaches its parent through
    // ParentRow.lock(), which gives null once nobody holds the parent.
    std::vector<std::shared_ptr<RowSubtotal>> keep;
};

TEST_F(SessionListKeysTest, KindAndSessionGiveGroupingKeySortKeyAndUnderlyingObject) {
    auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(acme);
    auto alpha = newProject(QStringLiteral("Alpha"));
    alpha->SetMenuOrder(7);
    alpha->SetClient(acme);
    // Solo gets no client, which the "no client" case needs; its only session is the one of 9
    // March.
    auto solo = newProject(QStringLiteral("Solo"));
    auto design = newCategory(QStringLiteral("Design"), Currency());
    design->SetMenuOrder(7);
    // The expected texts need the current day to be Tuesday 10 March 2026. Weeks run from Sunday
    // to Saturday here, so 4 and 5 March fall in Mar 1 - Mar 7, while 31 March lies in a week that
    // crosses into April.
    auto wed = sessionAt(alpha, 2026, 3, 4, 9, 3600, QStringLiteral("wed"), design);
    auto today = sessionAt(alpha, 2026, 3, 10, 9, 3600, QStringLiteral("today"), design);
    auto yesterday = sessionAt(solo, 2026, 3, 9, 9, 3600, QStringLiteral("yesterday"), design);
    auto lastYear = sessionAt(alpha, 2025, 12, 31, 9, 3600, QStringLiteral("last year"), design);
    auto thu = sessionAt(alpha, 2026, 3, 5, 9, 3600, QStringLiteral("thu"), design);
    auto monthEnd = sessionAt(alpha, 2026, 3, 31, 9, 3600, QStringLiteral("month end"), design);
    // The "team member" case applies this name to the session of 4 March; that works because
    // neither session names a member and both get the same default.
    const QString member = today->Employee()->GetName();
    const QVariant alphaObject = QVariant::fromValue(alpha);

    struct Case {
        const char* what;
        // Runs after the shared settings are reset and before the row is built, so it can change
        // what the row's keys are made from.
        std::function<void()> setUp;
        std::vector<int> kinds;
        int64_t level;
        std::shared_ptr<Session> session;
        QString key;
        QString sortKey;  // "" : not checked
        QVariant object;  // invalid: not checked
    };
    const auto plain = [] {};
    // Date sort keys are twelve digits and shrink as time advances, so ascending text order puts
    // the newest first: from 4 to 10 March the key drops by 518400, which is six days in seconds.
    // Menu orders are padded to six digits, 7 giving 000007, but a longer one is kept whole.
    // Sorting subtotals by column 9 drops the menu order from a project's key but not from a
    // category's. A week is cut at the month only when the month row is its direct parent.
    const std::vector<Case> cases = {
        {"total", plain, {2}, 0, wed, "TOTAL", "TOTAL", QStringLiteral("TOTAL")},
        {"day en_US", [&] { app->Prefs->ShowRelativeDates = false; }, {2, 4}, 1, wed, "Wed Mar 4",
         "002329830000", QStringLiteral("DAY")},
        {"day de_DE", [] { QLocale::setDefault(QLocale(QStringLiteral("de_DE"))); }, {2, 4}, 1, wed,
         "Wed 4 Mar", "", {}},
        {"relative today", plain, {2, 4}, 1, today, "Today", "002329311600", {}},
        {"relative yesterday", plain, {2, 4}, 1, yesterday, "Yesterday", "", {}},
        {"relative off", [&] { app->Prefs->ShowRelativeDates = false; }, {2, 4}, 1, today, "Tues Mar 10", "", {}},
        {"day last year", plain, {2, 4}, 1, lastYear, "Dec 31 2025", "002335273200", {}},
        {"month this year", plain, {2, 6}, 1, wed, "March", "002329830000", QStringLiteral("MONTH")},
        {"month last year", plain, {2, 6}, 1, lastYear, "December 2025", "", {}},
        {"year", plain, {2, 8}, 1, lastYear, "2025", "002335273200", QStringLiteral("YEAR")},
        {"week", plain, {2, 5}, 1, wed, "Mar 1 - Mar 7", "002329830000", QStringLiteral("WEEK")},
        {"week last year", plain, {2, 5}, 1, lastYear, "Dec 28 - Jan 3 2025", "", {}},
        {"week partial at the low date",
         [&] { view().LowDate = Date::fromLocalFields(2026, 3, 4); }, {2, 5}, 1, thu,
         "Mar 4 - Mar 7 (partial)", "", {}},
        {"week cut at its month", plain, {2, 6, 5}, 2, monthEnd, "Mar 29 - Mar 31 (partial)", "", {}},
        {"week two levels below a month", plain, {2, 6, 1, 5}, 3, monthEnd, "Mar 29 - Apr 4", "", {}},
        {"project by menu order", plain, {2, 1}, 1, wed, "Alpha", "000007Alpha", alphaObject},
        {"project under another sort", [&] { view().SortColumnSubtotals = 9; }, {2, 1}, 1, wed, "Alpha",
         "Alpha", {}},
        {"project menu order of seven digits", [&] { alpha->SetMenuOrder(1000000); }, {2, 1}, 1, wed, "Alpha",
         "1000000Alpha", {}},
        {"category", [&] { view().SortColumnSubtotals = 9; }, {2, 3}, 1, wed, "Design", "000007Design",
         QVariant::fromValue(design)},
        {"team member", plain, {2, 7}, 1, wed, member, member, QVariant::fromValue(wed->Employee())},
        {"client", plain, {2, 12}, 1, wed, "Acme", "Acme", QVariant::fromValue(acme)},
        {"no client", plain, {2, 12}, 1, yesterday, "No client", "No client", QVariant()},
        {"timer", plain, {2, 10}, 1, wed, "Alpha", "", QVariant::fromValue(wed)},
        {"timer on one line", plain, {2, 11}, 1, wed, "Alpha Design", "", QVariant::fromValue(wed)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what earlier cases changed, since all cases share the preferences, view and
        // project. Without it the German locale or the menu order of 1000000 would leak into the
        // cases that follow.
        app->Prefs->ShowRelativeDates = true;
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        view().LowDate.reset();
        view().SortColumnSubtotals = 0;
        alpha->SetMenuOrder(7);
        c.setUp();
        auto row = rowFor(c.kinds, c.level, c.session);
        EXPECT_EQ(row->Name, c.key);
        // The parent's key for its children is the child's own key.
        if (c.level > 0)
            EXPECT_EQ(row->ParentRow.lock()->GetSessionIdentifierPerSubtotal(c.session, 1, false), c.key);
        if (!c.sortKey.isEmpty())
            EXPECT_EQ(row->NameForSorting, c.sortKey);
        if (c.object.isValid())
            EXPECT_EQ(row->GetUnderlyingObject(), c.object);
        // An invalid object in the table means "not checked", so the one case that really expects
        // an invalid object is tested by name.
        if (QString(c.what) == QStringLiteral("no client"))
            EXPECT_FALSE(row->GetUnderlyingObject().isValid());
    }
}

TEST_F(SessionListKeysTest, TimerKeysOfChangesOneSecondApartAndTheMissingKindNine) {
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto first = sessionAt(alpha, 2026, 3, 10, 9, 60, QStringLiteral("first"));
    // Same project, start and length as the first session, so the one-second gap in the keys can
    // come only from the modification times set below.
    auto second = sessionAt(alpha, 2026, 3, 10, 9, 60, QStringLiteral("second"));
    const Date noon = Date::fromLocalFields(2026, 3, 10, 12);
    Date later = noon;
    later.SetTotalSeconds(noon.TotalSeconds() + 1);
    first->SetLastModified(noon);
    second->SetLastModified(later);
    const QString k1 = rowFor({2, 10}, 1, first)->NameForSorting;
    const QString k2 = rowFor({2, 10}, 1, second)->NameForSorting;
    EXPECT_EQ(k1, QStringLiteral("5514224740"));
    // The keys are compared as text, and equal length is what makes text order agree with numeric
    // order.
    EXPECT_EQ(k2.size(), k1.size());
    EXPECT_EQ(k1.toLongLong() - k2.toLongLong(), 1);
    // The later change has the smaller key, 5514224739 against 5514224740, so it sorts first.
    EXPECT_LT(k2, k1);

    // The history may already hold warnings; cutting off its earlier length leaves those logged by
    // the calls below.
    const QString before = Debug::WarningHistory();
    // A kind without a case of its own still yields a row. Its name is empty, and its object is a
    // valid variant holding an empty string, unlike the invalid one of a row without a client.
    auto nine = rowFor({2, 9}, 1, first);
    EXPECT_EQ(nine->Name, QString());
    EXPECT_EQ(nine->GetUnderlyingObject(), QVariant(QString()));
    const QString logged = Debug::WarningHistory().mid(before.size());
    EXPECT_TRUE(logged.contains(QStringLiteral("RowSubtotal.GetSessionIdentifierPerSubtotal passed bad identifier of 9")));
    EXPECT_TRUE(logged.contains(QStringLiteral("RowSubtotal.GetUnderlyingObject had bad identifier of 9")));
}

TEST_F(SessionListKeysTest, MembershipClimbsTheTreeIgnoresLetterCaseAndEndsAtTheFilter) {
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto beta = newProject(QStringLiteral("Beta"));
    auto s = sessionAt(alpha, 2026, 3, 10, 9, 60, QStringLiteral("a"));
    auto other = sessionAt(beta, 2026, 3, 10, 9, 60, QStringLiteral("b"));
    // The chain is total, project Alpha, day. The day row alone would accept any session of 10
    // March; the project row above it is what turns Beta's away.
    auto day = rowFor({2, 1, 4}, 2, s);
    EXPECT_TRUE(day->IsSessionValid(s));
    EXPECT_TRUE(day->IsSessionValidInThisRow(other));  // same day
    EXPECT_FALSE(day->IsSessionValid(other));          // another project above it
    alpha->SetName(QStringLiteral("ALPHA"));
    EXPECT_TRUE(day->IsSessionValid(s));  // letter case does not count
    list->RemoveAllProjects(false);  // the list shows no project now
    EXPECT_FALSE(day->IsSessionValid(s));
    // Holding a session and admitting it are separate: the row keeps the session it was built with
    // even though the list's filter now rejects it.
    EXPECT_TRUE(day->HaveSession(s));
    day->Kill();
    // A killed row rejects even the session that matches its own day, without the parents or the
    // filter being asked.
    EXPECT_FALSE(day->IsSessionValidInThisRow(s));
}
