// Sessions marked done by an export reach every other window at once: a
// window that hides done sessions drops them, one that shows them shows
// them done, however many the export marked (one, a list's worth, or
// hundreds at once, which the list sets under one freeze).
#include "tests/app/MainWindowProgramFixture.h"

#include "core/bus/Broadcaster.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "reports/export/ExportReport.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeZone>

namespace {

class MarkedDoneReachesTheOtherWindows : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(18, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ExportReport*>(w) != nullptr;
    }
    void flush() {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            s->Bus()->ProcessQueue(true);
        app->ProjectKeeper->myBroadcaster->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
        QCoreApplication::processEvents();
    }
    // A main window on Design, showing or hiding done sessions.
    MainWindow* windowOnDesign(bool showDone) {
        auto* w = new MainWindow(design);
        w->show();
        ModeState* mode = w->TheUIState()->GetCurrentState();
        mode->ViewData()->SetShowComplete(showDone);
        w->SessionBox()->SetStateFromUI(mode);
        flush();
        return w;
    }
    // The sessions a list shows, and how many of them it shows done.
    static std::pair<int, int> shown(SessionBox_o& list) {
        int sessions = 0, done = 0;
        for (int i = 0; i < list.ListCount(); ++i)
            if (const auto s = list.GetSession(i); s && !s->Invisible()) {
                ++sessions;
                done += s->GetTicked() ? 1 : 0;
            }
        return {sessions, done};
    }
};

// E33-R6-A2 (added after the first cases ran).
TEST_F(MarkedDoneReachesTheOtherWindows, EveryOpenWindowShowsTheExportMarkedDone) {
    int made = 0;
    for (const int count : {1, 21, 22, 500}) {
        SCOPED_TRACE(count);
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible())
                s->SetTicked(false);
        // Today, a minute each, one after the other.
        for (; made < count; ++made)
            design->AddSession(Date::fromLocalFields(2026, 3, 20, 8 + made / 60, made % 60), 60,
                               QStringLiteral("work %1").arg(made), nullptr, Currency(), Currency(), QString(), true,
                               false, nullptr, false, QString(), true, false);
        flush();
        MainWindow* exporting = windowOnDesign(true);
        MainWindow* hiding = windowOnDesign(false);
        MainWindow* showing = windowOnDesign(true);
        ASSERT_EQ(shown(*hiding->SessionBox()), std::make_pair(count, 0)) << "every session is open to begin with";
        ASSERT_EQ(shown(*showing->SessionBox()), std::make_pair(count, 0));

        app->Prefs->ExportMarkSessionsAsReported = true;
        auto* w = new ExportReport;
        w->Constructor(exporting->SessionBox());
        w->ExportAll->setChecked(true);
        w->PushButton3->click();
        flush();
        ASSERT_FALSE(QApplication::clipboard()->text().isEmpty());

        EXPECT_EQ(shown(*exporting->SessionBox()), std::make_pair(count, count));
        EXPECT_EQ(shown(*hiding->SessionBox()), std::make_pair(0, 0)) << "the done sessions leave the list";
        EXPECT_EQ(shown(*showing->SessionBox()), std::make_pair(count, count)) << "the list shows them done";
        MainWindow* fresh = windowOnDesign(false);
        EXPECT_EQ(shown(*fresh->SessionBox()), std::make_pair(0, 0));
        for (QWidget* x : std::initializer_list<QWidget*>{w, exporting, hiding, showing, fresh})
            delete x;
    }
}

}  // namespace
