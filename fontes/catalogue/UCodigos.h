#pragma once
// The catalogue's fixed codes: script blocks, script types and change-log kinds.
#include <QString>

// SCRBLOC.CIDBLOC.
enum class TBloco : int { Inicio = 1, Corpo = 2, Objetos = 3, Usuario = 4, Desativado = 5, Fim = 6 };

// SCRTIPS.CIDTIPS: what the script text holds.
enum class TTipoScript : int {
    Nenhum = 0, // a line the generator writes itself
    DML = 1,
    DDL = 2,
    PLSQL = 3,
    Objeto = 4,       // a repository file name or an embedded command
    Usuario = 5,      // a user script, written to a numbered file of its own
    ObjetoLegado = 6, // as Objeto
};

// SCRCHGL.CTIPOCHGL.
enum class TTipoChangeLog : char { Nova = 'N', Melhoria = 'M', Correcao = 'C' };

// Statement text, copied as it stands into the deployment script.
constexpr bool EhComando(TTipoScript ATipo)
{
    return ATipo == TTipoScript::DML || ATipo == TTipoScript::DDL || ATipo == TTipoScript::PLSQL;
}

// A repository file name or an embedded command.
constexpr bool EhObjeto(TTipoScript ATipo)
{
    return ATipo == TTipoScript::Objeto || ATipo == TTipoScript::ObjetoLegado;
}

inline QString CodigoTipoChangeLog(TTipoChangeLog ATipo)
{
    return QString(QLatin1Char(static_cast<char>(ATipo)));
}
