#include "common/SharedLibrary.h"

#include <dlfcn.h>

namespace rr {

SharedLibrary::SharedLibrary(const char* soname) {
    // Lazy binding: the library's own calls bind when first made, as they did while it was linked.
    handle_ = ::dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = std::string("cannot open ") + soname + ": " + (why ? why : "unknown error");
    }
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    ::dlerror();
    void* address = ::dlsym(handle_, name);
    if (!address && error_.empty()) error_ = std::string("function ") + name + " is missing from the library";
    return address;
}

} // namespace rr
