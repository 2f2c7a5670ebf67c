// The eco-tax rows of documents (taxes on electrical and electronic equipment): a product subject
// to the tax gets one tax row per tax right after its own row, and a link record ties each tax row
// to the product row it came from, so that the fulfilment of the product row can be carried over
// and the tax rows found again when the document changes.
#include "documents/services/dmis_bas.h"

#include "base/errori.h"
#include "context/config/config_bbas08.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QRegularExpression>
#include <QVariant>

namespace
{
// The rows table and keys of the kinds the eco-tax serves.
struct TTipoDocRAE {
    int Tipo;
    const char *Testa;
    const char *Rigo;
    const char *Quantita;
    const char *Tabella;
};

constexpr TTipoDocRAE TipiDocRAE[] = {
    {0, "KBolleCliT", "KBolleCliR", "Quantita", "BolleCliRighe"},
    {1, "KFattCliT", "KFattCliR", "Quantita", "FattureCliRighe"},
    {2, "KOrdiniCliT", "KOrdiniCliR", "QuantitaOrd", "OrdiniCliRighe"},
    {4, "KOfferteCliT", "KOfferteCliR", "QuantitaOrd", "OfferteCliRighe"},
    {6, "KVenditaDettT", "KVenditaDettR", "Quantita", "VenditeDettR"},
    {10, "KBolleForT", "KBolleForR", "Quantita", "BolleForRighe"},
    {11, "KFattForT", "KFattForR", "Quantita", "FattureForRighe"},
    {12, "KOrdiniForT", "KOrdiniForR", "QuantitaOrd", "OrdiniForRighe"},
};

// Raises for a kind the eco-tax does not serve.
const TTipoDocRAE &TipoDocRAE(int tipo)
{
    for (const TTipoDocRAE &t : TipiDocRAE)
        if (t.Tipo == tipo)
            return t;
    throw EXError(QStringLiteral("Tipo documento %1 non gestito").arg(tipo));
}

bool OrdineOfferta(int tipo) { return tipo == 2 || tipo == 4 || tipo == 12; }

bool GestioneRAE() { return ConfigDitta && ConfigDitta->BBAS08().FlGesRae(); }

// The state field named by the caller goes into the statement as it stands: only a plain name.
const QString &CampoStatoValido(const QString &campo)
{
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nome.match(campo).hasMatch())
        throw EXError(QStringLiteral("Campo stato non valido: ") + campo);
    return campo;
}

bool SQLServer(TXDatabase *db) { return db && db->TipoDataBase() == tdbSQLServer; }

// The share of a tax row in what was shipped of its product row: 0 on a product value of 0.
double Quota(double valoreTassa, double parametro, double valoreProdotto, int decimali)
{
    if (ConfrontaValori(6, valoreProdotto, 0) == 0)
        return 0;
    return Arrotonda(decimali, valoreTassa * parametro / valoreProdotto);
}

void EseguiAggiornamento(TXQuery *q, const QStringList &sql)
{
    q->Close();
    q->SetSQL(sql);
}
} // namespace

bool TDMISBas::RAEAggiornaRiferimenti(TDataSet *cdsRAEDati, int OldRigo, int NewRigo, bool TipoAgg)
{
    // Moving a link onto its own key would leave it in the filter for ever.
    if (OldRigo == NewRigo)
        return true;
    const QString campo = TipoAgg ? QStringLiteral("KRigoRAE") : QStringLiteral("KRigoDoc");
    bool esito = true;
    try {
        cdsRAEDati->SetFilter(campo + QStringLiteral(" = ") + QString::number(OldRigo));
        cdsRAEDati->SetFiltered(true);
        while (!cdsRAEDati->IsEmpty()) {
            const int prima = cdsRAEDati->RecordCount();
            cdsRAEDati->First();
            cdsRAEDati->Edit();
            cdsRAEDati->FieldByName(campo)->SetAsInteger(NewRigo);
            cdsRAEDati->Post();
            if (cdsRAEDati->RecordCount() >= prima)
                throw EXError(QStringLiteral("il collegamento non esce dal filtro"));
        }
    } catch (const std::exception &e) {
        AnnullaModificheDataSet(cdsRAEDati);
        MostraMessaggio(QStringLiteral("Errore in aggiornamento dati riferimenti ") + TestoEccezione(e), mtWarning, mbOK);
        esito = false;
    }
    try {
        cdsRAEDati->SetFiltered(false);
        cdsRAEDati->SetFilter(QString());
    } catch (const std::exception &) {
        esito = false;
    }
    return esito;
}

void TDMISBas::RAESistemaRigheDoc(TDataSet *TRighe, TDataSet * /*TTesta*/, int /*TipoDocumento*/)
{
    const bool inModifica = TRighe->State() == dsEdit || TRighe->State() == dsInsert;
    if (!inModifica)
        TRighe->Edit();
    const QVariant lordo = TRighe->FieldByName(QStringLiteral("ImportoLordo"))->Value();
    TRighe->FieldByName(QStringLiteral("ImportoNetto"))->SetValue(lordo);
    TRighe->FieldByName(QStringLiteral("ImportoNN"))->SetValue(lordo);
    const QVariant controvalore = TRighe->FieldByName(QStringLiteral("ControvaloreL"))->Value();
    TRighe->FieldByName(QStringLiteral("ControvaloreN"))->SetValue(controvalore);
    TRighe->FieldByName(QStringLiteral("ControvaloreNN"))->SetValue(controvalore);
    if (!inModifica)
        TRighe->Post();
}

QStringList TDMISBas::TestoRAEAggiornaStato(bool SQLServer, int TipoDoc, int KRigo, const QString &CampoStato,
                                            int ValoreStato)
{
    const TTipoDocRAE &t = TipoDocRAE(TipoDoc);
    const QString chiave = QLatin1String(t.Rigo);
    const QString campo = CampoStatoValido(CampoStato);
    if (SQLServer)
        return {QStringLiteral("UPDATE R"),
                QStringLiteral("SET R.") + campo + QStringLiteral("=") + QString::number(ValoreStato),
                QStringLiteral("FROM RAEDatiDoc D"),
                QStringLiteral("INNER JOIN ") + QLatin1String(t.Tabella) + QStringLiteral(" R ON R.") + chiave +
                    QStringLiteral(" = D.KRigoRAE"),
                QStringLiteral("WHERE D.FlTipoDocumento = ") + QString::number(TipoDoc) +
                    QStringLiteral(" AND D.KRigoDoc = ") + QString::number(KRigo)};
    // SQLite has no UPDATE with a join: the tax rows are those the links name.
    return {QStringLiteral("UPDATE ") + QLatin1String(t.Tabella) + QStringLiteral(" SET ") + campo +
                QStringLiteral(" = ") + QString::number(ValoreStato),
            QStringLiteral("WHERE ") + chiave +
                QStringLiteral(" IN (SELECT KRigoRAE FROM RAEDatiDoc WHERE FlTipoDocumento = ") +
                QString::number(TipoDoc) + QStringLiteral(" AND KRigoDoc = ") + QString::number(KRigo) +
                QStringLiteral(")")};
}

QStringList TDMISBas::TestoRAEPulisciRifDoc(bool SQLServer, int TipoDoc)
{
    const TTipoDocRAE &t = TipoDocRAE(TipoDoc);
    const QString chiave = QLatin1String(t.Rigo);
    if (SQLServer)
        return {QStringLiteral("DELETE D"), QStringLiteral("FROM RAEDatiDoc D"),
                QStringLiteral("LEFT JOIN ") + QLatin1String(t.Tabella) + QStringLiteral(" R ON R.") + chiave +
                    QStringLiteral(" = D.KRigoRAE"),
                QStringLiteral("WHERE D.FlTipoDocumento = ") + QString::number(TipoDoc) + QStringLiteral(" AND R.") +
                    chiave + QStringLiteral(" IS NULL")};
    // SQLite deletes from one table only: the orphans are the links without their row.
    return {QStringLiteral("DELETE FROM RAEDatiDoc"),
            QStringLiteral("WHERE FlTipoDocumento = ") + QString::number(TipoDoc) +
                QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + QLatin1String(t.Tabella) + QStringLiteral(" R WHERE R.") +
                chiave + QStringLiteral(" = RAEDatiDoc.KRigoRAE)")};
}

int TDMISBas::RAEAggiornaRigheTasse(int TipoDoc, int KRigo, const QString &CampoStato, int ValoreStato, double QtaSpe,
                                    double ImpSpe, double CValSpe, double QtaSal)
{
    if (!GestioneRAE())
        return 0;
    TXQuery *q = FDataSet->Query(QStringLiteral("QAggiorna"));
    int risultato = 0;
    try {
        const TTipoDocRAE &t = TipoDocRAE(TipoDoc);
        const QString tabella = QLatin1String(t.Tabella);
        const QString chiave = QLatin1String(t.Rigo);
        const QString campo = CampoStatoValido(CampoStato);
        if (!OrdineOfferta(TipoDoc)) {
            EseguiAggiornamento(q, TestoRAEAggiornaStato(SQLServer(Database()), TipoDoc, KRigo, campo, ValoreStato));
            return q->ExecSQL();
        }
        double qtaProdotto = 0, importoProdotto = 0, controvaloreProdotto = 0;
        EseguiAggiornamento(q, {QStringLiteral("SELECT QuantitaOrd, ImportoNN, ControValoreNN"),
                                QStringLiteral("FROM ") + tabella,
                                QStringLiteral("WHERE ") + chiave + QStringLiteral(" = ") + QString::number(KRigo)});
        q->Open();
        if (!q->IsEmpty()) {
            qtaProdotto = NumeroCampo(q, QStringLiteral("QuantitaOrd"));
            importoProdotto = NumeroCampo(q, QStringLiteral("ImportoNN"));
            controvaloreProdotto = NumeroCampo(q, QStringLiteral("ControValoreNN"));
        }
        q->Close();
        struct TRigoTassa {
            int Chiave;
            double Quantita, Importo, Controvalore;
        };
        std::vector<TRigoTassa> tasse;
        EseguiAggiornamento(q, {QStringLiteral("SELECT R.") + chiave + QStringLiteral(", R.QuantitaOrd, R.ImportoNN, R.ControValoreNN"),
                                QStringLiteral("FROM RAEDatiDoc D"),
                                QStringLiteral("INNER JOIN ") + tabella + QStringLiteral(" R ON R.") + chiave +
                                    QStringLiteral(" = D.KRigoRAE"),
                                QStringLiteral("WHERE D.FlTipoDocumento = ") + QString::number(TipoDoc) +
                                    QStringLiteral(" AND D.KRigoDoc = ") + QString::number(KRigo)});
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            tasse.push_back({InteroCampo(q, chiave), NumeroCampo(q, QStringLiteral("QuantitaOrd")),
                             NumeroCampo(q, QStringLiteral("ImportoNN")), NumeroCampo(q, QStringLiteral("ControValoreNN"))});
        q->Close();
        const int decQta = Formati().GetDecimali(fnQuantita);
        const int decValore = Formati().GetDecimali(fnValoreES);
        const int decConto = Formati().GetDecimali(fnValoreIT);
        for (const TRigoTassa &r : tasse) {
            const double qta = Quota(r.Quantita, QtaSpe, qtaProdotto, decQta);
            const double saldo = ValoreStato == 2 ? 0 : Quota(r.Quantita, QtaSal, qtaProdotto, decQta);
            const double importo = Quota(r.Importo, ImpSpe, importoProdotto, decValore);
            const double controvalore = Quota(r.Controvalore, CValSpe, controvaloreProdotto, decConto);
            // The shares travel as bound values, whatever the decimal separator of the session.
            EseguiAggiornamento(q, {QStringLiteral("UPDATE ") + tabella,
                                    QStringLiteral("SET ") + campo + QStringLiteral("=") + QString::number(ValoreStato) +
                                        QStringLiteral(", QuantitaSpe = :QuantitaSpe, ImportoSpedito = :ImportoSpedito, "
                                                       "ControvSpedito = :ControvSpedito, QuantitaSal = :QuantitaSal"),
                                    QStringLiteral("WHERE ") + chiave + QStringLiteral("=") + QString::number(r.Chiave)});
            q->ParamByName(QStringLiteral("QuantitaSpe"))->SetAsFloat(qta);
            q->ParamByName(QStringLiteral("ImportoSpedito"))->SetAsFloat(importo);
            q->ParamByName(QStringLiteral("ControvSpedito"))->SetAsFloat(controvalore);
            q->ParamByName(QStringLiteral("QuantitaSal"))->SetAsFloat(saldo);
            risultato = q->ExecSQL();
            if (risultato < 0)
                break;
        }
    } catch (const std::exception &e) {
        q->Close();
        MostraMessaggio(QStringLiteral("Errore in aggiornamento righe tasse RAEE collegati. Errore: ") + TestoEccezione(e),
                        mtWarning, mbOK);
        return -1;
    }
    return risultato;
}

int TDMISBas::RAEPulisciRifDoc(int TipoDoc)
{
    if (!GestioneRAE())
        return 0;
    TXQuery *q = FDataSet->Query(QStringLiteral("QAggiorna"));
    try {
        EseguiAggiornamento(q, TestoRAEPulisciRifDoc(SQLServer(Database()), TipoDoc));
        return q->ExecSQL();
    } catch (const std::exception &e) {
        q->Close();
        MostraMessaggio(QStringLiteral("Errore in pulizia righe riferimenti RAEE collegati. Errore: ") + TestoEccezione(e),
                        mtWarning, mbOK);
        return -1;
    }
}

bool TDMISBas::RAETestRigheNuove(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc)
{
    if (!GestioneRAE())
        return false;
    try {
        return TestRigheNuoveRAE(TipoDoc, tTestaDoc, tRigheDoc);
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

bool TDMISBas::TestRigheNuoveRAE(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc)
{
    const TXKP7ConfigBBAS08 &cfg = ConfigDitta->BBAS08();
    // The party's account and the switch of the kind.
    bool attivo = false;
    bool fornitore = false;
    QString conto;
    const QString tipoCliente = TestoCampo(tTestaDoc, QStringLiteral("IdClienteTp")).trimmed();
    switch (TipoDoc) {
    case 0:
        attivo = cfg.FlGesRaeSVEN();
        fornitore = tipoCliente.compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0;
        conto = TestoCampo(tTestaDoc, QStringLiteral("IdCliente"));
        break;
    case 1:
    case 2:
    case 6:
        attivo = TipoDoc == 1 ? cfg.FlGesRaeSVEN() : TipoDoc == 2 ? cfg.FlGesRaeSORC() : cfg.FlGesRaeSVED();
        conto = TestoCampo(tTestaDoc, QStringLiteral("IdCliente"));
        break;
    case 4:
        attivo = cfg.FlGesRaeSOFC() && tipoCliente.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0;
        conto = TestoCampo(tTestaDoc, QStringLiteral("IdCliente"));
        break;
    case 10:
    case 11:
    case 12:
        attivo = TipoDoc == 12 ? cfg.FlGesRaeSORF() : cfg.FlGesRaeSACQ();
        fornitore = true;
        conto = TestoCampo(tTestaDoc, QStringLiteral("IdFornitore"));
        break;
    default:
        return false;
    }
    if (!attivo)
        return false;
    TXlkTable *conti = DMIBase ? DMIBase->Lookup(fornitore ? QStringLiteral("lkFornitori") : QStringLiteral("lkClienti"))
                               : nullptr;
    if (!conti || !conti->Locate(QStringLiteral("IdConto"), conto, {}) ||
        InteroCampo(conti, QStringLiteral("FlGesRae")) != 1)
        return false;

    const int tipoRigoRAE = cfg.TipoRigoRAE();
    ApriAggiornaDataSet(*tRigheDoc);
    TXQuery *tasse = FDataSet->Query(QStringLiteral("qRAETasse"));
    const bool conTipoRigo = tRigheDoc->FindField(QStringLiteral("TipoRigo")) != nullptr;
    bool risultato = true;
    for (tRigheDoc->First(); !tRigheDoc->Eof(); tRigheDoc->Next()) {
        if (conTipoRigo && InteroCampo(tRigheDoc, QStringLiteral("TipoRigo")) == tipoRigoRAE)
            continue;
        risultato = false;
        if (InteroCampo(tRigheDoc, QStringLiteral("Stato")) != 2)
            continue;
        tasse->Close();
        tasse->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(TestoCampo(tRigheDoc, QStringLiteral("IdProdotto")));
        tasse->Open();
        const bool conTasse = !tasse->IsEmpty();
        tasse->Close();
        if (conTasse)
            return true;
    }
    return risultato;
}
