#pragma once

// What a component library exports, with C linkage, for the registry to find.
//
//   QObject *FeastoraCreateObject(const char *className, QObject *parent);
//       A new object of the class, or nullptr when the library has no such class.
//   const com::TypeLibraryDesc *FeastoraGetTypeLibrary(void);
//       The type library compiled into the library (optional).
//   int DllRegisterServer(void);    0 on success; writes its registrations
//   int DllUnregisterServer(void);  0 on success; removes them
//   int DllCanUnloadNow(void);      0 when no object of the library is alive, else 1
class QObject;
namespace com {
struct TypeLibraryDesc;
}  // namespace com

extern "C" {
using FeastoraCreateObjectFn = QObject *(*)(const char *className, QObject *parent);
using FeastoraServerFn = int (*)();
using FeastoraGetTypeLibraryFn = const com::TypeLibraryDesc *(*)();
}

namespace com {
inline constexpr const char *kCreateObjectSymbol = "FeastoraCreateObject";
inline constexpr const char *kGetTypeLibrarySymbol = "FeastoraGetTypeLibrary";
inline constexpr const char *kRegisterServerSymbol = "DllRegisterServer";
inline constexpr const char *kUnregisterServerSymbol = "DllUnregisterServer";
inline constexpr const char *kCanUnloadNowSymbol = "DllCanUnloadNow";

// Status codes of self-registration.
inline constexpr int kSelfRegOk = 0;
inline constexpr int kSelfRegTypeLibFailed = static_cast<int>(0x80040200u);
inline constexpr int kSelfRegClassFailed = static_cast<int>(0x80040201u);
// Status codes of enumerators.
inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFalse = 1;
inline constexpr int kStatusUnexpected = static_cast<int>(0x8000FFFFu);
inline constexpr int kStatusOutOfMemory = static_cast<int>(0x8007000Eu);
inline constexpr int kStatusInvalidArgument = static_cast<int>(0x80070057u);
}  // namespace com
