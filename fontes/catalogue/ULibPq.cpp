#include "catalogue/ULibPq.h"

#include "frame/UErros.h"

#include <QLibrary>
#include <type_traits>

namespace {

TLibPq Load()
{
    // Never unloaded: a QLibrary leaves the library mapped when it goes.
    QLibrary library(QStringLiteral("pq"), 5);
    if (!library.load())
        throw EBrimlowError(QStringLiteral("Não foi possível carregar a libpq: %1").arg(library.errorString()));
    const auto resolve = [&library](auto& AFunction, const char* AName) {
        AFunction = reinterpret_cast<std::remove_reference_t<decltype(AFunction)>>(library.resolve(AName));
        if (!AFunction)
            throw EBrimlowError(QStringLiteral("A libpq carregada não tem %1").arg(QLatin1StringView(AName)));
    };
    TLibPq pq;
    resolve(pq.connectdb, "PQconnectdb");
    resolve(pq.connectdbParams, "PQconnectdbParams");
    resolve(pq.finish, "PQfinish");
    resolve(pq.status, "PQstatus");
    resolve(pq.transactionStatus, "PQtransactionStatus");
    resolve(pq.errorMessage, "PQerrorMessage");
    resolve(pq.setClientEncoding, "PQsetClientEncoding");
    resolve(pq.parameterStatus, "PQparameterStatus");
    resolve(pq.host, "PQhost");
    resolve(pq.port, "PQport");
    resolve(pq.db, "PQdb");
    resolve(pq.exec, "PQexec");
    resolve(pq.execParams, "PQexecParams");
    resolve(pq.resultStatus, "PQresultStatus");
    resolve(pq.resultErrorMessage, "PQresultErrorMessage");
    resolve(pq.clear, "PQclear");
    resolve(pq.ntuples, "PQntuples");
    resolve(pq.nfields, "PQnfields");
    resolve(pq.fname, "PQfname");
    resolve(pq.ftype, "PQftype");
    resolve(pq.getisnull, "PQgetisnull");
    resolve(pq.getvalue, "PQgetvalue");
    resolve(pq.getlength, "PQgetlength");
    resolve(pq.putCopyData, "PQputCopyData");
    resolve(pq.putCopyEnd, "PQputCopyEnd");
    resolve(pq.getResult, "PQgetResult");
    return pq;
}

} // namespace

const TLibPq& LibPq()
{
    static const TLibPq pq = Load();
    return pq;
}
