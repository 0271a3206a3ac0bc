// The project team window names the projects being shared in its heading,
// character for character as the user named them: a name that looks like
// markup is still the name.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include <QLabel>

namespace {

using TeamWindowNamesAsTyped = TeamWindow;

// Case C25: the heading shows the names' own characters; a label
// that took "<b>" for markup would show "Share Launch" in bold, and "&amp;"
// as "&".
TEST_F(TeamWindowNamesAsTyped, TheHeadingShowsTheNamesCharacters) {
    const char* names[] = {"<b>Launch</b>", "R&amp;D", "Q3 <i>draft</i> & co"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto p = newProject(QString::fromUtf8(name));
        open({p});
        QLabel* heading = team().lHeader;
        const QString expected = QStringLiteral("Share ") + QString::fromUtf8(name);
        EXPECT_EQ(heading->text(), expected);
        // What it draws: as wide as the same text drawn as plain text.
        QLabel plain;
        plain.setFont(heading->font());
        plain.setTextFormat(Qt::PlainText);
        plain.setText(expected);
        EXPECT_EQ(heading->sizeHint().width(), plain.sizeHint().width());
    }
}

}  // namespace
