// The client the user picked in the project dialog while clients are made,
// renamed or deleted elsewhere (another window, a sync, a phone): the rows
// of the popup move under the choice, but OK gives the project the client
// picked, or none when that one is gone; never a row that took its place,
// also after the data file is saved and read again.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "tests/support/QtPrinters.h"
#include "ui/controls/ColorPicker.h"
#include "windows/projects/ClientPopup.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

class ClientChosenWhileClientsChange : public ProjectWindowsFixture {};

// B1, B2 (and B1 with the other client deleted).
TEST_F(ClientChosenWhileClientsChange, OKGivesThePickedClientOrNone) {
    enum class Change { MadeBefore, CaseTwinMade, Renamed, Deleted, OtherDeleted };
    const struct {
        const char* id;
        bool editMode;
        Change change;
        bool keepsPicked;  // else no client
    } rows[] = {
        {"new: a client sorted before it made", false, Change::MadeBefore, true},
        {"new: its case twin made", false, Change::CaseTwinMade, true},
        {"new: it is renamed", false, Change::Renamed, true},
        {"new: it is deleted", false, Change::Deleted, false},
        {"new: the client above it deleted", false, Change::OtherDeleted, true},
        {"edit: a client sorted before it made", true, Change::MadeBefore, true},
        {"edit: its case twin made", true, Change::CaseTwinMade, true},
        {"edit: the client above it deleted", true, Change::OtherDeleted, true},
    };
    struct Made {
        QString project, client;
    };
    std::vector<Made> made;
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ++n;
        const QString name = QStringLiteral("Roof %1").arg(n);
        auto beta = app->ClientKeeper->CreateClient(QStringLiteral("Beta %1").arg(n));
        auto gamma = app->ClientKeeper->CreateClient(QStringLiteral("Gamma %1").arg(n));
        flush();
        std::shared_ptr<Project> existing = row.editMode ? add(name) : nullptr;
        NewProjectDialog* d = dialogOn(existing);
        d->show();
        if (!row.editMode)
            d->Name_f->setText(name);
        // Picked as a user does: the row shown, then activated.
        const int picked = d->ClientPop->findText(gamma->Name(), Qt::MatchExactly);
        ASSERT_GE(picked, 0);
        d->ClientPop->setCurrentIndex(picked);
        Q_EMIT d->ClientPop->activated(picked);
        switch (row.change) {
        case Change::MadeBefore:
            app->ClientKeeper->CreateClient(QStringLiteral("Alpha %1").arg(n));
            break;
        case Change::CaseTwinMade:
            app->ClientKeeper->CreateClient(QStringLiteral("gamma %1").arg(n));
            break;
        case Change::Renamed:
            gamma->SetName(QStringLiteral("Zeta %1").arg(n));
            break;
        case Change::Deleted:
            app->ClientKeeper->Delete(gamma);
            break;
        case Change::OtherDeleted:
            app->ClientKeeper->Delete(beta);
            break;
        }
        flush();
        app->UpdateAllWindows();
        QCoreApplication::processEvents();
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        auto p = app->ProjectKeeper->FindProject(name, true);
        ASSERT_NE(p, nullptr);
        if (row.keepsPicked) {
            EXPECT_EQ(p->Client(), gamma) << (p->Client() ? p->Client()->Name().toStdString() : "none");
        } else {
            EXPECT_EQ(p->Client(), nullptr) << p->Client()->Name().toStdString();
        }
        EXPECT_EQ(p->IconColor(), 0x123456u);
        made.push_back({p->UID(), row.keepsPicked ? gamma->UID() : QString()});
        d->close();
    }
    saveAndReopen();
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        auto back = byUID(made[i].project);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Client() ? back->Client()->UID() : QString(), made[i].client);
    }
}

}  // namespace
