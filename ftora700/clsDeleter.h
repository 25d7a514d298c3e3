#pragma once

#include <QVariant>

// Deletes one record with its dependants, in one transaction. The signed-in user needs
// level 1 in the record's area (tasks need no right). A record that others still use is
// refused with a sentence that says why, and nothing is deleted.
class clsDeleter {
public:
    enum ObjectType {
        Event = 1,  // with its lines, payments, reservations and tasks
        Task = 2,
        Contact = 3,  // with its tasks
        Account = 4,  // with its contacts (and their tasks); refused while events use it
        Employee = 5,  // refused while accounts or events name the employee as salesperson
        Venue = 6,  // refused while reservations use it
        SelectionItem = 7,
        SelectionCategory = 8,  // key: the category's key text; refused for a top-level
            // category or one that still holds items or sub-categories
        Reservation = 9,
    };

    // key: the record's number (a number, or its text, also with the collections' "*"),
    // for a selection category its key text.
    void Delete(int objectType, const QVariant &key);
};
