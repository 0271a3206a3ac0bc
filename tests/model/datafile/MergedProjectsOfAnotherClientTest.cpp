// Merging another person's data file joins each of its projects to the one
// held here of its name. Of two clients they are two projects, whatever
// their names: a colleague's "Website" for Beta must not pour its hours into
// the "Website" of Acme here, where Acme's next invoice would bill them.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/ProjectKeeper_o.h"

namespace {

class MergedProjectsOfAnotherClient : public DataFileFixture {
protected:
    bool merge(const QStringList& lines) {
        DiskIO io;
        load(io, lines);
        ImportStyle style;
        style.Style = 2;
        if (!app->CatKeeper->Read(io, 24, style))
            return false;
        return app->ProjectKeeper->Read(io, 24, style);
    }
    // Every project that holds work, as "name|client|notes of its
    // sessions", sorted.
    std::string work() {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            QStringList notes;
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Invisible())
                    notes << s->Comment();
            if (notes.isEmpty())
                continue;
            notes.sort();
            out << p->Name() + QLatin1Char('|') + (p->Client() ? p->Client()->Name() : QString()) +
                       QLatin1Char('|') + notes.join(QLatin1Char(','));
        }
        out.sort();
        return out.join(QStringLiteral(" ; ")).toStdString();
    }
    std::shared_ptr<Client> client(const char* name) {
        if (!*name)
            return nullptr;
        if (auto held = app->ClientKeeper->GetByName(QString::fromUtf8(name)))
            return held;
        return app->ClientKeeper->CreateClient(QString::fromUtf8(name));
    }
    void project(const QString& name, const char* clientName, const QString& notes) {
        auto p = newProject(name);
        p->SetClient(client(clientName));
        newSession(p, 3600, notes);
    }
};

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
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        eraseStores();
        project(QStringLiteral("Website"), row.fileClient, QStringLiteral("theirs"));
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        flush();
        const QStringList file = writeStore();

        eraseStores();
        project(QStringLiteral("Website"), row.localClient, QStringLiteral("mine"));
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        flush();
        ASSERT_TRUE(merge(file)) << newWarnings().toStdString();
        flush();
        EXPECT_EQ(work(), row.after);

        ASSERT_TRUE(projectsSavedAndReopened());
        EXPECT_EQ(work(), row.after) << "after a save and an open";
    }
}

}  // namespace
