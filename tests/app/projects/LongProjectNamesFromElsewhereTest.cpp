// A project's or a client's name can come from another computer, a phone or
// an older file at any length. The project dialog and the client editor show
// it in a one-line field; confirming either after changing only another
// field leaves the name as it was, whole, with no character cut in half,
// also after the data file is saved and read again.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "tests/support/QtPrinters.h"
#include "ui/controls/ColorPicker.h"
#include "windows/projects/ClientPopup.h"

#include <QLineEdit>

namespace {

class LongNamesFromElsewhere : public ClientWindowsFixture {
protected:
    struct Case {
        const char* what;
        QString name;
    };
    static std::vector<Case> cases() {
        const QString face = QString::fromUtf8("\U0001F600");
        // 32,767 UTF-16 units is a one-line field's usual limit: the face
        // stands across it in the second case.
        return {
            {"20,000 characters ending in a non-BMP one", QString(19999, QLatin1Char('a')) + face},
            {"a non-BMP character across 32,767 units", QString(32766, QLatin1Char('b')) + face + QStringLiteral("tail")},
            {"40,000 characters", QString(40000, QLatin1Char('c'))},
        };
    }
};

// D2: the project dialog, only the colour changed; the project's client,
// itself of a long name, stays its client. The same for a job number that
// long, on a project of a short name.
TEST_F(LongNamesFromElsewhere, TheProjectDialogKeepsTheNamesWhole) {
    QStringList uids, names, jobs, clientUids;
    int n = 0;
    for (const Case& k : cases()) {
        for (const bool asJob : {false, true}) {
        SCOPED_TRACE(k.what);
        SCOPED_TRACE(asJob ? "job number" : "name");
        const QString text = k.name + QString::number(++n);
        const QString name = asJob ? QStringLiteral("Short %1").arg(n) : text;
        const QString job = asJob ? text : QString();
        auto c = client(QStringLiteral("Client ") + text);
        auto p = add(QStringLiteral("placeholder %1").arg(n));
        p->SetName(name);
        p->SetJobNumber(job);
        p->SetClient(c);
        flush();
        NewProjectDialog* d = dialogOn(p);
        d->show();
        EXPECT_EQ(d->Name_f->text().size(), name.size()) << "the field shows the whole name";
        EXPECT_EQ(d->JobNumberField->text().size(), job.size()) << "the field shows the whole job number";
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_EQ(p->Name().size(), name.size());
        EXPECT_TRUE(p->Name() == name) << "the name changed";
        EXPECT_TRUE(p->JobNumber() == job) << "the job number changed";
        EXPECT_EQ(p->IconColor(), 0x123456u);
        EXPECT_EQ(p->Client(), c);
        EXPECT_TRUE(c->Name() == QStringLiteral("Client ") + text);
        uids << p->UID();
        names << name;
        jobs << job;
        clientUids << c->UID();
        d->close();
        }
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        auto back = byUID(uids[i]);
        ASSERT_NE(back, nullptr) << i;
        EXPECT_TRUE(back->Name() == names[i]) << i;
        EXPECT_TRUE(back->JobNumber() == jobs[i]) << i;
        ASSERT_NE(back->Client(), nullptr) << i;
        EXPECT_EQ(back->Client()->UID(), clientUids[i]);
    }
}

// D3: the client editor, only a project ticked. A name of more than 100
// characters left as the client has it is not refused as a typed one would
// be: the project is given the client, and the name it shows and keeps is
// the whole one.
TEST_F(LongNamesFromElsewhere, TheClientEditorKeepsTheNameWhole) {
    int n = 0;
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.what);
        const QString name = k.name + QString::number(++n);
        auto ps = make({QStringLiteral("Ticked %1").arg(n)});
        auto c = client(name);
        flush();
        dialogs.asked.clear();
        wClientEdit* e = editor(c);
        EXPECT_EQ(e->tfName->text().size(), name.size()) << "the field shows the whole name";
        int row = -1;
        for (int i = 0; i < e->lbProjects->count(); ++i)
            if (e->lbProjects->item(i)->text() == ps[0]->Name())
                row = i;
        ASSERT_GE(row, 0);
        e->lbProjects_CellClick(row);
        e->pbOK_Action();
        EXPECT_EQ(c->Name().size(), name.size());
        EXPECT_TRUE(c->Name() == name) << "the name changed";
        EXPECT_EQ(e->tfName->text().size(), name.size()) << "the field still shows the whole name";
        EXPECT_EQ(dialogs.asked.join(" | "), QString());
        dialogs.asked.clear();
        EXPECT_EQ(ps[0]->Client(), c);
        EXPECT_EQ(app->ClientKeeper->Count(), n) << "no second client made";
        delete e;
    }
}

}  // namespace
