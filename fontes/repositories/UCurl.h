#pragma once
// libcurl, loaded the first time a network repository needs it: a local-folder run, and the
// start of every run, do not pay for mapping libcurl and its two dozen libraries.
#include <curl/curl.h>

struct TCurl {
    decltype(&curl_global_init) global_init;
    decltype(&curl_global_cleanup) global_cleanup;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_duphandle) easy_duphandle;
    decltype(&curl_easy_cleanup) easy_cleanup;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    CURLMcode (*multi_setopt)(CURLM*, CURLMoption, ...);
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_poll) multi_poll;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_share_init) share_init;
    CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...);
    decltype(&curl_share_cleanup) share_cleanup;
};

// The functions of libcurl, loaded once (thread-safe); EBrimlowError when it cannot be loaded.
const TCurl& Curl();
