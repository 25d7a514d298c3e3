#pragma once

#include "ftora700/clsUsers.h"

#include <memory>

// The sign-in switch and the users with their levels, as one unit of work: the
// application hands out a freshly loaded object at each request, the security dialogs
// change it in memory, and Save stores all of it in one transaction (system
// administrators only).
class clsSecurity {
public:
    clsSecurity();

    bool Enabled() const { return m_enabled; }
    // Switching sign-in on needs a system administrator with a password.
    void setEnabled(bool enabled);
    std::shared_ptr<clsUsers> Users() const { return m_users; }
    bool IsDirty() const;

    void Save();

    // Reads the switch and the users (the application calls this).
    void Load();

private:
    bool m_enabled = false;
    bool m_storedEnabled = false;
    std::shared_ptr<clsUsers> m_users;
};
