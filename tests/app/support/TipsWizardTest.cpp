// The tips window: its pages against their table, the way the buttons move
// between them, and the page kept for the next opening.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/menubar/MenuBar1.h"
#include "core/utils/PictureFactory.h"
#include "core/utils/UtilsFiles.h"
#include "platform/sound/SoundPlayer.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/StaticURL.h"
#include "windows/support/PictureCanvas.h"
#include "windows/support/TipsPages.h"
#include "windows/support/TipsWizard.h"

#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

// Drives the tips window through its buttons, the program's entry command and the File menu's
// "Close", and after each step compares the page on screen with the page stored in
// Prefs->TipsPage. Pages 0 to 6 behave as a tour and 7 to 50 as a cycle of tips, so 0 and 7 are
// the two pages without a way back. Most tests begin with openOn, which stores a page and opens a
// new window on it. Sounds go to a recording player whose list is counted, and the layout tests
// walk TipsPages::Table() and look each control up by its name.
class Tips : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        scopedSounds.emplace(&sounds);
    }
    // Undoes SetUp in reverse: the window goes first, while the recording player and the base
    // fixture are still in place for it.
    void TearDown() override {
        delete TipsWizard::current();
        scopedSounds.reset();
        LifeCycleFixture::TearDown();
    }
    // The old window is deleted before the preference is set, so the page shown comes from the
    // value just stored and not from a window already open. Opening itself changes TipsPage again:
    // after openOn(20) it holds 21.
    TipsWizard* openOn(int64_t kept) {
        delete TipsWizard::current();
        app->Prefs->TipsPage = kept;
        TipsWizard* w = TipsWizard::instance();
        w->show();
        return w;
    }
    // Counts over the whole test, since the list of played sounds is not cleared between steps.
    int applause() const {
        return static_cast<int>(std::count(sounds.played.begin(), sounds.played.end(), TimerSound::Applause));
    }
    // Saves a picture for a person to look at. Only the saving is checked; nothing compares the
    // image with an earlier one.
    static void shoot(QWidget* w, const QString& name) {
        const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
    // Declared before scopedSounds, which is given its address: members are destroyed in reverse
    // order, so the player outlives the object that points to it.
    RecordingSoundPlayer sounds;
    std::optional<ScopedSoundPlayer> scopedSounds;
};

TEST_F(Tips, ButtonsMoveThroughTheTourAndTheTips) {
    TipsWizard* w = openOn(0);
    // One step and the state expected after it. The rows run on a single window and build on one
    // another, so a row can't be moved or dropped alone, and applause is a running total.
    struct Row {
        const char* step;  // "next", "previous", "more", "to49", "caption>>>"
        int page;
        const char* caption;
        bool previous;
        int kept;
        int applause;
        bool visible;
    };
    // Opening on page 0 stores 1, the page after it, but a button stores the page it reaches:
    // going back to 0 stores 0. Previous leaves "Next >>>" and the following Next restores "Next
    // >>". The caption is set by hand on page 50 to show that the wrap from 50 to 7 leaves it
    // alone. Each arrival on page 6 by Next adds one applause, giving 1, 2 and 3. From there
    // "more" goes to 7 with the window still up, while Next, then reading "Close", goes to 7 and
    // hides it.
    const Row rows[] = {
        {"open", 0, "Next >>", false, 1, 0, true},
        {"next", 1, "Next >>", true, 1, 0, true},
        {"previous", 0, "Next >>>", false, 0, 0, true},
        {"previous", 0, "Next >>>", false, 0, 0, true},  // disabled: nothing moves
        {"next", 1, "Next >>", true, 1, 0, true},
        {"next", 2, "Next >>", true, 2, 0, true},
        {"next", 3, "Next >>", true, 3, 0, true},
        {"next", 4, "Next >>", true, 4, 0, true},
        {"next", 5, "Next >>", true, 5, 0, true},
        {"next", 6, "Close", true, 6, 1, true},
        {"previous", 5, "Next >>>", true, 5, 1, true},
        {"next", 6, "Close", true, 6, 2, true},
        {"more", 7, "Next >>", false, 7, 2, true},
        {"previous", 7, "Next >>", false, 7, 2, true},  // disabled on the first tip
        {"next", 8, "Next >>", true, 8, 2, true},
        {"previous", 7, "Next >>>", false, 7, 2, true},
        {"to49", 49, "Next >>", true, 49, 2, true},
        {"next", 50, "Next >>", true, 50, 2, true},
        {"previous", 49, "Next >>>", true, 49, 2, true},
        {"next", 50, "Next >>", true, 50, 2, true},
        {"caption>>>", 50, "Next >>>", true, 50, 2, true},
        {"next", 7, "Next >>>", false, 7, 2, true},  // the cycle keeps the caption
        {"tour5", 5, "Next >>", true, 5, 2, true},
        {"next", 6, "Close", true, 6, 3, true},
        {"next", 7, "Next >>", false, 7, 3, false},  // the tour's end hides the window
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        const QString step = QString::fromLatin1(r.step);
        // The first step, "open", matches no branch, so its row checks the window just as openOn
        // left it.
        if (step == QLatin1String("next"))
            QTest::mouseClick(w->NextBut, Qt::LeftButton);
        else if (step == QLatin1String("previous"))
            QTest::mouseClick(w->PreviousBut, Qt::LeftButton);
        else if (step == QLatin1String("more"))
            QTest::mouseClick(w->Control(QStringLiteral("MoreHints")), Qt::LeftButton);
        else if (step == QLatin1String("to49"))
            while (w->CurrentPage() < 49)
                QTest::mouseClick(w->NextBut, Qt::LeftButton);
        else if (step == QLatin1String("caption>>>"))
            w->NextBut->setText(QStringLiteral("Next >>>"));
        else if (step == QLatin1String("tour5")) {
            // The loop below only moves forward, so Reset has to bring the window from page 7 back
            // to page 5 or lower.
            w->Reset();
            while (w->CurrentPage() < 5)
                QTest::mouseClick(w->NextBut, Qt::LeftButton);
        }
        EXPECT_EQ(w->CurrentPage(), r.page);
        EXPECT_EQ(w->NextBut->text(), QString::fromLatin1(r.caption));
        EXPECT_EQ(w->PreviousBut->isEnabled(), r.previous);
        EXPECT_EQ(app->Prefs->TipsPage.load(), r.kept);
        EXPECT_EQ(applause(), r.applause);
        EXPECT_EQ(w->isVisible(), r.visible);
    }
    // The entry command brings the hidden window back on the first tip.
    LogCapture log;
    ASSERT_TRUE(app->HelpTipsWizard_Action());
    EXPECT_EQ(TipsWizard::current(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->CurrentPage(), 7);
    EXPECT_EQ(app->Prefs->TipsPage.load(), 7);
}

TEST_F(Tips, OpeningShowsTheKeptPageAndKeepsTheNext) {
    struct Row {
        int64_t kept;
        int page;
        int64_t next;
    };
    // A stored page from 0 to 50 is shown as it is, and the page after it is stored, with 50
    // wrapping to 7. Values outside that range, such as -3 or 51, fall back to the first tip, 7,
    // which then stores 8.
    const Row rows[] = {{0, 0, 1}, {7, 7, 8}, {49, 49, 50}, {50, 50, 7}, {-3, 7, 8}, {51, 7, 8}, {9999, 7, 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kept);
        LogCapture log;
        TipsWizard* w = openOn(r.kept);
        EXPECT_EQ(w->CurrentPage(), r.page);
        EXPECT_EQ(app->Prefs->TipsPage.load(), r.next);
        EXPECT_EQ(w->PreviousBut->isEnabled(), r.page != 0 && r.page != 7);
        // The capture starts afresh for each row and the whole list is compared, so an opening may
        // log this one message and no other.
        EXPECT_EQ(log.msgs(), QStringList{QStringLiteral("Showing tip: %1").arg(r.page)});
    }
}

TEST_F(Tips, ClosingKeepsThePageToComeBackTo) {
    // Closing on a tip stores the one after it: 12 gives 13, and 50 wraps to 7. A tour page is
    // stored unchanged, so 3 stays 3 and the tour resumes where it was left.
    const std::pair<int64_t, int64_t> rows[] = {{50, 7}, {12, 13}, {3, 3}};
    for (const auto& [page, kept] : rows) {
        SCOPED_TRACE(page);
        // The window is destroyed some time after close(), so a QPointer is used, which turns null
        // when that happens.
        QPointer<TipsWizard> w = openOn(page);
        ASSERT_EQ(w->CurrentPage(), page);
        w->close();
        EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 5000)) << "closing discards the window";
        EXPECT_EQ(app->Prefs->TipsPage.load(), kept);
    }
    // Cmd+W does the same: the File menu's "Close" reaches the window.
    TipsWizard* w = openOn(12);
    EXPECT_TRUE(MenuBar1::Route(QStringLiteral("Close"), -1, nullptr, w));
    EXPECT_EQ(app->Prefs->TipsPage.load(), 13);
}

TEST_F(Tips, TheEntryCommandMovesPastTheTourAndLeavesAnOpenTipAlone) {
    app->Prefs->TipsPage = 0;
    LogCapture log;
    ASSERT_TRUE(app->HelpTipsWizard_Action());
    TipsWizard* w = TipsWizard::current();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CurrentPage(), 7);
    EXPECT_FALSE(w->PreviousBut->isEnabled());
    EXPECT_EQ(w->NextBut->text(), "Next >>");
    EXPECT_EQ(app->Prefs->TipsPage.load(), 7);
    // The window first opens on the stored page 0 and is then moved on to 7. The move stores 7
    // itself, not 8; only the close below advances it to 8.
    EXPECT_EQ(log.msgs(), (QStringList{"Showing tip: 0", "Showing tip: 7"}));
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent delivers the event before it returns, so the log can be checked at once.
    QApplication::sendEvent(w, &deactivate);
    EXPECT_TRUE(log.msgs().contains("Tips deactivate"));
    w->close();
    EXPECT_EQ(app->Prefs->TipsPage.load(), 8);

    w = openOn(20);
    ASSERT_TRUE(app->HelpTipsWizard_Action());
    EXPECT_EQ(TipsWizard::current(), w);
    EXPECT_EQ(w->CurrentPage(), 20);
    // 21 was stored when the window opened on 20; the entry command adds nothing to it.
    EXPECT_EQ(app->Prefs->TipsPage.load(), 21);

    // The show-tips box writes the preference at once and nothing else.
    w->ShowTips->click();
    EXPECT_FALSE(app->Prefs->ShowTips.load());
    EXPECT_EQ(app->Prefs->TipsPage.load(), 21);
    // openOn builds a new window, so its box can only be unticked because the preference was.
    EXPECT_FALSE(openOn(9)->ShowTips->isChecked());
}

// A change to the page table needs the golden file updated with it, and the count below too when a
// control is added or removed.
TEST_F(Tips, ThePageTableMatchesItsGoldenFile) {
    const QString golden = QString::fromUtf8(TestFiles::readFile(TestFiles::fixtures("tips/pages.golden")));
    EXPECT_EQ(TipsPages::Dump(), golden);
    EXPECT_EQ(TipsPages::Table().size(), 140);
}

TEST_F(Tips, TheWindowShowsEveryControlOfTheTableOnItsPage) {
    TipsWizard* w = openOn(0);
    for (const TipsControl& c : TipsPages::Table()) {
        SCOPED_TRACE(c.name.toStdString());
        QWidget* control = w->Control(c.name);
        ASSERT_NE(control, nullptr);
        // Tests for an ancestor, not a direct parent, because a control can sit inside another
        // one, as Canvas19 does in Label10.
        EXPECT_TRUE(w->TabPanel1->widget(c.page)->isAncestorOf(control));
        // The table's rectangles are in window coordinates, while a widget's own position is
        // relative to its parent, hence the mapping.
        QRect place(control->mapTo(w, QPoint(0, 0)), control->size());
        // A widget can't have a negative height, so a table entry of height -1 is matched by
        // putting -1 in place of the real height.
        if (c.rect.height() < 0)
            place.setHeight(-1);
        EXPECT_EQ(place, c.rect);
        const QString shown = TipsPages::Shown(c.text);
        if (auto* label = qobject_cast<QLabel*>(control))
            EXPECT_EQ(label->text(), c.kind == TipsControl::Kind::Label ? shown : shown.section('\n', 0, 0));
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            EXPECT_EQ(button->text(), shown);
    }
    auto text = [&](const char* name) { return static_cast<QLabel*>(w->Control(name))->text(); };
    EXPECT_EQ(text("Label13"), "Tip of the Day: Categories & Rates");
    EXPECT_EQ(text("Label84"), "Tip of the Day: Global Menu Start & Stop");
    EXPECT_EQ(text("Label52"), "Tip of the Day: Tell Us Your Hopes & Dreams");
    EXPECT_EQ(text("Label90"), "Tip of the Day: Where's My Data?");
    EXPECT_EQ(text("Label98"), "Tip of the Day: Summary of Your Time");
    EXPECT_EQ(w->Control("Canvas19")->parentWidget(), w->Control("Label10"));
    // The panel is larger than the window's width and overhangs it by 15 pixels on the left, 4 at
    // the top and 2 on the right (-15 + 378 = 363 against 361). It ends at 306 of 358, leaving 52
    // pixels for the row of buttons.
    EXPECT_EQ(w->TabPanel1->geometry(), QRect(-15, -4, 378, 310));
    EXPECT_EQ(w->size(), QSize(361, 358));
    EXPECT_EQ(w->windowTitle(), "Tips & Tricks");
    auto* link = static_cast<StaticURL*>(w->Control("Label53"));
    EXPECT_TRUE(link->URL.startsWith("mailto:"));
    EXPECT_TRUE(link->URL.contains("thoughts"));

    // Only the current page shows; the row below the panel always does.
    for (int page = 0; page < TipsPages::kPageCount; ++page) {
        // isVisible() also needs every parent to be visible, so this relies on openOn having shown
        // the window.
        w->TabPanel1->setCurrentIndex(page);
        for (const TipsControl& c : TipsPages::Table())
            ASSERT_EQ(w->Control(c.name)->isVisible(), c.page == page) << c.name.toStdString() << " on " << page;
        ASSERT_TRUE(w->NextBut->isVisible() && w->PreviousBut->isVisible() && w->ShowTips->isVisible());
    }
    w->TabPanel1->setCurrentIndex(9);
    w->Control("Label10")->hide();
    EXPECT_FALSE(w->Control("Canvas19")->isVisible()) << "the picture goes with its label";
}

TEST_F(Tips, EachPictureExistsAtItsSizeAndIsReadOnce) {
    const QString folder = Utils::GetAppResourcesFolder().child("Normal").nativePath();
    for (const TipsControl& c : TipsPages::Table()) {
        if (c.kind != TipsControl::Kind::Picture)
            continue;
        SCOPED_TRACE(c.file.toStdString());
        QImageReader reader(folder + QLatin1Char('/') + c.file);
        // A missing or unreadable file gives an invalid size, so this also proves that the picture
        // exists.
        EXPECT_EQ(reader.size(), c.rect.size());
        EXPECT_EQ(reader.format(), c.file.endsWith(".tif") ? QByteArray("tiff") : QByteArray("png"));
    }
    TipsWizard* w = openOn(0);
    // Taken after the first window has loaded its pictures. Only the difference matters, as the
    // counter is static and earlier tests may have raised it.
    const int reads = PictureFactory::DiskReads();
    delete w;
    w = openOn(0);
    EXPECT_EQ(PictureFactory::DiskReads(), reads) << "a second window reads no picture again";
    for (const TipsControl& c : TipsPages::Table())
        if (c.kind == TipsControl::Kind::Picture)
            EXPECT_FALSE(static_cast<PictureCanvas*>(w->Control(c.name))->Backdrop.isNull()) << c.name.toStdString();
    // Equal cache keys mean that both canvases share one image's data, not merely that the pixels
    // look alike.
    EXPECT_EQ(static_cast<PictureCanvas*>(w->Control("Canvas25"))->Backdrop.cacheKey(),
              static_cast<PictureCanvas*>(w->Control("Canvas15"))->Backdrop.cacheKey());
}

TEST_F(Tips, LinksOpenTheirAddresses) {
    TipsWizard* w = openOn(47);
    static_cast<QPushButton*>(w->Control("PushButton1"))->click();
    w->TabPanel1->setCurrentIndex(48);
    static_cast<QPushButton*>(w->Control("PushButton2"))->click();
    QTest::mouseClick(w->Control("Canvas29"), Qt::LeftButton);
    w->TabPanel1->setCurrentIndex(49);
    static_cast<QPushButton*>(w->Control("PushButton3"))->click();
    QTest::mouseClick(w->Control("Canvas30"), Qt::LeftButton);
    // Five clicks must give five addresses in click order: one from page 47, then a button and its
    // picture from each of pages 48 and 49. It stops here on another count, since the lines below
    // index the list.
    ASSERT_EQ(shell.openedUrls.size(), 5);
    EXPECT_EQ(shell.openedUrls[0].toString(),
              app->VendorSite.Address + "/ios/?utm_source=dsktop&utm_medium=banner&utm_campaign=tips");
    EXPECT_EQ(shell.openedUrls[1], shell.openedUrls[2]);
    EXPECT_TRUE(shell.openedUrls[1].toString().contains("facebook"));
    EXPECT_EQ(shell.openedUrls[3], shell.openedUrls[4]);
    EXPECT_TRUE(shell.openedUrls[3].toString().contains("twitter"));
    EXPECT_EQ(w->Control("Canvas29")->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(Tips, Screenshots) {
    TipsWizard* w = openOn(0);
    for (int page : {0, 6, 9, 18, 21, 47, 50}) {
        w->TabPanel1->setCurrentIndex(page);
        shoot(w, QStringLiteral("tips-page-%1").arg(page));
    }
}

}  // namespace
