// The tips window's "Show Daily Tips" and the preferences window's "Show
// Tips of the Day" edit one setting: each shows what the other changed.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/WaitUntil.h"
#include "windows/preferences/Pref_win.h"
#include "windows/support/TipsWizard.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace {

class TipsBoxFollowsPreferences : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete TipsWizard::current();
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
};

// Case C3.
TEST_F(TipsBoxFollowsPreferences, EachBoxShowsTheOthersChange) {
    app->Prefs->ShowTips = true;
    TipsWizard* tips = TipsWizard::instance();
    tips->show();
    Pref_win* prefs = Pref_win::Instance();
    prefs->show();
    ASSERT_TRUE(tips->ShowTips->isChecked());
    ASSERT_TRUE(prefs->CheckBox3->isChecked());

    prefs->CheckBox3->click();
    EXPECT_FALSE(app->Prefs->ShowTips.load());
    EXPECT_TRUE(waitUntil([&] { return !tips->ShowTips->isChecked(); }, 3000))
        << "the tips window still shows the tips as wanted";

    tips->ShowTips->click();
    EXPECT_TRUE(app->Prefs->ShowTips.load());
    EXPECT_TRUE(waitUntil([&] { return prefs->CheckBox3->isChecked(); }, 3000))
        << "the preferences window still shows the tips as not wanted";
    // Closing the preferences window keeps the tips window's later answer.
    prefs->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app->Prefs->ShowTips.load());
    EXPECT_TRUE(tips->ShowTips->isChecked());
}

}  // namespace
