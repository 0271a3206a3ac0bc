#pragma once

// The project manager window over projects a test lays out: the window
// itself (the teardown deletes every manager window left open), its rows, a
// pick of rows made as a user makes it, and what the store keeps.

#include "tests/app/projects/ProjectWindowsFixture.h"

#include "windows/projects/ManagerBox.h"

#include <functional>
#include <memory>

class ProjectManagerFixture : public ProjectWindowsFixture {
protected:
    void SetUp() override {
        ProjectWindowsFixture::SetUp();
        app->ProjectKeeper->EraseAll();
    }
    // Projects in menu order with that many hours of work each; "~" archives.
    void make(const QList<std::pair<QString, int>>& layout) {
        int order = 0;
        for (auto [name, hours] : layout) {
            const bool archived = name.startsWith('~');
            if (archived)
                name = name.mid(1);
            auto p = add(name);
            p->SetMenuOrder(order++);
            p->SetArchived(archived);
            for (int h = 0; h < hours; ++h)
                addSession(p, 3600);
        }
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        ASSERT_TRUE(File::SaveFile());
    }
    // Likewise with one hour of work each.
    void make(const QStringList& names) {
        QList<std::pair<QString, int>> layout;
        for (const QString& name : names)
            layout.append({name, 1});
        make(layout);
    }
    ProjectManager_w* manager() {
        auto* w = new ProjectManager_w;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    // A fresh manager over Design 3 h, design 1 h, Build 2 h and Ops 1 h, in
    // that order, its active list in front.
    ProjectManager_w* managerOverFourProjects() {
        app->ProjectKeeper->EraseAll();
        make({{"Design", 3}, {"design", 1}, {"Build", 2}, {"Ops", 1}});
        flush();
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        return w;
    }
    // `meanwhile` runs once, while the next question asked waits, followed
    // by what the question's own event loop delivers; the flag says it ran.
    std::shared_ptr<const bool> whileTheNextQuestionWaits(std::function<void()> meanwhile) {
        auto ran = std::make_shared<bool>(false);
        dialogs.onQuestion = [this, ran, meanwhile = std::move(meanwhile)](const QString&) {
            if (*ran)
                return;
            *ran = true;
            meanwhile();
            flush();
        };
        return ran;
    }
    // OK pressed with these answers ready: the questions it asked, each
    // line ending as "\n".
    QStringList askedAtOK(ProjectManager_w* w, const QList<UserDialogs::Answer>& answers) {
        dialogs.asked.clear();
        dialogs.answers = answers;
        w->OKBut_Action();
        QStringList asked = dialogs.asked;
        asked.replaceInStrings("\r\n", "\n");
        return asked;
    }
    // The window closed, then the file saved and opened again.
    void closeAndReopen(ProjectManager_w* w) {
        delete w;
        flush();
        saveAndReopen();
    }
    // The rows as the user sees them: "*" before a ticked project of the
    // active list, the archived list after "|".
    static QString shown(const ProjectManager_w* w) {
        QStringList out;
        for (const ManagerBox* list : {w->ActiveBox, w->ArchiveBox}) {
            if (list == w->ArchiveBox)
                out << "|";
            for (int i = 0; i < list->RowCount(); ++i) {
                const ManagerRow* row = list->Row(i);
                const bool ticked = list == w->ActiveBox && !row->isDivider() && row->checkState(0) == Qt::Checked;
                out << (ticked ? "*" : "") + row->text(1);
            }
        }
        return out.join(' ');
    }
    // The rows of a window opened now, closed again with Cancel.
    QString shownByAFreshWindow() {
        ProjectManager_w* again = manager();
        const QString rows = shown(again);
        again->PushButton2->click();
        delete again;
        return rows;
    }
    std::shared_ptr<Project> named(const char* name) const {
        return app->ProjectKeeper->FindProject(QString::fromLatin1(name), true);
    }
    static QStringList rows(const ManagerBox* list) {
        QStringList out;
        for (int i = 0; i < list->RowCount(); ++i)
            out << list->Row(i)->text(1);
        return out;
    }
    // The first named row clicked, then the others added to the selection.
    static void select(ManagerBox* list, const QStringList& names) {
        list->clearSelection();
        bool first = true;
        for (int i = 0; i < list->RowCount(); ++i)
            if (names.contains(list->Row(i)->text(1))) {
                if (first)
                    list->setCurrentItem(list->topLevelItem(i));  // selects it alone
                first = false;
                list->topLevelItem(i)->setSelected(true);
            }
    }
    // Each stored project by exact name with its hours of visible work, in
    // name order; "~" marks an archived one.
    QStringList stored() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            if (p->Name() == "No Project" || p->Name() == "Untitled Project")
                continue;
            int64_t seconds = 0;
            for (const auto& s : p->GetAllSessions())
                seconds += s->Invisible() ? 0 : s->DurationNotIncludingRunningTimer();
            out << QStringLiteral("%1%2 %3h").arg(p->Archived() ? "~" : "", p->Name()).arg(seconds / 3600.0);
        }
        out.sort(Qt::CaseSensitive);
        return out;
    }
    // The names of a project menu, without its first item and its dividers.
    QStringList menu(ProjectKeeper_o::MenuKind kind) const {
        QStringList out = app->ProjectKeeper->GetNameList(kind).mid(1);
        out.removeAll(QString());
        return out;
    }
};
