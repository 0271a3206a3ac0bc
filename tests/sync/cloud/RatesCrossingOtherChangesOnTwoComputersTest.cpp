// One account on two computers: a category's rate is changed on one of them
// (Edit Category, applied to its sessions) while the other changes the same
// category's rate again, renames it, moves one of its sessions or marks one
// done, before either has synced the other's change. Where the two changes
// touch different fields both stand; where both set the rate, the later
// one is billed; and both copies bill the same figures, whichever computer
// syncs first.
#include "tests/sync/cloud/TwoComputers.h"

#include "tests/support/QtPrinters.h"

namespace {

class RatesCrossingOtherChangesOnTwoComputers : public TwoComputers {
protected:
    struct Row {
        const char* name;
        bool hereFirst;     // this computer's change is the earlier one
        const char* here;   // a command, "{}" standing for the row's prefix
        const char* there;  // the other computer's command
        QStringList want;   // describe|<prefix> on both, prefix left out
        QStringList more = {};  // records of the row's own, made with the others
    };

    // Every row starts from projects P and Q, category X at 50.00 and
    // sessions a and b of P and X, both open.
    static std::vector<Row> rows() {
        const QStringList pq = {"project P", "project Q"};
        return {
            {"rate here, a later rate there", true, "category-rate|{}X|8550", "category-rate|{}X|9000",
             QStringList{"category X 9000"} + pq + QStringList{"session a|P|X|9000|open", "session b|P|X|9000|open"}},
            {"rate there, a later rate here", false, "category-rate|{}X|8550", "category-rate|{}X|9000",
             QStringList{"category X 8550"} + pq + QStringList{"session a|P|X|8550|open", "session b|P|X|8550|open"}},
            {"rate here, a session moved there", true, "category-rate|{}X|8550", "move|{}a|{}Q",
             QStringList{"category X 8550"} + pq + QStringList{"session a|Q|X|8550|open", "session b|P|X|8550|open"}},
            {"a session moved here, rate there", true, "move|{}a|{}Q", "category-rate|{}X|8550",
             QStringList{"category X 8550"} + pq + QStringList{"session a|Q|X|8550|open", "session b|P|X|8550|open"}},
            {"rate here, marked done there", true, "category-rate|{}X|8550", "done|{}a",
             QStringList{"category X 8550"} + pq + QStringList{"session a|P|X|8550|done", "session b|P|X|8550|open"}},
            {"marked done here, rate there", true, "done|{}a", "category-rate|{}X|8550",
             QStringList{"category X 8550"} + pq + QStringList{"session a|P|X|8550|done", "session b|P|X|8550|open"}},
            {"renamed in letter case here, rate there", true, "rename-category|{}X|{}x", "category-rate|{}X|9000",
             QStringList{"category x 9000"} + pq + QStringList{"session a|P|x|9000|open", "session b|P|x|9000|open"}},
            {"rate here, renamed in letter case there", true, "category-rate|{}X|9000", "rename-category|{}X|{}x",
             QStringList{"category x 9000"} + pq + QStringList{"session a|P|x|9000|open", "session b|P|x|9000|open"}},
            // A second category "x" with a session c: each rate stays with
            // its own category and sessions.
            {"rate of X here, of x there", true, "category-rate|{}X|8550", "category-rate|{}x|4500",
             QStringList{"category X 8550", "category x 4500"} + pq +
                 QStringList{"session a|P|X|8550|open", "session b|P|X|8550|open", "session c|P|x|4500|open"},
             {"category|{}x|4000", "session|{}c|{}P|{}x"}},
            {"rate of x here, of X there", true, "category-rate|{}x|4500", "category-rate|{}X|8550",
             QStringList{"category X 8550", "category x 4500"} + pq +
                 QStringList{"session a|P|X|8550|open", "session b|P|X|8550|open", "session c|P|x|4500|open"},
             {"category|{}x|4000", "session|{}c|{}P|{}x"}},
        };
    }

    // Two digits, so that no row's prefix begins another's.
    static QString prefix(size_t i) { return QStringLiteral("R%1").arg(i + 1, 2, 10, QLatin1Char('0')); }
    static QString expand(const char* line, const QString& p) { return QString::fromUtf8(line).replace("{}", p); }

    void run(bool hereSyncsFirst) {
        startServersAndSignIn(900);
        const auto all = rows();
        at(100);
        for (size_t i = 0; i < all.size(); ++i) {
            const QString p = prefix(i);
            ASSERT_TRUE(onThis({"project|" + p + "P", "project|" + p + "Q", "category|" + p + "X|5000",
                                "session|" + p + "a|" + p + "P|" + p + "X", "session|" + p + "b|" + p + "P|" + p + "X"})
                            .isEmpty());
            for (const QString& line : all[i].more)
                ASSERT_TRUE(carryOut(QString(line).replace("{}", p)).isEmpty()) << line.toStdString();
        }
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        startOther(QStringLiteral("RatesCrossingOtherChangesOnTwoComputers.OtherComputer"));
        ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

        // The earlier change of each row at 200, the later at 300; neither
        // computer syncs in between.
        for (const int when : {200, 300}) {
            QStringList here{QStringLiteral("at|%1").arg(when)};
            QStringList there{QStringLiteral("at|%1").arg(when)};
            for (size_t i = 0; i < all.size(); ++i) {
                const bool hereNow = all[i].hereFirst == (when == 200);
                (hereNow ? here : there) << expand(hereNow ? all[i].here : all[i].there, prefix(i));
            }
            ASSERT_TRUE(onThis(here).isEmpty());
            ASSERT_TRUE(onOther(there).isEmpty());
        }

        at(400);
        if (hereSyncsFirst) {
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
            ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});
        } else {
            ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});
            ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        }
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

        for (size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(all[i].name);
            const QString p = prefix(i);
            EXPECT_EQ(recordsNamed(p), all[i].want) << "here";
            const QStringList there = onOther({"describe|" + p});
            EXPECT_EQ(there, all[i].want) << "on the other computer";
        }
        stopOther();
    }
};

TEST_F(RatesCrossingOtherChangesOnTwoComputers, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the suite's other tests";
    serveAsOther([this](const QString& line) { return carryOut(line); });
}

// C21, C22, C8 (and C3, C5 with a rate): this computer syncs first.
TEST_F(RatesCrossingOtherChangesOnTwoComputers, BothStandOrTheLaterRateWinsWhenThisComputerSyncsFirst) {
    if (isOther())
        GTEST_SKIP();
    run(true);
}

// The same rows, the other computer syncing first.
TEST_F(RatesCrossingOtherChangesOnTwoComputers, BothStandOrTheLaterRateWinsWhenTheOtherSyncsFirst) {
    if (isOther())
        GTEST_SKIP();
    run(false);
}

}  // namespace
