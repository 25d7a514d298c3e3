#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>

class QPainter;

// The program's own pictures, drawn here so that they look the same on every desktop: the
// logo (splash, about window, the icon of every window) and the tools that the desktop's
// stock icons show wrongly or in odd sizes. Every icon is drawn afresh in device pixels for
// the size asked, so it is sharp and of its full size at any pixel ratio of the screen.
namespace ProgramIcons {

// An icon painted on a grid x grid square (the painter is scaled to the size asked).
QIcon Drawn(int grid, const std::function<void(QPainter &)> &paint);

// The logo at size x size pixels of the screen (device pixels times its pixel ratio).
QPixmap Logo(int size);
// The logo as the icon of every window.
QIcon ProgramIcon();
// A printer, for the Print tool.
QIcon Printer();
// A coin with a dollar sign, for Receivables.
QIcon Money();
// A calendar leaf, for the buttons that choose a date range.
QIcon Calendar();
// The icon filling its square at every size (a smaller picture is scaled up), so that every
// button of a bar shows its icon in the same size; size is the bar's size of its buttons.
QIcon SameSize(const QIcon &icon, int size);

// The icon with a disabled look that cannot be mistaken for the normal one (faded out),
// also for pictures that are grey already.
QIcon WithDisabledLook(const QIcon &icon);

}  // namespace ProgramIcons
