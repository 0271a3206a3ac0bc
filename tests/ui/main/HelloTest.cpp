// The idle panel's greeting: the time of day, the welcome, quotations drawn
// at random, the hints of the panel's buttons and the refresh after them.
#include "tests/support/LocalTimeText.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/diagnostics/Debug.h"
#include "ui/main/Hello.h"

#include <QDateTime>
#include <QHash>

namespace {

// Checks the text of the idle panel's label by driving a Hello directly, with the clock and the
// random draw under the test's control. A test sets the hour through at() and the draw through a
// member, calls Update or one of the Show methods, and reads text() back. Update respects a hint
// that is being shown, while PerformAction, the refresh itself, ends it. The last test needs no
// fixture, since it reads only the static list of quotations.
class Greeting : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        // The hook is static, so it serves each Hello. It reads draw at the moment of the call, so
        // assigning draw is enough to steer the next Update.
        Hello::Random = [this] { return draw; };
        project = newProject(QStringLiteral("Design"));
    }
    void TearDown() override {
        // The lambda holds a pointer to this fixture and must be dropped before the fixture goes.
        Hello::Random = nullptr;
        CloudRecordsFixture::TearDown();
    }
    // The clock at that wall-clock time of the fixture's day.
    void at(int hour, int minute) { clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(hour, minute))); }

    // Lies below the 0.992 limit, so tests that leave it alone get a greeting and not a quotation.
    double draw = 0.5;
    std::shared_ptr<Project> project;
    Hello label;
};

TEST_F(Greeting, TheTimeOfDayDecidesTheGreeting) {
    // Without a visible session the label would show the welcome at any hour.
    newSession(project, 60);
    const struct {
        int hour, minute;
        const char* text;
    } rows[] = {
        {11, 59, "Good morning. What are you working on?"},  {12, 0, "Good afternoon. What are you working on?"},
        {17, 59, "Good afternoon. What are you working on?"}, {18, 0, "Good evening. What are you working on?"},
        {0, 0, "Good morning. What are you working on?"},
    };
    for (const auto& row : rows) {
        at(row.hour, row.minute);
        label.Update();
        EXPECT_EQ(label.text(), QString::fromLatin1(row.text)) << row.hour << ":" << row.minute;
    }
    // A draw of exactly 0.992 still greets; above it a quotation shows.
    at(9, 0);
    draw = 0.992;
    label.Update();
    EXPECT_EQ(label.text(), QStringLiteral("Good morning. What are you working on?"));
    draw = 0.9925;
    label.Update();
    EXPECT_TRUE(Hello::Quotes().contains(label.text())) << label.text().toStdString();
}

TEST_F(Greeting, WelcomeWithoutVisibleSessionsAndNothingWithChatterOff) {
    const QString welcome = QStringLiteral("Welcome! Click + or play to get started...");
    label.Update();
    EXPECT_EQ(label.text(), welcome);
    project->CreateInvisibleEmptySession();
    app->Prefs->ShowChatter = false;
    label.Update();
    EXPECT_EQ(label.text(), welcome) << "only invisible sessions, chatter off";
    label.ShowPlayMouseOver();
    EXPECT_EQ(label.text(), QString()) << "a hint empties the welcome";
    // Unlike Update, this ends the hint although the pointer was never reported as having left.
    label.PerformAction();
    EXPECT_EQ(label.text(), welcome);

    newSession(project, 60);
    label.Update();
    EXPECT_EQ(label.text(), QString());
    label.ShowMoreMenu();
    EXPECT_EQ(label.text(), QString());
    EXPECT_FALSE(label.ShowingMouseOver);
}

TEST_F(Greeting, HintsHoldUntilTheRefreshAfterLeaving) {
    newSession(project, 60);
    at(14, 0);
    label.Update();
    EXPECT_EQ(label.UpdateTimer.interval(), Hello::kRefreshMs);
    EXPECT_TRUE(label.UpdateTimer.isActive());

    label.ShowPlayMouseOver();
    EXPECT_EQ(label.text(), QStringLiteral("Start a timer..."));
    label.Update();
    EXPECT_EQ(label.text(), QStringLiteral("Start a timer...")) << "the hint stays while shown";
    label.ShowNewSessionMouseOver();
    EXPECT_EQ(label.text(), QStringLiteral("Start a timer...")) << "one hint at a time";

    // Straight from the play button to the add button.
    label.ShowDefault();
    // ShowDefault has released the hold, so this hint is taken at once; without that call it would
    // be ignored, as just above.
    label.ShowNewSessionMouseOver();
    EXPECT_EQ(label.text(), QStringLiteral("Add time..."));
    label.ShowDefault();
    label.ShowMoreMenu();
    EXPECT_EQ(label.text(), QStringLiteral("Add or start timing retroactively and more..."));

    // Leaving: the text stays, the refresh comes after 15 s, then the
    // minute again.
    label.ShowDefault();
    EXPECT_EQ(label.text(), QStringLiteral("Add or start timing retroactively and more..."));
    EXPECT_EQ(label.UpdateTimer.interval(), Hello::kAfterHintMs);
    // Called directly so that the test need not wait out the 15 seconds.
    label.PerformAction();
    EXPECT_EQ(label.text(), QStringLiteral("Good afternoon. What are you working on?"));
    EXPECT_EQ(label.UpdateTimer.interval(), Hello::kRefreshMs);

    // A click on a reminder changes nothing here.
    label.ShowPlayMouseOver();
    label.ShowClickedIdle();
    EXPECT_EQ(label.text(), QStringLiteral("Start a timer..."));
    EXPECT_TRUE(label.ShowingMouseOver);
    EXPECT_TRUE(Debug::WarningHistory().contains(QStringLiteral("Hello.ShowClickedIdle unused")));
}

TEST(GreetingQuotes, SixtyOneEntriesOfFiftyTextsMostWithAnAuthor) {
    const QStringList quotes = Hello::Quotes();
    ASSERT_EQ(quotes.size(), 61);
    QHash<QString, int> times;
    int withAuthor = 0;
    for (const QString& q : quotes) {
        ++times[q];
        EXPECT_LE(q.size(), 94) << q.toStdString();
        EXPECT_FALSE(q.trimmed().isEmpty());
        withAuthor += q.contains(QStringLiteral(" ~ ")) ? 1 : 0;
    }
    EXPECT_EQ(times.size(), 50);
    QList<int> counts = times.values();
    // The counts fit together: one text three times, nine twice and the other 40 once give 3 + 18
    // + 40 = 61 entries of 1 + 9 + 40 = 50 texts.
    EXPECT_EQ(counts.count(3), 1);
    EXPECT_EQ(counts.count(2), 9);
    EXPECT_EQ(withAuthor, 55);
}

}  // namespace
