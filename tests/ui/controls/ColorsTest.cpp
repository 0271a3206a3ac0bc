// The project colour palette, the next colour in turn, and the colour picker
// driven headless through its menu and the colour chooser.
#include "tests/ui/controls/ControlsFixture.h"

#include "core/diagnostics/Debug.h"
#include "settings/Colors.h"
#include "ui/controls/ColorPicker.h"

#include <QColorDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// Keeps the order of the list, so comparing the result checks the sequence of the colours as well
// as their names.
QStringList names(const QList<Colors::NamedColor>& colours) {
    QStringList out;
    for (const auto& pair : colours)
        out << pair.first;
    return out;
}

class Palette : public ControlsFixture {};

TEST_F(Palette, NamesColoursAndSortedOrder) {
    const auto colours = Colors::GetColors();
    // An assert, not an expect: the loop below indexes eleven entries, and a shorter list would be
    // read past its end.
    ASSERT_EQ(colours.size(), 11);
    EXPECT_EQ(names(colours), (QStringList{"Soft Red", "Cyan", "Blue", "Mint", "Grey", "Deep Purple", "Green",
                                           "Red", "Purple", "Yellow", "Indigo"}));
    const uint32_t rgb[] = {0xFB4C48, 0x2F99BD, 0x3A64C3, 0x4FB896, 0x343434, 0x672067,
                            0x63B127, 0xD82140, 0xA10B99, 0xFDA60A, 0x5A50B5};
    for (int i = 0; i < 11; ++i) {
        // rgb() carries alpha in its top byte, so the mask leaves the plain colour: 0xFFFB4C48
        // becomes 0xFB4C48. Alpha is checked on its own in the next line.
        EXPECT_EQ(colours[i].second.rgb() & 0xFFFFFF, rgb[i]) << colours[i].first.toStdString();
        EXPECT_EQ(colours[i].second.alpha(), 255);
    }
    // The same eleven names in another order: Grey, fifth in the palette, comes first here. The
    // picker's menu uses this order, while the colour turn follows the unsorted one.
    EXPECT_EQ(names(Colors::GetColorsSorted()),
              (QStringList{"Grey", "Soft Red", "Yellow", "Green", "Mint", "Cyan", "Blue", "Indigo", "Deep Purple",
                           "Purple", "Red"}));
}

// The turn lives only in LastProjectColorUsed: a call looks up the stored text in the palette,
// hands out the entry after it and stores that one in its place.
TEST_F(Palette, NextProjectColourCyclesFromWhereItStopped) {
    struct Row {
        const char* what;
        QString stored;
        uint32_t next;
    };
    // Stored text that matches no palette entry starts again at Soft Red, as empty text does.
    // Letter case is ignored but the form counts: "&h002F99BD" has Cyan's digits and still isn't
    // taken for Cyan.
    const Row rows[] = {
        {"empty", "", 0xFB4C48},
        {"after Soft Red", "#FFFB4C48", 0x2F99BD},
        {"after Yellow", "#FFFDA60A", 0x5A50B5},
        {"after the last, Indigo", "#FF5A50B5", 0xFB4C48},
        {"a colour outside the palette", "#FF123456", 0xFB4C48},
        {"another text form of a palette colour", "&h002F99BD", 0xFB4C48},
        {"after Soft Red stored in lower case", "#fffb4c48", 0x2F99BD},
    };
    for (const Row& row : rows) {
        app->Prefs->LastProjectColorUsed = row.stored;
        const QColor next = Colors::GetNextProjectColor();
        EXPECT_EQ(next.rgb() & 0xFFFFFF, row.next) << row.what;
        // Kept in the preferences file as "#AARRGGBB", opaque, in capitals.
        EXPECT_EQ(app->Prefs->LastProjectColorUsed, QStringLiteral("#FF%1").arg(row.next, 6, 16, QLatin1Char('0')).toUpper())
            << row.what << ": stored";
    }

    // The last row above leaves Cyan stored, so without clearing the cycle would begin at Blue and
    // not match the palette order.
    app->Prefs->LastProjectColorUsed.clear();
    QList<uint32_t> handed;
    // Twelve calls for eleven colours: the last one shows the step from Indigo back to Soft Red.
    for (int i = 0; i < 12; ++i)
        handed << (Colors::GetNextProjectColor().rgb() & 0xFFFFFF);
    QList<uint32_t> palette;
    for (const auto& pair : Colors::GetColors())
        palette << (pair.second.rgb() & 0xFFFFFF);
    EXPECT_EQ(handed.mid(0, 11), palette) << "palette order";
    EXPECT_EQ(handed[11], 0xFB4C48u) << "and round again";
}

TEST_F(Palette, TheLastColourSurvivesAPreferencesRoundTrip) {
    // With nothing stored yet this hands out Soft Red, which makes the next call give Cyan.
    Colors::GetNextProjectColor();
    Colors::GetNextProjectColor();  // Cyan
    EXPECT_EQ(app->Prefs->LastProjectColorUsed, "#FF2F99BD");
    app->Prefs->Write();
    // A fresh object after Write() drops the value held in memory, so what Read() brings back can
    // only come from the file.
    app->Prefs = std::make_shared<Preferences_o>();
    EXPECT_EQ(app->Prefs->LastProjectColorUsed, QString()) << "a new settings object starts empty";
    app->Prefs->Read();
    EXPECT_EQ(app->Prefs->LastProjectColorUsed, "#FF2F99BD") << "read back from the file";
    EXPECT_EQ(Colors::GetNextProjectColor().rgb() & 0xFFFFFF, 0x3A64C3u) << "Blue follows Cyan";
}

TEST_F(Palette, WithoutPreferencesAWarningAndBlack) {
    app->Prefs.reset();
    // Taken before the call so that mid() below looks only at text added since; an earlier warning
    // of the same name can't satisfy the check.
    const QString before = Debug::WarningHistory();
    EXPECT_EQ(argb(Colors::GetNextProjectColor()), "#FF000000");
    EXPECT_TRUE(Debug::WarningHistory().mid(before.size()).contains("Colors.GetNextProjectColor"));
}

class Picker : public ControlsFixture {
protected:
    // Shows the menu and lets `act` handle it once it is up.
    void openMenu(const std::function<void(QMenu*)>& act) {
        // The signal comes before the menu is up, so the zero timer puts act off until events are
        // handled again. The connection is single-shot because the picker serves several rows: a
        // handler left over would run an earlier row's act, whose captured references are gone by
        // then.
        QObject::connect(&picker, &ColorPicker::menuAboutToShow, &picker, [act](QMenu* menu) {
            QTimer::singleShot(0, menu, [menu, act] { act(menu); });
        }, Qt::SingleShotConnection);
        // Callers read the results right after this returns, so act has to close the menu, by a
        // choice or by Escape.
        picker.ShowMenu();
    }
    static QAction* entry(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    // The chooser, once it is up, gets `chosen` (accepted) or is cancelled.
    void answerChooser(std::optional<QColor> chosen) {
        // Must be armed before openMenu(), since the chooser comes up while the menu choice is
        // being handled. The colour is captured by value because the handler runs after this
        // function has returned.
        QObject::connect(&picker, &ColorPicker::chooserAboutToShow, &picker, [this, chosen](QColorDialog* d) {
            chooserTitle = d->windowTitle();
            QTimer::singleShot(0, d, [d, chosen] {
                if (chosen) {
                    d->setCurrentColor(*chosen);
                    d->accept();
                } else {
                    d->reject();
                }
            });
        }, Qt::SingleShotConnection);
    }

    // Declared before the picker, so it is destroyed after it. The other way round, the parent
    // would try to delete a child that is a member, not a heap object.
    QWidget window;
    ColorPicker picker{&window};
    QString chooserTitle;
};

TEST_F(Picker, MenuOfTheSortedPaletteAndMoreColors) {
    QStringList texts;
    openMenu([&](QMenu* menu) {
        for (QAction* a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_FALSE(menu->actions().first()->icon().isNull()) << "palette entries carry their swatch";
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    EXPECT_EQ(texts, (QStringList{"Grey", "Soft Red", "Yellow", "Green", "Mint", "Cyan", "Blue", "Indigo",
                                  "Deep Purple", "Purple", "Red", "-", "More Colors..."}));
}

TEST_F(Picker, ChoicesFromTheMenuAndTheChooser) {
    struct Row {
        const char* what;
        QColor start;
        const char* entry;                // menu entry chosen; null dismisses the menu
        std::optional<QColor> chooser;    // accepted colour; nullopt cancels
        QColor result;
    };
    // Black doesn't come out of the chooser as such: accepted or cancelled at (0, 0, 0), the
    // result is (1, 1, 1). Other colours pass unchanged, and cancelling keeps the starting colour.
    const Row rows[] = {
        {"a palette entry", QColor(0, 0, 0), "Mint", std::nullopt, QColor(0x4F, 0xB8, 0x96)},
        {"More Colors..., black chosen", QColor(0x11, 0x22, 0x33), "More Colors...", QColor(0, 0, 0), QColor(1, 1, 1)},
        {"More Colors..., a colour chosen", QColor(0, 0, 0), "More Colors...", QColor(0x80, 0x10, 0x20),
         QColor(0x80, 0x10, 0x20)},
        {"More Colors..., cancelled at black", QColor(0, 0, 0), "More Colors...", std::nullopt, QColor(1, 1, 1)},
        {"More Colors..., cancelled", QColor(0x11, 0x22, 0x33), "More Colors...", std::nullopt,
         QColor(0x11, 0x22, 0x33)},
        {"menu dismissed", QColor(0x11, 0x22, 0x33), nullptr, std::nullopt, QColor(0x11, 0x22, 0x33)},
    };
    for (const Row& row : rows) {
        picker.Init(row.start);
        // A title left from an earlier row would let the title check below pass even if no chooser
        // had opened.
        chooserTitle.clear();
        // Armed only for rows that open the chooser; otherwise the unused handler would stay
        // connected and answer a later row's chooser.
        if (row.entry && QString(row.entry) == "More Colors...")
            answerChooser(row.chooser);
        const QString last = app->Prefs->LastProjectColorUsed;
        openMenu([&](QMenu* menu) {
            if (row.entry) {
                // Return triggers the highlighted entry, so the choice takes the same path as a
                // user's keyboard.
                menu->setActiveAction(entry(menu, row.entry));
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(argb(picker.MyColor), argb(row.result)) << row.what;
        // Choosing a colour by hand must not move the turn that GetNextProjectColor() continues
        // from.
        EXPECT_EQ(app->Prefs->LastProjectColorUsed, last) << row.what << ": the palette turn is untouched";
        if (row.entry && QString(row.entry) == "More Colors...") {
            EXPECT_EQ(chooserTitle, "Choose a Color") << row.what;
        }
    }
}

TEST_F(Picker, SwatchRingAndDisc) {
    picker.resize(30, 30);
    picker.Init(QColor(0xFB, 0x4C, 0x48));
    const QImage image = shot(&picker, "colour-picker");
    // The samples climb the middle column from the centre at y = 15: disc, disc near its rim at 4,
    // gap at 2, ring at 0.
    EXPECT_EQ(argb(image.pixelColor(15, 15)), "#FFFB4C48") << "the disc";
    EXPECT_EQ(argb(image.pixelColor(15, 4)), "#FFFB4C48") << "the disc reaches 3 pixels from the edge";
    EXPECT_NE(argb(image.pixelColor(15, 2)), "#FFFB4C48") << "a gap between disc and ring";
    const QColor ring = image.pixelColor(15, 0);
    EXPECT_EQ(ring.red(), ring.green()) << "a grey ring";
    // Accepts red from 72 to 198 around 0x87 (135), since the exact shade at the very edge depends
    // on how the ring is smoothed.
    EXPECT_LT(std::abs(ring.red() - 0x87), 0x40) << argb(ring);
    const QImage icon = ColorPicker::GetIcon(QColor(0x63, 0xB1, 0x27)).toImage();
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(argb(icon.pixelColor(8, 8)), "#FF63B127");
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "the corners stay empty";
}

}  // namespace
