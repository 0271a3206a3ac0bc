// A colleague removed here as a team member (with her sessions, as the team
// members window does) whose data file the user then imports again, for a
// team report: the import is the user's request for her work.
#include "tests/app/merge/OtherPersonsFilesFixture.h"

#include "model/employee/cEmployee.h"

namespace {

class AColleagueDeletedHereImportedAgain : public OtherPersonsFilesFixture {
protected:
    // The members of the store by name, and the notes of each one's
    // visible sessions.
    QStringList teamWork() const {
        QStringList out;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees()) {
            QStringList notes;
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Invisible() && s->Employee() == m)
                    notes << s->Comment();
            notes.sort();
            out << m->GetName() + QStringLiteral(": ") + notes.join(QLatin1Char(','));
        }
        out.sort();
        return out;
    }
    std::shared_ptr<Session> noted(const QString& notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == notes)
                return s;
        return nullptr;
    }
};

// M6 (written before reading the code): Dana's file imported, Dana removed
// with her sessions, her unchanged file imported again: she and the work of
// her file are back, once each, also after a save and a new start. (A
// session of hers deleted on its own while she was still here stays
// deleted on the next import: MergedNamesakesOfAnotherCase holds that.)
TEST_F(AColleagueDeletedHereImportedAgain, SheComesBackWithTheWorkOfHerFile) {
    const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"d1", "d2"});
    loadNewFile();
    ASSERT_NO_FATAL_FAILURE(merge(dana));
    ASSERT_EQ(teamWork(), (QStringList{"Ann Smith: work", "Dana Lee: d1,d2"}));

    advance(60);
    app->EmployeeKeeper->Remove(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee")), true);
    ASSERT_EQ(teamWork(), QStringList{"Ann Smith: work"});

    advance(60);
    ASSERT_NO_FATAL_FAILURE(merge(dana));
    checkNowAndAfterAReopen(dataPath(), [&] {
        EXPECT_EQ(teamWork(), (QStringList{"Ann Smith: work", "Dana Lee: d1,d2"}));
    });
    // And once only on a further import.
    ASSERT_NO_FATAL_FAILURE(merge(dana));
    EXPECT_EQ(teamWork(), (QStringList{"Ann Smith: work", "Dana Lee: d1,d2"}));
}

}  // namespace
