// The program's own saves are never taken for another program's change of
// the data file, however the wall clock moved between them: across the
// autumn night's two passes, the skipped spring hour and the year's turn the
// next save and the next auto-save write the user's change without a
// question, and the file reads as unchanged by others after each.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"

namespace {

class OwnSavesAcrossTheClock : public LifeCycleFixture {};

TEST_F(OwnSavesAcrossTheClock, TheNextSaveWritesWithoutAQuestion) {
    QList<ClockEdge> edges = ClockEdges();
    edges.prepend({"an ordinary noon", "2026-06-10 12:00:00 +00:00"});
    for (const bool autoSave : {false, true}) {
        for (const ClockEdge& edge : edges) {
            SCOPED_TRACE(std::string(edge.name) + (autoSave ? ", auto-save" : ", save"));
            LifeCycleFixture::TearDown();
            LifeCycleFixture::SetUp();
            const qint64 edgeMs = localTextMs(QString::fromLatin1(edge.at));
            // An hour of real time before the edge: the first 02:30 for the
            // second, 02:10 before the skipped hour for 03:10 after it.
            clock->setNow(edgeMs - 3600 * 1000);
            auto web = loadNewFile();
            ASSERT_FALSE(app->FileKeeper->hasFileChanged());
            clock->setNow(edgeMs);
            addSession(web, 900, QStringLiteral("after the clock moved"));
            if (autoSave) {
                app->FileKeeper->SetDirty();
                app->FileKeeper->Event_Action();
                EXPECT_FALSE(app->FileKeeper->Dirty);
            } else {
                EXPECT_TRUE(File::SaveFile());
            }
            EXPECT_TRUE(bytesOf(dataPath()).contains("after the clock moved"));
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(fileMessages.isEmpty()) << fileMessages.join(QStringLiteral(" | ")).toStdString();
            EXPECT_FALSE(app->FileKeeper->hasFileChanged());
        }
    }
}

}  // namespace
