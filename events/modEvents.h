#pragma once

#include <memory>

class QLabel;
class QWidget;
class clsAccount;

// The windows of event management, registered by form name for the main program, and what
// several of them do alike.
namespace modEvents {
void RegisterForms();

// The account editor opened from inside an event window: without New, on the account; its
// DoModal result (1 when the account was changed).
int EditAccountFromEvent(QWidget *owner, const std::shared_ptr<clsAccount> &account);

// The company's names of the four event times (arrive, start, end, depart) on their labels.
void SetTimeLabels(QLabel *time1, QLabel *time2, QLabel *time3, QLabel *time4);
}  // namespace modEvents
