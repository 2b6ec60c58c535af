/*
 * Loads libcurl at runtime and resolves every function the program uses into one TCurl table. The
 * first caller of Curl triggers the load, and every later call gets the same table back.
 */
#include "repositories/UCurl.h"

#include "frame/UBiblioteca.h"

namespace {

TCurl Load()
{
    // The lookups below all go through this one library object.
    TBiblioteca library(QStringLiteral("curl"), 4, QStringLiteral("libcurl"));
    TCurl curl;
    library.Resolve(curl.global_init, "curl_global_init");
    library.Resolve(curl.global_cleanup, "curl_global_cleanup");
    library.Resolve(curl.easy_init, "curl_easy_init");
    library.Resolve(curl.easy_duphandle, "curl_easy_duphandle");
    library.Resolve(curl.easy_cleanup, "curl_easy_cleanup");
    library.Resolve(curl.easy_setopt, "curl_easy_setopt");
    library.Resolve(curl.easy_getinfo, "curl_easy_getinfo");
    library.Resolve(curl.easy_perform, "curl_easy_perform");
    library.Resolve(curl.easy_strerror, "curl_easy_strerror");
    library.Resolve(curl.slist_append, "curl_slist_append");
    library.Resolve(curl.slist_free_all, "curl_slist_free_all");
    library.Resolve(curl.multi_init, "curl_multi_init");
    library.Resolve(curl.multi_cleanup, "curl_multi_cleanup");
    library.Resolve(curl.multi_setopt, "curl_multi_setopt");
    library.Resolve(curl.multi_add_handle, "curl_multi_add_handle");
    library.Resolve(curl.multi_remove_handle, "curl_multi_remove_handle");
    library.Resolve(curl.multi_perform, "curl_multi_perform");
    library.Resolve(curl.multi_poll, "curl_multi_poll");
    library.Resolve(curl.multi_info_read, "curl_multi_info_read");
    library.Resolve(curl.share_init, "curl_share_init");
    library.Resolve(curl.share_setopt, "curl_share_setopt");
    library.Resolve(curl.share_cleanup, "curl_share_cleanup");
    // The table is returned by value and holds only function pointers.
    return curl;
}

} // namespace

const TCurl& Curl()
{
    // C++ runs this initialisation exactly once, even across threads. If Load throws, the static
    // stays uninitialised and the next call tries the load again.
    static const TCurl curl = Load();
    return curl;
}
