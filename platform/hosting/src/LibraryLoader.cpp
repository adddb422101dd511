/*
 * Loads control libraries and ties each control to the library that made it. load opens a shared
 * object, checks its build identifier and only then calls its entry point for a descriptor,
 * closing the handle on every refusal. wrap gives the same Library type for a descriptor linked
 * into the program; it has no handle to close and does not own the descriptor. Each control from
 * create holds a reference to its Library, so the object stays loaded until the last control is
 * gone.
 */
#include "hosting/LibraryLoader.h"

#include <dlfcn.h>

#include <filesystem>

#include "hosting/BuildId.h"
#include "runtime/Error.h"

namespace hosting {

Library::Library(std::string path, void* handle, LibraryDescriptor* d)
    : path_(std::move(path)), handle_(handle), descriptor_(d) {}

Library::~Library() {
    if (handle_) dlclose(handle_);
}

ControlPtr Library::create(std::string_view nameOrId, const HostSite& site) {
    std::unique_ptr<IControl> control = descriptor_->create(nameOrId, site);
    // The deleter holds this Library, so its code stays mapped while terminate and the destructor
    // of c run; shared_from_this needs the Library to be owned by a shared_ptr, as load and wrap
    // return it.
    std::shared_ptr<Library> keep = shared_from_this();
    return ControlPtr(control.release(), [keep](IControl* c) {
        try {
            c->terminate();
        } catch (...) {
            // nobody to report to at release
        }
        delete c;
    });
}

std::shared_ptr<Library> LibraryLoader::load(const std::string& path) {
    // Only names with a slash are checked here; a bare name such as "libm.so.6" is left to the
    // dynamic loader's own search.
    if (path.find('/') != std::string::npos && !std::filesystem::exists(path))
        throw rt::Error(rt::err::FileNotFound, "File not found: " + path);
    // Clears any earlier message, so the one read below belongs to this dlopen.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw rt::Error(48, std::string("Error in loading DLL: ") + (why ? why : path));
    }
    // The build identifier first: nothing of a library built otherwise may
    // run, not even its descriptor's constructor.
    using BuildIdFn = const char* (*)();
    auto buildId = reinterpret_cast<BuildIdFn>(dlsym(handle, kBuildIdEntryPoint));
    using Entry = LibraryDescriptor* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kEntryPoint));
    // The entry point is checked before the build identifier, so a library with neither symbol,
    // such as libm, fails with 453 rather than 48.
    if (!entry) {
        dlclose(handle);
        throw rt::Error(453, std::string("Can't find DLL entry point ") + kEntryPoint + " in " + path);
    }
    if (!buildId) {
        dlclose(handle);
        throw rt::Error(48, "Error in loading DLL: " + path + " has no build identifier (" + kBuildIdEntryPoint +
                                "); rebuild it with this host's headers and compiler");
    }
    const char* theirs = buildId();
    // A null identifier becomes an empty string, so the comparison and the message never read a
    // null pointer.
    const std::string libraryId = theirs ? theirs : "";
    if (libraryId != kBuildId) {
        dlclose(handle);
        throw rt::Error(48, "Error in loading DLL: " + path + " was built by \"" + libraryId +
                                "\", this host by \"" + kBuildId + "\"; rebuild the library with the host");
    }
    LibraryDescriptor* d = entry();
    if (!d) {
        dlclose(handle);
        throw rt::Error(48, "Error in loading DLL: " + path + " returned no library descriptor");
    }
    return std::shared_ptr<Library>(new Library(path, handle, d));
}

std::shared_ptr<Library> LibraryLoader::wrap(LibraryDescriptor& descriptor, std::string name) {
    return std::shared_ptr<Library>(new Library(std::move(name), nullptr, &descriptor));
}

} // namespace hosting
