#pragma once

// The real program headless (LifeCycleFixture's App made by its own Init,
// scripted dialogs, a recording desktop shell, a standing clock) with the
// developer switch on, a Tester window shown, the developer trace captured
// and the timer sounds recorded.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WaitUntil.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "devtools/DeveloperSwitch.h"
#include "devtools/GrepTester.h"
#include "devtools/LineEndingDisplayer.h"
#include "devtools/Tester.h"
#include "devtools/cTestWait.h"
#include "platform/sound/SoundPlayer.h"
#include "windows/devicesync/XMLTest.h"
#include "windows/support/BellwickiOSAvailable.h"
#include "windows/support/Open_Quit_win.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class TesterFixture : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        DeveloperSwitch::SetForTests(true);
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { queuedBoxes << m; });
        tester = new Tester;
        tester->show();
    }
    void TearDown() override {
        Tester::ProbeHook() = {};
        ModuleMsgBoxThreadSafe::setPresenter({});
        DeveloperSwitch::SetForTests(std::nullopt);
        MainWindowProgram::TearDown();
    }
    bool closesAtEnd(QWidget* w) const override {
        if (Shell::instance() && w == Shell::instance()->NoFileWindow.get())
            return false;
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<Tester*>(w) || qobject_cast<GrepTester*>(w) ||
               qobject_cast<LineEndingDisplayer*>(w) || qobject_cast<XMLTest*>(w) ||
               qobject_cast<BellwickiOSAvailable*>(w);
    }

    // Loads the data file holding "Design" (which closes every window), then
    // opens a fresh Tester. Call under ASSERT_NO_FATAL_FAILURE.
    void loadDesign() {
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        ASSERT_TRUE(waitUntil([&] { return tester.isNull(); }));
        tester = new Tester;
        tester->show();
    }

    // Presses a control of the Tester as a user would.
    void press(const char* name) {
        QWidget* w = tester->Control(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->click();
        else
            FAIL() << name << " is no button";
    }
    void input(const QString& text) { tester->eInput->setPlainText(text); }
    QString output() const { return tester->eOutput->toPlainText(); }
    // Top-level windows of a kind that are open.
    template <class W>
    static int openCount() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<W*>(w) && w->isVisible())
                ++n;
        return n;
    }

    LogCapture log;
    RecordingSoundPlayer sounds;
    ScopedSoundPlayer installedSounds{&sounds};
    QStringList queuedBoxes;
    QPointer<Tester> tester;
};
