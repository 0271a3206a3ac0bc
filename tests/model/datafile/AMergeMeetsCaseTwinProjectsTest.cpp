// A file merged into data that holds two projects whose names differ only in
// letter case: the work of the file's project goes to the project of its
// very name, not to its case twin, which may bill another client.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/stores/ProjectKeeper_o.h"

namespace {

class AMergeMeetsCaseTwinProjects : public DataFileFixture {
protected:
    bool readStore(const QStringList& lines, const ImportStyle& style) {
        DiskIO io;
        load(io, lines);
        return app->CatKeeper->Read(io, 24, style) && app->ProjectKeeper->Read(io, 24, style);
    }
    // The notes of the project's visible sessions.
    static QStringList notesOf(const std::shared_ptr<Project>& p) {
        QStringList out;
        for (const auto& s : p->GetAllSessions())
            if (s && !s->Invisible() && !s->Comment().isEmpty())
                out << s->Comment();
        return out;
    }
};

}  // namespace

TEST_F(AMergeMeetsCaseTwinProjects, TheWorkJoinsTheProjectOfItsVeryName) {
    for (const char* incoming : {"design", "Design", "DESIGN"}) {
        SCOPED_TRACE(incoming);
        // The other person's file: one project with one session.
        eraseStores();
        auto theirs = newProject(QString::fromLatin1(incoming));
        theirs->AddSession(Date::now(), 600, QStringLiteral("their work"), nullptr, Currency(), Currency(),
                           QString(), true, false, nullptr, false, QString(), true, false);
        const QStringList file = writeStore();

        eraseStores();
        auto upper = newProject(QStringLiteral("Design"));
        auto lower = newProject(QStringLiteral("design"));
        ImportStyle merge;
        merge.Style = 2;
        ASSERT_TRUE(readStore(file, merge));
        flush();
        const QString name = QString::fromLatin1(incoming);
        if (name == QLatin1String("Design")) {
            EXPECT_EQ(notesOf(upper), QStringList{"their work"});
            EXPECT_TRUE(notesOf(lower).isEmpty());
        } else if (name == QLatin1String("design")) {
            EXPECT_EQ(notesOf(lower), QStringList{"their work"});
            EXPECT_TRUE(notesOf(upper).isEmpty());
        } else {
            // A name both twins answer alike picks neither: the project comes
            // in as a project of its own, with its work.
            EXPECT_TRUE(notesOf(upper).isEmpty());
            EXPECT_TRUE(notesOf(lower).isEmpty());
            const auto added = projectNamed(name);
            ASSERT_TRUE(added);
            EXPECT_EQ(notesOf(added), QStringList{"their work"});
        }
    }
}
