// A project colour chosen in the new-project dialog's colour chooser is the
// colour the project keeps in the data file: black chosen there is kept as
// the near-black the picker makes of it, never read back as "no colour" and
// replaced by the next palette colour.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/stores/ProjectKeeper_o.h"
#include "ui/controls/ColorPicker.h"
#include "windows/projects/NewProjectDialog.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

class ProjectColourFromTheChooser : public ProjectWindowsFixture {};

// E1: "More Colors...", the chooser answered with the colour, OK; the file
// saved and opened again.
TEST_F(ProjectColourFromTheChooser, IsTheColourReadBack) {
    const struct {
        const char* what;
        QColor chosen;
        uint32_t kept;
    } cases[] = {
        {"black", QColor(0, 0, 0), 0x010101},
        {"a dark red", QColor(0x80, 0x10, 0x20), 0x801020},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Coloured ") + QString::fromLatin1(c.what);
        auto* d = new NewProjectDialog(nullptr, nullptr);
        ColorPicker* picker = d->theColorPicker;
        ASSERT_TRUE(picker);
        QObject::connect(picker, &ColorPicker::menuAboutToShow, picker, [](QMenu* menu) {
            QTimer::singleShot(0, menu, [menu] {
                for (QAction* a : menu->actions())
                    if (a->text() == QStringLiteral("More Colors...")) {
                        menu->setActiveAction(a);
                        QTest::keyClick(menu, Qt::Key_Return);
                        return;
                    }
                QTest::keyClick(menu, Qt::Key_Escape);
            });
        }, Qt::SingleShotConnection);
        const QColor chosen = c.chosen;
        QObject::connect(picker, &ColorPicker::chooserAboutToShow, picker, [chosen](QColorDialog* chooser) {
            QTimer::singleShot(0, chooser, [chooser, chosen] {
                chooser->setCurrentColor(chosen);
                chooser->accept();
            });
        }, Qt::SingleShotConnection);
        picker->ShowMenu();
        ASSERT_EQ(picker->MyColor.rgb() & 0xFFFFFF, c.kept);
        d->Name_f->setText(name);
        d->OK_Action();
        flush();
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        const auto back = app->ProjectKeeper->FindProject(name);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->IconColor() & 0xFFFFFF, c.kept);
    }
}

}  // namespace
