// A number the page refuses while it is typed stays refused when the window
// closes: the close writes again what the user changed, and must not store
// there what each keystroke turned down. What the window keeps is what the
// cloud row carries and what the next start reads.

#include "tests/windows/preferences/PrefWinFixture.h"

#include "core/changes/DataToFromSync.h"
#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

class PrefWinNumbersKeptAtTheClose : public PrefWinFixture {
protected:
    void SetUp() override {
        PrefWinFixture::SetUp();
        app->Prefs->SetDefaultProject(website);
    }
    static void typeKeys(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
};

// 39r4-R3 (added after the first cases ran, on reading the window's close):
// typed past the field's rule, then the window closed.
TEST_F(PrefWinNumbersKeptAtTheClose, RefusedWhileTypedStaysRefused) {
    struct Row {
        const char* name;
        const char* page;
        std::function<QLineEdit*(Pref_win&)> field;
        std::function<int64_t(const Preferences_o&)> read;
        const char* typed;
        int64_t kept;  // what the page stored while it was typed
        const char* cloudKey;  // the cloud row's key, or none
    };
    const auto minimum = [](Pref_win& w) { return w.Increment_Min; };
    const auto readMinimum = [](const Preferences_o& p) { return p.RoundIncrMinimum.load(); };
    const auto increment = [](Pref_win& w) { return w.Increment_f; };
    const auto readIncrement = [](const Preferences_o& p) { return p.RoundIncr.load(); };
    const auto keep = [](Pref_win& w) { return w.tfNumberBackupsToKeep; };
    const auto readKeep = [](const Preferences_o& p) { return p.BackupNumberToKeep.load(); };
    const Row rows[] = {
        // Clearing the field stored 0, no minimum; "-5" is no minimum either.
        {"minimum -5", "tbRounding", minimum, readMinimum, "-5", 0, "RoundIncrMinimum"},
        {"minimum -12", "tbRounding", minimum, readMinimum, "-12", 0, "RoundIncrMinimum"},
        {"increment 0", "tbRounding", increment, readIncrement, "0", 15, "RoundIncr"},
        {"increment -3", "tbRounding", increment, readIncrement, "-3", 15, "RoundIncr"},
        {"keep 0 backups", "tbBackups", keep, readKeep, "0", 20, nullptr},
        {"keep -1 backups", "tbBackups", keep, readKeep, "-1", 20, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Preferences_o& p = *app->Prefs;
        p.Rounding = QStringLiteral("down");
        p.RoundIncr = 15;
        p.RoundIncrMinimum = 7;
        p.BackupNumberToKeep = 20;
        dialogs.answers = {UserDialogs::Answer::No};
        Pref_win* w = openOn(row.page);
        typeKeys(row.field(*w), QString::fromLatin1(row.typed));
        ASSERT_EQ(row.read(p), row.kept) << "while the window is open";
        const auto next = closeAndStartAgain(w);
        EXPECT_EQ(row.read(p), row.kept) << "in memory, window closed";
        EXPECT_EQ(row.read(*next), row.kept) << "at the next start";
        if (row.cloudKey)
            EXPECT_EQ(p.SyncExport()->GetPrivateDataElement(QString::fromLatin1(row.cloudKey)).toLongLong(),
                      row.kept)
                << "in the cloud row";
        delete w;
    }
}

}  // namespace
