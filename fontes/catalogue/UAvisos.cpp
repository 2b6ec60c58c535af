#include "catalogue/UAvisos.h"

#include "catalogue/UCatalogo.h"
#include "frame/UErros.h"

#include <QSocketNotifier>

namespace {

// A notice's text: the scope's name, then the project and the version, tab-separated.
const QString C_PROJETOS = QStringLiteral("PROJETOS");
const QString C_VERSOES = QStringLiteral("VERSOES");
const QString C_ARTEFATOS = QStringLiteral("ARTEFATOS");

// How long notices are gathered before they are reported: a build job writing a whole
// version makes one reload, not hundreds.
constexpr int C_JUNTA_AVISOS_MS = 250;

QString TextoAviso(const TAlteracao& AAlteracao)
{
    switch (AAlteracao.Alcance) {
    case TAlteracao::Projetos: return C_PROJETOS;
    case TAlteracao::Versoes: return QStringList {C_VERSOES, AAlteracao.Projeto}.join(QLatin1Char('\t'));
    case TAlteracao::Artefatos:
        return QStringList {C_ARTEFATOS, AAlteracao.Projeto, AAlteracao.Versao}.join(QLatin1Char('\t'));
    case TAlteracao::Tudo: break;
    }
    return {};
}

TAlteracao LeAviso(const QString& ATexto)
{
    const QStringList partes = ATexto.split(QLatin1Char('\t'));
    if (partes.size() == 1 && partes[0] == C_PROJETOS)
        return {TAlteracao::Projetos, {}, {}};
    if (partes.size() == 2 && partes[0] == C_VERSOES)
        return {TAlteracao::Versoes, partes[1], {}};
    if (partes.size() == 3 && partes[0] == C_ARTEFATOS)
        return {TAlteracao::Artefatos, partes[1], partes[2]};
    return {};
}

bool Igual(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

bool TAlteracao::AfetaArtefatos(const QString& AProjeto, const QString& AVersao) const
{
    return Alcance == Tudo || (Alcance == Artefatos && Igual(Projeto, AProjeto) && Igual(Versao, AVersao));
}

bool TAlteracao::AfetaVersoes(const QString& AProjeto) const
{
    return Alcance == Tudo || Alcance == Projetos || (Alcance == Versoes && Igual(Projeto, AProjeto));
}

bool TAlteracao::AfetaProjetos() const
{
    return Alcance == Tudo || Alcance == Projetos;
}

void AvisaAlteracao(TCatalogueSession& ASession, const TAlteracao& AAlteracao)
{
    const QString& sql = ASession.Dialect().AvisaAlteracao;
    if (!sql.isEmpty())
        ASession.Execute(sql, {{QStringLiteral("AVISO"), TextoAviso(AAlteracao)}});
}

// ---------------------------------------------------------------------------------------

TVigiaAlteracoes::TVigiaAlteracoes(TCatalogueSession& ASession, QObject* AParent)
    : QObject(AParent)
    , FSession(ASession)
    , FAvisos(!ASession.Dialect().EscutaAvisos.isEmpty())
{
    FJuntaAvisos.setSingleShot(true);
    FJuntaAvisos.setInterval(C_JUNTA_AVISOS_MS);
    connect(&FJuntaAvisos, &QTimer::timeout, this, &TVigiaAlteracoes::Reporta);
    // The session may run a statement on another thread: the news crosses over as an event.
    FSession.SetOnConnectionChange(
        [this](bool AConectada) { QMetaObject::invokeMethod(this, [this, AConectada] { SessaoMudou(AConectada); }); });
    try {
        if (FAvisos)
            AbreEscuta();
        else
            FVersaoDados = FSession.DataVersion();
    } catch (const EBrimlowError&) {
        PerdeEscuta();
    }
}

TVigiaAlteracoes::~TVigiaAlteracoes()
{
    FSession.SetOnConnectionChange({});
}

void TVigiaAlteracoes::AbreEscuta()
{
    FEscuta = FSession.Listen();
    FNotificador = std::make_unique<QSocketNotifier>(FEscuta->Descritor(), QSocketNotifier::Read);
    connect(FNotificador.get(), &QSocketNotifier::activated, this, [this] {
        LeAvisos();
        if (!FPendentes.isEmpty() && !FJuntaAvisos.isActive())
            FJuntaAvisos.start();
    });
    if (std::exchange(FEscutaPerdida, false)) {
        // Whatever was told while the line was down is lost: everything may have changed.
        FPendentes.append(TAlteracao {});
        AtualizaEstado();
    }
}

void TVigiaAlteracoes::LeAvisos()
{
    if (!FEscuta)
        return;
    try {
        const qint64 proprio = FSession.Sender();
        for (const TAvisoCatalogo& aviso : FEscuta->Le())
            if (aviso.Remetente != proprio && !FPendentes.contains(LeAviso(aviso.Texto)))
                FPendentes.append(LeAviso(aviso.Texto));
    } catch (const EBrimlowError&) {
        PerdeEscuta();
    }
}

void TVigiaAlteracoes::PerdeEscuta()
{
    // Called from the notifier's own signal: it goes once the signal is over.
    if (FNotificador) {
        FNotificador->setEnabled(false);
        FNotificador.release()->deleteLater();
    }
    FEscuta.reset();
    FEscutaPerdida = true;
    AtualizaEstado();
}

void TVigiaAlteracoes::SessaoMudou(bool AConectada)
{
    FSessaoPerdida = !AConectada;
    AtualizaEstado();
}

void TVigiaAlteracoes::AtualizaEstado()
{
    const bool conectado = !FSessaoPerdida && !FEscutaPerdida;
    if (std::exchange(FConectado, conectado) != conectado)
        emit ConexaoMudou(conectado);
}

void TVigiaAlteracoes::Confere()
{
    try {
        if (!FAvisos) {
            const QVariant versao = FSession.DataVersion();
            if (std::exchange(FVersaoDados, versao) != versao)
                FPendentes.append(TAlteracao {});
        } else {
            LeAvisos();
            // A server that went away took the session's line too, even before a statement
            // has found out.
            if (FSessaoPerdida || FEscutaPerdida)
                FSession.CheckConnection();
            if (!FEscuta)
                AbreEscuta();
        }
    } catch (const EBrimlowError&) {
        // Still away: the action itself will tell the user.
    }
    Reporta();
}

void TVigiaAlteracoes::Reporta()
{
    FJuntaAvisos.stop();
    if (FPendentes.isEmpty())
        return;
    emit Alterado(std::exchange(FPendentes, {}));
}
