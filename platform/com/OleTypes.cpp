/*
 * Converts automation colours and dates to Qt types and back. An OLE colour is either a packed RGB
 * value or a system-colour index, and the index is looked up in a palette role. Dates are stored
 * as local-midnight date-times. dateOf accepts dates, date-times, numeric day numbers and date
 * text.
 */
#include "platform/com/OleTypes.h"

#include "platform/runtime/DateTime.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace com {

QColor systemColorValue(int index, const QPalette *palette)
{
    // A null palette means the application palette, which is copied here.
    const QPalette pal = palette ? *palette : QGuiApplication::palette();
    switch (index) {
    // Several indexes share a role; for example, ColorScrollBar and the border colours all give
    // the Button colour.
    case ColorWindow:
        return pal.color(QPalette::Base);
    case ColorWindowText:
    case ColorMenuText:
        return pal.color(QPalette::Text);
    case ColorMenu:
        return pal.color(QPalette::Window);
    case ColorButtonFace:
    case ColorScrollBar:
    case ColorActiveBorder:
    case ColorInactiveBorder:
        return pal.color(QPalette::Button);
    case ColorButtonText:
        return pal.color(QPalette::ButtonText);
    case ColorButtonShadow:
        return pal.color(QPalette::Dark);
    case Color3DDarkShadow:
        return pal.color(QPalette::Shadow);
    case ColorButtonHighlight:
        return pal.color(QPalette::Light);
    case Color3DLight:
        return pal.color(QPalette::Midlight);
    case ColorGrayText:
    case ColorInactiveCaptionText:
        return pal.color(QPalette::Disabled, QPalette::Text);
    case ColorHighlight:
    case ColorActiveCaption:
        return pal.color(QPalette::Highlight);
    case ColorHighlightText:
    case ColorCaptionText:
        return pal.color(QPalette::HighlightedText);
    case ColorAppWorkspace:
    case ColorInactiveCaption:
        return pal.color(QPalette::Mid);
    case ColorInfoText:
        return pal.color(QPalette::ToolTipText);
    case ColorInfoBackground:
        return pal.color(QPalette::ToolTipBase);
    case ColorWindowFrame:
    case ColorBackground:
        return pal.color(QPalette::WindowText);
    default:
        // An index outside the table falls back to the text colour.
        return pal.color(QPalette::Text);
    }
}

QColor toQColor(OleColor color, const QPalette *palette)
{
    // The top byte 0x80 marks a system colour and only the low byte is the index. For example,
    // 0x8000000F gives index 15, ColorButtonFace, which is the Button role. Any other top byte is
    // read as RGB with the top byte ignored.
    if ((color & 0xFF000000u) == 0x80000000u)
        return systemColorValue(static_cast<int>(color & 0xFFu), palette);
    // The layout is 0x00BBGGRR; for example, 0x000080FF gives red 255, green 128 and blue 0.
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

OleColor toOleColor(const QColor &color)
{
    // toRgb first converts colours held in other specs, such as HSV. Alpha is dropped and the top
    // byte stays 0, so the result is never a system colour.
    const QColor rgb = color.toRgb();
    return static_cast<OleColor>(rgb.red()) | (static_cast<OleColor>(rgb.green()) << 8)
        | (static_cast<OleColor>(rgb.blue()) << 16);
}

QVariant dateVariant(const QDate &date)
{
    // An invalid date gives an empty variant.
    if (!date.isValid())
        return {};
    return QDateTime(date, QTime(0, 0));
}

std::optional<QDate> dateOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? std::optional(value.toDate()) : std::nullopt;
    case QMetaType::QDateTime:
        // Only the date part of a date-time is kept.
        return value.toDateTime().isValid() ? std::optional(value.toDateTime().date()) : std::nullopt;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const double days = value.toDouble();
        // NaN and infinities are rejected before the day-number conversion.
        if (!std::isfinite(days))
            return std::nullopt;
        const QDateTime dt = vb::fromOADate(days);
        // Any fraction of a day, which is the time, is dropped.
        return dt.isValid() ? std::optional(dt.date()) : std::nullopt;
    }
    case QMetaType::QString:
        return vb::parseDate(value.toString());
    // Other types, including bool and unsigned int, give no date.
    default:
        return std::nullopt;
    }
}

}  // namespace com
