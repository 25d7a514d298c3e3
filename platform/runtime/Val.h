#pragma once

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Twips.h"

#include <QString>

namespace vb {

// The leading number of a text, by VB's rules: blanks, tabs and line feeds are
// skipped anywhere; "&H"/"&O" give hexadecimal/octal; the scan stops at the
// first character that cannot continue the number; no number gives 0.
// Val("  1 2 3abc") = 123, Val("&HFF") = 255, Val("1.5e2x") = 150, Val("abc") = 0.
double Val(const QString &text);

}  // namespace vb
