// The sync traffic window: what it shows of the documents passing, with the
// preference off and on, across reopening and the preferences' debug box.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "settings/Preferences_o.h"
#include "sync/device/NetworkUtils.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/devicesync/XMLTest.h"
#include "windows/devicesync/wXMLTest.h"

#include <QLabel>
#include <QTimer>

namespace {

// The sync documents sit in stores reached through static NetworkUtils calls, not through the app
// object, so a text left by one test could show up in the next. Setup and teardown therefore both
// empty them and switch the preference off.
class SyncWatcher : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        app->Prefs->WinPrefiPhoneShowXML = false;
        // Taking a document also removes it from its store; the returned text is dropped here on
        // purpose.
        NetworkUtils::TakeLastDataReceived();
        NetworkUtils::TakeLastDataSent();
    }
    void TearDown() override {
        // The windows go before the base teardown, so no refresh tick can run while the program is
        // being taken down. Deleting a null pointer does nothing.
        delete wXMLTest::Current();
        delete XMLTest::Current();
        NetworkUtils::TakeLastDataReceived();
        NetworkUtils::TakeLastDataSent();
        app->Prefs->WinPrefiPhoneShowXML = false;
        LifeCycleFixture::TearDown();
    }
    // Both helpers dereference the current window unchecked, so a test must have one open before
    // calling them.
    static QString sentShown() { return wXMLTest::Current()->taSend->toPlainText(); }
    static QString receivedShown() { return wXMLTest::Current()->taReceive->toPlainText(); }
};

// The two received documents differ only in the session's uid, which is enough to tell which of
// them an area holds.
const QString kFirst = QStringLiteral("<bellwick-sync version=\"1\"><sessions><s uid=\"S-1\"/></sessions></bellwick-sync>");
const QString kSecond = QStringLiteral("<bellwick-sync version=\"1\"><sessions><s uid=\"S-2\"/></sessions></bellwick-sync>");
const QString kSent = QStringLiteral("<bellwick-sync version=\"1\" master=\"yes\"><categories/></bellwick-sync>");

}  // namespace

TEST_F(SyncWatcher, TheWindowAsMade) {
    wXMLTest* w = wXMLTest::Show();
    EXPECT_EQ(w->windowTitle(), "Sync Watcher");
    EXPECT_EQ(w->size(), QSize(877, 623));
    EXPECT_EQ(w->taSend->geometry(), QRect(0, 26, 877, 229));
    EXPECT_EQ(w->taReceive->geometry(), QRect(0, 289, 877, 276));
    EXPECT_EQ(w->Label1->text(), "Sent");
    EXPECT_EQ(w->Label2->text(), "Received");
    EXPECT_TRUE(w->HelpLabel->text().endsWith("copy and paste into an e-mail to " + app->VendorSite.SupportMail));
    EXPECT_TRUE(w->UpdateTextTimer->isActive());
    EXPECT_EQ(w->UpdateTextTimer->interval(), 1000);
    EXPECT_EQ(wXMLTest::Show(), w) << "one window at a time";

    // The received area and the help text follow the bottom; the sent area
    // keeps its height.
    w->resize(1000, 800);
    EXPECT_EQ(w->taSend->geometry(), QRect(0, 26, 1000, 229));
    // The window grows from 623 to 800 high, and the received area takes all 177 of it: 276 + 177
    // = 453. The help text keeps its top 46 above the bottom edge.
    EXPECT_EQ(w->taReceive->geometry(), QRect(0, 289, 1000, 453));
    EXPECT_EQ(w->HelpLabel->geometry().top(), 800 - 46);

    XMLTest* x = XMLTest::Show();
    EXPECT_EQ(x->windowTitle(), "Manual XML Import / Export");
    EXPECT_EQ(x->size(), QSize(1110, 482));
    EXPECT_TRUE(x->findChildren<QWidget*>().isEmpty()) << "no controls (Escape closes it)";
}

TEST_F(SyncWatcher, WhatIsShown) {
    struct Row {
        const char* name;
        bool preference;
        QStringList received;  // stored one after the other before the tick
        QString sent;
        QString receivedShown, sentShown;
        // Whether a received document is still waiting after the tick, that is, the tick did not
        // take it.
        bool receivedStillStored;
    };
    // The order matters. The first row leaves kSent waiting, and the second row's tick takes it;
    // run straight after the first, the third row would show it. Each row has a new window, so the
    // third row's areas begin empty and must stay so.
    const Row rows[] = {
        {"preference off: nothing shown, the documents wait", false, {kFirst, kSecond}, kSent, "", "", true},
        {"two documents within one period: the second", true, {kFirst, kSecond}, kSent, kSecond, kSent, false},
        {"no new document: the areas keep theirs", true, {}, "", "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        delete wXMLTest::Current();
        app->Prefs->WinPrefiPhoneShowXML = row.preference;
        wXMLTest* w = wXMLTest::Show();
        for (const QString& text : row.received)
            NetworkUtils::SetLastDataReceived(text);
        if (!row.sent.isEmpty())
            NetworkUtils::SetLastDataSent(row.sent);
        // Calling the timer's action directly gives one tick at a known moment, without waiting
        // out the one-second period.
        w->UpdateTextTimer_Action();
        EXPECT_EQ(receivedShown(), row.receivedShown);
        EXPECT_EQ(sentShown(), row.sentShown);
        // Reading the store also empties it, so no received document carries over into the next
        // row.
        const QString stored = NetworkUtils::TakeLastDataReceived();
        EXPECT_EQ(!stored.isEmpty(), row.receivedStillStored) << stored.toStdString();
    }

    // Once shown, a document stays until a newer one replaces it (never
    // appended).
    app->Prefs->WinPrefiPhoneShowXML = true;
    NetworkUtils::SetLastDataReceived(kFirst);
    wXMLTest::Current()->UpdateTextTimer_Action();
    // The second tick finds nothing new and must leave the text alone, neither clearing nor
    // repeating it.
    wXMLTest::Current()->UpdateTextTimer_Action();
    EXPECT_EQ(receivedShown(), kFirst);
    NetworkUtils::SetLastDataReceived(kSecond);
    wXMLTest::Current()->UpdateTextTimer_Action();
    EXPECT_EQ(receivedShown(), kSecond);
}

// The refresh runs on its own timer; a document already shown is not shown
// again by a new window; the debug box opens the window with the preference
// on, and clearing it leaves the window refreshing.
TEST_F(SyncWatcher, ReopeningAndTheDebugBox) {
    wXMLTest::ShowSyncCommunicationsBox(true);
    EXPECT_TRUE(app->Prefs->WinPrefiPhoneShowXML.load());
    // The QPointer turns null when the window is destroyed, which is how the wait after close()
    // tells destruction from mere hiding.
    QPointer<wXMLTest> w = wXMLTest::Current();
    ASSERT_TRUE(w);
    NetworkUtils::SetLastDataReceived(kFirst);
    // No tick is called by hand here: the window's own timer has to deliver the text, and 3000 ms
    // leaves room for several of its 1000 ms periods.
    ASSERT_TRUE(waitUntil([&] { return receivedShown() == kFirst; }, 3000));

    w->close();
    ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 2000));
    wXMLTest::ShowSyncCommunicationsBox(true);
    ASSERT_TRUE(wXMLTest::Current());
    // The condition never holds, so this simply lets 1300 ms pass, longer than one period. Without
    // it the area would be empty merely because no tick had come yet.
    waitUntil([] { return false; }, 1300);
    EXPECT_EQ(receivedShown(), "");

    wXMLTest::ShowSyncCommunicationsBox(false);
    ASSERT_TRUE(wXMLTest::Current());
    EXPECT_TRUE(wXMLTest::Current()->isVisible());
    // A document arriving after the box is cleared must still show, so clearing it may neither
    // close the window nor stop its ticks.
    NetworkUtils::SetLastDataReceived(kSecond);
    EXPECT_TRUE(waitUntil([&] { return receivedShown() == kSecond; }, 3000));
}

TEST_F(SyncWatcher, Picture) {
    app->Prefs->WinPrefiPhoneShowXML = true;
    wXMLTest* w = wXMLTest::Show();
    NetworkUtils::SetLastDataSent(kSent);
    NetworkUtils::SetLastDataReceived(kSecond);
    w->UpdateTextTimer_Action();
    const QImage picture = w->grab().toImage();
    // The grabbed image is measured in device pixels, so the window's size is scaled by the pixel
    // ratio before comparing.
    ASSERT_EQ(picture.size(), w->size() * picture.devicePixelRatio());
    if (!qEnvironmentVariableIsEmpty("BELLWICK_SHOTS_DIR"))
        picture.save(qEnvironmentVariable("BELLWICK_SHOTS_DIR") + QStringLiteral("/sync-watcher.png"));
    // The areas are painted with their texts: both hold more than one colour.
    const auto colours = [&](const QRect& r) {
        // Counts the distinct colours on every second pixel of every second row; a strip of 600 by
        // 30 gives 300 * 15 = 4500 samples. QRect's bottom() and right() are the last pixels
        // inside, hence the <= in both loops.
        QSet<QRgb> seen;
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2)
                seen.insert(picture.pixel(x, y));
        return seen.size();
    };
    // The strips begin at the tops of the two areas, 26 and 289, where the first line of text is
    // drawn.
    EXPECT_GT(colours(QRect(0, 26, 600, 30)), 1);
    EXPECT_GT(colours(QRect(0, 289, 600, 30)), 1);
}
