// Figures too wide for their cell, written in the user's own number format:
// the grouping and decimal marks of other locales, digits of other scripts
// (some beyond the BMP), signs and names made mostly of numbers. A cut never
// shows part of a figure, which reads as another one, and the cell's help
// tag holds the whole text wherever one is given.
#include "tests/support/LayoutRules.h"
#include "tests/support/ScopedLocale.h"
#include "tests/ui/sessionlist/SessionListPaintFixture.h"

#include "model/category/Category.h"
#include "ui/controls/ccMultiLineTextArea.h"

#include <QPainter>

namespace {

const QChar kEllipsis(0x2026);

class FiguresCutInEveryLocale : public SessionListPaintFixture {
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
            if (rowAt<RowSubtotal>(i) && list->Cell(i, column).trimmed() == text)
                return i;
        ADD_FAILURE() << "no subtotal row " << text.toStdString() << "\n" << listing(*list).join('\n').toStdString();
        return -1;
    }
    // Every text one paint of the cell drew, in order; the help tag is set
    // on the way, as in the viewport.
    QString paintCell(int row, int column) {
        list->show();
        QApplication::processEvents();
        const QRect rect = list->visualRect(list->model()->index(row, column));
        LayoutRules::TextRecordingDevice device(list->viewport()->size());
        QPainter g(&device);
        list->PaintCell(g, rect, row, column);
        g.end();
        QString out;
        for (const auto& t : device.engine.texts)
            out += t.text;
        return out;
    }
    // Narrows the column step by step and checks each cut the row shows:
    // the beginning of the text and an ellipsis, no figure split, and the
    // tag `tagged` asks for. Returns how many widths cut the text.
    int checkEveryCut(int row, int column, const QString& marks, bool tagged) {
        const QString whole = list->Cell(row, column);
        list->SetColumnWidthActual(column, 900);
        EXPECT_EQ(paintCell(row, column), whole) << "whole in a wide column";
        int cuts = 0;
        QStringList wrong, wrongTags;
        for (int w = 220; w >= 14; --w) {
            list->SetColumnWidthActual(column, w);
            const QString shown = paintCell(row, column);
            if (shown == whole)
                continue;
            ++cuts;
            if (shown.isEmpty())
                continue;
            const QString kept = shown.chopped(1);
            if (!shown.endsWith(kEllipsis) || !whole.startsWith(kept) || splitsAFigure(whole, kept.size(), marks))
                wrong << shown;
            if (list->CellHelpTag(row, column) != (tagged ? whole : QString()))
                wrongTags << list->CellHelpTag(row, column);
        }
        wrong.removeDuplicates();
        wrongTags.removeDuplicates();
        EXPECT_TRUE(wrong.isEmpty()) << "cuts of " << whole.toStdString() << ":\n" << wrong.join('\n').toStdString();
        EXPECT_TRUE(wrongTags.isEmpty()) << "tags of " << whole.toStdString() << ":\n"
                                         << wrongTags.join('\n').toStdString();
        return cuts;
    }
    // Whether cutting after `kept` UTF-16 units leaves a figure in part:
    // a digit (of any script, counted by code point) or a mark standing
    // between two digits on each side of the cut.
    static bool splitsAFigure(const QString& whole, qsizetype kept, const QString& marks) {
        const QList<uint> points = whole.toUcs4();
        // The code point the unit at `unit` belongs to.
        qsizetype at = 0, units = 0;
        for (; at < points.size(); ++at) {
            const qsizetype size = QChar::requiresSurrogates(points[at]) ? 2 : 1;
            if (units + size > kept)
                break;
            units += size;
        }
        if (units != kept)
            return true;  // inside a surrogate pair
        const auto digit = [&](qsizetype i) { return i >= 0 && i < points.size() && QChar::isDigit(points[i]); };
        const auto inFigure = [&](qsizetype i) {
            if (digit(i))
                return true;
            return i >= 0 && i < points.size() && !QChar::requiresSurrogates(points[i]) &&
                   marks.contains(QChar(char16_t(points[i]))) && digit(i - 1) && digit(i + 1);
        };
        return inFigure(at) && inFigure(at - 1);
    }
    // The marks people see inside a number, whatever the locale.
    static QString commonMarks() { return QStringLiteral(",.:' \u00a0\u202f\u2009\u2019\u066b\u066c\u2e41"); }
};

// c01 c02 c03 c04 c06: the amount of a session row and of a project row, in
// the groupings and digits of other locales; each cut keeps no part of the
// figure, down to the cut that leaves only the ellipsis, and the tag always
// holds the whole amount.
TEST_F(FiguresCutInEveryLocale, AnAmountInAnyLocaleIsNeverShownInPart) {
    struct Case {
        const char* id;
        const char* locale;
        std::vector<int> kinds;
    };
    const Case cases[] = {
        {"c01 German grouping", "de_DE", {}},
        {"c02 French narrow no-break space", "fr_FR", {}},
        {"c02 French, project row", "fr_FR", {1}},
        {"c03 Indian lakh grouping", "en_IN", {}},
        {"c04 Arabic-Indic digits", "ar_EG", {}},
        {"c04 Arabic-Indic digits, project row", "ar_EG", {1}},
        {"c06 Swiss apostrophe grouping", "de_CH", {}},
        {"c06 Swiss apostrophe grouping, project row", "it_CH", {1}},
        {"c06 Chakma digits beyond the BMP", "ccp_BD", {}},
        {"c06 Adlam digits and grouping mark", "ff_Adlm_GN", {}},
    };
    const int money = int(cols().Money);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ScopedLocale in(QString::fromLatin1(c.locale));
        const QLocale locale;
        auto rich = newCategory(QStringLiteral("Counsel"), Currency::fromUnits(1000));
        auto s = sessionAt(alpha, 2026, 3, 12, 9, 123 * 3600 + 27 * 60, QStringLiteral("retainer"), rich);
        sessions.push_back(s);
        deliver(sessions);
        build(c.kinds, true);
        list->clearSelection();
        const int row = c.kinds.empty() ? rowOfSession(s) : subtotalRowShowing(int(cols().Project), "Alpha");
        ASSERT_GE(row, 0);
        const QString whole = list->Cell(row, money);
        // Written in the locale: its grouping mark stands in the amount.
        ASSERT_TRUE(whole.contains(locale.groupSeparator())) << whole.toStdString();
        EXPECT_GT(checkEveryCut(row, money, commonMarks() + locale.groupSeparator() + locale.decimalPoint(), true),
                  0)
            << "never cut";
        // The narrowest cut leaves no digit at all, and the tag is what the
        // user has left to read the amount by.
        list->SetColumnWidthActual(money, 24);
        const QString narrow = paintCell(row, money);
        EXPECT_FALSE(std::any_of(narrow.begin(), narrow.end(), [](QChar ch) { return ch.isDigit() || ch.isSurrogate(); }))
            << narrow.toStdString();
        EXPECT_EQ(list->CellHelpTag(row, money), whole);
        s->Delete(false, nullptr, false, false);
        sessions.pop_back();
        deliver(sessions);
    }
}

// c05 c07: names made mostly of figures (a release, a version, a share, a
// refund written with a minus sign or in parentheses) are cut before the
// figure, never inside it, and the tag holds the whole name.
TEST_F(FiguresCutInEveryLocale, ANameMadeOfFiguresIsCutBeforeAFigure) {
    const char* const names[][2] = {
        {"c07 a month", "Release 2026-03 for the whole team"},
        {"c07 a version", "v1.2.3.40 hotfix for the whole team"},
        {"c07 a share", "Q3 12.5% of 1,234,567 units for everyone"},
        {"c05 a minus sign", "-$1,234,567.50 refund to the client"},
        {"c05 a minus sign of its own", "\u22121 234 567,50 kr refund to the client"},
        {"c05 parentheses", "($1,234,567.50) credit to the client"},
        {"c05 Swiss grouping", "CHF 1\u2019234\u2019567.50 owed by the client"},
    };
    const int project = int(cols().Project);
    for (const auto& n : names) {
        SCOPED_TRACE(n[0]);
        auto p = newProject(QString::fromUtf8(n[1]));
        auto s = sessionAt(p, 2026, 3, 12, 11, 600, QStringLiteral("named"), design);
        sessions.push_back(s);
        deliver(sessions);
        build({}, true);
        list->clearSelection();
        const int row = rowOfSession(s);
        ASSERT_GE(row, 0);
        ASSERT_EQ(list->Cell(row, project), QString::fromUtf8(n[1]));
        EXPECT_GT(checkEveryCut(row, project, commonMarks(), true), 0) << "never cut";
        s->Delete(false, nullptr, false, false);
        sessions.pop_back();
        deliver(sessions);
    }
}

// c11 c07: a duration too wide for its column shows no part of its figure
// in any of its forms and locales (it gets no tag: the totals and the
// editor show it), a decimal-hours duration grouped in the user's format;
// nor does a date written in the locale's digits, which keeps its tag.
TEST_F(FiguresCutInEveryLocale, ADurationOrADateTooWideShowsNoPartOfIt) {
    struct Case {
        const char* id;
        const char* locale;
        int form;  // ShowDurationAs
        bool date;
    };
    const Case cases[] = {
        {"c11 hours and minutes", "en_US", 0, false},
        {"c11 hours and minutes with a space", "de_DE", 1, false},
        {"c11 decimal hours, German", "de_DE", 2, false},
        {"c11 decimal hours, Swiss", "de_CH", 2, false},
        {"c11 decimal hours, Arabic-Indic", "ar_EG", 2, false},
        {"c11 decimal hours, Chakma", "ccp_BD", 2, false},
        {"c07 date, Swiss", "de_CH", 0, true},
        {"c07 date, Arabic-Indic", "ar_EG", 0, true},
        {"c07 date, Chakma", "ccp_BD", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ScopedLocale in(QString::fromLatin1(c.locale));
        const QLocale locale;
        app->Prefs->ShowDurationAs = c.form;
        auto s = sessionAt(alpha, 2026, 3, 12, 9, 1234 * 3600 + 27 * 60, QStringLiteral("long haul"), design);
        sessions.push_back(s);
        deliver(sessions);
        build({}, true);
        list->clearSelection();
        const int row = rowOfSession(s);
        ASSERT_GE(row, 0);
        const int column = c.date ? int(cols().Date) : int(cols().Duration);
        const QString whole = list->Cell(row, column);
        ASSERT_GE(std::count_if(whole.begin(), whole.end(), [](QChar ch) { return ch.isDigit() || ch.isHighSurrogate(); }),
                  2)
            << whole.toStdString();
        EXPECT_GT(checkEveryCut(row, column, commonMarks() + locale.groupSeparator() + locale.decimalPoint(), c.date), 0)
            << "never cut";
        s->Delete(false, nullptr, false, false);
        sessions.pop_back();
        deliver(sessions);
    }
}

// c08 c09 c10: the tag of a cut name with line breaks and tabs holds the
// whole name (read as the row reads it, each break a space), on a session
// row and on the project row above it at its indent; a selected row has
// none.
TEST_F(FiguresCutInEveryLocale, TheTagOfACutNameHoldsAllOfIt) {
    const QString name = QStringLiteral("Alpha\tBeta\r\nGamma delta epsilon zeta eta theta iota kappa");
    auto p = newProject(name);
    auto s = sessionAt(p, 2026, 3, 12, 11, 600, QStringLiteral("named"), design);
    sessions.push_back(s);
    deliver(sessions);
    struct Case {
        const char* id;
        std::vector<int> kinds;
        bool subtotal;
        bool selected;
    };
    const Case cases[] = {
        {"c08 session row", {}, false, false},
        {"c09 project row", {1}, true, false},
        {"c09 project row at the second level", {3, 1}, true, false},
        {"c10 selected session row", {}, false, true},
    };
    const int project = int(cols().Project);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        build(c.kinds, true);
        list->clearSelection();
        int row = -1;
        for (int i = 0; i < list->ListCount() && row < 0; ++i)
            if (list->Cell(i, project).contains(QStringLiteral("Gamma delta")) &&
                bool(rowAt<RowSubtotal>(i)) == c.subtotal)
                row = i;
        ASSERT_GE(row, 0) << listing(*list).join('\n').toStdString();
        if (c.selected)
            list->SetRowSelected(row, true);
        list->SetColumnWidthActual(project, 150);
        const QString shown = paintCell(row, project);
        ASSERT_TRUE(shown.endsWith(kEllipsis)) << shown.toStdString();
        const QString tag = list->CellHelpTag(row, project);
        if (c.selected) {
            EXPECT_EQ(tag, QString());
            continue;
        }
        EXPECT_EQ(SessionBox_o::OnOneLine(tag).trimmed(), QStringLiteral("Alpha Beta Gamma delta epsilon zeta eta theta iota kappa"));
    }
}

// c12: notes shown cut on their row open in the list's notes editor whole,
// and closing it without typing leaves them as they were, line ends and
// tabs included.
TEST_F(FiguresCutInEveryLocale, NotesShownCutOpenWholeAndCloseUntouched) {
    QString notes = QStringLiteral("First line\r\nsecond\tline with a tab");
    for (int i = 0; i < 30; ++i)
        notes += QStringLiteral(" and %1,234.50 more").arg(i);
    auto s = sessionAt(alpha, 2026, 3, 12, 9, 600, notes, design);
    sessions.push_back(s);
    deliver(sessions);
    build({}, true);
    list->clearSelection();
    const int row = rowOfSession(s);
    ASSERT_GE(row, 0);
    const int column = int(cols().Comment);
    list->SetColumnWidthActual(column, 160);
    const QString shown = paintCell(row, column);
    ASSERT_TRUE(shown.endsWith(kEllipsis)) << shown.toStdString();
    ASSERT_TRUE(list->EditComments(row, -1));
    QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->taEdit()->toPlainText(), QString(notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    list->CloseCommentEditing();
    deliver(sessions);
    EXPECT_EQ(s->Comment(), notes);
}

}  // namespace
