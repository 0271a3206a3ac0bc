// A colleague's data file that reached the user by mail, a shared drive or a
// Windows editor: its line ends turned into CR LF or a lone CR, or a UTF-8
// byte-order mark put before it. The merge list takes such a file exactly
// when the merge can read it, and the merge brings the same sessions as from
// the file as it was written.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/employee/cEmployee.h"

#include <QPushButton>

namespace {

class MergingFilesThatTravelled : public OtherPersonsFilesFixture {
protected:
    QStringList sessionsOf(const QString& project) const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->ProjectHeld() && s->ProjectHeld()->Name() == project)
                out << s->Comment() + QStringLiteral(" by ") +
                           (s->Employee() ? s->Employee()->GetName() : QStringLiteral("<nobody>")) +
                           QStringLiteral(" ") + QString::number(s->GetTimeDisplay());
        out.sort();
        return out;
    }
};

}  // namespace

// M14 (added after the first cases ran).
TEST_F(MergingFilesThatTravelled, AreListedUnderTheirOwnerAndMergeTheSameSessions) {
    const QString written = danasFile(QStringLiteral("Dana.bwd"), {"d1", "d2"});
    const QByteArray bytes = bytesOf(written);
    ASSERT_FALSE(bytes.contains('\r'));
    QByteArray crlf = bytes;
    crlf.replace("\n", "\r\n");
    QByteArray cr = bytes;
    cr.replace('\n', '\r');
    const struct {
        const char* name;
        QByteArray bytes;
    } forms[] = {
        {"as written", bytes},
        {"CR LF", crlf},
        {"lone CR", cr},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + bytes},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF" + crlf},
    };
    int n = 0;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const QString path = dir->path() + QStringLiteral("/travelled-%1.bwd").arg(++n);
        writeText(path, form.bytes);
        loadNewFile();
        dialogs = ScriptedUserDialogs();
        win = MergeWin::ShowShared();
        win->DragBox->ReceiveFolder(FolderItem(path));
        ASSERT_EQ(win->DragBox->count(), 1) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(win->DragBox->item(0)->text(), QStringLiteral("Dana Lee"));
        win->MergeBut_Action();
        EXPECT_TRUE(win.isNull() || !win->isVisible()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(sessionsOf(QStringLiteral("Dana Site")),
                  (QStringList{QStringLiteral("d1 by Dana Lee 1800"), QStringLiteral("d2 by Dana Lee 1800")}));
        delete win.data();
        startNewShell();
    }
}
