// An e-mail address pasted from a mail or a web page brings invisible
// blanks along: a no-break space, a tab, a line end, an ideographic space.
// The sign-in dialog hands over the address alone, so that the account's
// local database and the sign-in request use the name the account has.
#include "tests/sync/CloudRecordsFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "windows/cloud/ModalDravikLoginWindow.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class PastedSignInAddress : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        scoped.emplace(&dialogs);
    }
    void TearDown() override {
        scoped.reset();
        CloudRecordsFixture::TearDown();
    }
    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

TEST_F(PastedSignInAddress, InvisibleBlanksAroundTheAddressAreLeftOut) {
    const std::vector<std::pair<const char*, QString>> rows = {
        {"P1 no-break spaces", QStringLiteral("\u00A0Ann@Example.ORG\u00A0")},
        {"P2 a tab after it", QStringLiteral("ann@example.org\t")},
        {"P3 a line end after it", QStringLiteral("ann@example.org\r\n")},
        {"P4 an ideographic space", QStringLiteral("\u3000ann@example.org")},
        {"P5 a line separator", QStringLiteral("ann@example.org\u2028")},
    };
    for (const auto& [name, typed] : rows) {
        SCOPED_TRACE(name);
        dialogs.beeps = 0;
        ModalDravikLoginWindow dialog;
        dialog.show();
        dialog.txtUserName->setText(typed);
        dialog.txtPassword->setText(QStringLiteral("pw-ann-1"));
        dialog.btnOK->click();
        EXPECT_FALSE(dialog.Cancelled);
        EXPECT_EQ(dialog.UserName.toStdString(), "ann@example.org");
        EXPECT_EQ(dialog.txtUserName->text().toStdString(), "ann@example.org");
        EXPECT_EQ(dialogs.beeps, 0);
    }
}

}  // namespace
