/*
 * Translates Qt key, modifier and mouse-button values into the numeric codes that the key and
 * mouse handlers take, using the constants of the header. Each function is a pure mapping that
 * returns 0 for anything it does not know, so callers can pass every event through unchanged.
 */
#include "platform/runtime/KeyCodes.h"

namespace VbKeys {

int keyCode(int qtKey)
{
    // Qt numbers letters, digits and F1-F24 contiguously, so an offset from the first member gives
    // the code: Qt::Key_F5 gives kF1 + 4 = 116.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return kF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return kBack;
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab; it maps to plain Tab, and the Shift bit comes from shiftState.
    case Qt::Key_Backtab:
        return kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kReturn;
    case Qt::Key_Escape:
        return kEscape;
    case Qt::Key_Space:
        return kSpace;
    case Qt::Key_PageUp:
        return kPageUp;
    case Qt::Key_PageDown:
        return kPageDown;
    case Qt::Key_End:
        return kEnd;
    case Qt::Key_Home:
        return kHome;
    case Qt::Key_Left:
        return kLeft;
    case Qt::Key_Up:
        return kUp;
    case Qt::Key_Right:
        return kRight;
    case Qt::Key_Down:
        return kDown;
    case Qt::Key_Insert:
        return kInsert;
    case Qt::Key_Delete:
        return kDelete;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        return 0;
    }
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    int s = 0;
    // Bits combine: Ctrl+Shift gives kCtrlMask | kShiftMask = 3.
    if (modifiers & Qt::ShiftModifier)
        s |= kShiftMask;
    if (modifiers & Qt::ControlModifier)
        s |= kCtrlMask;
    if (modifiers & Qt::AltModifier)
        s |= kAltMask;
    return s;
}

int mouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

}  // namespace VbKeys
