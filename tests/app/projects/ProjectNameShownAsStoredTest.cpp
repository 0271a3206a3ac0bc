// The edit dialog shows a project's name as stored, also a name holding more
// than its bracketed job number, and a word typed into it keeps the rest.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class ProjectNameShownAsStored : public ProjectWindowsFixture {};

TEST_F(ProjectNameShownAsStored, AndAWordTypedAtItsEndKeepsTheRest) {
    const struct {
        const char* id;
        QString name, job;
        QString line;   // the line under "Copy only events containing" on opening
        QString saved;  // the name after " Ltd" is typed at its end and OK pressed
    } rows[] = {
        {"D9 tag, a word, another bracket", "A [x] B [y]", "x", "A  B [y] or x", "A [x] B [y] Ltd"},
        {"D9 tag first, a bracketed word after", "[J-17] Site [draft]", "J-17", "Site [draft] or J-17",
         "[J-17] Site [draft] Ltd"},
        {"D9 the tag alone in brackets", "Website [1234]", "1234", "Website or 1234", "Website [1234] Ltd"},
    };
    QStringList uids;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = add(QStringLiteral("placeholder"), row.job);
        p->SetName(row.name);
        uids << p->UID();
        NewProjectDialog* d = dialogOn(p);
        EXPECT_EQ(d->Name_f->text().toStdString(), row.name.toStdString());
        EXPECT_EQ(d->JobNumberField->text(), row.job);
        EXPECT_EQ(d->ReadOnlyButLine2->text().toStdString(), row.line.toStdString());
        d->Name_f->setFocus();
        d->Name_f->end(false);
        QTest::keyClicks(d->Name_f, QStringLiteral(" Ltd"));
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked, QStringList{});
        EXPECT_EQ(p->Name().toStdString(), row.saved.toStdString());
        EXPECT_EQ(p->JobNumber(), row.job);
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        const auto back = byUID(uids[i]);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Name().toStdString(), rows[i].saved.toStdString());
        EXPECT_EQ(back->JobNumber(), rows[i].job);
    }
}

}  // namespace
