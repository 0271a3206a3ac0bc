/*
 * Builds a row of checkable page buttons and reports which one the user pressed. The constructor
 * makes each button through addPage, which puts the action both into the exclusive group, so that
 * pushing one lifts the others, and into the toolbar, which shows it. From then on the object name
 * is the key: a press is passed on as the Action signal with that name, and Button, PushedName and
 * Push look buttons up by it. Picture supplies the icons from the resource files, or from drawn
 * when the picture file can't be loaded, and keeps them in a table shared by all toolbars.
 */
#include "windows/preferences/Toolbar1.h"

#include "core/utils/UtilsFiles.h"

#include <QAction>
#include <QActionGroup>
#include <QBitmap>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

Toolbar1::Toolbar1(QWidget* parent) : QToolBar(parent), mGroup(new QActionGroup(this)) {
    setObjectName(QStringLiteral("PrefToolbar"));
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    // One page is always shown: pressing the pushed button again keeps it down.
    mGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);

    // The order of these calls is the order of the buttons on the bar, since addPage appends.
    tbGeneral = addPage(QStringLiteral("tbGeneral"), QStringLiteral("General"),
                        QStringLiteral("preficon_general.bmp"), QStringLiteral("preficon_generalm.bmp"));
    // An exclusive group starts with nothing checked; without this line PushedName would be empty
    // until the first press.
    tbGeneral->setChecked(true);
    tbSync = addPage(QStringLiteral("tbSync"), QStringLiteral("Sync"), QStringLiteral("preficon_iphone.png"));
    tbRounding = addPage(QStringLiteral("tbRounding"), QStringLiteral("Rounding"),
                         QStringLiteral("preficon_rounding.bmp"), QStringLiteral("preficon_roundingm.bmp"));
    tbMenuBar = addPage(QStringLiteral("tbMenuBar"), QStringLiteral("Tray"),
                        QStringLiteral("preficon_menubar.bmp"), QStringLiteral("preficon_menubarm.bmp"));
    tbBackups = addPage(QStringLiteral("tbBackups"), QStringLiteral("Backups"), QStringLiteral("preficon_backup.png"));
    tbUpdate = addPage(QStringLiteral("tbUpdate"), QStringLiteral("Update"), QStringLiteral("preficon_update.png"));
    tbNotifications = addPage(QStringLiteral("tbNotifications"), QStringLiteral("Notifications"),
                              QStringLiteral("preficon_notifications.png"));

    // The group's triggered signal comes from a press, not from setChecked, so neither the first
    // page above nor a later Push raises Action.
    connect(mGroup, &QActionGroup::triggered, this, [this](QAction* action) { Q_EMIT Action(action->objectName()); });
}

QAction* Toolbar1::addPage(const QString& name, const QString& caption, const QString& icon, const QString& mask) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setEnabled(true);
    action->setCheckable(true);
    action->setToolTip(QString());
    action->setIcon(Picture(icon, mask));
    mGroup->addAction(action);
    addAction(action);
    return action;
}

QAction* Toolbar1::Button(const QString& name) const {
    for (QAction* action : mGroup->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

QString Toolbar1::PushedName() const {
    QAction* pushed = mGroup->checkedAction();
    return pushed ? pushed->objectName() : QString();
}

bool Toolbar1::Push(const QString& name) {
    QAction* action = Button(name);
    // An unknown name leaves the pushed button as it was.
    if (!action)
        return false;
    action->setChecked(true);
    return true;
}

namespace {

// A simple picture for each page, used when the resources hold no file.
QPixmap drawn(const QString& fileName) {
    // Twice the bar's 32-pixel icon size; the coordinates below all lie in this 64 by 64 square.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x3A, 0x4A, 0x5C);
    p.setPen(QPen(ink, 4));
    p.setBrush(Qt::NoBrush);
    if (fileName.startsWith(QLatin1String("preficon_general"))) {
        p.setBrush(QColor(0x9A, 0xA5, 0xB1));
        // Eight teeth, 45 degrees apart. Each is drawn around the moved origin from y -28 to -18,
        // so it ends on the rim of the circle of radius 18 drawn next. Without save and restore
        // the turns would add up.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(32, 32);
            p.rotate(45 * i);
            p.drawRect(-4, -28, 8, 10);
            p.restore();
        }
        p.drawEllipse(QPointF(32, 32), 18, 18);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(32, 32), 7, 7);
    } else if (fileName.startsWith(QLatin1String("preficon_iphone"))) {
        p.setBrush(QColor(0x2B, 0x2B, 0x2B));
        p.drawRoundedRect(QRectF(18, 4, 28, 56), 6, 6);
        p.setBrush(QColor(0x6C, 0xB4, 0xEE));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(22, 12, 20, 38));
    } else if (fileName.startsWith(QLatin1String("preficon_rounding"))) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(32, 32), 26, 26);
        p.drawLine(QPointF(32, 32), QPointF(32, 14));
        p.drawLine(QPointF(32, 32), QPointF(46, 38));
    } else if (fileName.startsWith(QLatin1String("preficon_menubar"))) {
        p.setBrush(QColor(0xDD, 0xE3, 0xEA));
        p.drawRect(QRectF(4, 10, 56, 14));
        p.setBrush(ink);
        p.drawEllipse(QPointF(48, 17), 4, 4);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(30, 24, 26, 30));
    } else if (fileName.startsWith(QLatin1String("preficon_backup"))) {
        p.setBrush(QColor(0x50, 0xB8, 0x6C));
        p.drawRoundedRect(QRectF(8, 8, 48, 48), 6, 6);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(18, 8, 28, 18));
    } else if (fileName.startsWith(QLatin1String("preficon_update"))) {
        // drawArc counts in sixteenths of a degree: it starts at 30 degrees and runs 300
        // counterclockwise to 330, which leaves a gap of 60 degrees on the right.
        p.drawArc(QRectF(10, 10, 44, 44), 30 * 16, 300 * 16);
        QPainterPath head;
        head.moveTo(52, 14);
        head.lineTo(54, 32);
        head.lineTo(38, 24);
        head.closeSubpath();
        p.setBrush(ink);
        p.drawPath(head);
    } else {
        // Any name not matched above ends here, so the result is never a null pixmap.
        p.setBrush(QColor(0xF5, 0xA6, 0x23));
        QPainterPath bell;
        bell.moveTo(14, 46);
        bell.cubicTo(20, 40, 16, 10, 32, 10);
        bell.cubicTo(48, 10, 44, 40, 50, 46);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawEllipse(QPointF(32, 52), 5, 5);
    }
    return pixmap;
}

}  // namespace

// The picture name alone is the key of the table, so one picture file must go with one mask file:
// a second call with another mask gets the first icon.
QIcon Toolbar1::Picture(const QString& fileName, const QString& maskFileName) {
    static QHash<QString, QIcon> kept;
    const auto found = kept.constFind(fileName);
    if (found != kept.constEnd())
        return *found;
    const FolderItem resources = Utils::GetAppResourcesFolder();
    QPixmap pixmap(resources.child(fileName).nativePath());
    // The mask is scaled to the picture because setMask needs both of one size. A mask that can't
    // be loaded leaves the picture unmasked.
    if (!pixmap.isNull() && !maskFileName.isEmpty()) {
        const QPixmap mask(resources.child(maskFileName).nativePath());
        if (!mask.isNull())
            pixmap.setMask(QBitmap::fromPixmap(mask.scaled(pixmap.size())));
    }
    if (pixmap.isNull())
        pixmap = drawn(fileName);
    // A drawn picture is kept like a loaded one, so a missing file is looked for once, not at each
    // call.
    const QIcon icon(pixmap);
    kept.insert(fileName, icon);
    return icon;
}
