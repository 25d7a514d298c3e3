#pragma once

// What a component library exports, with C linkage, for the registry to find.
//
//   QObject *FeastoraCreateObject(const char *className, QObject *parent);
//       A new object of the class, or nullptr when the library has no such class.
//   int DllRegisterServer(void);    0 on success; writes its registrations
//   int DllUnregisterServer(void);  0 on success; removes them
class QObject;

extern "C" {
using FeastoraCreateObjectFn = QObject *(*)(const char *className, QObject *parent);
using FeastoraServerFn = int (*)();
}

namespace com {
inline constexpr const char *kCreateObjectSymbol = "FeastoraCreateObject";
inline constexpr const char *kRegisterServerSymbol = "DllRegisterServer";
inline constexpr const char *kUnregisterServerSymbol = "DllUnregisterServer";
}
