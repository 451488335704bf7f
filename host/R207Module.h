#pragma once
// The module's entry points as a host finds them with dlsym, in the order the host calls them:
// load the library, write the session rows and call DBSync with its connection handle, call
// Ex_F_RRelatorioSaldoEstoqueV2 whenever the user asks for the report, call LibExit, unload.
// The host creates its QApplication before loading the library. Errors of the entry points reach
// the caller as C++ exceptions (std::exception; what() is the message for the user).

#include <cstdint>

extern "C" {
// The second argument is the host's connection handle; the others are ignored.
using DBSyncFunction = void (*)(std::int32_t, std::int32_t, std::int32_t);
// The first argument is ignored; any second argument other than 0 shows the form modally.
using Ex_F_RRelatorioSaldoEstoqueV2Function = void (*)(std::int32_t, std::uint8_t);
using LibExitFunction = void (*)();
}

inline constexpr const char* kDBSyncSymbol = "DBSync";
inline constexpr const char* kReportSymbol = "Ex_F_RRelatorioSaldoEstoqueV2";
inline constexpr const char* kLibExitSymbol = "LibExit";
