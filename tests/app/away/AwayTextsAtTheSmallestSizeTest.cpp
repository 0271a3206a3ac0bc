// The away window at its smallest size with project names of every shape:
// markup characters shown as typed, a long or right-to-left name kept inside
// the message, no control covering another; and its answers read back from
// the file after it is reopened.

#include "tests/app/away/AwayFixture.h"

#include "tests/support/LayoutRules.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/main/CatChanger_o.h"

#include <QLabel>
#include <QRadioButton>
#include <QTextDocument>

namespace {

class AwayTextsAtTheSmallestSize : public AwayFixture {};

// The characters a label shows: rich text is rendered, plain text as is.
QString shownText(const QLabel* label) {
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument doc;
    doc.setHtml(label->text());
    return doc.toPlainText();
}

TEST_F(AwayTextsAtTheSmallestSize, NamesOfEveryShapeFitWithoutOverlaps) {
    const struct {
        const char* name;  // with its case id
        QString project;
    } cases[] = {
        {"c14 markup in the name", QStringLiteral("<b>Client</b> & <i>Co</i>")},
        {"c14 a 200-character name", QString(QStringLiteral("Longname ")).repeated(22).left(200)},
        {"c15 a right-to-left name", QStringLiteral("مشروع العميل الجديد للتصميم")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        web->SetName(c.project);
        timedThenAway(600, 1200);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        w->PutRadio->click();
        w->resize(w->minimumSize());
        QApplication::processEvents();
        EXPECT_EQ(w->size(), w->minimumSize());
        // The whole name is there to read: in the message, or in its tooltip
        // when the message is shortened to fit.
        const QString shown = shownText(w->lMainMessage);
        EXPECT_TRUE(shown.contains(c.project) || w->lMainMessage->toolTip().contains(c.project))
            << shown.toStdString();
        // A message taller than its label is cut at the bottom; then the
        // tooltip carries all of it.
        if (w->lMainMessage->heightForWidth(w->lMainMessage->width()) > w->lMainMessage->height())
            EXPECT_EQ(w->lMainMessage->toolTip(), w->lMainMessage->text());
        const QList<QWidget*> controls{w->lMainMessage, w->SubtractRadio, w->PutRadio,
                                       w->ProjectPop,   w->Label4,        w->Label3,
                                       static_cast<QWidget*>(w->CatChanger),
                                       static_cast<QWidget*>(w->Comment_f), w->OK, w->pbKeep,
                                       w->MoveRefused};
        EXPECT_NO_FAULTS(LayoutRules::overlaps(controls));
        for (QWidget* control : controls)
            if (control->isVisible())
                EXPECT_TRUE(w->rect().contains(LayoutRules::inWindow(control)))
                    << LayoutRules::describe(control).toStdString();
    }
}

TEST_F(AwayTextsAtTheSmallestSize, AnAnswerIsReadBackAfterTheFileIsReopened) {
    // c13: Subtract 20 of 30 minutes timed; the file saved, closed, opened.
    auto s = timedThenAway(600, 1200);
    Away_win* w = onlyWindow();
    ASSERT_TRUE(w);
    w->OK_Action();
    deliver();
    s->StopTiming(true, true);
    const QString uid = s->UID;
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    std::shared_ptr<Session> again;
    for (const auto& each : app->SessionKeeper->GetAllSessions())
        if (each->UID == uid)
            again = each;
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetTimeUnrounded(), 600);
    EXPECT_EQ(app->Prefs->DateWentIdleInSecondsSince1904, 0);
}

}  // namespace
