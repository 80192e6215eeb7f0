// The stack protector's guard value and its failure handlers, built into each
// hardened program and library (pelk_hardened in the top-level CMakeLists.txt
// adds this file to every one of them).
//
// GCC's libssp defines the same symbols, but on Windows it fills the guard
// through CryptAcquireContext and CryptGenRandom: a cryptographic provider
// loaded, asked once and unloaded again in every binary as it starts (under
// Wine three more libraries mapped and some sixty round trips to its server,
// for the program and again for the kit). RtlGenRandom, in advapi32 since
// Windows XP, is the generator that provider draws from, asked directly.
// With the symbols defined here the linker never takes libssp's; its checked
// copies of the string functions (_FORTIFY_SOURCE) end in __chk_fail below.
#include <windows.h>
#include <ntsecapi.h>

#include <cstdint>

extern "C" {

// Read in the prologue and epilogue of every protected function.
void* __stack_chk_guard = nullptr;

// Not itself protected: it changes the value a protected frame would check.
// Runs with the first constructors, before main, WinMain or DllMain, while no
// protected function of this binary is on the stack.
__attribute__((constructor(101), no_stack_protector)) static void pelkSetStackGuard() {
  if (RtlGenRandom(&__stack_chk_guard, sizeof __stack_chk_guard) && __stack_chk_guard) return;
  // No generator: a value that still differs from run to run and process to
  // process, as the Visual C++ runtime makes its cookie.
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  auto value = static_cast<std::uintptr_t>(counter.QuadPart) ^ (static_cast<std::uintptr_t>(GetCurrentProcessId()) << 16) ^
               static_cast<std::uintptr_t>(GetCurrentThreadId()) ^ static_cast<std::uintptr_t>(GetTickCount()) ^
               reinterpret_cast<std::uintptr_t>(&counter);
  if (!value) value = 0xff0a0000u;  // the terminator value: a string copy stops at its bytes
  __stack_chk_guard = reinterpret_cast<void*>(value);
}

// A smashed stack or an overflowing checked copy: the process ends at once,
// as the Visual C++ runtime ends it, and nothing of it runs on.
[[noreturn]] __attribute__((no_stack_protector)) static void pelkStackSmashed() {
  EXCEPTION_RECORD record{};
  record.ExceptionCode = static_cast<DWORD>(STATUS_STACK_BUFFER_OVERRUN);  // what error reporting names
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  RaiseFailFastException(&record, nullptr, 0);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_STACK_BUFFER_OVERRUN));
  __builtin_trap();
}

// GNU's spelling of noreturn: the C library's headers declare __chk_fail
// first, with it, under _FORTIFY_SOURCE, and a later declaration may only
// repeat that spelling (clang refuses [[noreturn]] there).
__attribute__((noreturn)) void __cdecl __stack_chk_fail() { pelkStackSmashed(); }
__attribute__((noreturn)) void __cdecl __stack_chk_fail_local() { pelkStackSmashed(); }
__attribute__((noreturn)) void __cdecl __chk_fail() { pelkStackSmashed(); }

}  // extern "C"
