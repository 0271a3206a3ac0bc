// The category menu the user laid out in the category manager (order,
// dividers, archived categories) after a merge of the user's own older copy
// of the data file, and of another person's file: the older copy's menu
// places, dividers and archive flags are older than the user's and do not
// come back over them, in this run and after a save and a new start.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "windows/categories/CategoryListBox.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

#include <QFile>
#include <QFocusEvent>
#include <QPushButton>

namespace {

class MergedFilesKeepTheCategoryMenu : public OtherPersonsFilesFixture {
protected:
    // The store's categories of the prefix, active ones then archived ones,
    // each with "/" when a divider follows it, the prefix left out.
    QString layout(const QString& prefix) const {
        QStringList active, archived;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name().startsWith(prefix))
                (c->Archived() ? archived : active) << c->Name().mid(prefix.size()) + (c->DividerFollows() ? "/" : "");
        return active.join(',') + " | " + archived.join(',');
    }
    static QString rowsOf(const CategoryListBox* list, const QString& prefix) {
        QStringList out;
        bool after = false;
        for (int i = 0; i < list->RowCount(); ++i) {
            if (list->IsDividerRow(i)) {
                if (after)
                    out << "---";
                continue;
            }
            after = list->RowText(i).startsWith(prefix);
            if (after)
                out << list->RowText(i).mid(prefix.size());
        }
        return out.join(',');
    }
    static int rowNamed(const CategoryListBox* list, const QString& name) {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->RowText(i) == name)
                return i;
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
    static void select(CategoryListBox* list, const QString& name) {
        list->clearSelection();
        const int i = rowNamed(list, name);
        if (i < 0)
            return;
        list->setCurrentItem(list->topLevelItem(i));
        list->topLevelItem(i)->setSelected(true);
    }
    static void focus(QWidget* list) {
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(list, &in);
    }
    void merge(const QString& path) {
        MergeWin& w = open();
        w.DragBox->ReceiveFolder(FolderItem(path));
        ASSERT_EQ(w.DragBox->Files.size(), 1);
        w.MergeBut_Action();
        delete win.data();
    }
};

// A1, A4, D1 with a merge: M Alpha, M Beta, M Gamma, M Delta in
// that order are saved, and a copy of the file is taken. Ten minutes later
// the user puts Gamma first with a divider under it and archives Beta in the
// manager, and saves. Merging the copy, then a file of Dana Lee's, leaves
// Gamma (divider), Alpha, Delta active and Beta archived; the manager opens
// showing so, and so after a save and a new start.
TEST_F(MergedFilesKeepTheCategoryMenu, TheLayoutMadeAfterTheCopyStands) {
    const QString p = QStringLiteral("M ");
    const QString dana = danasFile(QStringLiteral("Dana.bwd"), {QStringLiteral("dana's work")});
    startNewShell();
    loadNewFile();
    int order = 0;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
        auto c = Category::make(p + QString::fromLatin1(name), Currency::fromUnits(40), 0, QString());
        app->CatKeeper->AddNewCategory(c, true);
        c->SetMenuOrder(order++);
    }
    app->CatKeeper->ReorderCategoriesByMenuOrder();
    flush();
    ASSERT_TRUE(File::SaveFile());
    const QString copy = dir->path() + QStringLiteral("/Older copy.bwd");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(dataPath(), copy));
    advance(600);
    {
        CategoryManager_w w;
        auto* item = w.CatBox->takeTopLevelItem(rowNamed(w.CatBox, p + "Gamma"));
        w.CatBox->insertTopLevelItem(0, item);
        focus(w.CatBox);
        select(w.CatBox, p + "Gamma");
        w.CatBox->AddDivider(false);
        select(w.CatBox, p + "Beta");
        w.MoveBut->click();
        w.OKBut->click();
    }
    flush();
    const QString want = "Gamma/,Alpha,Delta | Beta";
    const QString shown = "Gamma,---,Alpha,Delta | Beta";
    ASSERT_EQ(layout(p).toStdString(), want.toStdString());
    ASSERT_TRUE(File::SaveFile());

    for (const auto& [what, file] : {std::pair{"the older copy", copy}, std::pair{"Dana's file", dana}}) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(merge(file));
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass ? "after a save and a new start" : "after the merge");
            EXPECT_EQ(layout(p).toStdString(), want.toStdString());
            {
                CategoryManager_w w;
                EXPECT_EQ((rowsOf(w.CatBox, p) + " | " + rowsOf(w.ArchiveBox, p)).toStdString(), shown.toStdString());
            }
            if (pass == 0) {
                ASSERT_TRUE(File::SaveFile());
                startNewShell();
                ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
                flush();
            }
        }
    }
}

}  // namespace
