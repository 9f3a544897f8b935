// libcurl, loaded when the first transfer begins rather than when the program starts: nearly
// every command downloads nothing, and libcurl brings some twenty libraries (about 4 ms of the
// dynamic loader's work in each process). The functions the download calls are defined here
// (the two variadic ones in curl_variadic.c) under libcurl's own names and pass each call on to
// the library.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <fmt/format.h>

#include <type_traits>

#include "core/shared_library.h"

namespace {

// The library's name as the loader knows it: that of every libcurl since 7.16.
constexpr const char* kLibrary = "libcurl.so.4";

struct Api {
    decltype(&curl_global_init) global_init;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_header) easy_header;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
};

// Loaded once and kept; a failure is thrown again at the next call, which tries anew.
const Api& Curl() {
    static const Api api = [] {
        const rpl::SharedLibrary library(
            kLibrary, {[](std::string_view loader) {
                           return fmt::format("Não foi possível carregar a libcurl: {}", loader);
                       },
                       [](std::string_view name) {
                           return fmt::format("A libcurl instalada não tem {}", name);
                       }});
        Api a{};
        const auto find = [&library](auto& function, const char* name) {
            function = library.Function<std::remove_reference_t<decltype(function)>>(name);
        };
        find(a.global_init, "curl_global_init");
        find(a.easy_init, "curl_easy_init");
        find(a.easy_setopt, "curl_easy_setopt");
        find(a.easy_perform, "curl_easy_perform");
        find(a.easy_cleanup, "curl_easy_cleanup");
        find(a.easy_getinfo, "curl_easy_getinfo");
        find(a.easy_strerror, "curl_easy_strerror");
        find(a.easy_header, "curl_easy_header");
        find(a.slist_append, "curl_slist_append");
        find(a.slist_free_all, "curl_slist_free_all");
        return a;
    }();
    return api;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) { return Curl().global_init(flags); }
CURL* curl_easy_init(void) { return Curl().easy_init(); }
CURLcode curl_easy_perform(CURL* curl) { return Curl().easy_perform(curl); }
void curl_easy_cleanup(CURL* curl) {
    if (curl != nullptr) Curl().easy_cleanup(curl);
}
const char* curl_easy_strerror(CURLcode code) { return Curl().easy_strerror(code); }
CURLHcode curl_easy_header(CURL* easy, const char* name, size_t index, unsigned int origin,
                           int request, struct curl_header** hout) {
    return Curl().easy_header(easy, name, index, origin, request, hout);
}
curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return Curl().slist_append(list, text);
}
void curl_slist_free_all(curl_slist* list) {
    if (list != nullptr) Curl().slist_free_all(list);
}

// curl_easy_setopt and curl_easy_getinfo take their value through "...", which C++ cannot
// receive after an enum (curl_variadic.c does, in C); they pass it on through these.
CURLcode rpl_curl_setopt_long(CURL* curl, CURLoption option, long value) {
    return Curl().easy_setopt(curl, option, value);
}
CURLcode rpl_curl_setopt_pointer(CURL* curl, CURLoption option, void* value) {
    return Curl().easy_setopt(curl, option, value);
}
CURLcode rpl_curl_setopt_function(CURL* curl, CURLoption option, void (*value)(void)) {
    return Curl().easy_setopt(curl, option, value);
}
CURLcode rpl_curl_setopt_off(CURL* curl, CURLoption option, curl_off_t value) {
    return Curl().easy_setopt(curl, option, value);
}
CURLcode rpl_curl_getinfo(CURL* curl, CURLINFO info, void* out) {
    return Curl().easy_getinfo(curl, info, out);
}

}  // extern "C"
