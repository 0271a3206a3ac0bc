#pragma once

#include <QToolBar>

class QAction;
class QActionGroup;

// The toolbar of the preferences window: seven page buttons in one exclusive
// group, so exactly one is pushed at any time ("tbGeneral" at first). A
// button's object name, not its caption, names its page. Main thread only.
class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);

    QAction* tbGeneral = nullptr;
    QAction* tbSync = nullptr;
    QAction* tbRounding = nullptr;
    QAction* tbMenuBar = nullptr;
    QAction* tbBackups = nullptr;
    QAction* tbUpdate = nullptr;
    QAction* tbNotifications = nullptr;

    // The button of that name, or null.
    QAction* Button(const QString& name) const;
    // The name of the pushed button.
    QString PushedName() const;
    // Pushes the button of that name (the others come up); false when there
    // is none.
    bool Push(const QString& name);

    // The picture of a button's icon: the file of that name among the
    // program's resources (with its mask file where one is given), else one
    // drawn here. Kept once made.
    static QIcon Picture(const QString& fileName, const QString& maskFileName = QString());

Q_SIGNALS:
    // A button was pressed; its name, e.g. "tbMenuBar".
    void Action(const QString& name);

private:
    QAction* addPage(const QString& name, const QString& caption, const QString& icon,
                     const QString& mask = QString());
    QActionGroup* mGroup = nullptr;
};
