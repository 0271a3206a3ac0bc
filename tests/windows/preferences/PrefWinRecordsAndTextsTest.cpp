// What the preferences window does with the records and texts it holds
// while it is open: a default project deleted meanwhile, a team member
// renamed by a sync meanwhile, texts at the length limits of the window's
// fields, numbers typed in other locales. Each case closes the window (it
// writes the preferences file) and, where a setting could be lost, reads the
// file again as the next start does.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TypeText.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PrefWinRecordsAndTexts : public PrefWinFixture {
protected:
    // Clears the field and types the text key by key, as the user does.
    static void typeKeys(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

// 39-03: the default project is deleted while the General page shows it.
TEST_F(PrefWinRecordsAndTexts, ADefaultProjectDeletedWhileTheWindowIsOpen) {
    auto garden = newProject(QStringLiteral("Garden"));
    app->Prefs->SetDefaultProject(website);
    Pref_win* w = openOn("tbGeneral");
    ASSERT_TRUE(app->ProjectKeeper->Delete(website));
    QCoreApplication::processEvents();
    for (int i = 0; i < w->DefaultProjPop->count(); ++i)
        EXPECT_NE(w->DefaultProjPop->ProjectAt(i), website) << "the popup still offers the deleted project";
    const auto next = closeAndStartAgain(w);
    EXPECT_EQ(app->Prefs->GetDefaultProject(), garden);
    EXPECT_EQ(next->DefaultProjectName.toStdString(), "Garden");
}

// 39r4-G4 (added after the first cases ran): the project just chosen as the
// default is merged into another (once, then that one into a third) while
// the window is open; the close keeps the project its sessions went to,
// never the merged one, the old default or a namesake.
TEST_F(PrefWinRecordsAndTexts, AChosenDefaultProjectMergedWhileTheWindowIsOpen) {
    struct Row {
        const char* name;
        int merges;
        const char* expected;
    };
    const Row rows[] = {{"merged once", 1, "Acme Corp"}, {"merged twice", 2, "Acme Group"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto acme = newProject(QStringLiteral("Acme"));
        auto corp = newProject(QStringLiteral("Acme Corp"));
        auto group = newProject(QStringLiteral("Acme Group"));
        auto twin = newProject(QStringLiteral("acme corp"));
        app->Prefs->SetDefaultProject(website);
        Pref_win* w = openOn("tbGeneral");
        w->SetCurrentProject(acme);
        ASSERT_EQ(app->Prefs->GetDefaultProject(), acme);
        app->ProjectKeeper->MergeProjects(corp, acme);
        if (row.merges > 1)
            app->ProjectKeeper->MergeProjects(group, corp);
        QCoreApplication::processEvents();
        const auto next = closeAndStartAgain(w);
        const auto chosen = app->Prefs->GetDefaultProject();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->GetName().toStdString(), row.expected);
        EXPECT_NE(chosen, twin);
        EXPECT_FALSE(chosen->Deleted());
        EXPECT_EQ(next->DefaultProjectName.toStdString(), row.expected);
        delete w;
        for (const auto& p : {acme, corp, group, twin})
            if (!p->Deleted())
                app->ProjectKeeper->Delete(p);
    }
}

// 39-04: the user's own name changed elsewhere (the team members window, a
// sync) while the preferences window is open; typing only the initials does
// not put the name the window loaded back.
TEST_F(PrefWinRecordsAndTexts, ANameChangedElsewhereIsNotUndoneByTypedInitials) {
    auto member = me();
    ASSERT_TRUE(member);
    member->Rename(QStringLiteral("Ann Smith"), QStringLiteral("AS"), true);
    Pref_win* w = openOn("tbGeneral");
    EXPECT_EQ(w->NameField->text().toStdString(), "Ann Smith");
    member->Rename(QStringLiteral("Ann Jones"), QStringLiteral("AS"), true);
    ASSERT_EQ(app->Prefs->UserName.toStdString(), "Ann Jones");
    QCoreApplication::processEvents();
    typeKeys(w->InitalsField, QStringLiteral("AJ"));
    const auto next = closeAndStartAgain(w);
    EXPECT_EQ(member->FullName.toStdString(), "Ann Jones");
    EXPECT_EQ(member->Initials().toStdString(), "AJ");
    EXPECT_EQ(next->UserName.toStdString(), "Ann Jones");
    EXPECT_EQ(next->UserInitials.toStdString(), "AJ");
}

// 39-05, 39-06, 39-07: texts at the length limits of the General page.
TEST_F(PrefWinRecordsAndTexts, TextsAtTheFieldsLimits) {
    {
        SCOPED_TRACE("a 150-character stored name, the window visited");
        const QString longName = QString(70, QLatin1Char('a')) + QLatin1Char(' ') + QString(79, QLatin1Char('b'));
        app->Prefs->UserName = longName;
        app->Prefs->UserInitials = QStringLiteral("ab");
        const QString memberName = me()->FullName;
        Pref_win* w = openOn("tbGeneral");
        const auto next = closeAndStartAgain(w);
        EXPECT_EQ(app->Prefs->UserName, longName);
        EXPECT_EQ(next->UserName, longName);
        EXPECT_EQ(me()->FullName, memberName) << "no member renamed";
    }
    {
        SCOPED_TRACE("a typed name with a character outside the BMP at the cut");
        const QString typed = QString(99, QLatin1Char('a')) + QString::fromUtf8("𝄞bc");
        Pref_win* w = openOn("tbGeneral");
        w->NameField->selectAll();
        w->NameField->insert(typed);
        const auto next = closeAndStartAgain(w);
        for (const QString& name : {app->Prefs->UserName, me()->FullName, next->UserName}) {
            EXPECT_TRUE(name.isValidUtf16()) << "half a character kept";
            EXPECT_TRUE(name.startsWith(QString(99, QLatin1Char('a'))));
        }
    }
    {
        SCOPED_TRACE("a currency symbol with a character outside the BMP at the field's end");
        Pref_win* w = openOn("tbGeneral");
        w->EditField2->selectAll();
        w->EditField2->insert(QString::fromUtf8("USD 𝄞"));
        const QString stored = app->Prefs->MoneySymbol;
        EXPECT_TRUE(stored.isValidUtf16()) << "half a character kept";
        EXPECT_TRUE(stored.startsWith(QStringLiteral("USD")));
        EXPECT_EQ(closeAndStartAgain(w)->MoneySymbol, stored);
    }
}

// 39-09, 39-10: numbers typed as the user's locale writes them, and a
// number the next start would refuse.
TEST_F(PrefWinRecordsAndTexts, TypedNumbersAsMeant) {
    {
        SCOPED_TRACE("rounding increments with a decimal comma");
        const struct {
            const char* locale;
            const char* typed;
            int64_t increment;
        } rows[] = {
            {"de_DE", "2,9", 2},
            {"fr_FR", "7,5", 7},
            {"de_DE", "15", 15},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
            ScopedLocale locale(QString::fromLatin1(row.locale));
            app->Prefs->Rounding = QStringLiteral("down");
            app->Prefs->RoundIncr = 30;
            Pref_win* w = openOn("tbRounding");
            typeKeys(w->Increment_f, QString::fromLatin1(row.typed));
            EXPECT_EQ(app->Prefs->RoundIncr.load(), row.increment);
            EXPECT_EQ(closeAndStartAgain(w)->RoundIncr.load(), row.increment);
        }
    }
    {
        SCOPED_TRACE("the status item's name length");
        const struct {
            const char* typed;
            int64_t length;
        } rows[] = {
            {"-3", 3},  // the field takes digits only: the minus key does nothing
            {"25", 25},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.typed);
            app->Prefs->MenuLetNameMaxLength = 17;
            Pref_win* w = openOn("tbMenuBar");
            typeKeys(w->Menubar4, QString::fromLatin1(row.typed));
            EXPECT_EQ(app->Prefs->MenuLetNameMaxLength.load(), row.length);
            EXPECT_EQ(closeAndStartAgain(w)->MenuLetNameMaxLength.load(), row.length);
        }
    }
}

}  // namespace
