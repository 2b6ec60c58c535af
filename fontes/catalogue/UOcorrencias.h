#pragma once
// The occurrence search: scripts of every project and version, of any situation, whose text,
// version, creator, call or demand number holds one of the words typed, ignoring case (also
// for accented letters). Each word is a bound pattern: "%" and "_" typed in a word keep their
// wildcard meaning, while quotes and backslashes are plain characters.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TCatalogueSession;

// The options of the search ("Contém", "Começa", "Termina").
enum TOpcaoBusca { C_CONTEM = 1, C_COMECA = 2, C_TERMINA = 3 };

// Blanks separate words, a run of blanks counting as one; a part enclosed in double quotes
// stays one word (without its quotes), blanks and all. Empty words are dropped.
QStringList SeparaPalavras(const QString& ATexto);
// The pattern of one word: option 1 "%word%", 2 "word%", any other "%word".
QString PadraoBusca(const QString& APalavra, int ATipo);

// One match, in the columns of the window ("Versão", "Projeto", "Bloco", "Tipo", "Usuário",
// "Chamado", "Demanda", "Comando").
struct TOcorrencia {
    QString Versao;
    QString Projeto;
    QString Bloco;
    QString Tipo;
    QString Usuario;
    QVariant Chamado;
    QVariant Demanda;
    QString Comando;
};

// Runs the search of ASQL with option ATipo and hands every match to AOcorrencia, newest
// first. Returns false, with nothing read, when ASQL holds only blanks.
bool SearchSQL(TCatalogueSession& ASession, const QString& ASQL, int ATipo,
    const std::function<void(const TOcorrencia&)>& AOcorrencia);
