// A category renamed, or deleted with its sessions handed to another, while
// sessions of it have events: the events then name the category the sessions
// are billed at, and a later move of an event there keeps the session's
// category and rate. The events are read with python-icalendar.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"

#include <QTimeZone>

namespace {

class CategoryChangesReachTheEvents : public CalendarProgramFixture {
protected:
    static Date utc(int y, int mo, int d, int h, int mi) {
        return Date::fromUnixSeconds(
            double(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toSecsSinceEpoch()), 0);
    }
    QString titleOf(const std::shared_ptr<Session>& s) const {
        return python(pathOf(s->iCalUID())).value("summary").toString();
    }
};

// K1 renamed, K2 deleted with its sessions moved to another category (rates
// kept and not): the event's title names the session's category, and after
// the event is moved there the session is still in it at its rate.
TEST_F(CategoryChangesReachTheEvents, TheEventNamesTheCategoryTheSessionIsBilledAt) {
    const Shed made = makeShed();
    made.design->SetRate(Currency::fromDouble(50));
    auto drafting = Category::make(QStringLiteral("Drafting"), Currency::fromDouble(90), 0x445566, QString());
    app->CatKeeper->AddNewCategory(drafting, true);
    const struct Row {
        const char* id;
        int change;  // 0 rename Design to Sketching; 1, 2 delete Design for Drafting (keeping rates: 2)
        const char* category;  // the session's afterwards
        const char* title;     // the event's afterwards
    } rows[] = {
        // An event written again keeps its short title and gives one blank
        // after the category, as every rewrite of an event does.
        {"K1 renamed", 0, "Sketching", "Garden Shed \u2014 [Sketching] roof"},
        {"K2 deleted for another", 1, "Drafting", "Garden Shed \u2014 [Drafting] roof"},
        {"K3 deleted for another, rates kept", 2, "Drafting", "Garden Shed \u2014 [Drafting] roof"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto design = n == 0 ? made.design
                             : Category::make(QStringLiteral("Design"), Currency::fromDouble(50), 0x112233, QString());
        if (n > 0)
            app->CatKeeper->AddNewCategory(design, true);
        auto s = made.shed->AddSession(utc(2026, 3, 9, 8 + n++, 0), 3600, QStringLiteral("roof"), design, Currency(),
                                       Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        written(s);
        flushed(s);
        ASSERT_EQ(titleOf(s).toStdString(), "Garden Shed \u2014 [Design]  roof");
        const Currency rate = s->Rate();

        if (row.change == 0)
            design->SetName(QStringLiteral("Sketching"));
        else
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, drafting, row.change == 2));
        advance(5);
        flushed(s);
        ASSERT_NE(s->TheCategory(), nullptr);
        EXPECT_EQ(s->TheCategory()->Name().toStdString(), row.category);
        const Currency billed = s->Rate();
        EXPECT_EQ(titleOf(s).toStdString(), row.title) << "the calendar names the category billed";

        // Moved two hours later there; read here.
        python(pathOf(s->iCalUID()), QStringLiteral("later"));
        advance(60);
        dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get())
            ->GetiCal(QStringLiteral("Work"))
            ->ReadCalUpdateProjectsForced(Date());
        quiet();
        flushed(s);
        ASSERT_NE(s->TheCategory(), nullptr);
        EXPECT_EQ(s->TheCategory()->Name().toStdString(), row.category);
        EXPECT_EQ(s->Rate(), billed);
        if (row.change == 0)
            EXPECT_EQ(billed, rate);
    }
}

// K4: renamed and the program quit at once, before the write was due: the
// event names the new name after the next start.
TEST_F(CategoryChangesReachTheEvents, ARenameJustBeforeAQuitReachesTheEventAfterTheNextStart) {
    const Shed made = makeShed();
    auto s = made.shed->AddSession(utc(2026, 3, 9, 8, 0), 3600, QStringLiteral("roof"), made.design, Currency(),
                                   Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    written(s);
    flushed(s);
    const QString uid = s->iCalUID();
    ASSERT_EQ(titleOf(s).toStdString(), "Garden Shed \u2014 [Design]  roof");

    made.design->SetName(QStringLiteral("Sketching"));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());
    startAgain();
    const auto again = app->SessionKeeper->GetSessionbyCalUID(uid);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(waitUntil([&] {
        advance(5);
        return python(pathOf(uid)).value("summary").toString() == QStringLiteral("Garden Shed \u2014 [Sketching] roof");
    }, 30000)) << python(pathOf(uid)).value("summary").toString().toStdString();
    ASSERT_NE(again->TheCategory(), nullptr);
    EXPECT_EQ(again->TheCategory()->Name().toStdString(), "Sketching");
}

}  // namespace
