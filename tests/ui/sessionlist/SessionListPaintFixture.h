#pragma once

// A session list of the sample sessions, laid out as a window lays it out
// (the default column widths) and shown, with a stand-in for the desktop's
// light or dark setting and a recorder of every picture drawn.
#include "tests/ui/sessionlist/SessionListSample.h"

#include "core/utils/PictureFactory.h"
#include "platform/desktop/ColourScheme.h"
#include "settings/Preferences_o.h"
#include "ui/controls/UIStyles.h"

#include <QImage>
#include <QPainter>

class SessionListPaintFixture : public SessionListSample {
public:
    struct Draw {
        QString name;
        int x;
        int y;
    };

    void SetUp() override {
        SessionListSample::SetUp();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        PictureFactory::SetDrawRecorder([this](const QString& name, int x, int y) { draws.push_back({name, x, y}); });
        list->ColumnList->SetDefaultColumnWidths(list.get());
        list->resize(900, 420);
    }
    void TearDown() override {
        PictureFactory::SetDrawRecorder(nullptr);
        ColourScheme::setSource(nullptr);
        SessionListSample::TearDown();
    }

    const ColumnList& cols() const { return *list->ColumnList; }
    int rowOf(const QString& start) {
        const QStringList lines = listing(*list);
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start) || lines[i].endsWith("| " + start))
                return i;
        ADD_FAILURE() << "no line " << start.toStdString() << "\n" << lines.join('\n').toStdString();
        return -1;
    }
    template <class T>
    std::shared_ptr<T> rowAt(int row) {
        return std::dynamic_pointer_cast<T>(list->RowTag(row));
    }
    // The names of the pictures drawn since the last call ("name@x").
    QStringList takeDraws() {
        QStringList out;
        for (const Draw& d : draws)
            out << QStringLiteral("%1@%2").arg(d.name).arg(d.x);
        draws.clear();
        return out;
    }
    // A transparent cell of that size to paint on; the painter's window is
    // the cell, as the list hands it to the rows.
    static QImage blankCell(int width, int height) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    }
    static bool isBlank(const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
        return true;
    }
    // Pixels of about this colour (each channel within 8).
    static int countNear(const QImage& image, const QColor& colour, const QRect& area = QRect()) {
        const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                if (std::abs(c.red() - colour.red()) <= 8 && std::abs(c.green() - colour.green()) <= 8 &&
                    std::abs(c.blue() - colour.blue()) <= 8 && c.alpha() > 200)
                    ++n;
            }
        return n;
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    std::vector<Draw> draws;
};
