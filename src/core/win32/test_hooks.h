// Observation points for the end-to-end tests, compiled in only for the
// test build of the program (PELK_TEST_HOOKS); the shipped program has none.
//   testReport: appends one line to the file named by %PELK_TEST_REPORT%.
//   testPause:  sleeps as many milliseconds as %PELK_TEST_PAUSE_<point>% says.
#pragma once

#include <string_view>

namespace pelk::win {

#if defined(PELK_TEST_HOOKS)
void testReport(std::string_view line);
void testPause(const wchar_t* point);
#else
inline void testReport(std::string_view) {}
inline void testPause(const wchar_t*) {}
#endif

}  // namespace pelk::win
