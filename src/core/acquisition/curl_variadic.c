/* libcurl's two functions that take their value through "...", defined in C as libcurl
   defines them (C++ may not start a va_list after an enum); the rest are in
   curl_library.cpp. */
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <stdarg.h>

CURLcode rpl_curl_setopt_long(CURL* curl, CURLoption option, long value);
CURLcode rpl_curl_setopt_pointer(CURL* curl, CURLoption option, void* value);
CURLcode rpl_curl_setopt_function(CURL* curl, CURLoption option, void (*value)(void));
CURLcode rpl_curl_setopt_off(CURL* curl, CURLoption option, curl_off_t value);
CURLcode rpl_curl_getinfo(CURL* curl, CURLINFO info, void* out);

/* The option's number says the type of its one value, as libcurl itself reads it. */
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    va_list values;
    CURLcode code;
    va_start(values, option);
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = rpl_curl_setopt_long(curl, option, va_arg(values, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        code = rpl_curl_setopt_pointer(curl, option, va_arg(values, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        code = rpl_curl_setopt_function(curl, option, va_arg(values, void (*)(void)));
    else if (option < CURLOPTTYPE_BLOB)
        code = rpl_curl_setopt_off(curl, option, va_arg(values, curl_off_t));
    else
        code = rpl_curl_setopt_pointer(curl, option, va_arg(values, void*));
    va_end(values);
    return code;
}

/* Every piece of information is written through the one pointer given. */
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    va_list values;
    CURLcode code;
    va_start(values, info);
    code = rpl_curl_getinfo(curl, info, va_arg(values, void*));
    va_end(values);
    return code;
}
