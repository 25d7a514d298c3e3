#pragma once

#include <QString>

// The program's version information.
namespace AppInfo {

inline QString CompanyName()
{
    return QStringLiteral("FEASTORA Software");
}

inline QString LegalCopyright()
{
    return QStringLiteral("Copyright \u00A9 FEASTORA Software. All rights reserved.");
}

inline int Major()
{
    return FEASTORA_VERSION_MAJOR;
}
inline int Minor()
{
    return FEASTORA_VERSION_MINOR;
}
inline int Revision()
{
    return FEASTORA_VERSION_PATCH;
}

}  // namespace AppInfo
