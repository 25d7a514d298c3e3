#pragma once

#include <memory>

// The modal-dialog rule: the opener hands the window its object, calls DoModal
// (1 confirmed or saved, 2 cancelled; 2 also when the window is closed any
// other way) and unloads the window afterwards.
template <class T>
class clsIObjectDialog {
public:
    virtual ~clsIObjectDialog() = default;
    virtual void SetObject(std::shared_ptr<T> object) = 0;
    virtual int DoModal() = 0;
};

// Editors that can be opened from inside another window hide their New command there, so
// that no second record is started from within it.
class clsIEnableNew {
public:
    virtual ~clsIEnableNew() = default;
    virtual void EnableNew(bool enable) = 0;
};
