#pragma once
// The Liquibase 3.1 changelog schema, as a validator of changelog texts. libxml2 (the
// validator) is loaded the first time a text is validated: runs that validate nothing do not
// map it.
#include <QByteArrayView>
#include <QList>
#include <QString>

// One complaint of the schema: the line of the text it concerns and the validator's message.
struct TQueixaEsquema {
    int Linha = 0;
    QString Mensagem;
    bool operator==(const TQueixaEsquema&) const = default;
};

// Validates AChangelog (UTF-8 XML, a whole databaseChangeLog) against the schema; empty when
// the schema takes it. A text that is not well-formed XML gives the parser's complaints.
// Raises EBrimlowError when libxml2 cannot be loaded. Safe from any thread.
QList<TQueixaEsquema> ValidaEsquemaLiquibase(QByteArrayView AChangelog);
