/*
 * Loads a library at construction and looks up its symbols by name, turning each failure into an
 * Error worded by the given texts.
 */
#include "core/shared_library.h"

#include <dlfcn.h>

#include "core/error.h"

namespace rpl {

SharedLibrary::SharedLibrary(const std::string& file, Texts texts)
    : handle_(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)), texts_(std::move(texts)) {
    if (handle_ == nullptr) {
        // dlerror clears its message once read, so the pointer is kept; it may be null.
        const char* loader = dlerror();
        throw Error(texts_.cannotLoad(loader ? loader : file));
    }
}

void* SharedLibrary::Symbol(const char* name) const {
    void* address = dlsym(handle_, name);
    if (address == nullptr) throw Error(texts_.lacks(name));
    return address;
}

}  // namespace rpl
