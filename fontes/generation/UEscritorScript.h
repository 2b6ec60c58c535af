#pragma once
// The writer of the deployment script Script_<version>.pdc over the version and its macros:
// the header, the block titles, the demand lines, the inline scripts, each user script in a
// scrpatchNNN.pdc of its own that the script calls, and the calls of the object files the
// generator checked out. Every text written passes through the version's script macros.
#include "frame/UTexto.h"
#include "generation/UVersaoLida.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <functional>

class TEscritorScript {
public:
    // AArquivoDeSaida gives the full name of an output file, refusing a name it may not take.
    TEscritorScript(const TVersaoLida& AVersao, const QString& ACodePage, const QString& ASeparadorDeData,
        std::function<QString(const QString&)> AArquivoDeSaida);
    TEscritorScript(const TEscritorScript&) = delete;
    TEscritorScript& operator=(const TEscritorScript&) = delete;

    void Cabecalho();
    void Bloco(const QString& ADescricao);
    // The "---- Demanda: ..." line of a script row.
    void Demanda(qint64 AAtendimento, qint64 ATarefa, QByteArrayView AUsuario, const QDate& ADia);
    // A script written into the deployment script itself; an empty one writes nothing.
    void Script(QByteArrayView AUtf8);
    // A script written into the next scrpatchNNN.pdc as its lines, and called.
    void ScriptUsuario(QByteArrayView AUtf8);
    // The call of an object file: "PROMPT Compilando: <name>;" (unless the name is empty), then
    // the command (unless empty), both written as they come.
    void Objeto(const QString& ANome, const QString& AComando);
    // The line that stands for an object file the repository could not deliver.
    void ObjetoNaoBaixado(const QString& ANome);
    // Moves the deployment script into place (the user scripts are in place already).
    void Commit();

private:
    // A line with its macros replaced; nothing when that leaves it empty.
    void Linha(TArquivoTexto& AArquivo, QByteArrayView AUtf8);
    void Chama(const QString& ANome);

    const TVersaoLida& FVersao;
    const QString FCodePage;
    const QString FSeparadorDeData;
    const std::function<QString(const QString&)> FArquivoDeSaida;
    TArquivoTexto FArquivo;
    int FScriptsUsuario = 0;
    // A line built from a row's bytes, kept from row to row.
    QByteArray FLinha;
};
