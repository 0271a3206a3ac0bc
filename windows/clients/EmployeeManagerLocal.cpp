#include "windows/clients/EmployeeManagerLocal.h"

#include "core/App.h"
#include "core/MenuBarItems.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "core/text/Globals.h"
#include "core/utils/UtilsWindows.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/ReportWin.h"
#include "storage/datafile/File.h"
#include "ui/controls/EscapeCloses.h"
#include "ui/main/ManagerBoxEmployee.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QUrl>

EmployeeManagerLocal::EmployeeManagerLocal(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Remove Team Members"));
    setAttribute(Qt::WA_DeleteOnClose);
    CloseOnEscape(this);
    // The application's menu bar above the window's own area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (App* app = App::instance(); app && app->MenuBar) {
        MenuBar = new QMenuBar(this);
        for (QMenu* menu : app->MenuBar->Menus())
            MenuBar->addAction(menu->menuAction());
        layout->setMenuBar(MenuBar);
    }
    Body = new QWidget(this);
    layout->addWidget(Body);
    Body->installEventFilter(this);
    resize(329, 304 + menuBarHeight());
    // Narrower than its design, the window's OK button (kept at the right)
    // would run over the note beside it (kept at the left).
    setMinimumSize(329, 200 + menuBarHeight());

    QWidget* const body = Body;
    Box = new ManagerBoxEmployee(body);
    Box->setGeometry(20, 14, 289, 198);
    Box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DeleteBut = new PushButtonAutoAdjust(QStringLiteral("Delete Person"), body);
    DeleteBut->setGeometry(28, 224, 127, 20);
    DeleteBut->setEnabled(false);
    OKBut = new PushButtonAutoAdjust(QStringLiteral("Close"), body);
    OKBut->setGeometry(240, 264, 69, 20);
    OKBut->setDefault(true);
    Label1 = new QLabel(QStringLiteral("How do I add people?"), body);
    Label1->setGeometry(43, 266, 177, 26);
    QFont small = Label1->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    small.setUnderline(true);
    Label1->setFont(small);
    Label1->setWordWrap(true);
    Label1->setCursor(Qt::PointingHandCursor);
    Canvas1 = new QLabel(body);
    Canvas1->setGeometry(20, 264, 22, 23);
    Canvas1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(18, 18));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Label1->installEventFilter(this);
    // The help link is for the ordinary edition only.
    Label1->setVisible(!Globals::gShowBonusFeatures);
    Canvas1->setVisible(!Globals::gShowBonusFeatures);
    Canvas1->installEventFilter(this);

    connect(DeleteBut, &QPushButton::clicked, this, [this] { DeleteBut_Action(); });
    connect(OKBut, &QPushButton::clicked, this, [this] { OK(); });
    Init();
}

EmployeeManagerLocal::~EmployeeManagerLocal() = default;

std::function<QRect()>& EmployeeManagerLocal::AvailableGeometryForTests() {
    static std::function<QRect()> hook;
    return hook;
}

int EmployeeManagerLocal::HeightFor(int rows, int availableHeight) {
    int wanted = 13 * rows + 160;
    if (availableHeight < wanted)
        wanted = availableHeight - 50;
    return std::max(wanted, 360);
}

QRect EmployeeManagerLocal::PlaceFor(int rows, const QRect& frame, const QRect& available) {
    QRect placed = frame;
    placed.setHeight(HeightFor(rows, available.height()));
    if (available.height() < placed.top() + placed.height() + 50)
        placed.moveTop(available.top() + 25);
    return placed;
}

void EmployeeManagerLocal::Init() {
    Box->Init(DeleteBut);
    QRect available;
    if (AvailableGeometryForTests()) {
        available = AvailableGeometryForTests()();
    } else if (QScreen* screen = Utils::GetMyScreen(this, false)) {
        available = screen->availableGeometry();
    }
    if (available.isValid()) {
        // The rule sizes the window's own area; the menu bar comes on top.
        const int bar = menuBarHeight();
        QRect frame = geometry();
        frame.setHeight(frame.height() - bar);
        QRect placed = PlaceFor(Box->topLevelItemCount(), frame, available.adjusted(0, 0, 0, -bar));
        placed.setHeight(placed.height() + bar);
        setGeometry(placed);
    }
    if (Globals::gShowBonusFeatures)
        setWindowTitle(QStringLiteral("Manage Employees"));
}

int EmployeeManagerLocal::menuBarHeight() const {
    return MenuBar ? MenuBar->sizeHint().height() : 0;
}

void EmployeeManagerLocal::layoutBody() {
    // The list follows all four edges; the controls below keep their
    // distance to the bottom (and the Close button to the right).
    const int dw = Body->width() - 329, dh = Body->height() - 304;
    Box->setGeometry(20, 14, 289 + dw, 198 + dh);
    DeleteBut->move(28, 224 + dh);
    OKBut->move(240 + dw, 264 + dh);
    Label1->move(43, 266 + dh);
    Canvas1->move(20, 264 + dh);
}

void EmployeeManagerLocal::OK() {
    close();
}

bool EmployeeManagerLocal::Close_Action() {
    close();
    return true;
}

void EmployeeManagerLocal::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OK();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool EmployeeManagerLocal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Body && event->type() == QEvent::Resize)
        layoutBody();
    if ((watched == Label1 || watched == Canvas1) && event->type() == QEvent::MouseButtonPress)
        HelpHowAddEmployee();
    return QWidget::eventFilter(watched, event);
}

void EmployeeManagerLocal::HelpHowAddEmployee() {
    UserDialogs::MessageDialog d;
    d.icon = UserDialogs::Icon::Caution;
    d.message = QStringLiteral("Bellwick makes it easy to view team reports for any number of people.");
    d.explanation = QStringLiteral(
        "To add a team member, import their data, or invite them to your projects so their work comes to you "
        "through cloud sync.");
    d.actionCaption = QStringLiteral("Learn more...");
    d.cancelShown = true;
    if (UserDialogs::instance().Dialog(d) != UserDialogs::Answer::Action)
        return;
    // The vendor's server of the help pages, always over HTTPS.
    QUrl page(cEmployeeKeeper::HelpSite);
    page.setScheme(QStringLiteral("https"));
    page.setPath(QStringLiteral("/dev/help/sharing-quick-start/"));
    DesktopShell::instance().openUrlOrTell(page);
}

void EmployeeManagerLocal::DeleteBut_Action() {
    QTreeWidgetItem* row = Box->currentItem();
    if (!row || !row->isSelected()) {
        const auto selected = Box->selectedItems();
        row = selected.isEmpty() ? nullptr : selected.first();
    }
    App* app = App::instance();
    // The row's own member, by UID: two members may share a display name.
    const auto member = row && app && app->EmployeeKeeper
                            ? app->EmployeeKeeper->GetEmployeeByUID(row->data(0, ManagerBoxEmployee::kUIDRole).toString())
                            : nullptr;
    if (!member) {
        Debug::Warning(QStringLiteral("Tried to delete an employee not found."), 4);
        UserDialogs::instance().Beep();
        return;
    }
    const QString name = member->GetName();
    // The user is one member: a namesake of theirs (in another letter case)
    // is someone else and can be deleted.
    const auto self = app->EmployeeKeeper->GetEmployeeByName(File::CurrentEmployeeName());
    if (self ? member == self : name.compare(File::CurrentEmployeeName(), Qt::CaseInsensitive) == 0) {
        UserDialogs::instance().Message(QStringLiteral("You cannot delete yourself (") + name + QStringLiteral(")"));
        return;
    }
    if (Box->topLevelItemCount() < 2) {
        UserDialogs::instance().Message(QStringLiteral("You must keep at least one person in this file."));
        return;
    }
    UserDialogs::MessageDialog ask;
    ask.icon = UserDialogs::Icon::Caution;
    ask.message = QStringLiteral("Delete all team member sessions?");
    ask.explanation = QStringLiteral("Deleting ") + name + QStringLiteral(" will remove any sessions that belong to ") +
                      name + QStringLiteral(" from this file.");
    ask.actionCaption = QStringLiteral("OK");
    ask.cancelShown = true;
    if (UserDialogs::instance().Dialog(ask) != UserDialogs::Answer::Action)
        return;
    // The question waited on the user: the member may have gone meanwhile
    // (from another team window, say), and there is nothing left to delete.
    if (app->EmployeeKeeper->GetEmployeeByUID(member->GetUID()) != member) {
        Debug::Warning(QStringLiteral("Tried to delete an employee not found."), 4);
        UserDialogs::instance().Beep();
        return;
    }
    app->EmployeeKeeper->Remove(member, true);
    // An open report window offers its team members in a popup and a drawer:
    // they rebuild without the member deleted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* report = qobject_cast<ReportWin*>(w))
            report->UpdateEmployees();
    delete row;
    Box->clearSelection();
    DeleteBut->setEnabled(false);
}
