#pragma once

// Records written to and read back from the records' blocks of the data
// file, on the records fixture: the categories block, then each project's
// block after its "###Project k" line, as the file writer puts them.

#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/client/Client.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/model/RecordsFixture.h"

#include <QFile>
#include <QStringList>

class DataFileFixture : public RecordsFixture {
public:
    void SetUp() override {
        RecordsFixture::SetUp();
        // A "No Category" of a known UID, so that written files are the same
        // from run to run.
        auto none = Category::make(QStringLiteral("No Category"), Currency(), 0,
                                   QStringLiteral("C-none"));
        app->CatKeeper->NoCategory = none;
        app->CatKeeper->AddNewCategory(none, true);
        // The user's member of a known UID too: sessions write it.
        if (const auto me = app->EmployeeKeeper->GetCurrentEmployee())
            me->SetUID(QStringLiteral("local.-ann"));
        mSeen = Debug::WarningHistory().size();
    }
    void TearDown() override {
        RecordsFixture::TearDown();
    }

    static QString fixturePath(const QString& name) {
        return TestFiles::fixtures(QStringLiteral("datafile/") + name);
    }
    static QStringList fixtureLines(const QString& name) {
        QFile f(fixturePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n');
    }

    // The categories block and every project of the store, as written.
    QStringList writeBlocks() {
        DiskIO io;
        app->CatKeeper->Write(io);
        int k = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            io.Append(QStringLiteral("###Project ") + QString::number(++k), false);
            EXPECT_TRUE(p->Write(io)) << p->Name().toStdString();
        }
        return io.Lines();
    }

    // The categories and projects blocks of the store, as a save writes them.
    QStringList writeStore() {
        DiskIO io;
        app->CatKeeper->Write(io);
        EXPECT_TRUE(app->ProjectKeeper->Write(io, false));
        return io.Lines();
    }
    // "" when both texts are the same, else the first line that differs.
    static std::string difference(const QStringList& a, const QStringList& b) {
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QString x = i < a.size() ? a[i] : QStringLiteral("<end>");
            const QString y = i < b.size() ? b[i] : QStringLiteral("<end>");
            if (x != y)
                return QStringLiteral("line %1: \"%2\" vs \"%3\"").arg(i + 1).arg(x, y).toStdString();
        }
        return {};
    }

    void eraseStores() {
        flush();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app->EmployeeKeeper->EraseAll();
    }

    // Saves the projects block and opens it again into emptied project and
    // session stores; the categories and team members stay, as their own
    // blocks of the file give them back. False when the block did not read.
    bool projectsSavedAndReopened() {
        flush();
        DiskIO io;
        EXPECT_TRUE(app->ProjectKeeper->Write(io, false));
        const QStringList lines = io.Lines();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        DiskIO in;
        load(in, lines);
        const bool ok = app->ProjectKeeper->Read(in, 24, ImportStyle{});
        flush();
        return ok;
    }

    // The project of exactly that name (letter case included), none when
    // the store has none.
    std::shared_ptr<Project> projectNamed(const QString& name) const {
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == name)
                return p;
        return nullptr;
    }

    // A client of that UID in the client store, read from its data-file
    // record as a file would give it.
    std::shared_ptr<Client> addClient(const QString& uid, const QString& name) {
        DiskIO io;
        load(io, QStringList{uid, name} + QStringList(8, Client::kReservedLine) +
                     QStringList{Client::kEndLine});
        io.ResetCursor();
        auto client = std::make_shared<Client>();
        client->Read(io);
        app->ClientKeeper->AddClient(client);
        return client;
    }

    static void load(DiskIO& io, const QStringList& lines) {
        for (const QString& line : lines)
            io.Append(line, false);
    }

    // Reads one project block (name and job number first, as the project
    // store takes them) into a new project of the store; nullptr when the
    // settings or the sessions fail.
    std::shared_ptr<Project> readProject(DiskIO& io, double version,
                                         const ImportStyle& style = {}) {
        try {
            const QString name = io.GetRequired(true);
            const QString job = version >= 14 ? io.GetRequired(true) : QString();
            auto p = Project::ReadFromFile(io, version, style.DisableiCalIntegration, name, job);
            app->ProjectKeeper->AddNewProject(p, false, false);
            if (!p->ReadSessions(io, version, style))
                return nullptr;
            return p;
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    // The whole text written by writeBlocks, read back: true when every
    // block was read.
    bool readBlocks(const QStringList& lines, double version, int projects,
                    const ImportStyle& style = {}) {
        DiskIO io;
        load(io, lines);
        if (!app->CatKeeper->Read(io, version, style))
            return false;
        for (int i = 0; i < projects; ++i) {
            if (!readProject(io, version, style))
                return false;
        }
        return true;
    }

    // Warnings logged since the last call.
    QString newWarnings() {
        const QString all = Debug::WarningHistory();
        const QString fresh = all.mid(mSeen);
        mSeen = all.size();
        return fresh;
    }


private:
    qsizetype mSeen = 0;
};
