// No verbose terminate handler. GCC's C++ runtime, on an uncaught exception,
// prints the exception's demangled type to stderr before it aborts; a
// Windows GUI binary has no stderr to print to, yet the handler links in the
// whole demangler and a printf (about 70 KB of the 32-bit program). Defining
// the handler here keeps the runtime's own out of the link: termination
// still aborts, exactly as before, only without the message nobody sees.
#include <cstdlib>  // also says which C++ runtime this is

#if defined(__GLIBCXX__)

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
#endif
