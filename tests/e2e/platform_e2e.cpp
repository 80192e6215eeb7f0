// The tests run the build we ship: the program and kit beside the test
// executable are of this build's machine (i686 for the shipped build), the
// kit's entry point keeps the 32-bit calling convention callers compile
// against.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "harness.h"
#include "older_systems.h"
#include "pelk_kit/skinh.h"

namespace {

#if defined(__i386__) || defined(_M_IX86)
constexpr WORD kThisMachine = IMAGE_FILE_MACHINE_I386;
#else
constexpr WORD kThisMachine = IMAGE_FILE_MACHINE_AMD64;
#endif

TEST(ShippedBuild, ProgramAndKitAreBuiltForThisMachine) {
  const std::wstring program = e2e::programPath();
  const std::wstring kit = TEXT(PELK_KIT_DLL);
  std::printf("program under test: %ls (PE machine 0x%x)\n", program.c_str(), e2e::peMachine(program));
  std::printf("kit under test: %ls (PE machine 0x%x)\n", kit.c_str(), e2e::peMachine(kit));
  EXPECT_EQ(e2e::peMachine(program), kThisMachine);
  EXPECT_EQ(e2e::peMachine(kit), kThisMachine);
  // What the program carries is what it writes: the same machine again.
  e2e::Program p;
  ASSERT_TRUE(p.started());
  const std::wstring written = p.folder() + L"\\" + e2e::kitFileName();
  ASSERT_TRUE(e2e::waitUntil([&] { return GetFileAttributesW(written.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000));
  EXPECT_EQ(e2e::peMachine(written), kThisMachine);
}

// What a PE file imports by its import directory, read from the file (RVAs
// turned into file offsets through the section table): each library, in
// lower case, with the functions it gives by name; empty when the file is
// not a PE image.
struct Import {
  std::string library;
  std::vector<std::string> functions;
};
std::vector<Import> importsOf(const std::wstring& path) {
  std::vector<Import> imports;
  const std::optional<std::string> bytes = e2e::fileBytes(path);
  if (!bytes || bytes->size() < 64) return imports;
  const std::string& f = *bytes;
  auto read = [&](std::size_t at, auto& value) {
    if (at > f.size() || f.size() - at < sizeof value) return false;
    std::memcpy(&value, f.data() + at, sizeof value);
    return true;
  };
  DWORD nt = 0;
  IMAGE_FILE_HEADER file{};
  if (!read(60, nt) || !read(nt + 4, file)) return imports;
  const std::size_t optional = nt + 4 + sizeof(IMAGE_FILE_HEADER);
  WORD magic = 0;
  read(optional, magic);
  const bool wide = magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
  IMAGE_DATA_DIRECTORY directory{};
  const std::size_t directories = optional + (wide ? 112 : 96);
  if (!read(directories + IMAGE_DIRECTORY_ENTRY_IMPORT * sizeof(IMAGE_DATA_DIRECTORY), directory)) return imports;
  auto offsetOf = [&](DWORD rva) -> std::size_t {
    for (WORD i = 0; i < file.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER section{};
      if (!read(optional + file.SizeOfOptionalHeader + i * sizeof(IMAGE_SECTION_HEADER), section)) break;
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
        return rva - section.VirtualAddress + section.PointerToRawData;
    }
    return f.size();
  };
  for (std::size_t at = offsetOf(directory.VirtualAddress);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    IMAGE_IMPORT_DESCRIPTOR entry{};
    if (!read(at, entry) || entry.Name == 0) break;
    const std::size_t name = offsetOf(entry.Name);
    if (name >= f.size()) break;
    Import import{f.c_str() + name, {}};
    for (char& c : import.library) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The lookup table: one pointer-sized entry per function, by ordinal
    // when its top bit is set, else the RVA of a hint and a name.
    const DWORD lookup = entry.OriginalFirstThunk ? entry.OriginalFirstThunk : entry.FirstThunk;
    for (std::size_t thunk = offsetOf(lookup);; thunk += wide ? 8 : 4) {
      std::uint64_t value = 0;
      if (wide) {
        if (!read(thunk, value)) break;
      } else {
        std::uint32_t narrow = 0;
        if (!read(thunk, narrow)) break;
        value = narrow;
      }
      if (value == 0) break;
      const bool byOrdinal = wide ? (value >> 63) != 0 : (value >> 31) != 0;
      if (byOrdinal) continue;
      const std::size_t hint = offsetOf(static_cast<DWORD>(value));
      if (hint + 2 >= f.size()) break;
      import.functions.emplace_back(f.c_str() + hint + 2);
    }
    imports.push_back(std::move(import));
  }
  return imports;
}

std::vector<std::string> importedLibraries(const std::wstring& path) {
  std::vector<std::string> names;
  for (const Import& i : importsOf(path)) names.push_back(i.library);
  return names;
}

// The libraries the program needs only after its window shows (the shell for
// the tray icon, OLE for the browser control, the multimedia timer) are
// looked up when first used: imported, each would be loaded and initialised
// before the program's first line runs, and start-up would wait for them.
TEST(ShippedBuild, ImportsNoShellOleOrMultimediaLibrary) {
  const std::vector<std::string> imported = importedLibraries(e2e::programPath());
  ASSERT_FALSE(imported.empty()) << "the program's import directory could not be read";
  ASSERT_NE(std::find(imported.begin(), imported.end(), "user32.dll"), imported.end());
  for (const char* late : {"shell32.dll", "ole32.dll", "oleaut32.dll", "winmm.dll"})
    EXPECT_EQ(std::find(imported.begin(), imported.end(), late), imported.end()) << late << " is imported";
}

// Windows 7 SP1 is the oldest system the program and its kit run on. A
// function it lacks, imported the usual way, would stop the program before
// its first line with a box about a missing entry point, and no stand-in can
// play that: such functions are looked up at run time instead. Both files
// are read as shipped.
TEST(ShippedBuild, ImportsNothingWindows7Lacks) {
  const e2e::older::PlayedSystem* windows7 = e2e::older::playedSystem("windows7sp1");
  ASSERT_NE(windows7, nullptr);
  for (const std::wstring& path : {e2e::programPath(), std::wstring(TEXT(PELK_KIT_DLL))}) {
    SCOPED_TRACE(e2e::utf8(path));
    const std::vector<Import> imports = importsOf(path);
    ASSERT_FALSE(imports.empty()) << "the import directory could not be read";
    std::size_t functions = 0;
    for (const Import& i : imports) {
      EXPECT_FALSE(e2e::older::lacksLibrary(*windows7, i.library.c_str())) << i.library << " is imported";
      for (const std::string& f : i.functions) {
        ++functions;
        EXPECT_FALSE(e2e::older::lacksFunction(*windows7, f.c_str())) << i.library << "!" << f << " is imported";
      }
    }
    EXPECT_GT(functions, 20u) << "the import names could not be read";
  }
}

// The optional header's DllCharacteristics of a PE file, and whether it
// carries base relocations (without them the loader cannot move the image,
// whatever the flags say); nothing when the file is not a PE image.
struct Mitigations {
  WORD characteristics = 0;
  bool relocations = false;
};
std::optional<Mitigations> mitigationsOf(const std::wstring& path) {
  const std::optional<std::string> bytes = e2e::fileBytes(path);
  if (!bytes) return std::nullopt;
  const std::string& f = *bytes;
  auto read = [&](std::size_t at, auto& value) {
    if (at > f.size() || f.size() - at < sizeof value) return false;
    std::memcpy(&value, f.data() + at, sizeof value);
    return true;
  };
  DWORD nt = 0, signature = 0;
  if (!read(60, nt) || !read(nt, signature) || signature != IMAGE_NT_SIGNATURE) return std::nullopt;
  const std::size_t optional = nt + 4 + sizeof(IMAGE_FILE_HEADER);
  WORD magic = 0;
  if (!read(optional, magic)) return std::nullopt;
  // The field sits at the same place in both header forms; the directories do not.
  Mitigations m;
  if (!read(optional + offsetof(IMAGE_OPTIONAL_HEADER32, DllCharacteristics), m.characteristics)) return std::nullopt;
  const std::size_t directories = optional + (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC ? 112 : 96);
  IMAGE_DATA_DIRECTORY relocations{};
  if (!read(directories + IMAGE_DIRECTORY_ENTRY_BASERELOC * sizeof(IMAGE_DATA_DIRECTORY), relocations))
    return std::nullopt;
  m.relocations = relocations.VirtualAddress != 0 && relocations.Size != 0;
  return m;
}

TEST(ShippedBuild, ProgramAndKitCarryTheSystemsMitigationFlags) {
  // Loaded anywhere (ASLR) and no code run from data pages, for both; the
  // program also says Terminal Server need not shim it (a program's flag:
  // it means nothing on a library). A 64-bit image also takes addresses
  // from the whole 64-bit space.
#if defined(_WIN64)
  constexpr WORD kEveryImage = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT |
                               IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA;
#else
  constexpr WORD kEveryImage = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
#endif
  const struct {
    const char* what;
    std::wstring path;
    WORD flags;
  } images[] = {
      {"program", e2e::programPath(), kEveryImage | IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE},
      {"kit library", TEXT(PELK_KIT_DLL), kEveryImage},
  };
  for (const auto& image : images) {
    const std::optional<Mitigations> m = mitigationsOf(image.path);
    ASSERT_TRUE(m.has_value()) << image.what << " is not a PE image: " << e2e::utf8(image.path);
    std::printf("%s: DllCharacteristics 0x%04x, base relocations %s\n", image.what, m->characteristics,
                m->relocations ? "present" : "missing");
    EXPECT_EQ(m->characteristics & image.flags, image.flags)
        << image.what << " lacks 0x" << std::hex << (image.flags & ~m->characteristics);
    EXPECT_TRUE(m->relocations) << image.what << " cannot be moved: no base relocations";
  }
}

#if defined(__i386__)
// Calls a function that takes six 32-bit arguments and reports how far the
// stack pointer moved over the call: 0 when the callee removed its arguments
// (stdcall), -24 when it left them (cdecl). Written out in assembly so the
// compiler cannot correct a mismatch for us.
extern "C" int pelk_call6(void* fn, const std::uint32_t* args, std::int32_t* espMoved);
asm(R"(
  .text
  .globl _pelk_call6
_pelk_call6:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 12(%ebp), %esi
  movl %esp, %ebx
  pushl 20(%esi)
  pushl 16(%esi)
  pushl 12(%esi)
  pushl 8(%esi)
  pushl 4(%esi)
  pushl 0(%esi)
  call *8(%ebp)
  movl %esp, %ecx
  subl %ebx, %ecx
  movl 16(%ebp), %edx
  movl %ecx, (%edx)
  movl %ebx, %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
)");
#endif

// Runs the guard probe (stack_guard_probe.cpp, built as the shipped binaries
// are) with `args`; its exit code, or nothing when it did not end in time.
std::optional<DWORD> runGuardProbe(const std::wstring& args) {
  std::wstring line = L"\"" + e2e::besideTests(L"stack_guard_probe.exe") + L"\" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return std::nullopt;
  CloseHandle(pi.hThread);
  std::optional<DWORD> code;
  DWORD exit = 0;
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0 && GetExitCodeProcess(pi.hProcess, &exit)) code = exit;
  else TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  return code;
}

// The stack protector's guard is ours (cmake/stack_guard.cpp, in place of
// libssp's): it must be set before the program runs, differ from run to run,
// and end the process when a function's frame was written past its end.
TEST(ShippedBuild, TheStackGuardIsFreshEachRunAndASmashedFrameEndsTheProcess) {
  std::string guards[2];
  for (std::string& guard : guards) {
    const std::wstring file = e2e::newTempFolder() + L"\\guard.txt";
    ASSERT_EQ(runGuardProbe(L"guard \"" + file + L"\""), std::optional<DWORD>(0));
    guard = e2e::fileBytes(file).value_or("");
    ASSERT_FALSE(guard.empty());
    EXPECT_NE(std::strtoull(guard.c_str(), nullptr, 16), 0ull) << "the guard was never set";
  }
  EXPECT_NE(guards[0], guards[1]) << "the same guard in two runs";
  EXPECT_EQ(runGuardProbe(L"fine"), std::optional<DWORD>(0)) << "a copy within bounds must run through";
  // Ended by the fail-fast path: with the stack overrun's code (Windows), or
  // with the fail-fast code of a system that does not report the record (Wine).
  // Not 0 (the overrun went unseen) nor a crash (it ran on with a bad frame).
  constexpr DWORD kFailFast = 0xC0000602;  // STATUS_FAIL_FAST_EXCEPTION
  const std::optional<DWORD> smashed = runGuardProbe(L"smash");
  ASSERT_TRUE(smashed.has_value()) << "the probe did not end";
  EXPECT_TRUE(*smashed == static_cast<DWORD>(STATUS_STACK_BUFFER_OVERRUN) || *smashed == kFailFast)
      << "a copy past a local array's end: exit code 0x" << std::hex << *smashed;
}

TEST(ShippedBuild, KitEntryPointIsStdcallWithSixArguments) {
#if !defined(__i386__)
  GTEST_SKIP() << "the calling convention matters to the 32-bit build only";
#else
  HMODULE kit = LoadLibraryExW(TEXT(PELK_KIT_DLL), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(kit, nullptr);
  void* attach = reinterpret_cast<void*>(GetProcAddress(kit, "SkinH_AttachRes"));
  ASSERT_NE(attach, nullptr) << "the export keeps its undecorated name";
  EXPECT_EQ(GetProcAddress(kit, "_SkinH_AttachRes@24"), nullptr);
  // Refused input takes the same way out as success; both must pop 24 bytes.
  const unsigned char junk[32] = {'n', 'o', 't', ' ', 'a', ' ', 's', 'k', 'i', 'n'};
  const struct {
    const char* what;
    std::uint32_t args[6];
    int expected;
  } cases[] = {
      {"null data", {0, 100, 0, 0, 0, 0}, pelk::kit::attachNullData},
      {"bad length", {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(junk)), 0xFFFFFFFFu, 0, 7, 8, 9},
       pelk::kit::attachBadLength},
      {"not a skin", {static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(junk)), sizeof junk, 0, 0, 0, 0},
       pelk::kit::attachBadHeader},
  };
  for (const auto& c : cases) {
    std::int32_t moved = 1;
    const int result = pelk_call6(attach, c.args, &moved);
    EXPECT_EQ(result, c.expected) << c.what;
    EXPECT_EQ(moved, 0) << c.what << ": the callee must remove its 24 bytes of arguments";
  }
  FreeLibrary(kit);
#endif
}

}  // namespace
