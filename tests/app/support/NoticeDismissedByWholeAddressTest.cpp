// A dismissed notice stays away by its own address only: an address that
// merely contains, or is contained in, a dismissed one is another notice.
// And a notice window reused for a new notice asks afresh.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "windows/support/NoticeCheckerSocket.h"
#include "windows/support/wNoticeAvailable.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

const QString kSite = QStringLiteral("https://bellwick.example.org/notices/");

class NoticeDismissedByWholeAddress : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        app->Prefs->NotificationURLSAlreadyShown.clear();
    }
    void TearDown() override {
        delete wNoticeAvailable::current();
        LifeCycleFixture::TearDown();
    }
    // True when the line brought the notice window up.
    static bool shows(const QString& line) {
        NoticeCheckerSocket socket(QStringLiteral("http://127.0.0.1:9/none"));
        return socket.HandleResult(line) && wNoticeAvailable::current() && wNoticeAvailable::current()->isVisible();
    }
};

// Cases A4, A5: the check.
TEST_F(NoticeDismissedByWholeAddress, OnlyTheDismissedAddressStaysAway) {
    struct Row {
        const char* name;
        QString dismissed;
        QString page;
        bool shown;
    };
    const Row rows[] = {
        {"shorter than a dismissed one (A4)", " " + kSite + "notice10.html", kSite + "notice1.html", true},
        {"longer than a dismissed one", " " + kSite + "notice1.html", kSite + "notice1.html?v=2", true},
        {"the middle of a dismissed one", " " + kSite + "old/notice1.html.bak", kSite + "old/notice1.html", true},
        {"dismissed itself, other letter case (A5)", " " + kSite + "notice10.html", (kSite + "notice10.html").toUpper(),
         false},
        {"dismissed itself among others", " " + kSite + "a.html " + kSite + "notice1.html " + kSite + "b.html",
         kSite + "notice1.html", false},
        {"dismissed itself, stored last", " " + kSite + "a.html " + kSite + "notice1.html", kSite + "notice1.html",
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        delete wNoticeAvailable::current();
        app->Prefs->NotificationURLSAlreadyShown = r.dismissed;
        EXPECT_EQ(shows("true," + r.page + ",,x"), r.shown);
    }
}

// Case A4: the dismissal of a notice whose address lies inside a dismissed
// one is kept, so that it stays away too.
TEST_F(NoticeDismissedByWholeAddress, DismissingANoticeInsideAnotherKeepsIt) {
    const QString ten = kSite + "notice10.html";
    const QString one = kSite + "notice1.html";
    app->Prefs->NotificationURLSAlreadyShown = " " + ten;
    ASSERT_TRUE(shows("true," + one + ",,x"));
    wNoticeAvailable* w = wNoticeAvailable::current();
    w->cbDontShow->setChecked(true);
    w->pbCancel->click();
    EXPECT_EQ(app->Prefs->NotificationURLSAlreadyShown, " " + ten + " " + one);
    delete wNoticeAvailable::current();
    EXPECT_FALSE(shows("true," + one + ",,x"));
    EXPECT_FALSE(shows("true," + ten + ",,x"));
}

// Case A10: a window hidden after a ticked notice, reused for another
// notice, doesn't dismiss that one unasked.
TEST_F(NoticeDismissedByWholeAddress, AReusedWindowAsksAgainForANewNotice) {
    const QString a = kSite + "a.html";
    const QString b = kSite + "b.html";
    ASSERT_TRUE(shows("true," + a + ",,x"));
    wNoticeAvailable* w = wNoticeAvailable::current();
    w->cbDontShow->setChecked(true);
    w->pbCancel->click();
    ASSERT_EQ(app->Prefs->NotificationURLSAlreadyShown, " " + a);
    ASSERT_TRUE(shows("true," + b + ",https://bellwick.example.org/go,x"));
    ASSERT_EQ(wNoticeAvailable::current(), w) << "the hidden window is reused";
    EXPECT_FALSE(w->cbDontShow->isChecked());
    w->pbCancel->click();
    EXPECT_EQ(app->Prefs->NotificationURLSAlreadyShown, " " + a);
    EXPECT_TRUE(shows("true," + b + ",,x")) << "b was never dismissed";
}

}  // namespace
