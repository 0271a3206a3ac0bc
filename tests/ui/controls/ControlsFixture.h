#pragma once

// A headless App with preferences, a stand-in for the desktop's light or dark
// setting, and no colour captured yet. Screenshots go under the test home
// (or BELLWICK_SHOTS_DIR when set, to keep them after the run).

#include "core/App.h"
#include "platform/desktop/ColourScheme.h"
#include "settings/Preferences_o.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestHome.h"
#include "ui/controls/UIStyles.h"

#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

class ControlsFixture : public ::testing::Test {
protected:
    // The application object the test works with: the bare registry unless
    // the test's layer has the shell (WithShell).
    virtual std::unique_ptr<App> makeApp() { return std::make_unique<App>(); }

    void SetUp() override {
        app = makeApp();
        app->Prefs = std::make_shared<Preferences_o>();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        UIStyles::ResetCapturedColors();
    }
    void TearDown() override {
        ColourScheme::setSource(nullptr);
        UIStyles::ResetCapturedColors();
        app.reset();
    }

    // Grabs the widget, saves it as <name>.png and returns the picture at
    // one pixel per point.
    static QImage shot(QWidget* widget, const QString& name) {
        QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
        if (folder.isEmpty())
            folder = TestHome::path() + QStringLiteral("/shots");
        QDir().mkpath(folder);
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        return image;
    }

    std::unique_ptr<App> app;
    std::shared_ptr<ColourScheme::StandInSource> scheme;
};

// "#AARRGGBB" of a colour, for readable failures.
inline std::string argb(const QColor& c) {
    return c.name(QColor::HexArgb).toUpper().toStdString();
}
