#pragma once

#include <QColor>
#include <QDate>
#include <QVariant>

#include <cstdint>
#include <optional>

class QPalette;

// Automation value types: colours (OLE_COLOR) and dates.
namespace com {

// OLE_COLOR: 0x00BBGGRR for a colour; 0x800000nn for system colour nn.
using OleColor = std::uint32_t;

enum SystemColor : int {
    ColorScrollBar = 0,
    ColorBackground = 1,
    ColorActiveCaption = 2,
    ColorInactiveCaption = 3,
    ColorMenu = 4,
    ColorWindow = 5,
    ColorWindowFrame = 6,
    ColorMenuText = 7,
    ColorWindowText = 8,
    ColorCaptionText = 9,
    ColorActiveBorder = 10,
    ColorInactiveBorder = 11,
    ColorAppWorkspace = 12,
    ColorHighlight = 13,
    ColorHighlightText = 14,
    ColorButtonFace = 15,
    ColorButtonShadow = 16,
    ColorGrayText = 17,
    ColorButtonText = 18,
    ColorInactiveCaptionText = 19,
    ColorButtonHighlight = 20,
    Color3DDarkShadow = 21,
    Color3DLight = 22,
    ColorInfoText = 23,
    ColorInfoBackground = 24
};

inline constexpr OleColor systemColor(SystemColor index)
{
    return 0x80000000u | static_cast<OleColor>(index);
}

// The colour of a system colour index, taken from the palette (the application's when none).
QColor systemColorValue(int index, const QPalette *palette = nullptr);
// An OLE colour as a QColor; system colours come from the palette.
QColor toQColor(OleColor color, const QPalette *palette = nullptr);
// 0x00BBGGRR.
OleColor toOleColor(const QColor &color);

// Dates: a variant holding a date is a QDateTime at local midnight (the automation
// date type carries no zone). Reads dates, date-times, automation day numbers and
// date texts in the program's short form.
QVariant dateVariant(const QDate &date);
std::optional<QDate> dateOf(const QVariant &value);

}  // namespace com
