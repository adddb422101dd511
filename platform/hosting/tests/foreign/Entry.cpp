// A control library as another build of the platform would make it: its
// build identifier is not the host's (built with PG_FOREIGN_BUILD_ID), or
// it has none at all. Its entry point must never run, so it ends the process.
#include <cstdlib>

namespace hosting { class LibraryDescriptor; }

extern "C" __attribute__((visibility("default"))) hosting::LibraryDescriptor* pg_control_library(void) {
    std::abort();
}

#ifdef PG_FOREIGN_BUILD_ID
extern "C" __attribute__((visibility("default"))) const char* pg_control_library_build_id(void) {
    return "gcc 0.0 (another build)";
}
#endif
