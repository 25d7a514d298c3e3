/*
 * Builds AppError values and turns any caught exception into one with a run-time error number and
 * a message.
 */
#include "platform/runtime/AppError.h"

#include <new>
#include <stdexcept>

// The what() text is built once from the description as a std::string member, so the pointer
// what() returns stays valid while the error lives.
AppError::AppError(std::int32_t number, QString description, QString source)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_what(m_description.toStdString())
{
}

AppError AppError::objectDefined(int n, const QString &description, const QString &source)
{
    return AppError(kObjectDefinedBase + n, description, source);
}

bool AppError::isLibraryError(std::int32_t number)
{
    // Strict bounds: 0x80040000 itself and 0x8004FFFF are not counted as library errors.
    return number > kObjectDefinedBase && number < kObjectDefinedLast;
}

AppError AppError::fromCurrent()
{
    return fromException(std::current_exception());
}

AppError AppError::fromException(std::exception_ptr ptr)
{
    if (!ptr)
        return AppError(kInvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    // AppError is caught before std::exception, from which it derives, so its own number survives;
    // other standard errors map to 7, 9 or 5.
    try {
        std::rethrow_exception(ptr);
    } catch (const AppError &e) {
        return e;
    } catch (const std::bad_alloc &) {
        return AppError(kOutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::out_of_range &e) {
        return AppError(kSubscriptOutOfRange,
                        QStringLiteral("Subscript out of range (%1)").arg(QString::fromUtf8(e.what())));
    } catch (const std::exception &e) {
        return AppError(kInvalidProcedureCall, QString::fromUtf8(e.what()));
    } catch (...) {
        return AppError(kInvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    }
}
