#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn here so that they look the same on every desktop: the
// logo (splash, about window, the icon of every window) and the tools that the desktop's
// stock icons show wrongly or in odd sizes.
namespace ProgramIcons {

// The logo at size x size pixels.
QPixmap Logo(int size);
// The logo as the icon of every window.
QIcon ProgramIcon();
// A printer, for the Print tool.
QIcon Printer();
// A coin with a dollar sign, for Receivables.
QIcon Money();
// A calendar leaf, for the buttons that choose a date range.
QIcon Calendar();
// The icon drawn on a square of size x size (a smaller picture is scaled up), so that every
// button of a bar shows its icon in the same size.
QIcon SameSize(const QIcon &icon, int size);

// The icon with a disabled look that cannot be mistaken for the normal one (faded out),
// also for pictures that are grey already.
QIcon WithDisabledLook(const QIcon &icon);

} // namespace ProgramIcons
