/*
 * Drives the preferences object through its property-list document and its file, and checks what
 * is written, what a second object reads back, and what must stay out. Most tests fill one
 * Preferences_o, make it app->Prefs, write it, then read into a fresh one, so a match can only
 * have come through the document. Some settings live outside that object, in the session keeper,
 * the recent projects, the window attribute source and the password store, and are set and checked
 * beside it. Tests on saving look at the file itself, because a write can be refused, handed to
 * the main thread or fail.
 */
#include "core/App.h"
#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsSecretStore.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "platform/MainThread.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/PreferencesKeys.h"
#include "settings/PropertyList.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/settings/CloudSettingsFixture.h"

#include <QFileInfo>
#include <QThread>

#include <thread>

namespace {

using PreferencesKeys::Rule;

// Dates on whole seconds, away from today (2026-03-10).
Date at(int year, int month, int day, int hour, int minute, int second) {
    return Date::fromFields(year, month, day, hour, minute, second, 0);
}

// The entries of a written document as key -> element and text, in order.
QList<std::pair<QString, QString>> entries(const QString& xml) {
    // The document's children alternate between key and value, hence the step of two. The i + 1
    // bound skips a last key with no value and makes an empty document give an empty list. A value
    // reads as its element name, "=" and its text, for example "string=TODAY".
    const PropertyList::Document doc = PropertyList::Read(xml.toUtf8());
    QList<std::pair<QString, QString>> out;
    for (qsizetype i = 0; i + 1 < doc.dictChildren.size(); i += 2)
        out.append({doc.dictChildren[i].firstChildText,
                    doc.dictChildren[i + 1].elementName + "=" + doc.dictChildren[i + 1].firstChildText});
    return out;
}

// Keeps the order of the document and any duplicates, so last() on the result is the last entry
// written.
QStringList keys(const QString& xml) {
    QStringList out;
    for (const auto& e : entries(xml))
        out << e.first;
    return out;
}

class PreferencesFile : public CloudSettingsFixture {
public:
    // The window attribute source is static and outlives the preferences object, so it is cleared
    // here. Otherwise the attributes one test supplies would turn up in the documents of the next.
    void TearDown() override {
        Preferences_o::SetWindowAttributeSource({});
        CloudSettingsFixture::TearDown();
    }

    // Registers the project with the project keeper and hands it back for use in the recent list.
    // Pass a uid where the written text must be the same on each run.
    std::shared_ptr<Project> addProject(const QString& name, const QString& uid = QString()) {
        auto p = std::make_shared<Project>(name, uid);
        app->ProjectKeeper->AddNewProject(p, false, true);
        return p;
    }
};

}  // namespace

// Every key the file holds, set to a value that is not its default, survives
// a write and a read; the values are chosen to stress each form (large and
// negative numbers within each setting's span, fractions, markup and line
// ends in texts).
TEST_F(PreferencesFile, EveryKeyRoundTripsWithValuesOtherThanTheDefaults) {
    auto out = std::make_shared<Preferences_o>();
    app->Prefs = out;
    int i = 0;
    // The counter rises before any row is skipped, so each row's number is its own and most values
    // differ from row to row. Two keys swapped in writing or reading then show up as a mismatch.
    for (const auto& row : PreferencesKeys::WrittenRows()) {
        ++i;
        if (row.rule == Rule::WinPrefSyncCloud)
            continue;  // on, the user name would come from the cloud member (tested apart)
        if (row.rule == Rule::DeviceSyncDocumentSizeCap) {
            // Set apart from the other whole numbers because the general rule below makes every
            // odd row negative, and a negative size is replaced by the default on reading.
            out->DeviceSyncDocumentSizeCap = (int64_t(1) << 40) + i;  // a size: positive (tested apart)
            continue;
        }
        std::visit(
            [&](auto field) {
                using F = decltype(field);
                if constexpr (std::is_same_v<F, PreferencesKeys::TextField>) {
                    // The rounding mode is one of the modes sessions are
                    // rounded by (another is not taken); "nearest" is not
                    // the default.
                    if (field == &Preferences_o::Rounding)
                        (*out).*field = QStringLiteral("nearest");
                    else
                        (*out).*field = QStringLiteral("%1 <&> \"Zoë\"\nline two").arg(row.key);
                }
                else if constexpr (std::is_same_v<F, PreferencesKeys::IntField>) {
                    // A setting with a span takes a value near its top end
                    // (a span of a few choices its first one, which is none
                    // of their defaults), the others a large one.
                    const int64_t large = (i % 2 ? -1 : 1) * ((int64_t(1) << 40) + i);
                    // Row 3 tries -(2^40 + 3), row 4 tries 2^40 + 4. If that is outside the span,
                    // the top less the row number is tried: a top of 100 in row 7 gives 93. In a
                    // span of 0 to 5, row 20 would get -15, so the lowest value, 0, is taken. The
                    // numbers stay far below 2^53, so the conversion to double is exact.
                    if (row.range.contains(double(large)))
                        ((*out).*field) = large;
                    else if (const int64_t nearTop = int64_t(row.range.highest) - i; row.range.contains(double(nearTop)))
                        ((*out).*field) = nearTop;
                    else
                        ((*out).*field) = int64_t(row.range.lowest);
                }
                else if constexpr (std::is_same_v<F, PreferencesKeys::Int32Field>)
                    // The day of the week's start: its span's last day.
                    ((*out).*field) = row.range.contains(3.0 + i) ? 3 + i : int(row.range.highest);
                else if constexpr (std::is_same_v<F, PreferencesKeys::RealField>)
                    ((*out).*field) = 0.5 + i / 1024.0;
                else if constexpr (std::is_same_v<F, PreferencesKeys::BoolField>)
                    ((*out).*field) = !((*out).*field).load();
            },
            row.field);
    }
    // These come after the loop so that they stand whatever it put into the same fields. Neither
    // the category nor the project exists in the app, which shows that the names are stored as
    // plain text.
    out->DefaultCatName = QStringLiteral("Design");
    out->DefaultProjectName = QStringLiteral("Website");
    out->FilePath = FolderItem(QStringLiteral("/srv/time/Bellwick Data.bwd"));
    out->FilePathInvoiceTemplate = FolderItem(QStringLiteral("/srv/time/Templates/Plain.rtf"));
    out->FilePathInvoiceSave = FolderItem(QStringLiteral("/srv/time/Invoices"));
    out->ExportDefaultFolder = FolderItem(QStringLiteral("/srv/exports"));
    const QString backups = QStringLiteral("/srv/a folder whose stored location needs more than one line/Bäckups");
    // The backup folder is held as UTF-8 bytes, not as a FolderItem like the folders above. The
    // "ä" in its name takes two bytes and would come back garbled if another encoding were used on
    // the way.
    out->BackupPath = backups.toUtf8();
    out->ReportWinDateStart = at(2025, 1, 2, 0, 0, 0);
    out->ReportWinDateEnd = at(2025, 2, 3, 23, 59, 59);
    out->CheckUpdatesLastCheck = at(2026, 1, 1, 8, 0, 1);
    // Each backup date has its own day and time, so a date stored under a neighbour's key cannot
    // pass unnoticed.
    out->BackupLastHourly = at(2026, 3, 9, 11, 0, 0);
    out->BackupLastDaily = at(2026, 3, 8, 10, 0, 0);
    out->BackupLastWeekly = at(2026, 3, 1, 9, 0, 0);
    out->BackupLastMonthly = at(2026, 2, 10, 8, 30, 15);
    out->LastSessionUserCreatedEndDate = at(2026, 3, 9, 17, 45, 0);
    // This date belongs to the session keeper, though it travels in the preferences document. It
    // has to be cleared there before the read, as it is below.
    app->SessionKeeper->DateLastSessionStopped = at(2026, 3, 9, 18, 0, 0);
    out->SetListBoxFontSize(13.5);
    // An attribute's key is the window's number followed by its name, so "0projectUID" is what
    // GetWindowAttribute(0, "projectUID") finds later.
    Preferences_o::SetWindowAttributeSource([](QMap<QString, QVariant>& a) {
        a.insert(QStringLiteral("0left"), 120);
        a.insert(QStringLiteral("0projectUID"), QStringLiteral("P-1"));
    });
    const auto alpha = addProject(QStringLiteral("Alpha"));
    const auto beta = addProject(QStringLiteral("Beta"));
    // Beta goes in first and Alpha second, while the list read back is expected as Alpha, Beta:
    // the project added last comes first.
    app->RecentProjects->AddProject(beta);
    app->RecentProjects->AddProject(alpha);

    const QString xml = out->Write_GetXML();
    // The check looks for one line break after 76 characters and the rest unbroken, so the stored
    // form of the folder must be longer than 76 characters and at most 152. Keep that in mind when
    // changing the folder name.
    const QString path = Utils::FolderItemWrite(FolderItem(backups));
    EXPECT_TRUE(xml.contains(path.left(76) + "\n" + path.mid(76))) << "the backup folder in lines of 76";

    // The object, the recent projects and the stop date are all replaced or cleared before
    // reading. Anything left in place would let the checks below pass on old values.
    auto in = std::make_shared<Preferences_o>();
    app->Prefs = in;
    app->RecentProjects = std::make_shared<RecentProjects>();
    app->SessionKeeper->DateLastSessionStopped.reset();
    in->Read_XML(xml);

    i = 0;
    for (const auto& row : PreferencesKeys::WrittenRows()) {
        SCOPED_TRACE(row.key);
        std::visit(
            [&](auto field) {
                using F = decltype(field);
                if constexpr (std::is_same_v<F, PreferencesKeys::TextField>) {
                    EXPECT_EQ((*in).*field, (*out).*field);
                } else if constexpr (!std::is_same_v<F, std::monostate>) {
                    // Reading counts as a launch, so a written launch count of n comes back as n +
                    // 1. All other numbers and switches must come back unchanged. The cloud sync
                    // row skipped above is compared too, with its default on both sides.
                    const auto expected = ((*out).*field).load() + (row.rule == Rule::LaunchCount ? 1 : 0);
                    EXPECT_EQ(((*in).*field).load(), expected);
                }
            },
            row.field);
    }
    EXPECT_EQ(in->DefaultCatName, "Design") << "kept though no such category exists yet";
    EXPECT_EQ(in->DefaultProjectName, "Website");
    EXPECT_EQ(in->FilePath.nativePath(), "/srv/time/Bellwick Data.bwd");
    EXPECT_EQ(in->FilePathInvoiceTemplate.nativePath(), "/srv/time/Templates/Plain.rtf");
    EXPECT_EQ(in->FilePathInvoiceSave.nativePath(), "/srv/time/Invoices");
    EXPECT_EQ(in->ExportDefaultFolder.nativePath(), "/srv/exports");
    EXPECT_EQ(QString::fromUtf8(in->BackupPath), backups);
    EXPECT_EQ(in->ReportWinDateStart, out->ReportWinDateStart);
    EXPECT_EQ(in->ReportWinDateEnd, out->ReportWinDateEnd);
    EXPECT_EQ(in->CheckUpdatesLastCheck, out->CheckUpdatesLastCheck);
    EXPECT_EQ(in->BackupLastHourly, out->BackupLastHourly);
    EXPECT_EQ(in->BackupLastDaily, out->BackupLastDaily);
    EXPECT_EQ(in->BackupLastWeekly, out->BackupLastWeekly);
    EXPECT_EQ(in->BackupLastMonthly, out->BackupLastMonthly);
    EXPECT_EQ(in->LastSessionUserCreatedEndDate, out->LastSessionUserCreatedEndDate);
    EXPECT_EQ(app->SessionKeeper->DateLastSessionStopped, at(2026, 3, 9, 18, 0, 0));
    EXPECT_EQ(in->ListBoxFontSize(), 13.5);
    // The attribute went in as the number 120 and is compared as text, so the check does not
    // depend on the type it has after reading.
    EXPECT_EQ(in->WindowAttributes.value("0left").toString(), "120");
    EXPECT_EQ(in->GetWindowAttribute(0, QStringLiteral("projectUID")).toString(), "P-1");
    // Reading yields the names of the recent projects, not the projects themselves, in the order
    // of the list.
    EXPECT_EQ(app->RecentProjects->ProjectNamesFromAppLaunch, QStringList({"Alpha", "Beta"}));
    EXPECT_FALSE(in->NewUser.load());
    EXPECT_TRUE(notices.isEmpty());
}

// The golden file fixes the order of the entries, the spelling of every key
// The device sync document size cap is written only when it was changed (the
// golden file has none), and a value that is no size keeps the default.
TEST_F(PreferencesFile, DocumentSizeCapIsWrittenWhenChangedAndReadAsASize) {
    const int64_t kDefault = Preferences_o::kDeviceSyncDocumentSizeCapDefault;
    auto out = std::make_shared<Preferences_o>();
    app->Prefs = out;
    EXPECT_FALSE(keys(out->Write_GetXML()).contains("DeviceSyncDocumentSizeCap"));
    const struct {
        const char* text;
        int64_t expected;
    } rows[] = {{"1000", 1000}, {"0", kDefault}, {"-5", kDefault}, {"x", kDefault}, {"134217728", 134217728}};
    for (const auto& row : rows) {
        // The unchanged object writes no cap of its own, so the entry spliced in before the
        // closing tag is the only one with this key.
        const QString xml = out->Write_GetXML().replace(
            QStringLiteral("</dict>"),
            QStringLiteral("<key>DeviceSyncDocumentSizeCap</key><integer>%1</integer></dict>").arg(row.text));
        auto in = std::make_shared<Preferences_o>();
        app->Prefs = in;
        // 77 is neither the default nor one of the rows' values. A result of 77 would mean that a
        // bad text such as "-5" left the field alone instead of putting the default back.
        in->DeviceSyncDocumentSizeCap = 77;
        in->Read_XML(xml);
        EXPECT_EQ(in->DeviceSyncDocumentSizeCap.load(), row.expected) << row.text;
        // A cap equal to the default is not written at all, so only the changed ones are looked
        // for in the new document.
        if (row.expected != kDefault)
            EXPECT_TRUE(in->Write_GetXML().contains(
                QStringLiteral("<key>DeviceSyncDocumentSizeCap</key><integer>%1</integer>").arg(row.expected)))
                << row.text;
        // The next pass builds its document from out, so out becomes the current preferences
        // again.
        app->Prefs = out;
    }
}

// and the written forms (".12", "11.", ".", "TODAY", "NIL", locations).
TEST_F(PreferencesFile, DocumentMatchesTheGoldenFile) {
    auto prefs = std::make_shared<Preferences_o>();
    app->Prefs = prefs;
    Preferences_o& p = *prefs;
    // The user's id, names and paths are pinned to fixed values here, since the text is compared
    // whole with the golden file.
    p.UserUID = QStringLiteral("6D1C2E4A-0F3B-4C55-9A77-0123456789AB");
    p.UserName = QStringLiteral("Ann Smith");
    p.UserInitials = QStringLiteral("AS");
    p.MoneySymbol = QStringLiteral("€");
    p.DefaultCatName = QStringLiteral("Design");
    p.DefaultProjectName = QStringLiteral("Website");
    p.FilePath = FolderItem(QStringLiteral("/home/ann/.local/share/Bellwick/Bellwick Data.bwd"));
    p.FilePathInvoiceTemplate =
        FolderItem(QStringLiteral("/home/ann/.local/share/Bellwick/Invoice Templates/Standard.rtf"));
    p.BackupPath = QByteArrayLiteral("/home/ann/.local/share/Bellwick/Backups");
    p.ReportWinDateStart = at(2026, 3, 10, 0, 0, 0);   // today
    p.ReportWinDateEnd = at(2025, 3, 10, 23, 59, 59);  // the same day a year ago is not today
    p.CheckUpdatesLastCheck = at(1, 3, 10, 12, 0, 0);
    p.CloudLoginCachedUserName = QStringLiteral("ann@example.com");
    p.LastReadAWSValue = QStringLiteral("17");
    p.LastSessionUserCreatedEndDate = at(2026, 3, 9, 17, 45, 0);
    // A QMap is sorted by key, so the order of these inserts has no influence on the order in
    // which the attributes are walked.
    Preferences_o::SetWindowAttributeSource([](QMap<QString, QVariant>& a) {
        a.insert(QStringLiteral("0left"), 40);
        a.insert(QStringLiteral("0mode"), 1);
        a.insert(QStringLiteral("0projectUID"), QStringLiteral("P-1"));
    });
    const auto website = addProject(QStringLiteral("Website"), QStringLiteral("P-website"));
    app->RecentProjects->AddProject(website);
    app->SessionKeeper->DateLastSessionStopped = at(2026, 3, 9, 18, 0, 0);

    const QString xml = p.Write_GetXML();
    const QString golden = QString::fromUtf8(
        TestFiles::readFile(TestFiles::fixtures(QStringLiteral("settings/golden.plist"))));
    // The comparison covers the whole text, so a new key, a changed default or a moved entry fails
    // here until the golden file is brought into line.
    EXPECT_EQ(xml, golden);
    // On a mismatch the written document is left in the temporary folder, ready to be compared
    // with the golden file.
    if (xml != golden)
        TestFiles::writeFile(QDir::tempPath() + "/bellwick-golden-actual.plist", xml.toUtf8());
}

// A date setting that is missing is left out, and every entry after it is
// still written; reading the file then keeps that setting's default.
TEST_F(PreferencesFile, AMissingDateDoesNotStopTheWrite) {
    auto prefs = std::make_shared<Preferences_o>();
    app->Prefs = prefs;
    prefs->BackupLastDaily.reset();
    prefs->CheckUpdatesLastCheck.reset();
    prefs->MacMenuLetTextSize = 15;
    prefs->Write();
    const QString xml = QString::fromUtf8(TestFiles::readFile(currentFile()));
    const QStringList written = keys(xml);
    EXPECT_FALSE(written.contains("BackupLastDaily"));
    EXPECT_FALSE(written.contains("CheckUpdatesLastCheck"));
    EXPECT_TRUE(written.contains("BackupLastWeekly"));
    // This is the last key of the document, so finding it at the end shows that the write went on
    // past both missing dates.
    EXPECT_EQ(written.last(), "MacMenuLetTextSize");
    EXPECT_EQ(readPrefs().MacMenuLetTextSize.load(), 15);
    // readPrefs has made a newly read object the current one, so this sees the default chosen by
    // the reader and not the date that was reset above.
    EXPECT_EQ(app->Prefs->BackupLastDaily, Date::now()) << "the default of a missing date";
}

// Only the full date decides: any time on 10 March 2026 is written as TODAY, and the same day and
// month in another year is written as a number of seconds. The rows for 2025 and 2027 differ by
// 63072000, which is 730 days of 86400 seconds. A whole number keeps its point with no digits
// after it.
TEST_F(PreferencesFile, ReportDatesAreTodayOnlyOnTheSameCalendarDay) {
    const struct {
        const char* name;
        Date date;
        const char* written;
    } rows[] = {
        {"today", at(2026, 3, 10, 0, 0, 0), "string=TODAY"},
        {"today, late", at(2026, 3, 10, 23, 59, 59), "string=TODAY"},
        {"same day a year ago", at(2025, 3, 10, 0, 0, 0), "real=3824409600."},
        {"same day next year", at(2027, 3, 10, 0, 0, 0), "real=3887481600."},
        {"yesterday", at(2026, 3, 9, 0, 0, 0), "real=3855859200."},
    };
    auto prefs = std::make_shared<Preferences_o>();
    app->Prefs = prefs;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        prefs->ReportWinDateStart = row.date;
        prefs->ReportWinDateEnd.reset();
        // Starts empty for each row, so a missing start date fails the comparison instead of
        // passing on the previous row's text.
        QString start;
        bool endWritten = false;
        for (const auto& [key, value] : entries(prefs->Write_GetXML())) {
            if (key == "ReportWinDateStart")
                start = value;
            endWritten = endWritten || key == "ReportWinDateEnd";
        }
        EXPECT_EQ(start, QString::fromLatin1(row.written));
        EXPECT_FALSE(endWritten) << "an absent date leaves its key out";
    }
}

// The written value depends on two flags: sync on with DontSaveUserLoggedIn set gives false, and
// sync on without it gives true. Writing must not touch the flag in memory, or saving during the
// sign-in would switch sync off for the running app.
TEST_F(PreferencesFile, CloudSyncIsRecordedOffWhileTheSignInIsIncomplete) {
    auto prefs = std::make_shared<Preferences_o>();
    app->Prefs = prefs;
    prefs->WinPrefSyncCloud = true;
    prefs->DontSaveUserLoggedIn = true;
    EXPECT_TRUE(prefs->Write_GetXML().contains("<key>WinPrefSyncCloud</key><false/>"));
    EXPECT_TRUE(prefs->WinPrefSyncCloud.load()) << "the setting in memory stays on";
    prefs->DontSaveUserLoggedIn = false;
    EXPECT_TRUE(prefs->Write_GetXML().contains("<key>WinPrefSyncCloud</key><true/>"));
}

// The password never enters the file; it is kept in the credential store only
// while the user asks to be remembered, and read back from there.
TEST_F(PreferencesFile, CloudPasswordIsKeptOnlyWhenTheUserAskedToBeRemembered) {
    const QString user = QStringLiteral("ann@example.com");
    const QString secret = QStringLiteral("s3cr3t <pw>");
    // A password still in the store for this user would spoil the first check, which expects none.
    Utils::SecretStore::ForgetPassword(user);

    Preferences_o& first = readPrefs();
    first.CloudLoginCachedUserName = user;
    first.CloudLoginCachedUserPwd = secret;
    first.CloudLoginRememberMe = false;
    first.Write();
    EXPECT_FALSE(Utils::SecretStore::ReadPassword(user).has_value()) << "not asked to be remembered";
    EXPECT_EQ(readPrefs().CloudLoginCachedUserPwd, "");

    // This is the object readPrefs has just read. Its user name came from the file, so only the
    // password and the choice to be remembered are set again.
    Preferences_o& second = *app->Prefs;
    second.CloudLoginCachedUserPwd = secret;
    second.CloudLoginRememberMe = true;
    second.Write();
    EXPECT_EQ(Utils::SecretStore::ReadPassword(user).value_or(QString()), secret);
    const QByteArray file = TestFiles::readFile(currentFile());
    // Only the part without markup characters is searched for. The "<pw>" would be escaped in the
    // document, so a search for the whole password could miss it there.
    EXPECT_FALSE(file.contains("s3cr3t"));
    EXPECT_FALSE(file.contains("CloudLoginCachedUserPwd"));
    const QByteArray store = TestFiles::readFile(supportFolder() + "/Cloud Passwords");
    EXPECT_FALSE(store.contains("s3cr3t")) << "kept enciphered";
    // Qt's permission flags are hexadecimal digits, one for each class of user: 0x0070 covers the
    // group and 0x0007 everyone else. The result is 0 only if neither may read, write or execute.
    EXPECT_EQ(QFile::permissions(supportFolder() + "/Cloud Passwords") & 0x0077, 0) << "only the user may read it";
    EXPECT_EQ(readPrefs().CloudLoginCachedUserPwd, secret);

    // Asking no longer to be remembered takes the kept password away.
    app->Prefs->CloudLoginRememberMe = false;
    // The password is still in memory at this point. It is the write with the choice switched off
    // that removes it from the store.
    app->Prefs->Write();
    EXPECT_FALSE(Utils::SecretStore::ReadPassword(user).has_value());
}

// Either flag alone must stop the write, so the first is cleared before the second is set. The
// closing write succeeds with both off, which shows that the flags were what held back the earlier
// ones.
TEST_F(PreferencesFile, NothingIsWrittenWhileSavingIsOff) {
    auto prefs = std::make_shared<Preferences_o>();
    app->Prefs = prefs;
    File::DontSave = true;
    EXPECT_FALSE(prefs->Write());
    EXPECT_FALSE(QFile::exists(currentFile()));
    File::DontSave = false;
    app->BuginProgress = true;
    EXPECT_FALSE(prefs->Write());
    EXPECT_FALSE(QFile::exists(currentFile()));
    app->BuginProgress = false;
    EXPECT_TRUE(prefs->Write());
    EXPECT_TRUE(QFile::exists(currentFile()));
}

// Write on a worker writes nothing there; the main thread writes once, and a
// write still waiting when saving is switched off writes nothing.
TEST_F(PreferencesFile, WriteOnAWorkerIsHandedToTheMainThread) {
    auto prefs = std::make_shared<Preferences_o>();
    app->Prefs = prefs;
    // The join waits for the worker to finish, and the main thread handles no events in between. A
    // file present right afterwards could therefore only have been written by the worker.
    std::thread([&] { prefs->Write(); }).join();
    EXPECT_FALSE(QFile::exists(currentFile())) << "nothing written on the worker";
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(currentFile()); }));

    // With the first file gone, a file found at the end could only come from the second write.
    QFile::remove(currentFile());
    std::thread([&] { prefs->Write(); }).join();
    // Saving is switched off after the worker has handed its write over, so the flag has to be
    // looked at when the write runs and not just when it is asked for.
    File::DontSave = true;
    // Delivers the waiting write. Without this the file would be absent simply because nothing had
    // run yet.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(QFile::exists(currentFile()));
}

// A failed write leaves the previous file as it was and says so.
TEST_F(PreferencesFile, AFailedWriteKeepsTheOldFile) {
    auto prefs = std::make_shared<Preferences_o>();
    app->Prefs = prefs;
    prefs->Mute = true;
    prefs->Write();
    const QByteArray before = TestFiles::readFile(currentFile());
    ASSERT_TRUE(before.contains("<key>Mute</key><true/>"));

    // The setting is changed so that the new document differs from the old one. Otherwise the
    // comparison of the file's bytes could not tell a kept file from a replaced one.
    prefs->Mute = false;
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::Rename);
    EXPECT_FALSE(prefs->Write()) << "the failure is the outcome";
    // The forced failure is switched off at once, so that the next failure comes from the folder
    // in the way and not from this setting.
    SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
    EXPECT_EQ(TestFiles::readFile(currentFile()), before);
    EXPECT_TRUE(warnings().contains("COULD NOT WRITE PREFERENCES"));

    // A real failure: a folder stands where the file should be.
    QFile::remove(currentFile());
    ASSERT_TRUE(QDir().mkpath(currentFile()));
    // Moves the start of the warnings looked at to the present end of the history. The warning
    // from the forced failure would otherwise satisfy the last check.
    mark = Debug::WarningHistory().size();
    EXPECT_FALSE(prefs->Write());
    EXPECT_TRUE(QFileInfo(currentFile()).isDir());
    EXPECT_TRUE(warnings().contains("COULD NOT WRITE PREFERENCES"));
    QDir(currentFile()).removeRecursively();
}

// With cloud sync on the file keeps the local name and initials, not the
// signed-in member's (nor an empty text while there is no member).
TEST_F(PreferencesFile, TheLocalUserNameIsKeptWithCloudSyncOn) {
    const struct {
        const char* row;
        bool cloud;
        const char* member;  // the current member's name, or none
    } rows[] = {{"cloud sync off", false, nullptr},
                {"cloud sync on, no member yet", true, nullptr},
                {"cloud sync on, signed in as another name", true, "Cloud Member"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto prefs = std::make_shared<Preferences_o>();
        app->Prefs = prefs;
        // Members from an earlier row are removed, so the row without a member really has none
        // even though a user id is set.
        app->EmployeeKeeper->EraseAll();
        app->Dravik->CurrentUserID = 42;
        if (r.member) {
            auto member = std::make_shared<cEmployee>();
            // The member's UID is the text form of the current user id, 42, which is how this
            // employee stands for the signed-in user.
            member->UID = QStringLiteral("42");
            member->FullName = QString::fromLatin1(r.member);
            app->EmployeeKeeper->AddEmployee(member);
        }
        prefs->SetUserName(QStringLiteral("Local Lee"), QStringLiteral("LL"));
        prefs->WinPrefSyncCloud = r.cloud;
        ASSERT_TRUE(prefs->Write());
        auto back = std::make_shared<Preferences_o>();
        app->Prefs = back;
        back->Read();
        // Asks for the local name explicitly, since with cloud sync on the ordinary user name
        // comes from the member.
        EXPECT_EQ(back->GetUserNameLocal(), "Local Lee");
        EXPECT_EQ(back->UserInitials, "LL");
    }
    // The cloud controller is a shared instance that outlasts this test, so the user id is put
    // back to 0 for the tests that follow.
    app->Dravik->CurrentUserID = 0;
}
