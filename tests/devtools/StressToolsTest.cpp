// The stress tools' small parts: the generator, the word table and its draw,
// the stop watch and the developer switch.
#include "devtools/DeveloperSwitch.h"
#include "devtools/DravikDebugWindow.h"
#include "devtools/StopWatch.h"
#include "devtools/StressRandom.h"
#include "devtools/TestWords.h"
#include "devtools/wCloudStressTest.h"

#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Fixed seeds, a fake clock and explicit switch values make the results here repeatable. The word
// draw is compared with a second generator on the same seed, which ties the test to the order and
// bounds of the draws. Seed, clock and switch are set through static calls and so outlive a test;
// each test that sets one clears it again before it ends.
TEST(StressRandom, DrawsStayInsideTheirBoundsAndASeedRepeatsThem) {
    StressRandom r(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        const double x = r.Number();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        const int64_t in = r.InRange(3, 7);
        ASSERT_GE(in, 3);
        ASSERT_LE(in, 7);
        // With 20000 draws over five values, a bound that never turns up is excluded from the
        // range, not just unlucky.
        sawLow = sawLow || in == 3;
        sawHigh = sawHigh || in == 7;
        const int64_t less = r.LessThan(4);
        ASSERT_GE(less, 0);
        ASSERT_LT(less, 4);
    }
    EXPECT_TRUE(sawLow && sawHigh) << "both bounds are included";
    EXPECT_EQ(r.InRange(5, 5), 5);
    EXPECT_EQ(r.LessThan(1), 0);
    // An empty range gives 0 instead of failing.
    EXPECT_EQ(r.LessThan(0), 0);

    // The seed must be set before a and b are built. Clearing it before they draw does not disturb
    // them, so both still give the same ten numbers.
    StressRandom::SetSeedForTests(7);
    StressRandom a, b;
    StressRandom::SetSeedForTests(std::nullopt);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.InRange(0, 1000000), b.InRange(0, 1000000));
}

TEST(TestWords, TheTableAndItsDraw) {
    ASSERT_EQ(TestWords::Count(), 591);
    QHash<QString, int> counts;
    for (int i = 0; i < TestWords::Count(); ++i) {
        const QString w = TestWords::At(i);
        EXPECT_TRUE(QRegularExpression("^[A-Za-z]{2,13}$").match(w).hasMatch()) << i;
        ++counts[w];
    }
    // Repeated entries act as weights: a word listed 8 times is drawn 8 times as often as one
    // listed once, so removing duplicates would change the draw.
    EXPECT_EQ(counts.size(), 299);
    EXPECT_EQ(counts.value("Skippad"), 8);
    for (const char* five : {"Demizz", "Skidoo", "Eimbee", "Blognation", "Fivechat"})
        EXPECT_EQ(counts.value(five), 5) << five;
    EXPECT_EQ(TestWords::At(0), "id");
    EXPECT_EQ(TestWords::At(590), "Realbuzz");
    for (const char* inner : {"DabZ", "JumpXS", "BlogXS", "InnoZ", "LiveZ"})
        EXPECT_GT(counts.value(inner), 0) << inner;

    // Two draws per word, index first: a twin generator predicts each result.
    StressRandom r(2024), twin(2024);
    const QRegularExpression shape("^([A-Za-z]{2,13})(\\d{1,3})$");
    bool sawFirst = false, sawLast = false;
    for (int i = 0; i < 60000; ++i) {
        const QString word = TestWords::GetRandomWord(r);
        // The twin must make the same calls in the same order; a draw added to or swapped in
        // GetRandomWord puts the two out of step.
        const int64_t index = twin.InRange(0, 590);
        const int64_t number = twin.LessThan(999);
        ASSERT_EQ(word, TestWords::At(int(index)) + QString::number(number));
        // A word has 2 to 13 letters and the number 1 to 3 digits, hence 3 to 16 characters.
        ASSERT_GE(word.size(), 3);
        ASSERT_LE(word.size(), 16);
        const auto m = shape.match(word);
        ASSERT_TRUE(m.hasMatch()) << word.toStdString();
        ASSERT_LT(m.captured(2).toInt(), 999) << "999 is never appended";
        ASSERT_FALSE(m.captured(2).size() > 1 && m.captured(2).startsWith('0')) << "no leading zeros";
        sawFirst = sawFirst || index == 0;
        sawLast = sawLast || index == 590;
    }
    EXPECT_TRUE(sawFirst && sawLast) << "the first and last entries can be drawn";
}

TEST(StopWatch, MillisecondsFromTheLastStart) {
    double now = 0;
    StopWatch::SetClockForTests([&] { return now; });
    StopWatch w;
    // 2500.9 is cut to 2500 us, and 2.5 ms rounds up to 3.
    now = 2500.9;
    EXPECT_EQ(w.Stop(), "3") << "before Start: from 0 (2500 us)";
    now = 1000000.7;
    w.Start();
    // Rounding the start up to 1000001 would turn the 845500 us case below into 845499 and show
    // 845 instead of 846.
    EXPECT_EQ(w.StartTime, 1000000);
    struct Case {
        double at;
        const char* shown;
    } cases[] = {
        {1000000 + 845400, "845"}, {1000000 + 845500, "846"}, {1000000 + 400, "0"},
        {1000000 + 499, "0"},      {1000000 + 500, "1"},      {1000000 + 1234567890.0, "1234568"},
    };
    for (const auto& c : cases) {
        now = c.at;
        EXPECT_EQ(w.Stop(), c.shown) << c.at;  // each Stop from the same Start
    }
    // The clock refers to the local variable now, so it is removed before that goes out of scope.
    StopWatch::SetClockForTests({});
}

TEST(DeveloperSwitch, TheBuildSettingUnlessATestSetsIt) {
    // Read before any override, so this is the build's own value.
    const bool built = DeveloperSwitch::Enabled();
    DeveloperSwitch::SetForTests(!built);
    EXPECT_EQ(DeveloperSwitch::Enabled(), !built);
    DeveloperSwitch::SetForTests(std::nullopt);
    EXPECT_EQ(DeveloperSwitch::Enabled(), built);
    EXPECT_TRUE(built) << "the test build is a developer build";

    const QStringList args{"Bellwick", "--safe-mode", "--open-window=DravikDebugWindow", "file.bwd"};
    EXPECT_EQ(DeveloperSwitch::WindowToOpen(args), "DravikDebugWindow");
    EXPECT_EQ(DeveloperSwitch::WindowToOpen({"Bellwick", "file.bwd"}), "");
    DeveloperSwitch::SetForTests(false);
    EXPECT_EQ(DeveloperSwitch::WindowToOpen(args), "") << "a release build ignores the option";
    EXPECT_EQ(DeveloperSwitch::OpenWindowFromArguments(args), nullptr);
    DeveloperSwitch::SetForTests(true);
    QWidget* window = DeveloperSwitch::OpenWindowFromArguments(args);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(qobject_cast<DravikDebugWindow*>(window), nullptr);
    EXPECT_TRUE(window->isVisible());
    delete window;
    window = DeveloperSwitch::OpenWindowFromArguments({"Bellwick", "--open-window=wCloudStressTest"});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, wCloudStressTest::Get()) << "the one stress window";
    EXPECT_TRUE(window->isVisible());
    delete window;
    // An unknown name opens nothing, even with the switch on.
    EXPECT_EQ(DeveloperSwitch::OpenWindowFromArguments({"Bellwick", "--open-window=NoSuchWindow"}), nullptr);
    DeveloperSwitch::SetForTests(std::nullopt);
}
