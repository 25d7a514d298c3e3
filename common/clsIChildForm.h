#pragma once

#include <QString>
#include <QVariant>

// What a browse view asks of the window that hosts it: the main window, or a fake in tests.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual void SetMenuItemStates(const QString &toolName, bool enabled, bool visible) = 0;
    virtual void DisplayPopupMenu() = 0;
};

// What the main window asks of a browse view. Every view implements it; an
// operation a view has nothing to do for stays empty. The main window uses none
// of the results.
class clsIChildForm {
public:
    virtual ~clsIChildForm() = default;

    virtual void ComposeMail() {}
    virtual bool CopyItem() { return false; }
    virtual bool CreateAccount() { return false; }
    virtual void Customize() {}
    virtual bool DeleteItem() { return false; }
    // Shows the view inside the host and sets the host's command tools (SetMenuItemStates).
    virtual void Display(ViewHost *objHost) { (void)objHost; }
    virtual bool EditItem() { return false; }
    virtual QVariant EnableAutoPreview(bool on)
    {
        (void)on;
        return {};
    }
    virtual void EnableFiltering(bool on) { (void)on; }
    virtual void EnableGrouping(bool on) { (void)on; }
    virtual void GoToWeb() {}
    virtual void Hide() {}
    virtual bool NewItem() { return false; }
    virtual bool PrintItem() { return false; }
    virtual void RefreshView() {}
    virtual void WriteLetter() {}
};
