#pragma once

// Shows the hourglass while it lives: { ui::WaitCursor wait; ...long work... }
namespace ui {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    unsigned m_generation;
    bool m_active;
};

// Back to the default arrow at once, whatever guards are still alive (failure
// reporting does this before it shows its message). Those guards then restore nothing.
void restoreDefaultCursor();
// How many wait cursors are in effect.
int waitCursorDepth();

}  // namespace ui
