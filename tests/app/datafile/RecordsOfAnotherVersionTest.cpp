// A data file that a newer version of the program, a script or a person's
// editor changed inside a session's record: a record of a kind this version
// doesn't know, or a value added before the record's close. The file opens with every
// record it can read and tells the user of the rest, which the next save
// writes back as it was; or it is refused with a word and left byte for byte.
// Never opened as less in silence, never saved over with less.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/QtPrinters.h"

#include "reports/merge/ListBoxFileDrop.h"
#include "storage/datafile/FileDialogs.h"

#include <QMap>
#include <QStringEncoder>

namespace {

class RecordsOfAnotherVersion : public LifeCycleFixture {
protected:
    // Notes → time of every visible session.
    QMap<QString, int64_t> sessionTimes() const {
        QMap<QString, int64_t> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                out.insert(s->Comment(), s->GetTimeUnrounded());
        return out;
    }
    static QStringList describe(const QMap<QString, int64_t>& m) {
        QStringList out;
        for (auto it = m.begin(); it != m.end(); ++it)
            out << it.key() + u'=' + QString::number(it.value());
        return out;
    }
    // The lines of `bytes`, with `at` the index of the first line after the
    // line `after` that equals `line` (searching back when `back`).
    static qsizetype lineNear(const QList<QByteArray>& lines, const QByteArray& after, const QByteArray& line,
                              bool back) {
        const qsizetype from = lines.indexOf(after);
        if (from < 0)
            return -1;
        return back ? lines.lastIndexOf(line, from) : lines.indexOf(line, from);
    }
};

// D5, D6 (D6 added after reading the session's writer).
TEST_F(RecordsOfAnotherVersion, OpenWholeOrToldAndTheNextSaveKeepsTheRest) {
    auto web = loadNewFile();
    addSession(web, 1800, QStringLiteral("first"));
    addSession(web, 2700, QStringLiteral("second"));
    auto other = std::make_shared<Project>(QStringLiteral("Other"), QString());
    app->ProjectKeeper->AddNewProject(other, true, false);
    addSession(other, 600, QStringLiteral("last"));
    ASSERT_TRUE(File::SaveFile());
    const QByteArray whole = bytesOf(dataPath());
    const QList<QByteArray> lines = whole.split('\n');
    const QMap<QString, int64_t> all = {{"work", 3600}, {"first", 1800}, {"second", 2700}, {"last", 600}};

    // "second"'s record: its first line ("SESSION") and its close.
    const qsizetype head = lineNear(lines, "second", "SESSION", true);
    const qsizetype close = lineNear(lines, "second", "########", false);
    ASSERT_GT(head, 0);
    ASSERT_GT(close, head);
    auto changed = [&](const std::function<void(QList<QByteArray>&)>& change) {
        QList<QByteArray> l = lines;
        change(l);
        return l.join('\n');
    };
    const struct {
        const char* name;
        QByteArray text;
        const char* kept;  // a line of the change the next save must keep
    } rows[] = {
        {"D5 a record of a kind not known", changed([&](auto& l) { l[head] = "TIMEOFF"; }), "TIMEOFF"},
        {"D6 a value added before the record's close",
         changed([&](auto& l) { l.insert(close, "a value of a newer version"); }), "a value of a newer version"},
    };
    File::CloseWithoutSaving(false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir->path() + QStringLiteral("/edited.bwd");
        writeText(path, row.text);
        startNewShell();
        app->Prefs->FilePath = FolderItem(path);
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        const bool opened = File::OpenThisDocument(FolderItem(path));
        const QString told = (fileMessages + dialogs.asked).join(QStringLiteral(" | "));
        if (!opened) {
            EXPECT_FALSE(told.isEmpty()) << "a refused file is refused in silence";
            app->FileKeeper->SetDirty();
            app->FileKeeper->SaveChangesIfNeeded();
            EXPECT_EQ(bytesOf(path), row.text) << "the refused file is left for the user to mend";
            continue;
        }
        const QMap<QString, int64_t> read = sessionTimes();
        if (read != all)
            EXPECT_FALSE(told.isEmpty()) << "opened without " << describe(all).join(' ').toStdString()
                                         << " in silence: " << describe(read).join(' ').toStdString();
        for (const char* notes : {"work", "first", "last"})
            EXPECT_TRUE(read.contains(QString::fromLatin1(notes))) << notes << " lost with the record beside it";
        ASSERT_TRUE(File::SaveFile());
        const QByteArray saved = bytesOf(path);
        if (read != all) {
            // What the open could not read is written back as it was.
            EXPECT_TRUE(saved.contains(QByteArray("\n") + row.kept + "\n")) << "the save lost the record it could not read";
        }
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
        EXPECT_EQ(describe(sessionTimes()), describe(read)) << "the save after the open lost or changed records";
        File::CloseWithoutSaving(false);
    }
}

// D8 (added after reading the tests): the data file opened in an editor and
// saved as "Unicode" (UTF-16 with its mark, as Windows Notepad writes it).
// The mark names the encoding: the file opens with every record and text as
// written, unasked (it was refused as "That file is not a valid Bellwick
// file."), the open dialog and the merge window's list take it as the user's
// own, and the next save writes it back in the program's own form.
TEST_F(RecordsOfAnotherVersion, AFileSavedAsUnicodeTextOpensWithEveryRecord) {
    auto web = loadNewFile();
    const QString cafe = QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80");
    addSession(web, 1800, cafe);
    ASSERT_TRUE(File::SaveFile());
    const QString text = QString::fromUtf8(bytesOf(dataPath()));
    const QMap<QString, int64_t> all = {{"work", 3600}, {cafe, 1800}};
    const auto encoded = [&](QStringConverter::Encoding e, const QString& t) {
        QStringEncoder encoder(e, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(t));
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"UTF-16 little-endian", encoded(QStringConverter::Utf16LE, text)},
        {"UTF-16 big-endian", encoded(QStringConverter::Utf16BE, text)},
        {"UTF-16 little-endian with CR LF", encoded(QStringConverter::Utf16LE, QString(text).replace("\n", "\r\n"))},
    };
    File::CloseWithoutSaving(false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(dataPath(), row.bytes);
        startNewShell();
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        dialogs.files << FolderItem(dataPath());
        EXPECT_EQ(FileDialogs::ShowOpenDialog().nativePath(), QDir::toNativeSeparators(dataPath()))
            << dialogs.asked.join(u' ').toStdString();
        EXPECT_EQ(File::GetUserName(FolderItem(dataPath())), QStringLiteral("Ann Smith"));
        {
            ListBoxFileDrop list;
            EXPECT_EQ(list.CheckFileAndGetUserName(FolderItem(dataPath())), QStringLiteral("Ann Smith"));
        }
        const bool opened = File::OpenThisDocument(FolderItem(dataPath()));
        const QString told = (fileMessages + dialogs.asked).join(QStringLiteral(" | "));
        ASSERT_TRUE(opened) << told.toStdString();
        EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
        EXPECT_EQ(describe(sessionTimes()), describe(all));
        ASSERT_TRUE(File::SaveFile());
        EXPECT_TRUE(bytesOf(dataPath()).startsWith("###Bellwick Data File"));
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(describe(sessionTimes()), describe(all));
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
