// Two members of one team, Ann (the owner, this process) and Bo (a second
// process with its own home), each signed in through the stand-in account
// service, with the real helper and the stand-in sync server. Both change one
// session of Ann's shared project between syncs, Bo first: each field ends
// holding the newest change on both copies, and every change dropped on the
// way has its line in Ann's sync log, whenever Ann's change was made (before
// her cycle, while it runs, while outbound sync is paused).
#include "tests/sync/cloud/TwoComputers.h"

#include "model/category/CatKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "tests/sync/SyncDatabase.h"

namespace {

class CrossingEdits : public TwoComputers {
protected:
    // Ann here, Bo on the other computer: two members of one team.
    standins::User signedInUser() const override {
        return standins::UserNamed(isOther() ? QStringLiteral("bo@example.org") : QStringLiteral("ann@example.org"));
    }
    // "uid|notes|seconds|project|category|cents|member", or "uid|gone".
    QString describe(const QString& uid) {
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s)
            return uid + QStringLiteral("|gone");
        return QStringList{uid,
                           s->Comment(),
                           QString::number(s->DurationNotIncludingRunningTimer()),
                           s->myProject() ? s->myProject()->Name() : QString(),
                           s->CategoryField() ? s->CategoryField()->GetName() : QString(),
                           QString::number(s->StoredRate().toCentsRounded()),
                           s->Employee() ? s->Employee()->GetUID() : QString()}
            .join(QLatin1Char('|'));
    }
    // One change of a field ("notes", "length", "project", "category",
    // "rate", "delete") to the value.
    void change(const QString& uid, const QString& field, const QString& value) {
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s) << uid.toStdString();
        if (field == "notes")
            s->SetComment(value);
        else if (field == "length")
            s->SetDurationNotIncludingRunningTimer(value.toLongLong());
        else if (field == "project")
            s->SetProject(app->ProjectKeeper->FindProjectByName(value), false);
        else if (field == "category")
            s->SetTheCategory(app->CatKeeper->FindCategory(value, true, nullptr));
        else if (field == "rate")
            s->SetRate(Currency::fromCents(value.toLongLong()));
        else if (field == "delete")
            s->Delete(false, nullptr, true, false);
        else
            ADD_FAILURE() << "no field " << field.toStdString();
    }
    // "uid|name|notes" of a project, or "uid|gone".
    QString describeProject(const QString& uid) {
        const auto p = app->ProjectKeeper->FindProjectByUID(uid);
        if (!p || p->Deleted())
            return uid + QStringLiteral("|gone");
        return QStringList{uid, p->Name(), p->Notes()}.join(QLatin1Char('|'));
    }

    // Ann's side: the stand-ins and her sign-in.
    void startTeam() { startServersAndSignIn(600); }
    // A project of Ann's shared with Bo, who may see her time.
    std::shared_ptr<Project> sharedProject(const QString& name) {
        auto p = newProject(name);
        const int64_t group = dravik->CreateProjectLink("ann@example.org bo@example.org",
                                                        QString::number(dravik->CurrentUserID), p->UID(), p->Name());
        EXPECT_GT(group, 0);
        EXPECT_FALSE(dravik->DB.begin(0).error);
        for (const char* member : {"ann@example.org", "bo@example.org"})
            EXPECT_TRUE(dravik->InsertEmailAddressForProject(p->UID(), member, dravik->CurrentUserID, group, true, true));
        EXPECT_FALSE(dravik->DB.commit().error);
        p->SetGroup_id(group);
        return p;
    }
    // Bo's program: another process, another home.
    void startBo() { startOther(QStringLiteral("CrossingEdits.BosProgram")); }
    // Bo carries out the lines; his answer's lines.
    QStringList bo(const QStringList& lines) { return onOther(lines); }

    enum class When { BeforeTheCycle, WhileItRuns, WhilePaused };
    // Makes Ann's changes before her next cycle, while it runs (its pull
    // answered late) or while outbound sync is paused; then, at the moment
    // given (seconds past the start), syncs until what stands here is sent.
    void annChangesThenSync(When when, const std::function<void()>& changes, qint64 then) {
        if (when == When::BeforeTheCycle) {
            changes();
        } else if (when == When::WhileItRuns) {
            server.request("/admin/fault", "{\"delay\": 2}");
            dravik->HaveLocalChangesToUpload = true;
            dravik->SyncNow();
            ASSERT_TRUE(waitUntil([&] { return dravik->SyncInProgress.load(); }, 10000));
            changes();
            ASSERT_FALSE(dravik->QueueSnapshot().empty()) << "Ann's changes wait behind the cycle";
            ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 60000));
            flush();
        } else {
            dravik->PauseOutboundSyncing = true;
            changes();
            EXPECT_TRUE(cycle(false));
            EXPECT_TRUE(dravik->LastSyncFailed) << "no cycle runs while outbound sync is paused";
            dravik->PauseOutboundSyncing = false;
        }
        at(then);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    }
    // Ann's changes as above, then Bo's sync and Ann's last: Bo's answer to
    // the describing command, its first line the sync's ("synced").
    QStringList bothSync(When when, const std::function<void()>& changes, qint64 then, const QString& describing) {
        annChangesThenSync(when, changes, then);
        if (HasFatalFailure())
            return {};
        const QStringList bos = bo({"sync", describing});
        EXPECT_EQ(bos.value(0), "synced") << bos.join('\n').toStdString();
        EXPECT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        return bos;
    }

};

// Bo's program: signs in, then carries out the commands of each file
// line by line ("at <seconds>", "<field> <session uid> <value>", "rename" or
// "project-notes" <project uid> <value>, "sync", "describe" or
// "describe-projects" <uid> ...).
TEST_F(CrossingEdits, BosProgram) {
    if (!isOther())
        GTEST_SKIP() << "started by CrossingEdits.EachFieldHoldsTheNewestChangeOnBothCopies";
    serveAsOther([this](const QString& line) {
        const QStringList words = line.split(' ');
        QStringList answer;
        if (words[0] == "at") {
            at(words[1].toLongLong());
        } else if (words[0] == "sync") {
            answer << ((cycle() || cycle()) ? "synced" : "sync failed");
        } else if (words[0] == "describe") {
            for (const QString& uid : words.mid(1))
                answer << describe(uid);
        } else if (words[0] == "describe-projects") {
            for (const QString& uid : words.mid(1))
                answer << describeProject(uid);
        } else if (words[0] == "rename" || words[0] == "project-notes") {
            const auto p = app->ProjectKeeper->FindProjectByUID(words[1]);
            if (!p) {
                ADD_FAILURE() << line.toStdString();
                return answer;
            }
            const QString value = words.mid(2).join(' ');
            if (words[0] == "rename")
                p->SetName(value);
            else
                p->SetNotes(value);
            flush();
        } else {
            change(words[1], words[0], words.mid(2).join(' '));
            flush();
        }
        return answer;
    });
}

TEST_F(CrossingEdits, EachFieldHoldsTheNewestChangeOnBothCopies) {
    if (isOther())
        GTEST_SKIP();
    startTeam();
    for (const char* name : {"Shared work", "Shared other", "Shared third"})
        sharedProject(name);
    for (const char* name : {"Design", "Build", "Review"})
        newCategory(name, Currency());
    const auto work = app->ProjectKeeper->FindProjectByName("Shared work");
    const auto design = app->CatKeeper->FindCategory("Design", true, nullptr);

    // Ann's change and Bo's, per field: Ann's value, Bo's value, and the
    // column the sync log names.
    struct Field {
        const char* name;
        const char* ann;
        const char* bo;
        const char* column;
        int at;  // position in describe()'s line
    };
    const Field fields[] = {
        {"notes", "Ann's notes", "Bo's notes", "notes", 1},
        {"length", "1200", "1800", "duration", 2},
        {"project", "Shared other", "Shared third", "project_guid", 3},
        {"category", "Build", "Review", "category_guid", 4},
        {"rate", "7700", "5500", "rate", 5},
        {"delete", "", "", "", 0},
    };
    enum class Other { None, AnotherField, SameFieldEarlier, SameFieldLater, Deleted };
    const std::pair<Other, const char*> others[] = {{Other::None, "nothing"},
                                                    {Other::AnotherField, "another field"},
                                                    {Other::SameFieldEarlier, "the same field, earlier"},
                                                    {Other::SameFieldLater, "the same field, later"},
                                                    {Other::Deleted, "a deletion"}};
    const std::pair<When, const char*> whens[] = {{When::BeforeTheCycle, "before the cycle"},
                                                  {When::WhileItRuns, "while it runs"},
                                                  {When::WhilePaused, "while outbound sync is paused"}};
    struct Case {
        const Field* ann;
        Other other;
        const Field* bo;  // the field Bo changes (none for nothing and a deletion)
        When when;
        QString name;
        QString uid;
    };
    std::vector<Case> cases;
    for (const auto& [when, whenName] : whens)
        for (const Field& f : fields)
            for (const auto& [other, otherName] : others) {
                const bool annDeletes = QLatin1String(f.name) == QLatin1String("delete");
                if (annDeletes && (other == Other::SameFieldEarlier || other == Other::SameFieldLater))
                    continue;  // the same as a deletion on both
                const Field* bo = nullptr;
                if (other == Other::AnotherField)
                    bo = QLatin1String(f.name) == QLatin1String("notes") ? &fields[1] : &fields[0];
                else if (other == Other::SameFieldEarlier || other == Other::SameFieldLater)
                    bo = &f;
                cases.push_back({&f, other, bo, when,
                                 QStringLiteral("Ann's %1 %2, Bo's %3").arg(f.name, whenName, otherName), {}});
            }
    at(100);
    for (Case& c : cases) {
        auto s = newSession(work, 600, c.name, design);
        c.uid = s->GetUID();
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startBo();
    QStringList uids;
    for (const Case& c : cases)
        uids << c.uid;
    {
        // Bo holds every session as Ann made it.
        const QStringList seen = bo({"sync", "describe " + uids.join(' ')});
        ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
        for (int i = 0; i < int(cases.size()); ++i)
            ASSERT_EQ(seen.value(i + 1), describe(cases[size_t(i)].uid)) << seen.join('\n').toStdString();
    }

    qint64 phase = 0;
    for (const auto& [phaseWhen, whenName] : whens) {
        const When when = phaseWhen;  // a lambda cannot capture a binding
        SCOPED_TRACE(whenName);
        phase += 10000;
        // Bo first: his earlier changes, then his later ones, then his sync.
        QStringList earlier{QStringLiteral("at %1").arg(phase + 100)};
        QStringList later{QStringLiteral("at %1").arg(phase + 300)};
        for (const Case& c : cases) {
            if (c.when != when)
                continue;
            if (c.other == Other::Deleted)
                earlier << "delete " + c.uid;
            else if (c.bo)
                (c.other == Other::SameFieldLater ? later : earlier)
                    << QStringLiteral("%1 %2 %3").arg(c.bo->name, c.uid, c.bo->bo);
        }
        const QStringList pushed = bo(earlier + later + QStringList{"sync"});
        ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();

        // Ann's changes, between Bo's earlier and later ones.
        at(phase + 200);
        const auto annChanges = [&] {
            for (const Case& c : cases)
                if (c.when == when)
                    change(c.uid, c.ann->name, c.ann->ann);
            flush();
        };
        QStringList phaseUids;
        for (const Case& c : cases)
            if (c.when == when)
                phaseUids << c.uid;
        const QStringList bos = bothSync(when, annChanges, phase + 400, "describe " + phaseUids.join(' '));
        if (HasFatalFailure())
            return;

        const QString log = syncLogText();
        int row = 0;
        for (const Case& c : cases) {
            if (c.when != when)
                continue;
            ++row;
            SCOPED_TRACE(c.name.toStdString());
            // What each field holds: the session as Ann made it, Ann's change
            // where it is the newest, Bo's where his is.
            const bool annDeletes = !c.ann->at;
            QString want;
            if (annDeletes || c.other == Other::Deleted) {
                want = c.uid + "|gone";
            } else {
                QStringList v{c.uid, c.name, "600", "Shared work", "Design", "0", "77"};
                v[c.ann->at] = c.ann->ann;
                if (c.bo && c.other != Other::SameFieldEarlier)
                    v[c.bo->at] = c.bo->bo;
                want = v.join('|');
            }
            EXPECT_EQ(describe(c.uid).toStdString(), want.toStdString()) << "on Ann's copy";
            EXPECT_EQ(bos.value(row).toStdString(), want.toStdString()) << "on Bo's copy";

            // The dropped change's line, and none where nothing was dropped.
            QString dropped;
            if (c.other == Other::SameFieldEarlier)
                dropped = QStringLiteral(": %1 was changed on both copies; the later change, made here, stands")
                              .arg(c.ann->column);
            else if (c.other == Other::SameFieldLater)
                dropped = QStringLiteral(": %1 was changed on both copies; the later change, made on the other "
                                         "copy, stands")
                              .arg(c.ann->column);
            else if (c.other == Other::Deleted && !annDeletes)
                dropped = QStringLiteral(" was deleted on the other copy; the change made here to %1")
                              .arg(c.ann->column);
            else if (annDeletes && c.other == Other::AnotherField)
                dropped = QStringLiteral(" was deleted here; the other copy's change to notes was dropped.");
            if (dropped.isEmpty())
                EXPECT_FALSE(log.contains(c.uid + " was") || log.contains(c.uid + ": ")) << log.toStdString();
            else
                EXPECT_TRUE(log.contains(c.uid + dropped)) << log.toStdString();
        }
    }
    stopOther();
}

// The owner renames a shared project while a member writes its notes, and
// the other way round: both stand on both copies; where both change the same
// one the later stands and the other is in Ann's sync log.
TEST_F(CrossingEdits, AnOwnersRenameAndAMembersProjectNotesBothStand) {
    if (isOther())
        GTEST_SKIP();
    startTeam();
    enum class Other { None, AnotherField, SameFieldEarlier, SameFieldLater };
    struct Case {
        bool annRenames;
        Other other;
        When when;
        QString uid;
        int n;
        const char* name;
    };
    const std::pair<Other, const char*> others[] = {{Other::None, "nothing"},
                                                    {Other::AnotherField, "the other field"},
                                                    {Other::SameFieldEarlier, "the same field, earlier"},
                                                    {Other::SameFieldLater, "the same field, later"}};
    const std::pair<When, const char*> whens[] = {{When::BeforeTheCycle, "before the cycle"},
                                                  {When::WhileItRuns, "while it runs"},
                                                  {When::WhilePaused, "while outbound sync is paused"}};
    std::vector<Case> cases;
    at(100);
    for (const auto& [when, whenName] : whens)
        for (const bool annRenames : {true, false})
            for (const auto& [other, otherName] : others) {
                const int n = int(cases.size());
                cases.push_back({annRenames, other, when,
                                 sharedProject(QStringLiteral("Team project %1").arg(n))->UID(), n, otherName});
            }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startBo();
    QStringList uids;
    for (const Case& c : cases)
        uids << c.uid;
    {
        const QStringList seen = bo({"sync", "describe-projects " + uids.join(' ')});
        ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
        for (int i = 0; i < int(cases.size()); ++i)
            ASSERT_EQ(seen.value(i + 1), describeProject(cases[size_t(i)].uid)) << seen.join('\n').toStdString();
    }
    const auto annValue = [](const Case& c, bool name) {
        return (name ? QStringLiteral("Ann's name %1") : QStringLiteral("Ann's notes %1")).arg(c.n);
    };
    const auto boValue = [](const Case& c, bool name) {
        return (name ? QStringLiteral("Bo's name %1") : QStringLiteral("Bo's notes %1")).arg(c.n);
    };
    // Whether Bo renames (true) or writes the notes (false); none when he
    // changes nothing.
    const auto bosField = [](const Case& c) -> std::optional<bool> {
        if (c.other == Other::None)
            return std::nullopt;
        return c.other == Other::AnotherField ? !c.annRenames : c.annRenames;
    };

    qint64 phase = 0;
    for (const auto& [phaseWhen, whenName] : whens) {
        const When when = phaseWhen;  // a lambda cannot capture a binding
        SCOPED_TRACE(whenName);
        phase += 10000;
        QStringList earlier{QStringLiteral("at %1").arg(phase + 100)};
        QStringList later{QStringLiteral("at %1").arg(phase + 300)};
        for (const Case& c : cases)
            if (c.when == when)
                if (const auto renames = bosField(c))
                    (c.other == Other::SameFieldLater ? later : earlier)
                        << QStringLiteral("%1 %2 %3")
                               .arg(*renames ? "rename" : "project-notes", c.uid, boValue(c, *renames));
        const QStringList pushed = bo(earlier + later + QStringList{"sync"});
        ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();

        at(phase + 200);
        const auto annChanges = [&] {
            for (const Case& c : cases) {
                if (c.when != when)
                    continue;
                const auto p = app->ProjectKeeper->FindProjectByUID(c.uid);
                if (c.annRenames)
                    p->SetName(annValue(c, true));
                else
                    p->SetNotes(annValue(c, false));
            }
            flush();
        };
        QStringList phaseUids;
        for (const Case& c : cases)
            if (c.when == when)
                phaseUids << c.uid;
        const QStringList bos = bothSync(when, annChanges, phase + 400, "describe-projects " + phaseUids.join(' '));
        if (HasFatalFailure())
            return;

        const QString log = syncLogText();
        int row = 0;
        for (const Case& c : cases) {
            if (c.when != when)
                continue;
            ++row;
            SCOPED_TRACE(QStringLiteral("Ann's %1, Bo's %2").arg(c.annRenames ? "rename" : "notes", c.name).toStdString());
            QString name = QStringLiteral("Team project %1").arg(c.n);
            QString notes;
            (c.annRenames ? name : notes) = annValue(c, c.annRenames);
            const auto renames = bosField(c);
            if (renames && c.other != Other::SameFieldEarlier)
                (*renames ? name : notes) = boValue(c, *renames);
            const QString want = QStringList{c.uid, name, notes}.join('|');
            EXPECT_EQ(describeProject(c.uid).toStdString(), want.toStdString()) << "on Ann's copy";
            EXPECT_EQ(bos.value(row).toStdString(), want.toStdString()) << "on Bo's copy";
            const QString column = c.annRenames ? "name" : "notes";
            if (c.other == Other::SameFieldEarlier)
                EXPECT_TRUE(log.contains(c.uid + ": " + column +
                                         " was changed on both copies; the later change, made here, stands"))
                    << log.toStdString();
            else if (c.other == Other::SameFieldLater)
                EXPECT_TRUE(log.contains(c.uid + ": " + column +
                                         " was changed on both copies; the later change, made on the other copy, "
                                         "stands"))
                    << log.toStdString();
            else
                EXPECT_FALSE(log.contains(c.uid + ": ")) << log.toStdString();
        }
    }
    stopOther();
}

// The helper commits the other copy's row and then the cycle fails (the
// helper ends with a failure, or is killed): the records never took the
// row, yet Ann's next edit writes only what she changed, and the next good
// cycle merges the row into her session, so neither change is lost. Also
// when Ann's program quits with the row still unapplied and starts again,
// while the other copy changes nothing, another field or the same one: the
// start's records hold the row, and Ann's edit after it is hers to write;
// and when only the local database is opened again, by a run that knows
// nothing of the failed cycle.
TEST_F(CrossingEdits, RowsAFailedCycleCommittedStandAgainstTheNextLocalEdit) {
    if (isOther())
        GTEST_SKIP();
    startTeam();
    const QString helper = dravik->Settings.HelperPath;
    // A helper that syncs, then fails: with status 1, or killed.
    QTemporaryDir wrap;
    const QString failing = wrap.filePath("failing.sh");
    TestFiles::writeFile(failing, ("#!/bin/sh\n\"" + helper + "\" \"$@\"\n"
                                   "[ -f \"$(dirname \"$0\")/kill\" ] && kill -9 $$\nexit 1\n")
                                      .toUtf8());
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The other copy of Ann's account: the helper alone on a database of its own.
    QTemporaryDir other;
    const QString otherDB = other.filePath("other.dat");
    const auto otherSync = [&] {
        QProcess run;
        run.start(helper, {otherDB, "bellwick", server.base, user.name});
        run.write(user.password.toUtf8());
        run.closeWriteChannel();
        const bool ended = run.waitForFinished(60000);
        const QByteArray said = run.readAllStandardOutput() + run.readAllStandardError();
        EXPECT_TRUE(said.contains("BWSYNCOK")) << said.toStdString();
        return ended && said.contains("BWSYNCOK");
    };
    const auto otherRow = [&](const QString& uid) {
        syncdb::Peek peek(otherDB);
        return peek.one(QStringLiteral("SELECT notes || '|' || duration FROM session WHERE guid = '%1'").arg(uid));
    };
    const auto dbRow = [&](const QString& uid) {
        const DBResult r = dravik->DB.exec("SELECT notes, duration FROM session WHERE guid = ?", {SQLiteValue::ofText(uid)});
        return r.rows.empty() ? QString() : r.rows.front()[0].toString() + '|' + r.rows.front()[1].toString();
    };
    const qint64 startSeconds = kStartMs / 1000;
    auto project = newProject("Work");
    struct Row {
        const char* name;
        bool killed;
        // With a quit and a start after the failed cycle: what the other
        // copy changes while Ann's program is closed ("nothing", "notes",
        // "length"); none without.
        const char* closed;
        const char* annChanges;  // "notes" or "length"
        const char* wantDB;      // Ann's database after her edit, before a good cycle
        const char* want;        // both copies after it
        const char* dropped;     // the other copy's length dropped, in the sync log
        bool reopened = false;   // the local database is opened again after the failed cycle
    } rows[] = {
        {"status 1, Ann's notes", false, nullptr, "notes", "mine|1800", "mine|1800", nullptr},
        {"killed, Ann's notes", true, nullptr, "notes", "mine|1800", "mine|1800", nullptr},
        {"status 1, Ann's later length", false, nullptr, "length", "base|1800", "base|1200", "1800"},
        {"killed, Ann's later length", true, nullptr, "length", "base|1800", "base|1200", "1800"},
        {"status 1, the database opened again, Ann's notes", false, nullptr, "notes", "mine|1800", "mine|1800",
         nullptr, true},
        {"killed, the database opened again, no edit", true, nullptr, "", "base|1800", "base|1800", nullptr, true},
        // After the start the records hold the row: an edit of the field it
        // brought is Ann's own, made after it.
        {"status 1, restart, nothing meanwhile, Ann's length", false, "nothing", "length", "base|1200", "base|1200",
         nullptr},
        {"killed, restart, nothing meanwhile, Ann's notes", true, "nothing", "notes", "mine|1800", "mine|1800",
         nullptr},
        {"status 1, restart, their notes meanwhile, Ann's length", false, "notes", "length", "base|1200",
         "theirs|1200", nullptr},
        {"killed, restart, their length meanwhile, Ann's notes", true, "length", "notes", "mine|1800", "mine|2400",
         nullptr},
        {"status 1, restart, their length meanwhile, Ann's later length", false, "length", "length", "base|1200",
         "base|1200", "2400"},
    };
    qint64 t = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        t += 1000;
        at(t);
        auto s = newSession(project, 600, "base");
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_TRUE(otherSync());
        ASSERT_EQ(otherRow(s->GetUID()), "base|600");
        {
            syncdb::Peek peek(otherDB);
            peek.exec(QStringLiteral("UPDATE session SET duration = 1800, last_modified = %1 WHERE guid = '%2'")
                          .arg(startSeconds + t + 100)
                          .arg(s->GetUID()));
        }
        ASSERT_TRUE(otherSync());

        // Ann's cycle commits the row and fails.
        QFile::remove(wrap.filePath("kill"));
        if (r.killed)
            TestFiles::writeFile(wrap.filePath("kill"), "");
        dravik->Settings.HelperPath = failing;
        dravik->HaveLocalChangesToUpload = true;
        ASSERT_TRUE(cycle(false));
        ASSERT_TRUE(dravik->LastSyncFailed) << dravik->mLastResult.toStdString();
        ASSERT_EQ(dbRow(s->GetUID()), "base|1800") << "the helper committed the row";
        ASSERT_EQ(s->DurationNotIncludingRunningTimer(), 600) << "the records have not taken it";

        if (r.reopened) {
            // A new run of the program knows nothing of the failed cycle but
            // what its local database holds.
            dravik->DB.close();
            dravik->ReSyncFlag = false;
            ASSERT_TRUE(dravik->OpenDBForUser(user.name, user.password, user.id));
        }
        if (r.closed) {
            const QString uid = s->GetUID();
            const QString projectUid = project->UID();
            s.reset();
            project.reset();
            quit();
            // Closed: the other copy changes the row again, a while later.
            if (QLatin1String(r.closed) != QLatin1String("nothing")) {
                {
                    syncdb::Peek peek(otherDB);
                    peek.exec(QStringLiteral("UPDATE session SET %1, last_modified = %2 WHERE guid = '%3'")
                                  .arg(QLatin1String(r.closed) == QLatin1String("notes")
                                           ? QStringLiteral("notes = 'theirs'")
                                           : QStringLiteral("duration = 2400"))
                                  .arg(startSeconds + t + 150)
                                  .arg(uid));
                }
                ASSERT_TRUE(otherSync());
            }
            startAgain();
            s = app->SessionKeeper->GetSession(uid);
            project = app->ProjectKeeper->FindProjectByUID(projectUid);
            ASSERT_TRUE(s && project) << "loaded from the database at the start";
            ASSERT_EQ(s->DurationNotIncludingRunningTimer(), 1800) << "the start's records hold the row";
        }

        at(t + 200);
        if (QLatin1String(r.annChanges) == QLatin1String("notes"))
            s->SetComment("mine");
        else if (QLatin1String(r.annChanges) == QLatin1String("length"))
            s->SetDurationNotIncludingRunningTimer(1200);
        flush();
        EXPECT_EQ(dbRow(s->GetUID()).toStdString(), r.wantDB) << "Ann's edit writes only what she changed";

        dravik->Settings.HelperPath = helper;
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_TRUE(otherSync());
        EXPECT_EQ((s->Comment() + '|' + QString::number(s->DurationNotIncludingRunningTimer())).toStdString(), r.want);
        EXPECT_EQ(dbRow(s->GetUID()).toStdString(), r.want);
        EXPECT_EQ(otherRow(s->GetUID()).toStdString(), r.want);
        EXPECT_EQ(syncLogText().contains(s->GetUID() + ": duration was changed on both copies; the later change, "
                                                       "made here, stands; the other copy's change to \"" +
                                         QString::fromLatin1(r.dropped ? r.dropped : "") + "\" was dropped."),
                  r.dropped != nullptr)
            << syncLogText().toStdString();
    }
}

}  // namespace
