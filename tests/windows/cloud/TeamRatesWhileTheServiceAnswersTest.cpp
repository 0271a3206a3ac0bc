// A rate changed in the project team window is money a member is billed at.
// OK waits for the cloud account service, and while it waits the program
// goes on hearing its phone and its queued changes: one of the member's
// sessions may be deleted, moved to another project or added meanwhile. The
// new rate reaches the member's sessions that are on the project when the
// save ends, brings back none that went and leaves the moved one at the
// rate of the project it went to. Cancel and the close box save nothing.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/stores/cSessionKeeper.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using TeamRatesWhileTheServiceAnswers = TeamWindow;

std::shared_ptr<cEmployee> addBo(App& app) {
    auto bo = std::make_shared<cEmployee>();
    bo->UID = "78";
    bo->FullName = "Bo Cloud";
    bo->Email = "bo@example.org";
    app.EmployeeKeeper->AddEmployee(bo);
    return bo;
}

// The stored rate of one member's team row of the project ("-" for NULL).
QString storedRate(TeamWindow& t, const std::shared_ptr<Project>& p, const QString& email) {
    for (const QString& row : t.rows(p))
        if (row.section('|', 0, 0) == email)
            return row.section('|', 4, 4);
    return QStringLiteral("no row");
}

// Cases C6 to C8: bo bills 50 on Apollo and 30 on Zeus; the
// user adds a member and gives bo 70 on Apollo; while the service holds
// Apollo's request, one of bo's Apollo sessions is deleted, moved to Zeus,
// or a new one of bo arrives on Apollo.
TEST_F(TeamRatesWhileTheServiceAnswers, TheNewRateReachesTheSessionsOnTheProjectAtTheEnd) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = addBo(*app);
    enum What { Deleted, Moved, Added };
    const struct {
        const char* id;
        What what;
        qint64 otherCents;  // the rate of the session acted on, at the end
    } cases[] = {
        {"C6 deleted", Deleted, 5000},
        {"C8 moved to Zeus", Moved, 3000},
        {"C7 added", Added, 7000},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ++k;
        auto design = newCategory(QStringLiteral("Design %1").arg(k), Currency::fromCents(2000));
        auto apollo = newProject(QStringLiteral("Apollo %1").arg(k));
        auto zeus = newProject(QStringLiteral("Zeus %1").arg(k));
        shareRows(apollo, 300 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "5000"}});
        shareRows(zeus, 400 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "3000"}});
        apollo->SyncImportEmployeeRates();
        zeus->SyncImportEmployeeRates();
        const auto bosSession = [&](const std::shared_ptr<Project>& p, const char* notes) {
            auto s = newSession(p, 3600, QString::fromLatin1(notes), design);
            s->SetEmployee(bo);
            s->UpdateRate();
            return s;
        };
        auto kept = bosSession(apollo, "kept");
        auto other = c.what == Added ? nullptr : bosSession(apollo, "acted on");
        auto annsOwn = newSession(apollo, 3600, "no member", design);
        const Currency annsRate = annsOwn->Rate();
        flush();
        ASSERT_EQ(kept->Rate(), Currency::fromCents(5000));

        open({apollo});
        const int r = team().FindRow("bo@example.org");
        ASSERT_GE(r, 0);
        team().SetRate(r, QStringLiteral("70"));
        team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
        team().txtEmailAddress->setText(QStringLiteral("dana@example.org"));
        team().btnAdd->click();
        ASSERT_GE(team().FindRow("dana@example.org"), 0);
        const qsizetype before = linkRequests().size();

        accounts->fault({{"stall", 2}});
        bool done = false;
        bool looking = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (done || looking)
                return;
            looking = true;
            const bool asked = !linkRequests().mid(before).isEmpty();
            looking = false;
            if (!asked)
                return;
            done = true;
            if (c.what == Deleted)
                other->Delete(false, nullptr, true, false);
            else if (c.what == Moved)
                other->SetProject(zeus, false);
            else
                other = bosSession(apollo, "arrived");
        });
        watch.start(5);
        dialogs.asked.clear();
        window->pbOk->click();
        watch.stop();
        ASSERT_TRUE(done) << "the save asked the service nothing";
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        flush();

        EXPECT_EQ(storedRate(*this, apollo, "bo@example.org"), QStringLiteral("7000"));
        EXPECT_EQ(storedRate(*this, zeus, "bo@example.org"), QStringLiteral("3000"));
        EXPECT_EQ(kept->Rate(), Currency::fromCents(7000));
        EXPECT_EQ(annsOwn->Rate(), annsRate);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->Rate(), Currency::fromCents(c.otherCents));
        const QString otherUID = other->GetUID();
        if (c.what == Deleted) {
            EXPECT_TRUE(other->Deleted());
            EXPECT_FALSE(app->SessionKeeper->GetSession(otherUID));
            for (const auto& s : apollo->GetAllSessions())
                EXPECT_NE(s, other) << "the deleted session is back on the project";
            EXPECT_EQ(peek->rows("SELECT guid FROM session WHERE guid = '" + otherUID + "'"), QStringList())
                << "the deleted session went to the cloud again";
        } else {
            EXPECT_EQ(app->SessionKeeper->GetSession(otherUID), other);
            EXPECT_EQ(other->myProject(), c.what == Moved ? zeus : apollo);
        }
        window.reset();
    }
}

// Case C9: edits made in the window and then cancelled, by the
// button or by the close box, change no team row, no rate, no session and
// ask the service nothing.
TEST_F(TeamRatesWhileTheServiceAnswers, CancelAndTheCloseBoxSaveNothing) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    auto bo = addBo(*app);
    const struct {
        const char* id;
        bool closeBox;
    } cases[] = {{"C9 Cancel", false}, {"C9 close box", true}};
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ++k;
        auto design = newCategory(QStringLiteral("Plan %1").arg(k), Currency::fromCents(2000));
        auto apollo = newProject(QStringLiteral("Hermes %1").arg(k));
        shareRows(apollo, 500 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 1, "5000"}});
        apollo->SyncImportEmployeeRates();
        auto s = newSession(apollo, 3600, "bo's", design);
        s->SetEmployee(bo);
        s->UpdateRate();
        flush();
        const QStringList rowsBefore = rows(apollo);
        const qsizetype before = linkRequests().size();

        open({apollo});
        const int r = team().FindRow("bo@example.org");
        ASSERT_GE(r, 0);
        team().SetRate(r, QStringLiteral("90"));
        team().lbTeam_CellAction(r, ccAddEditTeam::kRate);
        team().SetChecked(r, ccAddEditTeam::kSeeRates, false);
        team().txtEmailAddress->setText(QStringLiteral("eve@example.org"));
        team().btnAdd->click();
        ASSERT_GE(team().FindRow("eve@example.org"), 0);
        if (c.closeBox)
            window->close();
        else
            window->pbClose->click();
        flush();

        EXPECT_FALSE(window->Saved);
        EXPECT_EQ(rows(apollo), rowsBefore);
        EXPECT_EQ(linkRequests().size(), before);
        EXPECT_EQ(s->Rate(), Currency::fromCents(5000));
        EXPECT_EQ(apollo->Group_id(), 500 + k);
        window.reset();
    }
}

}  // namespace
