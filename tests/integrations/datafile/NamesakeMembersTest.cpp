// Two team members of one name keep what tells them apart through a save
// and an open (their addresses, their rates on one project), and a merged
// file that names them by name and initials reaches the one it names.
#include "tests/integrations/datafile/WholeFileFixture.h"

#include "model/stores/ProjectKeeper_o.h"

namespace {

// Both tests build members who share the name Dana Lee and differ in UID, address or initials,
// then check through the sessions' notes which of them each hour belongs to after a read.
class NamesakeMembers : public WholeFileFixture {
protected:
    // The UID is given by the caller rather than generated, so that a test can ask for the same
    // member after the stores were emptied. UID and address are set before the member is added,
    // and the keeper is told of the changed keys last.
    std::shared_ptr<cEmployee> dana(const char* uid, const char* initials, const char* email) {
        auto m = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QString::fromLatin1(initials));
        m->UID = QString::fromLatin1(uid);
        m->UIDMadeHere = false;
        m->Email = QString::fromLatin1(email);
        app->EmployeeKeeper->AddEmployee(m);
        app->EmployeeKeeper->MemberKeysChanged();
        return m;
    }
    // The session lasts 3600 seconds and is kept from rounding, so its money equals the hourly
    // rate that was applied. The category comes from design, which has to be set before the call.
    std::shared_ptr<Session> hour(const std::shared_ptr<Project>& p, const char* notes,
                                  const std::shared_ptr<cEmployee>& member) {
        auto s = p->AddSession(Date::now(), 3600, QString::fromLatin1(notes), design, Currency(), Currency(),
                               QString(), true, false, member, false, QString(), true, false);
        s->SetDoNotRound(true);
        return s;
    }
    // Gives the first session whose comment equals the notes, or null, so each hour in a test
    // needs notes of its own.
    std::shared_ptr<Session> withNotes(const char* notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == QLatin1String(notes))
                return s;
        return nullptr;
    }
    // Members, projects and sessions fetched before this call are no longer the ones in the stores
    // and have to be looked up again. An ASSERT that fails in here ends this helper, not the test
    // that called it.
    void reopen() {
        flush();
        ASSERT_TRUE(File::SaveFile());
        eraseAll();
        asked.clear();
        ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << newWarnings().toStdString();
        flush();
        EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    }

    // Belongs to the stores of the moment, so the merge test makes it anew each time it empties
    // them.
    std::shared_ptr<Category> design;
};

TEST_F(NamesakeMembers, KeepTheirAddressesAndRatesOnOneProject) {
    design = newCategory(QStringLiteral("Design"), Currency::fromUnits(40));
    auto site = newProject(QStringLiteral("Site"));
    auto first = dana("local.-dana1", "DL", "dana@one.example");
    auto second = dana("local.-dana2", "DL", "dana@two.example");
    // Rates are set by address, the one thing besides the UID that differs between these two. The
    // rates 60 and 70 also differ from the category's 40, so a wrong amount tells where it came
    // from.
    site->SetEmployeeRateByEmail(first->Email, Currency::fromUnits(60), false);
    site->SetEmployeeRateByEmail(second->Email, Currency::fromUnits(70), false);
    hour(site, "first's hour", first);
    hour(site, "second's hour", second);
    // The second pass saves what the first one read, so anything the reader failed to restore
    // would be missing from that file and show up here.
    for (const char* pass : {"after a reopen", "after a second save and reopen"}) {
        SCOPED_TRACE(pass);
        reopen();
        const auto one = app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("local.-dana1"));
        const auto two = app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("local.-dana2"));
        ASSERT_TRUE(one && two);
        EXPECT_EQ(one->Email, QStringLiteral("dana@one.example"));
        EXPECT_EQ(two->Email, QStringLiteral("dana@two.example"));
        const auto project = app->ProjectKeeper->FindProject(QStringLiteral("Site"));
        EXPECT_EQ(project->GetEmployeeRate(one), Currency::fromUnits(60));
        EXPECT_EQ(project->GetEmployeeRate(two), Currency::fromUnits(70));
        ASSERT_TRUE(withNotes("first's hour") && withNotes("second's hour"));
        EXPECT_EQ(withNotes("first's hour")->Employee(), one);
        EXPECT_EQ(withNotes("second's hour")->Employee(), two);
        // One hour at 70 gives 70. The other member's rate would give 60 and the category's 40.
        EXPECT_EQ(withNotes("second's hour")->GetMoney(true, true), Currency::fromUnits(70))
            << "an hour bills at her own rate, not the category's 40";
    }
}

// A colleague's older file names its members by name and initials only.
TEST_F(NamesakeMembers, AMergedFileReachesTheOneItsInitialsName) {
    // The file names a Dana Lee with the initials "DL". Against "DL" and "DLE" only one member
    // fits, while against "DL" and "DL" both do and neither may be picked.
    const struct {
        const char* name;
        const char* secondInitials;  // of the second Dana Lee here
        bool merged;
    } rows[] = {
        {"the initials tell them apart", "DLE", true},
        {"the initials are the same too: refused and told", "DL", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The colleague's file: one Dana Lee, "DL", with an hour of work.
        eraseAll();
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(40));
        auto site = newProject(QStringLiteral("Site"));
        hour(site, "from the colleague", dana("local.-theirs", "DL", "dana@one.example"));
        flush();
        ASSERT_TRUE(File::SaveFile());
        // Without the member's UID, as files before it name members.
        QStringList lines = QString::fromUtf8(bytesOf(path)).split(u'\n');
        // Takes the whole line out instead of emptying it. The count of one shows that the file
        // did hold the UID and that nothing else was removed with it.
        ASSERT_EQ(lines.removeAll(QStringLiteral("local.-theirs")), 1);
        const QString colleague = TestHome::path() + QStringLiteral("/colleague.bwd");
        writeText(colleague, lines.join(u'\n'));

        // From here on the stores are our side, with both members but no hours, so a session found
        // after the merge can only have come from the colleague's file.
        eraseAll();
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(40));
        newProject(QStringLiteral("Site"));
        auto ours = dana("local.-dana1", "DL", "dana@one.example");
        auto namesake = dana("local.-dana2", row.secondInitials, "dana@two.example");
        asked.clear();
        ImportStyle merge;
        merge.Style = 2;
        ASSERT_TRUE(File::ReadFile(colleague, merge, true));
        flush();
        const auto merged = withNotes("from the colleague");
        if (row.merged) {
            ASSERT_TRUE(merged) << "the session is not dropped";
            EXPECT_EQ(merged->Employee(), ours);
            EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
        } else {
            EXPECT_FALSE(merged);
            // The hour is left out with one message that names the member, instead of being given
            // to either of the two on a guess.
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked[0].contains(
                QStringLiteral("Several team members are named Dana Lee and nothing in the file tells which one it is")))
                << asked[0].toStdString();
        }
        QFile::remove(colleague);
    }
}

}  // namespace
