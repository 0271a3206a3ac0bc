#pragma once

// The project windows' fixture with the client windows' seams: editors and
// managers shown "modally" are handed to a script instead of a modal loop.

#include "tests/app/projects/ProjectWindowsFixture.h"

#include "core/text/ImportStyle.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "windows/clients/wClientEdit.h"
#include "windows/clients/wClientManager.h"

#include <QListWidget>

class ClientWindowsFixture : public ProjectWindowsFixture {
public:
    void SetUp() override {
        ProjectWindowsFixture::SetUp();
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        flush();
        recorded.clear();
    }
    void TearDown() override {
        wClientEdit::ModalShowingForTests() = nullptr;
        wClientManager::ModalShowingForTests() = nullptr;
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<wClientEdit*>(w) || qobject_cast<wClientManager*>(w))
                open << w;
        for (const auto& w : open)
            delete w.data();
        ProjectWindowsFixture::TearDown();
    }
    // Deletes every open top-level window of that class; collected first, as
    // a window takes its menu bar's popups with it.
    template <class W>
    static void deleteOpen() {
        QList<QPointer<QWidget>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<W*>(w))
                open << w;
        for (const auto& w : open)
            delete w.data();
    }
    // Projects in menu order; "---" after a name makes its divider follow.
    std::vector<std::shared_ptr<Project>> make(const QStringList& names) {
        std::vector<std::shared_ptr<Project>> made;
        int order = 0;
        for (const QString& s : names) {
            if (s == "---") {
                made.back()->SetdividerFollows(true);
                continue;
            }
            auto p = add(s);
            p->SetMenuOrder(order++);
            made.push_back(p);
        }
        return made;
    }
    std::shared_ptr<Client> client(const QString& name, const std::vector<std::shared_ptr<Project>>& projects = {}) {
        auto c = app->ClientKeeper->CreateClient(name);
        for (const auto& p : projects)
            p->SetClient(c);
        return c;
    }
    QStringList clientNames() const {
        QStringList out;
        for (const auto& c : app->ClientKeeper->GetAllAlphabetical())
            out << c->Name();
        return out;
    }
    // Rows of a project list: "[x] Name", "[ ] Name", or the plain text of a
    // row without a box.
    static QStringList rows(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* it = list->item(i);
            if (it->flags() & Qt::ItemIsUserCheckable)
                out << (it->checkState() == Qt::Checked ? "[x] " : "[ ] ") + it->text();
            else
                out << it->text();
        }
        return out;
    }
    static int rowOf(const QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text)
                return i;
        return -1;
    }
    // Reads the saved data file back into emptied stores, as a second run
    // would.
    void reopen() {
        flush();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app->EmployeeKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        app->DeletedItems->EraseAll();
        ASSERT_TRUE(File::ReadFile(dataPath(), ImportStyle::Open(), false));
        flush();
    }
    std::vector<std::shared_ptr<Project>> projectsNamed(const QString& name) const {
        std::vector<std::shared_ptr<Project>> out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (!p->Deleted() && p->Name() == name)
                out.push_back(p);
        return out;
    }
    wClientEdit* editor(const std::shared_ptr<Client>& c = nullptr) {
        auto* e = new wClientEdit(c);
        e->show();
        return e;
    }
};
