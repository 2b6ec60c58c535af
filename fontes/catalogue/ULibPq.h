#pragma once
// libpq, loaded the first time a catalogue on a PostgreSQL server is opened: an SQLite
// catalogue, and the start of every run, do not pay for mapping libpq and the two dozen
// libraries (TLS, Kerberos, LDAP) it brings.
#include <libpq-fe.h>

struct TLibPq {
    decltype(&PQconnectdb) connectdb;
    decltype(&PQconnectdbParams) connectdbParams;
    decltype(&PQfinish) finish;
    decltype(&PQstatus) status;
    decltype(&PQtransactionStatus) transactionStatus;
    decltype(&PQerrorMessage) errorMessage;
    decltype(&PQsetClientEncoding) setClientEncoding;
    decltype(&PQparameterStatus) parameterStatus;
    decltype(&PQhost) host;
    decltype(&PQport) port;
    decltype(&PQdb) db;
    decltype(&PQexec) exec;
    decltype(&PQexecParams) execParams;
    decltype(&PQresultStatus) resultStatus;
    decltype(&PQresultErrorMessage) resultErrorMessage;
    decltype(&PQclear) clear;
    decltype(&PQntuples) ntuples;
    decltype(&PQnfields) nfields;
    decltype(&PQfname) fname;
    decltype(&PQftype) ftype;
    decltype(&PQgetisnull) getisnull;
    decltype(&PQgetvalue) getvalue;
    decltype(&PQgetlength) getlength;
    decltype(&PQputCopyData) putCopyData;
    decltype(&PQputCopyEnd) putCopyEnd;
    decltype(&PQgetResult) getResult;
    decltype(&PQcmdTuples) cmdTuples;
    decltype(&PQresultErrorField) resultErrorField;
    decltype(&PQreset) reset;
    decltype(&PQbackendPID) backendPID;
    decltype(&PQsocket) socket;
    decltype(&PQconsumeInput) consumeInput;
    decltype(&PQnotifies) notifies;
    decltype(&PQfreemem) freemem;
};

// The functions of libpq, loaded once (thread-safe); EBrimlowError when it cannot be loaded.
const TLibPq& LibPq();
