// The date-range menu names a range the view just applied, also in zones
// whose clocks change at midnight: where the day's first hour is skipped
// (Santiago in September, Havana in March) or its first or last hour comes
// twice (Havana in November, Santiago in April).
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/controls/ViewDataFixture.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateMenu.h"

#include <QLineEdit>

class DateMenuWhereMidnightTurns : public ViewDataFixture {
public:
    void SetUp() override {
        ViewDataFixture::SetUp();
        window = std::make_unique<QWidget>();
        menu = new DateMenu(window.get());
        menu->Init(nullptr, nullptr);
        state = std::make_unique<UIState>();
        menu->InitUIState(state.get());
    }
    void TearDown() override {
        window.reset();
        state.reset();
        ViewDataFixture::TearDown();
    }

    std::unique_ptr<QWidget> window;
    DateMenu* menu = nullptr;
    std::unique_ptr<UIState> state;
};

// E1-E3.
TEST_F(DateMenuWhereMidnightTurns, TheMenuNamesTheRangeJustApplied) {
    struct Row {
        const char* zone;
        const char* now;
        const char* range;
    };
    const Row rows[] = {
        {"America/Santiago", "2026-04-04 23:30:00 -04:00", "Today"},
        {"America/Santiago", "2026-04-04 23:30:00 -04:00", "This Week"},
        {"America/Havana", "2026-11-01 00:30:00 -04:00", "Today"},
        {"America/Santiago", "2026-09-06 10:30:00 -03:00", "Today"},
        {"America/Santiago", "2026-09-06 10:30:00 -03:00", "This Month"},
        {"America/Santiago", "2026-09-07 00:30:00 -03:00", "Yesterday"},
        {"America/Havana", "2026-03-08 10:30:00 -04:00", "Today"},
        {"America/Havana", "2026-03-09 00:30:00 -04:00", "Yesterday"},
    };
    auto view = owner(3);
    ViewData& v = *view->ViewData();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.zone) + " " + row.now + " " + row.range);
        ScopedTZ zone{row.zone};
        clock->followSystemZone();
        clock->setNow(localTextMs(QString::fromLatin1(row.now)));
        v.SetDateByString(QStringLiteral("All Dates"));
        v.SetDateByString(QString::fromLatin1(row.range));
        menu->SetDates(v.LowDate, v.HighDate);
        EXPECT_EQ(menu->tfEntryField->text(), QString::fromLatin1(row.range));
    }
}
