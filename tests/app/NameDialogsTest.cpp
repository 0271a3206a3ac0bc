// The dialogs that edit a stored name (a category's in both category
// dialogs, a client's, a project's and its job number) while the same text
// is changed elsewhere (a sync, another window): a field left alone keeps
// the other change, an edit of another part of the text is merged with it,
// and an edit of the same part stands as the later change.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/projects/NewProjectDialog.h"

#include <QLineEdit>

#include <functional>
#include <memory>

namespace {

// One dialog open on a record whose text reads "Design".
struct NameEditor {
    std::function<void(const QString&)> changeElsewhere;
    std::function<QLineEdit*()> field;
    std::function<bool()> ok;
    std::function<QString()> stored;
    // Renames the record out of the way of the next case.
    std::function<void(const QString&)> retire;
    std::shared_ptr<QWidget> dialog;
};

class NameDialogs : public ClientWindowsFixture {
protected:
    enum class Kind { Category, SimpleCategory, Client, ProjectName, JobNumber };

    NameEditor open(Kind kind) {
        NameEditor e;
        if (kind == Kind::Category || kind == Kind::SimpleCategory) {
            auto cat = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
            app->CatKeeper->AddNewCategory(cat, true);
            std::shared_ptr<EditCategoryDialogBase> d;
            if (kind == Kind::Category) {
                auto full = std::make_shared<EditCategoryDialog>();
                full->Init(nullptr, cat);
                d = full;
            } else {
                auto simple = std::make_shared<EditCategoryDialog_old>();
                simple->Init(nullptr, cat);
                d = simple;
            }
            e.changeElsewhere = [cat](const QString& t) { cat->SetName(t); };
            e.field = [d] { return d->Name_f; };
            e.ok = [d] { return d->ChangeCategory(); };
            e.stored = [cat] { return cat->Name(); };
            e.retire = [cat](const QString& t) { cat->SetName(t); };
            e.dialog = d;
        } else if (kind == Kind::Client) {
            auto owned = add(QStringLiteral("Owned %1").arg(++made));
            auto c = client(QStringLiteral("Design"), {owned});
            std::shared_ptr<wClientEdit> d(editor(c));
            e.changeElsewhere = [c](const QString& t) { c->SetName(t); };
            e.field = [d] { return d->tfName; };
            e.ok = [d, c] {
                d->pbOK_Action();
                return true;
            };
            e.stored = [c] { return c->Name(); };
            e.retire = [c](const QString& t) { c->SetName(t); };
            e.dialog = d;
        } else {
            const bool job = kind == Kind::JobNumber;
            auto p = job ? add(QStringLiteral("Job %1").arg(++made), QStringLiteral("Design"))
                         : add(QStringLiteral("Design"), QStringLiteral("D-%1").arg(++made));
            auto d = std::make_shared<NewProjectDialog>(nullptr, p);
            d->setAttribute(Qt::WA_DeleteOnClose, false);
            App* a = app.get();
            e.changeElsewhere = [p, a, job](const QString& t) {
                if (job)
                    p->SetJobNumber(t);
                else
                    ASSERT_TRUE(a->ProjectKeeper->RenameProject(p, t));
            };
            e.field = [d, job] { return job ? d->JobNumberField : d->Name_f; };
            e.ok = [d] { return d->CreateOrModifyProject(); };
            e.stored = [p, job] { return job ? p->JobNumber() : p->Name(); };
            e.retire = [p, a, job](const QString& t) {
                if (job)
                    p->SetJobNumber(t);
                else
                    a->ProjectKeeper->RenameProject(p, t);
            };
            e.dialog = d;
        }
        return e;
    }

    int made = 0;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped{&dialogs};
};

TEST_F(NameDialogs, ATextLeftAloneKeepsAChangeMadeElsewhereAndAnEditIsMergedWithIt) {
    const struct {
        Kind kind;
        const char* name;
    } kinds[] = {{Kind::Category, "Edit A Category"},
                 {Kind::SimpleCategory, "the simple category dialog"},
                 {Kind::Client, "the client editor"},
                 {Kind::ProjectName, "the project dialog's name"},
                 {Kind::JobNumber, "the project dialog's job number"}};
    const struct {
        const char* row;
        QString elsewhere;  // "" for no change elsewhere
        QString typed;      // "" leaves the field alone
        QString result;
    } cases[] = {
        {"left alone", "Web Design", "", "Web Design"},
        {"a word added at the end here, one at the start elsewhere", "Web Design", "Design 2026",
         "Web Design 2026"},
        {"changed here too: the later change stands", "Web Design", "Studio", "Studio"},
        {"changed here only", "", "Studio", "Studio"},
        {"left alone, changed nowhere", "", "", "Design"},
    };
    int n = 0;
    for (const auto& kind : kinds) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.row);
            NameEditor e = open(kind.kind);
            ASSERT_EQ(e.field()->text(), QStringLiteral("Design"));
            if (!c.elsewhere.isEmpty())
                e.changeElsewhere(c.elsewhere);
            if (!c.typed.isEmpty())
                e.field()->setText(c.typed);
            // A job number names one job: typed here, it stands whole as the
            // later change, never spliced with the other side's.
            const QString result = kind.kind == Kind::JobNumber && !c.typed.isEmpty() ? c.typed : c.result;
            dialogs.asked.clear();
            EXPECT_TRUE(e.ok()) << dialogs.asked.join(u'|').toStdString();
            EXPECT_EQ(e.stored(), result);
            EXPECT_EQ(e.field()->text(), result) << "the field shows what was stored";
            e.retire(QStringLiteral("Done %1").arg(++n));
        }
    }
}

}  // namespace
