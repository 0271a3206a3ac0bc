// The questions device sync asks, as the user sees them: the permission box
// with its buttons and the phone's name shown as it stands, each way of
// answering it, and the update notice.
#include "sync/device/DeviceSyncDialogs.h"

#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Polls up to five seconds, because the box may not be visible yet when the asking call returns.
// On a timeout it gives null, so callers assert the result before using it.
QMessageBox* openBox() {
    QMessageBox* found = nullptr;
    waitUntil(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    found = box;
            return found != nullptr;
        },
        5000);
    return found;
}

// Matches the caption exactly as the button holds it, and gives null both for no match and for a
// match that is not a QPushButton.
QPushButton* button(QMessageBox* box, const QString& caption) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == caption)
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

}  // namespace

TEST(DeviceSyncDialogs, ThePermissionBoxAndItsAnswers) {
    DeviceSyncDialogs::setInstance(nullptr);
    // Markup in the name makes the display checks tell: read as rich text, the tags would vanish
    // and "My" would turn bold.
    const QString name = QStringLiteral("<b>My</b> Phone <img src=x>");
    struct Row {
        const char* how;
        std::function<void(QMessageBox*)> answer;
        DeviceSyncDialogs::Answer expected;
    };
    // Escape and closing the window must both come out as Closed, distinct from the button that
    // declines.
    const Row rows[] = {
        {"Sync", [](QMessageBox* b) { button(b, "Sync")->click(); }, DeviceSyncDialogs::Answer::Sync},
        {"Don't Sync", [](QMessageBox* b) { button(b, "Don't Sync")->click(); }, DeviceSyncDialogs::Answer::DontSync},
        {"Escape", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, DeviceSyncDialogs::Answer::Closed},
        {"closed by the window", [](QMessageBox* b) { b->close(); }, DeviceSyncDialogs::Answer::Closed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        std::optional<DeviceSyncDialogs::Answer> got;
        // The callback writes to a local by reference, so the row has to wait for the answer
        // before that local goes out of scope.
        DeviceSyncDialogs::instance().AskPermission(name, [&](DeviceSyncDialogs::Answer a) { got = a; });
        EXPECT_FALSE(got) << "the answer comes when the box closes";
        QMessageBox* box = openBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), "Allow " + name + " to sync with Bellwick?");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // What is drawn is the name's characters, not its markup rendered.
        bool shownAsTyped = false;
        // A label's text() returns the raw string even when it is drawn as rich text, so the
        // format has to be checked along with the characters.
        for (QLabel* label : box->findChildren<QLabel*>())
            shownAsTyped |= label->text().contains(name) && label->textFormat() == Qt::PlainText;
        EXPECT_TRUE(shownAsTyped);
        // Asserted before answering, since the row's lambdas click the found button without a null
        // check.
        ASSERT_TRUE(button(box, "Sync"));
        ASSERT_TRUE(button(box, "Don't Sync"));
        EXPECT_EQ(box->defaultButton(), button(box, "Sync"));
        row.answer(box);
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, 5000));
        EXPECT_EQ(*got, row.expected);
        // Runs any deleteLater() still posted, so that a box of this row is not left among the
        // top-level widgets the next row searches.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(DeviceSyncDialogs, TheUpdateNotice) {
    DeviceSyncDialogs::setInstance(nullptr);
    for (const bool yes : {true, false}) {
        std::optional<bool> got;
        DeviceSyncDialogs::instance().AskUpdate(QStringLiteral("This version needs to be updated."),
                                                [&](bool answer) { got = answer; });
        QMessageBox* box = openBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), "Update Required.");
        // Picked by standard button rather than by caption, so this test does not depend on the
        // wording of the buttons.
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, 5000));
        EXPECT_EQ(*got, yes);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
