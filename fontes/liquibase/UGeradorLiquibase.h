#pragma once
// The Liquibase writer: one version's scripts as a changelog Script_<version>.xml with one
// changeSet per script, every statement delivered in an SQL file named by a sqlFile entry.
#include "frame/UTexto.h"
#include "generation/UGerador.h"
#include "liquibase/dbchangelog31.h"
#include "repositories/UArtefatosRepositoryGIT.h"

#include <functional>
#include <memory>

// Passed to the repository factory when only the repository's kind and location matter.
inline constexpr bool C_NO_INITIALIZE = false;

// One change a script adds to its changeSet: an sqlFile entry naming Path, or, when
// Executable is set, an executeCommand running it with Arguments.
struct TMudancaChangeSet {
    QString Path;
    QString Executable;
    QStringList Arguments;
};

// The changeSet of the script being written: its id and author (named by the errors) and the
// changes gathered for it, in order.
struct TChangeSetEmCurso {
    QString Id;
    QString Author;
    QList<TMudancaChangeSet> Mudancas;
};

class TSaidaChangelog;

// Drops, in the whole subtree, the empty-namespace marks and the empty schemaName attributes
// the changeset editor leaves: the changelog carries neither.
void RemoveEmptyMarks(pugi::xml_node AElement);

class TGeradorLiquibase {
public:
    // Writes through AGeracao: its version, output folder and repository.
    explicit TGeradorLiquibase(std::unique_ptr<TGeradorScript> AGeracao);
    ~TGeradorLiquibase();
    TGeradorLiquibase(const TGeradorLiquibase&) = delete;
    TGeradorLiquibase& operator=(const TGeradorLiquibase&) = delete;

    // A writer over a generator built as TGeradorScript::Create builds it.
    static std::unique_ptr<TGeradorLiquibase> Create(TCatalogueSession* ASession, const QString& CIDPROJ,
        const QString& CIDVERS, const QString& ADestfolder, const TProjectRepositoryVariables& ARepoVariables);

    // Writes Script_<version>.xml and its SQL files into the output folder.
    void DoGeraScript();

    // Builds the generator for the version, runs DoGeraScript and releases it, also on failure.
    static void GeraScriptLiquibase(TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS,
        const QString& ADestfolder, const TProjectRepositoryVariables& ARepoVariables);

    // The branches of the project's Git repository (for the version's location), in the
    // service's order. Fails with "Git Repo não encontrado!! Configure o Projeto!!" when the
    // location is not a Git repository.
    static TBitbucketBranchList GetBranchesList(
        TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS);

    // Writes the changelog of every version of the project from 17.1.1 on into
    // ABase/Tessmar_<version>/ and a master changelog ABase/changeLogNew.xml including them.
    // ARenovaInicioFim runs first for each version (the start and end scripts are re-created
    // there); an error ends the export at that version and the master is not written.
    static void GeraRevisoes(TCatalogueSession& ASession, const QString& CIDPROJ, const QString& ABase,
        const std::function<void(const QString& CIDVERS)>& ARenovaInicioFim);

    // Writes AText line by line, every line ended by CR LF; relative names are taken inside
    // the output folder. Failures are fatal (101): "Error ao Grabar <file> -> <reason>".
    void CreateFileFromStr(const QString& AText, const QString& AFileName, bool AFileNameRelative);
    // Splits AContent into its commands and writes each SQL or PL/SQL command to a file with
    // a sqlFile entry in AChangeSet; several commands go to <name>_000.<ext>, <name>_001.<ext>...
    void CreateCLChangeAsSQLFile(TChangeSetEmCurso& AChangeSet, const QString& AContent, const QString& AFileName,
        const QString& ABlocoReferencia);
    // The same for a file lying in the output folder, which is replaced by its split files.
    void CreateCLChangeFromFile(TChangeSetEmCurso& AChangeSet, const QString& AFileName);
    // Appends AText to AConcatAt (after ASeparator when AConcatAt is not empty) when ACondic.
    static void ConcatTextIFTrue(bool ACondic, const QString& AText, QString& AConcatAt, const QString& ASeparator);

private:
    void InitData();
    void CreateAndBuildHeader();
    void CriaChangeSetPadrao();
    void AddChangeSets();
    // Expands the macros in every attribute value and text below AElement: expanded after
    // parsing, catalogue values such as a project "P&D" cannot break or alter the XML.
    void ReplaceMacrosInTree(pugi::xml_node AElement) const;
    // The script's stored changeSet (a parse error names the row AChangeSet.Id), its changes
    // made, written to the changelog.
    void AddStoredChangeSet(const QString& AStoredChangeSet, TChangeSetEmCurso& AChangeSet, const QString& AComment,
        const QString& AScript, TTipoScript ATipoScript);
    // The writer's default changeSet of the script, its changes made, written to the changelog.
    void AddDefaultChangeSet(
        TChangeSetEmCurso& AChangeSet, const QString& AComment, const QString& AScript, TTipoScript ATipoScript);
    void AddChange(TChangeSetEmCurso& AChangeSet, const QString& AScript, TTipoScript ATipoScript);
    // Checks a repository file out beside the changelog; one that cannot be fetched is fatal (101).
    void BaixaObjeto(QString& AReference);
    // An embedded command ("#<cmd>...</cmd><file>...</file>"): its file checked out as it is,
    // the command an executeCommand of its words.
    void AddComando(TChangeSetEmCurso& AChangeSet, const QString& AScript);
    // The serialised header document (changelog preconditions and header changeSet) with the
    // changelog's start tag, without empty namespace and schemaName marks.
    QString FinalText();
    // CreateFileFromStr in the given code page.
    void GravaTexto(const QString& ACodePage, const QString& AText, const QString& AFileName, bool AFileNameRelative);

    std::unique_ptr<TGeradorScript> FGeracao;
    IXMLDatabaseChangeLog dbChangeLog;
    // The changelog being written, changeSet by changeSet.
    std::unique_ptr<TSaidaChangelog> FSaida;
    // The default changeSet, kept from script to script: the parts every script shares are
    // built once, for the run's version.
    pugi::xml_document FChangeSetPadrao;
    QString xmlfileName;
    int cntScrUsua = 0;
    QString oldNameSpace;
    QString newNameSpace;
};
