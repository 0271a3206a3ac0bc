// A project dialog left open while a sync, a phone or another window gives
// the project another client shows that client, also one made after the
// dialog opened, and OK after another edit keeps it.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "tests/support/QtPrinters.h"
#include "ui/controls/ColorPicker.h"
#include "windows/projects/ClientPopup.h"

#include <QCoreApplication>

namespace {

class ProjectDialogShowsAClientGivenElsewhere : public ProjectWindowsFixture {};

TEST_F(ProjectDialogShowsAClientGivenElsewhere, AndOKKeepsIt) {
    const auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
    const auto listed = std::make_shared<Client>(QStringLiteral("Listed Ltd"));
    app->ClientKeeper->AddClient(acme);
    app->ClientKeeper->AddClient(listed);
    const struct {
        const char* id;
        QString madeAfterOpening;  // a client made elsewhere while the dialog is open
        bool toListed;             // else the one made, or none when no name
        QString shown;
    } rows[] = {
        {"a client made after the dialog opened", "Brandnew", false, "Brandnew"},
        {"a client the popup lists", "", true, "Listed Ltd"},
        {"the client taken away", "", false, "None"},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = add(QStringLiteral("Billed %1").arg(++n));
        p->SetClient(acme);
        NewProjectDialog* d = dialogOn(p);
        d->show();
        ASSERT_EQ(d->ClientPop->currentText(), QStringLiteral("Acme"));
        std::shared_ptr<Client> given;
        if (!row.madeAfterOpening.isEmpty()) {
            given = std::make_shared<Client>(row.madeAfterOpening);
            app->ClientKeeper->AddClient(given);
        } else if (row.toListed) {
            given = listed;
        }
        p->SetClient(given);
        app->UpdateAllWindows();
        QCoreApplication::processEvents();
        EXPECT_EQ(d->ClientPop->currentText(), row.shown);
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(p->Client(), given);
        EXPECT_EQ(p->IconColor(), 0x123456u);
    }
}

}  // namespace
