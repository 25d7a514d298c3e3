#pragma once

#include "common/modCommon.h"
#include "platform/runtime/AppError.h"

#include <QString>

namespace modCommon {

// For a catch block around an edit that the library confirms: broken rules (445) are listed
// by ShowBrokenRules from the object's own rules, every other failure goes to HandleError.
template <class Object>
void ReportEditFailure(const QString &procedureName, const Object &object)
{
    bool listed = false;
    try {
        if (AppError::fromCurrent().number() == AppError::kBrokenRules) {
            auto rules = object.BrokenRules();
            if (rules && rules->Count() > 0) {
                ShowBrokenRules(*rules);
                listed = true;
            }
        }
    } catch (...) {
    }
    if (!listed)
        HandleError(procedureName);
}

}  // namespace modCommon
