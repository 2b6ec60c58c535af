#pragma once
// Seeing the other clients of the catalogue: what a client changed is told to the others (a
// notice on a server, sent when the change commits), and a watcher finds the others' changes
// (those notices, or a file's data version) and reports them, with the state of the line to
// the server.
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <memory>

class QSocketNotifier;
class TCatalogueSession;
class TEscutaCatalogo;

// What changed. Tudo: anything may have (a file tells no more, and notices may have been
// missed while the line was down).
struct TAlteracao {
    enum TAlcance { Tudo, Projetos, Versoes, Artefatos };
    TAlcance Alcance = Tudo;
    QString Projeto; // Versoes, Artefatos
    QString Versao;  // Artefatos
    bool operator==(const TAlteracao&) const = default;
    // Whether it may concern the artifacts of the version (identifiers without regard to case).
    bool AfetaArtefatos(const QString& AProjeto, const QString& AVersao) const;
    // Whether it may concern the list of the project's versions (of projects, without one).
    bool AfetaVersoes(const QString& AProjeto) const;
    bool AfetaProjetos() const;
};

// Tells the other clients about AAlteracao when the session's transaction commits (at once
// outside one); nothing where they see the changes otherwise.
void AvisaAlteracao(TCatalogueSession& ASession, const TAlteracao& AAlteracao);

// Watches the catalogue of a session on the thread that creates it (the session must
// outlive it). On a server the notices arrive by themselves and are reported a moment later,
// gathered; Confere looks at once.
class TVigiaAlteracoes : public QObject {
    Q_OBJECT
public:
    explicit TVigiaAlteracoes(TCatalogueSession& ASession, QObject* AParent = nullptr);
    ~TVigiaAlteracoes() override;
    TVigiaAlteracoes(const TVigiaAlteracoes&) = delete;
    TVigiaAlteracoes& operator=(const TVigiaAlteracoes&) = delete;

    // Looks for the others' changes now, cheaply, and reports them before it returns: the
    // file's data version, the notices already arrived; a lost line to the server is
    // connected again. Meant to run before each action of the user; never raises.
    void Confere();
    // Whether the lines to the catalogue server are up (always, for a file).
    bool Conectado() const { return FConectado; }

signals:
    // Changes committed by other clients since the last report.
    void Alterado(const QList<TAlteracao>& AAlteracoes);
    // The line to the catalogue server was lost (false) or is back (true).
    void ConexaoMudou(bool AConectado);

private:
    void AbreEscuta();
    void LeAvisos();
    void Reporta();
    void SessaoMudou(bool AConectada);
    void PerdeEscuta();
    void AtualizaEstado();

    TCatalogueSession& FSession;
    std::unique_ptr<TEscutaCatalogo> FEscuta;
    std::unique_ptr<QSocketNotifier> FNotificador;
    // Whether the catalogue carries notices (a server) or a data version (a file).
    bool FAvisos = false;
    QVariant FVersaoDados;
    QList<TAlteracao> FPendentes;
    QTimer FJuntaAvisos;
    bool FSessaoPerdida = false;
    bool FEscutaPerdida = false;
    bool FConectado = true;
};
