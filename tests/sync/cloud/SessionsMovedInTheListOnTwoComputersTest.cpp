// A session moved or copied to another project by the session list's move
// command (and by drag and drop), which builds the copy under a UID of its
// own and, for a move, hands it the original's UID: the other computer of the
// account and the server end with the session in its new project exactly
// once, under the original's UID, and a copy as a second session beside it.
#include "tests/sync/cloud/TwoComputers.h"


namespace {

class SessionsMovedInTheList : public TwoComputers {
protected:
    // The session lines of describe|<prefix>.
    static QStringList sessionLines(const QStringList& described) {
        QStringList out;
        for (const QString& line : described)
            if (line.startsWith(QLatin1String("session ")))
                out << line;
        return out;
    }
    // The server's live session rows whose notes start with the prefix, as
    // "<notes without the prefix>|<the row's project>", where the project is
    // "P" or "Q" when the row names that project's UID.
    QStringList serverSessions(const QString& prefix, const QHash<QString, QString>& projectNames) {
        QStringList out;
        for (const QJsonObject& cols : server.rows("t5")) {
            const QString notes = cols["notes"].toString();
            if (!notes.startsWith(prefix))
                continue;
            const QString project = cols["project_guid"].toString();
            out << notes.mid(prefix.size()) + "|" + projectNames.value(project, "unknown " + project);
        }
        out.sort();
        return out;
    }
};

TEST_F(SessionsMovedInTheList, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by SessionsMovedInTheList.ReachTheOtherComputerOnceInTheirNewProject";
    serveAsOther();
}

TEST_F(SessionsMovedInTheList, ReachTheOtherComputerOnceInTheirNewProject) {
    if (isOther())
        GTEST_SKIP();
    // Each case starts from projects P and Q, category X (50.00) and session
    // a (P, X); its steps are moves (true) or copies (false), each to the
    // other project of the one a is in.
    const struct Case {
        const char* name;
        const char* prefix;
        std::vector<bool> moves;
        QStringList want;  // on both computers
        QStringList onServer;
    } cases[] = {
        {"moved to Q", "M1 ", {true}, {"session a|Q|X|5000|open"}, {"a|Q"}},
        {"moved to Q and back to P", "M2 ", {true, true}, {"session a|P|X|5000|open"}, {"a|P"}},
        {"copied to Q", "C1 ", {false}, {"session a|P|X|5000|open", "session a|Q|X|5000|open"}, {"a|P", "a|Q"}},
    };
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn(240));
    for (const Case& c : cases) {
        const QString t = QString::fromLatin1(c.prefix);
        onThis({"project|" + t + "P", "project|" + t + "Q", "category|" + t + "X|5000",
                "session|" + t + "a|" + t + "P|" + t + "X"});
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("SessionsMovedInTheList.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");

    QHash<QString, QString> originalUIDs;
    for (const Case& c : cases) {
        const QString t = QString::fromLatin1(c.prefix);
        const auto a = sessionWithNotes(t + "a");
        ASSERT_TRUE(a);
        originalUIDs.insert(t, a->GetUID());
        for (bool move : c.moves) {
            const auto session = app->SessionKeeper->GetSession(originalUIDs.value(t));
            ASSERT_TRUE(session && session->myProject()) << c.name;
            const auto to = projectNamed(t + (session->myProject()->Name() == t + "P" ? "Q" : "P"));
            ASSERT_TRUE(to);
            ASSERT_TRUE(to->CopySession(session->GetUID(), move, true, false)) << c.name;
            flush();
        }
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"sync"}).join('\n'), "synced");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString t = QString::fromLatin1(c.prefix);
        EXPECT_EQ(sessionLines(recordsNamed(t)), c.want) << "this computer";
        EXPECT_EQ(sessionLines(onOther({"describe|" + t})), c.want) << "the other computer";
        const QHash<QString, QString> names{{projectNamed(t + "P")->UID(), "P"}, {projectNamed(t + "Q")->UID(), "Q"}};
        EXPECT_EQ(serverSessions(t, names), c.onServer);
        const auto kept = app->SessionKeeper->GetSession(originalUIDs.value(t));
        ASSERT_TRUE(kept) << "the session keeps its UID";
        EXPECT_EQ(kept->myProject()->Name(), t + c.want.first().section('|', 1, 1));
    }
    stopOther();
}

}  // namespace
