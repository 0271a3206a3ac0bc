// The graph colours page of the preferences window (panel 3): three sliders
// for the colours of the pie charts by category and by team member, with an
// example chart. No toolbar item leads here; the page is made and loaded with
// the window all the same.

#include "windows/preferences/Pref_win.h"

#include "core/App.h"
#include "platform/RuntimeException.h"
#include "reports/chart/Graph.h"
#include "settings/Preferences_o.h"
#include "windows/preferences/PrefNumbers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

namespace {

Preferences_o& prefs() {
    App* a = App::instance();
    if (!a || !a->Prefs)
        throw NilObjectException(QStringLiteral("Pref_win: no preferences"));
    return *a->Prefs;
}

// The design's point sizes are those of a desktop whose system font is 13
// points; here they scale with the application's font.
double designPoints(double points) {
    const double system = QApplication::font().pointSizeF();
    return system > 0 ? points * system / 13.0 : points;
}

struct SliderRange {
    int minimum, maximum, pageStep;
};

}  // namespace

void Pref_win::wireGraphColors() {
    RoundRectangle1 = Control(QStringLiteral("RoundRectangle1"));
    TheGraph = Control<Graph>(QStringLiteral("TheGraph"));
    ColorWildness = Control<QSlider>(QStringLiteral("ColorWildness"));
    StartColor = Control<QSlider>(QStringLiteral("StartColor"));
    Darkness = Control<QSlider>(QStringLiteral("Darkness"));
    Wildness = Control<QLabel>(QStringLiteral("Wildness"));
    HueText = Control<QLabel>(QStringLiteral("HueText"));
    ShadeText = Control<QLabel>(QStringLiteral("ShadeText"));
    BevelButton1 = Control<QPushButton>(QStringLiteral("BevelButton1"));

    TheGraph->setFocusPolicy(Qt::NoFocus);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    for (const ControlRow& row : ControlTable()) {
        if (row.page != 3 || row.extra <= 0)
            continue;
        QWidget* w = Control(QString::fromLatin1(row.name));
        QFont f = w->font();
        f.setPointSizeF(designPoints(row.extra));
        w->setFont(f);
    }
    for (QLabel* readout : {Wildness, HueText, ShadeText}) {
        QPalette pal = readout->palette();
        pal.setColor(QPalette::WindowText, QColor(0x7D, 0x7D, 0x7D));
        readout->setPalette(pal);
    }
    const std::pair<QSlider*, SliderRange> sliders[] = {
        {ColorWildness, {1, 20, 5}}, {StartColor, {0, 88, 20}}, {Darkness, {10, 100, 20}}};
    for (const auto& [slider, range] : sliders) {
        slider->setRange(range.minimum, range.maximum);
        slider->setSingleStep(1);
        slider->setPageStep(range.pageStep);
        slider->setTickPosition(QSlider::NoTicks);
        connect(slider, &QSlider::valueChanged, this,
                [this, s = slider](int position) { graphSlider_ValueChanged(s, position); });
    }
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
}

void Pref_win::TheGraph_Open() {
    // The chart lies inside the white frame, where it stood on the page.
    const QPoint at = TheGraph->pos() - RoundRectangle1->pos();
    TheGraph->setParent(RoundRectangle1);
    TheGraph->move(at);
    TheGraph->show();
    SetGraphValues();
}

void Pref_win::ColorWildness_Open() {
    graphSlider_Open(ColorWildness, prefs().GraphColorChange);
}

void Pref_win::StartColor_Open() {
    graphSlider_Open(StartColor, prefs().GraphStartColor);
}

void Pref_win::Darkness_Open() {
    graphSlider_Open(Darkness, prefs().GraphColorDarkness);
}

// Rounded, so that 0.29 (28.999… hundredths in binary) shows 29; a setting
// beyond the slider shows its end. Loading stores nothing: opening the window
// never changes a colour.
void Pref_win::graphSlider_Open(QSlider* slider, double setting) {
    Freeze = true;
    slider->setValue(PrefNumbers::SliderPosition(setting, 100, slider->minimum(), slider->maximum()));
    Freeze = false;
}

void Pref_win::graphSlider_ValueChanged(QSlider* slider, int position) {
    if (!Freeze) {
        Preferences_o& p = prefs();
        const double setting = position / 100.0;
        if (slider == ColorWildness)
            p.GraphColorChange = setting;
        else if (slider == StartColor)
            p.GraphStartColor = setting;
        else
            p.GraphColorDarkness = setting;
    }
    SetGraphValues();
    QLabel* readout = slider == ColorWildness ? Wildness : slider == StartColor ? HueText : ShadeText;
    readout->setText(QString::number(position));
}

void Pref_win::SetGraphValues() {
    if (!TheGraph)
        return;
    TheGraph->SetNames({QStringLiteral("Project A"), QStringLiteral("Project B"), QStringLiteral("Project C"),
                        QStringLiteral("Project D"), QStringLiteral("Project E"), QStringLiteral("Project F"),
                        QStringLiteral("Project G")});
    TheGraph->SetValues({24, 9, 2, 5, 11, 2, 5}, true);
    TheGraph->Update();
    // The chart computes only while its window shows; the example repaints
    // with its new colours all the same.
    TheGraph->update();
}

void Pref_win::BevelButton1_Action() {
    Preferences_o& p = prefs();
    p.SetDefaultGraphColor();
    Darkness->setValue(PrefNumbers::SliderPosition(p.GraphColorDarkness, 100, Darkness->minimum(), Darkness->maximum()));
    ColorWildness->setValue(
        PrefNumbers::SliderPosition(p.GraphColorChange, 100, ColorWildness->minimum(), ColorWildness->maximum()));
    StartColor->setValue(
        PrefNumbers::SliderPosition(p.GraphStartColor, 100, StartColor->minimum(), StartColor->maximum()));
    SetGraphValues();
}

void Pref_win::ShowGraphColorsPageForTests() {
    resizePage(613);
    showPage(3);
}
