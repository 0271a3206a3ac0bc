// The sign-in window refuses what is not an e-mail address before anything
// is sent, and lets through every address an account can have: a refusal
// keeps the window open with a beep and the cursor in the address field, and
// the address, lower case and trimmed, stays there to be mended.
#include "tests/sync/CloudRecordsFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "sync/cloud/SyncKeeper.h"
#include "tests/app/WithShell.h"
#include "windows/cloud/ModalDravikLoginWindow.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class SignInAddressForms : public WithShell<CloudRecordsFixture> {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        scoped.emplace(&dialogs);
        SyncKeeper::LastLoggedInUserName.clear();
    }
    void TearDown() override {
        scoped.reset();
        CloudRecordsFixture::TearDown();
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

// Case A4: malformed addresses, and the forms of real ones beside them.
TEST_F(SignInAddressForms, MalformedAddressesAreRefusedAndRealOnesPass) {
    struct Row {
        QString typed;
        bool accepted;
        QString fieldAfter;
    };
    const std::vector<Row> rows = {
        {"dana@example", false, "dana@example"},            // no dot-separated domain
        {"@example.com", false, "@example.com"},            // no local part
        {"dana@.com", false, "dana@.com"},                  // empty label
        {"dana@example.", false, "dana@example."},          // no last label
        {"dana@@example.com", false, "dana@@example.com"},
        {"Dana Lee@Example.com", false, "dana lee@example.com"},  // blank inside
        {"dana..lee@example.com", false, "dana..lee@example.com"},
        {".dana@example.com", false, ".dana@example.com"},
        {"dana@-example.com", false, "dana@-example.com"},
        {"dana@example-.com", false, "dana@example-.com"},
        {"dana@exa_mple.com", false, "dana@exa_mple.com"},
        {" Dana.Lee+Work@Mail.Example.CO.UK ", true, "dana.lee+work@mail.example.co.uk"},
        {"o'neil@x-y.example.org", true, "o'neil@x-y.example.org"},
        {"a@b.c", true, "a@b.c"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed.toStdString());
        dialogs.asked.clear();
        dialogs.beeps = 0;
        ModalDravikLoginWindow dialog;
        dialog.show();
        dialog.txtUserName->setText(r.typed);
        dialog.txtPassword->setText(QStringLiteral("secret1"));
        dialog.btnOK->click();
        EXPECT_EQ(dialog.Cancelled, !r.accepted);
        EXPECT_EQ(dialog.isVisible(), !r.accepted);
        EXPECT_EQ(dialog.txtUserName->text(), r.fieldAfter);
        EXPECT_EQ(dialogs.beeps, r.accepted ? 0 : 1);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" / ").toStdString();
        if (r.accepted) {
            EXPECT_EQ(dialog.UserName, r.fieldAfter);
        } else {
            EXPECT_EQ(dialog.focusWidget(), dialog.txtUserName);
            EXPECT_TRUE(dialog.UserName.isEmpty());
        }
    }
}

}  // namespace
