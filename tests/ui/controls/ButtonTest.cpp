// The picture button driven by mouse sequences: the picture it shows after
// each step and how often it pushes; the delayed hover picture; one menu per
// click for buttons that push on mouse-down; screenshots of its states.
#include "tests/ui/controls/ControlsFixture.h"

#include "core/utils/PictureFactory.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/Button.h"

#include <QEnterEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Events are handled before the call that sends them returns, so a letter or field read right
// after a step shows that step's result.
class ButtonStates : public ControlsFixture {
protected:
    // Steps: E enter, L leave, P press, M drag (button held), U release, each
    // with a point; the picture after each step is written as R rest, D
    // pressed, O mouse-over, F the fourth picture, - none.
    struct Step {
        char kind;
        // The default point lies inside the 30 x 30 button, so {'P'} is a press inside, while
        // {'M', 40, 10} is a drag past its right edge.
        int x = 10;
        int y = 10;
    };

    // Replaces the button of an earlier call, so each table row starts with new state. Fields such
    // as StaysStuck and any signal spy must therefore be set up after this call.
    void make(bool sticky, bool withFourth = true) {
        button = std::make_unique<Button>(&window);
        button->setGeometry(0, 0, 30, 30);
        button->Init("ButtonClock", "ButtonClockDown", "ButtonClockOver", "tip", sticky, false, false,
                     withFourth ? "ButtonExpenseOver" : "");
        window.show();
    }

    // Pictures are told apart by cache key, which copies of one pixmap share. If several fields
    // hold the same picture, the first match decides, so the order of the tests is part of the
    // result.
    char letter() const {
        const qint64 key = button->CurrentPic.cacheKey();
        // Comes before the comparisons because null pixmaps share one key, and an empty CurrentPic
        // would match any empty picture field.
        if (button->CurrentPic.isNull())
            return '-';
        if (key == button->MouseDownPic.cacheKey())
            return 'D';
        if (key == button->MouseOverWhileStuckPic.cacheKey())
            return 'F';
        if (key == button->MouseOverPic.cacheKey())
            return 'O';
        if (key == button->RestPic.cacheKey())
            return 'R';
        return '?';
    }

    void run(const Step& step) {
        const QPoint at(step.x, step.y);
        switch (step.kind) {
        case 'E': {
            QEnterEvent enter(at, at, button->mapToGlobal(at));
            QCoreApplication::sendEvent(button.get(), &enter);
            break;
        }
        case 'L': {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(button.get(), &leave);
            break;
        }
        case 'P': QTest::mousePress(button.get(), Qt::LeftButton, {}, at); break;
        case 'M': {
            QMouseEvent drag(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(button.get(), &drag);
            break;
        }
        case 'U': QTest::mouseRelease(button.get(), Qt::LeftButton, {}, at); break;
        }
    }

    // Gives one letter per step: E, P, U giving ODR means mouse-over, pressed, rest. The button is
    // not reset first, so a second call carries on from the state the last one left.
    QString play(const std::vector<Step>& steps) {
        QString trail;
        for (const Step& step : steps) {
            run(step);
            trail += QLatin1Char(letter());
        }
        return trail;
    }

    void SetUp() override {
        ControlsFixture::SetUp();
        window.setGeometry(400, 300, 100, 100);  // away from the pointer
    }

    QWidget window;
    // Declared after the window and so destroyed before it; otherwise the window would delete its
    // child button first and this pointer would delete it again.
    std::unique_ptr<Button> button;
};

TEST_F(ButtonStates, MouseSequences) {
    struct Row {
        const char* what;
        bool sticky;
        bool staysStuck;
        std::vector<Step> steps;
        const char* trail;
        int pushes;
        // Expected Button::Stuck after the last step. A push flips it even on a button that is not
        // sticky, unless staysStuck holds it.
        bool stuck;
    };
    // A release pushes only strictly inside the edges: x = 0, y = 0 and x = 30 (the width) do not
    // push, x = 1 does. In the first sticky row the release gives F (stuck, pointer inside),
    // leaving gives O, entering again F, and the second push unsticks the button, so that release
    // gives R.
    const Row rows[] = {
        {"click inside", false, false, {{'E'}, {'P'}, {'U'}}, "ODR", 1, true},
        {"two clicks toggle Stuck back", false, false, {{'E'}, {'P'}, {'U'}, {'P'}, {'U'}}, "ODRDR", 2, false},
        {"release outside", false, false, {{'E'}, {'P'}, {'M', 40, 10}, {'U', 40, 10}}, "ODRR", 0, false},
        {"drag out and back, release inside", false, false,
         {{'E'}, {'P'}, {'M', 40, 10}, {'M', 12, 12}, {'U', 12, 12}}, "ODRDR", 1, true},
        {"release on the left edge x = 0", false, false, {{'E'}, {'P'}, {'U', 0, 10}}, "ODD", 0, false},
        {"release on the top edge y = 0", false, false, {{'E'}, {'P'}, {'U', 10, 0}}, "ODD", 0, false},
        {"release on x = width", false, false, {{'E'}, {'P'}, {'U', 30, 10}}, "ODD", 0, false},
        {"release just inside x = 1", false, false, {{'E'}, {'P'}, {'U', 1, 10}}, "ODR", 1, true},
        {"sticky: stuck look while inside, then released", true, false,
         {{'E'}, {'P'}, {'U'}, {'L'}, {'E'}, {'P'}, {'U'}, {'L'}}, "ODFOFDRR", 2, false},
        {"sticky and StaysStuck stays stuck", true, true,
         {{'E'}, {'P'}, {'U'}, {'P'}, {'U'}, {'L'}}, "ODFDFO", 2, true},
    };
    for (const Row& row : rows) {
        make(row.sticky);
        button->StaysStuck = row.staysStuck;
        QSignalSpy pushed(button.get(), &Button::ButtonPushed);
        EXPECT_EQ(letter(), 'R') << row.what << ": ready after Init";
        EXPECT_EQ(play(row.steps), QString(row.trail)) << row.what;
        EXPECT_EQ(pushed.count(), row.pushes) << row.what;
        EXPECT_EQ(button->Stuck, row.stuck) << row.what;
    }

    make(true);
    button->StaysStuck = true;
    // Press() comes without a mouse event, so the button is stuck while the pointer counts as
    // outside: O, where a click inside would give F. SetStuck(false) then frees it although
    // StaysStuck is set.
    button->Press();
    EXPECT_EQ(letter(), 'O') << "stuck, pointer away: the mouse-over picture";
    button->SetStuck(false);
    EXPECT_EQ(letter(), 'R') << "SetStuck(false) shows the rest picture";
}

TEST_F(ButtonStates, OnlyARestPictureAndActivateOnMouseDown) {
    button = std::make_unique<Button>(&window);
    button->setGeometry(0, 0, 30, 30);
    button->Init("ButtonClock", "", "", "", false, true, true, "");
    button->ActivateOnMouseDown = true;
    QSignalSpy pushed(button.get(), &Button::ButtonPushed);
    EXPECT_EQ(button->MouseDownPic.cacheKey(), button->RestPic.cacheKey()) << "one picture object";
    // All four pictures are the one rest picture (read as D, the first match).
    EXPECT_EQ(play({{'E'}, {'P'}}), "DD");
    EXPECT_EQ(pushed.count(), 0) << "the pressed picture already shows: no push at mouse-down";
    play({{'U'}});
    EXPECT_EQ(pushed.count(), 1) << "it pushes on release inside";
    EXPECT_EQ(button->toolTip(), QString()) << "an empty help tag sets none";
}

TEST_F(ButtonStates, DelayedHoverPictureWithThePreferenceOn) {
    // Set before make(), because it changes the picture the button starts with: O here, R in
    // MouseSequences.
    app->Prefs->BetaAltToolTipHover = true;
    make(true);
    QSignalSpy pushed(button.get(), &Button::ButtonPushed);
    EXPECT_EQ(letter(), 'O') << "the ready picture is the mouse-over picture";

    EXPECT_EQ(play({{'E'}}), "O");
    EXPECT_TRUE(button->HoverPending());
    ASSERT_TRUE(waitUntil([&] { return button->ShowingToolTip; }, 5000));
    EXPECT_EQ(letter(), 'F') << "after 900 ms the fourth picture";
    EXPECT_EQ(play({{'P'}, {'U'}}), "FF") << "no pressed picture while it shows";
    EXPECT_EQ(pushed.count(), 1) << "a release inside still pushes";
    EXPECT_EQ(play({{'L'}}), "O");
    EXPECT_FALSE(button->ShowingToolTip);

    // Leaving before the delay cancels it.
    play({{'E'}, {'L'}});
    EXPECT_FALSE(button->HoverPending());
    // Waits past the full delay, so that a timer still running would have shown the fourth picture
    // by the time of the checks.
    QTest::qWait(Button::kHoverDelayMs + 200);
    EXPECT_FALSE(button->ShowingToolTip);
    EXPECT_EQ(letter(), 'O');
}

TEST_F(ButtonStates, LosingActivationLeavesTheHoverLook) {
    make(false);
    QSignalSpy left(button.get(), &Button::MouseDidExit);
    play({{'E'}});
    ASSERT_EQ(letter(), 'O');
    // No Leave event is sent; the activation change alone drops the hover look and reports
    // MouseDidExit. MouseInside stays true, so the picture and the pointer's place are separate
    // state.
    QEvent deactivate(QEvent::ActivationChange);
    QCoreApplication::sendEvent(button.get(), &deactivate);
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(letter(), 'R');
    EXPECT_TRUE(button->MouseInside) << "the pointer is still counted inside";
}

// Records keys that reach it.
class KeyWindow : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

TEST_F(ButtonStates, KeysAreLeftUnhandled) {
    KeyWindow parent;
    Button key(&parent);
    key.Init("ButtonClock", "", "", "", false, false, false, "");
    LogCapture log;
    // QApplication offers a key event to the parent only if the button leaves it ignored; a button
    // that accepted it would give a count of 0. The release half of the click is not counted.
    QTest::keyClick(&key, Qt::Key_A);
    EXPECT_TRUE(log.msgs().contains("Button.KeyDown"));
    EXPECT_EQ(parent.keys, 1) << "the key goes on to the parent";
}

TEST_F(ButtonStates, AMenuPushButtonOpensOneMenuPerClick) {
    button = std::make_unique<Button>(&window);
    button->setGeometry(0, 0, 30, 30);
    // The mouse-over and pressed pictures differ, so a press after entering changes the picture
    // and pushes at once. With a single picture, as in OnlyARestPictureAndActivateOnMouseDown, the
    // push waits for the release.
    button->Init("drop_grey", "drop_grey", "drop_coloured", "", false, false, false, "");
    button->CenterGraphic = true;
    button->ActivateOnMouseDown = true;
    window.show();
    int menus = 0;
    QObject::connect(button.get(), &Button::ButtonPushed, [&] {
        QMenu menu;
        menu.addAction("Start at...");
        // Must be started before exec(), which blocks in an event loop of its own: the timer fires
        // in that loop and closes the menu. Without it the press step would not return.
        QTimer::singleShot(20, &menu, &QMenu::close);
        menu.exec(button->mapToGlobal(QPoint(0, 30)));
        ++menus;
    });
    play({{'E'}, {'P'}});
    EXPECT_EQ(menus, 1) << "pushed at mouse-down";
    play({{'M', 40, 10}, {'M', 12, 12}, {'U', 12, 12}});
    EXPECT_EQ(menus, 1) << "the drag back and release of that click push nothing more";
    play({{'P'}, {'U'}});
    EXPECT_EQ(menus, 2) << "the next click opens it again";
}

TEST(ButtonPlace, CentredOrTopLeft) {
    struct Row {
        QSize area, pixels;
        bool centre, retina;
        QRectF place;
    };
    // Centred, a coordinate is half the area less half the drawn size: (30 - 16) / 2 = 7. Retina
    // halves both sides first, 40 to 20, giving (30 - 20) / 2 = 5. A picture larger than the area
    // is not shrunk but starts at a negative point: (30 - 40) / 2 = -5.
    const Row rows[] = {
        {{30, 30}, {40, 40}, true, true, {5, 5, 20, 20}},  // retina: divided by 4
        {{30, 30}, {16, 16}, true, false, {7, 7, 16, 16}},
        {{31, 31}, {17, 17}, true, false, {7, 7, 17, 17}},  // 15.5 - 8.5
        {{30, 30}, {40, 40}, true, false, {-5, -5, 40, 40}},
        {{30, 30}, {16, 16}, false, false, {0, 0, 16, 16}},
        {{30, 30}, {40, 40}, false, true, {0, 0, 20, 20}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Button::PicturePlace(row.area, row.pixels, row.centre, row.retina), row.place)
            << row.area.width() << " " << row.pixels.width() << " " << row.centre << row.retina;
}

TEST_F(ButtonStates, ScreenshotsOfEachState) {
    make(true);
    button->CenterGraphic = true;
    button->resize(40, 40);
    button->SetBackgroundColor(UIStyles::GetBackdropColor());
    button->SetBackgroundColorWhenSticky(UIStyles::Colour(0xD4EEE6));
    struct Row {
        const char* state;
        std::vector<Step> steps;
        char letter;
        QColor corner;
    };
    // The rows run in order on one button and together make a single click, so they cannot be
    // reordered or dropped. The corner takes the sticky colour at the release, when the button
    // becomes stuck, and keeps it after the pointer leaves.
    const Row rows[] = {
        {"rest", {}, 'R', QColor(0, 0, 0)},
        {"hover", {{'E'}}, 'O', QColor(0, 0, 0)},
        {"pressed", {{'P'}}, 'D', QColor(0, 0, 0)},
        {"stuck-hover", {{'U'}}, 'F', QColor(0xD4, 0xEE, 0xE6)},
        {"stuck", {{'L'}}, 'O', QColor(0xD4, 0xEE, 0xE6)},
    };
    for (const Row& row : rows) {
        play(row.steps);
        EXPECT_EQ(letter(), row.letter) << row.state;
        const QImage image = shot(button.get(), QStringLiteral("button-%1").arg(row.state));
        EXPECT_EQ(argb(image.pixelColor(1, 1)), argb(row.corner)) << row.state << ": the background";
        const QImage picture = button->CurrentPic.toImage();
        const QPoint topLeft = Button::PicturePlace(button->size(), picture.size(), true, false).topLeft().toPoint();
        // Finds the first fully opaque pixel; the test on solid.x() ends both loops. A partly
        // transparent pixel would be blended with the background and could not be compared with
        // the picture's own colour.
        QPoint solid(-1, -1);
        for (int y = 0; y < picture.height() && solid.x() < 0; ++y)
            for (int x = 0; x < picture.width() && solid.x() < 0; ++x)
                if (picture.pixelColor(x, y).alpha() == 255)
                    solid = {x, y};
        ASSERT_GE(solid.x(), 0) << row.state << ": the picture has an opaque pixel";
        EXPECT_EQ(argb(image.pixelColor(topLeft + solid)), argb(picture.pixelColor(solid)))
            << row.state << ": the picture, centred";
    }
}

}  // namespace
