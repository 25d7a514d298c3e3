/*
 * Paints the program's pictures with QPainter on transparent pixmaps, so no image files are
 * needed. Logo draws on a 96-unit grid scaled to the size asked for, and ProgramIcon gathers it at
 * six sizes. The tool icons go through drawnIcon, which runs one painting lambda on a 32-unit grid
 * at 16, 24 and 32 pixels. SameSize reworks an existing icon into one square pixmap, and
 * WithDisabledLook into a normal and a faded grey pixmap per size.
 */
#include "shell/ProgramIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace ProgramIcons {

namespace {

const QColor kWine(0x6b, 0x1d, 0x2a);
const QColor kCream(0xf6, 0xef, 0xe3);

QPixmap canvas(int size)
{
    QPixmap pixmap(size, size);
    // Filled with transparency, because a new QPixmap's content is undefined and would show around
    // the drawing.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// An icon in the small sizes of a bar, each painted on a 32 x 32 grid.
QIcon drawnIcon(const std::function<void(QPainter &)> &paint)
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pixmap = canvas(size);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // At 16 pixels the scale is 0.5, so grid point 9 falls on pixel 4.5, which antialiasing
        // softens.
        p.scale(size / 32.0, size / 32.0);
        paint(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QPixmap Logo(int size)
{
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 48 the scale is 0.5: the outer ring of 60 units becomes 30 pixels wide and the pen 2
    // pixels.
    p.scale(size / 96.0, size / 96.0);
    p.setPen(QPen(kWine, 4));
    p.setBrush(kCream);
    p.drawEllipse(QRectF(18, 18, 60, 60));
    p.drawEllipse(QRectF(30, 30, 36, 36));
    p.drawLine(QPointF(8, 20), QPointF(8, 76));
    p.drawLine(QPointF(88, 20), QPointF(88, 76));
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 96})
        icon.addPixmap(Logo(size));
    return icon;
}

QIcon Printer()
{
    return drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));                      // paper going in
        p.setBrush(QColor(0x8a, 0x94, 0xa0));
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);        // body
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 19, 16, 10));                     // paper coming out
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3c, 0xb0, 0x4a));
        p.drawEllipse(QRectF(24, 14, 3, 3));                   // the lamp
    });
}

QIcon Calendar()
{
    return drawnIcon([](QPainter &p) {
        const QColor ink(0x40, 0x40, 0x40);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 6, 24, 23), 2, 2);          // the leaf
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0x39, 0x2b));
        p.drawRect(QRectF(5, 7, 22, 6));                       // the month band
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 3), QPointF(10, 9));            // the rings
        p.drawLine(QPointF(22, 3), QPointF(22, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int row = 0; row < 3; ++row)                      // the days
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(8 + col * 5, 16 + row * 4, 3, 2.5));
    });
}

QIcon Money()
{
    return drawnIcon([](QPainter &p) {
        p.setPen(QPen(QColor(0x8a, 0x6d, 0x10), 1.5));
        p.setBrush(QColor(0xf2, 0xc9, 0x4c));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        // A pixel size, not a point size, so the sign follows the painter's scale rather than the
        // desktop's font settings.
        QFont font;
        font.setPixelSize(20);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0x5a, 0x45, 0x05));
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("$"));
    });
}

QIcon SameSize(const QIcon &icon, int size)
{
    const QList<QSize> available = icon.availableSizes();
    // Begins at the size Qt would pick and moves up to the largest available width that is no more
    // than twice the target, so a larger picture is scaled down instead of a small one being
    // scaled up; for 24 with 16, 32 and 48 on offer, 48 is taken.
    QSize best = icon.actualSize(QSize(size, size));
    for (const QSize &s : available)
        if (s.width() > best.width() && s.width() <= size * 2)
            best = s;
    QPixmap source = icon.pixmap(best);
    // An icon that yields no pixmap is returned unchanged.
    if (source.isNull())
        return icon;
    if (source.width() != size)
        source = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = canvas(size);
    QPainter p(&pixmap);
    // KeepAspectRatio can leave a picture that is not square narrower or shorter, so it is
    // centered on the transparent square.
    p.drawPixmap((size - source.width()) / 2, (size - source.height()) / 2, source);
    p.end();
    return QIcon(pixmap);
}

QIcon WithDisabledLook(const QIcon &icon)
{
    QIcon result;
    for (int size : {16, 22, 24, 32}) {
        const QPixmap normal = icon.pixmap(QSize(size, size));
        if (normal.isNull())
            continue;
        result.addPixmap(normal, QIcon::Normal);
        QImage grey = normal.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
            for (int x = 0; x < grey.width(); ++x) {
                const int g = qGray(line[x]);
                // Each pixel becomes its grey value at 35 percent of its alpha; an opaque pixel
                // ends at alpha 89, so even grey pictures look faded.
                line[x] = qRgba(g, g, g, qAlpha(line[x]) * 35 / 100);
            }
        }
        result.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
    }
    // The given icon comes back when none of the sizes produced a pixmap.
    return result.isNull() ? icon : result;
}

} // namespace ProgramIcons
