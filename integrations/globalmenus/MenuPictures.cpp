/*
 * Makes the icons and row texts that the global menus show, loading pictures through
 * PictureFactory and formatting times through the application's formatter. RecentRowOf ties these
 * to the tags: it chooses the state of a project, writes the caption with Hours and picks the
 * record that a choice will act on.
 */
#include "integrations/globalmenus/MenuPictures.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace MenuPictures {

QIcon Named(const QString& name) {
    QIcon icon;
    for (const bool retina : {false, true}) {
        const QPixmap picture = PictureFactory::GetPictureByRetina(name, retina);
        if (!picture.isNull())
            icon.addPixmap(picture);
    }
    return icon;
}

QIcon Template(const QIcon& icon) {
    if (icon.isNull())
        return icon;
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    QIcon tinted;
    for (const QSize& size : icon.availableSizes()) {
        QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // SourceIn keeps the picture's own alpha and replaces its colour, so a half-transparent
        // edge pixel becomes half-transparent ink. The ink is read from the palette at each call,
        // so an icon made earlier keeps its old colour after a palette change.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), ink);
        painter.end();
        tinted.addPixmap(QPixmap::fromImage(image));
    }
    return tinted;
}

QIcon ProjectIcon(const Project& project) {
    // QColor built from a QRgb ignores the alpha byte, so the colour is opaque whatever IconColor
    // holds there.
    return QIcon(PictureFactory::GetProjectIcon(QColor(QRgb(project.IconColor())), false));
}

QString Hours(int64_t seconds) {
    App* app = App::instance();
    if (!app || !app->TimeFormatter)
        throw NilObjectException(QStringLiteral("App.TimeFormatter"));
    return app->TimeFormatter->FormatTime(seconds, 4);
}

// The project must not be null. Paused is tested before timing when the text is chosen: a session
// of 3900 seconds in project Alpha reads "Alpha ...PAUSED... [1:05]" or "Alpha ...TIMING...
// [1:05]".
std::optional<RecentRow> RecentRowOf(const std::shared_ptr<Project>& project, const QString& menu) {
    if (!project->isTiming() && !project->isPaused())
        return RecentRow{RecentRow::State::Idle, project->Name(), MenuTag::Of(project)};
    const auto s = project->GetTimingSession();
    if (!s) {
        Debug::Warning(menu + QStringLiteral(".AddRecent thought a session was timing but it wasn't."), 3);
        return std::nullopt;
    }
    const QString t = Hours(s->GetTimeUnrounded());
    if (project->isPaused())
        return RecentRow{RecentRow::State::Paused,
                         project->Name() + QStringLiteral(" ...PAUSED... [") + t + QStringLiteral("]"), MenuTag::Of(s)};
    return RecentRow{RecentRow::State::Timing,
                     project->Name() + QStringLiteral(" ...TIMING... [") + t + QStringLiteral("]"), MenuTag::Of(s)};
}

}  // namespace MenuPictures
