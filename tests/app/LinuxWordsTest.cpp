// The texts a user reads on this desktop name its own things: the file
// manager, the system settings, the tray, Ctrl. A word of another system's
// (the Finder, the Dock, the Command key, ...) in any of them fails here
// with the text it stands in.
#include "app/menubar/MenuBar1.h"
#include "integrations/calendar/ciCalPopup.h"
#include "tests/support/LayoutRules.h"
#include "ui/main/StartBut_o.h"
#include "windows/preferences/Pref_win.h"
#include "windows/support/TipsPages.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QRegularExpression kOtherSystems(
    QStringLiteral("\\b(Finder|Mac|Macs|Mac OS|macOS|OS X|Dock|dock|Cmd|CMD|Command[- ]|System Preferences|Apple|"
                   "iCal|[Mm]enu ?bar|Taskbar|TaskBar|Option[- ]click|Control[- ][Cc]lick)\\b"));

QStringList menuCaptions() {
    MenuBar1 bar;
    QStringList out;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        out << menu->title();
        for (QAction* a : menu->actions()) {
            out << a->text();
            if (a->menu())
                walk(a->menu());
        }
    };
    for (QMenu* m : bar.Menus())
        walk(m);
    return out;
}

QStringList preferencesTexts() {
    QStringList out;
    for (const Pref_win::ControlRow& row : Pref_win::ControlTable()) {
        if (row.text)
            out << QString::fromUtf16(row.text);
        if (row.help)
            out << QString::fromUtf16(row.help);
    }
    return out;
}

}  // namespace

TEST(LinuxWords, NoTextAUserReadsNamesAnotherSystemsThings) {
    const struct {
        const char* source;
        QStringList texts;
    } sources[] = {
        {"menus", menuCaptions()},
        {"tips", TipsPages::Dump().split(QLatin1Char('\n'))},
        {"preferences", preferencesTexts()},
        {"start button", {StartBut_o::TagStart1(), StartBut_o::TagStart2(), StartBut_o::TagRunning1(),
                          StartBut_o::TagRunning2(), StartBut_o::TagPaused()}},
        {"calendar chooser", {ciCalPopup::EnableCalendarsMessage()}},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.source);
        ASSERT_FALSE(s.texts.isEmpty()) << s.source;
        QStringList found;
        for (const QString& text : s.texts)
            if (const auto m = kOtherSystems.match(text); m.hasMatch())
                found << m.captured(0) + QStringLiteral(": ") + text;
        EXPECT_NO_FAULTS(found);
    }
}
