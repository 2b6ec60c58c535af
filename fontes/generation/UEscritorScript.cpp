/*
 * Writes one version's deployment script, Script_<version>.pdc, and its user-script files through
 * TArquivoTexto. The constructor opens the main file at once through the output-name function. The
 * caller then adds the header, block titles, demand lines, inline scripts, user scripts and object
 * calls in its own order, and Commit puts the file in place. Text given to Linha goes through the
 * version's script macros, while call and error lines go through Add as they are.
 */
#include "generation/UEscritorScript.h"

#include "frame/UData.h"

#include <charconv>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray C_HIFENS = "--------------------------------------------- ";

void AppendNumero(QByteArray& ALinha, qint64 ANumero)
{
    char digitos[24];
    // 24 bytes hold any qint64 (at most 19 digits and a sign). to_chars adds no terminator, so fim
    // - digitos is the length: -42 appends the three bytes of "-42".
    const auto fim = std::to_chars(std::begin(digitos), std::end(digitos), ANumero).ptr;
    ALinha.append(digitos, fim - digitos);
}

} // namespace

TEscritorScript::TEscritorScript(const TVersaoLida& AVersao, const QString& ACodePage, const QString& ASeparadorDeData,
    std::function<QString(const QString&)> AArquivoDeSaida)
    : FVersao(AVersao)
    , FCodePage(ACodePage)
    , FSeparadorDeData(ASeparadorDeData)
    , FArquivoDeSaida(std::move(AArquivoDeSaida))
    , FArquivo(ACodePage, FArquivoDeSaida(u"Script_%1.pdc"_s.arg(AVersao.Versao())))
{
}

void TEscritorScript::Linha(TArquivoTexto& AArquivo, QByteArrayView AUtf8)
{
    if (FVersao.MacrosScript().Escreve(AArquivo, AUtf8))
        AArquivo.EndLine();
}

void TEscritorScript::Cabecalho()
{
    // The %_PROJETO_%, %_VERSAO_% and %_DATA_% markers are left for the macros in Linha to fill.
    for (const QByteArrayView linha : {QByteArrayView(C_HIFENS), QByteArrayView("---** Gerado por Brimlow "),
             QByteArrayView("---** Projeto: %_PROJETO_%"), QByteArrayView("---** Versão.: %_VERSAO_%"),
             QByteArrayView("---** Data...: %_DATA_%"), QByteArrayView(C_HIFENS),
             QByteArrayView("WHENEVER SQLERROR EXIT;"), QByteArrayView("SET AUTOPRINT OFF;")})
        Linha(FArquivo, linha);
}

void TEscritorScript::Bloco(const QString& ADescricao)
{
    Linha(FArquivo, C_HIFENS);
    Linha(FArquivo, ("---- "_ba + ADescricao.toUtf8()));
    Linha(FArquivo, C_HIFENS);
}

void TEscritorScript::Demanda(qint64 AAtendimento, qint64 ATarefa, QByteArrayView AUsuario, const QDate& ADia)
{
    // Built from the row's bytes: a line for nearly every script.
    FLinha.resize(0);
    FLinha.append("---- Demanda: ");
    AppendNumero(FLinha, AAtendimento);
    FLinha.append("/Chamado: ");
    AppendNumero(FLinha, ATarefa);
    FLinha.append("/Resp: ").append(AUsuario).append("/Data: ").append(
        FormataDDMMYYYY(ADia, FSeparadorDeData).toUtf8());
    Linha(FArquivo, FLinha);
}

void TEscritorScript::Script(QByteArrayView AUtf8)
{
    Linha(FArquivo, AUtf8);
}

void TEscritorScript::ScriptUsuario(QByteArrayView AUtf8)
{
    // The count is raised before naming, so the first user script gets the number 1.
    ++FScriptsUsuario;
    const QString nome = Numerado(u"scrpatch"_s, FScriptsUsuario, u".pdc");
    TArquivoTexto arquivo(FCodePage, FArquivoDeSaida(nome));
    if (FVersao.MacrosScript().Escreve(arquivo, AUtf8))
        arquivo.EndOpenLine();
    // The patch file is committed before the main script refers to it.
    arquivo.Commit();
    Chama(nome);
    FArquivo.Add(u'@' + nome + u';');
}

void TEscritorScript::Objeto(const QString& ANome, const QString& AComando)
{
    if (!ANome.isEmpty())
        Chama(ANome);
    if (!AComando.isEmpty())
        FArquivo.Add(AComando);
}

void TEscritorScript::ObjetoNaoBaixado(const QString& ANome)
{
    FArquivo.Add(u"Erro ao Baixa o Obj %1 ! Verifique as configurações e o script!!"_s.arg(ANome));
}

void TEscritorScript::Chama(const QString& ANome)
{
    FArquivo.Add(u"PROMPT Compilando: "_s + ANome + u';');
}

void TEscritorScript::Commit()
{
    FArquivo.Commit();
}
