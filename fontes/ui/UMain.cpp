/*
 * The application's main window. It builds a tabbed ribbon from a table of commands, logs on to
 * the catalogue, and fills lookup selectors for projects, versions, script types and blocks from
 * catalogue queries. It hosts one artifact window per project and version in an MDI area. The
 * constructor runs FormCreate, which connects or throws. FormShow must then run: it returns false
 * when there is no connection; otherwise it wires the change watcher, the reload timer and the
 * application-wide event filter, then selects the first project. The active artifact window
 * (FFormAtivo) decides which ribbon items are enabled, and most commands act on it. Generations
 * run through TTrabalho and report to the status bar.
 */
#include "ui/UMain.h"

#include "catalogue/UColunas.h"
#include "catalogue/UManutencao.h"
#include "catalogue/UVersoes.h"
#include "frame/UConsole.h"
#include "frame/UMainIni.h"
#include "frame/UVersao.h"
#include "generation/UGerador.h"
#include "liquibase/UGeradorLiquibase.h"
#include "ui/UArtefatos.h"
#include "ui/UBranchListView.h"
#include "ui/UDialogos.h"
#include "ui/UKeyTips.h"
#include "ui/ULog.h"
#include "ui/ULookupCombo.h"
#include "ui/UOcorrencias.h"
#include "ui/UPainelTeclado.h"
#include "ui/UProjetos.h"
#include "ui/URibbonCompacto.h"
#include "ui/UTrabalho.h"
#include "ui/UVerificaVersao.h"
#include "ui/UVersoes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QSysInfo>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <optional>

namespace {

// Organisation and application names under which QSettings keeps this user's settings; every read
// and write below uses this pair with the C_GERAL group.
const QString C_EMPRESA = QStringLiteral("Halvorn S.R.L");
const QString C_PROGRAMA = QStringLiteral("Brimlow");
const QString C_GERAL = QStringLiteral("Geral");
// Shown by GeracaoEmAndamento whenever a command asks for a generation while one is still running.
const QString C_TRABALHO_EM_ANDAMENTO = QStringLiteral("Aguarde o fim da geração em andamento.");
// Default spelling of the settings key that holds the database alias; LeConfiguracaoUsuario also
// accepts any other capitalisation already stored.
const QString C_DATABASENAME = QStringLiteral("DATABASENAME");
// FormShow reads this key by the path "Geral/<key>" on a fresh QSettings, and
// GravaConfiguracaoUsuario writes it inside the Geral group, so both reach the same entry.
const QString C_ULTIMA_PASTA = QStringLiteral("cxShellBrowserDialog1.Path");
// How soon the selectors' lists, kept from a reload while a question was open, are tried again.
constexpr int C_ESPERA_RECARGA_MS = 300;

// An event that starts something: a click, a key that posts, moves or runs a command, the
// application coming to the front. Typing a text is not one.
bool EhAcao(const QEvent* AEvento)
{
    // Used by eventFilter to decide when to ask the watcher about changes made by others. Example:
    // Ctrl+C counts through its modifier, while a plain letter or a key release does not.
    switch (AEvento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ApplicationActivate: return true;
    case QEvent::KeyPress: {
        const auto* tecla = static_cast<const QKeyEvent*>(AEvento);
        const int codigo = tecla->key();
        // Any key held with Control or Alt counts, so menu shortcuts and mnemonics also trigger a
        // check.
        return codigo == Qt::Key_Return || codigo == Qt::Key_Enter || codigo == Qt::Key_Tab || codigo == Qt::Key_Backtab
            || codigo == Qt::Key_Delete || (codigo >= Qt::Key_F1 && codigo <= Qt::Key_F35)
            || (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    }
    // Every other event type, including mouse moves, releases and paint events, is not an action.
    default: return false;
    }
}

// Picks a display text for a status code: exactly "A" gives the first text, and any other code,
// empty included, gives the second. Projects use it as ATIVA/INATIVA and versions as
// ABERTA/FECHADA.
QString Situacao(const QString& ACodigo, const char* AAtiva, const char* AInativa)
{
    return QString::fromUtf8(ACodigo == QLatin1String("A") ? AAtiva : AInativa);
}

// A ribbon group box with a centred title. Its object name is "grupo" followed by the title, so
// "Versões" gives "grupoVersões". A key tip, when given, is stored in the same "keyTip" property
// the ribbon buttons and the first tab carry.
QGroupBox* Grupo(const QString& ATitulo, const QString& AKeyTip = {})
{
    auto* grupo = new QGroupBox(ATitulo);
    grupo->setObjectName(QStringLiteral("grupo") + ATitulo);
    if (!AKeyTip.isEmpty())
        grupo->setProperty("keyTip", AKeyTip);
    grupo->setAlignment(Qt::AlignHCenter);
    return grupo;
}

// An editor with its caption to the left, as the ribbon shows them.
QWidget* Rotulado(const QString& ACaption, QWidget* AEditor)
{
    // The returned widget has no parent; whichever layout receives it takes ownership. The buddy
    // makes a mnemonic in the caption move focus to the editor.
    auto* item = new QWidget;
    auto* layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(ACaption, item);
    rotulo->setBuddy(AEditor);
    layout->addWidget(rotulo);
    // Stretch 1 gives the editor all the width beyond the caption.
    layout->addWidget(AEditor, 1);
    return item;
}

// The core's progress pieces shown as lines in the status bar: each line as it grows.
class TLinhaDeProgresso {
public:
    explicit TLinhaDeProgresso(QLabel* APainel)
        : FPainel(APainel)
    {
    }
    // Pieces accumulate until one arrives with ABreakLine. The label shows the accumulated text
    // with runs of whitespace collapsed and the ends trimmed. Example: "Gerando " then "a.sql"
    // shows "Gerando a.sql". A piece of only spaces leaves the label unchanged. After a break, the
    // next piece starts a fresh line.
    void operator()(const QString& S, bool ABreakLine)
    {
        FLinha += S;
        if (const QString linha = FLinha.simplified(); !linha.isEmpty())
            FPainel->setText(linha);
        if (ABreakLine)
            FLinha.clear();
    }

private:
    QPointer<QLabel> FPainel;
    QString FLinha;
};

// The files of the folder written since the given moment.
int ArquivosGerados(const QString& APasta, const QDateTime& ADesde)
{
    // Counts only files directly in the folder, not in its subfolders, whose modification time is
    // at or after ADesde; each comparison adds 0 or 1. A folder that does not exist gives an empty
    // list, so the count is 0.
    int arquivos = 0;
    for (const QFileInfo& arquivo : QDir(APasta).entryInfoList(QDir::Files))
        arquivos += arquivo.lastModified() >= ADesde;
    return arquivos;
}

// The status-bar line of a generation that ended well.
QString ResumoGeracao(const QString& APasta, const QDateTime& ADesde)
{
    // Native separators make the path read the way the platform writes it; the count comes from
    // ArquivosGerados at the moment the line is built.
    return QStringLiteral("Geração concluída em %1: %2 arquivo(s)")
        .arg(QDir::toNativeSeparators(APasta))
        .arg(ArquivosGerados(APasta, ADesde));
}

// What the status-bar line adds when the file manager could not show the folder.
QString SemGerenciador(const QString& APasta)
{
    // The leading space lets this text be appended directly after ResumoGeracao's line.
    return QStringLiteral(" (não foi possível abrir o gerenciador de arquivos na pasta %1)")
        .arg(QDir::toNativeSeparators(APasta));
}

// The trailing stretch keeps the groups packed to the left instead of spread across the tab.
QWidget* Pagina(const QList<QGroupBox*>& AGrupos)
{
    auto* pagina = new QWidget;
    auto* layout = new QHBoxLayout(pagina);
    layout->setContentsMargins(4, 2, 4, 2);
    for (QGroupBox* grupo : AGrupos)
        layout->addWidget(grupo);
    layout->addStretch();
    return pagina;
}

} // namespace

// Text of the ECatalogueError that FormCreate throws when neither logon works: a fixed instruction
// about the database alias setting in the Windows registry, followed by the original error's
// message.
QString Alert(const EBrimlowError& E)
{
    return QStringLiteral("O Brimlow será finalizado.\r\n"
                          "Verifique a configuração do DatabaseName no registro do Windows em:\r\n"
                          "(CURRUSER) Halvorn S.R.L->Brimlow->Geral\r")
        + E.Message();
}

// GetUsuario's name for this station is the machine host name cut to its first 15 characters; an
// empty host name gives the marker "<<ERROR>>".
QString NomeEstacao(const QString& AComputador)
{
    if (AComputador.isEmpty())
        return QStringLiteral("<<ERROR>>");
    return AComputador.left(15);
}

// CriaRibbon must run before the layout adds FRibbon and before TKeyTips receives it. FormCreate
// runs last; when it throws, the error leaves the constructor and no window results.
TFMain::TFMain(QWidget* AParent)
    : QMainWindow(AParent)
{
    // The title carries the build's version constant.
    setWindowTitle(QStringLiteral("Halvorn S.A - Orvane Brimlow -  %1.GIT").arg(QLatin1StringView(BrimlowVersion)));
    FMdiArea = new QMdiArea(this);
    FMdiArea->setObjectName(QStringLiteral("MdiArea"));
    FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CriaRibbon();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FRibbon);
    layout->addWidget(FMdiArea, 1);
    setCentralWidget(central);
    // Status bar: the connection panel on the left, the message panel stretched over the rest, and
    // the keyboard panel kept permanently at the right.
    FPainelConexao = new QLabel(this);
    FPainelConexao->setObjectName(QStringLiteral("painelConexao"));
    statusBar()->addWidget(FPainelConexao);
    FPainelMensagem = new QLabel(this);
    FPainelMensagem->setObjectName(QStringLiteral("painelMensagem"));
    // Selectable, so the user can copy a folder path from a generation summary.
    FPainelMensagem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(FPainelMensagem, 1);
    FPainelTeclado = new TPainelTeclado(this);
    statusBar()->addPermanentWidget(FPainelTeclado);
    FKeyTips = new TKeyTips(FRibbon, this);
    FTrabalho = new TTrabalho(this);
    FormCreate();
}

// The flag makes OnFormChange and SetFormAtivo return early while the area's windows close.
// Deleting the area inside this body, rather than leaving it to the base class, closes the
// artifact windows while FListArtefatos and the other members still exist. Removing the filter
// keeps eventFilter from reaching FVigia during teardown.
TFMain::~TFMain()
{
    // The artifacts windows reach this window while they go: remove them first.
    FDestruindo = true;
    qApp->removeEventFilter(this);
    delete FMdiArea;
}

// First tries the session as CarregaSessao loaded it. A failure there is swallowed. If the session
// is still not connected, the alias read from the settings becomes LogonDatabase and a second
// LogOn runs. An error there, or while reading the settings or the session, leaves as an
// ECatalogueError carrying Alert's text.
void TFMain::FormCreate()
{
    try {
        LeConfiguracaoUsuario();
        CarregaSessao(FOSScript);
        try {
            FOSScript.LogOn();
        } catch (const EBrimlowError&) {
            // The stored alias below is the second chance.
        }
        // Also reached when the first LogOn returned without error but left the session
        // unconnected.
        if (!FOSScript.Connected()) {
            FOSScript.LogonDatabase = FDatabaseName;
            FOSScript.LogOn();
        }
    } catch (const EBrimlowError& e) {
        throw ECatalogueError(Alert(e));
    }
}

// Returns false with nothing wired when there is no connection. The subWindowActivated link is
// made before SetFormAtivo(nullptr), which disables the window-bound items. The watcher and the
// timer exist before the application filter is installed, because eventFilter and
// RecarregaSeletores use them. Projects load before the first one is selected, and references load
// before the type and block values are set.
bool TFMain::FormShow()
{
    if (!FOSScript.Connected())
        return false;
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, &TFMain::OnFormChange);
    SetFormAtivo(nullptr);
    FPainelConexao->setText(TextoConectado());
    FVigia = std::make_unique<TVigiaAlteracoes>(FOSScript);
    connect(FVigia.get(), &TVigiaAlteracoes::Alterado, this, &TFMain::AlteracoesDeOutros);
    connect(FVigia.get(), &TVigiaAlteracoes::ConexaoMudou, this, &TFMain::ConexaoMudou);
    FRecargaSeletores = new QTimer(this);
    FRecargaSeletores->setSingleShot(true);
    FRecargaSeletores->setInterval(C_ESPERA_RECARGA_MS);
    connect(FRecargaSeletores, &QTimer::timeout, this, &TFMain::RecarregaSeletores);
    qApp->installEventFilter(this);
    FListArtefatos.clear();
    // The last destination folder offered by Gera's folder dialog.
    FUltimaPasta = QSettings(C_EMPRESA, C_PROGRAMA).value(C_GERAL + QLatin1Char('/') + C_ULTIMA_PASTA).toString();
    CarregaProjetos();
    // With no projects, the value becomes an empty text. The selector counts that as a value, so
    // comboProjetoChange still runs and loads versions for that empty key.
    comboProjeto->SetValor(comboProjeto->Linhas() > 0 ? comboProjeto->ChaveDaLinha(0) : QVariant(QString()));
    CarregaReferencias();
    // Trace: type 1 makes comboScript_TipoSChange set block 2, a change from null. The explicit
    // block 2 that follows is then the same value and emits nothing.
    comboScript_TipoS->SetValor(1);
    comboScript_Bloco->SetValor(2);
    // Runs once every selector holds its rows.
    FRibbonCompacto->Ajusta();
    return true;
}

// ---------------------------------------------------------------------------------------
// Ribbon

// One ribbon command: its button, name, caption (empty: a picture only), tool tip (empty:
// the caption), picture, key tip and handler (none: enabled or handled elsewhere).
struct TFMain::TComandoRibbon {
    // Pointer to the member that receives the created button; CriaBotoes writes through it, so
    // each entry names the field it fills.
    QToolButton* TFMain::*Botao;
    const char* Nome;
    const char* Caption;
    const char* Hint;
    std::optional<QStyle::StandardPixmap> Icone;
    // A null handler leaves the button with no click connection.
    void (TFMain::*Handler)();
    // An empty string means no key tip; CriaBotoes tests only the first character.
    const char* KeyTip = "";
    Qt::ToolButtonStyle Estilo = Qt::ToolButtonTextUnderIcon;
};

// Entry order is creation order only; placement into groups happens in CriaAbaGeral,
// CriaAbaScripts and CriaAbaChangeLog. btnIncluirLog and btnCL_Incluir run the same handler.
const TFMain::TComandoRibbon TFMain::ComandosRibbon[] = {
    // Geral: Versões
    {&TFMain::btnEditProjeto, "btnEditProjeto", "", "Editar Projeto", QStyle::SP_FileDialogDetailedView,
        &TFMain::btnEditProjetoClick},
    {&TFMain::btnNovoProjeto, "btnNovoProjeto", "", "Novo Projeto", QStyle::SP_FileDialogNewFolder,
        &TFMain::btnNovoProjetoClick},
    {&TFMain::btnEditVersao, "btnEditVersao", "", "Editar Versão", QStyle::SP_FileDialogDetailedView,
        &TFMain::btnEditVersaoClick},
    {&TFMain::btnNovaVersao, "btnNovaVersao", "", "Nova Versão", QStyle::SP_FileIcon, &TFMain::btnNovaVersaoClick},
    {&TFMain::btnGerarScriptChl, "btnGerarScriptChl", "", "Gerar Script e ChangeLog", QStyle::SP_DialogSaveButton,
        &TFMain::btnGerarScriptChlClick},
    {&TFMain::btnVerificaVersao, "btnVerificaVersao", "Verificar Versão",
        "Verifica a versão sem gerar nada: arquivos no repositório, texto SQL*Plus, macros, changeSets, moldura "
        "e codificação",
        QStyle::SP_DialogApplyButton, &TFMain::btnVerificaVersaoClick},
    {&TFMain::btnVisualizarArtefatos, "btnVisualizarArtefatos", "Visualizar Artefatos da Versão", "",
        QStyle::SP_FileDialogContentsView, &TFMain::btnVisualizarArtefatosClick, "V"},
    {&TFMain::btnVersaoExport, "btnVersaoExport", "Script Merger (A -> B)",
        "Exporta os Scripts do Versão selecionada no Combo para o Versão da janela aberta", QStyle::SP_ArrowRight,
        &TFMain::btnVersaoExportClick},
    {&TFMain::btnApagaecria, "btnApagaecria", "Apaga e Cria", "", std::nullopt, &TFMain::btnApagaecriaClick},
    // Geral: Scripts
    {&TFMain::btnScript_Incluir, "btnScript_Incluir", "Incluir",
        "<b>Novo Script</b><br>Insere um artefato do tipo Script", QStyle::SP_FileIcon,
        &TFMain::btnScript_IncluirClick},
    {&TFMain::btnScript_Incluir_load, "btnScript_Incluir_load", "Incluir Arq.",
        "<b>Novo Script</b><br>Insere um artefato do tipo Script", QStyle::SP_DialogOpenButton,
        &TFMain::btnScript_Incluir_loadClick},
    {&TFMain::btnViewChangeSet, "btnViewChangeSet", "View ChangeSet", "", QStyle::SP_FileDialogInfoView,
        &TFMain::btnViewChangeSetClick},
    {&TFMain::tbScriptsCaptionButton, "tbScriptsCaptionButtons0", "…", "Incluir Script Extendido", std::nullopt,
        &TFMain::tbScriptsCaptionButtons0Click, "", Qt::ToolButtonTextOnly},
    // Geral: Change Log
    {&TFMain::btnIncluirLog, "btnIncluirLog", "Incluir", "", QStyle::SP_FileIcon, &TFMain::btnCL_IncluirClick},
    // Scripts: Ajustes no Script a ser Gerado
    {&TFMain::btnScript_OrdemDepois, "btnScript_OrdemDepois", "Ordem(+)", "", QStyle::SP_ArrowDown,
        &TFMain::btnScript_OrdemDepoisClick},
    {&TFMain::btnScript_OrdemAntes, "btnScript_OrdemAntes", "Ordem(-)", "", QStyle::SP_ArrowUp,
        &TFMain::btnScript_OrdemAntesClick},
    {&TFMain::btnScript_Excluir, "btnScript_Excluir", "Excluir", "", QStyle::SP_TrashIcon,
        &TFMain::btnScript_ExcluirClick},
    // Scripts: Gerar Arquivo de Script
    {&TFMain::btnScripts_GerarS, "btnScripts_GerarS", "Gerar Script", "", QStyle::SP_DialogSaveButton,
        &TFMain::btnScripts_GerarSClick},
    // A picture of its own: at narrow widths only the pictures tell the two apart.
    {&TFMain::btnScripts_GerarLiquibase, "btnScripts_GerarLiquibase", "Gerar Script Liquibase", "",
        QStyle::SP_DriveNetIcon, &TFMain::btnScripts_GerarLiquibaseClick},
    {&TFMain::btnGeraRevisoes, "btnGeraRevisoes", "GeraRevisoes", "", std::nullopt, &TFMain::btnGeraRevisoesClick},
    // Scripts: Busca nos Scripts
    {&TFMain::btnLocalizar, "btnLocalizar", "Localizar", "", QStyle::SP_FileDialogContentsView,
        &TFMain::btnLocalizarClick},
    // ChangeLog
    {&TFMain::btnCL_OrdemDepois, "btnCL_OrdemDepois", "Ordem(+)", "", QStyle::SP_ArrowDown,
        &TFMain::btnCL_OrdemDepoisClick},
    {&TFMain::btnCL_OrdemAntes, "btnCL_OrdemAntes", "Ordem(-)", "", QStyle::SP_ArrowUp, &TFMain::btnCL_OrdemAntesClick},
    {&TFMain::btnCL_Excluir, "btnCL_Excluir", "Excluir", "", QStyle::SP_TrashIcon, &TFMain::btnCL_ExcluirClick},
    {&TFMain::btnCL_GeraCL, "btnCL_GeraCL", "Gerar ChangeLog", "", QStyle::SP_DialogSaveButton,
        &TFMain::btnCL_GeraCLClick},
    // Linked into no group: never shown, still switched by the enabling rules.
    {&TFMain::btnCL_Incluir, "btnCL_Incluir", "Incluir", "", std::nullopt, &TFMain::btnCL_IncluirClick},
    {&TFMain::btnApagaNovoInicioFim, "btnApagaNovoInicioFim", "Apaga Inicio/Fim", "", std::nullopt, nullptr},
    {&TFMain::btnCriaNovoInicioFim, "btnCriaNovoInicioFim", "Cria Novo Inicio/Fim", "", std::nullopt, nullptr},
    // Quick access
    {&TFMain::btnSair, "btnSair", "Sair", "", std::nullopt, &TFMain::btnSairClick, "", Qt::ToolButtonTextOnly},
    {&TFMain::btnJanelas, "btnJanelas", "Janelas", "", std::nullopt, nullptr, "", Qt::ToolButtonTextOnly},
};

// Creates every button without a parent; a layout parents it later, or CriaRibbon does for the
// hidden ones. The tool tip falls back to the caption. Example: btnEditProjeto has an empty
// caption, so it shows only a picture with the tip "Editar Projeto".
void TFMain::CriaBotoes()
{
    const QStyle* estilo = QApplication::style();
    for (const TComandoRibbon& comando : ComandosRibbon) {
        auto* botao = new QToolButton;
        botao->setObjectName(QString::fromLatin1(comando.Nome));
        const QString caption = QString::fromUtf8(comando.Caption);
        const QString hint = QString::fromUtf8(comando.Hint);
        botao->setText(caption);
        botao->setToolTip(hint.isEmpty() ? caption : hint);
        botao->setToolButtonStyle(comando.Estilo);
        botao->setAutoRaise(true);
        if (comando.Icone)
            botao->setIcon(estilo->standardIcon(*comando.Icone));
        if (*comando.KeyTip)
            botao->setProperty("keyTip", QString::fromLatin1(comando.KeyTip));
        // Each click runs through Executa, so an exception from a handler becomes an error dialog
        // instead of leaving the signal.
        if (comando.Handler)
            connect(botao, &QToolButton::clicked, this,
                [this, handler = comando.Handler] { Executa([&] { (this->*handler)(); }); });
        // Every button member is assigned here, before the tab builders place them.
        this->*comando.Botao = botao;
    }
}

// Buttons are created first because each tab builder places them. Only the first tab carries a key
// tip, "G". The Maximum vertical policy keeps the ribbon from growing past its hint, so the MDI
// area (stretch 1) takes the remaining height.
void TFMain::CriaRibbon()
{
    CriaBotoes();
    FRibbon = new QTabWidget(this);
    FRibbon->setObjectName(QStringLiteral("Ribbon"));
    FRibbon->setDocumentMode(true);
    FRibbon->addTab(TRibbonCompacto::Rolavel(CriaAbaGeral()), QStringLiteral("Geral"));
    FRibbon->addTab(TRibbonCompacto::Rolavel(CriaAbaScripts()), QStringLiteral("Scripts"));
    FRibbon->addTab(TRibbonCompacto::Rolavel(CriaAbaChangeLog()), QStringLiteral("ChangeLog"));
    FRibbon->widget(0)->setProperty("keyTip", QStringLiteral("G"));
    FRibbon->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    FRibbonCompacto = new TRibbonCompacto(FRibbon);

    // Quick access: the application button, "Sair" and the skin chooser.
    auto* acesso = addToolBar(QStringLiteral("Acesso Rápido"));
    acesso->setObjectName(QStringLiteral("AcessoRapido"));
    acesso->setMovable(false);
    auto* arquivo = new QToolButton(acesso);
    arquivo->setObjectName(QStringLiteral("BotaoAplicacao"));
    arquivo->setText(QStringLiteral("ARQUIVO"));
    arquivo->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(arquivo);
    menu->addAction(QStringLiteral("Novo"));
    menu->addMenu(QStringLiteral("Recent"))->addSection(QStringLiteral("Recent Documents"));
    arquivo->setMenu(menu);
    acesso->addWidget(arquivo);
    acesso->addWidget(btnSair);
    auto* janelas = new QMenu(btnJanelas);
    janelas->setObjectName(QStringLiteral("menuJanelas"));
    // Rebuilt each time it opens, so it always lists the artifact windows open at that moment.
    connect(janelas, &QMenu::aboutToShow, this, [this, janelas] { MontaMenuJanelas(janelas); });
    btnJanelas->setMenu(janelas);
    btnJanelas->setPopupMode(QToolButton::InstantPopup);
    acesso->addWidget(btnJanelas);
    auto* skins = new QComboBox(acesso);
    skins->setObjectName(QStringLiteral("dxSkinChooserGalleryItem1"));
    skins->addItems(QStyleFactory::keys());
    // MatchFixedString compares without regard to case, so the current style is preselected even
    // when the factory key is capitalised differently from the style's name.
    skins->setCurrentIndex(skins->findText(QApplication::style()->name(), Qt::MatchFixedString));
    // Picking an entry applies that style to the whole application at once.
    connect(skins, &QComboBox::textActivated, this, [](const QString& ASkin) { QApplication::setStyle(ASkin); });
    acesso->addWidget(skins);

    // Items linked into no group: never shown, still switched by the enabling rules.
    for (QToolButton* botao : {btnCL_Incluir, btnApagaNovoInicioFim, btnCriaNovoInicioFim}) {
        botao->setParent(this);
        botao->hide();
    }
    // The script editor is never shown, yet the script commands read its text and clear it.
    editScript_Script = new QPlainTextEdit(this);
    editScript_Script->setObjectName(QStringLiteral("editScript_Script"));
    editScript_Script->hide();
    editCL_Comentarios = new QPlainTextEdit(this);
    editCL_Comentarios->setObjectName(QStringLiteral("editCL_Comentarios"));
    editCL_Comentarios->hide();

    // Items in FItensEditavel are enabled only while an active artifact window is not read-only;
    // items in FItensJanela are enabled whenever any artifact window is active. SetFormAtivo
    // applies both lists. The spin boxes and selectors named here already exist because the tabs
    // were built above.
    FItensEditavel = {btnScript_Incluir, btnScript_Incluir_load, btnScript_OrdemDepois, btnScript_OrdemAntes,
        btnScript_Excluir, editScript_Atend, editScript_Tarefa, comboScript_TipoS, comboScript_Bloco, editScript_Script,
        btnCL_OrdemDepois, btnCL_OrdemAntes, btnCL_Excluir, btnCL_Incluir, comboCL_Tipo, editCL_Comentarios,
        btnIncluirLog, btnVersaoExport};
    FItensJanela = {btnViewChangeSet, btnApagaNovoInicioFim, btnCriaNovoInicioFim, btnScripts_GerarS,
        btnScripts_GerarLiquibase, btnCL_GeraCL};
    // Disabled until the selectors hold a value; comboProjetoChange and comboVersoesChange enable
    // them.
    for (QWidget* item : {static_cast<QWidget*>(btnEditProjeto), static_cast<QWidget*>(btnNovaVersao),
             static_cast<QWidget*>(btnEditVersao), static_cast<QWidget*>(btnVisualizarArtefatos),
             static_cast<QWidget*>(btnGerarScriptChl), static_cast<QWidget*>(btnVerificaVersao)})
        item->setEnabled(false);
}

QWidget* TFMain::CriaAbaGeral()
{
    comboProjeto = new TLookupCombo({QStringLiteral("IDProjeto"), QStringLiteral("Situação")});
    comboProjeto->setObjectName(QStringLiteral("comboProjeto"));
    // Project and version changes run through Executa, so a failing catalogue load shows an error
    // instead of escaping the signal.
    connect(comboProjeto, &TLookupCombo::ValorAlterado, this, [this] { Executa([this] { comboProjetoChange(); }); });
    comboVersoes = new TLookupCombo({QStringLiteral("IDVersão"), QStringLiteral("Situação")});
    comboVersoes->setObjectName(QStringLiteral("comboVersoes"));
    connect(comboVersoes, &TLookupCombo::ValorAlterado, this, [this] { Executa([this] { comboVersoesChange(); }); });

    auto* versoes = Grupo(QStringLiteral("Versões"), QStringLiteral("V"));
    auto* gv = new QGridLayout(versoes);
    gv->addWidget(Rotulado(QStringLiteral("Projeto"), comboProjeto), 0, 0);
    gv->addWidget(btnEditProjeto, 0, 1);
    gv->addWidget(btnNovoProjeto, 0, 2);
    gv->addWidget(Rotulado(QStringLiteral("Versão "), comboVersoes), 1, 0);
    gv->addWidget(btnEditVersao, 1, 1);
    gv->addWidget(btnNovaVersao, 1, 2);
    // These buttons span both rows, in columns 3 to 7, to the right of the two selector rows.
    gv->addWidget(btnGerarScriptChl, 0, 3, 2, 1);
    gv->addWidget(btnVisualizarArtefatos, 0, 4, 2, 1);
    gv->addWidget(btnVersaoExport, 0, 5, 2, 1);
    gv->addWidget(btnApagaecria, 0, 6, 2, 1);
    // Placed in the grid but hidden; its click handler stays connected.
    btnApagaecria->hide();
    gv->addWidget(btnVerificaVersao, 0, 7, 2, 1);

    editScript_Atend = new QSpinBox;
    editScript_Atend->setObjectName(QStringLiteral("editScript_Atend"));
    editScript_Tarefa = new QSpinBox;
    editScript_Tarefa->setObjectName(QStringLiteral("editScript_Tarefa"));
    for (QSpinBox* spin : {editScript_Atend, editScript_Tarefa}) {
        spin->setRange(0, INT_MAX);
        // Sized for the numbers in use, not for the largest one the range allows.
        spin->setFixedWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 40);
    }
    auto* item = Grupo(QStringLiteral("Item"));
    auto* gi = new QVBoxLayout(item);
    gi->addWidget(Rotulado(QStringLiteral("Atividade"), editScript_Atend));
    gi->addWidget(Rotulado(QStringLiteral("Demanda"), editScript_Tarefa));

    comboScript_Bloco = new TLookupCombo({QStringLiteral("Descrição")});
    comboScript_Bloco->setObjectName(QStringLiteral("comboScript_Bloco"));
    comboScript_TipoS = new TLookupCombo({QStringLiteral("Descrição")});
    comboScript_TipoS->setObjectName(QStringLiteral("comboScript_TipoS"));
    for (TLookupCombo* combo : {comboScript_Bloco, comboScript_TipoS})
        combo->setMaxVisibleItems(7);
    // These two handlers set each other, without Executa. Trace: the user picks block 3, so
    // BlocoChange sets type 4; TipoSChange then sets block 3, which is already the value, so
    // SetValor emits nothing and the chain stops.
    connect(comboScript_TipoS, &TLookupCombo::ValorAlterado, this, &TFMain::comboScript_TipoSChange);
    connect(comboScript_Bloco, &TLookupCombo::ValorAlterado, this, &TFMain::comboScript_BlocoChange);
    auto* scripts = Grupo(QStringLiteral("Scripts"), QStringLiteral("S"));
    auto* gs = new QGridLayout(scripts);
    gs->addWidget(Rotulado(QStringLiteral("Bloco"), comboScript_Bloco), 0, 0);
    gs->addWidget(Rotulado(QStringLiteral("Tipo"), comboScript_TipoS), 1, 0);
    gs->addWidget(btnScript_Incluir, 0, 1, 2, 1);
    gs->addWidget(btnScript_Incluir_load, 0, 2, 2, 1);
    gs->addWidget(btnViewChangeSet, 0, 3, 2, 1);
    gs->addWidget(tbScriptsCaptionButton, 1, 4, Qt::AlignBottom | Qt::AlignRight);

    comboCL_Tipo = new TLookupCombo({QStringLiteral("Tipo")});
    comboCL_Tipo->setObjectName(QStringLiteral("comboCL_Tipo"));
    // Keys 0 to 2 follow the order of the type table in btnCL_IncluirClick; the selector starts at
    // 0.
    comboCL_Tipo->AdicionaLinha(0, {QStringLiteral("Nova")});
    comboCL_Tipo->AdicionaLinha(1, {QStringLiteral("Melhoria")});
    comboCL_Tipo->AdicionaLinha(2, {QStringLiteral("Correção")});
    comboCL_Tipo->SetValor(0);
    auto* changeLog = Grupo(QStringLiteral("Change Log"), QStringLiteral("C"));
    auto* gc = new QHBoxLayout(changeLog);
    gc->addWidget(Rotulado(QStringLiteral("Tipo"), comboCL_Tipo));
    gc->addWidget(btnIncluirLog);

    return Pagina({versoes, item, scripts, changeLog});
}

QWidget* TFMain::CriaAbaScripts()
{
    auto* ajustes = Grupo(QStringLiteral("Ajustes no Script a ser Gerado"));
    auto* ga = new QHBoxLayout(ajustes);
    for (QToolButton* botao : {btnScript_OrdemDepois, btnScript_OrdemAntes, btnScript_Excluir})
        ga->addWidget(botao);

    auto* gerar = Grupo(QStringLiteral("Gerar Arquivo de Script"));
    auto* gg = new QHBoxLayout(gerar);
    for (QToolButton* botao : {btnScripts_GerarS, btnScripts_GerarLiquibase, btnGeraRevisoes})
        gg->addWidget(botao);
    // Placed in the group but hidden; its handler stays connected.
    btnGeraRevisoes->hide();

    txtSQL = new QLineEdit;
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    // btnLocalizarClick passes this text to the search.
    txtSQL->setPlaceholderText(QStringLiteral("La pregunta?"));
    txtSQL->setMinimumWidth(180);
    rbOpcoes = new QButtonGroup(this);
    rbOpcoes->setObjectName(QStringLiteral("rbOpcoes"));
    auto* opcoes = new QWidget;
    auto* go = new QHBoxLayout(opcoes);
    go->setContentsMargins(0, 0, 0, 0);
    // Button ids run 1, 2, 3 in the order Contém, Começa, Termina; btnLocalizarClick passes the
    // checked id. The first option starts checked.
    int valor = 0;
    for (const char* opcao : {"Contém", "Começa", "Termina"}) {
        auto* radio = new QRadioButton(QString::fromUtf8(opcao), opcoes);
        rbOpcoes->addButton(radio, ++valor);
        go->addWidget(radio);
    }
    rbOpcoes->button(1)->setChecked(true);
    auto* busca = Grupo(QStringLiteral("Busca nos Scripts"));
    auto* gb = new QGridLayout(busca);
    gb->addWidget(Rotulado(QStringLiteral("Texto"), txtSQL), 0, 0);
    gb->addWidget(opcoes, 1, 0);
    gb->addWidget(btnLocalizar, 0, 1, 2, 1);
    return Pagina({ajustes, gerar, busca});
}

QWidget* TFMain::CriaAbaChangeLog()
{
    auto* ajustes = Grupo(QStringLiteral("Ajuste ChangeLogs"));
    auto* ga = new QHBoxLayout(ajustes);
    for (QToolButton* botao : {btnCL_OrdemDepois, btnCL_OrdemAntes, btnCL_Excluir})
        ga->addWidget(botao);
    auto* gerar = Grupo(QStringLiteral("Gerar ChangeLogs"));
    auto* gg = new QHBoxLayout(gerar);
    gg->addWidget(btnCL_GeraCL);
    return Pagina({ajustes, gerar});
}

// The single place where the ribbon items' enabled state changes.
void TFMain::Habilita(QWidget* AItem, bool AEnabled)
{
    AItem->setEnabled(AEnabled);
}

// Errors of a command unwind to here and are shown; the window stays usable.
template <class TAcao> void TFMain::Executa(TAcao&& AAcao)
{
    try {
        AAcao();
    } catch (const std::exception&) {
        if (const QString erro = MensagemDoErro(std::current_exception()); !erro.isEmpty())
            UDialogos::MostraErro(this, erro);
    }
}

// ---------------------------------------------------------------------------------------
// Settings and datasets

void TFMain::LeConfiguracaoUsuario()
{
    // Looks for an existing key in the Geral group that matches DATABASENAME without regard to
    // case, so a later write reuses the spelling already stored instead of adding a second key. If
    // several keys match, the last one childKeys lists wins. With no match, the default name is
    // used and the alias reads as empty.
    QSettings settings(C_EMPRESA, C_PROGRAMA);
    settings.beginGroup(C_GERAL);
    FChaveDatabaseName = C_DATABASENAME;
    for (const QString& chave : settings.childKeys())
        if (chave.compare(C_DATABASENAME, Qt::CaseInsensitive) == 0)
            FChaveDatabaseName = chave;
    FDatabaseName = settings.value(FChaveDatabaseName).toString();
}

// The alias goes back under the key name that LeConfiguracaoUsuario found; the last folder goes
// under C_ULTIMA_PASTA.
void TFMain::GravaConfiguracaoUsuario()
{
    QSettings settings(C_EMPRESA, C_PROGRAMA);
    settings.beginGroup(C_GERAL);
    settings.setValue(FChaveDatabaseName, FDatabaseName);
    settings.setValue(C_ULTIMA_PASTA, FUltimaPasta);
}

// One selector row per query row. The key and first column are CIDPROJ, the second column is the
// status text, and the extra value is the raw status code that btnVisualizarArtefatosClick
// compares with "A". Query errors propagate to the caller.
void TFMain::CarregaProjetos()
{
    comboProjeto->Limpa();
    TCatalogueQuery ODSProjetos(FOSScript, QStringLiteral("ODSProjetos"), FOSScript.Dialect().ODSProjetos);
    for (ODSProjetos.Open(); !ODSProjetos.Eof(); ODSProjetos.Next()) {
        const QString situacao = ODSProjetos.FieldAsString(Coluna::CSITUPROJ);
        comboProjeto->AdicionaLinha(ODSProjetos.FieldAsString(Coluna::CIDPROJ),
            {ODSProjetos.FieldAsString(Coluna::CIDPROJ), Situacao(situacao, "ATIVA", "INATIVA")}, situacao);
    }
}

// Same row shape as the projects list; the CIDPROJ variable restricts the query to that project's
// versions.
void TFMain::CarregaVersoes(const QString& AIdProjeto)
{
    comboVersoes->Limpa();
    TCatalogueQuery ODSVersoes(FOSScript, QStringLiteral("ODSVersoes"), FOSScript.Dialect().ODSVersoes);
    ODSVersoes.SetVariable(QStringLiteral("CIDPROJ"), AIdProjeto);
    for (ODSVersoes.Open(); !ODSVersoes.Eof(); ODSVersoes.Next()) {
        const QString situacao = ODSVersoes.FieldAsString(Coluna::CSITUVERS);
        comboVersoes->AdicionaLinha(ODSVersoes.FieldAsString(Coluna::CIDVERS),
            {ODSVersoes.FieldAsString(Coluna::CIDVERS), Situacao(situacao, "ABERTA", "FECHADA")}, situacao);
    }
}

// Type and block keys are stored as int, the same type that FormShow and the change handlers pass
// to SetValor.
void TFMain::CarregaReferencias()
{
    comboScript_TipoS->Limpa();
    TCatalogueQuery ODSTips(FOSScript, QStringLiteral("ODSTips"), FOSScript.Dialect().ODSTips);
    for (ODSTips.Open(); !ODSTips.Eof(); ODSTips.Next())
        comboScript_TipoS->AdicionaLinha(
            int(ODSTips.FieldAsInteger(Coluna::IdTipo)), {ODSTips.FieldAsString(QStringLiteral("Descrição"))});
    comboScript_Bloco->Limpa();
    TCatalogueQuery ODSBlocos(FOSScript, QStringLiteral("ODSBlocos"), FOSScript.Dialect().ODSBlocos);
    for (ODSBlocos.Open(); !ODSBlocos.Eof(); ODSBlocos.Next())
        comboScript_Bloco->AdicionaLinha(
            int(ODSBlocos.FieldAsInteger(Coluna::IdBloco)), {ODSBlocos.FieldAsString(QStringLiteral("Descrição"))});
}

QString TFMain::ProjetoSelecionado() const
{
    // A null value becomes an invalid QVariant, whose text is empty.
    return comboProjeto->Valor().value_or(QVariant()).toString();
}

QString TFMain::VersaoSelecionada() const
{
    return comboVersoes->Valor().value_or(QVariant()).toString();
}

// ---------------------------------------------------------------------------------------
// IMain

QWidget* TFMain::GetMain()
{
    return this;
}

QString TFMain::GetUsuario()
{
    // The station name rather than an account name identifies the user.
    return NomeEstacao(QSysInfo::machineHostName());
}

QDateTime TFMain::GetDataBanco()
{
    return ::GetDataBanco(FOSScript);
}

// Example: catalogue CAT on server S gives "Conectado@[CAT] - S"; an empty server name leaves off
// the " - " part.
QString TFMain::TextoConectado() const
{
    const QString servidor = FOSScript.ServidorConectado();
    return QStringLiteral("Conectado@[") + FOSScript.NomeCatalogo() + QLatin1Char(']')
        + (servidor.isEmpty() ? QString() : QStringLiteral(" - ") + servidor);
}

void TFMain::ConexaoMudou(bool AConectado)
{
    const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    // The time of the change is added to either text.
    FPainelConexao->setText(AConectado
            ? TextoConectado() + QStringLiteral(" (conexão restabelecida às %1)").arg(hora)
            : QStringLiteral("Conexão perdida com o catálogo [%1] às %2; a próxima ação tenta reconectar")
                  .arg(FOSScript.NomeCatalogo(), hora));
}

// Installed on the application, so it sees events for every widget. It always returns the base
// result and consumes nothing. FVigia is null until FormShow creates it.
bool TFMain::eventFilter(QObject* AObjeto, QEvent* AEvento)
{
    // Not while a question is open: the action it belongs to is still running.
    if (FVigia && EhAcao(AEvento) && !QApplication::activeModalWidget())
        FVigia->Confere();
    return QMainWindow::eventFilter(AObjeto, AEvento);
}

// Each artifact window affected by any of the changes gets AvisoAlteracao. The flags are combined
// with ||, so a reload left pending by an earlier notice is kept until it is done. Version changes
// are matched against the currently selected project.
void TFMain::AlteracoesDeOutros(const QList<TAlteracao>& AAlteracoes)
{
    for (TFArtefatos* janela : std::as_const(FListArtefatos))
        if (std::any_of(AAlteracoes.begin(), AAlteracoes.end(),
                [janela](const TAlteracao& A) { return A.AfetaArtefatos(janela->IdProjeto(), janela->IdVersao()); }))
            janela->AvisoAlteracao();
    for (const TAlteracao& alteracao : AAlteracoes) {
        FRecarregaProjetos = FRecarregaProjetos || alteracao.AfetaProjetos();
        FRecarregaVersoes = FRecarregaVersoes || alteracao.AfetaVersoes(ProjetoSelecionado());
    }
    // Reloads now, or schedules a retry when a question or a list is open.
    RecarregaSeletores();
}

// Returns at once when nothing is pending. While a question or a list is open, the single-shot
// timer restarts and tries again every 300 ms. std::exchange clears each flag before its load, so
// a failed load waits for the next notice. The old value is set again after the reload; when it is
// unchanged, no change signal runs and the versions are not reset to the first one.
void TFMain::RecarregaSeletores()
{
    if (!FRecarregaProjetos && !FRecarregaVersoes)
        return;
    // A list open, or a question: the selectors change under neither.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        FRecargaSeletores->start();
        return;
    }
    // The selected project and version stay selected: their lists are only read again.
    try {
        if (std::exchange(FRecarregaProjetos, false)) {
            const std::optional<QVariant> projeto = comboProjeto->Valor();
            CarregaProjetos();
            comboProjeto->SetValor(projeto);
        }
        if (std::exchange(FRecarregaVersoes, false)) {
            const std::optional<QVariant> versao = comboVersoes->Valor();
            CarregaVersoes(ProjetoSelecionado());
            comboVersoes->SetValor(versao);
        }
    } catch (const EBrimlowError&) {
        // The connection's state shows in the status bar; the next notice reloads.
    }
    // Queued, so it runs from the event loop after this reload returns.
    QMetaObject::invokeMethod(FRibbonCompacto, &TRibbonCompacto::Ajusta, Qt::QueuedConnection);
}

// When the removed window was the active one, the window-bound ribbon items are disabled.
void TFMain::RemovaArtefato(TFArtefatos* AArtefato)
{
    FListArtefatos.removeOne(AArtefato);
    if (FFormAtivo == AArtefato)
        SetFormAtivo(nullptr);
}

void TFMain::AdicionaArtefato(TFArtefatos* AArtefato)
{
    FListArtefatos.append(AArtefato);
}

// ---------------------------------------------------------------------------------------
// Selectors and the active window

void TFMain::OnFormChange()
{
    // Returns early during destruction, when the area's closing windows still emit activation.
    if (FDestruindo)
        return;
    const QMdiSubWindow* atual = FMdiArea->currentSubWindow();
    // A subwindow that does not hold an artifact window counts as no window.
    SetFormAtivo(atual ? qobject_cast<TFArtefatos*>(atual->widget()) : nullptr);
}

TFArtefatos* TFMain::FormAtivo() const
{
    return FFormAtivo;
}

// Also re-run from LinhaAtualAlterada, so the delete button follows the current row. Example: a
// read-only window turns the editable items off and the window items on.
void TFMain::SetFormAtivo(TFArtefatos* AValue)
{
    if (FDestruindo)
        return;
    FFormAtivo = AValue;
    const bool janela = AValue != nullptr;
    const bool editavel = janela && !AValue->ReadOnly();
    for (QWidget* item : std::as_const(FItensEditavel))
        Habilita(item, editavel);
    for (QWidget* item : std::as_const(FItensJanela))
        Habilita(item, janela);
    // A block group row is no script: nothing there to delete.
    if (editavel && AValue->ScriptAtualEhGrupo())
        Habilita(btnScript_Excluir, false);
}

void TFMain::comboProjetoChange()
{
    // The first version becomes the value, or an empty text when the project has none.
    // comboVersoesChange runs only when that differs from the previous version value.
    CarregaVersoes(ProjetoSelecionado());
    comboVersoes->SetValor(comboVersoes->Linhas() > 0 ? comboVersoes->ChaveDaLinha(0) : QVariant(QString()));
    const bool projeto = comboProjeto->Valor().has_value();
    Habilita(btnEditProjeto, projeto);
    Habilita(btnNovaVersao, projeto);
    // The version selector's width follows the project's versions.
    QMetaObject::invokeMethod(FRibbonCompacto, &TRibbonCompacto::Ajusta, Qt::QueuedConnection);
}

void TFMain::comboVersoesChange()
{
    const bool versao = comboVersoes->Valor().has_value();
    Habilita(btnVisualizarArtefatos, versao);
    Habilita(btnGerarScriptChl, versao);
    Habilita(btnVerificaVersao, versao);
    // Follows the project, not the version.
    Habilita(btnEditVersao, comboProjeto->Valor().has_value());
}

void TFMain::comboScript_TipoSChange()
{
    // A null value reads as 0 and falls to default. Types 1 to 3 set block 2, type 4 sets block 3,
    // type 5 sets block 4; any other type leaves the block as it is.
    switch (comboScript_TipoS->Valor().value_or(QVariant()).toInt()) {
    case 1:
    case 2:
    case 3: comboScript_Bloco->SetValor(2); break;
    case 4: comboScript_Bloco->SetValor(3); break;
    case 5: comboScript_Bloco->SetValor(4); break;
    default: break;
    }
}

void TFMain::comboScript_BlocoChange()
{
    // Only block 3 forces a type; any other block leaves the type alone.
    if (comboScript_Bloco->Valor().value_or(QVariant()).toInt() == 3)
        comboScript_TipoS->SetValor(4);
}

TFArtefatos* TFMain::BuscaArtefato(const QString& AIdProjeto, const QString& AIdVersao) const
{
    // Both ids match without regard to case; the first match in the list is returned.
    for (TFArtefatos* janela : FListArtefatos)
        if (janela->IdProjeto().compare(AIdProjeto, Qt::CaseInsensitive) == 0
            && janela->IdVersao().compare(AIdVersao, Qt::CaseInsensitive) == 0)
            return janela;
    return nullptr;
}

void TFMain::btnVisualizarArtefatosClick()
{
    const QString projeto = ProjetoSelecionado();
    const QString versao = VersaoSelecionada();
    // A pair that already has a window brings that window forward instead of opening a second one.
    if (TFArtefatos* aberta = BuscaArtefato(projeto, versao)) {
        AtivaArtefato(aberta);
        return;
    }
    // Editable only when both raw status codes are "A". An unlisted key gives an invalid extra
    // value, so the window opens read-only.
    const bool editavel = comboVersoes->Extra().toString() == QLatin1String("A")
        && comboProjeto->Extra().toString() == QLatin1String("A");
    auto* artefatos = new TFArtefatos(*this, FOSScript, projeto, versao, !editavel);
    connect(artefatos, &TFArtefatos::LinhaAtualAlterada, this, [this, artefatos] {
        // Re-runs the enabling rules only while this window is the active one.
        if (FFormAtivo == artefatos)
            SetFormAtivo(artefatos);
    });
    QMdiSubWindow* janela = FMdiArea->addSubWindow(artefatos);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->showMaximized();
    FMdiArea->setActiveSubWindow(janela);
    // Called directly, so the ribbon follows the new window at once.
    OnFormChange();
}

void TFMain::AtivaArtefato(TFArtefatos* AArtefato)
{
    // The parent is the QMdiSubWindow that addSubWindow wrapped around the artifact window.
    auto* janela = qobject_cast<QMdiSubWindow*>(AArtefato->parentWidget());
    if (janela->isMinimized())
        janela->showNormal();
    // The area maximises the window it activates when the active one was maximised.
    FMdiArea->setActiveSubWindow(janela);
}

void TFMain::MontaMenuJanelas(QMenu* AMenu)
{
    AMenu->clear();
    AMenu->addAction(QStringLiteral("Cascata"), FMdiArea, &QMdiArea::cascadeSubWindows);
    AMenu->addAction(QStringLiteral("Lado a Lado"), FMdiArea, &QMdiArea::tileSubWindows);
    AMenu->addSeparator();
    int numero = 0;
    for (TFArtefatos* artefatos : std::as_const(FListArtefatos)) {
        // Entries are numbered &1, &2 and so on, giving keyboard mnemonics; the active window's
        // entry is checked.
        QAction* acao = AMenu->addAction(QStringLiteral("&%1 %2").arg(++numero).arg(artefatos->windowTitle()), this,
            [this, janela = QPointer<TFArtefatos>(artefatos)] {
                // The QPointer is null if the window closed after the menu was built; clicking
                // then does nothing.
                if (janela)
                    AtivaArtefato(janela);
            });
        acao->setCheckable(true);
        acao->setChecked(artefatos == FFormAtivo);
    }
}

// ---------------------------------------------------------------------------------------
// Projects, versions, merge and search

void TFMain::MostraSelecao(const QString& AProjeto, const QString& AVersao)
{
    // Reloads the projects and looks the id up without regard to case, so "abc" selects the row
    // "ABC". An unlisted id is set as given, and the selector then shows nothing.
    CarregaProjetos();
    const QVariant projeto = comboProjeto->ChaveSemCaso(AProjeto);
    // The same project: its versions are reloaded all the same.
    if (!comboProjeto->SetValor(projeto.isValid() ? projeto : QVariant(AProjeto)))
        comboProjetoChange();
    // The version is set only when listed; otherwise the first version that comboProjetoChange
    // chose stays selected. With no version given, nothing more is selected.
    if (const QVariant versao = comboVersoes->ChaveSemCaso(AVersao); versao.isValid())
        comboVersoes->SetValor(versao);
}

void TFMain::btnEditProjetoClick()
{
    // After a successful edit, the lists are reloaded and the same selection is kept.
    if (TFProjetos::EditProj(FOSScript, ProjetoSelecionado(), this))
        MostraSelecao(ProjetoSelecionado(), VersaoSelecionada());
}

void TFMain::btnNovoProjetoClick()
{
    QString projeto;
    if (TFProjetos::NovoProj(FOSScript, this, &projeto))
        MostraSelecao(projeto);
}

void TFMain::btnEditVersaoClick()
{
    // The version id is read before the dialog and used again after it.
    const QString versao = VersaoSelecionada();
    if (TFVersoes::EditVersao(FOSScript, ProjetoSelecionado(), versao, this))
        MostraSelecao(ProjetoSelecionado(), versao);
}

void TFMain::btnNovaVersaoClick()
{
    const QString projeto = ProjetoSelecionado();
    QString versao;
    if (!TFVersoes::NovoVersao(FOSScript, projeto, this, &versao))
        return;
    // The new version's scripts are populated before it is selected.
    TVersoes(FOSScript).PopulaScripts(projeto, versao);
    MostraSelecao(projeto, versao);
}

void TFMain::btnVersaoExportClick()
{
    if (!FFormAtivo)
        return;
    // Merges from the version chosen in the selectors (origin) into the active window's version
    // (destination); the same version on both sides only warns.
    const TVersaoRef origem {ProjetoSelecionado(), VersaoSelecionada()};
    const TVersaoRef destino {FFormAtivo->IdProjeto(), FFormAtivo->IdVersao()};
    if (TVersoes::MesmaVersao(origem, destino)) {
        UDialogos::Mensagem(this, QMessageBox::Warning, QStringLiteral("Aviso"), MensagemMergeMesmaVersao());
        return;
    }
    if (UDialogos::Mensagem(this, QMessageBox::Question, QStringLiteral("Duvida"), PerguntaMerge(origem, destino),
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    TVersoes(FOSScript).ExportaVersao(origem, destino);
    // The question's own event loop may close the active window, so it is checked again.
    if (FFormAtivo)
        FFormAtivo->Atualiza();
}

void TFMain::btnApagaecriaClick()
{
    // Runs without confirmation; its button is hidden.
    TVersoes(FOSScript).ApagaECria(ProjetoSelecionado(), VersaoSelecionada());
    if (FFormAtivo)
        FFormAtivo->Atualiza();
}

void TFMain::btnGeraRevisoesClick()
{
    if (GeracaoEmAndamento())
        return;
    // The project is read before the folder dialog, which may run for a while.
    const QString projeto = ProjetoSelecionado();
    QString pasta = UDialogos::EscolhePasta(this, QStringLiteral("Pasta das revisões"), QDir::rootPath());
    if (pasta.isEmpty())
        return;
    pasta = QDir::fromNativeSeparators(pasta);
    // The task receives a session from TTrabalho. For each version it is given, the callback runs
    // ApagaECria through that same session. The folder is opened on success.
    Trabalha(
        [projeto, pasta](TCatalogueSession& ASessao) {
            TVersoes versoes(ASessao);
            TGeradorLiquibase::GeraRevisoes(
                ASessao, projeto, pasta, [&](const QString& AVersao) { versoes.ApagaECria(projeto, AVersao); });
        },
        [pasta] { UDialogos::AbrePasta(pasta); }, pasta);
}

void TFMain::btnLocalizarClick()
{
    // The checked option id (1 to 3) selects how the text is matched.
    TFormOcorrencias::SearchSQL(FOSScript, txtSQL->text(), rbOpcoes->checkedId(), this);
}

// ---------------------------------------------------------------------------------------
// Commands on the active window

void TFMain::btnScript_IncluirClick()
{
    IncluiScriptDigitado(true);
}

void TFMain::btnScript_Incluir_loadClick()
{
    IncluiScriptDigitado(false);
}

// With typed text, both buttons behave the same: a refused text shows its reason, otherwise the
// script is inserted, and the editor is cleared and focused either way. With empty text, Incluir
// inserts an empty script when the type accepts one. Otherwise a file dialog opens; files whose
// names draw a warning are skipped, and the rest are inserted with their read errors collected
// into one warning. A cancelled dialog inserts nothing.
void TFMain::IncluiScriptDigitado(bool AAceitaVazio)
{
    if (!FFormAtivo)
        return;
    const auto tipo = static_cast<TTipoScript>(comboScript_TipoS->Valor().value_or(QVariant()).toInt());
    const auto bloco = static_cast<TBloco>(comboScript_Bloco->Valor().value_or(QVariant()).toInt());
    const QString script = editScript_Script->toPlainText();
    if (script.isEmpty()) {
        if (AAceitaVazio && TManutencaoArtefatos::AceitaScriptVazio(tipo)) {
            FFormAtivo->IncluiScript(tipo, bloco, {}, editScript_Atend->value(), editScript_Tarefa->value());
            return;
        }
        const QStringList arquivos = UDialogos::AbreArquivos(this, {},
            QStringLiteral("Todos Tipos (*.pck *.trg *.prc *.sql *.pdc);;Pacotes (*.pck);;Triggers (*.trg);;"
                           "Procedures (*.prc);;Views/Script (*.sql *.pdc);;Java Archive (*.jar);;"
                           "Todos Arquivos (*)"));
        QString avisos;
        for (const QString& arquivo : arquivos) {
            QString erros;
            const QString nome = QFileInfo(arquivo).fileName();
            if (const QString aviso = TManutencaoArtefatos::AvisoNomeArquivo(nome); !aviso.isEmpty()) {
                avisos += aviso + QStringLiteral("\r\n");
                continue;
            }
            IncluiArquivo(arquivo, erros);
            if (!erros.isEmpty())
                avisos += QStringLiteral("  Arq. %1: %2").arg(nome, erros) + QStringLiteral("\r\n");
        }
        if (!avisos.isEmpty())
            UDialogos::Mensagem(this, QMessageBox::Warning, QStringLiteral("Atenção"),
                QStringLiteral("Detectado possíveis erros nos seguintes arquivos:\r\n") + avisos
                    + QStringLiteral("\r\n") + QStringLiteral("Por favor revise os scripts adicionados."));
        return;
    }
    if (const QString recusa = TManutencaoArtefatos::RecusaScriptDigitado(tipo, script); !recusa.isEmpty())
        UDialogos::Mensagem(this, QMessageBox::Warning, QStringLiteral("Aviso"), recusa);
    else
        FFormAtivo->IncluiScript(tipo, bloco, script, editScript_Atend->value(), editScript_Tarefa->value());
    editScript_Script->clear();
    editScript_Script->setFocus();
}

void TFMain::IncluiArquivo(const QString& AFileName, QString& AErros)
{
    const auto tipo = static_cast<TTipoScript>(comboScript_TipoS->Valor().value_or(QVariant()).toInt());
    const auto bloco = static_cast<TBloco>(comboScript_Bloco->Valor().value_or(QVariant()).toInt());
    // ScriptDoArquivo adds its problems to AErros, and the script is inserted even when it
    // reported some.
    const QString script = ScriptDoArquivo(tipo, AFileName, AErros);
    FFormAtivo->IncluiScript(tipo, bloco, script, editScript_Atend->value(), editScript_Tarefa->value());
}

void TFMain::tbScriptsCaptionButtons0Click()
{
    if (FFormAtivo)
        FFormAtivo->IncluiScriptEx(static_cast<TTipoScript>(comboScript_TipoS->Valor().value_or(QVariant()).toInt()),
            static_cast<TBloco>(comboScript_Bloco->Valor().value_or(QVariant()).toInt()),
            editScript_Script->toPlainText(), editScript_Atend->value(), editScript_Tarefa->value());
}

void TFMain::btnCL_IncluirClick()
{
    if (!FFormAtivo)
        return;
    static const TTipoChangeLog tipos[] = {TTipoChangeLog::Nova, TTipoChangeLog::Melhoria, TTipoChangeLog::Correcao};
    // The value is clamped to 0 to 2, and null reads as 0. Example: a value of 5 would give
    // Correcao.
    const TTipoChangeLog tipo = tipos[qBound(0, comboCL_Tipo->Valor().value_or(0).toInt(), 2)];
    const QString comentario = Log();
    // The window may have gone while the dialog was open.
    if (FFormAtivo)
        FFormAtivo->IncluiChangeLog(tipo, comentario, editScript_Atend->value(), editScript_Tarefa->value());
}

void TFMain::btnScript_OrdemDepoisClick()
{
    // +1 moves the current script one position later, -1 one position earlier.
    if (FFormAtivo)
        FFormAtivo->OrdenaScript(+1);
}

void TFMain::btnScript_OrdemAntesClick()
{
    if (FFormAtivo)
        FFormAtivo->OrdenaScript(-1);
}

void TFMain::btnScript_ExcluirClick()
{
    if (FFormAtivo)
        FFormAtivo->ExcluiScript();
}

void TFMain::btnCL_OrdemDepoisClick()
{
    if (FFormAtivo)
        FFormAtivo->OrdenaCL(+1);
}

void TFMain::btnCL_OrdemAntesClick()
{
    if (FFormAtivo)
        FFormAtivo->OrdenaCL(-1);
}

void TFMain::btnCL_ExcluirClick()
{
    if (FFormAtivo)
        FFormAtivo->ExcluiCL();
}

// ---------------------------------------------------------------------------------------
// Generation

void TFMain::Gera(const QString& AIdProjeto, const QString& AIdVersao, bool AScript, bool AChangeLog)
{
    // Refused while a generation runs. The folder dialog starts at the last chosen folder, which
    // is stored as the dialog returned it. The path is then normalised to forward slashes and
    // given a trailing '/'.
    if (GeracaoEmAndamento())
        return;
    QString pasta = UDialogos::EscolhePasta(this, QStringLiteral("Pasta de destino"), FUltimaPasta);
    if (pasta.isEmpty())
        return;
    FUltimaPasta = pasta;
    pasta = QDir::fromNativeSeparators(pasta);
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    // File times may be kept to the second only.
    const QDateTime inicio = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    // Shared, so the task fills the list and the completion handler reads the same list; each
    // lambda copies the pointer.
    auto naoBaixados = std::make_shared<QStringList>();
    Trabalha(
        [=](TCatalogueSession& ASessao) {
            if (AScript)
                *naoBaixados = TGeradorScript::GeraScript(ASessao, AIdProjeto, AIdVersao, pasta);
            if (AChangeLog)
                TGeradorScript::GeraChangeLog(ASessao, AIdProjeto, AIdVersao, pasta);
        },
        [=, this] {
            // Summary first, then the warning about objects that could not be downloaded, then the
            // folder is opened; a failure to open it adds a note to the summary.
            const QString resumo = ResumoGeracao(pasta, inicio);
            FPainelMensagem->setText(resumo);
            if (!naoBaixados->isEmpty())
                UDialogos::Mensagem(this, QMessageBox::Warning, QStringLiteral("Atenção"),
                    QStringLiteral("Não foi possível baixar os arquivos dos objetos:\n  ")
                        + naoBaixados->join(QStringLiteral("\n  "))
                        + QStringLiteral("\n\nO script não os compila (linhas \"Erro ao Baixa o Obj\"); "
                                         "verifique as configurações do repositório."));
            if (!UDialogos::AbrePasta(pasta))
                FPainelMensagem->setText(resumo + SemGerenciador(pasta));
        },
        pasta);
}

bool TFMain::GeracaoEmAndamento()
{
    // Besides answering, it posts the waiting message to the status bar.
    if (!FTrabalho->Rodando())
        return false;
    FPainelMensagem->setText(C_TRABALHO_EM_ANDAMENTO);
    return true;
}

void TFMain::Trabalha(TTrabalho::TTarefa ATarefa, std::function<void()> AConcluido, const QString& APasta)
{
    // The busy cursor stays until the completion callback and is restored on both the success and
    // the error path.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    FTrabalho->Inicia(FOSScript, std::move(ATarefa), TLinhaDeProgresso(FPainelMensagem),
        [this, AConcluido = std::move(AConcluido), APasta](std::exception_ptr AErro) {
            QApplication::restoreOverrideCursor();
            if (!AErro) {
                // Success runs the caller's completion step inside Executa, so its errors show
                // like a command's errors.
                Executa(AConcluido);
                return;
            }
            FPainelMensagem->setText(
                QStringLiteral("Geração interrompida em %1").arg(QDir::toNativeSeparators(APasta)));
            // The stored error is rethrown inside Executa, so MensagemDoErro formats it the same
            // way as any command error.
            Executa([AErro] { std::rethrow_exception(AErro); });
        });
}

void TFMain::btnGerarScriptChlClick()
{
    Gera(ProjetoSelecionado(), VersaoSelecionada(), true, true);
}

void TFMain::btnVerificaVersaoClick()
{
    const QString projeto = ProjetoSelecionado();
    const QString versao = VersaoSelecionada();
    // The window is not modal and is deleted when closed. Each check reruns for the project and
    // version captured at the click, and a chosen finding opens through AbreAchado inside Executa.
    auto* janela = new TFVerificaVersao(
        projeto, versao,
        [this, projeto, versao] { return VerificaVersao(FOSScript, projeto, versao, emptyRepoVar.Clear()); },
        [this, projeto, versao](const TAchado& AAchado) { Executa([&] { AbreAchado(projeto, versao, AAchado); }); },
        this);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->show();
}

// Without an open window, the selectors are set project first, because a project change reloads
// the versions and selects the first one. The window then opens as the button opens it. A finding
// with the changelog id shows that changelog row; otherwise a non-zero block shows the script;
// block 0 only activates the window.
void TFMain::AbreAchado(const QString& AIdProjeto, const QString& AIdVersao, const TAchado& AAchado)
{
    TFArtefatos* artefatos = BuscaArtefato(AIdProjeto, AIdVersao);
    if (!artefatos) {
        // Opened as "Visualizar Artefatos da Versão" opens it, from the selectors.
        comboProjeto->SetValor(QVariant(AIdProjeto));
        comboVersoes->SetValor(QVariant(AIdVersao));
        btnVisualizarArtefatosClick();
        artefatos = BuscaArtefato(AIdProjeto, AIdVersao);
        if (!artefatos)
            return;
    }
    AtivaArtefato(artefatos);
    if (AAchado.Id == C_ID_CHANGELOG)
        artefatos->MostraChangeLog(int(AAchado.Ordem));
    else if (AAchado.Bloco != 0)
        artefatos->MostraScript(int(AAchado.Bloco), int(AAchado.Ordem));
}

void TFMain::btnScripts_GerarSClick()
{
    if (FFormAtivo)
        Gera(FFormAtivo->IdProjeto(), FFormAtivo->IdVersao(), true, false);
}

void TFMain::btnCL_GeraCLClick()
{
    if (FFormAtivo)
        Gera(FFormAtivo->IdProjeto(), FFormAtivo->IdVersao(), false, true);
}

void TFMain::btnViewChangeSetClick()
{
    if (FFormAtivo)
        FFormAtivo->ShowChangeSet();
}

void TFMain::btnScripts_GerarLiquibaseClick()
{
    if (!FFormAtivo)
        return;
    // An empty result means nothing was generated and the status bar is left as it was.
    if (const auto gerado
        = TFBranchListView::ShowFormAndGetABranch(this, FOSScript, FFormAtivo->IdProjeto(), FFormAtivo->IdVersao()))
        FPainelMensagem->setText(ResumoGeracao(gerado->Pasta, gerado->Inicio)
            + (gerado->PastaAberta ? QString() : SemGerenciador(gerado->Pasta)));
}

void TFMain::btnSairClick()
{
    close();
}

// Closing is refused while a generation runs. Artifact windows close from last to first, each
// through its subwindow frame when it has one; the list is cleared and the settings are saved only
// when the close is accepted.
void TFMain::closeEvent(QCloseEvent* AEvent)
{
    // A running generation may be waiting for an answer on this thread: it ends first.
    if (GeracaoEmAndamento()) {
        AEvent->ignore();
        return;
    }
    for (qsizetype i = FListArtefatos.size() - 1; i >= 0; --i) {
        QWidget* janela = FListArtefatos[i]->parentWidget();
        (janela ? janela : FListArtefatos[i])->close();
    }
    FListArtefatos.clear();
    GravaConfiguracaoUsuario();
    AEvent->accept();
}
