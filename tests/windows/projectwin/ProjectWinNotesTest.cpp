// The notes drawer of the version-1 window and its notes area (the same
// class as the main window's notes panel), and the project name label.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "ui/controls/Button.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/projectwin/ProjectDisplay.h"
#include "windows/projectwin/ProjectNotes_o.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QTextDocument>

namespace {

QColor textColour(const ProjectNotes_o* area) {
    return area->palette().color(QPalette::Text);
}

}  // namespace

using ProjectWinNotes = ProjectWinFixture;

TEST_F(ProjectWinNotes, TheDrawerOpensAndClosesThroughTheNotesButton) {
    ProjectWin* w = open();
    Button* button = w->ButtonNotes();
    auto shownState = [&] {
        return QList<bool>{!w->SessionBox()->isHidden(), !w->Dot()->isHidden(), !w->Comment_f()->isHidden(),
                           !w->ProjectNotesHeader()->isHidden(), !w->ProjectNotes()->isHidden(), button->Stuck,
                           w->NotesDrawerOpen};
    };
    const auto before = shownState();
    EXPECT_EQ(before, (QList<bool>{true, true, true, false, false, false, false}));
    button->Press();
    EXPECT_EQ(shownState(), (QList<bool>{false, false, false, true, true, true, true}));
    EXPECT_EQ(w->ProjectNotes()->y(), w->ProjectNotesHeader()->y() + w->ProjectNotesHeader()->height())
        << "the area starts right under the header";
    EXPECT_EQ(w->ProjectNotes()->MyProject, design);
    button->Press();
    EXPECT_EQ(shownState(), before) << "pressing twice gives the former state";

    // Starting to time closes an open drawer through the button.
    button->Press();
    w->StartStop();
    EXPECT_FALSE(w->NotesDrawerOpen);
    EXPECT_FALSE(button->Stuck);
}

TEST_F(ProjectWinNotes, ThePlaceholderStandsInForEmptyNotes) {
    ProjectWin* w = open();
    ProjectNotes_o* area = w->ProjectNotes();
    clearRecorders();
    w->ShowHideNotes();
    EXPECT_EQ(area->toPlainText(), ProjectNotes_o::Placeholder());
    EXPECT_EQ(textColour(area), QColor(0x7F, 0x7F, 0x7F));
    EXPECT_TRUE(area->ShowsPlaceholder());

    // However the focus comes, by Tab or by a click, it clears the way for
    // typing.
    area->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(area->toPlainText(), QString());
    EXPECT_EQ(textColour(area), QColor(Qt::black));
    EXPECT_FALSE(area->ShowsPlaceholder());
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(area->toPlainText(), QString());

    // Left empty, the placeholder comes back and nothing is written.
    w->ShowHideNotes();
    EXPECT_EQ(design->Notes(), QString());
    flush();
    EXPECT_FALSE(recorded.posted.contains(design->GetUID())) << "the project is not marked modified";
    EXPECT_TRUE(area->ShowsPlaceholder());
}

// Reached with Tab (or any other way than a click), an empty drawer takes
// what is typed as the project's notes, not as more grey placeholder.
TEST_F(ProjectWinNotes, NotesTypedAfterTabbingInAreStored) {
    for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::OtherFocusReason}) {
        SCOPED_TRACE(int(reason));
        design->SetNotes(QString());
        ProjectWin* w = open();
        w->activateWindow();
        ProjectNotes_o* area = w->ProjectNotes();
        w->ShowHideNotes();
        ASSERT_TRUE(area->ShowsPlaceholder());
        area->setFocus(reason);
        QTest::keyClicks(area, QStringLiteral("Brief"));
        EXPECT_EQ(area->toPlainText(), QStringLiteral("Brief"));
        w->ShowHideNotes();
        EXPECT_EQ(design->Notes(), QStringLiteral("Brief"));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ProjectWinNotes, TypedNotesReachTheProjectOnFocusLossAndOnClosing) {
    ProjectWin* w = open();
    w->activateWindow();
    ProjectNotes_o* area = w->ProjectNotes();
    w->ShowHideNotes();
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    area->setFocus();
    QTest::keyClicks(area, QStringLiteral("Brief"));
    EXPECT_EQ(design->Notes(), QString()) << "nothing is written while the user types";
    w->Comment_f()->setVisible(true);
    w->Comment_f()->setEnabled(true);
    w->Comment_f()->setFocus();
    area->clearFocus();
    EXPECT_EQ(design->Notes(), QStringLiteral("Brief")) << "focus loss writes back";
    EXPECT_EQ(area->Cursor, 5);

    area->setFocus();
    area->moveCursor(QTextCursor::End);
    QTest::keyClicks(area, QStringLiteral(" two"));
    w->ShowHideNotes();
    EXPECT_EQ(design->Notes(), QStringLiteral("Brief two")) << "closing writes back";
}

TEST_F(ProjectWinNotes, NotesChangedElsewhereReloadOnFocusWithTheCaretBack) {
    design->SetNotes(QStringLiteral("abcdef"));
    ProjectWin* w = open();
    ProjectNotes_o* area = w->ProjectNotes();
    w->ShowHideNotes();
    EXPECT_EQ(area->toPlainText(), QStringLiteral("abcdef"));
    EXPECT_EQ(textColour(area), QColor(Qt::black));
    area->Cursor = 3.7;
    design->SetNotes(QStringLiteral("changed in the notes window"));
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(area, &in);
    EXPECT_EQ(area->toPlainText(), QStringLiteral("changed in the notes window"));
    EXPECT_EQ(area->textCursor().position(), 3);
}

// Text typed for one project stays with it when the project changes before
// the area lost the focus; an area emptied by the user clears the notes.
TEST_F(ProjectWinNotes, SwitchingProjectsAndEmptyingNotes) {
    ProjectWin* w = open();
    ProjectNotes_o* area = w->ProjectNotes();
    w->ShowHideNotes();
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClicks(area, QStringLiteral("Design brief"));
    w->SetCurrentProject(support);
    EXPECT_EQ(design->Notes(), QStringLiteral("Design brief")) << "written back to the old project";
    EXPECT_EQ(support->Notes(), QString());
    EXPECT_TRUE(area->ShowsPlaceholder()) << "the new project's (empty) notes";

    w->SetCurrentProject(design);
    EXPECT_EQ(area->toPlainText(), QStringLiteral("Design brief"));
    area->selectAll();
    QTest::keyClick(area, Qt::Key_Delete);
    w->ShowHideNotes();
    EXPECT_EQ(design->Notes(), QString()) << "emptied notes are cleared";
    EXPECT_TRUE(area->ShowsPlaceholder());

    // The same class on its own, as the main window's panel holds it.
    ProjectNotes_o panel;
    support->SetNotes(QStringLiteral("keep"));
    panel.SetProject(support);
    panel.selectAll();
    QTest::keyClick(&panel, Qt::Key_Delete);
    panel.SetProject(design);
    EXPECT_EQ(support->Notes(), QString());
    panel.SetProject(support);
    QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClicks(&panel, QStringLiteral("typed"));
    panel.SetProject(design);
    EXPECT_EQ(support->Notes(), QStringLiteral("typed"));
}

// The drawer opened and left without typing, every way it can be left,
// over notes the area shows in a form of its own: nothing is written.
TEST_F(ProjectWinNotes, LeavingTheDrawerWithoutTypingWritesNothing) {
    const QString texts[] = {QStringLiteral("first\r\nsecond"), QStringLiteral("lone\rCR"),
                             QStringLiteral("10\u00A0km"), QStringLiteral("one\u2028two"),
                             QStringLiteral("\tcol\tcol"), QString::fromUtf8("\xF0\x9F\x98\x80 done"),
                             QString(20000, QLatin1Char('x')),
                             // Real notes that read like the grey placeholder.
                             ProjectNotes_o::Placeholder(), ProjectNotes_o::Placeholder().toUpper()};
    enum Way { FocusLoss, Hiding, Switching };
    ProjectWin* w = open();
    ProjectNotes_o* area = w->ProjectNotes();
    for (const QString& notes : texts) {
        for (Way way : {FocusLoss, Hiding, Switching}) {
            SCOPED_TRACE(notes.left(20).toStdString() + " " + std::to_string(way));
            design->SetNotes(notes);
            w->SetCurrentProject(design);
            w->ShowHideNotes();
            ASSERT_TRUE(w->NotesDrawerOpen);
            flush();
            clearRecorders();
            area->setFocus();
            QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            switch (way) {
            case FocusLoss:
                w->Comment_f()->setVisible(true);
                w->Comment_f()->setEnabled(true);
                w->Comment_f()->setFocus();
                area->clearFocus();
                break;
            case Hiding: break;
            case Switching: w->SetCurrentProject(support); break;
            }
            if (w->NotesDrawerOpen)
                w->ShowHideNotes();
            flush();
            EXPECT_EQ(design->Notes(), notes);
            EXPECT_FALSE(recorded.posted.contains(design->GetUID()));
        }
    }
}

// Notes changed elsewhere (the notes window, a sync, a second drawer) while
// the drawer is open survive it untouched; a case-only edit is an edit.
TEST_F(ProjectWinNotes, NewerNotesSurviveAndEveryEditIsStored) {
    design->SetNotes(QStringLiteral("meeting at noon"));
    ProjectWin* w = open();
    ProjectNotes_o* area = w->ProjectNotes();
    w->ShowHideNotes();
    design->SetNotes(QStringLiteral("changed in the notes window"));
    w->ShowHideNotes();
    EXPECT_EQ(design->Notes(), QStringLiteral("changed in the notes window")) << "hiding";
    w->ShowHideNotes();
    design->SetNotes(QStringLiteral("synced"));
    w->SetCurrentProject(support);
    EXPECT_EQ(design->Notes(), QStringLiteral("synced")) << "switching project";

    // Two drawers on the same project: typing in one, the other untouched.
    ProjectNotes_o second;
    second.SetProject(design);
    w->SetCurrentProject(design);
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    area->moveCursor(QTextCursor::End);
    QTest::keyClicks(area, QStringLiteral(" today"));
    w->ShowHideNotes();
    EXPECT_EQ(design->Notes(), QStringLiteral("synced today"));
    second.SetProject(support);
    EXPECT_EQ(design->Notes(), QStringLiteral("synced today")) << "the untouched second drawer";

    // Only the letter case changed.
    design->SetNotes(QStringLiteral("meeting at noon"));
    w->ShowHideNotes();
    area->selectAll();
    QTest::keyClicks(area, QStringLiteral("Meeting at Noon"));
    w->ShowHideNotes();
    EXPECT_EQ(design->Notes(), QStringLiteral("Meeting at Noon"));
    w->ShowHideNotes();
    EXPECT_EQ(area->toPlainText(), QStringLiteral("Meeting at Noon")) << "shown so on reopening";
}

TEST_F(ProjectWinNotes, NameLabel) {
    ProjectWin* w = open();
    ProjectDisplay* label = w->lProjectDisplay();
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter) << "a short name is centred";
    auto longName = newProject(QString(60, QLatin1Char('W')));
    w->SetCurrentProject(longName);
    // A wide name shows its start, cut with an ellipsis, and whole in the
    // tooltip before the click hint.
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("WWWW"))) << label->text().toStdString();
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_EQ(label->toolTip(), longName->GetName() + QStringLiteral("\nClick to Change Current Project"));
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft) << "a wide name shows its start";
    for (const auto& project : {design, longName}) {
        w->SetCurrentProject(project);
        EXPECT_NEAR(label->geometry().center().y(), w->TopBackground()->height() / 2.0, 1.0);
    }
    EXPECT_EQ(ProjectDisplay::PopupPoint(QPoint(100, 200), QRect(570, 10, 178, 36)), QPoint(728, 251));
    // A name that reads like markup shows as written.
    auto marked = newProject(QStringLiteral("<b>Fix</b> the <table> & more"));
    w->SetCurrentProject(marked);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    if (label->text().endsWith(QChar(0x2026))) {
        EXPECT_TRUE(marked->GetName().startsWith(label->text().chopped(1))) << label->text().toStdString();
        // Its tooltip is escaped: it reads the name, not markup.
        QTextDocument tip;
        tip.setHtml(label->toolTip());
        EXPECT_TRUE(tip.toPlainText().startsWith(marked->GetName())) << label->toolTip().toStdString();
    } else {
        EXPECT_EQ(label->text(), marked->GetName());
    }

    // Hover: the arrow always colours the name; the label itself only in
    // the front window.
    label->MyMouseEnter();
    EXPECT_EQ(label->TextColour(), QColor::fromRgb(ProjectDisplay::kHoverColour));
    label->MyMouseExit();
    EXPECT_EQ(label->TextColour(), QColor::fromRgb(ProjectDisplay::kNameColour));
}

// The pointer over the name of a window that is not in front changes
// nothing, while the arrow beside it still colours the name; in the front
// window the name itself reacts.
TEST_F(ProjectWinNotes, HoverOnTheNameInABackWindow) {
    ProjectWin* back = open(design);
    ProjectWin* front = open(support);
    QApplication::setActiveWindow(front);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == front; }));
    const QColor name = QColor::fromRgb(ProjectDisplay::kNameColour);
    const QColor hover = QColor::fromRgb(ProjectDisplay::kHoverColour);
    auto enter = [](QWidget* widget) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
    };
    auto leave = [](QWidget* widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    };
    struct Row {
        const char* name;
        ProjectWin* window;
        const char* control;
    };
    const Row rows[] = {
        {"the name in the back window", back, nullptr},
        {"the arrow in the back window", back, "ProjectPopupArrows"},
        {"the name in the front window", front, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ProjectDisplay* label = row.window->lProjectDisplay();
        QWidget* target = row.control ? qobject_cast<QWidget*>(row.window->Control(row.control)) : label;
        ASSERT_NE(target, nullptr);
        const bool reacts = row.control || row.window == front;
        enter(target);
        EXPECT_EQ(label->TextColour(), reacts ? hover : name);
        label->MyMouseEnter();  // as if coloured before: a leave in a back window keeps it
        leave(target);
        EXPECT_EQ(label->TextColour(), reacts ? name : hover);
        label->MyMouseExit();
    }
}
