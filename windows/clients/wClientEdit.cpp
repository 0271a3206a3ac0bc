#include "windows/clients/wClientEdit.h"

#include "core/App.h"
#include "core/WindowMakers.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsText.h"
#include "ui/controls/CharacterLimitValidator.h"
#include "ui/controls/HeldFields.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "windows/projects/AddressBookPopup.h"
#include "windows/projects/NewProjectDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace {

std::shared_ptr<Project> projectOf(const QListWidgetItem* item) {
    return item ? item->data(wClientEdit::kProjectRole).value<std::shared_ptr<Project>>() : nullptr;
}

const QString kClientWithheld =
    QStringLiteral("The team owner has not given you permission to see this project's client.");

bool isCheckRow(const QListWidgetItem* item) {
    return item && (item->flags() & Qt::ItemIsUserCheckable);
}

void message(const QString& text) {
    UserDialogs::instance().Message(text);
}

}  // namespace

wClientEdit::wClientEdit(const std::shared_ptr<Client>& client, QWidget* parent) : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Edit Client"));
    resize(363, 480);
    // The controls keep their design places and sizes: a smaller window
    // would cut their texts or lay them over each other.
    setMinimumSize(363, 480);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);

    lName = new QLabel(QStringLiteral("Client name"), this);
    lName->setGeometry(20, 10, 98, 20);
    tfName = new QLineEdit(this);
    tfName->setGeometry(76, 38, 237, 22);
    // A hundred characters as a person counts them: an emoji is one.
    tfName->setValidator(new CharacterLimitValidator(100, tfName));
    // A name from another computer, a phone or an older file may be longer
    // than a line field's usual 32,767 units: it is shown whole.
    tfName->setMaxLength(std::numeric_limits<int>::max());
    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setGeometry(261, 440, 80, 20);
    pbOK->setDefault(true);
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbCancel->setGeometry(171, 440, 80, 20);
    lbProjects = new QListWidget(this);
    lbProjects->setGeometry(76, 110, 267, 259);
    lbProjects->setSelectionMode(QAbstractItemView::NoSelection);
    lbProjects->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lName1 = new QLabel(QStringLiteral("Choose some projects for this client"), this);
    lName1->setGeometry(20, 78, 280, 20);
    pbNewProject = new QPushButton(QStringLiteral("New Project"), this);
    pbNewProject->setGeometry(76, 373, 103, 20);
    QFont small = pbNewProject->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    pbNewProject->setFont(small);
    CopyAddress = new AddressBookPopup(this);
    CopyAddress->setGeometry(323, 36, 18, 23);

    connect(pbOK, &QPushButton::clicked, this, [this] { pbOK_Action(); });
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });
    connect(pbNewProject, &QPushButton::clicked, this, [this] { pbNewProject_Action(); });
    connect(lbProjects, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lbProjects_CellClick(lbProjects->row(item)); });
    connect(CopyAddress, &AddressBookPopup::ContactChosen, this,
            [this](const std::shared_ptr<cAddressBookContact>& c) { CopyAddress_ContactChosen(c); });

    // The window's open handling fills the list; SetClient fills it again.
    AddProjects();
    SetClient(client);
}

wClientEdit::~wClientEdit() = default;

void wClientEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        pbCancel_Action();
        return;
    }
    BWWindow::keyPressEvent(event);
}

void wClientEdit::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    // The controls keep their distances to the sides they are locked to.
    const int dw = width() - 363, dh = height() - 480;
    tfName->setGeometry(76, 38, 237 + dw, 22);
    CopyAddress->setGeometry(323 + dw, 36, 18, 23);
    pbOK->setGeometry(261 + dw, 440 + dh, 80, 20);
    pbCancel->setGeometry(171 + dw, 440 + dh, 80, 20);
    lbProjects->setGeometry(76, 110, 267 + dw, 259 + dh);
    pbNewProject->setGeometry(76, 373 + dh, 103, 20);
}

std::function<void(wClientEdit*)>& wClientEdit::ModalShowingForTests() {
    static std::function<void(wClientEdit*)> hook;
    return hook;
}

void wClientEdit::ShowModal() {
    if (ModalShowingForTests()) {
        ModalShowingForTests()(this);
        return;
    }
    // A sheet shown modally is modal on its window only; without a window
    // it blocks the application.
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    exec();
}

void wClientEdit::hideWindow() {
    // done() ends a modal showing and hides; a modeless window just hides.
    done(QDialog::Accepted);
    hide();
}

QListWidgetItem* wClientEdit::addCheckRow(const QString& text, bool ticked) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}

void wClientEdit::AddProjects() {
    lbProjects->clear();
    try {
        App* app = App::instance();
        if (!app || !app->ProjectKeeper)
            return;
        for (const auto& p : app->ProjectKeeper->GetRegularProjectsSortedByMenuOrder()) {
            if (!p)
                continue;
            if (p->Name().compare(QStringLiteral("No Project"), Qt::CaseInsensitive) == 0)
                continue;
            QListWidgetItem* item = addCheckRow(p->Name(), theClient && p->Client() == theClient);
            item->setData(kProjectRole, QVariant::fromValue(p));
            item->setData(kShownTickedRole, item->checkState() == Qt::Checked);
            // A team owner who keeps the project's client from this user keeps
            // it out of this list's reach too: a tick would give the owner's
            // project this client and its invoice address.
            if (!p->AllowedToSeeMoney) {
                item->setFlags(Qt::NoItemFlags);
                item->setToolTip(kClientWithheld);
            }
            lbProjects->addItem(item);
            if (p->dividerFollows()) {
                auto* blank = new QListWidgetItem(QString());
                blank->setFlags(Qt::ItemIsEnabled);
                lbProjects->addItem(blank);
            }
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("wClientEdit.AddProjects"), 3, std::current_exception());
    }
}

void wClientEdit::SetClient(const std::shared_ptr<Client>& client) {
    theClient = client;
    if (client) {
        tfName->setText(client->Name());
        EraseClientOnCancel = false;
    } else {
        tfName->clear();
        EraseClientOnCancel = true;
    }
    // While the user leaves it alone, the name shows the client as it is
    // (renamed elsewhere meanwhile).
    delete mHeld;
    mHeld = new HeldFields(this);
    mHeld->Add(HeldFields::Line(
        QStringLiteral("name"), tfName,
        [this]() -> QVariant { return theClient && LiveRecord::IsLive(theClient) ? QVariant(theClient->Name()) : QVariant(); },
        nullptr));
    mHeld->Note();
    if (client)
        mHeld->FollowWhileOpen(this);
    AddProjects();
}

bool wClientEdit::nameTouched() const {
    return !mHeld || mHeld->Touched(QStringLiteral("name"));
}

void wClientEdit::AddProjectUnderConstruction(const QString& name, const std::shared_ptr<Project>& project) {
    if (project)
        for (int i = lbProjects->count() - 1; i >= 0; --i)
            if (projectOf(lbProjects->item(i)) == project)
                delete lbProjects->takeItem(i);
    lbProjects->insertItem(0, addCheckRow(name, true));
    auto* line = new QListWidgetItem(QStringLiteral("---"));
    line->setFlags(Qt::ItemIsEnabled);
    lbProjects->insertItem(1, line);
    pbNewProject->hide();
}

void wClientEdit::lbProjects_CellClick(int row) {
    QListWidgetItem* item = lbProjects->item(row);
    // A blank divider or the "---" row has no box to tick.
    if (!isCheckRow(item))
        return;
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool wClientEdit::isAProjectSelected() const {
    try {
        for (int i = 0; i < lbProjects->count(); ++i)
            if (isCheckRow(lbProjects->item(i)) && lbProjects->item(i)->checkState() == Qt::Checked)
                return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("wClientEdit.isAProjectSelected"), 3, std::current_exception());
    }
    return false;
}

void wClientEdit::pbOK_Action() {
    // Tidied only when edited: the name as stored stays as it is.
    if (!theClient || nameTouched())
        tfName->setText(tfName->text().trimmed());
    if (tfName->text().isEmpty()) {
        hideWindow();
        return;
    }
    if (!isAProjectSelected()) {
        const QString question = QStringLiteral("Continue without setting a project?") + QStringLiteral("\n\n") +
                                 QStringLiteral("This client won't be visible until a project is added.");
        if (UserDialogs::instance().Box(question, UserDialogs::Icon::Question, UserDialogs::Buttons::OkCancel) !=
            UserDialogs::Answer::Ok)
            return;
    }
    CreateOrModifyClient();
    hideWindow();
}

void wClientEdit::CreateOrModifyClient() {
    try {
        // A client deleted in another window since this one made or opened
        // it has no name left to merge the field with: without this the
        // field would read as emptied and the window close without a word.
        if (theClient && !LiveRecord::IsLive(theClient)) {
            EditClient();
            return;
        }
        if (!theClient || nameTouched())
            tfName->setText(Utils::UserInputCleanWhitespaceAndGremlins(tfName->text()));
        if (theClient && mHeld) {
            // The name to store, shown: the client's own when the field was
            // left alone, else the edit merged with a rename made elsewhere;
            // against the client's name of now it is still the user's edit.
            tfName->setText(mHeld->EditOf(QStringLiteral("name")).mergedText());
            mHeld->Note(QStringLiteral("name"), theClient->Name());
        }
        const QString name = tfName->text();
        // A name left as the client has it is no new name: one that another
        // copy or an older file gave it may break the rules for typed names,
        // and the boxes ticked still give it their projects.
        const bool nameKept = theClient && theClient->Name() == name;
        if (!nameKept && name.startsWith(QStringLiteral("###"))) {
            message(QStringLiteral("Sorry.  You can't have a client that starts with \"###\"."));
            return;
        }
        if (!nameKept && Utils::CharacterCount(name) > 100) {
            message(QStringLiteral("That's a very descriptive client. Please make the name a bit shorter."));
            return;
        }
        // An empty name makes no client (New Project on an empty field):
        // the project editor still opens, with no client.
        if (name.isEmpty())
            return;
        if (theClient ? EditClient() : CreateClient()) {
            if (mHeld)
                mHeld->Note();
            SetClientOnProjects();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("wClientEdit.CreateOrModifyClient"), 3, std::current_exception());
        message(QStringLiteral("There was a problem creating your client."));
    }
}

bool wClientEdit::CreateClient() {
    App* app = App::instance();
    const QString name = tfName->text();
    if (app->ClientKeeper->ClientNamed(name).Any()) {
        message(QStringLiteral("You already have a client called ") + name + QStringLiteral("."));
        return false;
    }
    theClient = app->ClientKeeper->CreateClient(name);
    return theClient != nullptr;
}

bool wClientEdit::EditClient() {
    // A client deleted in another window since this one opened takes no
    // edit, and no project is given it: a save would keep neither.
    App* app = App::instance();
    if (!app || !app->ClientKeeper || !LiveRecord::IsLive(theClient)) {
        message(QStringLiteral("This client has been deleted. Your changes were not saved."));
        return false;
    }
    const QString name = tfName->text();
    if (theClient->Name() == name)
        return true;
    // A rename may not take a name another client holds (in any letter
    // case), as a new client may not: wherever only a name is at hand (an
    // import, a name typed or read back) two clients of one name tie, and
    // the user could no longer tell in a list which one is which.
    const NameMatch<Client> taken = app->ClientKeeper->ClientNamed(name);
    if ((taken.record && taken.record != theClient) || taken.Tie()) {
        message(QStringLiteral("You already have a client called ") + name + QStringLiteral("."));
        return false;
    }
    theClient->SetName(name);
    return true;
}

void wClientEdit::SetClientOnProjects() {
    try {
        for (int i = 0; i < lbProjects->count(); ++i) {
            QListWidgetItem* item = lbProjects->item(i);
            if (!isCheckRow(item) || item->checkState() != Qt::Checked)
                continue;
            const auto p = projectOf(item);
            // A project deleted or merged away meanwhile takes no client; one
            // the user left ticked keeps a client it was given elsewhere.
            if (!p || !LiveRecord::IsLive(p))
                continue;
            // The owner withheld the client after the list was built.
            if (!p->AllowedToSeeMoney)
                continue;
            if (item->data(kShownTickedRole).toBool() && p->Client() != theClient)
                continue;
            if (EraseClientOnCancel && p->Client() != theClient)
                mFormerClients.push_back({p, p->Client(), p->Contact});
            if (EraseClientOnCancel && !givenHere(p))
                mGivenHere.push_back(p);
            p->SetClient(theClient);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("wClientEdit.SetClientOnProjects"), 3, std::current_exception());
    }
}

bool wClientEdit::givenHere(const std::shared_ptr<Project>& project) const {
    return std::any_of(mGivenHere.begin(), mGivenHere.end(),
                       [&](const std::weak_ptr<Project>& given) { return given.lock() == project; });
}

void wClientEdit::pbCancel_Action() {
    if (EraseClientOnCancel && theClient) {
        // A project given this client elsewhere while the window was open
        // (in its own editor, or on the other computer) keeps it: Cancel
        // takes back what this window did, so the client stays and only the
        // projects given it here lose it.
        App* app = App::instance();
        std::shared_ptr<Client> kept;
        if (app && app->ProjectKeeper)
            for (const auto& p : app->ProjectKeeper->GetAllProjects())
                if (p && p->Client() == theClient && LiveRecord::IsLive(p) && !givenHere(p))
                    kept = theClient;
        if (kept) {
            for (const auto& given : mGivenHere)
                if (const auto p = given.lock(); p && p->Client() == kept)
                    p->SetClient(nullptr);
        } else {
            app->ClientKeeper->Delete(theClient);
        }
        theClient = nullptr;
        // The deletion left the projects this window took from another
        // client with none; they go back to it, unless it has gone too or
        // the project was given another client elsewhere meanwhile.
        // A project that had no client (or whose client has gone) bills
        // from its own address again, not from the one it shared with the
        // other projects ticked with it.
        for (const Taken& taken : mFormerClients) {
            const auto p = taken.project.lock();
            const auto c = taken.former.lock();
            if (!p || p->Client() || !LiveRecord::IsLive(p))
                continue;
            if (c && LiveRecord::IsLive(c)) {
                p->SetClient(c);
            } else if (taken.address && p->Contact != taken.address) {
                p->Contact = taken.address;
                p->BillingContactModified(false);
            }
        }
        // The kept client holds on to the address it shares with a project
        // given it here; that project bills from a copy of its own, so an
        // edit of the one no longer changes the other.
        if (kept)
            for (const auto& given : mGivenHere)
                if (const auto p = given.lock(); p && !p->Client() && p->Contact && p->Contact == kept->Contact) {
                    p->Contact = std::make_shared<Contact>(*p->Contact);
                    p->BillingContactModified(false);
                }
    }
    mFormerClients.clear();
    mGivenHere.clear();
    hideWindow();
}

void wClientEdit::pbNewProject_Action() {
    CreateOrModifyClient();
    WindowMakers::Request request;
    request.responder = this;
    auto* dialog = qobject_cast<NewProjectDialog*>(WindowMakers::Make(WindowMakers::kNewProjectDialog, request));
    if (!dialog)
        return;
    m_projectDialog = dialog;
    // Shown within this window as a sheet: the call does not wait, but the
    // window takes no click until the sheet is done, so that its OK or
    // Cancel cannot take the project editor (and what is typed in it) away
    // with it, nor take back the client the project is being made for.
    dialog->setParent(this, dialog->windowFlags() | Qt::Sheet);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    dialog->SetClient(theClient);
}

void wClientEdit::SetCurrentProject(const std::shared_ptr<Project>& project) {
    try {
        // A project made for the new client took the client's one address,
        // which is that of a project ticked here. Cancel takes the client
        // back, and the new project must then bill from an address of its
        // own, blank as a new project's is, not from the other project's.
        App* app = App::instance();
        if (EraseClientOnCancel && theClient && project && project->Client() == theClient && project->Contact &&
            app && app->ProjectKeeper) {
            const bool held = std::any_of(mFormerClients.begin(), mFormerClients.end(),
                                          [&](const Taken& t) { return t.project.lock() == project; });
            const auto projects = app->ProjectKeeper->GetAllProjects();
            const bool shared = std::any_of(projects.begin(), projects.end(), [&](const auto& other) {
                return other && other != project && other->Contact == project->Contact;
            });
            if (!held && shared)
                mFormerClients.push_back({project, {}, std::make_shared<Contact>()});
        }
        if (EraseClientOnCancel && theClient && project && project->Client() == theClient && !givenHere(project))
            mGivenHere.push_back(project);
        QList<QVariant> ticked;
        for (int i = 0; i < lbProjects->count(); ++i) {
            QListWidgetItem* item = lbProjects->item(i);
            if (isCheckRow(item) && item->checkState() == Qt::Checked)
                ticked << item->data(kProjectRole);
        }
        AddProjects();
        for (int i = 0; i < lbProjects->count(); ++i) {
            QListWidgetItem* item = lbProjects->item(i);
            if (!isCheckRow(item))
                continue;
            const auto p = projectOf(item);
            bool tick = project && p == project;
            for (const QVariant& v : ticked)
                tick = tick || v.value<std::shared_ptr<Project>>() == p;
            if (tick)
                item->setCheckState(Qt::Checked);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("wClientEdit.SetCurrentProject"), 3, std::current_exception());
    }
}

void wClientEdit::CopyAddress_ContactChosen(const std::shared_ptr<cAddressBookContact>& contact) {
    try {
        if (contact)
            tfName->setText(contact->GetComboName());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("wClientEdit.CopyAddress.ContactChosen"), 3, std::current_exception());
    }
}
