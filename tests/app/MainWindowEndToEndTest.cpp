// The main window end to end in the real program: a data file with project
// "Design", the window opening idle, timing 90 minutes from the idle panel,
// stopping with the start button, saving, and the saved session read back.
#include "tests/storage/datafile/LifeCycleFixture.h"

#include "model/stores/cSessionKeeper.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MainWindowStandIns.h"
#include "ui/main/StartBut_o.h"
#include "ui/controls/CanvasRetina.h"

#include <QDir>
#include <QTest>

namespace {

// Grabs the window into <name>.png under the test home (or
// BELLWICK_SHOTS_DIR, to keep it after the run).
QImage shot(QWidget* window, const QString& name) {
    QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
    if (folder.isEmpty())
        folder = TestHome::path() + QStringLiteral("/shots");
    QDir().mkpath(folder);
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    return image;
}

}  // namespace

class MainWindowEndToEnd : public LifeCycleFixture {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(w))
                delete main;
        LifeCycleFixture::TearDown();
    }
};

TEST_F(MainWindowEndToEnd, TimeNinetyMinutesOfDesignSaveAndReadItBack) {
    // The data file holding project "Design".
    app->CreateDefaultData();
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(design);

    MainWindow* w = app->GetTopWindow();
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY(w->TheUIState() && w->TheUIState()->MainAreaShowingNothingTiming());
    QTRY_VERIFY(w->IdlePanel()->isVisible());
    EXPECT_FALSE(w->Running());
    shot(w, QStringLiteral("main-idle"));

    ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Design")));
    EXPECT_EQ(w->CurrentProject, design);
    QTest::mouseClick(w->IdlePanel()->PlayButton, Qt::LeftButton, {}, QPoint(16, 16));
    QTRY_VERIFY(w->Running());
    const auto timed = w->CurrentSession();
    ASSERT_EQ(timed->myProject(), design);

    advance(90 * 60);
    // The display's own one-second timer picks up the moved clock.
    QTRY_COMPARE_WITH_TIMEOUT(w->SessionTotal()->text(), QStringLiteral("1h 30m "), 3000);
    EXPECT_EQ(w->GetTitle(), QStringLiteral("Design ...TIMING..."));
    QTRY_VERIFY(w->StartBut()->isVisible());
    shot(w, QStringLiteral("main-play"));

    QTest::mouseClick(w->StartBut(), Qt::LeftButton, {}, QPoint(16, 16));
    QTRY_VERIFY(!w->Running());
    QTRY_VERIFY(w->TheUIState()->MainAreaShowingNothingTiming());
    EXPECT_NE(w->CurrentSession(), timed);
    EXPECT_TRUE(w->CurrentSession()->Invisible()) << "a fresh placeholder";
    EXPECT_EQ(timed->GetTimeUnrounded(), 5400);

    // Every placeholder the window showed: after the stop, in the add state
    // (cancelled, so deleted) and the one current at the save.
    QStringList placeholders{w->CurrentSession()->GetUID()};
    w->IdlePanel()->AddSession();
    placeholders << w->CurrentSession()->GetUID();
    QTRY_VERIFY(w->ControlAs<QWidget>(QStringLiteral("bDone"))->isVisible());
    shot(w, QStringLiteral("main-add"));
    w->bCancel_ButtonPushed();
    QTRY_VERIFY(w->TheUIState()->MainAreaShowingNothingTiming());
    const QString livePlaceholder = w->CurrentSession()->GetUID();
    placeholders << livePlaceholder;
    ASSERT_TRUE(w->CurrentSession()->Invisible());

    ASSERT_TRUE(File::SaveFile());
    const QByteArray saved = bytesOf(dataPath());
    EXPECT_FALSE(saved.contains(livePlaceholder.toUtf8())) << "the live placeholder is not saved";
    // A cancelled placeholder is only a recorded deletion, never a session.
    const qsizetype deletions = saved.indexOf("###Recently Deleted Items:");
    ASSERT_GE(deletions, 0);
    for (const QString& uid : placeholders) {
        const qsizetype at = saved.indexOf(uid.toUtf8());
        EXPECT_TRUE(at < 0 || (at > deletions && saved.indexOf(uid.toUtf8(), at + 1) < 0))
            << uid.toStdString() << " is saved outside the deleted items";
    }
    delete w;

    // The next run on the saved file.
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    auto again = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(again);
    std::vector<std::shared_ptr<Session>> visible;
    for (const auto& s : again->GetAllSessions())
        if (!s->Invisible())
            visible.push_back(s);
    ASSERT_EQ(visible.size(), 1u);
    for (const QString& uid : placeholders)
        EXPECT_EQ(app->SessionKeeper->GetSession(uid), nullptr) << uid.toStdString() << " came back";
    EXPECT_EQ(visible[0]->GetTimeUnrounded(), 5400);
    const Date today = Date::now();
    EXPECT_EQ(visible[0]->TheDate().Year(), today.Year());
    EXPECT_EQ(visible[0]->TheDate().DayOfYear(), today.DayOfYear());
}
