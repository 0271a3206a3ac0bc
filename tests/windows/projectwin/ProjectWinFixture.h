#pragma once

#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/SteadyClock.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>
#include <QTest>

// A records world with the project "Design" as the default project, and
// version-1 project windows opened on it; every window is deleted at the end.
class ProjectWinFixture : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        SteadyClock::setSource([this] { return micros; });
        design = newProject(QStringLiteral("Design"));
        support = newProject(QStringLiteral("Support"));
        app->Prefs->SetDefaultProject(design);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* win = qobject_cast<ProjectWin*>(w))
                delete win;
        flush();
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        CloudRecordsFixture::TearDown();
    }
    ProjectWin* open(const std::shared_ptr<Project>& project = nullptr) {
        auto* w = new ProjectWin(project);
        flushAll();
        return w;
    }
    void flushAll() {
        for (int i = 0; i < 3; ++i) {
            flush();
            QTest::qWait(20);
        }
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    std::shared_ptr<Project> design;
    std::shared_ptr<Project> support;
    qint64 micros = 10'000'000;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installedDialogs{&dialogs};
};
