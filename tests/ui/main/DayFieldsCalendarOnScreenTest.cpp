// The month calendar a day field opens lies wholly on the screen wherever
// the field's window stands: against each edge and in each corner of the
// screen, the whole calendar can be seen and clicked.
#include "tests/ui/main/SessionFieldsFixture.h"
#include "tests/support/WaitUntil.h"

#include "core/utils/OnScreenKeeper.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/main/DateTextField.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The program fits every window it shows into its screen, as its own
// application object does.
class DayFieldsCalendarOnScreen : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        keeper = OnScreenKeeper::Install(qApp);
    }
    void TearDown() override {
        delete keeper;
        SessionFieldsFixture::TearDown();
    }
    OnScreenKeeper* keeper = nullptr;
};

// S1-S5: a field 150 wide at 10, 10 of a 400 by 200 window, the window put
// in the middle, against the left and top edges, and in the bottom-right
// corner of the available screen.
TEST_F(DayFieldsCalendarOnScreen, TheCalendarIsWhollyOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* id;
        QPoint at;
    } rows[] = {
        {"S1 middle", screen.center() - QPoint(200, 100)},
        {"S2 left edge", QPoint(screen.left(), screen.center().y())},
        {"S3 top-left corner", screen.topLeft()},
        {"S4 bottom edge", QPoint(screen.center().x(), screen.bottom() - 199)},
        {"S5 bottom-right corner", screen.bottomRight() - QPoint(399, 199)},
    };
    auto* field = new DateTextField(window.get());
    field->setGeometry(10, 10, 150, 24);
    auto s = sessionAt(2026, 12, 15, 9, 0, 3600);
    field->SetSession(s);
    showActive();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        window->move(row.at);
        QCoreApplication::processEvents();
        field->ShowCalendar();
        QPointer<CalendarPicker> picker = field->myCalendar;
        ASSERT_TRUE(picker);
        ASSERT_TRUE(waitUntil([&] { return picker->isVisible(); }));
        const QRect shown = picker->frameGeometry();
        EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                            << shown.height() << " on " << screen.width() << "x"
                                            << screen.height();
        EXPECT_EQ(shown.size(), QSize(226, 250)) << "the whole calendar, not shrunk";
        delete picker.data();
        QCoreApplication::processEvents();
    }
    field->SetSession(nullptr);
}

}  // namespace
