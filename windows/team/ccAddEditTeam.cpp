/*
 * Runs the panel on which a project's team is put together: addresses, hourly rates and what each
 * person may see. Typed addresses and people picked from the employee popup both pass through
 * AcceptNewEmailAddress, while copying another project's team adds rows by its own path; both end
 * in lbTeam, whose cells are the working state that the row accessors read and write. Init has to
 * supply the project before Event_Open, which builds the employee popup from it. Mouse input on
 * the list is taken over by eventFilter, which asks lbTeam_CellClick whether a tick may change.
 * The two UserAllowedToSee flags limit what can be added, ticked or copied.
 */
#include "windows/team/ccAddEditTeam.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "core/utils/UtilsMail.h"
#include "model/employee/cEmployee.h"
#include "model/money/Currency.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/stores/MemberAddress.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/PopupMenuItem.h"
#include "ui/controls/ccCustomPopup.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

namespace {

const QString kEnd = QStringLiteral("\n");

void message(const QString& text) {
    UserDialogs::instance().Box(text, UserDialogs::Icon::Note, UserDialogs::Buttons::Ok);
}

const QString kNoPermissionToAdd = QStringLiteral("The project owner hasn't given your permission to see or add others.");
// This text is also a marker: pmCopyTeam_Change compares the chosen entry with it, so the entry
// and the test must go on using the same constant.
const QString kNoSharedProjects = QStringLiteral("No shared projects yet...");

// The team list's look: the own row's address greyed (white while selected),
// and Tab in the rate editor handed to the container.
class TeamDelegate : public QStyledItemDelegate {
public:
    TeamDelegate(ccAddEditTeam* team, QObject* parent) : QStyledItemDelegate(parent), mTeam(team) {}

protected:
    // Runs for each cell as it is drawn. An invalid colour from lbTeam_CellTextColor means no
    // override; otherwise both palette roles are set, because a selected cell is drawn with
    // HighlightedText and an unselected one with Text.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor c = mTeam->lbTeam_CellTextColor(index.row(), index.column());
        if (c.isValid()) {
            option->palette.setColor(QPalette::Text, c);
            option->palette.setColor(QPalette::HighlightedText, c);
        }
    }
    // Takes Tab before the base class can, since Qt's own handling would commit and then ask the
    // view for the next item in its order, not the rate one row down. Shift+Tab arrives as
    // Key_Backtab and so still gets the standard treatment.
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
            auto* w = qobject_cast<QWidget*>(editor);
            // Both are read before the editor closes, because closing runs other handlers that may
            // change the current cell.
            const int row = mTeam->lbTeam->currentRow();
            const int column = mTeam->lbTeam->currentColumn();
            // The edit ends as any other does; the container then opens the
            // next rate cell.
            Q_EMIT commitData(w);
            // The commit has to come first: this signal also runs lbTeam_CellAction, which reads
            // the rate back from the table and would otherwise test the old text. NoHint keeps the
            // view from opening an editor of its own choice.
            Q_EMIT closeEditor(w, QAbstractItemDelegate::NoHint);
            mTeam->lbTeam_CellKeyDown(row, column, QStringLiteral("\t"));
            return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    // Not owned. The constructor parents the delegate to lbTeam, a child of the panel, so
    // destroying the panel destroys the delegate too.
    ccAddEditTeam* mTeam;
};

// Returns the item at the cell, creating it if the table has none yet; the table owns it. The
// flags leave out ItemIsUserCheckable, so Qt never flips a tick by itself and each change goes
// through SetChecked, and leave out ItemIsEditable, which AddRow adds for the rate only.
QTableWidgetItem* cell(QTableWidget* t, int row, int column) {
    QTableWidgetItem* item = t->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        t->setItem(row, column, item);
    }
    return item;
}

bool isCheckColumn(int column) {
    return column == ccAddEditTeam::kMember || column == ccAddEditTeam::kSeeTeam ||
           column == ccAddEditTeam::kSeeRates;
}

// The signed-in address, trimmed and in lower case so that it can be compared with == against a
// row treated the same way. Empty when there is no app or no Dravik object, a case callers have to
// allow for.
QString signedInName() {
    App* app = App::instance();
    return app && app->Dravik ? app->Dravik->mCurrentUserName.trimmed().toLower() : QString();
}

// A control's rectangle at the design size, and the edges of the panel it keeps its distance from
// when the panel is resized.
struct Place {
    int x, y, w, h;
    bool left, top, right, bottom;
};

}  // namespace

ccAddEditTeam::ccAddEditTeam(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ccAddEditTeam"));
    resize(kDesignWidth, kDesignHeight);
    HelpTextInvite = QStringLiteral(
        "Enter emails of new people to invite. Team members will receive a link to create an account and download "
        "Bellwick. This project will be shared with them.");

    lHeader = new QLabel(QStringLiteral("Share project"), this);
    QFont bold = lHeader->font();
    bold.setBold(true);
    bold.setPointSize(14);
    lHeader->setFont(bold);
    // The heading holds project names, which are shown as typed, markup and all.
    lHeader->setTextFormat(Qt::PlainText);
    lInvite = new QLabel(QStringLiteral("Invite By Email"), this);
    lInvite->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtEmailAddress = new QLineEdit(this);
    txtEmailAddress->setPlaceholderText(QStringLiteral("Enter emails"));
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    // An auto-default button inside a dialog can be pressed by Return typed in another control;
    // this keeps Add out of that.
    btnAdd->setAutoDefault(false);
    // Click focus alone takes the button out of the Tab chain, which is set up further down.
    btnAdd->setFocusPolicy(Qt::ClickFocus);
    Label5 = new QLabel(QStringLiteral("Add Exisiting"), this);
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PopupMenu1 = new QComboBox(this);
    PopupMenu1->addItem(QStringLiteral("Select Team"));
    popupEmployee = new ccCustomPopup(this);
    popupEmployee->hide();
    popupEmployee->ShowAsModal = false;
    popupEmployee->AlphaSort = false;
    popupEmployee->MaxRows = 999;
    lCopyTeam = new QLabel(QStringLiteral("Copy Team From"), this);
    lCopyTeam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pmCopyTeam = new QComboBox(this);
    pmCopyTeam->addItem(QStringLiteral("Select Project"));
    pmCopyTeam->setFocusPolicy(Qt::ClickFocus);
    // CopyRowProjects runs parallel to the entries of pmCopyTeam: entry i of the menu belongs to
    // element i of the list, with null where the entry is no project. This null stands for "Select
    // Project" at index 0, and each later addition to the menu needs its own append.
    CopyRowProjects.append(nullptr);
    lbTeam = new QTableWidget(0, 5, this);
    lbTeam->setObjectName(QStringLiteral("lbTeam"));
    // Split at the tabs into one heading for each of the five columns, the first being a single
    // blank. Event_Open later looks for the "($)" in the rate heading, so that piece of text has
    // to stay as it is.
    lbTeam->setHorizontalHeaderLabels(
        QString::fromUtf8(" \tEMAIL\tHOURLY RATE ($)\tSEE TEAM'S TIME\tSEE RATES").split(QLatin1Char('\t')));
    lbTeam->verticalHeader()->hide();
    lbTeam->verticalHeader()->setDefaultSectionSize(19);
    lbTeam->setSelectionMode(QAbstractItemView::SingleSelection);
    lbTeam->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With no triggers, an editor opens only where the code calls editItem, so the permission
    // check in lbTeam_CellClick can't be passed by typing or double-clicking in a cell.
    lbTeam->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbTeam->setItemDelegate(new TeamDelegate(this, lbTeam));
    lbTeam->horizontalHeader()->setSectionResizeMode(kEmail, QHeaderView::Stretch);
    lbTeam->setColumnWidth(kMember, 25);
    lbTeam->setColumnWidth(kRate, 115);
    lbTeam->setColumnWidth(kSeeTeam, 130);
    lbTeam->setColumnWidth(kSeeRates, 100);
    // Without tracking, Qt sends mouse moves only while a button is held, and the help text would
    // not follow the pointer.
    lbTeam->setMouseTracking(true);
    lbTeam->viewport()->setMouseTracking(true);
    lbTeam->viewport()->installEventFilter(this);
    HelpTextInfoIcon = new CanvasRetina(this);
    lHelpText = new QLabel(this);
    // The help names team members by the addresses and names the server sent.
    lHelpText->setTextFormat(Qt::PlainText);
    lHelpText->setWordWrap(true);
    lHelpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The Tab order: the e-mail field, the list, the "Select Team" menu.
    setTabOrder(txtEmailAddress, lbTeam);
    setTabOrder(lbTeam, PopupMenu1);

    // Installed once lbTeam exists, because eventFilter compares its viewport with the watched
    // object on every event it gets.
    for (QWidget* w : {static_cast<QWidget*>(lInvite), static_cast<QWidget*>(txtEmailAddress),
                       static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(Label5),
                       static_cast<QWidget*>(PopupMenu1), static_cast<QWidget*>(lCopyTeam),
                       static_cast<QWidget*>(pmCopyTeam)})
        w->installEventFilter(this);

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAdd_Action(); });
    // Uses activated, which fires only for a choice made by the user, so setting the index in
    // code, as pmCopyTeam_Open does, copies nothing.
    connect(pmCopyTeam, &QComboBox::activated, this, [this](int index) { pmCopyTeam_Change(index); });
    connect(popupEmployee, &ccCustomPopup::ValueChanged, this,
            [this](ccCustomPopup*, std::shared_ptr<PopupMenuItem> item) { MenuChanged({item}); });
    connect(popupEmployee, &ccCustomPopup::ValueChangedMulti, this,
            [this](ccCustomPopup*, QList<std::shared_ptr<PopupMenuItem>> items) { MenuChanged(items); });
    // Hooked to the delegate set above, so setItemDelegate has to run before this line, and
    // putting in another delegate later would lose the rate check. It fires however the editor
    // closes, not only after Tab.
    connect(lbTeam->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this](QWidget*) {
        lbTeam_CellAction(lbTeam->currentRow(), lbTeam->currentColumn());
    });

    // The controls' own openings: the help label, the icon, the copy popup.
    SetHelpText(0, 0, QString());
    HelpTextInfoIcon->Init(QStringLiteral("infoicon_ongrey"));
    pmCopyTeam_Open();
    layoutControls();
}

ccAddEditTeam::~ccAddEditTeam() = default;

// Only stores the two values. The project must be non-null by the time Event_Open runs, because
// building the employee popup throws without one.
void ccAddEditTeam::Init(const std::shared_ptr<Project>& project, bool isNewProject) {
    TheProject = project;
    IsNewProject = isNewProject;
}

// Does its work once; later calls return at the mOpened test. It sets both permission flags to
// true, so a caller that wants to restrict the user has to do so after this call, or the
// restriction is overwritten.
void ccAddEditTeam::Event_Open() {
    if (mOpened)
        return;
    mOpened = true;
    UserAllowedToSeeOthers = true;
    UserAllowedToSeeRates = true;
    App* app = App::instance();
    const QString symbol = app && app->Prefs ? app->Prefs->MoneySymbol : QStringLiteral("$");
    QTableWidgetItem* heading = lbTeam->horizontalHeaderItem(kRate);
    if (heading) {
        QString text = heading->text();
        // Puts the user's currency symbol in place of the dollar sign, so that with a symbol of
        // "€" the heading "HOURLY RATE ($)" becomes "HOURLY RATE (€)". If the marker isn't found
        // the heading stays as it was.
        const int at = text.indexOf(QStringLiteral("($)"));
        if (at >= 0)
            text.replace(at, 3, QStringLiteral("(") + symbol + QStringLiteral(")"));
        heading->setText(text);
    }
    InitiEmployeePopupMenu();
}

// ---- layout ----

void ccAddEditTeam::layoutControls() {
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    // A control held at both opposite edges stretches, one held only at the far edge moves, and
    // the rest stay put. With the panel 100 wider and 50 taller, txtEmailAddress grows from 313 to
    // 413 wide, btnAdd moves from x 511 to 611, lbTeam becomes 199 high instead of 149, and the
    // help icon moves from y 353 to 403.
    const auto put = [&](QWidget* w, const Place& p) {
        int x = p.x, y = p.y, wd = p.w, ht = p.h;
        if (p.right && p.left)
            wd += dw;
        else if (p.right)
            x += dw;
        if (p.bottom && p.top)
            ht += dh;
        else if (p.bottom)
            y += dh;
        // In a panel much smaller than the design size a stretched width or height can come out
        // negative; it is held at zero.
        w->setGeometry(x, y, std::max(0, wd), std::max(0, ht));
    };
    put(lHeader, {20, 17, 606, 20, true, true, false, false});
    put(lInvite, {56, 58, 116, 20, true, true, false, false});
    put(txtEmailAddress, {184, 55, 313, 27, true, true, true, false});
    put(btnAdd, {511, 58, 109, 20, false, true, true, false});
    put(Label5, {34, 93, 138, 20, true, true, false, false});
    put(PopupMenu1, {184, 95, 157, 20, true, true, false, false});
    put(popupEmployee, {184, 90, 210, 32, true, true, false, false});
    put(lCopyTeam, {20, 127, 152, 20, true, true, false, false});
    put(pmCopyTeam, {184, 128, 157, 20, true, true, false, false});
    put(lbTeam, {20, 179, 606, 149, true, true, true, true});
    put(HelpTextInfoIcon, {20, 353, 18, 20, true, false, false, true});
    put(lHelpText, {44, 353, 576, 154, true, false, true, true});
}

void ccAddEditTeam::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

// ---- rows ----

int ccAddEditTeam::RowCount() const {
    return lbTeam->rowCount();
}

// Appends a row with all five cells filled, so later code finds an item in each, and returns its
// index. It doesn't look for duplicates: callers check for the address first.
int ccAddEditTeam::AddRow(const QString& email) {
    const int row = lbTeam->rowCount();
    lbTeam->insertRow(row);
    for (int c = 0; c < 5; ++c) {
        QTableWidgetItem* item = cell(lbTeam, row, c);
        if (isCheckColumn(c))
            item->setData(Qt::CheckStateRole, Qt::Unchecked);
        if (c == kRate)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    cell(lbTeam, row, kEmail)->setText(email);
    return row;
}

QString ccAddEditTeam::Email(int row) const {
    const QTableWidgetItem* item = lbTeam->item(row, kEmail);
    return item ? item->text() : QString();
}

QString ccAddEditTeam::Rate(int row) const {
    const QTableWidgetItem* item = lbTeam->item(row, kRate);
    return item ? item->text() : QString();
}

void ccAddEditTeam::SetRate(int row, const QString& text) {
    cell(lbTeam, row, kRate)->setText(text);
}

// A missing item, or a row or column out of range, counts as unticked.
bool ccAddEditTeam::Checked(int row, int column) const {
    const QTableWidgetItem* item = lbTeam->item(row, column);
    return item && item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void ccAddEditTeam::SetChecked(int row, int column, bool checked) {
    cell(lbTeam, row, column)->setData(Qt::CheckStateRole, checked ? Qt::Checked : Qt::Unchecked);
}

// Compares without regard to case or surrounding blanks. With nobody signed in no row is the
// user's own, not even one with a blank address, because an empty name is ruled out before the
// comparison.
bool ccAddEditTeam::IsOwnRow(int row) const {
    const QString me = signedInName();
    return row >= 0 && row < RowCount() && !me.isEmpty() && Email(row).trimmed().toLower() == me;
}

// Returns the first matching row, or -1 when the address isn't listed.
int ccAddEditTeam::FindRow(const QString& email) const {
    // One person, one row: a team row another program wrote with a blank
    // around the address is the person listed, and a second row would give
    // the team two rows for them, which the server refuses.
    const QString wanted = email.trimmed();
    for (int r = 0; r < RowCount(); ++r)
        if (Email(r).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

// ---- help ----

QString ccAddEditTeam::GeneralHelpText() {
    return QStringLiteral("Add team members to this project. This project and any categories assigned to sessions "
                          "in this project will be shared. You will see their time automatically.") +
           kEnd + kEnd +
           QStringLiteral("You can share multiple projects at once by choosing Edit->Projects menu, selecting "
                          "multiple projects and clicking Share.") +
           kEnd + kEnd + QStringLiteral("New team members will be invited by email.");
}

// A non-empty text is shown as given, and row and column are then ignored; that is how the hover
// help of the other controls passes 0, 0. With an empty text the help is worked out from the cell,
// and a row outside the table gives the general help.
void ccAddEditTeam::SetHelpText(int row, int column, const QString& text) {
    try {
        if (!text.isEmpty()) {
            lHelpText->setText(text);
            return;
        }
        if (row < 0 || row >= RowCount()) {
            lHelpText->setText(GeneralHelpText());
            return;
        }
        if (column == kEmail && IsOwnRow(row)) {
            lHelpText->setText(QStringLiteral("This is you."));
            return;
        }
        const QString e = Email(row);
        const bool member = Checked(row, kMember);
        // For somebody who isn't ticked as a member, the rate and the other rights have no
        // bearing, so each column gives the same answer as the member column.
        if (column == kMember || column == kEmail || !member) {
            lHelpText->setText(member ? e + QStringLiteral(" will have this project added to all devices.  You will "
                                                           "be able to see his or her time.")
                                      : e + QStringLiteral(" will not have this project available to them."));
            return;
        }
        switch (column) {
        case kRate:
            lHelpText->setText(QStringLiteral(
                "Hourly rate (optional): Enter an hourly rate for this team member for this project.  If not given, "
                "we'll use the Category's rate for reach Session."));
            break;
        case kSeeTeam:
            lHelpText->setText(Checked(row, kSeeTeam)
                                   ? e + QStringLiteral(" can see the team's time and expenses (including your own) "
                                                        "on the desktop version.. The mobile version will track time "
                                                        "for sharing but only display his or her own time. This "
                                                        "person can invite others to the project.")
                                   : e + QStringLiteral(" can only see his or her own time on this project."));
            break;
        case kSeeRates:
            lHelpText->setText(
                Checked(row, kSeeRates)
                    ? e + QStringLiteral(" can see budgets and hourly rates for this project.")
                    : e + QStringLiteral(" can not see budgets, hourly rates, nor the client for this project."));
            break;
        default: break;
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ccAddEditTeam.SetHelpText"), 3, &e);
    }
}

// Reads back the "row,column" text built by scheduleHelp, so "3,2" means row 3, column 2. A
// missing or unreadable part becomes 0. The row may have gone in the meantime, in which case
// SetHelpText falls back to the general help.
void ccAddEditTeam::SetHelpTextAuto(const QVariant& value) {
    const QStringList parts = value.toString().split(QLatin1Char(','));
    const int row = parts.value(0).toInt();
    const int column = parts.value(1).toInt();
    SetHelpText(row, column, QString());
}

// Help after a click has to wait: lbTeam_CellClick runs before eventFilter flips the tick, and
// text worked out at once would describe the old state. The timer fires from the event loop, after
// the flip, and is dropped if the panel is destroyed first.
void ccAddEditTeam::scheduleHelp(int row, int column) {
    const QString value = QString::number(row) + QLatin1Char(',') + QString::number(column);
    QPointer<ccAddEditTeam> self(this);
    QTimer::singleShot(kHelpDelayMs, this, [self, value] {
        if (self)
            self->SetHelpTextAuto(value);
    });
}

// ---- adding members ----

bool ccAddEditTeam::AcceptNewEmailAddress(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty()) {
        message(QStringLiteral("Please enter the email of the person you'd like to share with."));
        return false;
    }
    if (!Utils::CheckValidEmailAddress(a)) {
        message(a + QStringLiteral(" doesn't appear to be a valid email address."));
        return false;
    }
    const QString key = a.toLower();
    for (int r = 0; r < RowCount(); ++r)
        if (Email(r).trimmed().toLower() == key)
            return true;
    const int row = AddRow(key);
    SetChecked(row, kMember, true);
    // The new member starts with the same rights as the user who adds them, never with more.
    SetChecked(row, kSeeTeam, UserAllowedToSeeOthers);
    SetChecked(row, kSeeRates, UserAllowedToSeeRates);
    // A default rate is filled in only for a new project, and only if the user may see rates. An
    // address with no employee record still gets its row, just without a rate.
    if (UserAllowedToSeeRates && IsNewProject) {
        App* app = App::instance();
        auto member = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetEmployeeByEmail(a) : nullptr;
        // The signed-in user's own record may have come without an address;
        // her row is the address she signed in with, and her rates are kept
        // under it.
        if (!member && app && app->EmployeeKeeper) {
            const auto current = app->EmployeeKeeper->GetCurrentEmployee();
            if (current && MemberAddress::Of(current).trimmed().compare(a, Qt::CaseInsensitive) == 0)
                member = current;
        }
        if (!member)
            return true;
        if (!TheProject) {
            Debug::Warning(QStringLiteral("ccAddEditTeam.AcceptNewEmailAddress nil project"), 3);
            return true;
        }
        const Currency rate = app->ProjectKeeper->GetDefaultRateForNewProject(TheProject, member);
        // A default of zero is written to the cell; a negative one leaves it blank.
        if (rate >= Currency())
            SetRate(row, Number::Shared().FormatMoneyPlain(rate, false));
    }
    return true;
}

// Adds whatever is in the e-mail field and clears it only when each piece was accepted. On the
// first refusal it stops and keeps the text for correction. Rows added before that stay, and
// pressing Add again does them no harm, since AcceptNewEmailAddress accepts an address already
// listed.
bool ccAddEditTeam::AddButtonAction() {
    try {
        if (!UserAllowedToSeeOthers) {
            message(kNoPermissionToAdd);
            return false;
        }
        const QString t = txtEmailAddress->text().trimmed();
        QStringList pieces;
        // A comma takes precedence over a blank: "a, b" is split into "a" and " b", and the blank
        // is trimmed off later. Only text without a comma is split at blanks.
        if (t.contains(QLatin1Char(',')))
            pieces = t.split(QLatin1Char(','));
        else if (t.contains(QLatin1Char(' ')))
            pieces = t.split(QLatin1Char(' '));
        else
            pieces = {t};
        for (const QString& piece : pieces)
            if (!AcceptNewEmailAddress(piece))
                return false;
        txtEmailAddress->clear();
        return true;
    } catch (...) {
        // Comes before the logging, so whatever it rethrows leaves the method here and isn't
        // turned into a plain false.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ccAddEditTeam.AddButtonAction"), 3, std::current_exception());
        return false;
    }
}

// Fills the employee popup afresh, with the people already on the project ticked. The team is read
// from the Dravik rows and matched to employee records by address; a team member with no record is
// passed over.
void ccAddEditTeam::InitiEmployeePopupMenu() {
    if (!TheProject)
        throw NilObjectException(QStringLiteral("ccAddEditTeam.InitiEmployeePopupMenu without a project"));
    popupEmployee->BorderRight = false;
    popupEmployee->ClearMenuValues();
    popupEmployee->SetCueText(QStringLiteral("Click to choose team"));
    popupEmployee->MultipleSelection = true;
    App* app = App::instance();
    std::vector<std::shared_ptr<cEmployee>> onTeam;
    if (app && app->Dravik && app->EmployeeKeeper) {
        for (const DravikBase::TeamRow& r : app->Dravik->GetEmailsForProject(TheProject->UID()))
            if (auto m = app->EmployeeKeeper->GetEmployeeByEmail(r.email))
                onTeam.push_back(m);
    }
    // The signed-in user counts as on the team even if the project has no team rows yet. Adding
    // them twice is harmless, as the list is only searched.
    if (app && app->EmployeeKeeper)
        if (auto me = app->EmployeeKeeper->GetCurrentEmployee())
            onTeam.push_back(me);
    // The tag is a string here and an employee pointer in the entries below; MenuChanged tells the
    // two kinds apart by that type.
    popupEmployee->AddMenuItem(QStringLiteral("Select All"), QPixmap(), true,
                               QStringLiteral("ACTION: All employees"), false);
    std::vector<std::shared_ptr<cEmployee>> all;
    if (app && app->EmployeeKeeper)
        app->EmployeeKeeper->GetAllEmployees(all);
    const QPixmap person = PictureFactory::GetPicture(QStringLiteral("person"), window(), false, true);
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& m = all[i];
        if (!m)
            continue;
        // Compares pointers, not addresses, so a tick depends on the keeper handing out the same
        // object for the same person on each call.
        const bool ticked = std::find(onTeam.begin(), onTeam.end(), m) != onTeam.end();
        popupEmployee->AddMenuItem(m->GetName(), person, i + 1 == all.size(), QVariant::fromValue(m), ticked);
    }
}

// Adds a row for each employee entry that is selected. It only ever adds: unticking a person in
// the popup doesn't take their row out of the list.
void ccAddEditTeam::MenuChanged(const QList<std::shared_ptr<PopupMenuItem>>& entries) {
    try {
        if (entries.isEmpty())
            return;
        const auto isText = [](const std::shared_ptr<PopupMenuItem>& e) {
            return e && e->Tag.typeId() == QMetaType::QString;
        };
        // Looks for an entry that stands for a person, a selected one if possible. If there is
        // none, as when only "Select All" is passed, the method returns before the permission
        // message, so that message appears only when a person is involved.
        std::shared_ptr<PopupMenuItem> reference;
        for (const auto& e : entries)
            if (e && e->Selected && !isText(e)) {
                reference = e;
                break;
            }
        if (!reference)
            for (const auto& e : entries)
                if (e && !isText(e)) {
                    reference = e;
                    break;
                }
        if (!reference || !reference->Tag.canConvert<std::shared_ptr<cEmployee>>() ||
            !reference->Tag.value<std::shared_ptr<cEmployee>>())
            return;
        if (!UserAllowedToSeeOthers) {
            message(kNoPermissionToAdd);
            return;
        }
        for (const auto& e : entries) {
            if (!e || !e->Selected || !e->Tag.canConvert<std::shared_ptr<cEmployee>>())
                continue;
            const auto member = e->Tag.value<std::shared_ptr<cEmployee>>();
            if (!member)
                continue;
            // One person who can't be added, for instance for want of an address, is logged and
            // the rest still go in, whereas AddButtonAction stops at the first refusal.
            if (!AcceptNewEmailAddress(member->Email))
                Debug::Warning(QStringLiteral("ccAddEditTeam.MenuChanged no employee named ") + member->GetName(), 3);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        UserDialogs::instance().Beep();
        Debug::WarningFor(QStringLiteral("ccAddEditTeam.MenuChanged"), 3, std::current_exception());
    }
}

// Picks up an address that was typed but not yet added. An empty field is let through here because
// AddButtonAction would ask for an address instead. False means adding failed and the text is
// still in the field.
bool ccAddEditTeam::PrepareToClose() {
    if (txtEmailAddress->text().isEmpty())
        return true;
    return AddButtonAction();
}

// ---- handlers ----

bool ccAddEditTeam::txtEmailAddress_KeyDown(const QString& key) {
    if (key.isEmpty() || key.at(0).unicode() != 13)
        return false;
    AddButtonAction();
    return true;
}

void ccAddEditTeam::btnAdd_Action() {
    AddButtonAction();
}

void ccAddEditTeam::PopupMenu1_MouseDown() {
    popupEmployee->CreateShowPopup(QString());
}

void ccAddEditTeam::pmCopyTeam_Open() {
    try {
        // The separator takes up an index of its own in the combo box, so it needs a null in
        // CopyRowProjects as well. With "Select Project" at 0 and the separator at 1, the first
        // shared project is at 2 in both.
        pmCopyTeam->insertSeparator(pmCopyTeam->count());
        CopyRowProjects.append(nullptr);
        App* app = App::instance();
        bool any = false;
        if (app && app->ProjectKeeper) {
            for (const auto& p : app->ProjectKeeper->GetRegularProjectsSortedByMenuOrder()) {
                if (!p || !p->IsShared())
                    continue;
                pmCopyTeam->addItem(p->Name());
                CopyRowProjects.append(p);
                any = true;
            }
        }
        if (!any) {
            pmCopyTeam->addItem(kNoSharedProjects);
            CopyRowProjects.append(nullptr);
        }
        pmCopyTeam->setCurrentIndex(0);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ccAddEditTeam.pmCopyTeam.Open"), 3, std::current_exception());
    }
}

void ccAddEditTeam::pmCopyTeam_Change(int index) {
    try {
        if (index < 0 || index >= pmCopyTeam->count())
            return;
        // The text alone isn't enough: a real project could bear this very name, so the entry must
        // also have no project behind it.
        if (pmCopyTeam->itemText(index) == kNoSharedProjects && !CopyRowProjects.value(index)) {
            message(QStringLiteral("Add team members by entering their emails above.  Once you've shared a project, "
                                   "it'll appear here so that you can easily share to the same people."));
            return;
        }
        const std::shared_ptr<Project> project = CopyRowProjects.value(index);
        // "Select Project" has a null project and ends here without a message.
        if (!project)
            return;
        if (!UserAllowedToSeeOthers) {
            message(kNoPermissionToAdd);
            return;
        }
        App* app = App::instance();
        if (!app || !app->Dravik)
            return;
        const std::vector<DravikBase::TeamRow> rows = app->Dravik->GetEmailsForProject(project->UID());
        if (rows.empty())
            return;
        const QString me = signedInName();
        bool ratesMayCopy = UserAllowedToSeeRates;
        // Of a person listed twice the later row is the one copied (the rows
        // come in the order every computer reads them), and so are the
        // user's own rights there.
        std::vector<const DravikBase::TeamRow*> latest;
        for (const auto& r : rows) {
            const QString key = MemberAddress::Key(r.email);
            const auto same = std::find_if(latest.begin(), latest.end(), [&](const DravikBase::TeamRow* l) {
                return MemberAddress::Key(l->email) == key;
            });
            if (same == latest.end())
                latest.push_back(&r);
            else
                *same = &r;
        }
        // The user's own rights in the source project can withdraw the copying of rates. If they
        // aren't listed there, their right in this panel decides.
        if (ratesMayCopy)
            for (const DravikBase::TeamRow* r : latest)
                if (r->email.trimmed().toLower() == me)
                    ratesMayCopy = r->seeRates;
        for (const DravikBase::TeamRow* later : latest) {
            const DravikBase::TeamRow& r = *later;
            // People already in the list keep their row, ticks and rate; copying never overwrites
            // what was set here.
            if (FindRow(r.email) >= 0)
                continue;
            const int row = AddRow(r.email);
            SetChecked(row, kMember, true);
            SetChecked(row, kSeeTeam, r.seeOthers);
            // A right to see rates is passed on only by a user who has it here.
            SetChecked(row, kSeeRates, r.seeRates && UserAllowedToSeeRates);
            if (ratesMayCopy) {
                // A stored rate that is no amount gives no rate; a copied one
                // is written as the save reads it, in the user's format.
                Currency rate;
                if (Currency::parseCents(r.rate.value_or(QString()), &rate) && rate >= Currency())
                    SetRate(row, Number::Shared().FormatMoneyPlain(rate, false));
            }
            // The user's own row must not come in with fewer rights than they have, whatever the
            // source project says, so this overrides the ticks set above.
            if (r.email.trimmed().toLower() == me) {
                SetChecked(row, kSeeTeam, true);
                if (UserAllowedToSeeRates)
                    SetChecked(row, kSeeRates, true);
            }
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        UserDialogs::instance().Beep();
        Debug::WarningFor(QStringLiteral("ccAddEditTeam.pmCopyTeam.Change"), 3, std::current_exception());
    }
}

bool ccAddEditTeam::IsRateText(const QString& text) {
    // No hourly rate is below zero: a negative one would bill sessions less
    // than nothing, and the list never shows one back.
    const Number& number = Number::Shared();
    // The validity test comes first, so the amount is worked out only from text that is money.
    // Zero passes as a rate.
    return number.IsValidMoney(text) && number.RemoveMoneyFormatting(text) >= Currency();
}

// Decides what a press on a cell does. True means the press is dealt with and the tick must stay
// as it is; false lets eventFilter flip it if the column has one.
bool ccAddEditTeam::lbTeam_CellClick(int row, int column) {
    try {
        if (column == kRate) {
            if (!UserAllowedToSeeRates) {
                message(QStringLiteral("The project owner hasn't give you permisison to see or change rates."));
                return true;
            }
            if (QTableWidgetItem* item = lbTeam->item(row, kRate)) {
                lbTeam->setCurrentCell(row, kRate);
                lbTeam->editItem(item);
            }
            scheduleHelp(row, column);
            return false;
        }
        if ((column == kMember || column == kSeeTeam) && !UserAllowedToSeeOthers) {
            message(QStringLiteral("The project owner hasn't given your permission to see or change others."));
            return true;
        }
        // This column needs both permissions, as it concerns other people as well as rates.
        if (column == kSeeRates && (!UserAllowedToSeeRates || !UserAllowedToSeeOthers)) {
            message(QStringLiteral("The project owner hasn't give you permisison to change who can see rates."));
            return true;
        }
        // Only a tick on the user's own row is protected. An unticked box there can still be
        // ticked, because the test asks for the present state as well.
        if (isCheckColumn(column) && IsOwnRow(row) && Checked(row, column)) {
            message(QStringLiteral("You can't remove your own ability to see project time.") + kEnd + kEnd +
                    QStringLiteral("You can hide other team member's time from everywhere but reports in "
                                   "Preferences, General."));
            return true;
        }
        scheduleHelp(row, column);
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ccAddEditTeam.lbTeam.CellClick"), 3, std::current_exception());
        UserDialogs::instance().Beep();
        return false;
    }
}

// Checks the rate after an editor has closed. The edited flag is set before the check, so it is
// set for text that is refused as well.
void ccAddEditTeam::lbTeam_CellAction(int row, int column) {
    if (column != kRate)
        return;
    HourlyRatesEdited = true;
    const QString text = Rate(row);
    if (!IsRateText(text)) {
        message(QStringLiteral("Please enter an hourly rate.") + kEnd + kEnd +
                QStringLiteral("(The currency symbol is optional)"));
        // This runs while the old editor is still closing, so the cell is reopened from the event
        // loop instead. The row is tested again then, as it may be gone.
        QPointer<ccAddEditTeam> self(this);
        QTimer::singleShot(0, this, [self, row] {
            if (self && row < self->RowCount()) {
                self->lbTeam->setCurrentCell(row, kRate);
                self->lbTeam->editItem(self->lbTeam->item(row, kRate));
            }
        });
    }
}

// Moves rate editing one row down on Tab, character 9. With three rows, Tab in row 0 opens row 1,
// and Tab in row 2 goes round to row 0. An empty table has no target and nothing opens.
bool ccAddEditTeam::lbTeam_CellKeyDown(int row, int column, const QString& key) {
    Q_UNUSED(row);
    Q_UNUSED(column);
    try {
        if (key.isEmpty() || key.at(0).unicode() != 9)
            return false;
        const int selected = lbTeam->currentRow();
        int target = 0;
        if (selected < RowCount() - 1) {
            target = selected + 1;
            lbTeam->selectRow(target);
        }
        if (target < RowCount()) {
            // The editing moves; the selection stays where it is.
            lbTeam->selectionModel()->setCurrentIndex(lbTeam->model()->index(target, kRate),
                                                      QItemSelectionModel::NoUpdate);
            lbTeam->editItem(lbTeam->item(target, kRate));
        }
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ccAddEditTeam.lbTeam.CellKeyDown"), 3, std::current_exception());
        return false;
    }
}

// Gives a colour only for the address in the user's own row; for any other cell the invalid colour
// leaves the delegate's normal palette alone.
QColor ccAddEditTeam::lbTeam_CellTextColor(int row, int column) const {
    if (column != kEmail || !IsOwnRow(row))
        return QColor();
    if (lbTeam->currentRow() == row && lbTeam->selectionModel()->isRowSelected(row, QModelIndex()))
        return QColor(0xFF, 0xFF, 0xFF);
    return palette().color(QPalette::Disabled, QPalette::Text);
}

void ccAddEditTeam::lbTeam_MouseMove(int row, int column) {
    SetHelpText(row, column, QString());
}

bool ccAddEditTeam::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbTeam->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QModelIndex i = lbTeam->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Off the rows the index is invalid and -1 is passed, which makes SetHelpText show the
            // general help.
            lbTeam_MouseMove(i.isValid() ? i.row() : -1, i.isValid() ? i.column() : -1);
        } else if (event->type() == QEvent::MouseButtonPress) {
            const QModelIndex i = lbTeam->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // A press on the empty part of the list goes on to the table as usual.
            if (!i.isValid())
                return false;
            // Presses on a cell are swallowed below, so the table never gets to move the current
            // cell itself; it is done here, before lbTeam_CellClick runs.
            lbTeam->setCurrentCell(i.row(), i.column());
            const bool handled = lbTeam_CellClick(i.row(), i.column());
            if (!handled && isCheckColumn(i.column()))
                SetChecked(i.row(), i.column(), !Checked(i.row(), i.column()));
            return true;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // The first press of a double-click has already flipped the tick or opened the editor.
            // Swallowing this event means a double-click counts as one click.
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Enter) {
        if (watched == lInvite || watched == txtEmailAddress || watched == btnAdd)
            SetHelpText(0, 0, HelpTextInvite);
        else if (watched == Label5 || watched == PopupMenu1)
            SetHelpText(0, 0,
                        QStringLiteral("Share this project to existing team members. If the person isn't listed, "
                                       "invite them by email."));
        else if (watched == lCopyTeam || watched == pmCopyTeam)
            SetHelpText(0, 0, QStringLiteral("Easily share this project to the same people from another project."));
    } else if (event->type() == QEvent::KeyPress && watched == txtEmailAddress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return txtEmailAddress_KeyDown(QString(QChar(13)));
    } else if (event->type() == QEvent::MouseButtonPress && watched == PopupMenu1) {
        PopupMenu1_MouseDown();
        // Swallowing the press keeps the combo box from opening its own list, which holds only
        // "Select Team"; the employee popup opens in its place.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
