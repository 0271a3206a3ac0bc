// A report's name typed without its ending: the ending is added after the
// save dialog closed, whose own question before replacing a file was about
// the name as typed. A report already holding the completed name is
// replaced only after the user's Yes.
#include "tests/reports/export/ExportFixture.h"


namespace {

template <class W>
void asksBeforeReplacing(ExportFixture& f, const QString& typed, const QString& completed) {
    for (const auto answer : {UserDialogs::Answer::No, UserDialogs::Answer::Yes}) {
        const bool yes = answer == UserDialogs::Answer::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        TestFiles::writeFile(completed, "the user's earlier report");
        W& w = f.template open<W>();
        f.dialogs.asked.clear();
        f.dialogs.files << FolderItem(typed);
        f.dialogs.answers = {answer};
        const FolderItem got = w.SaveFile();
        EXPECT_EQ(f.dialogs.asked,
                  QStringList{QStringLiteral("\u201C") + QFileInfo(completed).fileName() +
                              QStringLiteral("\u201D already exists in that folder. Do you want to replace it?")});
        EXPECT_EQ(got.nativePath(), yes ? completed : QString());
        EXPECT_EQ(TestFiles::readFile(completed) == "the user's earlier report", !yes);
        delete f.win.data();
    }
}

TEST_F(ExportFixture, ANameTypedWithoutItsEndingIsAskedAboutBeforeItsReportIsReplaced) {
    {
        SCOPED_TRACE("Export Report");
        asksBeforeReplacing<ExportReport>(*this, out.filePath("notes"), out.filePath("notes.txt"));
    }
    {
        SCOPED_TRACE("the presets' export");
        asksBeforeReplacing<ExportReportBonus>(*this, out.filePath("sheet"), out.filePath("sheet.txt"));
    }
}

}  // namespace
