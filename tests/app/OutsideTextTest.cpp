// Text from outside (the update site, the notice page, pages and messages
// from files, sync messages, names that came in with a sync or an import)
// is shown as it was written in every window that shows it: no markup is
// laid out, no "&" becomes an access key, and nothing a text names is
// loaded.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/VersionCheckerWin.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "sync/cloud/DravikBase.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "windows/preferences/Pref_win.h"
#include "windows/support/HTMLViewer.h"
#include "windows/support/NewVersionAvailable.h"
#include "windows/support/RemindWin.h"
#include "windows/support/wTipsTaskBarPC.h"
#include "windows/support/TipsWizard.h"
#include "windows/support/wNoticeAvailable.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

const QString kProbes[] = {QStringLiteral("<b>x</b>"), QStringLiteral("<img src=\"file:///etc/hostname\">"),
                           QStringLiteral("a & b")};
const QUrl kLocalFile(QStringLiteral("file:///etc/hostname"));

// Whether a label lays its text out as markup.
bool laidOut(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The labels of the window (the window included) whose text holds the probe;
// each must show it as written. There must be one at least.
void expectShownAsWritten(QWidget* window, const QString& probe) {
    QList<QLabel*> labels = window->findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(window))
        labels << self;
    int holding = 0;
    for (const QLabel* label : labels) {
        // A label too narrow for the name shows it cut and gives it whole in
        // its tooltip, which must read it as written too.
        const bool cut = label->text().endsWith(QChar(0x2026)) && !label->text().contains(probe);
        if (cut) {
            QTextDocument tip;
            tip.setHtml(label->toolTip());
            const QString read = Qt::mightBeRichText(label->toolTip()) ? tip.toPlainText() : label->toolTip();
            if (!read.contains(probe))
                continue;
        } else if (!label->text().contains(probe)) {
            continue;
        }
        ++holding;
        EXPECT_FALSE(laidOut(label)) << label->objectName().toStdString() << ": " << label->text().toStdString();
    }
    EXPECT_GT(holding, 0) << "no label of " << window->metaObject()->className() << " shows "
                          << probe.toStdString();
}

class OutsideText : public LifeCycleFixture {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NewVersionAvailable*>(w))
                delete w;
        delete wNoticeAvailable::current();
        delete TipsWizard::current();
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
};

TEST_F(OutsideText, TheUpdateCheckShowsTheSitesVersionAndMessageAsWritten) {
    for (const QString& probe : kProbes) {
        SCOPED_TRACE(probe.toStdString());
        VersionCheckerWin checker(false);
        checker.hide();
        checker.ReceiveDownload(("9.9.9 " + probe + "," + probe).toUtf8());
        ASSERT_EQ(checker.state(), VersionCheckerWin::State::Newer);
        expectShownAsWritten(&checker, probe);
        int notices = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* notice = qobject_cast<NewVersionAvailable*>(w)) {
                ++notices;
                expectShownAsWritten(notice, probe);
                delete notice;
            }
        }
        EXPECT_EQ(notices, 1);
    }
}

// The notice is a web page, and pages of the program's own folders may show
// their own pictures; neither reads a file a page names elsewhere.
TEST_F(OutsideText, NoticeAndTipPagesLoadNothingOutsideTheirFolder) {
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.png"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not for a page");
    file.close();
    const QUrl secretUrl = QUrl::fromLocalFile(secret);
    const QString page = QStringLiteral("<html><body><p>%1 %2 %3</p><img src=\"%4\"></body></html>")
                             .arg(kProbes[0], kProbes[1], kProbes[2], secretUrl.toString());
    // What the page's document holds for a picture it names.
    const auto read = [](QTextDocument* document, const QUrl& url) {
        return document->resource(QTextDocument::ImageResource, url).toByteArray();
    };

    wNoticeAvailable* notice = wNoticeAvailable::instance();
    notice->HTMLViewer1->ShowHtml(page);
    notice->HTMLViewer1->grab();  // laid out and painted, pictures asked for
    EXPECT_EQ(read(notice->HTMLViewer1->document(), secretUrl), QByteArray());
    EXPECT_EQ(read(notice->HTMLViewer1->document(), kLocalFile), QByteArray());

    // The icon tip's page comes from the program's folder of pages: only
    // pictures inside that folder are read.
    wTipsTaskBarPC* tip = wTipsTaskBarPC::instance();
    QTextDocument* document = tip->HTMLViewer1->document();
    EXPECT_EQ(read(document, kLocalFile), QByteArray());
    EXPECT_EQ(read(document, secretUrl), QByteArray());
    EXPECT_EQ(read(document, QUrl(QStringLiteral("../../../../../../..") + secret)), QByteArray());
    delete tip;

    // Every text of the tips window is shown as written.
    TipsWizard* tips = TipsWizard::instance();
    for (const QLabel* label : tips->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            EXPECT_FALSE(laidOut(label)) << label->objectName().toStdString();
}

TEST_F(OutsideText, RemindersSyncMessagesAndNamesAreShownAsWritten) {
    for (const QString& probe : kProbes) {
        SCOPED_TRACE(probe.toStdString());
        // A reminder read from the preferences file.
        app->Prefs->RemindMeText = probe;
        dialogs.asked.clear();
        QPointer<RemindWin> remind = new RemindWin;
        remind->show();
        EXPECT_EQ(remind->TextField->toPlainText(), probe);
        remind->Timer1_Action();
        EXPECT_EQ(dialogs.asked, QStringList{probe}) << "the reminder box is the plain message box";
        delete remind.data();

        // The sync helper's or server's last message.
        const auto controller = app->Dravik;
        if (!app->Dravik)
            app->Dravik = DravikBase::GetInstance();
        const bool paused = app->Dravik->PauseSyncing;
        app->Dravik->PauseSyncing = false;
        app->Prefs->LastCloudSyncMessage = probe;
        Pref_win* prefs = Pref_win::Instance();
        prefs->UpdateLastSyncedText();
        expectShownAsWritten(prefs, probe);
        delete prefs;
        app->Prefs->LastCloudSyncMessage.clear();
        app->Dravik->PauseSyncing = paused;
        app->Dravik = controller;

        // Names that arrived with a sync or an import.
        auto project = std::make_shared<Project>(probe, QString());
        app->ProjectKeeper->AddNewProject(project, false, false);
        Expense_Win expense(project, std::nullopt);
        expectShownAsWritten(&expense, probe);
        auto category = Category::make(probe, Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(category, false);
        auto other = Category::make(QStringLiteral("Other ") + probe, Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(other, false);
        Delete_ChangeCat dialog(category, other);
        expectShownAsWritten(&dialog, probe);
    }
}

}  // namespace
