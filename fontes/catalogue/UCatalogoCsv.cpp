#include "catalogue/UCatalogoCsv.h"

#include "catalogue/UCatalogo.h"
#include "catalogue/UCodigos.h"
#include "catalogue/UCursor.h"
#include "catalogue/UDialeto.h"
#include "catalogue/UDialetoCsv.h"
#include "frame/UCsv.h"
#include "frame/UErros.h"
#include "frame/UFormatoData.h"
#include "frame/UMainIni.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

enum class TTipo { Texto, Inteiro, Data, DataMs };

struct TColuna {
    QString Nome;
    TTipo Tipo = TTipo::Texto;
    // The characters a text holds at most; 0 for any length.
    int Largura = 0;
    // Every row gives it a value.
    bool Obrigatoria = false;
    // The catalogue fills it when a file has no such column.
    bool Padrao = false;
};

// What a table's rows are checked against besides their columns.
enum class TRegra { Projeto, Versao, LocalProjeto, LocalVersao, Script, Entrada };

struct TTabela {
    QString Nome;
    TRegra Regra;
    bool Opcional;
    QList<TColuna> Colunas;
    // The key's columns in the order of the export.
    QStringList Chave;
};

TColuna Txt(const char* ANome, int ALargura, bool AObrigatoria = false)
{
    return {QString::fromLatin1(ANome), TTipo::Texto, ALargura, AObrigatoria};
}
TColuna Clob(const char* ANome, bool AObrigatoria = false)
{
    return {QString::fromLatin1(ANome), TTipo::Texto, 0, AObrigatoria};
}
TColuna Num(const char* ANome, bool AObrigatoria = false)
{
    return {QString::fromLatin1(ANome), TTipo::Inteiro, 0, AObrigatoria};
}
TColuna Dat(const char* ANome, bool AObrigatoria = false)
{
    return {QString::fromLatin1(ANome), TTipo::Data, 0, AObrigatoria};
}

// The location columns of SCRURLP (ASufixo "URLP") or SCRURLV.
QList<TColuna> Locais(const QString& ASufixo)
{
    QList<TColuna> colunas;
    for (const auto& [campo, largura] : {std::pair {"CTRUN", 500}, {"CPACK", 30}, {"CPROC", 30}, {"CTRIG", 30},
             {"CVIEW", 30}, {"CVWMD", 20}, {"CSCRI", 30}, {"CJAVA", 30}})
        colunas.append({QString::fromLatin1(campo) + ASufixo, TTipo::Texto, largura});
    return colunas;
}

// In the order their references need: projects, then versions, then what hangs on them.
const QList<TTabela>& Tabelas()
{
    static const QList<TTabela> tabelas {
        {"SCRPROJ", TRegra::Projeto, false,
            {Txt("CIDPROJ", 30, true), Txt("CDESCPROJ", 100), {"CSITUPROJ", TTipo::Texto, 1, true, true}}, {"CIDPROJ"}},
        {"SCRVERS", TRegra::Versao, false,
            {Txt("CIDVERS", 10, true), Txt("CIDPROJ", 30, true), Txt("CIDDPVERS", 10), Dat("DDTESVERS"),
                Dat("DDTFEVERS"), {"CSITUVERS", TTipo::Texto, 1, true, true},
                {"DDTABVERS", TTipo::DataMs, 0, true, true}},
            {"CIDPROJ", "CIDVERS"}},
        {"SCRURLP", TRegra::LocalProjeto, true, QList<TColuna> {Txt("CIDPROJ", 30, true)} + Locais("URLP"),
            {"CIDPROJ"}},
        {"SCRURLV", TRegra::LocalVersao, true,
            QList<TColuna> {Txt("CIDVERS", 10, true), Txt("CIDPROJ", 30, true)} + Locais("URLV"),
            {"CIDPROJ", "CIDVERS"}},
        {"SCRSCRI", TRegra::Script, false,
            {Txt("CIDVERS", 10, true), Txt("CIDPROJ", 30, true), Num("CIDBLOC", true), Num("CIDTIPS", true),
                Num("NORDESCRI", true), Dat("DDATASCRI", true), Txt("CLOGIUSUA", 50, true), Clob("CSCRISCRI", true),
                Txt("CSITUSCRI", 1, true), Num("ATENDIMENTO"), Num("TAREFA"), Clob("LIQUIBASE_CHANGESET_XML")},
            {"CIDPROJ", "CIDVERS", "CIDBLOC", "NORDESCRI"}},
        {"SCRCHGL", TRegra::Entrada, true,
            {Txt("CIDVERS", 10, true), Txt("CIDPROJ", 30, true), Num("NORDECHGL", true), Txt("CTIPOCHGL", 1, true),
                Dat("DDATACHGL", true), Txt("CLOGIUSUA", 50, true), Txt("CMODUCHGL", 50), Txt("CCLIECHGL", 50),
                Txt("CSITUCHGL", 1, true), Num("ATENDIMENTO"), Num("TAREFA"), Clob("CCOMECHGL"), Clob("CCMESCHGL")},
            {"CIDPROJ", "CIDVERS", "NORDECHGL"}},
    };
    return tabelas;
}

const TColuna& Coluna(const TTabela& ATabela, const QString& ANome)
{
    return *std::find_if(ATabela.Colunas.cbegin(), ATabela.Colunas.cend(),
        [&](const TColuna& AColuna) { return AColuna.Nome == ANome; });
}

const TCsvDialect& CsvDialectFor(TCatalogueSession& ASession)
{
    return &ASession.Dialect() == &PostgresDialect() ? PostgresCsvDialect() : SqliteCsvDialect();
}

// The catalogue's text of a date: to the second, or to the millisecond.
QByteArray TextoData(const TDataHora& AData, bool AMilissegundos)
{
    char texto[40];
    const int tamanho = std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d", AData.Dia.year(),
        AData.Dia.month(), AData.Dia.day(), AData.Hora.hour(), AData.Hora.minute(), AData.Hora.second());
    QByteArray result(texto, tamanho);
    if (AMilissegundos)
        result += '.' + QByteArray::number(AData.Hora.msec()).rightJustified(3, '0');
    return result;
}

// What a file is read in blocks of.
constexpr qint64 C_BLOCO = 1 << 20;

[[noreturn]] void FalhaLeitura(const QFile& AArquivo)
{
    throw EFileError(
        QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(AArquivo.fileName(), AArquivo.errorString()));
}

// ---------------------------------------------------------------------------------------
// Export

// Reads the rows of ASql into ALinha, through the dialect's cursor in batches where it has one.
template <class TLinha>
void LeLinhas(TCatalogueSession& ASession, const TCsvDialect& ADialeto, const QString& ANome, const QString& ASql,
    TLinha&& ALinha)
{
    if (ADialeto.DeclaraCursor.isEmpty()) {
        TCatalogueQuery query(ASession, ANome, ASql);
        for (query.Open(); !query.Eof(); query.Next())
            ALinha(query);
        return;
    }
    ASession.Execute(ADialeto.DeclaraCursor.arg(ASql));
    TCatalogueQuery lote(ASession, ANome, ADialeto.LoteCursor);
    for (lote.Open(); !lote.Eof(); lote.Open())
        for (; !lote.Eof(); lote.Next())
            ALinha(lote);
    ASession.Execute(ADialeto.FechaCursor);
}

qint64 ExportaTabela(TCatalogueSession& ASession, const TTabela& ATabela, TEscritorCsv& AEscritor)
{
    const TCsvDialect& dialeto = CsvDialectFor(ASession);
    QStringList colunas;
    for (const TColuna& coluna : ATabela.Colunas) {
        colunas << coluna.Nome;
        AEscritor.Texto(coluna.Nome.toLatin1());
    }
    AEscritor.FimRegistro();
    QStringList ordem;
    for (const QString& chave : ATabela.Chave)
        ordem << (Coluna(ATabela, chave).Tipo == TTipo::Texto ? dialeto.OrdemTexto.arg(chave) : chave);
    const QString sql
        = dialeto.LeTabela.arg(colunas.join(QStringLiteral(", ")), ATabela.Nome, ordem.join(QStringLiteral(", ")));
    const TFormatoData iso = TFormatoData::Iso();
    qint64 linhas = 0;
    LeLinhas(ASession, dialeto, ATabela.Nome, sql, [&](const TCatalogueQuery& ALinha) {
        for (const TColuna& coluna : ATabela.Colunas) {
            if (ALinha.FieldIsNull(coluna.Nome)) {
                AEscritor.Nulo();
                continue;
            }
            const QByteArrayView valor = ALinha.FieldAsUtf8(coluna.Nome);
            const TDataHora data = coluna.Tipo == TTipo::Data || coluna.Tipo == TTipo::DataMs
                ? iso.Le(QString::fromUtf8(valor))
                : TDataHora {};
            // A date in one form whatever the dialect gives (PostgreSQL drops a fraction's zeros).
            if (data.IsValid())
                AEscritor.Texto(TextoData(data, coluna.Tipo == TTipo::DataMs));
            else
                AEscritor.Texto(valor);
        }
        AEscritor.FimRegistro();
        ++linhas;
    });
    return linhas;
}

// ---------------------------------------------------------------------------------------
// Import

// Whether the file is UTF-8 throughout; read in blocks, a sequence cut by a block's end joined
// to the next block.
bool EhUtf8(QFile& AArquivo)
{
    QByteArray pendente;
    for (;;) {
        QByteArray bloco = AArquivo.read(C_BLOCO);
        if (AArquivo.error() != QFileDevice::NoError)
            FalhaLeitura(AArquivo);
        if (bloco.isEmpty())
            return QByteArrayView(pendente).isValidUtf8();
        bloco.prepend(pendente);
        qsizetype corte = bloco.size();
        for (qsizetype i = bloco.size() - 1; i >= 0 && i >= bloco.size() - 4; --i) {
            const auto c = static_cast<uchar>(bloco[i]);
            if ((c & 0xC0) == 0x80)
                continue;
            if (c >= 0xC0)
                corte = i;
            break;
        }
        if (!QByteArrayView(bloco).first(corte).isValidUtf8())
            return false;
        pendente = bloco.sliced(corte);
    }
}

// The blocks of a file as UTF-8: as they are, the byte-order mark taken off, or decoded from
// the code page.
class TFonteArquivo {
public:
    TFonteArquivo(QFile& AArquivo, const QString& ACodePage)
        : FArquivo(AArquivo)
    {
        if (ACodePage.isEmpty())
            return;
        FDecoder.emplace(ACodePage.toLatin1().constData());
        if (!FDecoder->isValid())
            throw EFileError(QStringLiteral("O arquivo %1 não é UTF-8, e a página de código %2 é desconhecida.")
                                 .arg(AArquivo.fileName(), ACodePage));
    }
    QByteArray operator()()
    {
        QByteArray bloco = FArquivo.read(C_BLOCO);
        if (FArquivo.error() != QFileDevice::NoError)
            FalhaLeitura(FArquivo);
        if (FDecoder)
            return QString(FDecoder->decode(bloco)).toUtf8();
        if (FPrimeiro && bloco.startsWith("\xEF\xBB\xBF"))
            bloco.remove(0, 3);
        FPrimeiro = false;
        return bloco;
    }

private:
    QFile& FArquivo;
    std::optional<QStringDecoder> FDecoder;
    bool FPrimeiro = true;
};

// A row's key among its table's: the position of its project or version in the files, and the
// numbers that tell it from its siblings.
struct TChave {
    qint64 Pai = 0;
    qint64 A = 0;
    qint64 B = 0;
    bool operator==(const TChave&) const = default;
};

size_t qHash(const TChave& AChave, size_t ASeed = 0)
{
    return qHashMulti(ASeed, AChave.Pai, AChave.A, AChave.B);
}

// The order number that the swap of two rows holds for a moment, never a row's own.
constexpr qint64 C_ORDEM_RESERVADA = 999999;

// The position of AChave among the keys of AHash, a new one taking the next.
qint64 Posicao(QHash<QByteArray, qint64>& AHash, const QByteArray& AChave)
{
    const qsizetype antes = AHash.size();
    qint64& posicao = AHash[AChave];
    if (AHash.size() > antes)
        posicao = antes;
    return posicao;
}

// The characters of a UTF-8 text: the bytes that start one.
qsizetype Caracteres(QByteArrayView AUtf8)
{
    return std::count_if(AUtf8.begin(), AUtf8.end(), [](char c) { return (static_cast<uchar>(c) & 0xC0) != 0x80; });
}

// A value as a message quotes it: at most 40 characters.
QString Citacao(QByteArrayView AValor)
{
    QString texto = QString::fromUtf8(AValor);
    if (texto.size() > 40)
        texto = texto.left(40) + QStringLiteral("...");
    return u'"' + texto + u'"';
}

// One import: the projects and versions the files held so far, and the load of one file at a
// time. The keys of scripts and entries are kept as numbers, so that memory grows by a few
// bytes a row and never by their texts.
class TImportacao {
public:
    TImportacao(TCatalogueSession& ASession, const TFormatoData& AFormato)
        : FSession(ASession)
        , FFormato(AFormato)
    {
    }

    // Loads the file ACaminho, read in ACodePage (empty: UTF-8), into ATabela; returns its rows.
    qint64 Carrega(const TTabela& ATabela, const QString& ACaminho, const QString& ACodePage);

private:
    [[noreturn]] void Recusa(qint64 ALinha, const QString& AColuna, const QString& AMotivo) const
    {
        throw EFileError(QStringLiteral("%1:%2: coluna %3: %4; nada foi carregado.")
                             .arg(FCaminho)
                             .arg(ALinha)
                             .arg(AColuna, AMotivo));
    }
    [[noreturn]] void RecusaMalformado() const;
    void LeCabecalho();
    bool RepeteCabecalho() const;
    // The value of field AIndice for the load; refuses one that does not fit its column.
    QVariant Valor(qsizetype AIndice) const;
    // The checks of the row's table: its project or version, its codes, its key.
    void Confere();
    qsizetype Indice(const QString& AColuna) const;
    QByteArray Texto(qsizetype AIndice) const { return FValores[AIndice].toByteArray(); }
    qint64 Numero(qsizetype AIndice) const { return FValores[AIndice].toLongLong(); }
    // The position of the row's project, or of its version, in the files; refuses one they lack.
    qint64 Projeto() const;
    qint64 Versao();
    // Refuses a code of column AIndice outside 1 to AMaximo (blocks, script types).
    void Codigo(qsizetype AIndice, const QString& AOque, int AMaximo) const;
    // Refuses the order number the swap of two rows holds for a moment.
    void Ordem(qsizetype AIndice) const;
    void Unica(const TChave& AChave);

    TCatalogueSession& FSession;
    const TFormatoData& FFormato;
    // The file being loaded, its header's columns, and the current record.
    const TTabela* FTabela = nullptr;
    QString FCaminho;
    TLeitorCsv* FLeitor = nullptr;
    QList<const TColuna*> FColunas;
    QList<QByteArray> FCabecalho;
    QVariantList FValores;
    qsizetype FIProjeto = -1;
    qsizetype FIVersao = -1;
    // The positions of projects by CIDPROJ, of versions by CIDPROJ, a NUL and CIDVERS (no text
    // of the files holds a NUL).
    QHash<QByteArray, qint64> FProjetos;
    QHash<QByteArray, qint64> FVersoes;
    // The last version looked up: a table's rows come version after version.
    QByteArray FUltimaVersao;
    qint64 FPosicaoUltima = -1;
    // The keys of the table being loaded, each with its line.
    QHash<TChave, qint64> FChaves;
};

qsizetype TImportacao::Indice(const QString& AColuna) const
{
    for (qsizetype i = 0; i < FColunas.size(); ++i)
        if (FColunas[i]->Nome == AColuna)
            return i;
    return -1;
}

void TImportacao::RecusaMalformado() const
{
    const qsizetype campo = FLeitor->CampoErro();
    Recusa(FLeitor->LinhaErro(),
        campo < FColunas.size() ? FColunas[campo]->Nome : QStringLiteral("(campo %1)").arg(campo + 1),
        QStringLiteral("registro malformado: %1").arg(FLeitor->Motivo()));
}

void TImportacao::LeCabecalho()
{
    FColunas.clear();
    FCabecalho.clear();
    const TLeitorCsv::TLeitura leitura = FLeitor->Proximo();
    if (leitura == TLeitorCsv::TLeitura::Malformado)
        RecusaMalformado();
    if (leitura == TLeitorCsv::TLeitura::Fim)
        throw EFileError(
            QStringLiteral("%1:1: arquivo vazio, sem a linha de cabeçalho; nada foi carregado.").arg(FCaminho));
    for (qsizetype i = 0; i < FLeitor->Campos(); ++i) {
        FCabecalho << FLeitor->Campo(i).toByteArray();
        // A table or owner prefix (BRIMLOW.SCRSCRI.CIDPROJ) is left out.
        const QString nome = QString::fromUtf8(FLeitor->Campo(i)).trimmed().section(u'.', -1).toUpper();
        const auto coluna = std::find_if(FTabela->Colunas.cbegin(), FTabela->Colunas.cend(),
            [&](const TColuna& AColuna) { return AColuna.Nome == nome; });
        if (coluna == FTabela->Colunas.cend())
            Recusa(FLeitor->LinhaCampo(i), Citacao(FLeitor->Campo(i)),
                QStringLiteral("a tabela %1 não tem essa coluna").arg(FTabela->Nome));
        if (Indice(nome) >= 0)
            Recusa(FLeitor->LinhaCampo(i), nome, QStringLiteral("coluna repetida no cabeçalho"));
        FColunas << &*coluna;
    }
    for (const TColuna& coluna : FTabela->Colunas)
        if (coluna.Obrigatoria && !coluna.Padrao && Indice(coluna.Nome) < 0)
            Recusa(FLeitor->LinhaRegistro(), coluna.Nome, QStringLiteral("falta a coluna no cabeçalho"));
    FIProjeto = Indice(QStringLiteral("CIDPROJ"));
    FIVersao = Indice(QStringLiteral("CIDVERS"));
}

// A client that prints a page at a time repeats the header on every page.
bool TImportacao::RepeteCabecalho() const
{
    if (FLeitor->Campos() != FCabecalho.size())
        return false;
    for (qsizetype i = 0; i < FCabecalho.size(); ++i)
        if (FLeitor->Campo(i) != FCabecalho[i])
            return false;
    return true;
}

QVariant TImportacao::Valor(qsizetype AIndice) const
{
    const TColuna& coluna = *FColunas[AIndice];
    const QByteArrayView campo = FLeitor->Campo(AIndice);
    const qint64 linha = FLeitor->LinhaCampo(AIndice);
    if (campo.isEmpty() && (coluna.Tipo != TTipo::Texto || !FLeitor->EntreAspas(AIndice))) {
        if (coluna.Obrigatoria)
            Recusa(linha, coluna.Nome, QStringLiteral("valor obrigatório ausente"));
        return {};
    }
    switch (coluna.Tipo) {
    case TTipo::Texto: {
        if (campo.contains('\0'))
            Recusa(linha, coluna.Nome, QStringLiteral("o texto contém um caractere nulo"));
        const qsizetype caracteres = coluna.Largura > 0 ? Caracteres(campo) : 0;
        if (caracteres > coluna.Largura)
            Recusa(linha, coluna.Nome,
                QStringLiteral("%1 tem %2 caracteres; a coluna aceita %3")
                    .arg(Citacao(campo))
                    .arg(caracteres)
                    .arg(coluna.Largura));
        return campo.toByteArray();
    }
    case TTipo::Inteiro: {
        bool ok = false;
        const int numero = campo.trimmed().toInt(&ok);
        if (!ok)
            Recusa(linha, coluna.Nome,
                QStringLiteral("%1 não é um número inteiro de -2147483648 a 2147483647").arg(Citacao(campo)));
        return QVariant(qint64 {numero});
    }
    case TTipo::Data:
    case TTipo::DataMs: {
        const TDataHora data = FFormato.Le(QString::fromUtf8(campo));
        if (!data.IsValid())
            Recusa(linha, coluna.Nome,
                QStringLiteral("%1 não é uma data no formato %2").arg(Citacao(campo), FFormato.Texto()));
        return TextoData(data, coluna.Tipo == TTipo::DataMs);
    }
    }
    return {};
}

qint64 TImportacao::Projeto() const
{
    const auto it = FProjetos.constFind(Texto(FIProjeto));
    if (it == FProjetos.cend())
        Recusa(FLeitor->LinhaCampo(FIProjeto), QStringLiteral("CIDPROJ"),
            QStringLiteral("o projeto %1 não está em SCRPROJ").arg(Citacao(Texto(FIProjeto))));
    return *it;
}

qint64 TImportacao::Versao()
{
    const QByteArray versao = Texto(FIProjeto) + '\0' + Texto(FIVersao);
    if (versao != FUltimaVersao) {
        const auto it = FVersoes.constFind(versao);
        if (it == FVersoes.cend())
            Recusa(FLeitor->LinhaCampo(FIVersao), QStringLiteral("CIDVERS"),
                QStringLiteral("a versão %1 do projeto %2 não está em SCRVERS")
                    .arg(Citacao(Texto(FIVersao)), Citacao(Texto(FIProjeto))));
        FUltimaVersao = versao;
        FPosicaoUltima = *it;
    }
    return FPosicaoUltima;
}

void TImportacao::Codigo(qsizetype AIndice, const QString& AOque, int AMaximo) const
{
    if (Numero(AIndice) < 1 || Numero(AIndice) > AMaximo)
        Recusa(FLeitor->LinhaCampo(AIndice), FColunas[AIndice]->Nome,
            QStringLiteral("%1 %2 não é um código do catálogo (1 a %3)").arg(AOque).arg(Numero(AIndice)).arg(AMaximo));
}

void TImportacao::Ordem(qsizetype AIndice) const
{
    if (Numero(AIndice) == C_ORDEM_RESERVADA)
        Recusa(FLeitor->LinhaCampo(AIndice), FColunas[AIndice]->Nome,
            QStringLiteral("a ordem %1 é reservada à troca de ordem entre duas linhas").arg(C_ORDEM_RESERVADA));
}

void TImportacao::Unica(const TChave& AChave)
{
    const qsizetype antes = FChaves.size();
    qint64& linha = FChaves[AChave];
    if (FChaves.size() > antes) {
        linha = FLeitor->LinhaRegistro();
        return;
    }
    QStringList valores;
    for (const QString& coluna : FTabela->Chave)
        valores << coluna + u' ' + QString::fromUtf8(FLeitor->Campo(Indice(coluna)));
    Recusa(FLeitor->LinhaRegistro(), FTabela->Chave.last(),
        QStringLiteral("chave repetida (%1), já na linha %2").arg(valores.join(QStringLiteral(", "))).arg(linha));
}

void TImportacao::Confere()
{
    switch (FTabela->Regra) {
    case TRegra::Projeto: Unica({Posicao(FProjetos, Texto(FIProjeto))}); break;
    case TRegra::Versao:
        Projeto();
        Unica({Posicao(FVersoes, Texto(FIProjeto) + '\0' + Texto(FIVersao))});
        break;
    case TRegra::LocalProjeto: Unica({Projeto()}); break;
    case TRegra::LocalVersao: Unica({Versao()}); break;
    case TRegra::Script: {
        const qint64 versao = Versao();
        const qsizetype bloco = Indice(QStringLiteral("CIDBLOC"));
        const qsizetype ordem = Indice(QStringLiteral("NORDESCRI"));
        Codigo(bloco, QStringLiteral("o bloco"), static_cast<int>(TBloco::Fim));
        Codigo(Indice(QStringLiteral("CIDTIPS")), QStringLiteral("o tipo de script"),
            static_cast<int>(TTipoScript::ObjetoLegado));
        Ordem(ordem);
        Unica({versao, Numero(bloco), Numero(ordem)});
        break;
    }
    case TRegra::Entrada: {
        const qint64 versao = Versao();
        const qsizetype ordem = Indice(QStringLiteral("NORDECHGL"));
        Ordem(ordem);
        Unica({versao, Numero(ordem)});
        break;
    }
    }
}

qint64 TImportacao::Carrega(const TTabela& ATabela, const QString& ACaminho, const QString& ACodePage)
{
    FTabela = &ATabela;
    FCaminho = ACaminho;
    FChaves.clear();
    FUltimaVersao.clear();
    QFile arquivo(ACaminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        FalhaLeitura(arquivo);
    TLeitorCsv leitor([fonte = std::make_shared<TFonteArquivo>(arquivo, ACodePage)] { return (*fonte)(); });
    FLeitor = &leitor;
    LeCabecalho();
    QStringList colunas;
    for (const TColuna* coluna : std::as_const(FColunas))
        colunas << coluna->Nome;
    const std::unique_ptr<TCargaCatalogo> carga = FSession.Load(ATabela.Nome, colunas);
    FValores.resize(FColunas.size());
    qint64 linhas = 0;
    for (;;) {
        const TLeitorCsv::TLeitura leitura = leitor.Proximo();
        if (leitura == TLeitorCsv::TLeitura::Fim)
            break;
        if (leitura == TLeitorCsv::TLeitura::Malformado)
            RecusaMalformado();
        if (RepeteCabecalho())
            continue;
        if (leitor.Campos() != FColunas.size())
            Recusa(leitor.LinhaRegistro(),
                leitor.Campos() < FColunas.size() ? FColunas[leitor.Campos()]->Nome
                                                  : QStringLiteral("(campo %1)").arg(FColunas.size() + 1),
                QStringLiteral("o registro tem %1 campos e o cabeçalho %2").arg(leitor.Campos()).arg(FColunas.size()));
        for (qsizetype i = 0; i < FColunas.size(); ++i)
            FValores[i] = Valor(i);
        Confere();
        carga->Linha(FValores);
        ++linhas;
    }
    carga->Fim();
    FLeitor = nullptr;
    return linhas;
}

// The files of APasta by the table they hold: <TABLE>.csv with or without an owner prefix,
// without regard to case.
QHash<QString, QStringList> ArquivosPorTabela(const QDir& APasta)
{
    QHash<QString, QStringList> arquivos;
    for (const QString& nome : APasta.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (nome.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            arquivos[nome.chopped(4).section(u'.', -1).toUpper()] << nome;
    return arquivos;
}

} // namespace

QList<TArquivoCatalogo> ExportaCatalogo(TCatalogueSession& ASession, const QString& APasta)
{
    if (!QDir().mkpath(APasta))
        throw EFileError(QStringLiteral("Não foi possível criar a pasta %1.").arg(APasta));
    const QDir pasta(APasta);
    QList<TArquivoCatalogo> arquivos;
    std::vector<std::unique_ptr<TEscritorCsv>> escritores;
    ASession.Execute(CsvDialectFor(ASession).IniciaLeitura);
    try {
        for (const TTabela& tabela : Tabelas()) {
            const QString nome = tabela.Nome + QStringLiteral(".csv");
            escritores.push_back(std::make_unique<TEscritorCsv>(pasta.filePath(nome)));
            arquivos.append({tabela.Nome, nome, ExportaTabela(ASession, tabela, *escritores.back()), {}});
        }
        ASession.Commit();
    } catch (...) {
        ASession.Rollback();
        throw;
    }
    for (const auto& escritor : escritores)
        escritor->Commit();
    return arquivos;
}

QList<TArquivoCatalogo> ImportaCatalogo(TCatalogueSession& ASession, const QString& APasta, const QString& AFormatoData)
{
    const TFormatoData formato = AFormatoData.trimmed().isEmpty() ? TFormatoData::Iso() : TFormatoData(AFormatoData);
    const QDir pasta(APasta);
    if (!pasta.exists())
        throw EFileError(QStringLiteral("A pasta %1 não existe; nada foi carregado.").arg(APasta));
    const QHash<QString, QStringList> porTabela = ArquivosPorTabela(pasta);
    QList<TArquivoCatalogo> arquivos;
    for (const TTabela& tabela : Tabelas()) {
        const QStringList nomes = porTabela.value(tabela.Nome);
        if (nomes.size() > 1)
            throw EFileError(QStringLiteral("A pasta %1 tem mais de um arquivo da tabela %2 (%3); nada foi carregado.")
                                 .arg(APasta, tabela.Nome, nomes.join(QStringLiteral(", "))));
        if (nomes.isEmpty() && !tabela.Opcional)
            throw EFileError(
                QStringLiteral("Falta o arquivo %1.csv na pasta %2; nada foi carregado.").arg(tabela.Nome, APasta));
        TArquivoCatalogo arquivo {tabela.Nome, nomes.value(0), 0, {}};
        if (!arquivo.Arquivo.isEmpty()) {
            QFile leitura(pasta.filePath(arquivo.Arquivo));
            if (!leitura.open(QIODevice::ReadOnly))
                FalhaLeitura(leitura);
            if (!EhUtf8(leitura))
                arquivo.CodePage = OutputCodePage();
        }
        arquivos.append(arquivo);
    }
    const TCsvDialect& dialeto = CsvDialectFor(ASession);
    TImportacao importacao(ASession, formato);
    ASession.InTransaction([&] {
        for (const TTabela& tabela : Tabelas()) {
            TCatalogueQuery linhas(ASession, tabela.Nome, dialeto.TemLinhas.arg(tabela.Nome));
            linhas.Open();
            if (!linhas.Eof())
                throw ECatalogueError(
                    QStringLiteral("O catálogo %1 não está vazio (a tabela %2 tem linhas); nada foi carregado.")
                        .arg(ASession.NomeCatalogo(), tabela.Nome));
        }
        for (qsizetype i = 0; i < arquivos.size(); ++i)
            if (!arquivos[i].Arquivo.isEmpty())
                arquivos[i].Linhas
                    = importacao.Carrega(Tabelas()[i], pasta.filePath(arquivos[i].Arquivo), arquivos[i].CodePage);
    });
    return arquivos;
}
