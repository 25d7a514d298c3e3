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
