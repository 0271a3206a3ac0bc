// How session rows and subtotal rows paint their cells: the list hands each
// visible cell to the row in its row tag, background first, then text. The
// rows only read their sessions, projects and the view, and draw; the text
// sizes are pixels, as the fixed places (a baseline of 22 in a 30-pixel
// subtotal row) are.
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"
#include "ui/main/BudgetBar.h"
#include "ui/sessionlist/ColumnList.h"

#include <QPainter>

#include <algorithm>

namespace {

// The painter's window is in logical units, the same ones the drawing calls take, so widths and
// places can be mixed freely.
int cellWidth(const QPainter& g) {
    return g.window().width();
}

int cellHeight(const QPainter& g) {
    return g.window().height();
}

// Leaves the pen in the fill colour: text drawn next without a new pen would vanish into the fill.
void fillCell(QPainter& g, const QColor& colour) {
    g.setPen(colour);
    g.fillRect(QRect(0, 0, cellWidth(g), cellHeight(g)), colour);
}

void setTextSize(QPainter& g, int pixels) {
    QFont f = g.font();
    // QFont refuses a pixel size of zero or less, so the floor of 1 keeps a computed size usable.
    f.setPixelSize(std::max(1, pixels));
    g.setFont(f);
}

int textSize(const QPainter& g) {
    // pixelSize() is -1 for a font that was set in points; the point size, cut to a whole number,
    // then stands in.
    return g.font().pixelSize() > 0 ? g.font().pixelSize() : int(g.font().pointSizeF());
}

// One line, cut with an ellipsis to the width. A plain line that fits is
// drawn as it is, its width known from the list's measures: cutting lays
// the text out afresh each time. A cut is told to the list, which then
// gives the cell the whole text as its help tag.
void drawLine(QPainter& g, int x, int y, const QString& written, int width, SessionBox_o* list) {
    const QString text = SessionBox_o::OnOneLine(written);
    // Control characters, 0x9C and surrogates make a line not plain; such a line takes the slower
    // path through CutToWidth, however short it is.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar ch) {
        return ch.unicode() < 0x20 || ch.unicode() == 0x9C || ch.isSurrogate();
    });
    // With a width of 100, a plain text measured at 99 is drawn at once, while one measured at 100
    // goes through CutToWidth.
    if (plain && SessionBox_o::TextWidth(g.font(), text) < width) {  // whole pixels: below is sure
        g.drawText(x, y, text);
        return;
    }
    const QString shown = SessionBox_o::CutToWidth(g.fontMetrics(), text, width);
    // The comparison is with the one-line text, not with what was passed in, so joining lines does
    // not by itself count as a cut.
    if (list && shown != text)
        list->TextCutInCell();
    g.drawText(x, y, shown);
}

// Throws when there is no project. The callers run it inside their try blocks, so the cell is
// given up and the failure logged there.
QColor iconColour(const std::shared_ptr<Project>& project) {
    if (!project)
        throw NilObjectException(QStringLiteral("no project"));
    return UIStyles::Colour(project->IconColor());
}

// A subtotal row has no project of its own here: icon, colour and budget come from the project of
// its topmost session. A missing session and a missing project throw separately, so the log tells
// them apart.
std::shared_ptr<Project> topmostProject(const RowSubtotal& row) {
    const auto session = row.GetTopmostSession();
    if (!session)
        throw NilObjectException(QStringLiteral("no topmost session"));
    const auto project = session->myProject();
    if (!project)
        throw NilObjectException(QStringLiteral("no project"));
    return project;
}

}  // namespace

// ---- session rows ----

int RowData::PictureTop(int cellHeight) {
    // The application's small play picture gives the height every tick box
    // and resume picture is centred by; read once.
    static const int tiny = PictureFactory::GetPictureByRetina(QStringLiteral("playgreentiny"), false).height();
    // Halves are kept as doubles and cut once at the end. With a picture 15 high, a cell of 24
    // gives 12 - 7.5 + 1 = 5.5, so 5. A cell lower than the picture can give a negative top.
    return int(cellHeight / 2.0 - tiny / 2.0 + 1.0);
}

// Paints in layers, each over the one before: selection fill, edit highlight, then tick box or
// resume picture. The fill covers the whole cell and so must come first. A failure leaves what was
// painted so far and is logged, unless rethrowIfEnding passes it on.
void RowData::CellBackgroundPaint(QPainter& g, int row, int column, bool isSelected, bool isResumeButtonRow,
                                  bool isMouseOverResume, bool retina) {
    try {
        if (isSelected)
            fillCell(g, UIStyles::GetTextHighlightColor());
        if (!ColumnList)
            throw NilObjectException(QStringLiteral("no column list"));
        const ::ColumnList& c = *ColumnList;
        SessionBox_o* list = SessionBox;
        // When DrawCell answers true the cell is finished: neither tick box nor resume picture
        // follows. The pen is put back to the list's text colour for whatever is drawn next.
        if (list && list->Highlight &&
            list->Highlight->DrawCell(g, row, column, column == c.Project ? 20 : 0, 0)) {
            g.setPen(UIStyles::GetListBoxFontColor());
            return;
        }
        // A blank row ends here, having had its selection fill and its chance of a highlight.
        if (!Session)
            return;
        const int top = PictureTop(cellHeight(g));
        if (column == c.Project) {
            // A ticked session shows its box on any row; an unticked one shows an empty box just
            // on the resume button row.
            if (Session->GetTicked())
                PictureFactory::DrawPicture(retina, QStringLiteral("checkbox_grey"), g, 4, top);
            else if (isResumeButtonRow)
                PictureFactory::DrawPicture(retina, QStringLiteral("checkbox_inactive"), g, 4, top);
            return;
        }
        if (column != c.Resume)
            return;
        // The first match wins. An expense comes first, so it never gets a play or stop picture.
        // Hovering beats the state: a paused session under the mouse shows the coloured play
        // picture, not the pause. A session that is neither timing nor paused shows something just
        // on the resume button row.
        QString picture;
        if (Session->IsExpense())
            picture = Session->GetTicked() ? QStringLiteral("checkbox_expense") : QStringLiteral("expense");
        else if (isMouseOverResume)
            picture = Session->IsTiming() ? QStringLiteral("list_stop_colour") : QStringLiteral("list_play_colour");
        else if (Session->IsTiming())
            picture = QStringLiteral("list_stop_colour");
        else if (Session->IsPaused())
            picture = QStringLiteral("list_pause");
        else if (isResumeButtonRow)
            picture = QStringLiteral("list_play");
        if (!picture.isEmpty())
            PictureFactory::DrawPicture(retina, picture, g, 1, top);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowData.CellBackgroundPaint"), 3, std::current_exception());
    }
}

// Returning true tells the list the text is done; false leaves the text to the list, even if a
// picture was already added here. Several branches therefore draw an extra and fall through to the
// closing false.
bool RowData::CellTextPaint(const QString& text, QPainter& g, int row, int column, bool retina, bool isSelected,
                            int x, int y) {
    // Asked before anything else, since a blank row has no session: its project cell would
    // otherwise throw and log a warning at every paint.
    if (dynamic_cast<RowDataEmpty*>(this))
        return false;
    try {
        if (!ColumnList)
            throw NilObjectException(QStringLiteral("no column list"));
        const ::ColumnList& c = *ColumnList;
        // Only the cells that show something of the session need one.
        const auto session = [this]() -> ::Session& {
            if (!Session)
                throw NilObjectException(QStringLiteral("no session"));
            return *Session;
        };
        g.setPen(UIStyles::GetListBoxFontColor());
        setTextSize(g, UIStyles::GetListBoxFontSize());
        // Levels 0 and 1 both indent by 25 pixels; level 3 gives 75.
        const int indent = std::max<int>(int(mLevel) * 25, 25);
        // Measured after the text size is set, so that it matches the font the text is drawn in. A
        // text 60 wide gives 70, which puts the arrow 10 pixels past its end.
        const int arrowOffset = isSelected ? int(g.fontMetrics().horizontalAdvance(text) + 10) : 0;
        const int width = cellWidth(g);
        const int height = cellHeight(g);
        const App* app = App::instance();

        if (column == c.Project) {
            PictureFactory::DrawPictureFromSuppliedPicture(
                retina, PictureFactory::GetProjectIcon(iconColour(session().myProject()), retina), g, indent, -1,
                QStringLiteral("project icon"));
            // The text starts 20 pixels right of the icon and stops 5 short of the cell's edge:
            // with width 200 and indent 50 it starts at 70 and may take 125, ending at 195.
            drawLine(g, indent + 20, y, text, width - indent - 25, SessionBox);
            if (isSelected)
                PictureFactory::DrawPicture(retina, QStringLiteral("ArrowBlack"), g, indent + 20 + arrowOffset, -1);
            return true;
        }
        if (column == c.Category) {
            if (isSelected)
                PictureFactory::DrawPicture(retina, QStringLiteral("ArrowBlack"), g, 20 + arrowOffset, -1);
            PictureFactory::DrawPicture(retina, QStringLiteral("tasks_dark_grey"), g, 0, -1);
            drawLine(g, 20, y, text, width - 25, SessionBox);
            return true;
        }
        // Adds the arrow without returning, so the name itself is still left to the list.
        if (column == c.Who && isSelected)
            PictureFactory::DrawPicture(retina, QStringLiteral("ArrowBlack"), g, arrowOffset, -1);
        if (column == c.Comment) {
            // The session's own comment decides, not the text handed in. The session is asked for
            // just when the cell is selected, so an unselected cell needs none.
            if (isSelected && session().Comment().isEmpty()) {
                g.setPen(UIStyles::GetTextColorMediumGrey());
                g.drawText(0, y, QStringLiteral("Notes…"));
                return true;
            }
            if (app && app->Prefs && app->Prefs->ListBoxFontSize_DoesMoreThanOneRowFit.load()) {
                const QString notes = text.trimmed();
                const QFontMetrics metrics = g.fontMetrics();
                // Wraps a note that is too wide for one line, or one with a line break in a cell
                // that holds more than two lines: at a font height of 15, a cell of 31 qualifies
                // and one of 30 does not. Other notes fall through to the list's drawing.
                const bool wraps = metrics.horizontalAdvance(notes) > width ||
                                   (notes.contains(QLatin1Char('\n')) && height > 2 * metrics.height());
                if (wraps) {
                    // Saved and restored so that the clip set here does not stay on the painter.
                    // Intersecting keeps any clip that was already in force.
                    g.save();
                    g.setClipRect(QRect(0, 0, width, height), Qt::IntersectClip);
                    // Puts the first baseline at 0.4 of the cell's height: with height 60 and
                    // ascent 12 the top is 24 - 12 = 12, and the baseline falls at 24.
                    const int top = int(0.4 * height) - metrics.ascent();
                    // The rectangle is far taller than the cell so that the layout has room for
                    // many lines; the clip does the cutting at the cell's edge.
                    g.drawText(QRect(0, top, width, std::max(height, metrics.height()) * 64),
                               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, notes);
                    g.restore();
                    return true;
                }
            }
        }
        // A selected row without money shows a grey zero, with the symbol when preferences are
        // there. It does not return, so the list still draws its own text for the cell.
        if (column == c.Money && isSelected && session().GetMoney(true, true) == Currency()) {
            g.setPen(UIStyles::GetTextColorMediumGrey());
            g.drawText(x - 9, y, (app && app->Prefs ? app->Prefs->MoneySymbol : QString()) + QStringLiteral("0"));
        }
        if (column == c.Duration && isSelected && !session().IsExpense()) {
            // The fill wipes out the highlight from the background pass, so DrawCell runs again on
            // top of it and before the text. Its answer is ignored: the duration is drawn either
            // way.
            fillCell(g, UIStyles::GetTextHighlightColor());
            if (SessionBox_o* list = SessionBox; list && list->Highlight)
                list->Highlight->DrawCell(g, row, column, 0, 0);
            g.setPen(UIStyles::GetTextColorDarkGrey());
            const QString duration = SessionBox_o::DurationShown(session());
            if (!duration.isEmpty())
                g.drawText(SessionBox_o::DurationTextLeft(g.fontMetrics(), duration, width), y, duration);
            // True even when the duration was empty, so the list does not write its own text into
            // the cell.
            return true;
        }
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowData.CellTextPaint"), 3, std::current_exception());
        return false;
    }
}

// ---- subtotal rows ----

void RowSubtotal::CellBackgroundPaint(QPainter& g, int row, int column, bool isSelected, int hoverRow,
                                      int hoverColumn, bool isRetina) {
    if (Killed())
        return;
    try {
        if (isSelected)
            fillCell(g, UIStyles::GetTextHighlightColor());
        if (!ColumnList)
            throw NilObjectException(QStringLiteral("no column list"));
        const ::ColumnList& c = *ColumnList;
        // Guards the index into SubTotalList. A level outside the list loses just the budget bar;
        // the resume picture below is still considered.
        const bool levelKnown = mLevel >= 0 && size_t(mLevel) < SubTotalList.size();
        if (levelKnown && SubTotalList[size_t(mLevel)] == 1 && column == c.Budget) {
            // True while the mouse is over this row's budget cell; it says nothing about whether
            // the budget is used up.
            const bool overBudget = hoverRow == row && hoverColumn == c.Budget;
            const auto project = topmostProject(*this);
            // A project without a budget gets a bar just while the mouse is on the row's budget or
            // duration cell. Without AllowedToSeeMoney there is none, not even for a budget in
            // hours.
            if (project->AllowedToSeeMoney &&
                (overBudget || (hoverRow == row && hoverColumn == c.Duration) || project->BudgetedHours() > 0 ||
                 project->BudgetedMoney() > Currency())) {
                const BudgetUse use = GetBudgetUse(*project);
                const QImage bar = BudgetBar::CreateBudgetBar(use.used, use.budget, overBudget, cellWidth(g),
                                                              cellHeight(g), use.money);
                if (!bar.isNull())
                    g.drawImage(QPoint(0, 0), bar);
            }
        }
        if (column == c.Resume) {
            const int kind = GetSubtotalKind();
            // Kinds 4 to 8 get no resume picture. Among them are the calendar rows (4 to 6) and
            // the person rows (7) of CellTextPaint.
            if (kind != 7 && kind != 6 && kind != 5 && kind != 4 && kind != 8) {
                // When a child row is timing or paused, this row shows neither state. Hovering its
                // button then offers play, although isTiming() may be true.
                const bool showTiming = isTiming() && !ChildIsTimingOrPaused;
                const bool showPaused = isPaused() && !ChildIsTimingOrPaused;
                CellBackgroundPaintResumeButton(g, showTiming, showPaused, hoverRow == row && hoverColumn == column,
                                                hoverRow == row, isRetina);
            }
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.CellBackgroundPaint"), 3, std::current_exception());
    }
}

void RowSubtotal::CellBackgroundPaintResumeButton(QPainter& g, bool showTiming, bool showPaused,
                                                  bool isMouseOverResume, bool isMouseOverRow, bool isRetina) {
    try {
        // A list without a view state (the version-1 window) shows details
        // as its own switch says.
        const ViewData* view = CurrentView();
        const SessionBox_o* list = SessionBox;
        const bool details = view ? view->ShowDetails() : (list && list->SubTotalShowDetails);
        const int top = RowData::PictureTop(cellHeight(g));
        QString picture;
        // With details shown, a timing row stays bare until the mouse is on it, and a paused row
        // skips its pause picture and falls to the last case, which offers play under the mouse.
        // With details hidden, both states show without the mouse.
        if (isMouseOverResume)
            picture = showTiming ? QStringLiteral("list_stop_colour") : QStringLiteral("list_play_colour");
        else if (showTiming)
            picture = !details ? QStringLiteral("list_stop_colour")
                               : (isMouseOverRow ? QStringLiteral("list_stop") : QString());
        else if (showPaused && !details)
            picture = QStringLiteral("list_pause");
        else if (isMouseOverRow)
            picture = QStringLiteral("list_play");
        if (!picture.isEmpty())
            PictureFactory::DrawPicture(isRetina, picture, g, 1, top);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.CellBackgroundPaintResumeButton"), 3,
                          std::current_exception());
    }
}

bool RowSubtotal::CellTextPaint(const QString& text, QPainter& g, int column, int, bool isRetina) {
    // Both bounds are checked here because the level indexes SubTotalList further down.
    if (Killed() || mLevel < 0 || size_t(mLevel) >= SubTotalList.size())
        return false;
    try {
        if (!ColumnList)
            throw NilObjectException(QStringLiteral("no column list"));
        const ::ColumnList& c = *ColumnList;
        const int indent = int(GetIndent(column));
        QFont font = UIStyles::GetTextFontSmallSize();
        g.setPen(UIStyles::GetListBoxFontColor());
        if (mLevel == 1) {
            if (column == c.Project)
                font = UIStyles::GetTextFontMediumSize();
            else
                g.setPen(UIStyles::GetPrimaryColor());
            // Boldness is taken from the font the painter came with, so it must be read before
            // setFont replaces that font. The fixed pixel size overrides the size of the font
            // picked above, leaving its other traits.
            font.setBold(g.font().bold());
            font.setPixelSize(16);
        } else {
            font.setPixelSize(14);
            font.setBold(false);
        }
        g.setFont(font);
        const int kind = SubTotalList[size_t(mLevel)];
        if (column == c.Category && kind == 11) {
            g.setPen(UIStyles::GetTextColorDarkGrey());
            // Works from the font just set: 16 pixels become 12 on level 1, and 14 become 10 on
            // other levels.
            setTextSize(g, textSize(g) - 4);
            PictureFactory::DrawPicture(isRetina, QStringLiteral("tasks_dark_grey"), g, 0, -1);
            drawLine(g, 20, 22, text, cellWidth(g) - 25, SessionBox);
            return true;
        }
        // The list draws the remaining columns itself, with the font and pen set above still on
        // the painter.
        if (column != c.Project)
            return false;
        const int width = cellWidth(g);
        // The name starts at the indent, with its icon 25 pixels to the left, and keeps 5 pixels
        // free on the right: width 200 and indent 50 leave 145.
        const auto drawName = [&](const QString& name) { drawLine(g, indent, 22, name, width - indent - 5, SessionBox); };
        switch (kind) {
        case 1:
        case 10:
            PictureFactory::DrawPictureFromSuppliedPicture(
                isRetina, PictureFactory::GetProjectIcon(iconColour(topmostProject(*this)), isRetina), g,
                indent - 25, 7, QStringLiteral("project icon"));
            drawName(Name);
            return true;
        case 12:
            PictureFactory::DrawPictureFromSuppliedPicture(
                isRetina, PictureFactory::GetClientIcon(iconColour(topmostProject(*this)), isRetina), g,
                indent - 25, 7, QStringLiteral("client icon"));
            drawName(Name);
            return true;
        case 11: {
            const auto project = topmostProject(*this);
            PictureFactory::DrawPictureFromSuppliedPicture(
                isRetina, PictureFactory::GetProjectIcon(iconColour(project), isRetina), g, indent - 25, 7,
                QStringLiteral("project icon"));
            // Kind 11 shows the project's name here instead of the row's Name, as its own text
            // goes into the category cell above.
            drawName(project->Name());
            return true;
        }
        case 3:
            PictureFactory::DrawPicture(isRetina, QStringLiteral("tasks_dark_grey"), g, indent - 25, -1);
            drawName(Name);
            return true;
        case 4:
        case 5:
        case 6:
            PictureFactory::DrawPicture(isRetina,
                                        UIStyles::IsDarkMode() ? QStringLiteral("calendar_dark_grey")
                                                               : QStringLiteral("calendar_black"),
                                        g, indent - 25, -1);
            drawName(Name);
            return true;
        case 7:
            PictureFactory::DrawPicture(isRetina, QStringLiteral("person"), g, indent - 25, -1);
            drawName(Name);
            return true;
        // Kinds without an icon of their own, such as 2 or 8, are left to the list's plain
        // drawing.
        default: return false;
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RowSubtotal.CellTextPaint"), 3, std::current_exception());
        // After a failure, such as a missing topmost project, the list draws the plain text, so
        // the row still shows its name.
        return false;
    }
}
