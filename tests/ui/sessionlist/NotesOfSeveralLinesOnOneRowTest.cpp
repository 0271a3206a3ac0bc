// A row of the list is one line high: notes of several lines (typed with
// Return, pasted from a mail, brought by a phone or a calendar) are shown on
// it with each line break read as a space, so that "first" and "second" do
// not run together into one word the notes never held.
#include "tests/ui/sessionlist/SessionListPaintFixture.h"

#include <QPainter>

namespace {

class NotesOfSeveralLinesOnOneRow : public SessionListPaintFixture {
protected:
    // The notes cell of the kickoff session painted with these notes, the
    // row not selected; with a name, its project's cell with the project so
    // named.
    QImage notesCellWith(const QString& notes, bool projectName = false) {
        if (projectName)
            alpha->SetName(notes);
        else
            sessions[0]->SetComment(notes);
        deliver(sessions);
        build({}, true);
        list->clearSelection();
        int row = -1;
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->RowSession(i) == sessions[0])
                row = i;
        EXPECT_GE(row, 0);
        const int column = projectName ? int(cols().Project) : int(cols().Comment);
        QImage image = blankCell(240, list->RowHeight());
        QPainter painter(&image);
        list->PaintCell(painter, QRect(0, 0, image.width(), image.height()), row, column);
        painter.end();
        return image;
    }
    // The category cell of the first subtotal row of a list grouped by
    // project and category, its category so named.
    QImage categoryRowWith(const QString& name) {
        design->SetName(name);
        deliver(sessions);
        build({11}, false);
        int row = -1;
        for (int i = 0; i < list->ListCount() && row < 0; ++i)
            if (rowAt<RowSubtotal>(i) && list->Cell(i, int(cols().Category)) == name)
                row = i;
        EXPECT_GE(row, 0) << listing(*list).join('\n').toStdString();
        QImage image = blankCell(240, list->RowHeight());
        QPainter painter(&image);
        list->PaintCell(painter, QRect(0, 0, image.width(), image.height()), row, int(cols().Category));
        painter.end();
        return image;
    }
};

// c29: each kind of line break shows as the space a one-line text has in
// its place, never as nothing between the words.
TEST_F(NotesOfSeveralLinesOnOneRow, EachLineBreakShowsAsASpace) {
    app->Prefs->ListBoxFontSize_DoesMoreThanOneRowFit = false;
    const QImage spaced = notesCellWith(QStringLiteral("first second"));
    const QImage joined = notesCellWith(QStringLiteral("firstsecond"));
    ASSERT_NE(spaced, joined) << "the cell does not show its text";
    struct Case {
        const char* name;
        QString notes;
    };
    const Case cases[] = {
        {"c29 LF", QStringLiteral("first\nsecond")},
        {"c29 CR LF", QStringLiteral("first\r\nsecond")},
        {"c29 a lone CR", QStringLiteral("first\rsecond")},
        {"c29 line separator", QStringLiteral("first\u2028second")},
        {"c29 paragraph separator", QStringLiteral("first\u2029second")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notesCellWith(c.notes), spaced);
        EXPECT_EQ(sessions[0]->Comment(), c.notes) << "the notes themselves stay as written";
    }

    // A name of two lines (from another program or a phone) on its row.
    const QImage spacedName = notesCellWith(QStringLiteral("first second"), true);
    ASSERT_NE(spacedName, notesCellWith(QStringLiteral("firstsecond"), true));
    EXPECT_EQ(notesCellWith(QStringLiteral("first\r\nsecond"), true), spacedName) << "c29 a project's name";
    const QImage spacedCategory = categoryRowWith(QStringLiteral("first second"));
    ASSERT_NE(spacedCategory, categoryRowWith(QStringLiteral("firstsecond")));
    EXPECT_EQ(categoryRowWith(QStringLiteral("first\nsecond")), spacedCategory) << "c29 a category's row";
}

}  // namespace
