#pragma once
// Housekeeping of projects and versions: their rows and repository locations, the start and
// end frame every version carries, and the merge of one version's artifacts into another.
// Every change runs in one transaction: all of it is stored, or nothing.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TCatalogueSession;
struct TVersionsDialect;

// A repository location row (SCRURLP or SCRURLV), in the order of the dialogs.
struct TLocalizacao {
    QString Raiz;
    QString Packages;
    QString Procedures;
    QString Triggers;
    QString Views;
    QString Modelos;
    QString Scripts;
    QString Java;
    bool operator==(const TLocalizacao&) const = default;
};

// The Subversion base URL new location rows start with: setting [SVN] DefaultBaseUrl, empty
// when it is not set.
QString DefaultBaseUrl();
// The location row a dialog creates: the default base URL and the default folder names.
TLocalizacao LocalizacaoPadrao();

struct TProjeto {
    QString Id {};
    QString Descricao {};
    QString Situacao = QStringLiteral("A");
};

struct TVersao {
    QString Projeto {};
    QString Id {};
    QString Dependencia {}; // the required version ("V.Depend."); empty for none
    QDate Estimada {};
    QDate Fechada {};
    QString Situacao = QStringLiteral("A");
};

// A version by its key.
struct TVersaoRef {
    QString Projeto;
    QString Versao;
};

// The three frame scripts. The creation and the re-creation write the same texts but for
// the first line of the version check, and different types (all 2 at creation; 1, 1, 2 when
// re-created).
enum class TMoldura { Criacao, Recriacao };
QString TextoValidaVersao(TMoldura AMoldura);
QString TextoBloqueiaSistema();
QString TextoFimVersao();

// The refusal of a merge onto itself and the question asked before a merge.
QString MensagemMergeMesmaVersao();
QString PerguntaMerge(const TVersaoRef& AOrigem, const TVersaoRef& ADestino);

class TVersoes {
public:
    explicit TVersoes(TCatalogueSession& ASession);

    std::optional<TProjeto> LeProjeto(const QString& AProjeto) const;
    std::optional<TLocalizacao> LeUrlP(const QString& AProjeto) const;
    std::optional<TVersao> LeVersao(const QString& AProjeto, const QString& AVersao) const;
    std::optional<TLocalizacao> LeUrlV(const QString& AProjeto, const QString& AVersao) const;
    // The versions of AProjeto (of every project when it is empty), newest first, in every
    // situation; the dates are left empty. Refuses an unknown project.
    QList<TVersao> ListaVersoes(const QString& AProjeto) const;

    // Stores the project (a new row when ANovo) and its location row. Refuses, with
    // ECatalogueError and nothing stored, a blank, too long or existing identifier.
    void GravaProjeto(const TProjeto& AProjeto, bool ANovo, const TLocalizacao& AUrl);
    // Stores the version (a new row when ANovo) and, when given, its own location row. Refuses
    // a blank, too long or existing identifier, a new identifier with a path separator, "..", a
    // control character or blanks at either end, an unknown project, and a required version
    // the project does not have (checked when new or changed).
    void GravaVersao(const TVersao& AVersao, bool ANovo, const std::optional<TLocalizacao>& AUrl);
    // A new version with its frame, as the dialog and PopulaScripts store it, in one transaction.
    void CriaVersao(const TVersao& AVersao);

    // Writes the frame of a new version (creation types).
    void PopulaScripts(const QString& AProjeto, const QString& AVersao);
    // Deletes every start and end block script of the version and writes the frame anew
    // (re-creation types). Refuses an unknown version.
    void ApagaECria(const QString& AProjeto, const QString& AVersao);

    // Versions compared as the merge compares them: project and version ignoring case.
    static bool MesmaVersao(const TVersaoRef& A, const TVersaoRef& B);
    // Copies A's active scripts outside blocks 1 and 6 that B's block does not hold with the
    // same text, and all of A's active change-log entries, after B's highest orders. Refuses
    // a merge onto itself, an unknown version, and a destination that is not open ("A") or
    // whose project is not active.
    void ExportaVersao(const TVersaoRef& AOrigem, const TVersaoRef& ADestino);

private:
    bool Existe(const QString& ASql, const TVersaoRef& AChave) const;
    // Refuses, besides, a new version whose identifier could not name a file.
    void ConfereVersao(const TVersao& AVersao, bool ANovo) const;
    // Runs AGrava in one transaction (as NaVersao); a new version that another session
    // created meanwhile is refused as one that exists.
    void InsereVersao(const TVersao& AVersao, bool ANovo, const std::function<void()>& AGrava);
    void TrancaVersao(const TVersaoRef& AVersao);
    // Runs AWork in one transaction; another client holding the version (the project, for a
    // null version) past the lock wait makes it ECatalogueBusy naming it.
    template <class TWork> void NaVersao(const TVersaoRef& AVersao, TWork&& AWork);
    void InsereMoldura(const QString& AProjeto, const QString& AVersao, TMoldura AMoldura);
    void GravaUrl(const QString& AInclui, const QString& AGrava, bool AExiste, const TVersaoRef& AChave,
        const TLocalizacao& AUrl);

    TCatalogueSession& FSession;
    const TVersionsDialect& FDialect;
};
