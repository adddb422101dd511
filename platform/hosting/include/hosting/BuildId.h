#pragma once
// The build identifier a host and a control library compare before they
// exchange a single C++ object. They share classes (controls, the toolkit
// models, grids, variants, engine objects, settings) whose layout and code
// must match on both sides, so a library is accepted only when it was built
//   - by the same compiler of the same version,
//   - against the same standard library (version, string ABI, debug mode),
//   - for the same C++ standard, pointer size and byte order,
//   - from the same public headers of runtime, toolkit, grid, hosting,
//     settings and engine (a hash over their paths and contents, computed
//     at build time whenever one of them changes).
// kBuildId is compiled into each side: the loader (LibraryLoader.cpp) holds
// the host's, and PG_CONTROL_LIBRARY_ENTRY exports the library's from the
// library's entry source, as the C function pg_control_library_build_id.
#include <cstddef>   // the standard library's version macros

#include "hosting/BoundaryHeaders.h"   // generated: PG_BOUNDARY_HEADERS_HASH

#define PG_BUILD_ID_TEXT2(x) #x
#define PG_BUILD_ID_TEXT(x) PG_BUILD_ID_TEXT2(x)

#if defined(__clang__)
#define PG_BUILD_ID_COMPILER "clang " __clang_version__
#elif defined(__GNUC__)
#define PG_BUILD_ID_COMPILER "gcc " __VERSION__
#else
#define PG_BUILD_ID_COMPILER "unknown compiler"
#endif

#if defined(_LIBCPP_VERSION)
#define PG_BUILD_ID_STDLIB "libc++ " PG_BUILD_ID_TEXT(_LIBCPP_VERSION) " abi " PG_BUILD_ID_TEXT(_LIBCPP_ABI_VERSION)
#elif defined(__GLIBCXX__)
#define PG_BUILD_ID_STDLIB "libstdc++ " PG_BUILD_ID_TEXT(__GLIBCXX__) " cxx11abi " PG_BUILD_ID_TEXT(_GLIBCXX_USE_CXX11_ABI)
#else
#define PG_BUILD_ID_STDLIB "unknown standard library"
#endif

#if defined(_GLIBCXX_DEBUG) || (defined(_LIBCPP_ABI_VERSION) && defined(_LIBCPP_DEBUG))
#define PG_BUILD_ID_DEBUG " debug-containers"
#else
#define PG_BUILD_ID_DEBUG ""
#endif

#define PG_BUILD_ID                                                                                   \
    PG_BUILD_ID_COMPILER "; " PG_BUILD_ID_STDLIB PG_BUILD_ID_DEBUG "; c++ " PG_BUILD_ID_TEXT(__cplusplus) \
    "; ptr " PG_BUILD_ID_TEXT(__SIZEOF_POINTER__) " order " PG_BUILD_ID_TEXT(__BYTE_ORDER__)            \
    "; headers " PG_BOUNDARY_HEADERS_HASH

namespace hosting {

inline constexpr const char* kBuildId = PG_BUILD_ID;
// The C function a library exports next to its entry point.
inline constexpr const char* kBuildIdEntryPoint = "pg_control_library_build_id";

} // namespace hosting
