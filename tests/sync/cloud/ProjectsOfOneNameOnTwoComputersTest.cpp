// Two computers of one account each make a project of one name, with notes
// and a session, before either syncs. Whichever syncs first, once both have
// synced both copies hold one project of that name with both sessions and
// both notes, each once, and so after a quit and a start.
#include "tests/support/QtPrinters.h"
#include "tests/sync/cloud/TwoComputers.h"

namespace {

class ProjectsOfOneNameOnTwoComputers : public TwoComputers {
public:
    // The shared commands, and:
    //   project-notes|<project>|<notes, CR and LF written as "\\r", "\\n">
    //   notes-of|<project>   one line per project of exactly that name: its
    //                        notes, line ends written as "\\n"
    QStringList carry(const QString& line) {
        const QStringList f = line.split('|');
        if (f[0] == "project-notes") {
            const auto p = projectNamed(f.value(1));
            if (!p)
                return {"failed: " + line};
            p->SetNotes(f.mid(2)
                            .join('|')
                            .replace(QStringLiteral("\\r"), QStringLiteral("\r"))
                            .replace(QStringLiteral("\\n"), QStringLiteral("\n")));
            flush();
            return {};
        }
        if (f[0] == "notes-of") {
            QStringList out;
            for (const auto& p : app->ProjectKeeper->GetAllProjects())
                if (p->Name() == f.value(1))
                    out << "notes " + QString(p->Notes()).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
            return out;
        }
        return carryOut(line);
    }
    QStringList here(const QStringList& lines) {
        QStringList answer;
        for (const QString& l : lines)
            answer << carry(l);
        return answer;
    }
};

}  // namespace

TEST_F(ProjectsOfOneNameOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by ProjectsOfOneNameOnTwoComputers.BothEndWithOneProjectAndBothNotes";
    serveAsOther([this](const QString& line) { return carry(line); });
}

// A9: B makes its project first, A a moment later, so A's is the newer one
// and is kept wherever the two meet.
TEST_F(ProjectsOfOneNameOnTwoComputers, BothEndWithOneProjectAndBothNotes) {
    if (isOther())
        GTEST_SKIP();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther("ProjectsOfOneNameOnTwoComputers.OtherComputer");
    ASSERT_EQ(onOther({"sync"}).value(0), "synced");

    const struct {
        const char* prefix;
        bool aFirst;
    } cases[] = {{"N1 ", true}, {"N2 ", false}};
    qint64 t = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aFirst ? "A syncs first" : "B syncs first");
        const QString p = QString::fromLatin1(c.prefix);
        const QString web = p + "Web";
        ASSERT_EQ(onOther({QStringLiteral("at|%1").arg(t += 100), "project|" + web,
                           "project-notes|" + web + "|Beta's brief\\r\\nline two",
                           "category|" + p + "Dev|5000", "session|" + p + "b|" + web + "|" + p + "Dev"}),
                  QStringList());
        ASSERT_EQ(here({QStringLiteral("at|%1").arg(t += 100), "project|" + web, "project-notes|" + web + "|Alpha",
                        "category|" + p + "Dev|5000", "session|" + p + "a|" + web + "|" + p + "Dev"}),
                  QStringList());
        // A change a cycle makes (a merge) goes up in the next one.
        ASSERT_NO_FATAL_FAILURE(syncInTurn(c.aFirst, 3));
    }

    const auto check = [&](const char* when) {
        for (const auto& c : cases) {
            const QString p = QString::fromLatin1(c.prefix);
            SCOPED_TRACE(std::string(c.aFirst ? "A syncs first, " : "B syncs first, ") + when);
            const QStringList want = {"category Dev 5000", "project Web", "session a|Web|Dev|5000|open",
                                      "session b|Web|Dev|5000|open"};
            EXPECT_EQ(recordsNamed(p), want) << "on A";
            EXPECT_EQ(onOther({"describe|" + p}), want) << "on B";
            const QStringList notes = {"notes Alpha\\n\\nBeta's brief\r\\nline two"};
            EXPECT_EQ(here({"notes-of|" + p + "Web"}), notes) << "on A";
            EXPECT_EQ(onOther({"notes-of|" + p + "Web"}), notes) << "on B";
        }
    };
    check("after the syncs");
    here({"quit-and-start"});
    ASSERT_EQ(onOther({"quit-and-start", "sync"}).value(0), "synced");
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    check("after a quit and a start");
    stopOther();
}
