#pragma once

#include <cstdint>

class QObject;

// What the today page asks of its host: open a view or a record from a link.
// Section and item types: 0 events, 5 tasks.
class clsITodayHost {
public:
    virtual ~clsITodayHost() = default;

    // The second argument is passed as none and not used.
    virtual void TodayDisplaySection(std::int32_t sectionType, QObject *unused = nullptr)
    {
        (void)sectionType;
        (void)unused;
    }
    // The editor's result (1 saved, 2 cancelled); 0 for other types.
    virtual std::int32_t TodayDisplayItem(std::int32_t itemType, std::int32_t key)
    {
        (void)itemType;
        (void)key;
        return 0;
    }
};
