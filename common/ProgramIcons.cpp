/*
 * Draws the program's pictures on demand instead of shipping image files. Each public function
 * hands a render callback to DrawnEngine, a QIconEngine that calls it for the exact square size in
 * device pixels that Qt asks for. Drawn scales a painter so that a picture laid out on a fixed
 * grid fills n x n pixels. SameSize and WithDisabledLook wrap an existing icon by drawing its own
 * pixmap centred on a transparent square. A disabled picture is either the normal one passed
 * through a grey, faded filter, when the engine was built with fading on, or whatever the render
 * callback gives for the Disabled mode.
 */
#include "common/ProgramIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

namespace ProgramIcons {

namespace {

// Outline and fill colours of the logo drawn by paintLogo.
const QColor kWine(0x6b, 0x1d, 0x2a);
const QColor kCream(0xf6, 0xef, 0xe3);

// Every render starts from this fully transparent square, so whatever is left unpainted stays
// see-through.
QPixmap canvas(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Never below 1, and exactly 1 while no QApplication exists, so Logo can be called before the
// application object is made.
qreal screenRatio()
{
    return qApp ? std::max<qreal>(1.0, qApp->devicePixelRatio()) : 1.0;
}

// The faded grey look of a disabled picture.
QPixmap faded(const QPixmap &normal)
{
    // Converting to ARGB32 first lets each scanline be read as a row of QRgb. Each pixel becomes
    // its grey value, and its alpha is cut to 35 percent with integer division: opaque 255 becomes
    // 89.
    QImage grey = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]) * 35 / 100);
        }
    }
    return QPixmap::fromImage(grey);
}

// An icon drawn afresh for every size it is asked for, in device pixels, so that it is
// sharp and of its full size at any pixel ratio of the screen.
class DrawnEngine : public QIconEngine {
public:
    // render(n, mode): the picture on n x n device pixels.
    using Render = std::function<QPixmap(int, QIcon::Mode)>;
    // The engine holds only the callback and the fade flag. clone copies both, so every copy of
    // the icon renders the same picture.
    DrawnEngine(Render render, bool fadeWhenDisabled) : m_render(std::move(render)), m_fade(fadeWhenDisabled) {}

    QIconEngine *clone() const override { return new DrawnEngine(*this); }
    // Always square, on the smaller side: a request of 32x24 gives 24x24.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int n = std::min(size.width(), size.height());
        return QSize(n, n);
    }
    // These sizes are advertised to Qt only; pixmap draws whatever size it is asked for.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const int n = std::min(size.width(), size.height());
        if (n <= 0)
            return {};
        // When fading, the callback is asked for the Normal picture so that the grey comes from
        // full colour. Otherwise the mode goes through unchanged, which lets SameSize fetch the
        // source icon's own disabled picture.
        const bool fade = mode == QIcon::Disabled && m_fade;
        QPixmap pixmap = m_render(n, fade ? QIcon::Normal : mode);
        // Ratio 1 makes the pixmap's size count in device pixels, as the engine's sizes do.
        pixmap.setDevicePixelRatio(1.0);
        return fade ? faded(pixmap) : pixmap;
    }
    // Draws side times the device's ratio in device pixels and tags the pixmap with that ratio, so
    // it covers side logical pixels, centred. For example, a 40x32 rect at ratio 2 gives side 32,
    // a 64x64 pixmap and an x offset of 4.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        QPixmap pm = pixmap(QSize(side, side) * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(
            QRect(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side), pm);
    }
    QString key() const override { return QStringLiteral("FeastoraDrawn"); }

private:
    Render m_render;
    bool m_fade;
};

QIcon drawnIcon(DrawnEngine::Render render, bool fadeWhenDisabled)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new DrawnEngine(std::move(render), fadeWhenDisabled));
}

// The icon's own picture at n x n device pixels, a smaller one scaled up, centred.
QPixmap sourceAt(const QIcon &icon, int n, QIcon::Mode mode = QIcon::Normal)
{
    // Asking at ratio 1.0 keeps the sizes in device pixels, and a null picture gives an empty
    // square. The picture is scaled only when neither side equals n: a 16x16 picture asked at 32
    // becomes 32x32, while a 32x20 one is kept and centred with 6 pixels above and below.
    QPixmap source = icon.pixmap(QSize(n, n), 1.0, mode);
    if (source.isNull())
        return canvas(n);
    source.setDevicePixelRatio(1.0);
    if (source.width() != n && source.height() != n)
        source = source.scaled(n, n, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap = canvas(n);
    QPainter p(&pixmap);
    p.drawPixmap((n - source.width()) / 2, (n - source.height()) / 2, source);
    p.end();
    return pixmap;
}

}  // namespace

namespace {

// Coordinates are on the 96-unit grid that ProgramIcon passes to Drawn.
void paintLogo(QPainter &p)
{
    p.setPen(QPen(kWine, 4));
    p.setBrush(kCream);
    p.drawEllipse(QRectF(18, 18, 60, 60));
    p.drawEllipse(QRectF(30, 30, 36, 36));
    p.drawLine(QPointF(8, 20), QPointF(8, 76));
    p.drawLine(QPointF(88, 20), QPointF(88, 76));
}

}  // namespace

// The painter is scaled by n/grid, so a grid-32 picture asked at 48 pixels is drawn at 1.5 times.
// Antialiasing is needed because scaled lines fall between pixels. Fading is on for every icon
// made this way.
QIcon Drawn(int grid, const std::function<void(QPainter &)> &paint)
{
    return drawnIcon(
        [grid, paint](int n, QIcon::Mode) {
            QPixmap pixmap = canvas(n);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(n / double(grid), n / double(grid));
            paint(p);
            p.end();
            return pixmap;
        },
        true);
}

// Renders size times the screen ratio in device pixels, then tags the pixmap with that ratio: size
// 64 on a 2x screen gives 128x128 device pixels shown as 64 logical pixels.
QPixmap Logo(int size)
{
    const qreal ratio = screenRatio();
    QPixmap pixmap = ProgramIcon().pixmap(QSize(size, size) * ratio, 1.0);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// Each call builds a new icon from paintLogo.
QIcon ProgramIcon()
{
    return Drawn(96, paintLogo);
}

QIcon Printer()
{
    // Drawn on a 32-unit grid; the pen widths scale with the picture.
    return Drawn(32, [](QPainter &p) {
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));  // paper going in
        p.setBrush(QColor(0x8a, 0x94, 0xa0));
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);  // body
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 19, 16, 10));  // paper coming out
        p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3c, 0xb0, 0x4a));
        p.drawEllipse(QRectF(24, 14, 3, 3));  // the lamp
    });
}

QIcon Calendar()
{
    return Drawn(32, [](QPainter &p) {
        const QColor ink(0x40, 0x40, 0x40);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 6, 24, 23), 2, 2);  // the leaf
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0x39, 0x2b));
        p.drawRect(QRectF(5, 7, 22, 6));  // the month band
        p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 3), QPointF(10, 9));  // the rings
        p.drawLine(QPointF(22, 3), QPointF(22, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // Twelve day cells in 3 rows of 4, spaced 5 units across and 4 down, from (8,16) to the
        // last one ending at (26,26.5), inside the leaf that ends at 29.
        for (int row = 0; row < 3; ++row)  // the days
            for (int col = 0; col < 4; ++col)
                p.drawRect(QRectF(8 + col * 5, 16 + row * 4, 3, 2.5));
    });
}

QIcon Money()
{
    return Drawn(32, [](QPainter &p) {
        p.setPen(QPen(QColor(0x8a, 0x6d, 0x10), 1.5));
        p.setBrush(QColor(0xf2, 0xc9, 0x4c));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont font;
        // The pixel size is in grid units, so the sign scales with the painter like the circle.
        font.setPixelSize(20);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0x5a, 0x45, 0x05));
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("$"));
    });
}

QIcon SameSize(const QIcon &icon, int size)
{
    // The engine draws every size it is asked for, so size is not needed. Fading is off, so a
    // Disabled request reaches the source icon and uses its own disabled picture.
    Q_UNUSED(size);
    // A null icon is returned as it is rather than wrapped in an empty square.
    if (icon.isNull())
        return icon;
    return drawnIcon([icon](int n, QIcon::Mode mode) { return sourceAt(icon, n, mode); }, false);
}

QIcon WithDisabledLook(const QIcon &icon)
{
    if (icon.isNull())
        return icon;
    // The same wrapper with fading on: the disabled picture is the grey, faded normal picture
    // rather than the source icon's own.
    return drawnIcon([icon](int n, QIcon::Mode mode) { return sourceAt(icon, n, mode); }, true);
}

}  // namespace ProgramIcons
