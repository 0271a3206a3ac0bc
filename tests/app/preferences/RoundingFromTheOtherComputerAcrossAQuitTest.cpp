// The rounding the other computer of the account sent is kept by this
// computer's preferences file at the quit: the next start rounds as the
// account does, not as this computer did before the sync.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/changes/DataToFromSync.h"

namespace {

class RoundingFromTheOtherComputerAcrossAQuit : public LifeCycleFixture {};

// C9: down to the minute here; the row brings up to 15 minutes with a
// minimum of 30, or nearest 6 with none.
TEST_F(RoundingFromTheOtherComputerAcrossAQuit, TheNextStartRoundsAsTheRowSaid) {
    const struct {
        const char* mode;
        qint64 increment, minimum;
    } rows[] = {{"up", 15, 30}, {"nearest", 6, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        loadNewFile();
        app->Prefs->Rounding = QStringLiteral("down");
        app->Prefs->RoundIncr = 1;
        app->Prefs->RoundIncrMinimum = 0;
        auto incoming = std::make_shared<DataToFromSync>(QStringLiteral("PREF"), false);
        incoming->AddDataPrivate(QStringLiteral("Rounding"), QString::fromLatin1(row.mode));
        incoming->AddDataPrivate(QStringLiteral("RoundIncr"), row.increment);
        incoming->AddDataPrivate(QStringLiteral("RoundIncrMinimum"), row.minimum);
        app->Prefs->ReceiveBC(QVariant::fromValue(incoming));
        ASSERT_EQ(app->Prefs->RoundIncr.load(), row.increment);
        app->Event_CancelClose();
        startAgain();
        EXPECT_EQ(app->Prefs->Rounding.toStdString(), row.mode);
        EXPECT_EQ(app->Prefs->RoundIncr.load(), row.increment);
        EXPECT_EQ(app->Prefs->RoundIncrMinimum.load(), row.minimum);
    }
}

}  // namespace
