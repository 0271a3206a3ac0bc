#pragma once

// A session list set up as a window does, over two projects grouped by
// project and day with sessions shown, with the menu bar of the run, the
// session list's message presenter answering from a queue and the scripted
// dialogs counting beeps.

#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/app/WithShell.h"

#include "app/menubar/MenuBar1.h"
#include "core/diagnostics/Debug.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>

class SessionListEditFixture : public WithShell<SessionListFixture> {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        dialogs.emplace(&scripted);
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            asked << (m.title.isEmpty() ? m.text : m.title + QStringLiteral(" | ") + m.text);
            return answers.isEmpty() ? m.question == false : answers.takeFirst();
        });
        app->MenuBar = std::make_shared<MenuBar1>();
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        alpha->SetMenuOrder(1);
        beta->SetMenuOrder(2);
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
        a1 = sessionAt(alpha, 2026, 3, 9, 9, 3600, QStringLiteral("a1"), design);
        a2 = sessionAt(alpha, 2026, 3, 10, 9, 1800, QStringLiteral("a2"), design);
        b1 = sessionAt(beta, 2026, 3, 9, 10, 2700, QStringLiteral("b1"), design);
        b2 = sessionAt(beta, 2026, 3, 10, 11, 900, QStringLiteral("b2"), design);
        view().ShowZeroDurationSubtotals = false;
        // The stores' posts about the new records are delivered now, not
        // later to the list (a project post would apply the view's kinds).
        flush();
        list = makeList(true);
        list->ShowAllProjects = false;
        list->myProjects = {nullptr, alpha, beta};
        list->SubtotalList = {1};
        list->SubTotalShowDetails = true;
        list->UpdateSessions();
        QApplication::clipboard()->clear();
    }
    void TearDown() override {
        Debug::setMsgSink({});
        SessionBoxMessages::setPresenter({});
        list.reset();
        dialogs.reset();
        SessionListFixture::TearDown();
    }

    // Delivers what waits on the buses of every session and the session bus.
    void deliver() {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            s->Bus()->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
    }
    // The line showing these notes, or the subtotal line of this name, or
    // (for "-") the first blank line; -1 when none.
    int lineOf(SessionBox_o& l, const QString& what) {
        const QStringList lines = listing(l);
        for (int i = 0; i < lines.size(); ++i) {
            if (what == QLatin1String("-") ? lines[i] == what
                                           : lines[i].endsWith(QStringLiteral("| ") + what) ||
                                                 (lines[i].startsWith(QLatin1Char('S')) &&
                                                  lines[i].section(QLatin1Char(' '), 2, 2) == what))
                return i;
        }
        return -1;
    }
    // Selects exactly these lines (by notes, subtotal name or "-").
    void select(SessionBox_o& l, const QStringList& whats) {
        l.clearSelection();
        for (const QString& w : whats) {
            const int line = lineOf(l, w);
            ASSERT_GE(line, 0) << w.toStdString() << "\n" << listing(l).join('\n').toStdString();
            l.selectionModel()->select(l.model()->index(line, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void select(const QStringList& whats) { select(*list, whats); }
    QAction* item(const char* name) { return app->MenuBar->Lookup(QString::fromLatin1(name)); }
    // Every Edit item the list serves starts a pass disabled, as the menu
    // bar's own enabling leaves the four it does not enable by itself.
    void enablingPass() {
        for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditDelete", "EditDuplicateSession",
                                 "EditReapplyRounding", "EditTickSelected"})
            item(name)->setEnabled(false);
        list->Event_EnableMenuItems();
    }
    QString clipboardUIDs() const {
        const QMimeData* d = QApplication::clipboard()->mimeData();
        return d ? QString::fromUtf8(d->data(SessionBox_o::SessionDataType())) : QString();
    }

    ScriptedUserDialogs scripted;
    std::optional<ScopedUserDialogs> dialogs;
    QStringList asked;
    QList<bool> answers;
    std::shared_ptr<Project> alpha, beta;
    std::shared_ptr<Category> design;
    std::shared_ptr<Session> a1, a2, b1, b2;
};
