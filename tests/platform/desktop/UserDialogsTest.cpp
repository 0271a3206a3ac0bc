// The system message boxes show the texts they are given as typed: markup,
// tables and ampersands in a name, a note or a server's text are not laid out.
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kTexts[] = {QStringLiteral("Fix the <table> layout on the invoice"),
                          QStringLiteral("<b>Acme</b> & Sons"), QStringLiteral("R&D <i>notes</i>")};

// How a label shows its text: as written when plain, else laid out.
QString shown(const QLabel* label) {
    EXPECT_TRUE(label);
    if (!label)
        return {};
    return label->textFormat() == Qt::PlainText ? label->text() : QStringLiteral("(laid out)");
}

TEST(UserDialogs, SystemBoxesShowTheirTextsAsWritten) {
    UserDialogs::setInstance(nullptr);
    for (const QString& text : kTexts) {
        SCOPED_TRACE(text.toStdString());
        QString inBox;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            inBox = shown(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
            box->accept();
        });
        UserDialogs::instance().Message(text);
        EXPECT_EQ(inBox, text);

        UserDialogs::MessageDialog dialog;
        dialog.message = text;
        dialog.explanation = text;
        const auto box = UserDialogs::MakeMessageBox(dialog);
        EXPECT_EQ(shown(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))), text);
        EXPECT_EQ(shown(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))), text);
    }
}

TEST(UserDialogs, AnAddressToCopyCanBeSelectedInBothTexts) {
    UserDialogs::MessageDialog dialog;
    dialog.message = QStringLiteral("No web browser could be opened for the page.");
    dialog.explanation = QStringLiteral("https://help.example.net/dev/help/");
    dialog.selectableText = true;
    const auto box = UserDialogs::MakeMessageBox(dialog);
    // By mouse and by keyboard, whatever the style's own choice for boxes.
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        const auto* label = box->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_TRUE(label) << name;
        EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse)) << name;
        EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard)) << name;
    }
}

}  // namespace
