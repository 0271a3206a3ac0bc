// Sessions brought in by the text import while signed in to cloud sync are
// changes like any typed: the next cycle takes each to the account once,
// with its hours, and an import cancelled at its question sends nothing.
#include "tests/app/cloud/CloudShellFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/category/Category.h"
#include "tests/support/WaitUntil.h"
#include "windows/import/Import.h"

#include <QComboBox>
#include <QJsonObject>
#include <QMap>
#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class ImportedSessionsReachTheAccount : public CloudShellFixture {
public:
    void SetUp() override {
        CloudShellFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(signedInAndHeldStill());
        app->CatKeeper->AddNewCategory(
            Category::make(QStringLiteral("Dev"), Currency::fromUnits(60), 0x112233, QStringLiteral("C-dev")), true);
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { shown << m; });
    }
    void importStrict(const QStringList& lines) {
        const QString path = dir->path() + QStringLiteral("/import.txt");
        writeText(path, lines.join(QStringLiteral("\n")).toUtf8());
        Import w;
        w.show();
        w.pmDateFormat->setCurrentIndex(1);
        w.FileChosen = FolderItem(path);
        w.pbOK->click();
    }
    // Notes → "rows|duration" of the session rows the server holds whose
    // notes begin "cloud ".
    QMap<QString, QString> serverSessions() {
        QMap<QString, int> count;
        QMap<QString, QString> duration;
        for (const QJsonObject& cols : syncServer.rows("t5")) {
            const QString notes = cols.value("notes").toString();
            if (!notes.startsWith(QStringLiteral("cloud ")) || cols.value("deleted").toVariant().toBool())
                continue;
            ++count[notes];
            duration[notes] = QString::number(cols.value("duration").toVariant().toLongLong());
        }
        QMap<QString, QString> out;
        for (auto it = count.begin(); it != count.end(); ++it)
            out[it.key()] = QString::number(it.value()) + u'|' + duration[it.key()];
        return out;
    }
    QStringList shown;
};

// A10: imported sessions on the account once each with their
// hours; the lines of a cancelled import never.
TEST_F(ImportedSessionsReachTheAccount, OnceEachWithTheirHoursAndNothingOfACancel) {
    dialogs.answers = {Answer::Cancel};
    importStrict({QStringLiteral("Cloud work\t\t2:00\t2026-03-04 09:00\tDev\tcloud cancelled"),
                  QStringLiteral("Nowhere\t\t1:00\t2026-03-04 09:00\tDev\tx")});
    ASSERT_EQ(dialogs.asked.size(), 1);
    dialogs.answers = {Answer::Ok};
    importStrict({QStringLiteral("Cloud work\t\t1:30\t2026-03-05 09:00\tDev\tcloud one"),
                  QStringLiteral("Cloud work\t\t0:45\t2026-03-06 10:00\tDev\tcloud two"),
                  QStringLiteral("Nowhere\t\t1:00\t2026-03-04 09:00\tDev\tx")});
    ASSERT_EQ(dialogs.asked.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    ASSERT_TRUE(settledAfterChanges());
    d->SyncNow();
    ASSERT_TRUE(settledAfterChanges());
    EXPECT_EQ(serverSessions(), (QMap<QString, QString>{{"cloud one", "1|5400"}, {"cloud two", "1|2700"}}));
    // Another cycle sends nothing twice.
    d->SyncNow();
    ASSERT_TRUE(settledAfterChanges());
    EXPECT_EQ(serverSessions(), (QMap<QString, QString>{{"cloud one", "1|5400"}, {"cloud two", "1|2700"}}));
}

}  // namespace
