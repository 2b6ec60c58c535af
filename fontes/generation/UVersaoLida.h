#pragma once
// A version as the generators and the check read it, once per run: its keys, the version it
// requires, its repository location (the version's own, else its project's) and its macros.
// Read-only once read. Neither copied nor moved: its macros read its own fields when a text
// needs them.
#include "catalogue/UCatalogo.h"
#include "frame/UMacros.h"
#include "repositories/UArtefatosRepository.h"

#include <QString>

class TVersaoLida {
public:
    // Reads the version's row and its location.
    TVersaoLida(TCatalogueSession& ASession, const QString& AProjeto, const QString& AVersao);
    TVersaoLida(const TVersaoLida&) = delete;
    TVersaoLida& operator=(const TVersaoLida&) = delete;

    const QString& Projeto() const { return FProjeto; }
    const QString& Versao() const { return FVersao; }
    const QString& VersaoReq() const { return FVersaoReq; }
    // False when the catalogue has no row for the version.
    bool NoCatalogo() const { return FNoCatalogo; }
    const TProjectRepositoryConfig& Local() const { return FLocal; }
    // The script macros, in the order they are replaced in, and those of the change-log
    // texts, which keep "%_VERSAO_REQ_%" as it stands.
    const TMacros& MacrosScript() const { return FMacrosScript; }
    const TMacros& MacrosChangeLog() const { return FMacrosChangeLog; }

private:
    const QString FProjeto;
    const QString FVersao;
    QString FVersaoReq;
    bool FNoCatalogo = false;
    TProjectRepositoryConfig FLocal;
    TMacros FMacrosScript;
    TMacros FMacrosChangeLog;
};
