// The code of a new lot: from the product's lot class (parts of fixed text, dates and a progressive)
// or, for a product without class, from the company's lot settings.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/xdataset.h"

#include <QDate>

using namespace BbasComune;

// Named: the units of a folder may be compiled together.
namespace CodiciLotto
{

// Thrown by a refused progressive: the class way shows it and gives an empty code.
struct EProgressivoLotto : EXError {
    using EXError::EXError;
};

// A year by its digits: the last two, the four, or nothing for any other length.
QString Anno(int anno, int cifre)
{
    if (cifre == 2)
        return QStringLiteral("%1").arg(((anno % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
    if (cifre == 4)
        return QString::number(anno);
    return QString();
}

// The date parts 1 to 9 of a code (1 and 2 by the years' digits); nothing for other kinds.
QString ParteData(int criterio, int cifreAnno, TDateTime data)
{
    const QDate d = QDateDaData(data);
    auto due = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    switch (criterio) {
    case 1: return Anno(ApplConfig.EsercizioAttuale, cifreAnno);
    case 2: return Anno(d.year(), cifreAnno);
    case 3: return due(d.month());
    case 4: return due(d.weekNumber());
    case 5: return QStringLiteral("%1").arg(d.dayOfYear(), 3, 10, QLatin1Char('0'));
    case 6: return due(d.day());
    case 7: return QString::number(d.month() <= 6 ? 1 : 2);
    case 8: return QString::number((d.month() - 1) / 4 + 1);
    case 9: return QString::number((d.month() - 1) / 3 + 1);
    default: return QString();
    }
}

// The largest progressive of a part of that many digits; a length that gives none stops the code.
qint64 MassimoProgressivo(int lunghezza)
{
    if (lunghezza < 1 || lunghezza > 9)
        throw EProgressivoLotto(
            QStringLiteral("Il valore inserito nel campo lunghezza, relativo al progressivo, non è corretto"));
    qint64 massimo = 0;
    for (int i = 0; i < lunghezza; ++i)
        massimo = massimo * 10 + 9;
    return massimo;
}

void ProgressivoOltre(qint64 progressivo, qint64 massimo)
{
    if (progressivo > massimo)
        throw EProgressivoLotto(
            QStringLiteral("Impossibile generare il lotto, il progressivo eccede la lunghezza definita"));
}

// The class of the product, looked for only when some class is in use.
void CercaClasseProdotto(TDMIBbas &modulo, TXParamGeneraCodiceLotto &p)
{
    if (!p.IdClasseLotto.isEmpty() || p.IdProdotto.isEmpty())
        return;
    TXSQLDataSet *classi = modulo.SQL(QStringLiteral("XSQLCheckClassiLotti"));
    classi->Close();
    classi->Open();
    const bool inUso = !classi->Eof() && classi->FieldCount() > 0 && classi->Fields().at(0)->AsInteger() > 0;
    classi->Close();
    if (!inUso)
        return;
    TXSQLDataSet *art = modulo.SQL(QStringLiteral("XSQLLeggiClasseLottoArticolo"));
    art->Close();
    art->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(p.IdProdotto);
    art->Open();
    if (!art->Eof())
        p.IdClasseLotto = Testo(art, QStringLiteral("IdClasseLotto"));
    art->Close();
}

// The yearly lot counter of the current fiscal year: its next progressive, checked against massimo
// (none: 0) before it is written back (with aggiorna), so that a refused progressive leaves the
// counter as it was. The year's row is made at 0 when missing.
qint64 ProgressivoContatore(TDMIBbas &modulo, bool aggiorna, qint64 massimo)
{
    TXClientTable *prot = modulo.TabellaClient(QStringLiteral("TRSProtLotti"));
    const int esercizio = ApplConfig.EsercizioAttuale;
    if (!prot->Active())
        prot->Open();
    if (!prot->Locate(QStringLiteral("Esercizio"), esercizio, {})) {
        prot->Append();
        prot->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(esercizio);
        prot->FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(0);
        prot->Post();
    }
    const qint64 progressivo = static_cast<qint64>(Numero(prot, QStringLiteral("Progressivo"))) + 1;
    if (massimo > 0)
        ProgressivoOltre(progressivo, massimo);
    if (aggiorna && progressivo >= 1) {
        prot->Edit();
        prot->FieldByName(QStringLiteral("Progressivo"))->SetAsFloat(static_cast<double>(progressivo));
        prot->Post();
    }
    return progressivo;
}

// The progressive after the highest lot code that begins with `inizio` (1 when none); what follows
// the beginning is read as a number, 0 when it is not one.
qint64 ProgressivoMassimo(TDMIBbas &modulo, const QString &inizio)
{
    QString modello;
    for (const QChar c : inizio) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            modello += QLatin1Char('\\');
        modello += c;
    }
    modello += QLatin1Char('%');
    TXSQLDataSet *q = modulo.SQL(QStringLiteral("XSQLMaxLotto"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdLotto")).SetAsString(modello);
    q->Open();
    QString massimo;
    const bool trovato = !q->Eof() && q->FieldCount() > 0 && !q->Fields().at(0)->IsNull();
    if (trovato)
        massimo = q->Fields().at(0)->AsString();
    q->Close();
    if (!trovato)
        return 1;
    bool ok = false;
    const qint64 coda = massimo.mid(inizio.size()).toLongLong(&ok);
    return (ok ? coda : 0) + 1;
}

} // namespace CodiciLotto

using namespace CodiciLotto;

void TDMIBbas::GeneraCodiceLotto(TXParamGeneraCodiceLotto &ParamGeneraCodiceLotto)
{
    CercaClasseProdotto(*this, ParamGeneraCodiceLotto);
    if (!ParamGeneraCodiceLotto.IdClasseLotto.isEmpty())
        GeneraCodiceLottoDaClasse(ParamGeneraCodiceLotto);
    else
        GeneraCodiceLottoDaCFG(ParamGeneraCodiceLotto);
}

void TDMIBbas::GeneraCodiceLottoDaClasse(TXParamGeneraCodiceLotto &ParamGeneraCodiceLotto)
{
    TXParamGeneraCodiceLotto &p = ParamGeneraCodiceLotto;
    if (p.IdProdotto.isEmpty() && p.IdClasseLotto.isEmpty())
        return;
    const TDateTime data = p.DataCreazione != 0 ? p.DataCreazione : DataLavoro();
    QString codice;
    qint64 progressivo = 0;
    try {
        CercaClasseProdotto(*this, p);
        if (p.IdClasseLotto.isEmpty())
            return;
        TXSQLDataSet *classe = SQL(QStringLiteral("XSQLLeggiClasseLotto"));
        classe->Close();
        classe->Params.ParamByName(QStringLiteral("IdClasseLotto")).SetAsString(p.IdClasseLotto);
        classe->Open();
        const bool inUso = !classe->Eof();
        classe->Close();
        if (!inUso)
            return;
        struct TParte {
            int Criterio, Lunghezza;
            QString Valore;
        };
        // The parts read whole first: the progressives run statements of their own.
        QList<TParte> parti;
        TXSQLDataSet *struttura = SQL(QStringLiteral("XSQLLeggiStrutturaLotto"));
        struttura->Close();
        struttura->Params.ParamByName(QStringLiteral("IdClasseLotto")).SetAsString(p.IdClasseLotto);
        for (struttura->Open(); !struttura->Eof(); struttura->Next())
            parti.append({Intero(struttura, QStringLiteral("Criterio")), Intero(struttura, QStringLiteral("Lunghezza")),
                          Testo(struttura, QStringLiteral("Valore"))});
        struttura->Close();
        for (const TParte &parte : parti) {
            if (parte.Criterio == 0) {
                codice += parte.Valore.trimmed();
            } else if (parte.Criterio == 10 || parte.Criterio == 11) {
                const qint64 massimo = MassimoProgressivo(parte.Lunghezza);
                if (parte.Criterio == 10) {
                    progressivo = ProgressivoContatore(*this, p.FlAggProtocolli, massimo);
                } else {
                    progressivo = ProgressivoMassimo(*this, codice);
                    ProgressivoOltre(progressivo, massimo);
                }
                if (progressivo < 1) {
                    codice.clear();
                    progressivo = 0;
                } else {
                    codice += QStringLiteral("%1").arg(progressivo, parte.Lunghezza, 10, QLatin1Char('0'));
                }
            } else {
                codice += ParteData(parte.Criterio, parte.Lunghezza, data);
            }
        }
    } catch (const std::exception &e) {
        MostraAvviso(TestoEccezione(e));
        codice.clear();
        progressivo = 0;
    }
    p.UltProtolloLotto = static_cast<int>(progressivo);
    p.IdLotto = codice;
}

void TDMIBbas::GeneraCodiceLottoDaCFG(TXParamGeneraCodiceLotto &ParamGeneraCodiceLotto)
{
    TXParamGeneraCodiceLotto &p = ParamGeneraCodiceLotto;
    const int calcolo = Config(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("FlCalcoloLotto"), 0);
    if (calcolo == 0)
        return;
    const TDateTime data = p.DataCreazione != 0 ? p.DataCreazione : DataLavoro();
    const int cifreAnno = Config(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("DimLottoEA"), 4);
    QString inizio;
    for (const char *chiave : {"CodLottoC1", "CodLottoC2", "CodLottoC3"}) {
        const int criterio = Config(QStringLiteral("SLOT"), QStringLiteral("01"), QLatin1String(chiave), 0);
        if (criterio >= 1 && criterio <= 6)
            inizio += ParteData(criterio, cifreAnno, data);
    }
    qint64 progressivo = calcolo == 1 ? ProgressivoContatore(*this, p.FlAggProtocolli, 0)
                                      : ProgressivoMassimo(*this, inizio);
    if (progressivo < 1) {
        // No progressive: no code either.
        p.UltProtolloLotto = 0;
        p.IdLotto.clear();
        return;
    }
    const int cifre = Config(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("DimLottoProt"), 0);
    p.UltProtolloLotto = static_cast<int>(progressivo);
    p.IdLotto = inizio + QStringLiteral("%1").arg(progressivo, qMax(cifre, 0), 10, QLatin1Char('0'));
}
