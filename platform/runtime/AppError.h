#pragma once

#include <QString>

#include <cstdint>
#include <exception>
#include <string>

// The one exception type of the system. Numbers follow the run time's rules:
// the business library's own errors are "object-defined" (0x80040000 + n),
// broken validation rules are the plain number 445, and every other C++
// exception is mapped to a run-time error number by AppError::fromCurrent().
class AppError : public std::exception {
public:
    static constexpr std::int32_t kObjectDefinedBase = static_cast<std::int32_t>(0x80040000u);
    static constexpr std::int32_t kObjectDefinedLast = static_cast<std::int32_t>(0x8004FFFFu);
    static constexpr std::int32_t kBrokenRules = 445;
    static constexpr std::int32_t kOutOfMemory = 7;
    static constexpr std::int32_t kSubscriptOutOfRange = 9;
    static constexpr std::int32_t kInvalidProcedureCall = 5;
    static constexpr std::int32_t kObjectVariableNotSet = 91;
    static constexpr std::int32_t kTypeMismatch = 13;
    static constexpr std::int32_t kCancel = 32755;  // a cancelled common dialog
    // Object-defined error 10000: somebody has to sign in first.
    static constexpr std::int32_t kSignInRequired = kObjectDefinedBase + 10000;

    AppError() = default;
    AppError(std::int32_t number, QString description, QString source = {});

    // 0x80040000 + n with a sentence for the user.
    static AppError objectDefined(int n, const QString &description, const QString &source = {});
    // The error in flight inside a catch block, whatever its type.
    static AppError fromCurrent();
    static AppError fromException(std::exception_ptr ptr);

    // True strictly between 0x80040000 and 0x8004FFFF: the library's own errors.
    static bool isLibraryError(std::int32_t number);
    bool isLibraryError() const { return isLibraryError(m_number); }

    std::int32_t number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }

    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::int32_t m_number = 0;
    QString m_description;
    QString m_source;
    std::string m_what;
};
