#include "tests/windows/preferences/PrefWinFixture.h"

#include "reports/chart/Graph.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

class PrefWinGraphColors : public PrefWinFixture {
protected:
    void SetUp() override {
        PrefWinFixture::SetUp();
        app->Prefs->SetDefaultProject(website);
        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
        app->Prefs->SetDefaultGraphColor();
    }

    // The example chart's slice colours against the hues expected, at the
    // brightness given.
    static void expectHues(const Graph& g, const QList<double>& hues, double value) {
        ASSERT_EQ(g.Colors.size(), hues.size());
        for (qsizetype i = 0; i < hues.size(); ++i) {
            SCOPED_TRACE(i);
            // Hue 1.0 is the red of 0.
            const double hue = hues[i] >= 1.0 ? hues[i] - 1.0 : hues[i];
            const QColor expected = QColor::fromHsvF(float(hue), 1.0f, float(value));
            EXPECT_NEAR(g.Colors[i].redF(), expected.redF(), 0.01);
            EXPECT_NEAR(g.Colors[i].greenF(), expected.greenF(), 0.01);
            EXPECT_NEAR(g.Colors[i].blueF(), expected.blueF(), 0.01);
            EXPECT_EQ(g.Colors[i].alpha(), 255);
        }
    }
};

TEST_F(PrefWinGraphColors, LoadingTheDefaultsAndTheExampleChart) {
    Pref_win* w = open();
    EXPECT_EQ(w->ColorWildness->value(), 12);
    EXPECT_EQ(w->StartColor->value(), 0);
    EXPECT_EQ(w->Darkness->value(), 90);
    EXPECT_EQ(app->Prefs->GraphColorChange.load(), 0.12);
    EXPECT_EQ(app->Prefs->GraphStartColor.load(), 0.0);
    EXPECT_EQ(app->Prefs->GraphColorDarkness.load(), 0.9);

    // The chart lies in the white frame where the page placed it, and shows
    // the seven samples in their order with the generated colours.
    EXPECT_EQ(w->TheGraph->parentWidget(), w->RoundRectangle1);
    EXPECT_EQ(w->TheGraph->mapTo(w->Content, QPoint(0, 0)), QPoint(176, 62));
    EXPECT_EQ(w->TheGraph->Names,
              QStringList({"Project A", "Project B", "Project C", "Project D", "Project E", "Project F", "Project G"}));
    EXPECT_EQ(w->TheGraph->Values, QList<double>({24, 9, 2, 5, 11, 2, 5}));
    expectHues(*w->TheGraph, {0, 0.12, 0.24, 0.36, 0.48, 0.60, 0.72}, 0.9);
    EXPECT_EQ(w->TheGraph->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w->TabPanel1->currentIndex(), 0) << "no page change shows the colours";
}

TEST_F(PrefWinGraphColors, StoredSettingsReloadWithoutChange) {
    // 0.29 × 100 is 28.999… in binary: truncating would show 28 and store 0.28
    // at the first change; five openings keep 0.29.
    app->Prefs->GraphStartColor = 0.29;
    app->Prefs->GraphColorDarkness = 0.29;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Pref_win* w = open();
        EXPECT_EQ(w->StartColor->value(), 29);
        EXPECT_EQ(w->Darkness->value(), 29);
        delete w;
        EXPECT_EQ(app->Prefs->GraphStartColor.load(), 0.29);
        EXPECT_EQ(app->Prefs->GraphColorDarkness.load(), 0.29);
    }

    // Settings beyond a slider show its end, and opening stores nothing.
    struct Row {
        const char* name;
        std::atomic<double> Preferences_o::*setting;
        double stored;
        QSlider* Pref_win::*slider;
        int position;
    };
    const Row rows[] = {
        {"shade 1.5", &Preferences_o::GraphColorDarkness, 1.5, &Pref_win::Darkness, 100},
        {"shade 0.05", &Preferences_o::GraphColorDarkness, 0.05, &Pref_win::Darkness, 10},
        {"hue 0.95", &Preferences_o::GraphStartColor, 0.95, &Pref_win::StartColor, 88},
        {"style 0.5", &Preferences_o::GraphColorChange, 0.5, &Pref_win::ColorWildness, 20},
        {"style 0", &Preferences_o::GraphColorChange, 0.0, &Pref_win::ColorWildness, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->SetDefaultGraphColor();
        (app->Prefs.get()->*row.setting) = row.stored;
        Pref_win* w = open();
        EXPECT_EQ((w->*row.slider)->value(), row.position);
        delete w;
        EXPECT_EQ((app->Prefs.get()->*row.setting).load(), row.stored);
    }

    // A negative hue read from the preferences file is raised to 0 by the
    // preferences' bounds; the slider shows 0.
    app->Prefs->SetDefaultGraphColor();
    app->Prefs->GraphStartColor = -0.2;
    app->Prefs->FixBounds();
    Pref_win* w = open();
    EXPECT_EQ(w->StartColor->value(), 0);
    EXPECT_EQ(app->Prefs->GraphStartColor.load(), 0.0);
}

TEST_F(PrefWinGraphColors, MovingSlidersStoresAndRecolours) {
    Pref_win* w = open();
    struct Row {
        const char* name;
        int start, style, shade;
        QList<double> hues;
    };
    const Row rows[] = {
        // Each sum above 1 loses 1: with a step of 0.20 the colours repeat
        // after five slices.
        {"hue 88, style 20", 88, 20, 90, {0.88, 0.08, 0.28, 0.48, 0.68, 0.88, 0.08}},
        // A sum of exactly 1 stays 1, the red of 0.
        {"hue 80, style 20", 80, 20, 90, {0.80, 1.00, 0.20, 0.40, 0.60, 0.80, 1.00}},
        {"shade at its minimum", 0, 12, 10, {0, 0.12, 0.24, 0.36, 0.48, 0.60, 0.72}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // As a drag does: every step is stored and recolours the chart.
        w->StartColor->setValue(row.start);
        w->ColorWildness->setValue(row.style);
        w->Darkness->setValue(row.shade);
        EXPECT_DOUBLE_EQ(app->Prefs->GraphStartColor.load(), row.start / 100.0);
        EXPECT_DOUBLE_EQ(app->Prefs->GraphColorChange.load(), row.style / 100.0);
        EXPECT_DOUBLE_EQ(app->Prefs->GraphColorDarkness.load(), row.shade / 100.0);
        expectHues(*w->TheGraph, row.hues, row.shade / 100.0);
        EXPECT_EQ(w->HueText->text(), QString::number(row.start));
        EXPECT_EQ(w->Wildness->text(), QString::number(row.style));
        EXPECT_EQ(w->ShadeText->text(), QString::number(row.shade));
        EXPECT_TRUE(w->HueText->isHidden());
    }

    // Every position survives storing and reloading.
    w->StartColor->setValue(57);
    delete w;
    w = open();
    EXPECT_EQ(w->StartColor->value(), 57);
    EXPECT_EQ(w->Darkness->value(), 10);

    // Restoring the defaults after changes.
    w->BevelButton1->click();
    EXPECT_EQ(w->Darkness->value(), 90);
    EXPECT_EQ(w->ColorWildness->value(), 12);
    EXPECT_EQ(w->StartColor->value(), 0);
    EXPECT_DOUBLE_EQ(app->Prefs->GraphColorChange.load(), 0.12);
    EXPECT_DOUBLE_EQ(app->Prefs->GraphStartColor.load(), 0.0);
    EXPECT_DOUBLE_EQ(app->Prefs->GraphColorDarkness.load(), 0.9);
    expectHues(*w->TheGraph, {0, 0.12, 0.24, 0.36, 0.48, 0.60, 0.72}, 0.9);

    const QString dir = qEnvironmentVariable("BELLWICK_GRAB_DIR");
    if (!dir.isEmpty()) {
        w->ShowGraphColorsPageForTests();
        w->grab().save(QDir(dir).filePath(QStringLiteral("graph-colours.png")));
    }
}

}  // namespace
