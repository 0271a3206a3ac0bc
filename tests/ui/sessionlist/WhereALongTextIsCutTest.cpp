// Where a text too long for its cell is cut, read from the texts the list
// draws: whole characters kept in their order, the cut inside the cell, a
// sum never shown as part of a figure, and the whole text as the cell's
// help tag whenever the row shows less than all of it.
#include "tests/support/LayoutRules.h"
#include "tests/ui/sessionlist/SessionListPaintFixture.h"

#include "model/category/Category.h"

#include <QPainter>

namespace {

const QChar kEllipsis(0x2026);

// What one paint of a cell drew, and where.
struct Drawn {
    QString text;  // every text drawn, in the order drawn
    QRectF extent;
};

class WhereALongTextIsCut : public SessionListPaintFixture {
protected:
    void SetUp() override {
        SessionListPaintFixture::SetUp();
        app->Prefs->ListBoxFontSize_DoesMoreThanOneRowFit = false;
        list->hSelected = QStringLiteral("√");
        list->UpdateHeader(true);
    }
    int rowOfSession(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->RowSession(i) == s && !rowAt<RowSubtotal>(i))
                return i;
        ADD_FAILURE() << "no row of " << s->Comment().toStdString();
        return -1;
    }
    int subtotalRowShowing(int column, const QString& text) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (rowAt<RowSubtotal>(i) && list->Cell(i, column) == text)
                return i;
        ADD_FAILURE() << "no subtotal row " << text.toStdString() << "\n" << listing(*list).join('\n').toStdString();
        return -1;
    }
    // Paints one cell, as the list paints it in the viewport, onto a device
    // that keeps the texts drawn; the cell's help tag is set on the way.
    Drawn paintCell(int row, int column) {
        list->show();
        QApplication::processEvents();
        const QRect rect = list->visualRect(list->model()->index(row, column));
        LayoutRules::TextRecordingDevice device(list->viewport()->size());
        QPainter g(&device);
        list->PaintCell(g, rect, row, column);
        g.end();
        Drawn out;
        for (const auto& t : device.engine.texts) {
            out.text += t.text;
            out.extent = out.extent.isNull() ? t.extent : out.extent.united(t.extent);
        }
        cell = rect;
        return out;
    }
    QRect cell;
};

// A cut that keeps only whole characters: not half a surrogate pair, not a
// letter without the accent written after it, not an accent alone.
::testing::AssertionResult keepsWholeCharacters(const QString& whole, const QString& shown) {
    if (!shown.endsWith(kEllipsis))
        return ::testing::AssertionFailure() << "not cut: " << shown.toStdString();
    const QString kept = shown.chopped(1);
    if (!whole.startsWith(kept))
        return ::testing::AssertionFailure() << "not the text's beginning: " << shown.toStdString();
    const qsizetype at = kept.size();
    if (at > 0 && whole.at(at - 1).isHighSurrogate())
        return ::testing::AssertionFailure() << "half a surrogate pair at " << at;
    if (at < whole.size() && (whole.at(at).category() == QChar::Mark_NonSpacing || whole.at(at).isLowSurrogate()))
        return ::testing::AssertionFailure() << "cut before the mark or the second half at " << at;
    return ::testing::AssertionSuccess();
}

// c01 c02 c03 c07: names and notes of characters beyond the plain ones, cut
// where the room ends; whatever the row shows less than the whole of, the
// help tag holds whole (notes never have one).
TEST_F(WhereALongTextIsCut, CutsKeepWholeCharactersInsideTheCellAndTheTagHoldsTheWholeText) {
    QString faces, accents, hebrew;
    for (int i = 0; i < 40; ++i)
        faces += QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600");
    for (int i = 0; i < 40; ++i)
        accents += QStringLiteral("e\u0301");
    for (int i = 0; i < 6; ++i)
        hebrew += QString::fromUtf8("פרויקט לקוח ");
    struct Case {
        const char* id;
        int column;
        QString text;
        int width;
    };
    const int project = int(cols().Project), category = int(cols().Category), notes = int(cols().Comment);
    const Case cases[] = {
        {"c01 notes beyond the BMP", notes, faces, 120},
        {"c01 category beyond the BMP", category, faces, 97},
        {"c02 category of combining accents", category, accents, 90},
        {"c02 notes of combining accents", notes, accents, 61},
        {"c03 project written right to left", project, hebrew, 140},
        {"c03 notes written right to left", notes, hebrew, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = newProject(c.column == project ? c.text : QStringLiteral("Plain"));
        auto cat = newCategory(c.column == category ? c.text : QStringLiteral("Work"), Currency::fromUnits(60));
        auto s = sessionAt(p, 2026, 3, 12, 9, 3600, c.column == notes ? c.text : QStringLiteral("n"), cat);
        sessions.push_back(s);
        deliver(sessions);
        build({}, true);
        list->clearSelection();
        list->SetColumnWidthActual(c.column, c.width);
        const int row = rowOfSession(s);
        ASSERT_GE(row, 0);
        ASSERT_EQ(list->Cell(row, c.column), c.text);
        const Drawn d = paintCell(row, c.column);
        if (c.column == project) {
            // Right to left, the drawn runs come in the order they stand on
            // the screen: the same characters, cut at the end of the name.
            ASSERT_TRUE(d.text.contains(kEllipsis)) << d.text.toStdString();
            QString kept = d.text;
            kept.remove(kEllipsis);
            QString sortedKept = kept, sortedStart = c.text.left(kept.size());
            std::sort(sortedKept.begin(), sortedKept.end());
            std::sort(sortedStart.begin(), sortedStart.end());
            EXPECT_EQ(sortedKept, sortedStart) << d.text.toStdString();
        } else {
            EXPECT_TRUE(keepsWholeCharacters(c.text, d.text));
        }
        EXPECT_GE(d.extent.left(), cell.left()) << "cut at the cell's left edge";
        EXPECT_LE(d.extent.right(), cell.right() + 1) << "runs past the cell's right edge";
        EXPECT_EQ(list->CellHelpTag(row, c.column), c.column == notes ? QString() : c.text);
        sessions.pop_back();
    }
}

// c07 c06 c15: a text cut by a few pixels is cut all the same, and its help
// tag shows the whole of it, in each column that the row draws or that the
// list draws for it, in the session rows' font and in a subtotal row's;
// once the column is widened the whole text shows and the tag goes, and
// narrowed again the cut and the tag come back.
TEST_F(WhereALongTextIsCut, ATextCutByAFewPixelsGetsItsTagAndLosesBothWhenItFits) {
    const QString name = QStringLiteral("Quarterly planning with the whole client team");
    auto p = newProject(name);
    auto cat = newCategory(name, Currency::fromUnits(60));
    auto s = sessionAt(p, 2026, 3, 12, 9, 3600, QStringLiteral("n"), cat);
    sessions.push_back(s);
    deliver(sessions);
    struct Case {
        const char* id;
        std::vector<int> kinds;
        int column;
        bool subtotal;
    };
    const int project = int(cols().Project), category = int(cols().Category), money = int(cols().Money);
    const Case cases[] = {
        {"c07 project of a session row", {}, project, false},
        {"c07 category of a session row", {}, category, false},
        {"c07 money of a session row", {}, money, false},
        {"c15 project of a project row, in its own font", {1}, project, true},
        {"c05 project of a second-level row", {2, 3, 1}, project, true},
        {"c15 money of a project row", {1}, money, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        build(c.kinds, true);
        list->clearSelection();
        const QString whole = c.column == money && !c.subtotal ? list->Cell(rowOfSession(s), money)
                              : c.column == money            ? QString()
                                                             : name;
        const int row = c.subtotal ? subtotalRowShowing(project, name) : rowOfSession(s);
        ASSERT_GE(row, 0);
        const QString text = list->Cell(row, c.column);
        ASSERT_FALSE(text.isEmpty());
        if (!whole.isEmpty())
            ASSERT_EQ(text, whole);
        // The narrowest width at which the row draws it whole.
        int fits = 10;
        list->SetColumnWidthActual(c.column, 900);
        ASSERT_EQ(paintCell(row, c.column).text, text) << "whole in a wide column";
        EXPECT_EQ(list->CellHelpTag(row, c.column), "") << "no tag for a text shown whole";
        for (int w = 900; w > 10; --w) {
            list->SetColumnWidthActual(c.column, w);
            if (paintCell(row, c.column).text != text) {
                fits = w + 1;
                break;
            }
        }
        ASSERT_GT(fits, 10);
        for (const int less : {1, 3}) {
            SCOPED_TRACE(less);
            list->SetColumnWidthActual(c.column, fits - less);
            const Drawn d = paintCell(row, c.column);
            ASSERT_NE(d.text, text);
            EXPECT_TRUE(d.text.contains(kEllipsis)) << d.text.toStdString();
            EXPECT_EQ(list->CellHelpTag(row, c.column), text) << "cut, and shown whole nowhere";
            EXPECT_LE(d.extent.right(), cell.right() + 1);
        }
        list->SetColumnWidthActual(c.column, fits);
        EXPECT_EQ(paintCell(row, c.column).text, text) << "c06 widened: whole again";
        list->SetColumnWidthActual(c.column, 900);
        paintCell(row, c.column);
        EXPECT_EQ(list->CellHelpTag(row, c.column), "") << "c06 widened: no tag";
        list->SetColumnWidthActual(c.column, fits / 2);
        EXPECT_NE(paintCell(row, c.column).text, text);
        EXPECT_EQ(list->CellHelpTag(row, c.column), text) << "c06 narrowed again";
    }
}

// Whether a text cut after its first `kept` characters splits a number:
// digits (or a mark between two digits) on both sides of the cut.
bool splitsANumber(const QString& whole, qsizetype kept) {
    const auto mark = [](QChar ch) { return QStringLiteral(",.:'\u00a0\u202f ").contains(ch); };
    const auto at = [&](qsizetype i) {
        if (i < 0 || i >= whole.size())
            return false;
        return whole.at(i).isDigit() ||
               (mark(whole.at(i)) && i > 0 && i + 1 < whole.size() && whole.at(i - 1).isDigit() &&
                whole.at(i + 1).isDigit());
    };
    return at(kept) && at(kept - 1);
}

// c04: an amount, a duration or a date too wide for its column never shows
// part of its figure, which reads as another one ("$123,4…" as a hundred
// and twenty-three dollars forty, "Mar 1…" as the first of March); the
// cell says it is cut, and the tag of an amount or a date holds it whole.
TEST_F(WhereALongTextIsCut, AFigureTooWideShowsNoPartOfIt) {
    auto rich = newCategory(QStringLiteral("Counsel"), Currency::fromUnits(1000));
    auto s = sessionAt(alpha, 2026, 3, 12, 9, 123 * 3600 + 27 * 60, QStringLiteral("retainer"), rich);
    auto invoice = sessionAt(newProject(QStringLiteral("Invoice 104,527.50 of 2026")), 2026, 3, 12, 11, 600,
                             QStringLiteral("invoice"), rich);
    sessions.push_back(s);
    sessions.push_back(invoice);
    deliver(sessions);
    struct Case {
        const char* id;
        std::vector<int> kinds;
        int column;
        bool tagged;
    };
    const int money = int(cols().Money), duration = int(cols().Duration), date = int(cols().Date);
    const Case cases[] = {
        {"c04 amount of a session row", {}, money, true},
        {"c04 amount of a project row", {1}, money, true},
        {"c04 duration of a session row", {}, duration, false},
        {"c04 duration of a project row", {1}, duration, false},
        {"c04 date of a session row", {}, date, true},
        {"c04 a number in a project's name", {}, int(cols().Project), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        build(c.kinds, true);
        list->clearSelection();
        const bool named = c.column == int(cols().Project);
        const int row = named ? rowOfSession(invoice)
                        : c.kinds.empty() ? rowOfSession(s)
                                          : subtotalRowShowing(int(cols().Project), QStringLiteral("Alpha"));
        ASSERT_GE(row, 0);
        const QString whole = list->Cell(row, c.column);
        ASSERT_GE(std::count_if(whole.begin(), whole.end(), [](QChar ch) { return ch.isDigit(); }), 2)
            << whole.toStdString();
        list->SetColumnWidthActual(c.column, 900);
        ASSERT_EQ(paintCell(row, c.column).text, whole);
        int cuts = 0;
        for (int w = 150; w >= 12; --w) {
            SCOPED_TRACE(w);
            list->SetColumnWidthActual(c.column, w);
            const QString shown = paintCell(row, c.column).text;
            if (shown == whole)
                continue;
            ++cuts;
            ASSERT_TRUE(shown.isEmpty() || shown.endsWith(kEllipsis)) << shown.toStdString();
            const QString kept = shown.chopped(shown.isEmpty() ? 0 : 1);
            EXPECT_TRUE(whole.startsWith(kept)) << shown.toStdString();
            EXPECT_FALSE(splitsANumber(whole, kept.size()))
                << "shows " << shown.toStdString() << " of " << whole.toStdString();
            EXPECT_EQ(list->CellHelpTag(row, c.column), c.tagged ? whole : QString());
        }
        EXPECT_GT(cuts, 0) << "never cut";
    }
}

}  // namespace
