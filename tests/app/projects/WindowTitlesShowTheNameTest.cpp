// The titles of the windows named for a project or a category show the name
// as stored, with every character: a name holding "[*]" (the job number "*"
// shown in the name) is not taken for the window system's modified mark and
// dropped from the title.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "tests/support/QtPrinters.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "windows/projectwin/ProjectWin.h"

#include <QPushButton>
#include <QWindow>

namespace {

using WindowTitlesShowTheName = ProjectWindowsFixture;

// The title the window system shows.
QString shownTitle(QWidget* w) {
    return w->windowHandle() ? w->windowHandle()->title() : QStringLiteral("(no window)");
}

// D14 (added after the first cases).
TEST_F(WindowTitlesShowTheName, ANameHoldingTheModifiedMarkIsShownWhole) {
    const struct {
        const char* name;
        const char* job;
    } rows[] = {
        {"[*] Website", "*"},
        {"Website [*]", "*"},
        {"A [*][*] B", ""},
        {"Plain", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromUtf8(row.name);
        auto p = add(name, QString::fromUtf8(row.job));
        ASSERT_EQ(p->Name(), name);
        QPointer<ProjectNotes> notes = notesOn(p);
        EXPECT_EQ(shownTitle(notes), name + QStringLiteral(" Notes"));
        notes->pbCancel->click();
        ASSERT_TRUE(waitUntil([&] { return notes.isNull(); }, 5000));
        NewProjectDialog* d = dialogOn(p);
        d->show();
        EXPECT_EQ(shownTitle(d), QStringLiteral("Edit Project ") + name);
        QPointer<ProjectNotes> open = notesOn(p);
        // Renamed elsewhere while both are open: the new name, whole.
        p->SetName(name + QStringLiteral(" 2"));
        flush();
        ASSERT_TRUE(waitUntil([&] { return shownTitle(d) == QStringLiteral("Edit Project ") + name + " 2"; }, 5000))
            << shownTitle(d).toStdString();
        ASSERT_TRUE(waitUntil([&] { return shownTitle(open) == name + " 2 Notes"; }, 5000))
            << shownTitle(open).toStdString();
        open->pbCancel->click();
        ASSERT_TRUE(waitUntil([&] { return open.isNull(); }, 5000));
        QPointer<ProjectNotes> again = notesOn(p);
        EXPECT_EQ(shownTitle(again), name + QStringLiteral(" 2 Notes"));
        again->pbCancel->click();
        ASSERT_TRUE(waitUntil([&] { return again.isNull(); }, 5000));
    }
}

TEST_F(WindowTitlesShowTheName, TheProjectWindowAndTheDeleteCategoryDialogShowTheNameWhole) {
    for (const char* written : {"[*] Website", "Website [*]", "A [*][*] B"}) {
        SCOPED_TRACE(written);
        const QString name = QString::fromUtf8(written);
        auto p = add(name, QStringLiteral("*"));
        ASSERT_EQ(p->Name(), name);
        std::unique_ptr<ProjectWin> w(new ProjectWin(p));
        w->show();
        EXPECT_EQ(shownTitle(w.get()), name + QLatin1Char(' '));

        auto c = Category::make(name, Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(c, false);
        Delete_ChangeCat d(c, nullptr);
        d.show();
        EXPECT_EQ(shownTitle(&d), QStringLiteral("Delete Category ") + name);
    }
}

}  // namespace
