// The project dialog confirmed on a project the user did not retype: names
// holding brackets, line ends or more characters than the field takes, a
// client that shares its name with another, and a budget whose own text is
// typed again in another locale, all stay as they were; and names and job
// numbers typed with odd characters are counted by characters and come back
// from the data file as stored.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/money/Currency.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "ui/controls/ColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ProjectDialogLeavesWhatWasNotTyped : public ProjectWindowsFixture {
protected:
    NewProjectDialog* open(const std::shared_ptr<Project>& p = nullptr) { return dialogOn(p); }
};

// A1, A2, A3, A9: names as an older file or a sync left them; the user
// changes only the colour and presses OK.
TEST_F(ProjectDialogLeavesWhatWasNotTyped, NamesNotRetypedStayAsStored) {
    const struct {
        const char* id;
        QString name, job;
    } rows[] = {
        {"A1 tag and another bracketed word", "[J-17] Site [draft]", "J-17"},
        {"A1 tag at the end after a bracketed word", "Site [draft] [J-18]", "J-18"},
        {"A2 brackets, no job number", "Site [77]", ""},
        {"A3 longer than the field takes", QString(120, QLatin1Char('a')), ""},
        {"A9 CR LF", "Two\r\nLines", ""},
        {"A9 line separator", QString::fromUtf8("One\xE2\x80\xA8Two"), ""},
        {"A9 tab", "Tab\tName", ""},
        {"A9 no-break space", QString::fromUtf8("No\xC2\xA0" "Break"), ""},
        {"D9 tag, a word, another bracket", "A [x] B [y]", "x"},
        {"D9 tag in other letter case", "Website [j-17]", "J-17"},
        {"D9 em dash", QString::fromUtf8("Plan \xE2\x80\x94 draft"), ""},
        {"D9 blanks around and two inside", " Two  Spaces ", ""},
        {"A23 ampersand", "R&D", ""},
        {"A23 reserved word", "Plan^r", ""},
        {"A23 leading hashes", "###Old", ""},
    };
    QStringList uids;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = add(QStringLiteral("placeholder"), row.job);
        p->SetName(row.name);
        uids << p->UID();
        NewProjectDialog* d = open(p);
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(p->Name(), row.name) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(p->JobNumber(), row.job);
        EXPECT_EQ(p->IconColor(), 0x123456u) << "the colour is still written";
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        auto back = byUID(uids[i]);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Name(), rows[i].name);
        EXPECT_EQ(back->JobNumber(), rows[i].job);
    }
}

// A6: two clients of exactly one name; the project's is the second.
TEST_F(ProjectDialogLeavesWhatWasNotTyped, TheProjectsClientOfTwoWithOneNameStays) {
    auto first = std::make_shared<Client>(QStringLiteral("Acme"));
    auto second = std::make_shared<Client>(QStringLiteral("Acme"));
    app->ClientKeeper->AddClient(first);
    app->ClientKeeper->AddClient(second);
    const QString secondUID = second->UID();
    ASSERT_NE(first->UID(), secondUID);
    for (const auto& own : {second, first}) {
        SCOPED_TRACE(own == first ? "the first" : "the second");
        auto p = add(own == first ? QStringLiteral("Billed first") : QStringLiteral("Billed second"));
        p->SetClient(own);
        NewProjectDialog* d = open(p);
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        d->OK->click();
        EXPECT_EQ(p->Client(), own);
    }
    const QString uid = app->ProjectKeeper->FindProject(QStringLiteral("Billed second"), true)->UID();
    saveAndReopen();
    auto back = byUID(uid);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->Client());
    EXPECT_EQ(back->Client()->UID(), secondUID);
}

// A8: the budget field's own text, cleared and typed again, reads back as
// the budget it showed, in every locale.
TEST_F(ProjectDialogLeavesWhatWasNotTyped, TheBudgetsOwnTextTypedAgainIsTheSameBudget) {
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "en_IN", "ja_JP"}) {
        SCOPED_TRACE(locale);
        ScopedLocale inLocale(QString::fromLatin1(locale));
        auto hours = add(QString("Hours ") + locale);
        hours->SetBudgetedHours(1234.5);
        auto money = add(QString("Money ") + locale);
        money->SetBudgetedMoney(Currency::fromCents(123456));
        for (const auto& p : {hours, money}) {
            NewProjectDialog* d = open(p);
            const QString shown = d->tfBudget->text();
            d->tfBudget->selectAll();
            d->tfBudget->del();
            QTest::keyClicks(d->tfBudget, shown);
            ASSERT_EQ(d->tfBudget->text(), shown);
            dialogs.asked.clear();
            d->OK->click();
            EXPECT_TRUE(dialogs.asked.isEmpty()) << shown.toStdString() << ": " << dialogs.asked.join(" | ").toStdString();
        }
        EXPECT_DOUBLE_EQ(hours->BudgetedHours(), 1234.5);
        EXPECT_EQ(hours->BudgetedMoney(), Currency());
        EXPECT_EQ(money->BudgetedMoney(), Currency::fromCents(123456));
        EXPECT_DOUBLE_EQ(money->BudgetedHours(), 0);
    }
}

// C4: names typed with a tab, a no-break space, a line separator or a lone
// CR: the stored name is one line, and the data file gives it back.
TEST_F(ProjectDialogLeavesWhatWasNotTyped, TypedOddNamesAreOneLineAndComeBack) {
    const QString typed[] = {"Tab\tSep", QString::fromUtf8("No\xC2\xA0" "Break"),
                             QString::fromUtf8("Line\xE2\x80\xA8Sep"), "Cr\rOnly", "Lf\nOnly"};
    QStringList uids, names;
    const auto before = app->ProjectKeeper->GetAllProjects().size();
    for (const QString& name : typed) {
        SCOPED_TRACE(name.toStdString());
        NewProjectDialog* d = open();
        d->JobAddToName->setChecked(false);
        d->Name_f->setText(name);
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        ASSERT_TRUE(d->theProject);
        const QString stored = d->theProject->Name();
        for (const QChar c : {QChar('\r'), QChar('\n'), QChar(0x2028), QChar(0x2029)})
            EXPECT_FALSE(stored.contains(c)) << stored.toStdString();
        EXPECT_TRUE(stored.startsWith(name.left(2)) && stored.endsWith(name.right(3))) << stored.toStdString();
        uids << d->theProject->UID();
        names << stored;
    }
    saveAndReopen();
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), before + std::size(typed));
    for (qsizetype i = 0; i < uids.size(); ++i) {
        auto back = byUID(uids[i]);
        ASSERT_TRUE(back) << names[i].toStdString();
        EXPECT_EQ(back->Name(), names[i]);
    }
}

// C5: the job number's limit counts characters: 49 beyond the BMP pass and
// come back whole, 50 are refused; a longer job number a project already
// has (from a phone, the cloud or an older file) does not stop the user
// changing its colour.
TEST_F(ProjectDialogLeavesWhatWasNotTyped, AJobNumberIsCountedInCharacters) {
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        int n;
        bool passes;
    } rows[] = {{49, true}, {50, false}};
    QString keptUID;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.n);
        NewProjectDialog* d = open();
        d->JobAddToName->setChecked(false);
        d->Name_f->setText(QStringLiteral("Job %1").arg(row.n));
        d->JobNumberField->setText(face.repeated(row.n));
        dialogs.asked.clear();
        EXPECT_EQ(d->CreateOrModifyProject(), row.passes) << dialogs.asked.join(" | ").toStdString();
        if (row.passes) {
            ASSERT_TRUE(d->theProject);
            EXPECT_EQ(d->theProject->JobNumber(), face.repeated(row.n));
            keptUID = d->theProject->UID();
        } else {
            EXPECT_EQ(dialogs.asked, QStringList{"Please choose a job number less than 50 characters long."});
            EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Job 50"), true), nullptr);
        }
    }
    const QString longJob = QString(60, QLatin1Char('7'));
    auto older = add(QStringLiteral("Older"), longJob);
    NewProjectDialog* d = open(older);
    d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
    dialogs.asked.clear();
    EXPECT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(older->IconColor(), 0x123456u);
    EXPECT_EQ(older->JobNumber(), longJob);
    saveAndReopen();
    auto back = byUID(keptUID);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->JobNumber(), face.repeated(49));
}

}  // namespace
