/*
 * Lays out a row of six text segments, a back label, command icons and a search field over a list,
 * and keeps it in step with the view state. A press on a segment or icon writes to the current
 * ModeState or ViewData and then updates the UIState; its post comes back through ReceiveBC, which
 * sets labels, icons and underline again. Freeze is on during that post, so that a segment pressed
 * by code does not update the state once more. InitUIState has to bind the state before the
 * controls can work, and Event_Close undoes the subscription.
 */
#include "ui/main/SegmentedLabel.h"

#include "core/App.h"
#include "core/MenuBarItems.h"
#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDrawing.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "ui/controls/Button.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/LineStraight.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The quick-reports arrow: a grey triangle, point down, drawn 12 px from the
// right edge and centred in height; a mouse-down opens the quick reports and
// is not taken, so no release or drag follows.
class DownArrow : public QWidget {
public:
    // The callback is called without a test, so it must not be empty: calling an empty
    // std::function throws.
    DownArrow(QWidget* parent, std::function<void()> pressed) : QWidget(parent), mPressed(std::move(pressed)) {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath figure;
        figure.moveTo(0, 8);
        figure.lineTo(4, 0);
        figure.lineTo(-4, 0);
        figure.closeSubpath();
        // The figure is drawn around x = 0 and moved into place here. In a widget of 20 by 16 the
        // shift is (8, 4), so the triangle spans x 4 to 12 and y 4 to 12.
        p.translate(width() - 12, height() / 2 - 4);
        p.setPen(QPen(UIStyles::Colour(0x858585), 2));
        p.setBrush(UIStyles::Colour(0x9A9A9A));
        p.drawPath(figure);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The event is ignored before the callback runs, because the callback opens a menu and
        // returns only once that menu has closed.
        event->ignore();
        mPressed();
    }

private:
    std::function<void()> mPressed;
};

// A filled rectangle in the primary colour, without a border.
QWidget* makeRule(QWidget* parent, const char* name, const QRect& geometry) {
    auto* rule = new QWidget(parent);
    rule->setObjectName(QLatin1String(name));
    rule->setGeometry(geometry);
    // A plain child widget paints no background unless this is set, and the palette colour below
    // would not show.
    rule->setAutoFillBackground(true);
    QPalette p = rule->palette();
    p.setColor(QPalette::Window, UIStyles::GetPrimaryColor());
    rule->setPalette(p);
    return rule;
}

QColor darkGrey() {
    return UIStyles::GetTextColorDarkGrey();
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

int textWidth(const QLabel* label) {
    // An empty text counts as 0 without being measured; SetSegments relies on this for the spacing
    // after an empty segment.
    if (label->text().isEmpty())
        return 0;
    const QFont f = label->font();
    // The size is cut to whole points, so a font of 10.5 points is measured as 10.
    return Utils::GetStringWidth(label->text(), f.family(), int(f.pointSizeF()), false, false, false);
}

// Runs a handler that logs its own failures under its context text.
template <class F>
void logged(const char* context, F&& body) {
    try {
        body();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QLatin1String(context), 3, std::current_exception());
    }
}

}  // namespace

SegmentedLabel::SegmentedLabel(QWidget* parent) : QWidget(parent) {
    // The positions below are those of the design width. SetSegments and SetIconPositions refine
    // them later, and resizeEvent shifts the right-hand controls by each change in width.
    resize(kDesignWidth, kDesignHeight);
    setAutoFillBackground(false);
    auto label = [this](const char* name, int left, const QString& text, int points) {
        auto* l = new SegmentText(this);
        l->setObjectName(QLatin1String(name));
        // The width of 100 is provisional for the six segments: SetSegments sizes each one that
        // has a text to fit it.
        l->setGeometry(left, 0, 100, 20);
        l->setText(text);
        // Zero points keep the widget's default font, as for the back label.
        if (points > 0) {
            QFont f = l->font();
            f.setPointSize(points);
            l->setFont(f);
        }
        return l;
    };
    auto button = [this](const char* name, const QRect& geometry) {
        auto* b = new Button(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geometry);
        b->StaysStuck = false;
        b->ActivateOnMouseDown = false;
        b->CenterGraphic = false;
        return b;
    };
    const QString untitled = QStringLiteral("Untitled");
    l1 = label("l1", 0, untitled, 11);
    l2 = label("l2", 52, untitled, 11);
    l3 = label("l3", 96, untitled, 11);
    l4Back = label("l4Back", 441, QStringLiteral("BACK"), 0);
    cBackArrow = new CanvasRetina(this);
    cBackArrow->setObjectName(QStringLiteral("cBackArrow"));
    cBackArrow->setGeometry(0, 20, 20, 20);
    cBackArrow->hide();
    // Clicks on the arrow arrive in eventFilter, which treats them as a press of the back label.
    cBackArrow->installEventFilter(this);
    l4 = label("l4", 156, untitled, 11);
    QuickReportsDownArrow = new DownArrow(this, [this] { ShowQuickReportMenu(); });
    QuickReportsDownArrow->setObjectName(QStringLiteral("QuickReportsDownArrow"));
    // The negative top keeps the arrow out of sight above the row until SetSegments moves it
    // beside the fifth segment.
    QuickReportsDownArrow->setGeometry(553, -41, 20, 16);
    l5 = label("l5", 224, untitled, 11);
    l6 = label("l6", 304, untitled, 11);
    Export = button("Export", {800, 0, 24, 24});
    Filter = button("Filter", {769, 1, 24, 24});
    ViewSummary = button("ViewSummary", {843, 0, 24, 24});
    ViewDetails = button("ViewDetails", {873, 0, 24, 24});
    ViewList = button("ViewList", {903, 0, 24, 24});
    // The reset icon and its label start hidden; ReceiveBC shows both when the current view has
    // active filters.
    ResetFilters = button("ResetFilters", {702, 5, 24, 19});
    ResetFilters->hide();
    lReset = new QLabel(QStringLiteral("Clear Filters"), this);
    lReset->setObjectName(QStringLiteral("lReset"));
    lReset->setGeometry(598, 3, 100, 20);
    {
        QFont f = lReset->font();
        f.setPointSize(11);
        f.setBold(true);
        lReset->setFont(f);
    }
    lReset->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lReset->hide();
    lReset->installEventFilter(this);
    // Parked above the visible row; SetIconPositions brings it level with Export once it is to be
    // shown.
    ProjectNotesButton = button("ProjectNotesButton", {800, -57, 24, 24});
    GreyHorizontalLine = new LineStraight(this);
    GreyHorizontalLine->setObjectName(QStringLiteral("GreyHorizontalLine"));
    GreyHorizontalLine->setGeometry(0, 26, 934, 2);
    UnderLineRect = makeRule(this, "UnderLine", {208, 32, 76, 2});
    UnderLineForIcons = makeRule(this, "UnderLineForIcons", {228, 52, 76, 2});
    sfSearch = new QLineEdit(this);
    sfSearch->setObjectName(QStringLiteral("sfSearch"));
    sfSearch->setGeometry(441, 0, 218, 22);
    sfSearch->setClearButtonEnabled(true);
    sfSearch->installEventFilter(this);

    // The open events of the children.
    cBackArrow->Init(QStringLiteral("back"));
    Export->Init(QStringLiteral("icon-export"), QString(), QStringLiteral("icon-export--hover"),
                 QStringLiteral("Export What's Shown"), false, false, false, QString());
    Filter->Init(QStringLiteral("icon-filter"), QString(), QStringLiteral("icon-filter--hover"),
                 QStringLiteral("Filter What's Shown"), false, false, false, QString());
    ViewSummary->Init(QStringLiteral("icon-list1"), QString(), QStringLiteral("icon-list1--hover"),
                      QStringLiteral("Show Summary"), false, false, false, QString());
    // A failure in here is logged and the constructor goes on, so the remaining controls are still
    // set up.
    logged("SegmentedLabel.ViewDetails.Open", [&] {
        ViewDetails->Init(QStringLiteral("icon-list2"), QString(), QStringLiteral("icon-list2--hover"),
                          QStringLiteral("Show Summary With Details"), false, false, false, QString());
    });
    logged("SegmentedLabel.ViewList.Open", [&] {
        ViewList->Init(QStringLiteral("icon-list3"), QString(), QStringLiteral("icon-list3--hover"),
                       QStringLiteral("Show Details"), false, false, false, QString());
    });
    ResetFilters->Init(QStringLiteral("reset"), QString(), QString(), QString(), false, false, false, QString());
    ProjectNotesButton->Init(QStringLiteral("icon-edit"), QString(), QStringLiteral("icon-edit--hover"),
                             QStringLiteral("Edit Notes About This Project"), false, false, false, QString());
    setTextColour(lReset, darkGrey());
    // A final build has no search field: it hides as it opens and nothing
    // shows it again.
    if (App* app = App::instance(); app && app->StageCode() == App::kFinalStage)
        sfSearch->hide();

    connect(Export, &Button::ButtonPushed, this, &SegmentedLabel::exportPushed);
    connect(Filter, &Button::ButtonPushed, this, &SegmentedLabel::filterPushed);
    // The two flags are subtotals and details: true and false for the summary, both true for the
    // summary with details, false and true for the plain list. MoveLineUnderIcon reads the same
    // pair back to find the icon to underline.
    connect(ViewSummary, &Button::ButtonPushed, this,
            [this] { listStylePushed(ViewSummary, "SegmentedLabel.ViewSummary.ButtonPushed", true, false); });
    connect(ViewDetails, &Button::ButtonPushed, this,
            [this] { listStylePushed(ViewDetails, "SegmentedLabel.ViewDetails.ButtonPushed", true, true); });
    connect(ViewList, &Button::ButtonPushed, this,
            [this] { listStylePushed(ViewList, "SegmentedLabel.ViewList.ButtonPushed", false, true); });
    connect(ResetFilters, &Button::ButtonPushed, this, &SegmentedLabel::resetPushed);
    connect(ProjectNotesButton, &Button::ButtonPushed, this, [this] {
        // The window's method is called by its name, so this code needs no knowledge of the
        // window's class. On a window without such a method Qt prints a warning and nothing else
        // happens.
        if (QWidget* w = window())
            QMetaObject::invokeMethod(w, "EditNotesOfTheProjectShown");
    });
}

SegmentedLabel::~SegmentedLabel() {
    Event_Close();
}

// Segments count from 1. The back states 7 and 22 have no label here and give null, as does any
// other number.
SegmentText* SegmentedLabel::Label(int64_t segment) const {
    switch (segment) {
    case 1: return l1;
    case 2: return l2;
    case 3: return l3;
    case 4: return l4;
    case 5: return l5;
    case 6: return l6;
    default: return nullptr;
    }
}

QWidget* SegmentedLabel::UnderLine() {
    return UnderLineRect;
}

::ViewData& SegmentedLabel::currentView() const {
    // The result is a reference, so a missing state, mode or view is reported by throwing instead
    // of by null.
    UIState* state = TheUIState;
    if (!state)
        throw NilObjectException(QStringLiteral("SegmentedLabel: no view state"));
    ModeState* mode = state->GetCurrentState();
    if (!mode || !mode->ViewData())
        throw NilObjectException(QStringLiteral("SegmentedLabel: no current view"));
    return *mode->ViewData();
}

// ---- binding and following the view state ----

void SegmentedLabel::InitUIState(UIState* state) {
    TheUIState = state;
    QPointer<SegmentedLabel> self(this);
    // The listener holds the widget through a QPointer and not a bare this, so a post arriving
    // after the widget's end finds null and answers false.
    mListener = std::make_shared<FunctionListener>([self](const QVariant& value) {
        return self ? self->ReceiveBC(value) : false;
    });
    if (state)
        state->Subscribe(mListener);
    SetIconPositions();
    l4Back->setToolTip(QStringLiteral("Shortcut: Left arrow or Backspace"));
}

bool SegmentedLabel::ReceiveBC(const QVariant& value) {
    // The posted state serves only to recognise the broadcast; everything below reads TheUIState.
    UIState* posted = value.canConvert<UIState*>() ? value.value<UIState*>() : nullptr;
    if (!posted) {
        Debug::Warning(QStringLiteral("SegmentedLabel.ReceiveBC received unknown broadcast"), 3);
        return false;
    }
    try {
        if (!TheUIState)
            throw NilObjectException(QStringLiteral("SegmentedLabel.ReceiveBC: no view state"));
        ModeState* mode = TheUIState->GetCurrentState();
        if (!mode || !mode->ViewData())
            throw NilObjectException(QStringLiteral("SegmentedLabel.ReceiveBC: no current view"));
        ::ViewData& view = *mode->ViewData();
        // Set before SelectSegment below: the press it makes would otherwise lead
        // SegmentedWasPressed to update the state from within the state's own post.
        Freeze = true;
        const int64_t s = mode->SegmentedLabelState();
        // Each view keeps its own search: a view newly shown brings its text
        // into the field, while the same view posting again leaves what the
        // user is typing.
        const std::pair<int64_t, int64_t> shownView{TheUIState->Mode(), s};
        // Segment numbers repeat from mode to mode, so the mode is part of the key: {0, 3} and {1,
        // 3} are different views with searches of their own.
        if (shownView != mSearchFieldView) {
            mSearchFieldView = shownView;
            // Setting a text moves the cursor and clears the undo history even when the text is
            // the same, so an equal one is left alone.
            if (sfSearch->text() != view.SearchText)
                sfSearch->setText(view.SearchText);
        }
        // In these two states the row shows the back label in place of the six segments, and the
        // reset controls stay hidden.
        const bool back = s == 7 || s == 22;
        const bool clearable = view.FiltersAreActive() && !back;
        ResetFilters->setVisible(clearable);
        lReset->setVisible(clearable);
        if (back) {
            QuickReportsDownArrow->hide();
        } else {
            ViewDetails->show();
            ViewList->show();
            ViewSummary->show();
            QuickReportsDownArrow->show();
        }
        ProjectNotesButton->hide();
        if (back) {
            // The earlier segment is noted only on entering a back state. Going from 2 to 7 stores
            // 2; the next post with 7 finds it already selected and keeps the 2.
            if (s != SegmentSelected) {
                PreviousSegmentSelected = SegmentSelected;
                SegmentSelected = s;
            }
            // Decided before SetSegments, which ends by placing the icons and makes room for this
            // button only if it is visible.
            if (TheUIState->IsShowingSingleProject())
                ProjectNotesButton->show();
            SetSegments(true);
            Freeze = false;
            MoveLineUnderIcon();
            return true;
        }
        SetSegments(false);
        // Comes after SetSegments, which gives each label the container and number that a press
        // relies on. With userAction false, segment 5 is selected without opening its menu.
        SelectSegment(s, false);
        // The project notes window belongs to the windows above this layer:
        // it is found by its class, and only a window already made is hidden.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("ProjectNotes"))
                window->hide();
        ProjectNotesButton->hide();
        QuickReportsDownArrow->show();
        MoveLineUnderIcon();
        Freeze = false;
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Freeze = false;
        Debug::WarningFor(QStringLiteral("SegmentedLabel.ReceiveBC"), 3, std::current_exception());
        return false;
    }
}

// ---- the label row ----

void SegmentedLabel::SetSegments(bool backView) {
    try {
        if (backView) {
            cBackArrow->show();
            // The arrow sits 7 px lower than the segments' top edge, and the back label starts
            // right after its 20 px width.
            cBackArrow->move(l1->x(), l1->y() + 7);
            l4Back->move(cBackArrow->x() + 20, l1->y());
            l4Back->show();
            l4Back->ParentContainer = this;
            // The label stands for 7 even when the mode is in state 22, because
            // SegmentedWasPressed leaves the back mode for either number.
            l4Back->SubState = 7;
            l4Back->Pressed = true;
            l4Back->Update(true);
            for (int64_t n = 1; n <= 6; ++n)
                Label(n)->hide();
            SetIconPositions();
            return;
        }
        l4Back->hide();
        cBackArrow->hide();
        UnderLineRect->show();
        // Shown first without regard to their texts, since a back view may have hidden them; the
        // loop below hides the empty ones again.
        for (int64_t n = 1; n <= 6; ++n)
            Label(n)->show();
        ModeState* mode = TheUIState ? TheUIState->GetCurrentState() : nullptr;
        if (!mode)
            throw NilObjectException(QStringLiteral("SegmentedLabel.SetSegments: no mode state"));
        int previousWidth = 0;
        for (int64_t n = 1; n <= 6; ++n) {
            SegmentText* label = Label(n);
            if (n >= 2) {
                SegmentText* before = Label(n - 1);
                // Each segment starts 27 px after the end of the text before it. With texts 40 and
                // 50 px wide and l1 at 0, l2 goes to 67 and l3 to 67 + 50 + 27 = 144.
                label->move(before->x() + previousWidth + 27, label->y());
            }
            label->setText(mode->GetSegment(n)->DisplayName);
            const int w = textWidth(label);
            // Stored before the test for an empty text, so that an empty segment passes on a width
            // of 0 and not that of an earlier one.
            previousWidth = w;
            if (label->text().isEmpty()) {
                // An empty label would select a segment no label stands for;
                // the next label starts 27 px right of its left edge.
                label->hide();
                continue;
            }
            label->resize(w + 5, label->height());
            if (n >= 2)
                label->move(label->x(), l1->y());
            label->ParentContainer = this;
            label->SubState = n;
            label->Update(true);
            // Placed once l5 has its final position and width. The label is 5 px wider than its
            // text and the arrow 20 px wide, so the arrow ends 25 px after the text, 2 px before
            // l6 begins.
            if (n == 5)
                QuickReportsDownArrow->move(l5->x() + l5->width(), l5->y() + 2);
        }
        SetIconPositions();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SegmentedLabel.SetSegments"), 3, std::current_exception());
    }
}

// Covers the six segments only; the back label keeps its pressed look.
void SegmentedLabel::ClearSegments() {
    for (int64_t n = 1; n <= 6; ++n) {
        SegmentText* label = Label(n);
        label->SetTextColor(darkGrey());
        label->Pressed = false;
    }
}

void SegmentedLabel::SelectSegment(int64_t segment, bool userAction) {
    try {
        // Repeated posts for the same segment end here. That also keeps an opened filter bar open,
        // because ShowFilters is cleared only further down, when the segment really changes.
        if (segment == SegmentSelected)
            return;
        SegmentSelected = segment;
        // SegmentSelected already holds the new number at this point, so a nested call for the
        // same segment returns at once.
        if (SegmentText* label = Label(segment))
            label->Press(userAction);
        else
            Debug::Warning(QStringLiteral("SegmentedLabel.SelectSegment wrong label ") + QString::number(segment), 3);
        // Changing to any segment other than 5 closes the filter bar of the view now current.
        if (segment != 5)
            currentView().ShowFilters = false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SegmentedLabel.SelectSegment"), 3, std::current_exception());
    }
}

void SegmentedLabel::SegmentedWasPressed(SegmentText* label, bool userAction) {
    try {
        if (!label)
            throw NilObjectException(QStringLiteral("SegmentedLabel.SegmentedWasPressed: no label"));
        if (!TheUIState)
            throw NilObjectException(QStringLiteral("SegmentedLabel.SegmentedWasPressed: no view state"));
        ModeState* mode = TheUIState->GetCurrentState();
        if (!mode)
            throw NilObjectException(QStringLiteral("SegmentedLabel.SegmentedWasPressed: no mode state"));
        const int64_t n = label->SubState;
        SegmentSelected = n;
        // The mode has to know the new segment before the state is updated, because ReceiveBC
        // reads it from there. SegmentSelected is equal to it by then, so that post does not press
        // the label a second time.
        mode->SetSegmentedLabelState(n);
        // The order of the cases matters. A back state is left whatever caused the press; segment
        // 5 opens its menu only for the user, and ShowQuickReportMenu then takes care of the
        // update; everything else updates unless a post is being handled.
        if (n == 7 || n == 22)
            TheUIState->LeaveBackMode(true);
        else if (n == 5 && userAction)
            ShowQuickReportMenu();
        else if (!Freeze)
            TheUIState->Update(true);
        Q_EMIT SegmentChanged(label, userAction);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SegmentedLabel.SegmentedWasPressed"), 3, std::current_exception());
    }
}

// ---- the command icons ----

void SegmentedLabel::SetIconPositions() {
    // The icons are chained from right to left, starting at ViewSummary, which stays put. With it
    // at 843 and icons 24 px wide, Export goes to 843 - 16 - 24 - 8 = 795, Filter to 763 and
    // ResetFilters to 731.
    int x = ViewSummary->x() - 16;
    // isVisibleTo asks whether the button would show along with this widget, so the answer is
    // right even before the window is on screen. In the example above the button takes 803 and
    // pushes Export to 767.
    if (ProjectNotesButton->isVisibleTo(this)) {
        ProjectNotesButton->move(x - ProjectNotesButton->width(), Export->y());
        x = ProjectNotesButton->x() - 4;
    }
    Export->move(x - Export->width() - 8, Export->y());
    Filter->move(Export->x() - Filter->width() - 8, Filter->y());
    ResetFilters->move(Filter->x() - ResetFilters->width() - 8, ResetFilters->y());
    // "Clear Filters" in bold is wider than the design's 100 points in many
    // fonts: the label widens to its text, its right edge kept.
    const int resetWidth = std::max(100, lReset->fontMetrics().horizontalAdvance(lReset->text()) + 4);
    lReset->setGeometry(ResetFilters->x() - resetWidth - 8, lReset->y(), resetWidth, lReset->height());
}

void SegmentedLabel::MoveLineUnderIcon() {
    ModeState* mode = TheUIState ? TheUIState->GetCurrentState() : nullptr;
    // A mode on a damaged segment has no view to follow.
    if (!mode || !mode->ViewData())
        return;
    UnderLineForIcons->show();
    ::ViewData& view = *mode->ViewData();
    Button* icon = nullptr;
    // The combinations match those that listStylePushed writes: details alone, details with
    // subtotals, subtotals alone.
    if (view.ShowDetails() && !view.ShowSubtotals)
        icon = ViewList;
    else if (view.ShowDetails() && view.ShowSubtotals)
        icon = ViewDetails;
    else if (view.ShowSubtotals)
        icon = ViewSummary;
    // With neither flag set there is no icon to mark, and the line stays where it was last.
    if (!icon)
        return;
    // The line lies 26 px below the icon's top, which leaves 2 px under an icon 24 px high.
    UnderLineForIcons->setGeometry(icon->x(), icon->y() + 26, icon->width(), UnderLineForIcons->height());
}

void SegmentedLabel::ShowQuickReportMenu() {
    try {
        if (!TheUIState)
            throw NilObjectException(QStringLiteral("SegmentedLabel.ShowQuickReportMenu: no view state"));
        // Set before the menu opens and looked at again after it closes: the state is updated here
        // only if nothing has cleared the flag in the meantime.
        TheUIState->UpdateNeeded = true;
        App* app = App::instance();
        QAction* reports = app && app->MenuBar ? app->MenuBar->Lookup(QStringLiteral("ReportsMenu")) : nullptr;
        if (!reports || !reports->menu())
            throw NilObjectException(QStringLiteral("SegmentedLabel.ShowQuickReportMenu: no Reports menu"));
        // The copy holds the menu bar's own items, so a choice runs the
        // same command as from the menu bar.
        QMenu copy;
        copy.setObjectName(QStringLiteral("QuickReportMenu"));
        // Adding actions to a menu does not hand over their ownership, so they outlive the copy,
        // which ends with this block.
        copy.addActions(reports->menu()->actions());
        // The menu runs its own event loop, in which this widget may be destroyed; the pointer is
        // therefore tested before any member is read.
        QPointer<SegmentedLabel> self(this);
        copy.exec(QCursor::pos());
        if (self && TheUIState && TheUIState->UpdateNeeded)
            TheUIState->Update(true);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SegmentedLabel.ShowQuickReportMenu"), 3, std::current_exception());
    }
}

void SegmentedLabel::exportPushed() {
    logged("SegmentedLabel.Export.ButtonPushed", [&] {
        QMenu menu;
        menu.setObjectName(QStringLiteral("InvoiceOrExportMenu"));
        menu.addAction(QStringLiteral("Invoice what's shown..."));
        menu.addAction(QStringLiteral("Export what's shown..."));
        QPointer<SegmentedLabel> self(this);
        QAction* chosen = menu.exec(QCursor::pos());
        // A dismissed menu gives null. The widget may also have gone while the menu was open, and
        // then window() must not be called.
        if (!self || !chosen)
            return;
        QWidget* host = window();
        // The choice is recognised by its caption, so a caption changed above has to be changed
        // here as well.
        if (chosen->text() == QLatin1String("Invoice what's shown..."))
            QMetaObject::invokeMethod(host, "filemakeInvoice_Action");
        else if (chosen->text() == QLatin1String("Export what's shown..."))
            QMetaObject::invokeMethod(host, "FileExportReport_Action");
    });
}

void SegmentedLabel::filterPushed() {
    logged("SegmentedLabel.Filter.ButtonPushed", [&] {
        ::ViewData& view = currentView();
        // The segment stays the same, so the post that follows leaves SelectSegment early and does
        // not clear the flag again.
        view.ShowFilters = !view.ShowFilters;
        TheUIState->Update(false);
    });
}

void SegmentedLabel::listStylePushed(Button*, const char* context, bool subtotals, bool details) {
    logged(context, [&] {
        ::ViewData& view = currentView();
        // Both flags are written before the single update, so no post sees a mixture of the old
        // and the new list style.
        view.ShowSubtotals = subtotals;
        view.SetShowDetails(details);
        TheUIState->Update(true);
    });
}

void SegmentedLabel::resetPushed() {
    // A click on the "Clear Filters" text arrives here too, as eventFilter passes it on as a press
    // of the reset icon.
    currentView().ResetFilters();
    TheUIState->Update(true);
}

void SegmentedLabel::searchPressed() {
    // The text goes into the view first; the post that follows then finds the field and the view
    // in agreement.
    currentView().SetSearchText(sfSearch->text());
    TheUIState->Update(true);
}

// ---- appearance, painting, geometry ----

void SegmentedLabel::AppearanceChange() {
    // The flag is kept for paintEvent, so this has to be called on every change of the colour
    // scheme for the background to follow.
    mHasBackground = !ColourScheme::IsDarkMode();
    GreyHorizontalLine->LineColor = UIStyles::GetFrameColor();
    update();
    for (int64_t n = 1; n <= 6; ++n)
        Label(n)->Update(true);
    l4Back->Update(true);
    GreyHorizontalLine->update();
    setTextColour(lReset, darkGrey());
}

void SegmentedLabel::UpdateAll() {
    for (int64_t n = 1; n <= 6; ++n)
        Label(n)->Update(true);
    l4Back->Update(true);
    // Runs after the labels have been refreshed and puts the icons back in their chain.
    SetIconPositions();
}

void SegmentedLabel::Event_Close() {
    // Both closing and the destructor come here. The second call finds no state and does nothing,
    // so the listener is removed once.
    if (UIState* state = TheUIState; state && mListener)
        state->Unsubscribe(mListener.get());
    TheUIState = nullptr;
}

void SegmentedLabel::paintEvent(QPaintEvent*) {
    // In the dark appearance the window's own background shows through.
    if (mHasBackground)
        QPainter(this).fillRect(rect(), Qt::white);
}

void SegmentedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Right-anchored controls keep their distance from the right edge.
    const int dx = width() - mLaidOutWidth;
    // The width is remembered here instead of being taken from the event, whose old size is not
    // valid for the first resize. Going from 934 to 1034 moves the controls by 100.
    mLaidOutWidth = width();
    if (dx != 0) {
        for (QWidget* w : {static_cast<QWidget*>(Export), static_cast<QWidget*>(Filter),
                           static_cast<QWidget*>(ViewSummary), static_cast<QWidget*>(ViewDetails),
                           static_cast<QWidget*>(ViewList), static_cast<QWidget*>(ResetFilters),
                           static_cast<QWidget*>(lReset), static_cast<QWidget*>(ProjectNotesButton)})
            w->move(w->x() + dx, w->y());
        // The grey line keeps its left end and grows by the same amount, so it still spans the
        // row.
        GreyHorizontalLine->resize(GreyHorizontalLine->width() + dx, GreyHorizontalLine->height());
    }
    // The underline belongs to an icon that may just have moved, so it is placed last.
    MoveLineUnderIcon();
}

bool SegmentedLabel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == cBackArrow || watched == lReset) {
        // Taken on mouse-down; acts on mouse-up wherever the pointer is.
        if (type == QEvent::MouseButtonPress)
            return true;
        if (type == QEvent::MouseButtonRelease) {
            // Both clicks take the route of an existing control: the arrow that of the back label,
            // the text that of the reset icon.
            if (watched == cBackArrow)
                SegmentedWasPressed(l4Back, true);
            else
                ResetFilters->Press();
            return true;
        }
    }
    // The search ends with Return: passed on, the window would take it as
    // its own Return, open the add panel and, a second time, add a session.
    if (watched == sfSearch && type == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
        searchPressed();
        return true;
    }
    if (watched == sfSearch && type == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The field and the view's search are both emptied before the update, so the post finds
        // them equal. Returning true keeps the key from travelling on to the window.
        sfSearch->clear();
        currentView().SetSearchText(QString());
        TheUIState->Update(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SegmentedLabel::closeEvent(QCloseEvent* event) {
    // The subscription ends before the base class handles the closing, so no further post reaches
    // a closed widget.
    Event_Close();
    QWidget::closeEvent(event);
}
