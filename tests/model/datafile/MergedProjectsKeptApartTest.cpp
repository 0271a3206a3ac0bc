// Merging another person's data file joins each of its projects to the one
// held here that is the same project. Two projects that carry different job
// numbers, or belong to two clients, are two projects whatever their names: a
// colleague's "Website" for Beta must not pour its hours into the "Website" of
// Acme here, where Acme's next invoice would bill them. A name still joins
// where only one side has a job number or a client, and a job number joins
// under any name.
#include "tests/model/datafile/DataFileFixture.h"

#include <functional>
#include <vector>

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/ProjectKeeper_o.h"

namespace {

class MergedProjectsKeptApart : public DataFileFixture {
protected:
    using Column = std::function<QString(const Project&)>;
    using Maker = std::function<void()>;

    bool merge(const QStringList& lines) {
        DiskIO io;
        load(io, lines);
        ImportStyle style;
        style.Style = 2;
        if (!app->CatKeeper->Read(io, 24, style))
            return false;
        return app->ProjectKeeper->Read(io, 24, style);
    }
    // Every project that holds work, as "name|<column>|notes of its
    // sessions", sorted.
    std::string work(const Column& column) {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            QStringList notes;
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Invisible())
                    notes << s->Comment();
            if (notes.isEmpty())
                continue;
            notes.sort();
            out << p->Name() + QLatin1Char('|') + column(*p) + QLatin1Char('|') + notes.join(QLatin1Char(','));
        }
        out.sort();
        return out.join(QStringLiteral(" ; ")).toStdString();
    }
    std::shared_ptr<Project> project(const QString& name, const QString& notes) {
        auto p = newProject(name);
        newSession(p, 3600, notes);
        return p;
    }
    std::shared_ptr<Client> client(const char* name) {
        if (!*name)
            return nullptr;
        if (auto held = app->ClientKeeper->GetByName(QString::fromUtf8(name)))
            return held;
        return app->ClientKeeper->CreateClient(QString::fromUtf8(name));
    }
    // The file's projects are written, the stores built again with ours, the
    // file merged in; the work is checked then and after a save and an open.
    void mergeAndCheck(const Maker& file, const Maker& ours, const Column& column, const char* after) {
        eraseStores();
        file();
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        flush();
        const QStringList lines = writeStore();

        eraseStores();
        ours();
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        flush();
        ASSERT_TRUE(merge(lines)) << newWarnings().toStdString();
        flush();
        EXPECT_EQ(work(column), after);

        ASSERT_TRUE(projectsSavedAndReopened());
        EXPECT_EQ(work(column), after) << "after a save and an open";
    }
};

using MergedProjectsOfAnotherJobNumber = MergedProjectsKeptApart;
using MergedProjectsOfAnotherClient = MergedProjectsKeptApart;

// Added after the first cases ran (M1): a name met under another job number.
TEST_F(MergedProjectsOfAnotherJobNumber, JoinOnlyTheSameProject) {
    const struct {
        const char* what;
        const char* localJob;
        const char* fileName;
        const char* fileJob;
        const char* after;
    } rows[] = {
        {"same name, other job number: two projects", "J-1", "Website", "J-2",
         "Website|J-1|mine ; Website|J-2|theirs"},
        {"name in other case and blanks, other job number", "J-1", " website ", "J-2",
         " website |J-2|theirs ; Website|J-1|mine"},
        {"same name, the file's without a job number", "J-1", "Website", "",
         "Website|J-1|mine,theirs"},
        {"same name, ours without a job number", "", "Website", "J-2", "Website||mine,theirs"},
        {"same job number under another name", "J-1", "Web site v2", "J-1", "Website|J-1|mine,theirs"},
        {"job numbers that differ in letter case only", "j-1", "Website", "J-1", "Website|j-1|mine,theirs"},
    };
    const Column job = [](const Project& p) { return p.JobNumber(); };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        mergeAndCheck(
            [&] { project(QString::fromUtf8(row.fileName), QStringLiteral("theirs"))->SetJobNumber(QString::fromUtf8(row.fileJob)); },
            [&] { project(QStringLiteral("Website"), QStringLiteral("mine"))->SetJobNumber(QString::fromUtf8(row.localJob)); },
            job, row.after);
    }
}

// J4, J5, J3: with two projects here, a job number is matched before a name;
// an empty job number never joins by itself; job-number twins in one file
// join each other.
TEST_F(MergedProjectsOfAnotherJobNumber, AJobNumberIsMatchedBeforeAName) {
    struct P {
        const char* name;
        const char* job;
        const char* notes;
    };
    const struct {
        const char* what;
        std::vector<P> ours;
        std::vector<P> file;
        const char* after;
    } rows[] = {
        {"the name is Beta's, the job number Alpha's", {{"Alpha", "K1", "a"}, {"Beta", "", "b"}},
         {{"Beta", "K1", "f"}}, "Alpha|K1|a,f ; Beta||b"},
        {"the name is Beta's, Beta has another job number", {{"Alpha", "K1", "a"}, {"Beta", "K2", "b"}},
         {{"Beta", "k1", "f"}}, "Alpha|K1|a,f ; Beta|K2|b"},
        {"no job numbers anywhere: the name in other case", {{"Alpha", "", "a"}, {"Beta", "", "b"}},
         {{"beta", "", "f"}}, "Alpha||a ; Beta||b,f"},
        {"a new name without a job number is a new project", {{"Alpha", "", "a"}},
         {{"Gamma", "", "g"}}, "Alpha||a ; Gamma||g"},
        {"two projects of the file share a job number", {{"Alpha", "K1", "a"}},
         {{"Gamma", "K9", "g1"}, {"Delta", "k9", "g2"}}, "Alpha|K1|a ; Gamma|K9|g1,g2"},
    };
    const Column job = [](const Project& p) { return p.JobNumber(); };
    const auto make = [&](const std::vector<P>& ps) {
        for (const P& p : ps)
            project(QString::fromUtf8(p.name), QString::fromUtf8(p.notes))->SetJobNumber(QString::fromUtf8(p.job));
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        mergeAndCheck([&] { make(row.file); }, [&] { make(row.ours); }, job, row.after);
    }
}

// C10 (added after the mend of the same fault in incoming cloud rows).
TEST_F(MergedProjectsOfAnotherClient, JoinOnlyTheSameClientsProject) {
    const struct {
        const char* what;
        const char* localClient;
        const char* fileClient;
        const char* after;
    } rows[] = {
        {"same name, another client: two projects", "Acme", "Beta", "Website|Acme|mine ; Website|Beta|theirs"},
        {"same name, the same client", "Acme", "Acme", "Website|Acme|mine,theirs"},
        {"same name, the file's without a client", "Acme", "", "Website|Acme|mine,theirs"},
        {"same name, ours without a client", "", "Beta", "Website||mine,theirs"},
    };
    const Column clientName = [](const Project& p) { return p.Client() ? p.Client()->Name() : QString(); };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        mergeAndCheck(
            [&] { project(QStringLiteral("Website"), QStringLiteral("theirs"))->SetClient(client(row.fileClient)); },
            [&] { project(QStringLiteral("Website"), QStringLiteral("mine"))->SetClient(client(row.localClient)); },
            clientName, row.after);
    }
}

}  // namespace
