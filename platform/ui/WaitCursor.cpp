/*
 * A scoped wait cursor whose overrides are counted in a global depth. restoreDefaultCursor pops
 * them all at once and bumps a generation number, so cursors created before that skip their own
 * restore.
 */
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace {
unsigned g_generation = 0;
int g_depth = 0;
}  // namespace

namespace ui {

// Without a QApplication nothing is pushed, and the destructor does nothing.
WaitCursor::WaitCursor() : m_generation(g_generation), m_active(qApp != nullptr)
{
    if (m_active) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        ++g_depth;
    }
}

WaitCursor::~WaitCursor()
{
    if (m_active && m_generation == g_generation && g_depth > 0) {
        QApplication::restoreOverrideCursor();
        --g_depth;
    }
}

void restoreDefaultCursor()
{
    while (g_depth > 0) {
        QApplication::restoreOverrideCursor();
        --g_depth;
    }
    ++g_generation;
}

int waitCursorDepth()
{
    return g_depth;
}

}  // namespace ui
