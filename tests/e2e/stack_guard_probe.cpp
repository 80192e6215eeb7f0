// Built as the program and the kit are (stack protector, _FORTIFY_SOURCE and
// their guard, cmake/stack_guard.cpp), for ShippedBuild's test of the guard:
//   stack_guard_probe guard <file>   writes the guard's value to <file>
//   stack_guard_probe fine           copies within a local array; exits 0
//   stack_guard_probe smash          copies past a local array's end: the
//                                    guard must end the process before the
//                                    copying function returns (exit 0 if not)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

extern "C" void* __stack_chk_guard;

namespace {

// How much to copy comes from outside the function, so neither the compiler
// nor the checked copies can know it: only the guard can catch the overflow.
volatile int g_count = 0;

__attribute__((noinline)) int copyIntoLocal(const char* from) {
  char local[16];
  // Hidden from the optimiser: where the bytes go and that they are read, so
  // it neither bounds the loop by the array nor drops the stores.
  char* to = local;
  asm volatile("" : "+r"(to));
  for (int i = 0; i < g_count; ++i) to[i] = from[i];
  asm volatile("" : : "r"(to) : "memory");
  return local[0];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"guard") == 0) {
    FILE* f = _wfopen(argv[2], L"w");
    if (!f) return 2;
    std::fprintf(f, "%p", __stack_chk_guard);
    std::fclose(f);
    return 0;
  }
  if (argc != 2) return 2;
  static char source[256];
  std::memset(source, 'x', sizeof source);
  if (std::wcscmp(argv[1], L"fine") == 0) g_count = 8;
  // Just past the array: over the guard beside it, short of the return address,
  // so without the guard the function would return as if nothing happened.
  else if (std::wcscmp(argv[1], L"smash") == 0) g_count = 16 + 2 * static_cast<int>(sizeof(void*));
  else return 2;
  copyIntoLocal(source);
  return 0;
}
