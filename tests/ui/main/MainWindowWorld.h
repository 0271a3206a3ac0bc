#pragma once

// The records of CloudRecordsFixture with what a main window needs around it:
// a 24-hour English locale ("03:05"), a stand-in colour scheme, a steady
// clock of the test's own, the project "Design" as the default project, and
// scripted dialogs that count beeps. Every main window left open is deleted
// at the end.

#include "tests/sync/CloudRecordsFixture.h"

#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/SteadyClock.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>

class MainWindowWorld : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        SteadyClock::setSource([this] { return micros; });
        design = newProject(QStringLiteral("Design"));
        app->Prefs->SetDefaultProject(design);
    }
    void TearDown() override {
        QList<QPointer<QWidget>> ours;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (closesAtEnd(w))
                ours << w;
        for (const QPointer<QWidget>& w : ours)
            delete w.data();
        flush();
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        QLocale::setDefault(QLocale::system());
        CloudRecordsFixture::TearDown();
    }
    // The top-level windows deleted at the end.
    virtual bool closesAtEnd(QWidget* w) const { return qobject_cast<MainWindow*>(w) != nullptr; }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    qint64 micros = 10'000'000;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installedDialogs{&dialogs};
    std::shared_ptr<Project> design;
};
