// Build tool: fills the manual page brimlow(1) and the bash completion from the console's command
// table, the one -HELP prints, so that neither can drift from the program.
//   brimlow-manual man <template> <output> <date>
//   brimlow-manual bash <template> <output>
// In the manual page template @COMANDOS@, @STATUS@, @VERSAO@ and @DATA@ are replaced; in the
// completion template @FLAGS@ (the first spelling of every command) and @ARGUMENTOS@ (one case
// per command naming the kinds of its arguments).
#include "console/UComandos.h"
#include "frame/UVersao.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Text as roff prints it: backslashes and minus signs escaped, no line read as a request.
QString Roff(QString ATexto)
{
    ATexto.replace(u'\\', u"\\e"_s).replace(u'-', u"\\-"_s);
    if (ATexto.startsWith(u'.') || ATexto.startsWith(u'\''))
        ATexto.prepend(u"\\&"_s);
    return ATexto;
}

// A usage line with its flags in bold and its arguments in italics, without the angle brackets.
QString UsoRoff(const QString& AUso)
{
    static const QRegularExpression partes(u"<([^>]+)>|(-{1,2}[A-Za-z_?]+)"_s);
    QString roff;
    qsizetype fim = 0;
    for (const QRegularExpressionMatch& parte : partes.globalMatch(AUso)) {
        roff += Roff(AUso.mid(fim, parte.capturedStart() - fim));
        roff += parte.hasCaptured(1) ? u"\\fI"_s + Roff(parte.captured(1)) + u"\\fR"_s
                                     : u"\\fB"_s + Roff(parte.captured(2)) + u"\\fR"_s;
        fim = parte.capturedEnd();
    }
    return roff + Roff(AUso.mid(fim));
}

QString ComandosRoff()
{
    QString roff;
    for (const TUsoComando& comando : ComandosDocumentados())
        roff += u".TP\n"_s + UsoRoff(comando.Uso) + u'\n' + Roff(comando.Efeito) + u".\n"_s;
    return roff;
}

QString StatusRoff()
{
    QString roff;
    for (const TStatusSaida& status : StatusDeSaida())
        roff += u".TP\n.B "_s + QString::number(status.Status) + u'\n' + Roff(status.Quando) + u".\n"_s;
    return roff;
}

// The flag of a usage line: its first spelling.
QString Flag(const QString& AUso)
{
    return AUso.section(u' ', 0, 0).section(u',', 0, 0);
}

// The kinds of a command's arguments, in order: the names between angle brackets, blanks
// turned into "_" ("<required version>" is required_version).
QString Argumentos(const QString& AUso)
{
    static const QRegularExpression argumento(u"<([^>]+)>"_s);
    QStringList tipos;
    for (const QRegularExpressionMatch& m : argumento.globalMatch(AUso))
        tipos << m.captured(1).replace(u' ', u'_');
    return tipos.join(u' ');
}

QString FlagsBash()
{
    QStringList flags;
    for (const TUsoComando& comando : ComandosDocumentados())
        flags << Flag(comando.Uso);
    return flags.join(u' ');
}

QString ArgumentosBash()
{
    QString casos;
    for (const TUsoComando& comando : ComandosDocumentados())
        casos += u"        %1) echo \"%2\" ;;\n"_s.arg(Flag(comando.Uso), Argumentos(comando.Uso));
    return casos;
}

bool Grava(const QString& AArquivo, const QString& ATexto)
{
    QFile arquivo(AArquivo);
    return arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && arquivo.write(ATexto.toUtf8()) >= 0
        && arquivo.flush();
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList argumentos = [&] {
        QStringList lista;
        for (int i = 1; i < argc; ++i)
            lista << QString::fromLocal8Bit(argv[i]);
        return lista;
    }();
    const bool manual = argumentos.value(0) == u"man"_s && argumentos.size() == 4;
    const bool bash = argumentos.value(0) == u"bash"_s && argumentos.size() == 3;
    if (!manual && !bash) {
        std::fputs("usage: brimlow-manual man <template> <output> <date> | bash <template> <output>\n", stderr);
        return 2;
    }
    QFile modelo(argumentos[1]);
    if (!modelo.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(argumentos[1]));
        return 1;
    }
    QString texto = QString::fromUtf8(modelo.readAll());
    if (manual)
        texto.replace(u"@COMANDOS@\n"_s, ComandosRoff())
            .replace(u"@STATUS@\n"_s, StatusRoff())
            .replace(u"@VERSAO@"_s, QLatin1StringView(BrimlowVersion))
            .replace(u"@DATA@"_s, argumentos[3]);
    else
        texto.replace(u"@FLAGS@"_s, FlagsBash()).replace(u"@ARGUMENTOS@\n"_s, ArgumentosBash());
    if (!Grava(argumentos[2], texto)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(argumentos[2]));
        return 1;
    }
    return 0;
}
