#include "repositories/UCurl.h"

#include "frame/UErros.h"

#include <QLibrary>
#include <type_traits>

namespace {

TCurl Load()
{
    // Never unloaded: a QLibrary leaves the library mapped when it goes.
    QLibrary library(QStringLiteral("curl"), 4);
    if (!library.load())
        throw EBrimlowError(QStringLiteral("Não foi possível carregar a libcurl: %1").arg(library.errorString()));
    const auto resolve = [&library](auto& AFunction, const char* AName) {
        AFunction = reinterpret_cast<std::remove_reference_t<decltype(AFunction)>>(library.resolve(AName));
        if (!AFunction)
            throw EBrimlowError(QStringLiteral("A libcurl carregada não tem %1").arg(QLatin1StringView(AName)));
    };
    TCurl curl;
    resolve(curl.global_init, "curl_global_init");
    resolve(curl.global_cleanup, "curl_global_cleanup");
    resolve(curl.easy_init, "curl_easy_init");
    resolve(curl.easy_duphandle, "curl_easy_duphandle");
    resolve(curl.easy_cleanup, "curl_easy_cleanup");
    resolve(curl.easy_setopt, "curl_easy_setopt");
    resolve(curl.easy_getinfo, "curl_easy_getinfo");
    resolve(curl.easy_perform, "curl_easy_perform");
    resolve(curl.easy_strerror, "curl_easy_strerror");
    resolve(curl.slist_append, "curl_slist_append");
    resolve(curl.slist_free_all, "curl_slist_free_all");
    resolve(curl.multi_init, "curl_multi_init");
    resolve(curl.multi_cleanup, "curl_multi_cleanup");
    resolve(curl.multi_setopt, "curl_multi_setopt");
    resolve(curl.multi_add_handle, "curl_multi_add_handle");
    resolve(curl.multi_remove_handle, "curl_multi_remove_handle");
    resolve(curl.multi_perform, "curl_multi_perform");
    resolve(curl.multi_poll, "curl_multi_poll");
    resolve(curl.multi_info_read, "curl_multi_info_read");
    return curl;
}

} // namespace

const TCurl& Curl()
{
    static const TCurl curl = Load();
    return curl;
}
