#include "liquibase/UGeradorLiquibase.h"

#include "catalogue/UColunas.h"
#include "frame/UArquivosDoPrograma.h"
#include "frame/UConsole.h"
#include "frame/UData.h"
#include "frame/UErros.h"
#include "frame/UTexto.h"
#include "liquibase/USqlPlusSplitter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringBuilder>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// The changelog's XML declaration. It names AEncoding, the code page the file is written in,
// so that a reader decodes the file as written.
QString Declaration(const QString& AEncoding)
{
    return u"<?xml version=\"1.0\" encoding=\""_s + AEncoding + u"\" ?>"_s;
}

// The root start tag the header puts after the declaration: namespaces and the schema locations,
// the last line ending in a blank without a line break.
QString HeaderText()
{
    const QString& N = TargetNamespace;
    const QString indent(19, u' ');
    const QStringList lines {
        u"<databaseChangeLog xmlns=\""_s + N + u"\" "_s,
        indent + u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "_s,
        indent + u"xmlns:ext=\""_s + N + u"-ext\" "_s,
        indent + u"xsi:schemaLocation=\""_s + N + u' ' + N + u"/dbchangelog-3.1.xsd "_s,
        indent + N + u"-ext "_s + N + u"/dbchangelog-ext.xsd\"> "_s,
    };
    return lines.join(u"\r\n"_s);
}

// <name>_<nnn>.<ext> for the ANumber-th command of a file.
QString SplitFileName(const QString& AFileName, int ANumber)
{
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    const QStringView nome(AFileName);
    return dot < 0 ? Numerado(nome % u'_', ANumber, {}) : Numerado(nome.left(dot) % u'_', ANumber, nome.mid(dot));
}

// The text without its final line break (CR LF, LF or CR).
QString WithoutFinalBreak(const QString& AText)
{
    if (AText.endsWith(u"\r\n"_s))
        return AText.chopped(2);
    if (AText.endsWith(u'\n') || AText.endsWith(u'\r'))
        return AText.chopped(1);
    return AText;
}

// A byte-order mark selects the encoding; without one the file is in ACodePage.
QString DecodeFile(const QByteArray& ABytes, const QString& ACodePage)
{
    if (const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(ABytes))
        return QStringDecoder(*encoding).decode(ABytes);
    return QStringDecoder(ACodePage.toLatin1().constData()).decode(ABytes);
}

// Whether XML 1.0 can hold the character at AText[AIndex] (a surrogate pair counts as one).
bool CaractereXml(QStringView AText, qsizetype AIndex)
{
    const char16_t c = AText[AIndex].unicode();
    if (QChar::isHighSurrogate(c))
        return AIndex + 1 < AText.size() && AText[AIndex + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return AIndex > 0 && AText[AIndex - 1].isHighSurrogate();
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

bool TextoXml(QStringView AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i) {
        // Printable characters short of the surrogates, the bulk of any text, need no more.
        if (const char16_t c = AText[i].unicode(); c >= 0x20 && c < 0xD800)
            continue;
        if (!CaractereXml(AText, i))
            return false;
    }
    return true;
}

// TextoXml of UTF-8 bytes. Bytes of printable ASCII, and those of characters short of U+F000,
// need no decoding: only control bytes and the lead byte of U+F000 to U+FFFF (which holds
// U+FFFE and U+FFFF) send the text through its characters.
bool TextoXmlUtf8(const char* AUtf8)
{
    for (const char* p = AUtf8; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 ? (c != '\t' && c != '\n' && c != '\r') : c == 0xEF)
            return TextoXml(QString::fromUtf8(AUtf8));
    }
    return true;
}

// AText without the characters XML 1.0 cannot hold.
QString SemCaracteresIlegais(const QString& AText)
{
    QString result;
    for (qsizetype i = 0; i < AText.size(); ++i)
        if (CaractereXml(AText, i))
            result += AText[i];
    return result;
}

// Visits ARoot and the nodes below it in document order while AVisita returns true; whether it
// went to the end. A walk without recursion: its depth is bounded by the stored changeSets'
// nesting limit, but the document as a whole is not.
template <class TVisita> bool Percorre(pugi::xml_node ARoot, TVisita AVisita)
{
    for (pugi::xml_node node = ARoot; node;) {
        if (!AVisita(node))
            return false;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != ARoot && !node.next_sibling())
            node = node.parent();
        node = node == ARoot ? pugi::xml_node() : node.next_sibling();
    }
    return true;
}

// Comments lose the characters XML 1.0 cannot hold; anywhere else such a character is refused,
// naming the changeSet (the script's row) it is in.
void LimpaCaracteresIlegais(pugi::xml_node ARoot)
{
    const auto comentario = [](pugi::xml_node ANode) {
        return ANode.type() == pugi::node_comment
            || (ANode.type() != pugi::node_element && std::strcmp(ANode.parent().name(), "comment") == 0);
    };
    const auto recusa = [](pugi::xml_node ANode, const char* AOnde) {
        pugi::xml_node changeSet = ANode;
        while (changeSet && std::strcmp(changeSet.name(), "changeSet") != 0)
            changeSet = changeSet.parent();
        QString id = QString::fromUtf8(changeSet.attribute("id").value());
        for (qsizetype i = 0; i < id.size(); ++i)
            if (!CaractereXml(id, i))
                id[i] = u'?';
        throw EBrimlowError(
            u"Script %1: %2 contém caracteres que o XML não admite"_s.arg(id, QString::fromUtf8(AOnde)));
    };
    Percorre(ARoot, [&](pugi::xml_node ANode) {
        for (pugi::xml_attribute attribute : ANode.attributes())
            if (!TextoXmlUtf8(attribute.value()))
                recusa(ANode, attribute.name());
        if (ANode.type() != pugi::node_element && !TextoXmlUtf8(ANode.value())) {
            if (!comentario(ANode))
                recusa(ANode, ANode.parent().name());
            ANode.set_value(SemCaracteresIlegais(QString::fromUtf8(ANode.value())).toUtf8().constData());
        }
        return true;
    });
}

// Whether a name is made of ASCII letters, digits, "_", "-" and "." only, starting with a
// letter or "_": a name every XML reader takes, and one without a namespace prefix.
bool NomeSimples(const char* ANome)
{
    const auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letra(*ANome))
        return false;
    for (const char* p = ANome + 1; *p != '\0'; ++p)
        if (!letra(*p) && !(*p >= '0' && *p <= '9') && *p != '-' && *p != '.')
            return false;
    return true;
}

// Whether the printed text of a stored changeSet (its illegal characters refused already) can
// be ill-formed in a way its parser lets through: a repeated attribute, a name with a prefix or
// beyond ASCII, a namespace declared, a comment or a processing instruction. Without any of
// these the printer escapes every text it writes, so the changelog's reader has nothing to find
// and is spared the piece (it cost an eighth of a Liquibase run).
bool PodeSerMalFormado(pugi::xml_node ARoot)
{
    const auto atributosSimples = [](pugi::xml_node AElemento) {
        for (pugi::xml_attribute attribute : AElemento.attributes()) {
            if (!NomeSimples(attribute.name()) || std::strcmp(attribute.name(), "xmlns") == 0)
                return false;
            for (pugi::xml_attribute outro = attribute.next_attribute(); outro; outro = outro.next_attribute())
                if (std::strcmp(attribute.name(), outro.name()) == 0)
                    return false;
        }
        return true;
    };
    return !Percorre(ARoot, [&](pugi::xml_node ANode) {
        switch (ANode.type()) {
        case pugi::node_element: return NomeSimples(ANode.name()) && atributosSimples(ANode);
        case pugi::node_pcdata:
        case pugi::node_cdata: return true;
        default: return false;
        }
    });
}

// Appends an attribute of AValue to ANode.
void Atributo(pugi::xml_node ANode, const char* ANome, const QString& AValue)
{
    ANode.append_attribute(ANome).set_value(AValue.toUtf8().constData());
}

struct TEscritorUtf8 : pugi::xml_writer {
    std::string Texto;
    void write(const void* AData, size_t ASize) override { Texto.append(static_cast<const char*>(AData), ASize); }
};

} // namespace

// The changelog as it is written, a streamed text file (every line break CR LF, the output
// code page, memory flat as a version grows); a failed write ends the run with the file named.
class TSaidaChangelog {
public:
    explicit TSaidaChangelog(const QString& AFileName)
        : FNome(AFileName)
        , FTexto({}, AFileName)
    {
        Le(HeaderText().toUtf8());
    }

    void Put(QStringView AText)
    {
        Grava([&] { FTexto.Write(AText); });
    }
    // UTF-8 text, as the document printer writes it.
    void PutUtf8(const std::string& AText)
    {
        Grava([&] { FTexto.Write(QByteArrayView(AText.data(), static_cast<qsizetype>(AText.size()))); });
    }

    // Moves the file into place.
    void Commit()
    {
        Grava([&] { FTexto.Commit(); });
    }

    // Writes a changeSet the document printer made of a stored one, checked first when
    // AConfere: the parser of stored changeSets lets some faults through (a repeated
    // attribute), while everything else of the changelog is escaped as it is built. One reader
    // takes the pieces checked in turn inside the document's root element, so that prefixes
    // resolve as in the document.
    void PutChangeSetArmazenado(const std::string& AText, bool AConfere)
    {
        if (AConfere && FErroXml.isEmpty()) {
            const QByteArray texto(AText.data(), static_cast<qsizetype>(AText.size()));
            const qsizetype antes = FQuebrasLidas;
            Le(texto);
            if (FLeitor.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                FErroXml = u"%1 (linha %2)"_s.arg(
                    FLeitor.errorString(), QString::number(FTexto.Linhas() + FLeitor.lineNumber() - antes));
        }
        PutUtf8(AText);
    }

    // Empty when every piece written is well-formed XML, else the parser's message and the
    // line of the changelog.
    const QString& ErroXml() const { return FErroXml; }

private:
    template <class TEscrita> void Grava(TEscrita AEscrita)
    {
        try {
            AEscrita();
        } catch (const EBrimlowError& e) {
            WriteErrorAndAbort(u"Error ao Grabar "_s + FNome + u" -> "_s + e.Message(), 101);
        }
    }
    void Le(const QByteArray& ATexto)
    {
        FQuebrasLidas += ATexto.count('\n');
        FLeitor.addData(ATexto);
        while (!FLeitor.atEnd())
            FLeitor.readNext();
    }

    QString FNome;
    TArquivoTexto FTexto;
    QString FErroXml;
    // The reader of the stored changeSets' pieces, and the line breaks it was given.
    QXmlStreamReader FLeitor;
    qsizetype FQuebrasLidas = 0;
};

// Done on the tree, so that texts and longer attribute names that merely end in "schemaName"
// stay intact.
void RemoveEmptyMarks(pugi::xml_node AElement)
{
    for (pugi::xml_attribute attribute = AElement.first_attribute(); attribute;) {
        const pugi::xml_attribute next = attribute.next_attribute();
        // Only an empty attribute's name is read.
        if (*attribute.value() == '\0') {
            const QString name = QString::fromUtf8(attribute.name());
            if (name.compare(u"xmlns"_s, Qt::CaseInsensitive) == 0
                || name.compare(u"schemaName"_s, Qt::CaseInsensitive) == 0)
                AElement.remove_attribute(attribute);
        }
        attribute = next;
    }
    for (pugi::xml_node child = AElement.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            RemoveEmptyMarks(child);
}

TGeradorLiquibase::TGeradorLiquibase(std::unique_ptr<TGeradorScript> AGeracao)
    : FGeracao(std::move(AGeracao))
{
}

TGeradorLiquibase::~TGeradorLiquibase() = default;

std::unique_ptr<TGeradorLiquibase> TGeradorLiquibase::Create(TCatalogueSession* ASession, const QString& CIDPROJ,
    const QString& CIDVERS, const QString& ADestfolder, const TProjectRepositoryVariables& ARepoVariables)
{
    return std::make_unique<TGeradorLiquibase>(
        TGeradorScript::Create(ASession, CIDPROJ, CIDVERS, ADestfolder, ARepoVariables));
}

void TGeradorLiquibase::ConcatTextIFTrue(
    bool ACondic, const QString& AText, QString& AConcatAt, const QString& ASeparator)
{
    if (!ACondic)
        return;
    if (!AConcatAt.isEmpty())
        AConcatAt += ASeparator;
    AConcatAt += AText;
}

void TGeradorLiquibase::GeraScriptLiquibase(TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS,
    const QString& ADestfolder, const TProjectRepositoryVariables& ARepoVariables)
{
    Create(&ASession, CIDPROJ, CIDVERS, ADestfolder, ARepoVariables)->DoGeraScript();
}

TBitbucketBranchList TGeradorLiquibase::GetBranchesList(
    TCatalogueSession& ASession, const QString& CIDPROJ, const QString& CIDVERS)
{
    const TRepositoryPtr repository
        = TArtefatosRepositoryFactory::GetRepository(ASession, CIDPROJ, CIDVERS, emptyRepoVar.Clear(), C_NO_INITIALIZE);
    auto* const git = dynamic_cast<TListaBranchesGit*>(repository.get());
    if (!git)
        throw EBrimlowError(u"Git Repo não encontrado!! Configure o Projeto!!"_s);
    return git->GetBranchesList();
}

void TGeradorLiquibase::DoGeraScript()
{
    FGeracao->CheckInitialized();
    bool gravado = false;
    QString malFormado;
    ExecutaESalva(
        [&] {
            InitData();
            try {
                FSaida = std::make_unique<TSaidaChangelog>(xmlfileName);
            } catch (const EBrimlowError& e) {
                WriteErrorAndAbort(u"Error ao Grabar "_s + xmlfileName + u" -> "_s + e.Message(), 101);
            }
            CreateAndBuildHeader();
            AddChangeSets();
            FSaida->Put(u"</databaseChangeLog>\n"_s);
            FSaida->Commit();
            gravado = true;
            malFormado = FSaida->ErroXml();
        },
        [&] {
            FGeracao->UnloadSVNInfo();
            // A run that failed leaves its changelog empty.
            FSaida.reset();
            if (!gravado && !xmlfileName.isEmpty())
                CreateFileFromStr(QString(), xmlfileName, false);
        });
    // The changelog is never reported done unless it is well-formed.
    if (!malFormado.isEmpty())
        WriteErrorAndAbort(u"O changelog gravado %1 não é um XML bem formado: %2"_s.arg(xmlfileName, malFormado), 101);
}

void TGeradorLiquibase::InitData()
{
    // The repository first: an output folder it refuses gets no changelog either.
    FGeracao->LoadSVNInfo();
    xmlfileName = FGeracao->OutputFile(u"Script_"_s + FGeracao->Versao().Versao() + u".xml"_s);
    cntScrUsua = 0;
    // The writer checks out each object script's text as it stands.
    FGeracao->AntecipaObjetos([](const QString& AScript) { return AScript; });
}

void TGeradorLiquibase::CreateAndBuildHeader()
{
    dbChangeLog = NewdatabaseChangeLog();
    dbChangeLog.OwnerDocument()->SetGeneratorProperties();
    oldNameSpace = u"<databaseChangeLog xmlns=\""_s + TargetNamespace + u"\">"_s;
    newNameSpace
        = Declaration(QString::fromLatin1(CodePageFor(FGeracao->CodePage()).Encoder.name())) + u"\r\n"_s + HeaderText();

    dbChangeLog.Get_PreConditions().Get_Dbms().Add().Set_Type_(u"oracle"_s);

    const IXMLDatabaseChangeLog_changeSet header = dbChangeLog.Get_ChangeSet().Add();
    header.Set_Id(FGeracao->ReplaceMacros(u"%_PROJETO_%_%_VERSAO_%"_s));
    header.Set_Author(u"OrvaneBrimlow"_s);
    header.Set_Comment(FGeracao->ReplaceMacros(u"Projecto: %_PROJETO_% Version: %_VERSAO_% Data: %_DATA_%"_s));
    LimpaCaracteresIlegais(dbChangeLog.Node());
    // The document holds the header only: the script's changeSets follow its last child, as
    // they come, and the closing tag ends the run.
    const QString closing = u"</databaseChangeLog>"_s;
    QString text = FinalText();
    if (text.endsWith(closing))
        text.chop(closing.size());
    FSaida->Put(text);

    CriaChangeSetPadrao();
}

void TGeradorLiquibase::CriaChangeSetPadrao()
{
    FChangeSetPadrao.reset();
    pugi::xml_node changeSet = FChangeSetPadrao.append_child("changeSet");
    changeSet.append_attribute("dbms").set_value("oracle");
    changeSet.append_attribute("author");
    Atributo(changeSet, "context", u"release, "_s + FGeracao->Versao().Versao());
    changeSet.append_attribute("id");
    pugi::xml_node preConditions = changeSet.append_child("preConditions");
    preConditions.append_attribute("onFailMessage").set_value("Version ya foi ejecutada en la base!");
    preConditions.append_attribute("onFail").set_value("MARK_RAN");
    pugi::xml_node sqlCheck = preConditions.append_child("sqlCheck");
    sqlCheck.append_attribute("expectedResult").set_value("0");
    sqlCheck.text().set(FGeracao->Versao()
                            .MacrosScript()
                            .ExpandeSql(u"SELECT FVERSAO_EXECUTADA('%_VERSAO_%') FROM DUAL"_s)
                            .toUtf8()
                            .constData());
    changeSet.append_child("comment");
}

void TGeradorLiquibase::AddStoredChangeSet(const QString& AStoredChangeSet, TChangeSetEmCurso& AChangeSet,
    const QString& AComment, const QString& AScript, TTipoScript ATipoScript)
{
    TXMLDocumentPtr document;
    try {
        document = LoadXMLData(AStoredChangeSet);
    } catch (const EXMLParseError& e) {
        throw EXMLParseError(u"changeSet do script "_s + AChangeSet.Id + u": "_s + e.Message());
    }
    const auto changeSet = GetDocBinding<IXMLDatabaseChangeLog_changeSet>(document, u"changeSet"_s);
    ReplaceMacrosInTree(changeSet.Node());
    changeSet.Set_Id(AChangeSet.Id);
    // Reading the comment creates it, empty, when the stored changeSet has none.
    if (changeSet.Get_Comment().isEmpty())
        changeSet.Set_Comment(AComment);
    AChangeSet.Author = QString::fromUtf8(changeSet.Node().attribute("author").value());
    AddChange(AChangeSet, AScript, ATipoScript);
    for (const TMudancaChangeSet& mudanca : AChangeSet.Mudancas) {
        if (!mudanca.Executable.isEmpty()) {
            const TXMLNode execute = changeSet.Get_ExecuteCommand().Add();
            execute.SetAttribute(u"executable"_s, mudanca.Executable);
            for (const QString& argumento : mudanca.Arguments)
                execute.Node().append_child("arg").append_attribute("value").set_value(argumento.toUtf8().constData());
            continue;
        }
        const IXMLSqlFile sqlFile = changeSet.Get_SqlFile().Add();
        sqlFile.Set_StripComments(u"false"_s);
        sqlFile.Set_SplitStatements(u"false"_s);
        sqlFile.Set_RelativeToChangelogFile(u"true"_s);
        sqlFile.Set_EndDelimiter(QString());
        sqlFile.Set_Encoding(u"UTF-8"_s);
        sqlFile.Set_Path(mudanca.Path);
    }
    RemoveEmptyMarks(changeSet.Node());
    LimpaCaracteresIlegais(changeSet.Node());
    TEscritorUtf8 writer;
    changeSet.Node().print(writer, "  ", pugi::format_indent, pugi::encoding_utf8, 1);
    FSaida->PutChangeSetArmazenado(writer.Texto, PodeSerMalFormado(changeSet.Node()));
}

void TGeradorLiquibase::AddDefaultChangeSet(
    TChangeSetEmCurso& AChangeSet, const QString& AComment, const QString& AScript, TTipoScript ATipoScript)
{
    AddChange(AChangeSet, AScript, ATipoScript);
    pugi::xml_node changeSet = FChangeSetPadrao.first_child();
    changeSet.attribute("author").set_value(AChangeSet.Author.toUtf8().constData());
    changeSet.attribute("id").set_value(AChangeSet.Id.toUtf8().constData());
    const pugi::xml_node comment = changeSet.child("comment");
    comment.text().set(AComment.toUtf8().constData());
    // The changes of the script before go; this script's follow the comment.
    while (const pugi::xml_node anterior = comment.next_sibling())
        changeSet.remove_child(anterior);
    for (const TMudancaChangeSet& mudanca : AChangeSet.Mudancas) {
        if (mudanca.Executable.isEmpty()) {
            pugi::xml_node sqlFile = changeSet.append_child("sqlFile");
            for (const char* const nome : {"stripComments", "splitStatements"})
                sqlFile.append_attribute(nome).set_value("false");
            sqlFile.append_attribute("relativeToChangelogFile").set_value("true");
            sqlFile.append_attribute("endDelimiter").set_value("");
            sqlFile.append_attribute("encoding").set_value("UTF-8");
            Atributo(sqlFile, "path", mudanca.Path);
            continue;
        }
        pugi::xml_node comando = changeSet.append_child("executeCommand");
        Atributo(comando, "executable", mudanca.Executable);
        for (const QString& argumento : mudanca.Arguments)
            Atributo(comando.append_child("arg"), "value", argumento);
    }
    LimpaCaracteresIlegais(changeSet);
    TEscritorUtf8 writer;
    changeSet.print(writer, "  ", pugi::format_indent, pugi::encoding_utf8, 1);
    FSaida->PutUtf8(writer.Texto);
}

void TGeradorLiquibase::ReplaceMacrosInTree(pugi::xml_node AElement) const
{
    // The text of a SQL check or statement is SQL: a value inside its literals has its quotes doubled.
    const bool sql = std::strcmp(AElement.name(), "sqlCheck") == 0 || std::strcmp(AElement.name(), "sql") == 0;
    const auto expand = [this](const char* AText, bool ASql) {
        // Most texts hold no macro: those are not decoded at all.
        if (!std::strstr(AText, "%_"))
            return std::optional<QByteArray>();
        const QString text = QString::fromUtf8(AText);
        return std::optional<QByteArray>(
            (ASql ? FGeracao->Versao().MacrosScript().ExpandeSql(text) : FGeracao->ReplaceMacros(text)).toUtf8());
    };
    for (pugi::xml_attribute attribute : AElement.attributes())
        if (const std::optional<QByteArray> value = expand(attribute.value(), false))
            attribute.set_value(value->constData());
    for (pugi::xml_node child : AElement.children()) {
        if (child.type() == pugi::node_element)
            ReplaceMacrosInTree(child);
        else if (const std::optional<QByteArray> value = expand(child.value(), sql))
            child.set_value(value->constData());
    }
}

void TGeradorLiquibase::AddChangeSets()
{
    TCatalogueQuery& scripts = FGeracao->Scripts();
    TChangeSetEmCurso changeSet;
    for (; !scripts.Eof(); scripts.Next()) {
        const QString descBloco
            = scripts.FieldAsString(Coluna::CIDBLOC) % QStringView(u" - ") % scripts.FieldAsString(Coluna::CDESCBLOC);
        const qint64 atendimento = scripts.FieldAsInteger(Coluna::ATENDIMENTO);
        const qint64 tarefa = scripts.FieldAsInteger(Coluna::TAREFA);
        const QString usuario = scripts.FieldAsString(Coluna::CLOGIUSUA);
        QString commentStr;
        ConcatTextIFTrue(
            atendimento != 0, QStringView(u"Demanda: ") % QString::number(atendimento), commentStr, u","_s);
        ConcatTextIFTrue(tarefa != 0, QStringView(u"Chamado: ") % QString::number(tarefa), commentStr, u","_s);
        ConcatTextIFTrue(true, usuario, commentStr, u" - "_s);
        ConcatTextIFTrue(true, FormataDDMMYYYY(scripts.FieldAsDay(Coluna::DDATASCRI), FGeracao->SeparadorDeData()),
            commentStr, u"@"_s);

        const QString script = scripts.FieldAsString(Coluna::CSCRISCRI);
        // The first line only: texts typed here may end their lines with LF alone.
        QStringView scriptComment = QStringView(script).left(50);
        for (qsizetype i = 0; i < scriptComment.size(); ++i)
            if (scriptComment[i] == u'\r' || scriptComment[i] == u'\n') {
                scriptComment.truncate(i);
                break;
            }
        // Built at once: a run makes one per script.
        const QString comment
            = QChar(u'(') % descBloco % QStringView(u")::") % commentStr % QStringView(u" :: ") % scriptComment;

        changeSet.Id = scripts.FieldAsString(Coluna::ID);
        changeSet.Author = usuario;
        changeSet.Mudancas.clear();
        const auto tipo = static_cast<TTipoScript>(scripts.FieldAsInteger(Coluna::CIDTIPS));
        if (const QString stored = scripts.FieldAsString(Coluna::LIQUIBASE_CHANGESET_XML); !stored.isEmpty())
            AddStoredChangeSet(stored, changeSet, comment, script, tipo);
        else
            AddDefaultChangeSet(changeSet, comment, script, tipo);
    }
}

void TGeradorLiquibase::AddChange(TChangeSetEmCurso& AChangeSet, const QString& AScript, TTipoScript ATipoScript)
{
    switch (ATipoScript) {
    case TTipoScript::DML:
    case TTipoScript::DDL:
    case TTipoScript::PLSQL:
        ++cntScrUsua;
        CreateCLChangeAsSQLFile(AChangeSet, AScript, Numerado(u"scrdata"_s, cntScrUsua, u".pdc"), u"DML/DDL"_s);
        break;
    case TTipoScript::Objeto:
    case TTipoScript::ObjetoLegado: {
        if (AScript.startsWith(u'#')) {
            AddComando(AChangeSet, AScript);
            break;
        }
        QString reference = AScript;
        BaixaObjeto(reference);
        CreateCLChangeFromFile(AChangeSet, reference);
        break;
    }
    case TTipoScript::Usuario:
        ++cntScrUsua;
        CreateCLChangeAsSQLFile(AChangeSet, AScript, Numerado(u"scruser"_s, cntScrUsua, u".pdc"), u"@Embarcado"_s);
        break;
    case TTipoScript::Nenhum: break;
    }
}

void TGeradorLiquibase::BaixaObjeto(QString& AReference)
{
    bool fetched = false;
    try {
        fetched = FGeracao->CheckoutFile(AReference);
    } catch (const EFileError& e) {
        // A name the repository refuses is a file it cannot deliver.
        WriteConsole(e.Message(), true);
    }
    if (!fetched)
        WriteErrorAndAbort(
            u"Erro ao Baixar o Obj "_s + AReference + u" ! Verifique as configurações e o script!!"_s, 101);
}

void TGeradorLiquibase::AddComando(TChangeSetEmCurso& AChangeSet, const QString& AScript)
{
    QString comando = FGeracao->ReplaceMacros(AScript);
    QString arquivo;
    TGeradorScript::DecodeComandoScript(comando, arquivo);
    static const QRegularExpression brancos(u"\\s+"_s);
    const QStringList palavras = comando.split(brancos, Qt::SkipEmptyParts);
    if (palavras.isEmpty())
        WriteErrorAndAbort(u"Erro ao gerar script Bloco: @Relativo, Id: "_s + AChangeSet.Id + u", Autor: "_s
                + AChangeSet.Author + u" \r\n<< Script nao possui comandos validos ou bloco incorreto >>"_s,
            101);
    // The file the command loads goes beside the changelog as it is; the command itself runs
    // as Liquibase's executeCommand, its first word the program and the others its arguments.
    if (!arquivo.isEmpty())
        BaixaObjeto(arquivo);
    AChangeSet.Mudancas.append({QString(), palavras.first(), palavras.mid(1)});
    WriteConsole(u"Comando "_s + palavras.join(u' ') + u" em executeCommand"_s
            + (arquivo.isEmpty() ? QString() : u", com o arquivo "_s + arquivo),
        true);
}

void TGeradorLiquibase::CreateCLChangeAsSQLFile(
    TChangeSetEmCurso& AChangeSet, const QString& AContent, const QString& AFileName, const QString& ABlocoReferencia)
{
    const TSqlPlusScript script = ReadSqlPlusScript(FGeracao->ReplaceMacros(AContent));
    WarnDroppedText(AChangeSet.Id, AFileName, script.Dropped);
    const QList<TSqlPlusCommand>& commands = script.Commands;
    const bool split = commands.size() > 1;
    int written = 0;
    for (const TSqlPlusCommand& command : commands) {
        if (command.Kind == TSqlPlusCommandKind::SqlPlus)
            continue;
        const QString fileName = split ? SplitFileName(AFileName, written) : AFileName;
        ++written;
        // Liquibase reads the SQL files in the encoding their sqlFile entries declare, UTF-8.
        GravaTexto(u"UTF-8"_s, command.Text, fileName, true);
        AChangeSet.Mudancas.append({fileName, QString(), QStringList()});
    }
    if (written == 0)
        WriteErrorAndAbort(u"Erro ao gerar script Bloco: "_s + ABlocoReferencia + u", Id: "_s + AChangeSet.Id
                + u", Autor: "_s + AChangeSet.Author
                + u" \r\n<< Script nao possui comandos validos ou bloco incorreto >>"_s,
            101);
}

void TGeradorLiquibase::CreateCLChangeFromFile(TChangeSetEmCurso& AChangeSet, const QString& AFileName)
{
    const QString fileName = FGeracao->OutputFile(AFileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(u"Não foi possível ler o arquivo "_s + fileName + u": "_s + file.errorString());
    const QString text = DecodeFile(file.readAll(), FGeracao->CodePage());
    file.close();
    if (!file.remove())
        throw EFileError(u"Não foi possível apagar o arquivo "_s + fileName + u": "_s + file.errorString());
    CreateCLChangeAsSQLFile(AChangeSet, text, AFileName, u"@Relativo"_s);
}

void TGeradorLiquibase::CreateFileFromStr(const QString& AText, const QString& AFileName, bool AFileNameRelative)
{
    GravaTexto(FGeracao->CodePage(), AText, AFileName, AFileNameRelative);
}

void TGeradorLiquibase::GravaTexto(
    const QString& ACodePage, const QString& AText, const QString& AFileName, bool AFileNameRelative)
{
    QString fileName = AFileName;
    try {
        if (AFileNameRelative)
            fileName = FGeracao->OutputFile(AFileName);
        TArquivoTexto arquivo(ACodePage, fileName);
        // Add ends every line of the text, the last one too; a final break of the text itself
        // makes no further line.
        if (!AText.isEmpty())
            arquivo.Add(WithoutFinalBreak(AText));
        arquivo.Commit();
    } catch (const EBrimlowError& e) {
        WriteErrorAndAbort(u"Error ao Grabar "_s + fileName + u" -> "_s + e.Message(), 101);
    }
}

QString TGeradorLiquibase::FinalText()
{
    RemoveEmptyMarks(dbChangeLog.Node());
    QString text = dbChangeLog.XML();
    if (const qsizetype start = text.indexOf(oldNameSpace, 0, Qt::CaseInsensitive); start >= 0)
        text.replace(start, oldNameSpace.size(), newNameSpace);
    return text;
}

// ---------------------------------------------------------------------------------------

void TGeradorLiquibase::GeraRevisoes(TCatalogueSession& ASession, const QString& CIDPROJ, const QString& ABase,
    const std::function<void(const QString& CIDVERS)>& ARenovaInicioFim)
{
    const QString base = ABase.endsWith(u'/') ? ABase : ABase + u'/';
    const IXMLDatabaseChangeLog master = NewdatabaseChangeLog();
    master.OwnerDocument()->SetGeneratorProperties();

    TCatalogueQuery versoes(ASession, u"ODSVersoes_Gera"_s, ASession.Dialect().ODSVersoes_Gera);
    versoes.SetVariable(Coluna::CIDPROJ, CIDPROJ);
    versoes.Open();
    for (; !versoes.Eof(); versoes.Next()) {
        const QString versao = versoes.FieldAsString(Coluna::CIDVERS);
        if (ARenovaInicioFim)
            ARenovaInicioFim(versao);
        const QString pasta = u"Tessmar_"_s + versao;
        CheckSafeFileName(pasta);
        if (!QDir().mkpath(base + pasta))
            WriteErrorAndAbort(u"Não foi possivel criar o diretório de output::"_s + base + pasta, 101);
        GeraScriptLiquibase(ASession, CIDPROJ, versao, base + pasta + u'/', emptyRepoVar.Clear());

        const IXMLDatabaseChangeLog_include include = master.Get_Include().Add();
        include.Set_RelativeToChangelogFile(u"true"_s);
        // Forward slashes: Liquibase resolves them on every platform, backslashes only on Windows.
        include.Set_File_(pasta + u"/Script_"_s + versao + u".xml"_s);
    }
    // The includes are marked as in no namespace when added; unmarked they belong to the
    // changelog namespace, as the schema requires.
    RemoveEmptyMarks(master.Node());
    const QString masterName = u"changeLogNew.xml"_s;
    TPastaDeSaida(base, ASession.ArquivosDoCatalogo()).ConfereNome(masterName);
    TArquivoTexto masterFile({}, base + masterName);
    masterFile.AddLines(master.XML());
    masterFile.Commit();
}
