/*
 * Builds a small known session list before each test and gives the tests ways to open an export
 * window over it, script its file dialogs and read back what it wrote. A test changes the data or
 * preferences, refreshes the list if sessions changed, calls open(), clicks, then looks at the
 * clipboard or the temporary folder. The window works on the fixture's own list through a raw
 * pointer, so both stay members here and are taken down in a fixed order.
 */
#pragma once

// A session list for the export windows: two days grouped by day (level 1)
// and project (level 2) with a blank line between the days, an expense,
// sessions of 45 seconds, 1 h 30 min and exactly 2 h, notes with a double
// quote, a tab, a line break, "Café" and "😀", a session of $1,234.50 and a
// project whose name holds a comma. en_US, "$", the fixture's fixed clock,
// scripted dialogs and a recording desktop shell.

#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/TestFiles.h"

#include "model/session/Expense.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/export/ExportReport.h"
#include "settings/Preferences_o.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>

class ExportFixture : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        DesktopShell::setInstance(&shell);
        ASSERT_TRUE(out.isValid());
        app->Prefs->MoneySymbol = QStringLiteral("$");
        design = newProject(QStringLiteral("Design"));
        design->SetJobNumber(QStringLiteral("D-1"));
        smith = newProject(QStringLiteral("Smith, Jones"));
        design->SetMenuOrder(1);
        smith->SetMenuOrder(2);
        // 5400 s is 1.5 h, so at $40 an hour this session comes to $60.00.
        sketch = add(design, 9, 9, 5400, "S-1", QStringLiteral("He said \"hi\"\tthen\nleft"), Currency::fromUnits(40));
        brief = add(design, 9, 13, 45, "S-2", QStringLiteral("Café 😀"), Currency());
        // 2 h at $617.25 an hour gives the $1,234.50 whose thousands comma the exports must carry.
        big = add(smith, 9, 15, 7200, "S-3", QStringLiteral("Smith work"), Currency::fromCents(61725));
        call = add(smith, 10, 10, 3600, "S-4", QString(), Currency());
        taxi = design->AddExpense(Date::fromLocalFields(2026, 3, 10, 12), 0, QStringLiteral("Taxi"), nullptr,
                                  Currency::fromCents(1234), Currency(), QStringLiteral("E-1"), true, false, nullptr,
                                  false, QString(), true);
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
        list->ShowAllProjects = false;
        list->myProjects = {nullptr, design, smith};
        list->SubtotalList = {4, 1};
        list->SubTotalShowDetails = true;
        list->UpdateSessions();
        // The clipboard belongs to the whole application, so text copied by an earlier test would
        // otherwise still be there.
        QApplication::clipboard()->clear();
    }
    void TearDown() override {
        ExportReport::SetWriterForTests({});
        // The window goes before the list it points to. If the test already deleted it, the
        // QPointer is null and the delete does nothing.
        delete win.data();
        list.reset();
        DesktopShell::setInstance(nullptr);
        SessionListFixture::TearDown();
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, int day, int hour, int64_t seconds,
                                 const char* uid, const QString& notes, Currency rate) {
        auto s = p->AddSession(Date::fromLocalFields(2026, 3, day, hour), seconds, notes, nullptr, Currency(),
                               Currency(), QString::fromLatin1(uid), true, false, nullptr, false, QString(), true,
                               false);
        // A zero rate means SetRate is not called at all.
        if (rate != Currency())
            s->SetRate(rate);
        return s;
    }
    // The line of the list whose notes column shows this text.
    int lineOf(const QString& notes) {
        // Lines without a session are skipped, and the first match wins when notes repeat.
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) && list->GetSession(i)->Comment() == notes)
                return i;
        ADD_FAILURE() << "no line " << notes.toStdString();
        return -1;
    }
    void select(const QList<int>& lines) {
        list->clearSelection();
        for (int line : lines)
            list->selectionModel()->select(list->model()->index(line, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Only the latest window is tracked: delete win.data() before opening another, or TearDown
    // misses the earlier one.
    template <class W = ExportReport>
    W& open() {
        auto* w = new W;
        win = w;
        w->Constructor(list.get());
        return *w;
    }
    QString saveAs(const QString& name) {
        const QString path = out.filePath(name);
        // Queues the path as a scripted dialog answer; no file is created here.
        dialogs.files << FolderItem(path);
        return path;
    }
    static QByteArray golden(const QString& name, const QByteArray& got) {
        const QString path = TestFiles::fixtures(QStringLiteral("export/") + name);
        // With the variable set, the expected file is overwritten with the current output and read
        // back, so a comparison then proves nothing.
        if (qEnvironmentVariableIsSet("BELLWICK_WRITE_GOLDEN"))
            TestFiles::writeFile(path, got);
        return TestFiles::readFile(path);
    }
    static QByteArray clipboardBytes() { return QApplication::clipboard()->text().toUtf8(); }

    ScriptedUserDialogs dialogs;
    // Declared after dialogs, so it is destroyed first and never outlives the object it points to.
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    QTemporaryDir out;
    std::shared_ptr<Project> design, smith;
    std::shared_ptr<Session> sketch, brief, big, call, taxi;
    QPointer<ExportReport> win;
};
