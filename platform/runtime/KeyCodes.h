#pragma once

#include <Qt>

// Key codes and shift states as the windows' and components' key handlers expect them
// (Delete is 46, the Ctrl bit of the shift state is 2). One table for every control.
namespace VbKeys {
constexpr int kShiftMask = 1;
constexpr int kCtrlMask = 2;
constexpr int kAltMask = 4;

constexpr int kBack = 8;
constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kInsert = 45;
constexpr int kDelete = 46;
constexpr int kF1 = 112;

// The key code of a Qt key (Shift+Tab is Tab with the Shift bit) ; letters as upper-case ASCII,
// digits as ASCII; 0 when unknown.
int keyCode(int qtKey);
int shiftState(Qt::KeyboardModifiers modifiers);
// Mouse button as the run time numbers it: 1 left, 2 right, 4 middle.
int mouseButton(Qt::MouseButton button);
}  // namespace VbKeys
