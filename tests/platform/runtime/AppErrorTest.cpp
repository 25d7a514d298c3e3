/*
 * Checks AppError's numbers: which values fall in the library band, whose two ends 0x80040000 and
 * 0x8004FFFF lie outside it, and what number AppError::fromCurrent gives for the exception in
 * flight. An AppError keeps its own number, and other exceptions, and values that are not
 * exceptions, get fixed numbers.
 */
#include "platform/runtime/AppError.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(AppError, LibraryBandExcludesItsBounds)
{
    struct Case {
        std::int32_t number;
        bool library;
    };
    const Case cases[] = {
        {static_cast<std::int32_t>(0x80040000u), false},
        {static_cast<std::int32_t>(0x80040001u), true},
        {AppError::kSignInRequired, true},
        {static_cast<std::int32_t>(0x8004FFFEu), true},
        {static_cast<std::int32_t>(0x8004FFFFu), false},
        {91, false},
        {445, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppError::isLibraryError(c.number), c.library) << c.number;
    EXPECT_EQ(AppError::kSignInRequired, -2147211504);
}

TEST(AppError, MapsForeignExceptions)
{
    // Runs the thrower and reads the number fromCurrent gives inside the catch, while the
    // exception is still current; 0 means nothing was thrown.
    auto numberOf = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return AppError::fromCurrent().number();
        }
        return 0;
    };
    EXPECT_EQ(numberOf([] { throw std::bad_alloc(); }), 7);
    EXPECT_EQ(numberOf([] { throw std::out_of_range("x"); }), 9);
    EXPECT_EQ(numberOf([] { throw std::runtime_error("x"); }), 5);
    EXPECT_EQ(numberOf([] { throw 42; }), 5);
    EXPECT_EQ(numberOf([] { throw AppError(91, "Object variable not set"); }), 91);
}
