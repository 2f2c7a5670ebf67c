#include "shell/gestione_stampanti.h"

#include "base/errori.h"
#include "platform/registro.h"

namespace {

QString ChiaveStampanti(const QString &regPathBase)
{
    QString k = regPathBase;
    if (!k.endsWith(QLatin1Char('\\')) && !k.endsWith(QLatin1Char('/')))
        k += QLatin1Char('\\');
    return k + QStringLiteral("Stampanti");
}

int Intero(const QString &s, int predefinito)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? n : predefinito;
}

}  // namespace

TAssegnazioneStampa LeggiAssegnazioneStampa(const QString &valore)
{
    TAssegnazioneStampa a;
    const QStringList campi = QString(valore + QLatin1Char(';')).split(QLatin1Char(';'));
    // The appended ";" leaves one empty element after the last real field.
    const int n = campi.size() - 1;
    if (n > 0)
        a.Stampante = campi[0];
    if (n > 1)
        a.Anteprima = campi[1] == QLatin1String("1");
    if (n > 2)
        a.Copie = Intero(campi[2], 1);
    if (n > 3)
        a.NascondiCopie = campi[3] == QLatin1String("1");
    if (n > 4)
        a.FormatoCarta = Intero(campi[4], 0);
    if (n > 5)
        a.Emulazione = Intero(campi[5], 0);
    return a;
}

QString ComponiAssegnazioneStampa(const TAssegnazioneStampa &a)
{
    return a.Stampante + QLatin1Char(';') + (a.Anteprima ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(';') +
           QString::number(a.Copie) + QLatin1Char(';') + (a.NascondiCopie ? QLatin1Char('1') : QLatin1Char('0'));
}

void TAssegnazioniStampe::Leggi(const QString &regPathBase)
{
    ListaStpAppl.Clear();
    TRegistro reg(TRadiceRegistro::Macchina);
    if (!reg.ApriChiave(ChiaveStampanti(regPathBase), false))
        return;
    for (const QString &nome : reg.NomiValori())
        ListaStpAppl.Add(nome + QLatin1Char('=') + reg.LeggiStringa(nome));
}

void TAssegnazioniStampe::Scrivi(const QString &regPathBase) const
{
    TRegistro reg(TRadiceRegistro::Macchina);
    reg.ApriChiave(ChiaveStampanti(regPathBase), true);
    for (int i = 0; i < ListaStpAppl.Count(); ++i)
        reg.ScriviStringa(ListaStpAppl.Names(i), ListaStpAppl.ValueFromIndex(i).left(999));
    if (!reg.Salva())
        throw EXError(QStringLiteral("Impossibile scrivere l'associazione delle stampe alle stampanti: "
                                     "accesso negato alle impostazioni del computer."));
}

QStringList TAssegnazioniStampe::Stampe() const
{
    QStringList s;
    for (int i = 0; i < ListaStpAppl.Count(); ++i)
        if (ListaStpAppl[i].startsWith(QLatin1Char('K')))
            s.append(ListaStpAppl.Names(i));
    return s;
}

TAssegnazioneStampa TAssegnazioniStampe::Assegnazione(const QString &stampa) const
{
    return LeggiAssegnazioneStampa(ListaStpAppl.Values(stampa));
}

void TAssegnazioniStampe::Assegna(const QString &stampa, const TAssegnazioneStampa &a)
{
    ListaStpAppl.SetValues(stampa, ComponiAssegnazioneStampa(a));
}
