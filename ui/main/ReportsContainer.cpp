#include "ui/main/ReportsContainer.h"

#include "ui/main/DateMenu.h"

#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/LineStraight.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace {

struct Level {
    const char* text;
    QVariant tag;
    bool divider;
};

const QString kNone = QStringLiteral("None");

// The nine items of every subtotal popup; the tags are the kind codes.
const std::vector<Level>& levels() {
    static const std::vector<Level> all{
        {"None", QVariant(kNone), false}, {"Client", QVariant(12), false}, {"Project", QVariant(1), false},
        {"Category", QVariant(3), false}, {"Team", QVariant(7), true},      {"Day", QVariant(4), false},
        {"Week", QVariant(5), false},     {"Month", QVariant(6), false},   {"Year", QVariant(8), false},
    };
    return all;
}

bool holdsLevel(const ccCustomPopup* popup) {
    const auto item = popup->GetCurrentSelection();
    return item && item->DisplayText != kNone;
}

// The width a label's text needs in its own font, two points to spare.
int textWidth(const QLabel* label) {
    return label->fontMetrics().horizontalAdvance(label->text()) + 2;
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

}  // namespace

ReportsContainer::ReportsContainer(QWidget* parent) : QWidget(parent) {
    auto popup = [this](const char* name, int left, bool shown) {
        auto* p = new ccCustomPopup(this);
        p->setObjectName(QLatin1String(name));
        p->setGeometry(left, 36, 171, 39);
        p->SetCueText(QStringLiteral("Clients"));
        p->MaxRows = 99;
        p->AlphaSort = false;
        p->MultipleSelection = false;
        p->AddByToDisplay = false;
        p->CurrentValueIndex = 0;
        p->TextEntryBold = false;
        p->setFocusPolicy(Qt::NoFocus);
        p->setVisible(shown);
        connect(p, &ccCustomPopup::ValueChanged, this,
                [this](ccCustomPopup* sender, std::shared_ptr<PopupMenuItem> item) { PopupValueChanged(sender, item); });
        return p;
    };
    auto label = [this](const char* name, const QString& text, const QRect& frame, bool bold) {
        auto* l = new QLabel(text, this);
        // Names, messages and captions alike are shown as written, never as markup.
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(frame);
        QFont f = l->font();
        f.setPointSize(11);
        f.setBold(bold);
        l->setFont(f);
        l->setAlignment(bold ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
        return l;
    };
    Popup1 = popup("Popup1", 82, true);
    Popup2 = popup("Popup2", 284, false);
    Popup3 = popup("Popup3", 501, false);
    Popup4 = popup("Popup4", 711, false);
    lShowing = label("lShowing", QStringLiteral("Subtotal"), {0, 40, 70, 22}, true);
    Filter = new BottomMenus(this);
    Filter->setObjectName(QStringLiteral("Filter"));
    Filter->setGeometry(0, 0, 1036, 40);
    by2 = label("by2", QStringLiteral("and"), {255, 41, 25, 22}, false);
    by3 = label("by3", QStringLiteral("and"), {455, 41, 25, 22}, false);
    by4 = label("by4", QStringLiteral("and"), {678, 41, 25, 22}, false);
    LineStraight1 = new LineStraight(this);
    LineStraight1->setObjectName(QStringLiteral("LineStraight1"));
    LineStraight1->setGeometry(0, 68, 1036, 2);
    // The two bars' labels share a column, right-aligned, the popups 12
    // points after it. In a font wider than the design's, "Subtotal" in bold
    // does not fit the column's 70 points and loses its first letters at the
    // bar's left edge: the column widens to the wider label and both bars'
    // popups move along (each bar lays out its later popups from its first).
    const int column = std::max({lShowing->width(), textWidth(lShowing), textWidth(Filter->lFilter)});
    if (const int shift = column - lShowing->width(); shift > 0) {
        for (QLabel* l : {lShowing, Filter->lFilter})
            l->resize(column, l->height());
        for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4, Filter->Popup1})
            p->move(p->x() + shift, p->y());
    }
    setTextColour(lShowing, UIStyles::GetTextColorDarkGrey());
    for (QLabel* by : {by2, by3, by4})
        setTextColour(by, UIStyles::GetTextColorMediumGrey());
}

ReportsContainer::~ReportsContainer() {
    Event_Close();
}

// ---- binding and filling ----

void ReportsContainer::Init(UIState* state, SessionBox_o* list) {
    // The bar may be hidden until a view shows filters: its popups open now,
    // before they are filled, as they would with a window showing them.
    for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4, Filter->Popup1, Filter->Popup2, Filter->Popup3,
                             Filter->Popup4, Filter->Popup5, Filter->Popup6, static_cast<ccCustomPopup*>(Filter->DatePop)})
        p->OpenNow();
    UISTate = state;
    QPointer<ReportsContainer> self(this);
    mListener = std::make_shared<FunctionListener>([self](const QVariant& value) {
        return self ? self->ReceiveBC(value) : false;
    });
    if (state)
        state->Subscribe(mListener);
    Freeze = true;
    Update();
    for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4}) {
        QPalette palette = p->tfEntryField->palette();
        palette.setColor(QPalette::Text, UIStyles::GetTextColorDarkGrey());
        p->tfEntryField->setPalette(palette);
    }
    for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4})
        p->AddByToDisplay = true;
    Filter->Init(state, list);
    Freeze = false;
}

void ReportsContainer::Update() {
    for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4})
        SetThisPopup(p);
    HideUnusedPopups();
    SetPopupWidth();
}

void ReportsContainer::SetThisPopup(ccCustomPopup* popup) {
    popup->ClearMenuValues();
    popup->SetCueText(QStringLiteral("Add Subtotal"));
    for (const Level& level : levels())
        popup->AddMenuItem(QLatin1String(level.text), QPixmap(), level.divider, level.tag, true);
    popup->setVisible(true);
}

// ---- choices ----

void ReportsContainer::PopupValueChanged(ccCustomPopup* popup, const std::shared_ptr<PopupMenuItem>& item) {
    // Without an item every popup goes straight on to the list.
    if (item && item->Tag.toString() == kNone)
        popup->ClearSelection();
    MenuChanged();
}

void ReportsContainer::MenuChanged() {
    try {
        std::vector<int64_t> subtotals;
        for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4}) {
            const auto item = p->GetCurrentSelection();
            if (item && item->Tag.toString() != kNone)
                subtotals.push_back(item->Tag.toLongLong());
        }
        if (!Freeze) {
            UIState* state = UISTate;
            if (!state)
                throw NilObjectException(QStringLiteral("ReportsContainer.MenuChanged: no view state"));
            // A summary shows subtotal rows only: with its last level gone it
            // would list nothing and total nothing, so its sessions show.
            if (subtotals.empty())
                if (ModeState* mode = state->GetCurrentState())
                    if (::ViewData* view = mode->ViewData(); view && !view->ShowDetails())
                        view->SetShowDetails(true);
            state->SetReportSubtotals(subtotals);
            state->Update(true);
        }
        HideUnusedPopups();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        UserDialogs::instance().Beep();
        Debug::WarningFor(QStringLiteral("ReportsContainer.MenuChanged"), 3, std::current_exception());
    }
}

void ReportsContainer::HideUnusedPopups() {
    try {
        const ccCustomPopup* popups[] = {Popup1, Popup2, Popup3, Popup4};
        int run = 1;  // popups shown: Popup1, then the chosen levels that follow it
        if (holdsLevel(Popup1)) {
            run = 1;
            for (int i = 1; i < 4 && holdsLevel(popups[i]); ++i)
                run = i + 1;
        }
        Popup1->setVisible(true);
        Popup2->setVisible(run >= 2);
        Popup3->setVisible(run >= 3);
        Popup4->setVisible(run >= 4);
        by2->setVisible(run >= 2);
        by3->setVisible(run >= 3);
        by4->setVisible(run >= 4);
        update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportsContainer.HideUnusedPopups"), 3, std::current_exception());
    }
}

void ReportsContainer::SetPopupWidth() {
    constexpr int kAllowance = 4, kGap = 3;
    for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4}) {
        // The measure of the popup's text font can fall a pixel or two short
        // of the face's own font: the face is never narrower than its field
        // needs for the text it shows.
        QLineEdit* field = p->tfEntryField;
        const int fieldNeeds = field->fontMetrics().horizontalAdvance(field->text()) + 4 +
                               field->textMargins().left() + field->textMargins().right() + 1;
        p->resize(std::max(p->GetActualWidth() + kAllowance, field->x() + fieldNeeds), p->height());
        // The popup lays its face out only when it shows, and its entry
        // field only when it first opens.
        p->cPopUp->setGeometry(0, 0, p->width(), p->height());
        field->setGeometry(field->x(), field->y(), std::max(0, p->width() - field->x()), field->height());
        field->setCursorPosition(0);
    }
    ccCustomPopup* popups[] = {Popup1, Popup2, Popup3, Popup4};
    QLabel* ands[] = {by2, by3, by4};
    for (int i = 1; i < 4; ++i) {
        if (popups[i]->isHidden())
            return;
        // Each "and" as wide as its text, on the line of the popups' texts.
        QLabel* by = ands[i - 1];
        const QLineEdit* field = popups[i]->tfEntryField;
        const int textMiddle = popups[i]->y() + field->y() + field->height() / 2;
        by->setGeometry(popups[i - 1]->x() + popups[i - 1]->width() + kGap, textMiddle - by->height() / 2,
                        std::max(25, textWidth(by)), by->height());
        popups[i]->move(by->x() + by->width() + kGap, popups[i]->y());
    }
}

QString ReportsContainer::GetNameOfSubtotal(int64_t kind) {
    switch (kind) {
    case 1: return QStringLiteral("Project");
    case 2: return QStringLiteral("Total");
    case 3: return QStringLiteral("Category");
    case 4: return QStringLiteral("Day");
    case 5: return QStringLiteral("Week");
    case 6: return QStringLiteral("Month");
    case 7: return QStringLiteral("Team");
    case 8: return QStringLiteral("Year");
    case 10: return QStringLiteral("Timer");
    case 11: return QStringLiteral("TimerOneLine");
    case 12: return QStringLiteral("Client");
    default: return QString();
    }
}

// ---- following the view ----

bool ReportsContainer::ReceiveBC(const QVariant& value) {
    UIState* posted = value.canConvert<UIState*>() ? value.value<UIState*>() : nullptr;
    if (!posted) {
        Debug::Warning(QStringLiteral("ReportsContainer.ReceiveBC received unknown broadcast"), 3);
        return false;
    }
    try {
        UIState* state = UISTate;
        ModeState* mode = state ? state->GetCurrentState() : nullptr;
        if (!mode)
            throw NilObjectException(QStringLiteral("ReportsContainer.ReceiveBC: no mode state"));
        lShowing->show();
        for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4})
            p->show();
        for (QLabel* by : {by2, by3, by4})
            by->hide();
        ViewData* view = mode->ViewData();
        if (!view)
            throw NilObjectException(QStringLiteral("ReportsContainer.ReceiveBC: no current view"));
        std::vector<int64_t>& list = view->ReportSubtotals;
        for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4}) {
            p->ClearSelection();
            p->Update();  // a popup without a level shows the cue "Add Subtotal"
        }
        // A view without levels shows Popup1 alone, so that the next choice
        // cannot bring back the levels of the view shown before.
        // A list without subtotals shows no levels on the bar: the bar says
        // what the list does (a choice there turns the subtotals on).
        if (!list.empty() && view->ShowSubtotals) {
            if (list.front() == 2) {
                list.erase(list.begin());
                // A summary left without a level would list nothing: its
                // sessions show, as when its last level is removed here.
                if (list.empty() && !view->ShowDetails())
                    view->SetShowDetails(true);
            }
            ccCustomPopup* popups[] = {Popup1, Popup2, Popup3, Popup4};
            for (size_t p = 0; p < list.size() && p < 4; ++p)
                popups[p]->SetCurrentSelection(GetNameOfSubtotal(list[p]));
        }
        HideUnusedPopups();
        SetPopupWidth();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportsContainer.ReceiveBC"), 3, std::current_exception());
    }
    return false;
}

// ---- pointer, appearance, closing ----

bool ReportsContainer::offersNoMoreLevels() {
    ModeState* mode = UISTate ? UISTate->GetCurrentState() : nullptr;
    return mode && mode->Mode() == 5 && mode->SegmentedLabelState() == 3;
}

void ReportsContainer::Event_MouseEnter() {
    if (offersNoMoreLevels())
        return;
    const std::pair<ccCustomPopup*, QLabel*> next[] = {{Popup2, by2}, {Popup3, by3}, {Popup4, by4}};
    const ccCustomPopup* before = Popup1;
    for (const auto& [popup, by] : next) {
        if (!popup->isHidden()) {
            before = popup;
            continue;
        }
        // A further level is offered only after a chosen one: a bar without
        // levels shows one "Add Subtotal", not "Add Subtotal and Add Subtotal".
        if (!holdsLevel(before))
            return;
        popup->show();
        by->show();
        popup->SetCurrentSelection(QStringLiteral("Add subtotal"));
        SetPopupWidth();
        return;
    }
}

void ReportsContainer::Event_MouseExit() {
    if (offersNoMoreLevels())
        return;
    HideUnusedPopups();
    SetPopupWidth();
}

void ReportsContainer::AppearanceChange() {
    mHasBackground = !ColourScheme::IsDarkMode();
    for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4})
        p->AppearanceChange();
    Filter->AppearanceChange();
    setTextColour(lShowing, UIStyles::GetTextColorDarkGrey());
    update();
}

void ReportsContainer::Event_Close() {
    if (UIState* state = UISTate; state && mListener)
        state->Unsubscribe(mListener.get());
    UISTate = nullptr;
    if (Filter)
        Filter->Event_Close();
}

void ReportsContainer::paintEvent(QPaintEvent*) {
    if (mHasBackground)
        QPainter(this).fillRect(rect(), Qt::white);
}

void ReportsContainer::enterEvent(QEnterEvent* event) {
    Event_MouseEnter();
    QWidget::enterEvent(event);
}

void ReportsContainer::leaveEvent(QEvent* event) {
    Event_MouseExit();
    QWidget::leaveEvent(event);
}

void ReportsContainer::closeEvent(QCloseEvent* event) {
    Event_Close();
    QWidget::closeEvent(event);
}
