// Edit > Paste in the main window's list with the clipboard as another
// program left it: a spreadsheet's rows of text (other line ends, other
// locales' numbers and dates, a UID among them), session data written with
// other separators or line ends, and text put over an earlier Copy. None of
// them makes, moves or changes a session, now or at the next open, on the
// hand-worked file (see HandWorkedList.h).
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/cSessionKeeper.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

class PasteOfWhatAnotherProgramLeft : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    }
    // "project: notes seconds UID" of every live item, sorted.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                out << s->myProject()->Name() + QStringLiteral(": ") + s->Comment() + QLatin1Char(' ') +
                           QString::number(s->GetTimeDisplay()) + QLatin1Char(' ') + s->UID;
        out.sort();
        return out;
    }
};

// A5, A6, A7: what the clipboard holds when Paste is chosen.
TEST_F(PasteOfWhatAnotherProgramLeft, MakesNoSession) {
    const QString s1 = noted(QStringLiteral("s1"))->GetUID();
    const QString s2 = noted(QStringLiteral("s2"))->GetUID();
    struct Row {
        const char* id;
        std::function<void()> leave;  // what the other program leaves
    };
    const auto sessionData = [](const QByteArray& bytes) {
        auto* data = new QMimeData;
        data->setData(SessionBox_o::SessionDataType(), bytes);
        QApplication::clipboard()->setMimeData(data);
    };
    const Row rows[] = {
        {"A5 a spreadsheet's rows, CR LF and a lone CR, a UID among them",
         [&] {
             QApplication::clipboard()->setText(QStringLiteral("Design\t03.01.2027\t1,5\r\nWeb\t2027-01-03\t2:30\r") +
                                                s1 + QStringLiteral("\t") + s2 + QStringLiteral("\r\n"));
         }},
        {"A6 text put over an earlier Copy",
         [&] {
             ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
             ASSERT_TRUE(choose("EditCopy"));
             list->clearSelection();
             QApplication::clipboard()->setText(QStringLiteral("1.234,50 €\t10/03/2026"));
         }},
        {"A7 session data with a CR LF between the UIDs", [&] { sessionData((s1 + "\r\n" + s2).toUtf8()); }},
        {"A7 session data with a tab between the UIDs", [&] { sessionData((s1 + "\t" + s2).toUtf8()); }},
        {"A7 session data of 20,000 characters", [&] { sessionData(QByteArray(20000, 'x')); }},
        {"A7 session data in UTF-16", [&] {
             const QString uids = s1 + QLatin1Char(' ') + s2;
             sessionData(QByteArray(reinterpret_cast<const char*>(uids.utf16()), uids.size() * 2));
         }},
    };
    const QStringList before = holdings();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        QApplication::clipboard()->clear();
        ASSERT_NO_FATAL_FAILURE(r.leave());
        told.clear();
        list->clearSelection();
        MenuBar1::Route(QStringLiteral("EditPaste"), -1, list, list->window());
        deliver();
        EXPECT_EQ(holdings(), before);
        EXPECT_TRUE(told.isEmpty()) << text(told.join('\n'));
        EXPECT_TRUE(list->SafetyLock.IsFree());
    }
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(holdings(), before) << "at the next open";
}

}  // namespace
