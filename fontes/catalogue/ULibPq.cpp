/*
 * Resolves every libpq entry point the catalogue uses into one TLibPq table of function pointers,
 * built on the first call of LibPq and kept for the rest of the run.
 */
#include "catalogue/ULibPq.h"

#include "frame/UBiblioteca.h"

namespace {

TLibPq Load()
{
    TBiblioteca library(QStringLiteral("pq"), 5, QStringLiteral("libpq"));
    TLibPq pq;
    // Each symbol name must be the function whose decltype types the member it fills, since the
    // pointer is used with that signature.
    library.Resolve(pq.connectdb, "PQconnectdb");
    library.Resolve(pq.connectdbParams, "PQconnectdbParams");
    library.Resolve(pq.finish, "PQfinish");
    library.Resolve(pq.status, "PQstatus");
    library.Resolve(pq.transactionStatus, "PQtransactionStatus");
    library.Resolve(pq.errorMessage, "PQerrorMessage");
    library.Resolve(pq.setClientEncoding, "PQsetClientEncoding");
    library.Resolve(pq.parameterStatus, "PQparameterStatus");
    library.Resolve(pq.host, "PQhost");
    library.Resolve(pq.port, "PQport");
    library.Resolve(pq.db, "PQdb");
    library.Resolve(pq.exec, "PQexec");
    library.Resolve(pq.execParams, "PQexecParams");
    library.Resolve(pq.resultStatus, "PQresultStatus");
    library.Resolve(pq.resultErrorMessage, "PQresultErrorMessage");
    library.Resolve(pq.clear, "PQclear");
    library.Resolve(pq.ntuples, "PQntuples");
    library.Resolve(pq.nfields, "PQnfields");
    library.Resolve(pq.fname, "PQfname");
    library.Resolve(pq.ftype, "PQftype");
    library.Resolve(pq.getisnull, "PQgetisnull");
    library.Resolve(pq.getvalue, "PQgetvalue");
    library.Resolve(pq.getlength, "PQgetlength");
    library.Resolve(pq.putCopyData, "PQputCopyData");
    library.Resolve(pq.putCopyEnd, "PQputCopyEnd");
    library.Resolve(pq.getResult, "PQgetResult");
    library.Resolve(pq.cmdTuples, "PQcmdTuples");
    library.Resolve(pq.resultErrorField, "PQresultErrorField");
    library.Resolve(pq.reset, "PQreset");
    library.Resolve(pq.backendPID, "PQbackendPID");
    library.Resolve(pq.socket, "PQsocket");
    library.Resolve(pq.consumeInput, "PQconsumeInput");
    library.Resolve(pq.notifies, "PQnotifies");
    library.Resolve(pq.freemem, "PQfreemem");
    return pq;
}

} // namespace

const TLibPq& LibPq()
{
    // A function-local static is initialised once even when threads race to the first call; if
    // Load throws, the next call tries the load again.
    static const TLibPq pq = Load();
    return pq;
}
