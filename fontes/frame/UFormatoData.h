#pragma once
// Date texts read in a format written in Oracle's notation ("DD/MM/RR HH24:MI:SS"), the form a
// client exports dates in under its session's date format.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>

struct TDataHora {
    QDate Dia;
    QTime Hora;
    bool IsValid() const { return Dia.isValid() && Hora.isValid(); }
};

class TFormatoData {
public:
    // Understands DD, MM, MON, MONTH, YYYY, RRRR, YY, RR, HH24, HH12, HH, MI, SS, FF and FF1 to
    // FF9, AM, PM, A.M., P.M., punctuation, blanks and "quoted text", without regard to case.
    // Raises EBrimlowError naming what it does not understand, or when the format lacks the
    // day, the month or the year.
    explicit TFormatoData(const QString& AFormato);
    // "YYYY-MM-DD HH24:MI:SS.FF": an ISO date, its time and the fraction of a second optional.
    static TFormatoData Iso();

    // The date and time of AText (blanks around it ignored); invalid when it does not follow
    // the format or names no real day or time. The text may stop after any element once the
    // day is whole: what it leaves out reads as zero. Month names are English or Portuguese,
    // short or long; RR takes a two-digit year into the century that Oracle would (00 to 49 are
    // this century's while the current year ends in 00 to 49).
    TDataHora Le(QStringView AText) const;
    const QString& Texto() const { return FTexto; }

private:
    enum class TElemento {
        Literal,
        Dia,
        Mes,
        NomeMes,
        Ano,
        AnoRR,
        AnoYY,
        Hora24,
        Hora12,
        Minuto,
        Segundo,
        Fracao,
        AmPm
    };
    struct TParte {
        TElemento Elemento = TElemento::Literal;
        QString Literal;
    };
    QString FTexto;
    QList<TParte> FPartes;
    int FAnoAtual = 0;
};
