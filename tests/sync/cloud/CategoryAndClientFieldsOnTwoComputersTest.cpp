// One account on two computers: on A the user changes one of a category's
// shared values (rate, colour, the letter case of its name, archived) before
// a cycle or while one runs, while on B another value of the same category
// changes; and on A a client is renamed in letter case while B only syncs.
// Once both have synced, both copies hold A's change and B's: neither the
// other copy's row nor the echo of A's own cycle takes A's change back.
#include "tests/sync/cloud/TwoComputers.h"
#include "tests/support/QtPrinters.h"

namespace {

class CategoryAndClientFieldsOnTwoComputers : public TwoComputers {
protected:
    // "name|rate in cents|colour|archived" of the category of that UID, or
    // "gone".
    QString describeCategory(const QString& uid) {
        const auto c = app->CatKeeper->FindCategoryByUID(uid);
        if (!c || c->Deleted())
            return QStringLiteral("gone");
        return QStringList{c->Name(), QString::number(c->Rate().toCentsRounded()), QString::number(c->theColor(), 16),
                           c->Archived() ? "archived" : "-"}
            .join('|');
    }
    // "display name|initials" of the team member of that UID, or "gone".
    QString describeMember(const QString& uid) {
        const auto m = app->EmployeeKeeper->GetEmployeeByUID(uid);
        return m ? m->GetName() + "|" + m->Initials() : QStringLiteral("gone");
    }
    QString describeClient(const QString& uid) {
        const auto k = app->ClientKeeper->Get(uid);
        return k ? k->Name() : QStringLiteral("gone");
    }
    // One change of the category of that UID: "rate <cents>", "colour <hex>",
    // "name <new name>", "order <menu place>" or "archived".
    void changeCategory(const QString& uid, const QString& change) {
        const auto c = app->CatKeeper->FindCategoryByUID(uid);
        ASSERT_TRUE(c) << uid.toStdString();
        const QString value = change.section(' ', 1);
        if (change.startsWith("rate "))
            c->SetRate(Currency::fromCents(value.toLongLong()));
        else if (change.startsWith("colour "))
            c->SetTheColor(value.toUInt(nullptr, 16));
        else if (change.startsWith("name "))
            c->SetName(value);
        else if (change.startsWith("order "))
            c->SetMenuOrder(value.toLongLong());
        else if (change == "archived")
            c->SetArchived(true);
        else
            ADD_FAILURE() << "no change " << change.toStdString();
    }
    // "change-category" (a change as above), "change-client" (a new name),
    // "delete-client" or "delete-category-uid" (the value: the replacement's
    // name, none when empty) of the record of that UID.
    void changeRecord(const QString& verb, const QString& uid, const QString& value) {
        if (verb == "change-category") {
            changeCategory(uid, value);
            return;
        }
        if (verb == "delete-category-uid") {
            const auto c = app->CatKeeper->FindCategoryByUID(uid);
            const auto replacement = value.isEmpty() ? nullptr : categoryNamed(value);
            ASSERT_TRUE(c) << uid.toStdString();
            ASSERT_TRUE(value.isEmpty() || replacement) << value.toStdString();
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(c, replacement));
            return;
        }
        const auto k = app->ClientKeeper->Get(uid);
        ASSERT_TRUE(k) << uid.toStdString();
        if (verb == "change-client")
            k->SetName(value);
        else
            app->ClientKeeper->Delete(k);
    }
    // The categories named so in any letter case, and the category of each
    // session whose notes begin with that name: "<names>|<notes>=<category>...",
    // sorted.
    QString describeTwins(const QString& name) {
        QStringList names, sessions;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
                names << c->Name();
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment().startsWith(name))
                sessions << s->Comment() + "=" + (s->CategoryField() ? s->CategoryField()->GetName() : QString());
        names.sort();
        sessions.sort();
        return names.join(',') + "|" + sessions.join(',');
    }
};

TEST_F(CategoryAndClientFieldsOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by CategoryAndClientFieldsOnTwoComputers.BothChangesStandOnBothCopies";
    // "describe-category|<uid>", "describe-client|<uid>" and
    // "change-category|<uid>|<change>" besides the common commands.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "describe-category")
            return {describeCategory(f.value(1))};
        if (f[0] == "describe-client")
            return {describeClient(f.value(1))};
        if (f[0] == "change-category") {
            changeCategory(f.value(1), f.value(2));
            flush();
            return {};
        }
        if (f[0] == "change-client" || f[0] == "delete-client" || f[0] == "delete-category-uid") {
            changeRecord(f[0], f.value(1), f.value(2));
            flush();
            return {};
        }
        if (f[0] == "describe-twins")
            return {describeTwins(f.value(1))};
        if (f[0] == "describe-member")
            return {describeMember(f.value(1))};
        return carryOut(line);
    });
}

// X1-X5, X7: A's change, made before its cycle or while the cycle runs, and
// B's change of another value of the same record, both stand on both copies.
TEST_F(CategoryAndClientFieldsOnTwoComputers, BothChangesStandOnBothCopies) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    struct Case {
        const char* id;
        bool client;
        const char* name;   // as made on A at the start
        const char* onA;    // A's change (a client's: its new name)
        const char* onB;    // B's change of the category, none when empty
        bool whileItRuns;
        const char* want;   // on both copies at the end
    };
    const Case cases[] = {
        {"X1 rate", false, "Rate cat a", "rate 8550", "colour ff00", false, "Rate cat a|8550|ff00|-"},
        {"X1 rate", false, "Rate cat b", "rate 8550", "colour ff00", true, "Rate cat b|8550|ff00|-"},
        {"X2 colour", false, "Colour cat a", "colour ff8000", "rate 4500", false, "Colour cat a|4500|ff8000|-"},
        {"X2 colour", false, "Colour cat b", "colour ff8000", "rate 4500", true, "Colour cat b|4500|ff8000|-"},
        {"X3 case", false, "case cat a", "name Case Cat A", "rate 4500", false, "Case Cat A|4500|123456|-"},
        {"X3 case", false, "case cat b", "name Case Cat B", "rate 4500", true, "Case Cat B|4500|123456|-"},
        {"X4 archived", false, "Archive cat a", "archived", "rate 4500", false, "Archive cat a|4500|123456|archived"},
        {"X4 archived", false, "Archive cat b", "archived", "rate 4500", true, "Archive cat b|4500|123456|archived"},
        {"X7 rate and B's colour", false, "Both cat a", "rate 9000", "colour ff0000", false, "Both cat a|9000|ff0000|-"},
        {"X5 client case", true, "acme client a", "Acme Client A", "", false, "Acme Client A"},
        {"X5 client case", true, "acme client b", "Acme Client B", "", true, "Acme Client B"},
    };
    const int n = int(std::size(cases));
    std::vector<QString> uids;
    at(100);
    for (const Case& c : cases) {
        if (c.client) {
            uids.push_back(app->ClientKeeper->CreateClient(QString::fromUtf8(c.name))->UID());
        } else {
            auto cat = newCategory(QString::fromUtf8(c.name), Currency::fromCents(3000));
            cat->SetTheColor(0x123456u);
            uids.push_back(cat->UID());
        }
    }
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("CategoryAndClientFieldsOnTwoComputers.OtherComputer"));
    QStringList onB{"sync", "describe-category|" + uids[0], "at|200"};
    for (int k = 0; k < n; ++k)
        if (*cases[k].onB)
            onB << "change-category|" + uids[size_t(k)] + "|" + QString::fromUtf8(cases[k].onB);
    onB << "sync";
    const QStringList pushed = onOther(onB);
    ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(1), "Rate cat a|3000|123456|-") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(2), "synced") << pushed.join('\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        n, [&](int k) { return cases[k].whileItRuns; },
        [&](int k) {
            const QString onA = QString::fromUtf8(cases[k].onA);
            if (!cases[k].client) {
                changeCategory(uids[size_t(k)], onA);
                return;
            }
            const auto client = app->ClientKeeper->Get(uids[size_t(k)]);
            ASSERT_TRUE(client);
            client->SetName(onA);
        }));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth(
        n,
        [&](int k) { return (cases[k].client ? "describe-client|" : "describe-category|") + uids[size_t(k)]; },
        [&](int k) {
            return cases[k].client ? describeClient(uids[size_t(k)]) : describeCategory(uids[size_t(k)]);
        },
        [&](int k) { return std::string(cases[k].want); },
        [&](int k) { return std::string(cases[k].id) + (cases[k].whileItRuns ? ", while the cycle runs" : ", before it"); }));
    stopOther();
}

// X8, X9, N2, N3: a record deleted on one copy while the other changes it
// ends deleted on both; a category made on both copies under one name (in
// the same or another letter case) ends as one category on both, holding the
// sessions of both.
TEST_F(CategoryAndClientFieldsOnTwoComputers, DeletionsAndTwinsEndAlikeOnBothCopies) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    enum Kind { OfCategory, OfClient, Twins };
    struct Case {
        const char* id;
        Kind kind;
        const char* name;  // made on A at the start (twins: the project's)
        const char* onB;   // B's command on the record, before A's change
        const char* onA;   // A's command on the record
        bool whileItRuns;
        const char* want;  // described on both copies at the end
    };
    const Case cases[] = {
        {"X8 deleted on B, rate on A", OfCategory, "Gone cat a", "delete-category-uid", "change-category|rate 8550",
         false, "gone"},
        {"X8 deleted on B, rate on A", OfCategory, "Gone cat b", "delete-category-uid", "change-category|rate 8550",
         true, "gone"},
        {"X8 rate on B, deleted on A", OfCategory, "Gone cat c", "change-category|rate 8550", "delete-category-uid",
         false, "gone"},
        {"X8 rate on B, deleted on A", OfCategory, "Gone cat d", "change-category|rate 8550", "delete-category-uid",
         true, "gone"},
        {"X8 menu place on B, deleted on A", OfCategory, "Gone cat f", "change-category|order 7",
         "delete-category-uid", true, "gone"},
        {"X8 rate on B, replaced on A", OfCategory, "Gone cat e", "change-category|rate 8550",
         "delete-category-uid|Keep cat", true, "gone"},
        {"X9 deleted on B, renamed on A", OfClient, "gone client a", "delete-client", "change-client|Gone Client A",
         false, "gone"},
        {"X9 deleted on B, renamed on A", OfClient, "gone client b", "delete-client", "change-client|Gone Client B",
         true, "gone"},
        {"X9 renamed on B, deleted on A", OfClient, "gone client c", "change-client|Gone Client C", "delete-client",
         false, "gone"},
        {"X9 renamed on B, deleted on A", OfClient, "gone client d", "change-client|Gone Client D", "delete-client",
         true, "gone"},
        {"N2 made on both", Twins, "Twin cat", "Twin cat", "Twin cat", false,
         "Twin cat|Twin cat on A=Twin cat,Twin cat on B=Twin cat"},
        {"N2 made on both", Twins, "Tween cat", "Tween cat", "Tween cat", true,
         "Tween cat|Tween cat on A=Tween cat,Tween cat on B=Tween cat"},
        {"N3 made on both in other letter case", Twins, "Pair cat", "pair Cat", "Pair cat", false, ""},
    };
    const int n = int(std::size(cases));
    std::vector<QString> uids;
    at(100);
    auto project = newProject(QStringLiteral("Twin project"));
    newCategory(QStringLiteral("Keep cat"), Currency::fromCents(3000));
    for (const Case& c : cases) {
        if (c.kind == OfClient)
            uids.push_back(app->ClientKeeper->CreateClient(QString::fromUtf8(c.name))->UID());
        else if (c.kind == OfCategory)
            uids.push_back(newCategory(QString::fromUtf8(c.name), Currency::fromCents(3000))->UID());
        else
            uids.push_back(QString());
    }
    newSession(project, 600, QStringLiteral("Moved e"), categoryNamed(QStringLiteral("Gone cat e")));
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    startOther(QStringLiteral("CategoryAndClientFieldsOnTwoComputers.OtherComputer"));
    QStringList onB{"sync", "at|200"};
    for (int k = 0; k < n; ++k) {
        const Case& c = cases[k];
        const QString b = QString::fromUtf8(c.onB);
        if (c.kind == Twins)
            onB << "category|" + b + "|3000" << "session|" + QString::fromUtf8(c.name) + " on B|Twin project|" + b;
        else
            onB << b.section('|', 0, 0) + "|" + uids[size_t(k)] + "|" + b.section('|', 1);
    }
    onB << "sync";
    const QStringList pushed = onOther(onB);
    ASSERT_EQ(pushed.value(0), "synced") << pushed.join('\n').toStdString();
    ASSERT_EQ(pushed.value(1), "synced") << pushed.join('\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        n, [&](int k) { return cases[k].whileItRuns; },
        [&](int k) {
            const Case& c = cases[k];
            const QString a = QString::fromUtf8(c.onA);
            if (c.kind != Twins) {
                changeRecord(a.section('|', 0, 0), uids[size_t(k)], a.section('|', 1));
                return;
            }
            // A has not seen B's category yet when it makes its own: the
            // pull of this cycle brings it.
            auto mine = newCategory(a, Currency::fromCents(3000));
            newSession(project, 600, QString::fromUtf8(c.name) + " on A", mine);
        }));
    const auto describeHere = [&](int k) {
        const Case& c = cases[k];
        if (c.kind == Twins)
            return describeTwins(QString::fromUtf8(c.name));
        return c.kind == OfClient ? describeClient(uids[size_t(k)]) : describeCategory(uids[size_t(k)]);
    };
    const auto describeThere = [&](int k) {
        const Case& c = cases[k];
        if (c.kind == Twins)
            return "describe-twins|" + QString::fromUtf8(c.name);
        return (c.kind == OfClient ? "describe-client|" : "describe-category|") + uids[size_t(k)];
    };
    // Of a pair in two letter cases the copies agree on one name, whichever.
    const QString pairHere = describeHere(n - 1);
    ASSERT_NO_FATAL_FAILURE(expectOnBoth(
        n, describeThere, describeHere,
        [&](int k) {
            if (*cases[k].want)
                return std::string(cases[k].want);
            const QString survivor = pairHere.section('|', 0, 0);
            return (survivor + "|Pair cat on A=" + survivor + ",Pair cat on B=" + survivor).toStdString();
        },
        [&](int k) { return std::string(cases[k].id) + (cases[k].whileItRuns ? ", while the cycle runs" : ", before it"); }));
    // The session of the category replaced on A is on its replacement on
    // both copies; each deletion that stood against the other copy's change
    // has its line in A's sync log.
    EXPECT_EQ(recordsNamed("Moved "), QStringList{"session e|Twin project|Keep cat|3000|open"});
    EXPECT_EQ(onOther({"describe|Moved "}), QStringList{"session e|Twin project|Keep cat|3000|open"});
    const QString log = syncLogText();
    for (int k = 0; k < n; ++k) {
        const Case& c = cases[k];
        if (c.kind == Twins || !QByteArray(c.onA).startsWith("delete") || QByteArray(c.onB).contains("order"))
            continue;
        const QString line = QStringLiteral("%1 %2 was deleted here; the other copy's change to %3 was dropped.")
                                 .arg(c.kind == OfClient ? "Client" : "Category", uids[size_t(k)],
                                      c.kind == OfClient ? "name" : "rate");
        EXPECT_TRUE(log.contains(line)) << c.id << "\n" << log.toStdString();
    }
    EXPECT_TRUE(pairHere == "Pair cat|Pair cat on A=Pair cat,Pair cat on B=Pair cat" ||
                pairHere == "pair Cat|Pair cat on A=pair Cat,Pair cat on B=pair Cat")
        << pairHere.toStdString();
    stopOther();
}

// X6: the user renames their own team member while a cycle runs: the new
// name and initials reach the other copy and stay on both.
TEST_F(CategoryAndClientFieldsOnTwoComputers, AMemberRenamedWhileACycleRunsKeepsTheName) {
    if (isOther())
        GTEST_SKIP();
    startServersAndSignIn(600);
    const QString uid = QString::number(user.id);
    at(100);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("CategoryAndClientFieldsOnTwoComputers.OtherComputer"));
    const QStringList seen = onOther({"sync", "describe-member|" + uid});
    ASSERT_EQ(seen.value(0), "synced") << seen.join('\n').toStdString();
    ASSERT_EQ(seen.value(1), describeMember(uid)) << seen.join('\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        1, [](int) { return true; },
        [&](int) {
            app->EmployeeKeeper->Rename(QStringLiteral("Ann Berg"), QStringLiteral("AB"),
                                        app->EmployeeKeeper->GetEmployeeByUID(uid));
        }));
    ASSERT_NO_FATAL_FAILURE(expectOnBoth(
        1, [&](int) { return "describe-member|" + uid; }, [&](int) { return describeMember(uid); },
        [](int) { return std::string("Ann Berg|AB"); }, [](int) { return std::string("X6 while the cycle runs"); }));
    stopOther();
}

}  // namespace
