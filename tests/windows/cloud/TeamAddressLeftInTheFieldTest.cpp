// An address still standing in the invitation field when OK is pressed is
// part of the save: taken in when it is one, and stopping the save (nothing
// sent, nothing written, the window left open) when it is not, so that no
// one the user meant to invite is silently left out.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using TeamAddressLeftInTheField = TeamWindow;

// Case C22.
TEST_F(TeamAddressLeftInTheField, OkTakesItInOrStopsTheSave) {
    const struct {
        const char* id;
        const char* field;
        const char* refusal;  // the message that stops the save; "" when it saves
        const char* added;    // the member the save adds; "" when none
    } cases[] = {
        {"C22a blanks", "   ", "Please enter the email of the person you'd like to share with.", ""},
        {"C22b one address", "cy@example.org", "", "cy@example.org"},
        {"C22c pasted with a tab and a line end", "\tCy@Example.org\r\n", "", "cy@example.org"},
        {"C22d a good and a bad one", "cy@example.org, dee", "dee doesn't appear to be a valid email address.", ""},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ++k;
        auto p = newProject(QStringLiteral("Alpha %1").arg(k));
        shareRows(p, 300 + k, {{"ann@example.org", 1, 1, ""}, {"bo@example.org", 1, 0, "5000"}});
        const QStringList before = rowsWithoutGroup(p);
        const qsizetype requests = linkRequests().size();
        open({p});
        dialogs.asked.clear();
        team().txtEmailAddress->setText(QString::fromUtf8(c.field));
        window->pbOk->click();
        if (*c.refusal) {
            EXPECT_FALSE(window->Saved);
            EXPECT_EQ(lastAsked().toStdString(), c.refusal);
            EXPECT_EQ(linkRequests().size(), requests);
            EXPECT_EQ(rowsWithoutGroup(p), before);
            EXPECT_TRUE(window->pbOk->isEnabled());
            // Cancel after the refusal writes nothing either.
            window->pbClose->click();
            EXPECT_EQ(rowsWithoutGroup(p), before);
            continue;
        }
        ASSERT_TRUE(window->Saved) << dialogs.asked.join('\n').toStdString();
        ASSERT_EQ(linkRequests().size(), requests + 1);
        EXPECT_EQ(rowsWithoutGroup(p), QStringList({"ann@example.org|1|1|-", "bo@example.org|1|0|5000",
                                                    QString::fromUtf8(c.added) + "|1|1|-"}));
    }
}

}  // namespace
