// The segment label against a stand-in segment bar: colours while hovered,
// pressed and left, the underline under its text, clicks with and without a
// bar; a screenshot of a bar with its underline.
#include "tests/ui/controls/ControlsFixture.h"

#include "core/utils/UtilsDrawing.h"
#include "ui/controls/SegmentText.h"

#include <QMouseEvent>
#include <QTest>

namespace {

// A small segment bar: three labels and the underline, recording what its
// labels tell it.
class StandInBar : public QWidget, public SegmentedLabelBase {
public:
    StandInBar() {
        resize(320, 40);
        line = new QWidget(this);
        line->setAutoFillBackground(true);
        QPalette p = line->palette();
        p.setColor(QPalette::Window, UIStyles::GetPrimaryColor());
        line->setPalette(p);
        // The underline starts with no width; pressing a label gives it its place and length.
        line->setGeometry(0, 0, 0, 2);
        line->hide();
        int left = 10;
        for (const char* text : {"Timesheet", "Projects", "Reports"}) {
            auto* label = new SegmentText(this);
            label->setText(text);
            label->ParentContainer = this;
            // The size is read before the label is appended, so the segments are numbered 1, 2, 3
            // and labels[1] is segment 2.
            label->SubState = int64_t(labels.size()) + 1;
            label->setGeometry(left, 0, 90, 24);
            labels << label;
            left += 100;
        }
    }
    // This unmarks the label being pressed as well, so a press can leave Pressed true only by
    // setting it after this call.
    void ClearSegments() override {
        ++clears;
        for (SegmentText* label : labels) {
            label->SetTextColor(UIStyles::GetTextColorDarkGrey());
            label->Pressed = false;
        }
    }
    // Writes the segment and the flag as numbers: a user's click on segment 2 gives "2:1", a
    // selection by code of segment 3 gives "3:0".
    void SegmentedWasPressed(SegmentText* label, bool userAction) override {
        pressed << QStringLiteral("%1:%2").arg(label->SubState).arg(userAction);
    }
    // A label that is already pressed is skipped here, unlike a click, which presses it again.
    void SelectSegment(int64_t segment, bool userAction) override {
        for (SegmentText* label : labels)
            if (label->SubState == segment && !label->Pressed)
                label->Press(userAction);
    }
    QWidget* UnderLine() override { return line; }

    QWidget* line;
    QList<SegmentText*> labels;
    int clears = 0;
    QStringList pressed;
};

class SegmentLabel : public ControlsFixture {
protected:
    // sendEvent delivers before it returns, so the colour can be checked on the next line without
    // an event loop or a real cursor.
    static void moveOver(QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    static void leave(QWidget* w) {
        QEvent leaveEvent(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leaveEvent);
    }
    static std::string colourOf(const SegmentText* label) { return argb(label->TextColor()); }
};

TEST_F(SegmentLabel, HoverAndLeaveColours) {
    StandInBar bar;
    SegmentText* first = bar.labels[0];
    SegmentText* second = bar.labels[1];
    EXPECT_EQ(colourOf(first), "#FF333333") << "dark grey at opening";
    first->Press(false);
    EXPECT_EQ(colourOf(first), "#FF45AC68") << "pressed: its own green";

    // Taken after the press, which has placed the underline, so the later comparison would notice
    // a leave that moves or resets it.
    const QRect underline = bar.line->geometry();
    moveOver(first);
    EXPECT_EQ(colourOf(first), "#FF42AE8B") << "hovered, pressed or not";
    leave(first);
    EXPECT_EQ(colourOf(first), "#FF45AC68") << "back to the pressed green, not the primary colour";
    EXPECT_EQ(bar.line->geometry(), underline) << "leaving leaves the underline";

    moveOver(second);
    EXPECT_EQ(colourOf(second), "#FF42AE8B");
    leave(second);
    EXPECT_EQ(colourOf(second), "#FF333333");

    // The hover and leave after the switch make the label take its colour again, now from the dark
    // scheme.
    scheme->dark = true;
    moveOver(second);
    leave(second);
    EXPECT_EQ(colourOf(second), "#D8FFFFFF") << "dark grey of dark mode";
}

TEST_F(SegmentLabel, ClickMovesTheUnderlineUnderItsTextAndTellsTheBar) {
    StandInBar bar;
    SegmentText* label = bar.labels[1];
    // Moved away from its place at 110, so the underline's left edge of 52 must come from the
    // label's current position.
    label->move(52, 0);
    QFont font = label->font();
    font.setPointSizeF(11.5);
    label->setFont(font);
    label->setText(QStringLiteral("Projects and more"));

    // x = 200 lies outside the label, which is 90 wide.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(200, 5));  // released anywhere
    EXPECT_TRUE(label->Pressed);
    EXPECT_EQ(bar.pressed, QStringList{"2:1"});
    EXPECT_EQ(bar.clears, 1);
    const int textWidth = Utils::GetStringWidth(label->text(), font.family(), 11, false, false, false);
    // The bar itself is not shown in this test, so isVisible() stays false for its child;
    // isHidden() tells whether the line was shown explicitly.
    EXPECT_TRUE(bar.line->isVisible() || !bar.line->isHidden());
    // The label ends at y = 24, so a top of 26 leaves a gap of 2 pixels.
    EXPECT_EQ(bar.line->geometry(), QRect(52, 26, textWidth, 2)) << "left 52, top 26, the text's width";
    EXPECT_NE(textWidth, Utils::GetStringWidth(label->text(), font.family(), 12, false, false, false))
        << "the size 11.5 is measured as 11, not 12";
    EXPECT_NE(textWidth, label->width()) << "as wide as the text, not the label";

    // Pressing the pressed label again presses it again.
    bar.line->setGeometry(0, 0, 1, 2);
    // The underline was just set to width 1 at the corner, so the geometry check below passes only
    // if this second press places it again.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(bar.pressed, (QStringList{"2:1", "2:1"}));
    EXPECT_EQ(bar.clears, 2);
    EXPECT_EQ(bar.line->geometry(), QRect(52, 26, textWidth, 2));

    // The bar selects another segment: only one label stays pressed.
    bar.SelectSegment(3, false);
    // Selecting segment 3 presses its label, and that press clears the others through
    // ClearSegments().
    EXPECT_FALSE(label->Pressed);
    EXPECT_EQ(colourOf(label), "#FF333333");
    EXPECT_TRUE(bar.labels[2]->Pressed);
    EXPECT_EQ(bar.pressed.last(), "3:0");
}

TEST_F(SegmentLabel, AClickWithoutABarChangesNothingButTheHoverColour) {
    StandInBar bar;
    // Being a child widget does not join it to the bar: ParentContainer is left unset and it is
    // not in labels. Declared after the bar, it is destroyed first and leaves its parent, so the
    // bar does not delete it.
    SegmentText lone(&bar);
    lone.setText(QStringLiteral("Alone"));
    moveOver(&lone);
    QTest::mouseClick(&lone, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(lone.Pressed);
    EXPECT_EQ(colourOf(&lone), "#FF42AE8B");
    EXPECT_EQ(bar.clears, 0);
    EXPECT_TRUE(bar.line->isHidden());
}

TEST_F(SegmentLabel, ScreenshotOfABarWithItsUnderline) {
    StandInBar bar;
    bar.setAutoFillBackground(true);
    bar.labels[0]->Press(true);
    const QImage image = shot(&bar, QStringLiteral("segment-bar"));
    const QRect line = bar.line->geometry();
    // Guards the samples below: the middle of a line wider than 20 pixels is well away from both
    // ends.
    ASSERT_GT(line.width(), 20);
    // With top 26 and height 2 the underline covers rows 26 and 27; row 27 is its lower one, below
    // the label.
    EXPECT_EQ(argb(image.pixelColor(line.left() + line.width() / 2, 27)), "#FF42AE8B") << "the underline";
    // right() is the last column inside the rectangle, so 5 further is past the end.
    EXPECT_NE(argb(image.pixelColor(line.right() + 5, 27)), "#FF42AE8B") << "only under the text";
}

}  // namespace

namespace {

TEST_F(SegmentLabel, ANameThatReadsLikeMarkupShowsAsWritten) {
    StandInBar bar;
    SegmentText* first = bar.labels[0];
    first->setText(QStringLiteral("<b>R&D</b> <table>"));
    // The format is the telling check: text() returns the same string even when a label renders it
    // as rich text.
    EXPECT_EQ(first->textFormat(), Qt::PlainText);
    EXPECT_EQ(first->text(), QStringLiteral("<b>R&D</b> <table>"));
}

}  // namespace
