// A shared library loaded when first needed instead of at the program's start (libcurl for a
// download, the report module for a PDF), and kept for the process's life: Qt does not survive
// being unloaded, and libcurl's global state must outlive every transfer. Every failure is an
// rpl::Error in the words its caller gives.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rpl {

class SharedLibrary {
  public:
    struct Texts {
        // The file could not be loaded; given the dynamic loader's own text.
        std::function<std::string(std::string_view loader)> cannotLoad;
        // The library lacks a function; given its name.
        std::function<std::string(std::string_view name)> lacks;
    };

    // Loads `file`: a name the dynamic loader looks up ("libcurl.so.4") or a path.
    SharedLibrary(const std::string& file, Texts texts);

    // The function `name` of the library, as F.
    template <class F>
    F Function(const char* name) const {
        return reinterpret_cast<F>(Symbol(name));
    }

  private:
    void* Symbol(const char* name) const;
    void* handle_;
    Texts texts_;
};

}  // namespace rpl
