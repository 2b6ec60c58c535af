/*
 * Validates a Liquibase changelog text against the 3.1 XSD held as a Qt resource, calling libxml2
 * through function pointers resolved by name. The schema is parsed once, on the first validation,
 * into a function-local static that later calls reuse. Each validation parses the text into a
 * document, then runs a new validation context over it, gathering every structured error as a line
 * and a message; an empty list means the text passed. Failures to read or parse the schema or to
 * create a context throw EBrimlowError, while problems in the text come back as complaints.
 */
#include "liquibase/UEsquemaLiquibase.h"

#include "frame/UBiblioteca.h"
#include "frame/UErros.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace {

// Each member has the exact type of the libxml2 function it stands for, so calls through it are
// checked against the headers while the symbol comes from the resolved library.
struct TLibXml {
    decltype(&xmlSchemaNewMemParserCtxt) SchemaNewMemParserCtxt;
    decltype(&xmlSchemaSetParserStructuredErrors) SchemaSetParserStructuredErrors;
    decltype(&xmlSchemaParse) SchemaParse;
    decltype(&xmlSchemaFreeParserCtxt) SchemaFreeParserCtxt;
    decltype(&xmlSchemaNewValidCtxt) SchemaNewValidCtxt;
    decltype(&xmlSchemaSetValidStructuredErrors) SchemaSetValidStructuredErrors;
    decltype(&xmlSchemaValidateDoc) SchemaValidateDoc;
    decltype(&xmlSchemaFreeValidCtxt) SchemaFreeValidCtxt;
    decltype(&xmlNewParserCtxt) NewParserCtxt;
    decltype(&xmlCtxtReadMemory) CtxtReadMemory;
    decltype(&xmlCtxtGetLastError) CtxtGetLastError;
    decltype(&xmlFreeParserCtxt) FreeParserCtxt;
    decltype(&xmlFreeDoc) FreeDoc;
};

// The schema, parsed once for the process; libxml2 lets threads share a parsed schema.
struct TEsquema {
    TLibXml Xml;
    xmlSchemaPtr Schema = nullptr;
};

QString Mensagem(const xmlError* AErro)
{
    // libxml2 messages end with a line break, which trimmed removes; a null error or null message
    // gives an empty string.
    return AErro && AErro->message ? QString::fromUtf8(AErro->message).trimmed() : QString();
}

void AnotaQueixa(void* AQueixas, xmlErrorPtr AErro)
{
    // Structured-error callback. AQueixas is the list registered with the handler, and each error
    // appends its line and message, so every error is kept, not just the first.
    if (AErro)
        static_cast<QList<TQueixaEsquema>*>(AQueixas)->append({AErro->line, Mensagem(AErro)});
}

TEsquema Carrega()
{
    TBiblioteca library(QStringLiteral("xml2"), 2, QStringLiteral("libxml2"));
    TEsquema esquema;
    TLibXml& x = esquema.Xml;
    library.Resolve(x.SchemaNewMemParserCtxt, "xmlSchemaNewMemParserCtxt");
    library.Resolve(x.SchemaSetParserStructuredErrors, "xmlSchemaSetParserStructuredErrors");
    library.Resolve(x.SchemaParse, "xmlSchemaParse");
    library.Resolve(x.SchemaFreeParserCtxt, "xmlSchemaFreeParserCtxt");
    library.Resolve(x.SchemaNewValidCtxt, "xmlSchemaNewValidCtxt");
    library.Resolve(x.SchemaSetValidStructuredErrors, "xmlSchemaSetValidStructuredErrors");
    library.Resolve(x.SchemaValidateDoc, "xmlSchemaValidateDoc");
    library.Resolve(x.SchemaFreeValidCtxt, "xmlSchemaFreeValidCtxt");
    library.Resolve(x.NewParserCtxt, "xmlNewParserCtxt");
    library.Resolve(x.CtxtReadMemory, "xmlCtxtReadMemory");
    library.Resolve(x.CtxtGetLastError, "xmlCtxtGetLastError");
    library.Resolve(x.FreeParserCtxt, "xmlFreeParserCtxt");
    library.Resolve(x.FreeDoc, "xmlFreeDoc");

    // Without this resource every call of Esquema throws here again, because a static whose
    // initialiser throws is not marked initialised.
    QFile arquivo(QStringLiteral(":/liquibase/dbchangelog-3.1.xsd"));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EBrimlowError(QStringLiteral("O esquema do Liquibase 3.1 não está no programa."));
    const QByteArray xsd = arquivo.readAll();
    const std::unique_ptr<xmlSchemaParserCtxt, decltype(x.SchemaFreeParserCtxt)> contexto(
        x.SchemaNewMemParserCtxt(xsd.constData(), static_cast<int>(xsd.size())), x.SchemaFreeParserCtxt);
    QList<TQueixaEsquema> queixas;
    x.SchemaSetParserStructuredErrors(contexto.get(), AnotaQueixa, &queixas);
    // A null parser context skips SchemaParse and ends in the error below, which reports the first
    // gathered complaint, if there is one.
    esquema.Schema = contexto ? x.SchemaParse(contexto.get()) : nullptr;
    if (!esquema.Schema)
        throw EBrimlowError(QStringLiteral("O esquema do Liquibase 3.1 não pôde ser lido: %1")
                                .arg(queixas.isEmpty() ? QString() : queixas.first().Mensagem));
    return esquema;
}

const TEsquema& Esquema()
{
    // Initialised once, even when first calls come from several threads at the same time.
    static const TEsquema esquema = Carrega();
    return esquema;
}

} // namespace

QList<TQueixaEsquema> ValidaEsquemaLiquibase(QByteArrayView AChangelog)
{
    const TEsquema& esquema = Esquema();
    const TLibXml& x = esquema.Xml;
    // Each call gets its own parser and validation contexts, so only the parsed schema is shared
    // across calls. The unique_ptrs free them on every return and throw.
    const std::unique_ptr<xmlParserCtxt, decltype(x.FreeParserCtxt)> leitor(x.NewParserCtxt(), x.FreeParserCtxt);
    if (!leitor)
        throw EBrimlowError(QStringLiteral("A libxml2 não criou um leitor de XML."));
    // Nothing is fetched from the network and no entity is expanded: the text is the catalogue's.
    const std::unique_ptr<xmlDoc, decltype(x.FreeDoc)> documento(
        x.CtxtReadMemory(leitor.get(), AChangelog.data(), static_cast<int>(AChangelog.size()), nullptr, "UTF-8",
            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        x.FreeDoc);
    if (!documento) {
        const xmlError* erro = x.CtxtGetLastError(leitor.get());
        return {{erro ? erro->line : 0, Mensagem(erro)}};
    }
    const std::unique_ptr<xmlSchemaValidCtxt, decltype(x.SchemaFreeValidCtxt)> validador(
        x.SchemaNewValidCtxt(esquema.Schema), x.SchemaFreeValidCtxt);
    if (!validador)
        throw EBrimlowError(QStringLiteral("A libxml2 não criou um validador do esquema."));
    QList<TQueixaEsquema> queixas;
    x.SchemaSetValidStructuredErrors(validador.get(), AnotaQueixa, &queixas);
    // xmlSchemaValidateDoc returns 0 only for a valid document. A nonzero result with no recorded
    // error still gets one complaint, so an empty list keeps meaning valid.
    if (x.SchemaValidateDoc(validador.get(), documento.get()) != 0 && queixas.isEmpty())
        queixas.append({0, QStringLiteral("o esquema recusou o texto")});
    return queixas;
}
