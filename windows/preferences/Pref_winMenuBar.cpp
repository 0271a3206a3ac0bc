// The Menu Bar page of the preferences window: how the status item of the
// global menus looks, with an example title over a sample of the menu bar.

#include "windows/preferences/Pref_win.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/globalmenus/UtilsMenus.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "windows/preferences/PrefNumbers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {

App* app() {
    return App::instance();
}

Preferences_o& prefs() {
    App* a = app();
    if (!a || !a->Prefs)
        throw NilObjectException(QStringLiteral("Pref_win: no preferences"));
    return *a->Prefs;
}

void updateMenus() {
    if (App* a = app())
        a->UpdateMenusAndDock();
}

// Our own picture of a menu-bar strip, 274 x 25 points: a light bar with a
// play symbol where the status item sits.
QPixmap menubarsample() {
    QPixmap pixmap(274, 25);
    pixmap.fill(QColor(0xEC, 0xEC, 0xEC));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xC8, 0xC8, 0xC8));
    p.drawLine(0, 24, 274, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    const QPointF play[3] = {{9, 7}, {9, 18}, {18, 12.5}};
    p.drawPolygon(play, 3);
    return pixmap;
}

}  // namespace

void Pref_win::wireMenuBar() {
    GlobalIconExample = Control<QLabel>(QStringLiteral("GlobalIconExample"));
    GlobalIconText = Control<QLabel>(QStringLiteral("GlobalIconText"));
    sTextSize = Control<QSlider>(QStringLiteral("sTextSize"));
    MenuBar1 = Control<QCheckBox>(QStringLiteral("MenuBar1"));
    ShowTimeBox = Control<QCheckBox>(QStringLiteral("ShowTimeBox"));
    MenuBar2 = Control<QCheckBox>(QStringLiteral("MenuBar2"));
    MenuBar3 = Control<QCheckBox>(QStringLiteral("MenuBar3"));
    Menubar4 = Control<QLineEdit>(QStringLiteral("Menubar4"));
    Menubar4b = Control<QLabel>(QStringLiteral("Menubar4b"));

    QPalette pal = GlobalIconText->palette();
    pal.setColor(QPalette::WindowText, QColor(0x04, 0x04, 0x04));
    GlobalIconText->setPalette(pal);
    // Digits only, of any script: the user's own digits (Arabic-Indic, full
    // width) are read as the other number fields read them; refused here they
    // left the field empty, and an empty field cuts the name to nothing. The
    // field's length takes two as typed (showWhole widens it for a longer
    // stored length).
    Menubar4->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d*"), QRegularExpression::UseUnicodePropertiesOption), Menubar4));
    sTextSize->setRange(11, 14);
    sTextSize->setSingleStep(1);
    sTextSize->setPageStep(1);
    sTextSize->setTickPosition(QSlider::TicksBelow);
    sTextSize->setTickInterval(1);
    sTextSize->setValue(21);  // the design's value: the slider keeps it within 11 to 14

    connect(MenuBar1, &QCheckBox::toggled, this, [this](bool on) {
        prefs().MenuLetShowIcon = on;
        updateMenus();
        UpdateGlobalIconExample();
        for (QWidget* w : std::initializer_list<QWidget*>{MenuBar2, MenuBar3, Menubar4, Menubar4b, ShowTimeBox})
            w->setEnabled(on);
    });
    connect(ShowTimeBox, &QCheckBox::toggled, this, [this](bool on) {
        prefs().MenuLetShowTime = on;
        updateMenus();
        UpdateGlobalIconExample();
    });
    connect(MenuBar2, &QCheckBox::toggled, this, [this](bool on) {
        prefs().MenuLetShowName = on;
        updateMenus();
        UpdateGlobalIconExample();
        for (QWidget* w : std::initializer_list<QWidget*>{MenuBar3, Menubar4, Menubar4b})
            w->setEnabled(on);
    });
    connect(MenuBar3, &QCheckBox::toggled, this, [this](bool on) {
        prefs().MenuLetNameMaxLengthEnabled = on;
        Menubar4->setEnabled(on);
        Menubar4b->setEnabled(on);
        updateMenus();
        UpdateGlobalIconExample();
    });
    connect(Menubar4, &QLineEdit::textChanged, this, [this] {
        prefs().MenuLetNameMaxLength = PrefNumbers::Truncate<int>(PrefNumbers::ToNumber(Menubar4->text()));
        updateMenus();
        // Filling the field on opening leaves the example to the boxes: with
        // all four stored off it keeps its design text.
        if (!mOpening)
            UpdateGlobalIconExample();
    });
    connect(sTextSize, &QSlider::valueChanged, this, [this](int position) { sTextSize_ValueChanged(position); });
}

void Pref_win::GlobalIconExample_Open() {
    GlobalIconExample->setPixmap(menubarsample());
    // The example title lies over the sample.
    GlobalIconText->raise();
}

void Pref_win::MenuBarBox_Open() {
    if (!mOpening)
        return;
    Preferences_o& p = prefs();
    const QString name = QString::fromLatin1(mOpening->name);
    bool on = false;
    if (name == QLatin1String("MenuBar1"))
        on = p.MenuLetShowIcon;
    else if (name == QLatin1String("ShowTimeBox"))
        on = p.MenuLetShowTime;
    else if (name == QLatin1String("MenuBar2"))
        on = p.MenuLetShowName;
    else
        on = p.MenuLetNameMaxLengthEnabled;
    Control<QCheckBox>(name)->setChecked(on);
}

void Pref_win::Menubar4_Open() {
    showWhole(Menubar4, QString::number(prefs().MenuLetNameMaxLength.load()), kMenuNameLengthLength);
}

// The slider shows the step of the stored size and stores nothing: a size
// between the steps' (12, 15, 20) stays until the user moves the slider, and
// the example shows it.
void Pref_win::sTextSize_Open() {
    const int64_t size = prefs().MacMenuLetTextSize;
    {
        const QSignalBlocker quiet(sTextSize);
        sTextSize->setValue(size >= 18 ? 14 : size >= 13 ? 13 : size >= 11 ? 12 : 11);
    }
    if (size > 0) {
        QFont f = GlobalIconText->font();
        f.setPointSize(int(std::min<int64_t>(size, 1000)));
        GlobalIconText->setFont(f);
    }
}

void Pref_win::sTextSize_ValueChanged(int position) {
    static const int sizes[] = {9, 11, 13, 18};
    if (position < 11 || position > 14) {
        Debug::Warning(QStringLiteral("Pref_win.sTextSize.ValueChanged bad slider value"), 3);
        return;
    }
    const int size = sizes[position - 11];
    QFont f = GlobalIconText->font();
    f.setPointSize(size);
    GlobalIconText->setFont(f);
    prefs().MacMenuLetTextSize = size;
    if (App* a = app(); a && a->GlobalMenu) {
        a->GlobalMenu->ClearCache();
        a->GlobalMenu->UpdateMenus();
    }
}

void Pref_win::UpdateGlobalIconExample() {
    GlobalIconText->setText(Utils::GetMenuIconTitle(QStringLiteral("Example Project"), 1000));
    const bool show = prefs().MenuLetShowIcon;
    GlobalIconText->setVisible(show);
    GlobalIconExample->setVisible(show);
}
