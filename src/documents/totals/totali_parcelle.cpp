/*
 * Completes the stored totals of a fee document through a chain of steps run by
 * SPAR_AllineaTotali, each building on what earlier ones left behind. The ordinary records (TDC,
 * TII, IVA, SCD) must already be stored, because the steps look them up and correct them.
 * SPAR_LeggiCodiciIva leaves codes, rates and bases in member fields for the realignment, and
 * SPAR_CreaRigoTCP leaves ImportoCP for the withholding. The net to pay, the instalments and the
 * suspended revenue come last, since they read the realigned amounts. A step turns its exceptions
 * into a message and a false result, which stops the steps depending on it.
 */
#include "documents/totals/totali_docs.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_conversioni.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/scadenze_pagamento.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/tipi_database.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QVariant>
#include <algorithm>
#include <functional>

// Professional-fee notes and invoices: after the ordinary totals are stored, the fees, expenses and
// advances, the social-security fund contribution, the withholding with its share of each
// instalment, the net to pay and, under cash-basis accounting, the suspended revenue; the
// contribution is then brought into the taxable amounts, the VAT, the total and the instalments.
// Each step writes either totals records (a work query given) or columns of the header totals.

namespace
{

const QString CRLFParcelle = QStringLiteral("\r\n");

// The numbered markers are filled through QString::arg in the order of the call's arguments, so a
// text and its callers have to be changed together.
const struct {
    const char *NonAllineati = "I totali non sono stati allineati";
    const char *TipoNonGestito = "ERRORE INTERNO in <%1>: Tipo documento <%2> non gestito!";
    const char *PrestazioneNonValida = "Prestazione <%1> con tipo non valido!";
    const char *PrefissoTOA = "Errore in creazione rigo prestazioni (TOA): ";
    const char *ScritturaRigo = "Errore in scrittura rigo totali \"%1\"";
    const char *CPPercZero =
        "ATTENZIONE: Gestione cassa previdenza attiva ma % assoggettamento uguale a zero o non valida!";
    const char *RAPercZero =
        "ATTENZIONE: Gestione ritenuta d'acconto attiva ma % assoggettamento uguale a zero o non valida!";
    const char *RigoNonTrovato = "Errore interno in <%1>: Rigo <%2> con riferimento <%3 non trovato!";
    const char *RigoIvaNonTrovato = "Errore interno in <%1>: Rigo <%2> con riferimento <%3> non trovato!";
    const char *RicavoInesistente = "Ricavo sospeso <%1> inesistente!";
    const char *RicavoAssente = "Ricavo sospeso non presente nella configurazione moduli!";
    const char *ErrorePNS = "Errore in <SPAR_CreaRigoPNS>: ";
    const char *ProFormaNonGestito = "ERRORE INTERNO in <SPAR_CreaRigoPNS>: Valore di FlTipoTotaliProForma <%1> non gestito!";
    const char *TotaliNonTrovati = "ERRORE INTERNO in <SPAR_CreaRigoPNS>: Record totali <%1> non trovato per il documento <%2>!";
    const char *TroppiCodici =
        "Errore in <CalcolaTotaliDocs>:Documento con %1 diversi codici iva, numero massimo di codici iva gestiti: 2!";
    const char *DueAliquote = "Errore in <CalcolaTotaliDocs>: trovate due diverse aliquote iva: %1 e %2 !";
    const char *SenzaModuloCassa = "Modulo della contabilità di cassa non disponibile";
    const char *LabelIva = "Iva";
    const char *LabelCP = "Cassa previdenza";
    const char *LabelRA = "Ritenuta d'acconto";
} TestiParcelle;

// The texts contain accented letters, as in "contabilità", so they are decoded as UTF-8 and not as
// Latin-1 like the field and key names elsewhere.
QString Testo(const char *t) { return QString::fromUtf8(t); }

void InformaParcelle(const QString &testo) { MostraMessaggio(testo, mtInformation, mbOK); }

// --- settings

QString ConfigTestoParc(const char *modulo, const char *chiave)
{
    // With no company configuration loaded the result is an empty text, the same as a setting
    // never filled in, and callers handle both cases alike.
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"), QLatin1String(chiave),
                                                   QString())
                       : QString();
}
int ConfigInteroParc(const char *modulo, const char *chiave)
{
    // A missing configuration reads as 0, so the flags taken from here count as off: with
    // FlParcellazione at 0 the driver leaves the document alone unless simplified cash accounting
    // applies.
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"), QLatin1String(chiave), 0)
                       : 0;
}
double ConfigNumeroParc(const char *chiave) { return ConfigStrToFloatDef(ConfigTestoParc("SPAR", chiave), 0); }

// --- the cash-basis module's scratch datasets

TDataSet *DatasetBcs(const char *nome)
{
    // The service, its cash-basis module or the named dataset may each be absent. Throwing here
    // spares callers a null test, and the step in progress turns the exception into its message.
    IServiziContabilita *s = ServiziContabilita();
    IDMIBBcs *bcs = s ? s->Bcs() : nullptr;
    TDataSet *ds = bcs ? bcs->DataSet(QLatin1String(nome)) : nullptr;
    if (!ds)
        throw EXError(Testo(TestiParcelle.SenzaModuloCassa));
    return ds;
}

// One column of the product's service type; Assente when the product has none.
int CampoPrestazione(const QString &IdProdotto, const char *campo, int Assente)
{
    auto *q = dynamic_cast<TXQuery *>(DatasetBcs("qAppo"));
    if (!q)
        throw EXError(Testo(TestiParcelle.SenzaModuloCassa));
    // The query is shared scratch space, so it is closed before its text is replaced and again
    // once the value has been taken.
    q->Close();
    // Two absences are told apart: a product with no service type gives no row and so Assente,
    // while a type whose column is null gives -1 through ISNULL. The WHERE on the joined table
    // drops the types that no matching product uses, so the LEFT JOIN works here as an inner one.
    q->SetSQL(QStringList{
        QStringLiteral("SELECT ISNULL( tpr.%1, -1) %1 FROM PATipiPrestazioni tpr").arg(QLatin1String(campo)),
        QStringLiteral("LEFT JOIN Articoli art on tpr.IdTipoPrestazione = art.IdTipoPrestazione"),
        QStringLiteral("WHERE art.IdProdotto = ") + QuotedStrN(IdProdotto) + QStringLiteral(" "),
    });
    q->Open();
    const int r = q->Eof() ? Assente : InteroCampo(q, QLatin1String(campo));
    q->Close();
    return r;
}

// SPAR_CreaRigoTOA adds class 0 to the fees, 1 to the expenses and 2 to the advances; another
// value, including the -1 of a product without a type, makes it refuse the document. Each call
// runs a query, so its cost grows with the rows.
int ClassePrestazione(const QString &IdProdotto) { return CampoPrestazione(IdProdotto, "FlClasse", -1); }
// Just the value 1 counts as subject, so a product with no service type (-1) stays out of the
// withholding base without an error.
bool IsPrestazioneSoggettaRA(const QString &IdProdotto) { return CampoPrestazione(IdProdotto, "FlSoggettoRA", -1) == 1; }
bool IsPrestazioneSoggettaCP(const QString &IdProdotto) { return CampoPrestazione(IdProdotto, "FlSoggettoCP", -1) == 1; }

double AliquotaCassaPrevidenzaCliente(const QString &IdConto, TDateTime Data)
{
    // The company's rate is the starting value and stays in force unless the customer has a row of
    // its own already valid on the document's date.
    double aliquota = ConfigNumeroParc("AliquotaCassaPrevidenza");
    auto *q = dynamic_cast<TXSQLDataSet *>(DatasetBcs("XSQLAppo"));
    if (!q)
        throw EXError(Testo(TestiParcelle.SenzaModuloCassa));
    q->Close();
    // The descending order with TOP 1 picks the latest rate not after the document. With rates
    // valid from day 10 and day 50, a document of day 30 takes the first, and one of day 5 finds
    // none and keeps the company's rate.
    q->SetCommandText(QStringLiteral("SELECT TOP 1 Aliquota FROM PAAliquoteCPCli WHERE IdConto = :IdConto AND "
                                     "DataValidita <= :DataDocumento AND FlUtilizzo = 0 ORDER BY DataValidita DESC"));
    q->Params.ParamByName(QStringLiteral("IdConto")).SetAsString(IdConto);
    q->Params.ParamByName(QStringLiteral("DataDocumento")).SetAsDateTime(Data);
    q->Open();
    if (!q->Eof())
        aliquota = NumeroCampo(q, QStringLiteral("Aliquota"));
    q->Close();
    return aliquota;
}

bool IsCassaPrevidenzaSoggettaRA() { return ConfigInteroParc("SPAR", "FlCPSoggettaRA") != 0; }

// A lookup of the company context, open (the one-row lookups read at each Locate).
TDataSet *LookupParc(const char *nome)
{
    // Null comes back when the company context or the named dataset is missing, so callers test
    // the result before using it.
    TDataSet *ds = DMIBase ? DMIBase->DataSet(QLatin1String(nome)) : nullptr;
    if (ds && !dynamic_cast<TXlkTable *>(ds) && !ds->Active())
        ds->Open();
    return ds;
}

// The rate of a VAT code; Sconosciuta when the code is unknown.
double AliquotaCodice(const QString &IdIva, double Sconosciuta)
{
    // An empty code is not searched for: it gives the caller's Sconosciuta value, just as a code
    // that is not in the table does.
    TDataSet *lk = LookupParc("lkAliquoteIva");
    if (lk && !IdIva.isEmpty() && lk->Locate(QStringLiteral("IdIva"), IdIva, {}))
        return NumeroCampo(lk, QStringLiteral("Aliquota"));
    return Sconosciuta;
}
double AliquotaIva(const QString &IdIva) { return AliquotaCodice(IdIva, 0); }
// The -1 of an unknown code differs from 0, so SPAR_LeggiCodiciIva counts it as a rate: an unknown
// code beside one at 22 is refused as two rates, whereas the 0 of AliquotaIva would let the pair
// through.
double AliquotaIvaControllata(const QString &IdIva) { return AliquotaCodice(IdIva, -1); }

bool IvaCassaPrevidenza(double &Aliquota, QString &IdIva, const QString &IdIvaForzata, TDateTime Data)
{
    Aliquota = 0;
    IdIva.clear();
    // The code is chosen by rising priority: the fixed code in force on the date, then the SPAR
    // setting if that gave nothing, and finally the document's exemption, which replaces either. A
    // date of 0 skips the dated lookup.
    if (Data > 0)
        IdIva = LeggiCodiceIvaFisso(QStringLiteral("IdIvaCassaPrevidenza"), Data);
    if (IdIva.isEmpty())
        IdIva = ConfigTestoParc("SPAR", "IdIva");
    if (!IdIvaForzata.isEmpty())
        IdIva = IdIvaForzata;
    // IdIva is filled even when the contribution is not subject to VAT, and only the rate stays 0
    // then. SPAR_AllineaTotImponibile compares the code in both cases.
    const bool soggetta = ConfigInteroParc("SPAR", "FlCPSoggettaIVA") != 0;
    if (soggetta)
        Aliquota = AliquotaIva(IdIva);
    return soggetta;
}

// The customer's row in the customers lookup; null when unknown.
TDataSet *ClienteParc(const QString &IdConto)
{
    // The returned pointer is the shared lookup standing on the customer's row, so its fields must
    // be read before another search moves it.
    TDataSet *lk = LookupParc("lkClienti");
    return lk && !IdConto.isEmpty() && lk->Locate(QStringLiteral("IdConto"), IdConto, {}) ? lk : nullptr;
}

int LinguaCliente(const QString &IdConto)
{
    TDataSet *c = ClienteParc(IdConto);
    // An unknown customer gives language -1, which is handed on to the label service as it is.
    return c ? InteroCampo(c, QStringLiteral("IdLingua")) : -1;
}

QString EtichettaParc(int voce, const QString &IdConto, const char *predefinita)
{
    IServiziRegistri *s = ServiziRegistri();
    // The label comes from the registry service in the customer's language; without the service,
    // or when it gives an empty text, the Italian default passed by the caller is used.
    const QString t = s ? s->LeggiVoce(voce, LinguaCliente(IdConto)) : QString();
    return t.isEmpty() ? Testo(predefinita) : t;
}

void DescrizioneRitenutaAcconto(const QString &IdConto, int Decimali, QString &Descrizione, double Aliquota,
                                double Imponibile)
{
    // The output is cleared first, so a taxable base that rounds to zero leaves an empty
    // description instead of the caller's previous text.
    Descrizione.clear();
    if (ConfrontaValori(Decimali, Imponibile, 0) == 0)
        return;
    // The pattern for the base grows with the currency: 2 decimals give "#,##0.00" and none give
    // "#,##0.". The std::max keeps a negative count from reaching the QString constructor as a
    // length.
    QString figura = QStringLiteral("#,##0.");
    figura += QString(std::max(Decimali, 0), QLatin1Char('0'));
    Descrizione = EtichettaParc(124, IdConto, TestiParcelle.LabelRA) + QStringLiteral(" del ") +
                  FormatFloat(QStringLiteral("#,##0.##"), Aliquota) + QStringLiteral("% su ") +
                  FormatFloat(figura, Imponibile);
}

void DescrizioneIva(const QString &IdConto, QString &Descrizione, double Aliquota)
{
    Descrizione.clear();
    // Besides exempt codes this leaves out the -1 that AliquotaIvaControllata gives for an unknown
    // code, so a negative percentage is not printed.
    if (!(Aliquota > 0))
        return;
    Descrizione = EtichettaParc(48, IdConto, TestiParcelle.LabelIva) + QLatin1Char(' ') +
                  FormatFloat(QStringLiteral("#,###.##"), Aliquota) + QLatin1Char('%');
}

void DescrizioneCassaPrevidenza(const QString &IdConto, QString &Descrizione, TDateTime Data)
{
    Descrizione = EtichettaParc(119, IdConto, TestiParcelle.LabelCP) + QLatin1Char(' ') +
                  FormatFloat(QStringLiteral("#,##0.##"), AliquotaCassaPrevidenzaCliente(IdConto, Data)) +
                  QLatin1Char('%');
}

// --- the header

struct TTestaParcella {
    QString IdDivisa;
    QString IdCliente;
    TDateTime DataDocumento = 0;
    double Cambio = 0;
    int KDoc = 0;
    int Decimali = 0;       // of the document's currency
    int DecimaliConto = 0;  // of the accounting currency
};

TTestaParcella LeggiTestaParcella(const TDMICalcoloTotaliDocs &E, const TXParam_TotaliDocs &P)
{
    TTestaParcella t;
    // Each step reads the header again through this function instead of sharing one copy. A
    // missing date becomes 0, and so does the key when NomeRifTeste is empty.
    TDataSet *h = P.DST;
    t.IdDivisa = TestoCampo(h, QStringLiteral("IdDivisa"));
    t.IdCliente = TestoCampo(h, QStringLiteral("IdCliente"));
    const TField *f = h ? h->FindField(QStringLiteral("DataDocumento")) : nullptr;
    t.DataDocumento = f && !f->IsNull() ? f->AsDateTime() : 0;
    t.Cambio = NumeroCampo(h, QStringLiteral("Cambio"));
    t.KDoc = E.NomeRifTeste.isEmpty() ? 0 : InteroCampo(h, E.NomeRifTeste);
    TDataSet *div = LookupParc("lkDivise");
    // A currency that is empty or not in the table gets 0 decimals, so the steps then round its
    // amounts to whole units: 10.60 would be stored as 11.
    t.Decimali = div && !t.IdDivisa.isEmpty() && div->Locate(QStringLiteral("IdDivisa"), t.IdDivisa, {})
                     ? InteroCampo(div, QStringLiteral("DecValore"))
                     : 0;
    t.DecimaliConto = Formati().GetDecimali(fnValoreIT);
    return t;
}

// The counter-value of an amount of the document; 0 when the conversion fails.
double ControvaloreParc(const TTestaParcella &t, double Importo)
{
    // Euro amounts come back unchanged, without being rounded to the accounting decimals. For
    // other currencies a failed conversion is swallowed, and the record is still written with a
    // counter-value of 0.
    if (IsDivisaEuro(t.IdDivisa))
        return Importo;
    try {
        return ConvertiInMonetaConto(t.IdDivisa, t.DecimaliConto, Importo, t.Cambio, t.DataDocumento);
    } catch (const std::exception &) {
        return 0;
    }
}

double ConvertiParc(const TTestaParcella &t, double Importo)
{
    // Unlike in ControvaloreParc, a failed conversion throws here, so the realignment stops with a
    // message instead of storing a zero counter-value over a good one.
    return ConvertiInMonetaConto(t.IdDivisa, t.DecimaliConto, Importo, t.Cambio, t.DataDocumento);
}

QString NomeDatabaseParc(TDataSet *ds)
{
    // The dataset's own database name wins over that of its connection. Callers compare the result
    // with "LocalDataBase" or "GlobalDataBase", so an empty result matches neither and takes the
    // branch for any other name.
    auto *x = dynamic_cast<TXDataSet *>(ds);
    if (!x)
        return QString();
    if (!x->DatabaseName().isEmpty())
        return x->DatabaseName();
    return x->Database() ? x->Database()->DatabaseName() : QString();
}

// A work table of the local database is made from the dictionary the first time it is read, so
// that a document with nothing in work reads no rows rather than failing.
void AssicuraTabellaLavoro(TXQuery *q, const QString &tabella)
{
    TXDatabase *db = q ? q->Database() : nullptr;
    if (!db || db->TipoDataBase() != tdbLocale)
        return;
    try {
        // The condition is false for every row, so the probe fetches nothing and just tells
        // whether the table can be read. An exception is taken to mean that the table has to be
        // created.
        db->ExecuteDirect(QStringLiteral("SELECT 1 FROM ") + tabella + QStringLiteral(" WHERE 1 = 0"));
        return;
    } catch (const std::exception &) {
        // not made yet
    }
    TXTable t;
    t.SetDatabase(db);
    t.SetTableName(tabella);
    t.CreaTabella();
}

// The Tag of the rows dataset tells the steps where the document stands: 1 makes the driver set
// FlGenProvvisoria, and 2 sends the reads of totals to the work tables. No rows dataset counts as
// 0.
int TagRighe(const TXParam_TotaliDocs &P) { return P.DSR ? P.DSR->Tag : 0; }

void ApriSeChiuso(TDataSet *ds)
{
    if (!ds->Active())
        ds->Open();
}

// A record of the totals dataset by code and number: located or not.
bool TrovaRigoParc(const TDMICalcoloTotaliDocs &E, TDataSet *ds, int KDoc, const QString &codice, int progressivo)
{
    // The values must follow the field order in ChiaveTotali: document, record code, sequence
    // number. The search moves the dataset's cursor, so values needed from the previous record are
    // copied out beforehand.
    return ds->Locate(E.ChiaveTotali, QVariantList{KDoc, codice, progressivo}, {});
}

double Num(TDataSet *ds, const char *campo) { return NumeroCampo(ds, QLatin1String(campo)); }
void Imposta(TDataSet *ds, const char *campo, double v) { ds->FieldByName(QLatin1String(campo))->SetAsFloat(v); }
void Imposta(TDataSet *ds, const QString &campo, double v) { ds->FieldByName(campo)->SetAsFloat(v); }
void ImpostaTesto(TDataSet *ds, const QString &campo, const QString &v) { ds->FieldByName(campo)->SetAsString(v); }

// Writes a record; a refusal of the writer becomes the exception the step reports.
void ScriviRigoParc(TDMICalcoloTotaliDocs &E, const TXParam_TotaliDocs &P, const TKRigoTotali &Rigo, bool Elimina,
                    bool DaProgressivo)
{
    if (!E.ScriviRigoTotali(P, Rigo, Elimina, DaProgressivo))
        throw EXError(Testo(TestiParcelle.ScritturaRigo).arg(Rigo.TipoRecord));
}

// The rows family: every row of the document with a product, with its net amount, read again
// from the database. False (after showing why) for a document type without fee rows.
bool LeggiRighePrestazioni(TDMICalcoloTotaliDocs &E, const TXParam_TotaliDocs &P, const char *operazione,
                           const TTestaParcella &t, const std::function<void(const QString &, double)> &rigo)
{
    QString lavoro, tabella, chiave;
    // Two settings decide what is read: this flag picks between the invoices' two work tables,
    // while the database behind P.DSR decides further down whether a work table or the stored one
    // is used at all.
    const bool provvisoria = E.FlGenProvvisoria || TagRighe(P) == 2;
    if (P.FlTipoDocumento == 1) {
        lavoro = provvisoria ? QStringLiteral("t_FattureCliR") : QStringLiteral("t_RigheFattCli");
        tabella = QStringLiteral("FattureCliRighe");
        chiave = QStringLiteral("KFattCliT");
    } else if (P.FlTipoDocumento == 101) {
        lavoro = QStringLiteral("t_PAParcelleRighe");
        tabella = QStringLiteral("PAParcelleRighe");
        chiave = QStringLiteral("KParcellaT");
    } else {
        // The reason is shown at once because the callers return false with an empty Messaggio;
        // the driver then adds just its line saying that the totals were not aligned.
        InformaParcelle(
            Testo(TestiParcelle.TipoNonGestito).arg(QLatin1String(operazione)).arg(P.FlTipoDocumento));
        return false;
    }
    // The name of the rows' database decides three things together: the query object, the table
    // and the name of the net amount column (ImportoNetto locally, ImportoNN in the stored rows).
    // They must change as a set.
    const bool locale = NomeDatabaseParc(P.DSR).compare(QStringLiteral("LocalDataBase"), Qt::CaseInsensitive) == 0;
    TXQuery *q = locale ? E.QAppoProv() : E.QAppoDef();
    // The condition leaves out rows with an empty product and, since SQL does not treat a
    // comparison with null as true, those with a null one too.
    QStringList sql{QStringLiteral("SELECT * FROM ") + (locale ? lavoro : tabella),
                    QStringLiteral("WHERE IdProdotto <> ''"),
                    QStringLiteral(" AND ") + chiave + QStringLiteral(" = ") + QString::number(t.KDoc)};
    // The filter applies just to the work tables of a non-provisional document; stored rows and
    // provisional ones are read whatever their state.
    if (locale && !provvisoria)
        sql << QStringLiteral("AND Stato <> 3");
    const QString importo = locale ? QStringLiteral("ImportoNetto") : QStringLiteral("ImportoNN");
    q->Close();
    if (locale)
        AssicuraTabellaLavoro(q, lavoro);
    q->SetSQL(sql);
    q->Open();
    // The callback runs queries of its own for the product's service type and may throw, so the
    // query is closed on that path too before the exception goes on to the step.
    try {
        for (q->First(); !q->Eof(); q->Next())
            rigo(TestoCampo(q, QStringLiteral("IdProdotto")), NumeroCampo(q, importo));
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return true;
}

// A record of the fee part: initialised by the engine, sequence number 1.
TKRigoTotali RigoParc(TDMICalcoloTotaliDocs &E, const TXParam_TotaliDocs &P, const QString &codice, int progressivo = 1)
{
    TKRigoTotali r;
    E.InizializzaRigoTotali(P, r, codice, progressivo);
    return r;
}

// The header totals' row, open and in edit.
TDataSet *TotDocInModifica(const TXParam_TotaliDocs &P, bool aggiorna)
{
    // The dataset comes back in edit state, and the caller has to end that state: with Post on
    // success, or through AnnullaModifica when a field or the post fails.
    TDataSet *ds = P.DSTotDoc;
    if (!ds)
        throw EXError(QStringLiteral("Totali di testata non disponibili"));
    if (aggiorna)
        ApriAggiornaDataSet(*ds);
    else
        ApriSeChiuso(ds);
    ds->Edit();
    return ds;
}

void AnnullaModifica(TDataSet *ds)
{
    // The state is tested because a failure may come before Edit or after Post, when there is no
    // pending change to cancel.
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert))
        ds->Cancel();
}

} // namespace

// ---------------------------------------------------------------- record builders

bool TDMICalcoloTotaliDocs::SPAR_CreaRigoTOA(QString &Messaggio, const TXParam_TotaliDocs &P)
{
    Messaggio.clear();
    try {
        const TTestaParcella t = LeggiTestaParcella(*this, P);
        double onorari = 0, spese = 0, anticipi = 0;
        QString nonValida;
        if (!LeggiRighePrestazioni(*this, P, "SPAR_CreaRigoTOA", t, [&](const QString &id, double importo) {
                // Once a product without a valid class turns up, the remaining rows are passed
                // over without further queries, as the document will be refused anyway.
                if (!nonValida.isEmpty())
                    return;
                switch (ClassePrestazione(id)) {
                case 0: onorari += importo; break;
                case 1: spese += importo; break;
                case 2: anticipi += importo; break;
                // nonValida doubles as the error flag, so a blank product is recorded as a single
                // space: an empty text would look as if no row had failed. The message trims it
                // again.
                default: nonValida = id.isEmpty() ? QStringLiteral(" ") : id;
                }
            }))
            return false;
        if (!nonValida.isEmpty()) {
            InformaParcelle(Testo(TestiParcelle.PrestazioneNonValida).arg(nonValida.trimmed()));
            return false;
        }
        // Rounding comes after the sums so that fractions are not lost row by row: three fees of
        // 0.333 give 0.999 and are stored as 1.00, where rounding each row first would give 0.99.
        onorari = Arrotonda(t.Decimali, onorari);
        spese = Arrotonda(t.Decimali, spese);
        anticipi = Arrotonda(t.Decimali, anticipi);
        // P.QAppo selects the destination in this step and the following ones: with it, a record
        // goes to the totals table if P.DSTotali is there too; without it, the values go to
        // columns of the header totals.
        if (P.QAppo) {
            TKRigoTotali r = RigoParc(*this, P, QStringLiteral("TOA"));
            r.Importo1 = onorari;
            r.Importo2 = spese;
            r.Importo3 = anticipi;
            r.Controvalore1 = ControvaloreParc(t, onorari);
            r.Controvalore2 = ControvaloreParc(t, spese);
            r.Controvalore3 = ControvaloreParc(t, anticipi);
            if (P.DSTotali)
                ScriviRigoParc(*this, P, r, false, false);
        } else {
            TDataSet *ds = TotDocInModifica(P, false);
            try {
                Imposta(ds, NomeOnorari, onorari);
                Imposta(ds, NomeSpese, spese);
                Imposta(ds, NomeAnticipazioni, anticipi);
                // The stamp duty is not computed here: it is taken from CDati and stored along
                // with the three sums.
                Imposta(ds, NomeBollo, CDati.BolloEsenzione);
                ds->Post();
            } catch (...) {
                AnnullaModifica(ds);
                throw;
            }
        }
    } catch (const std::exception &e) {
        Messaggio = Testo(TestiParcelle.PrefissoTOA) + CRLFParcelle + TestoEccezione(e);
        return false;
    }
    return true;
}

bool TDMICalcoloTotaliDocs::SPAR_CreaRigoTCP(QString &Messaggio, const TXParam_TotaliDocs &P)
{
    Messaggio.clear();
    try {
        const TTestaParcella t = LeggiTestaParcella(*this, P);
        double soggetto = 0;
        // The rows are read only for a known customer whose FlNoAddCassaPrev is 0. Otherwise the
        // base stays 0 and the step goes on to store a zero contribution.
        TDataSet *cliente = ClienteParc(t.IdCliente);
        if (cliente && InteroCampo(cliente, QStringLiteral("FlNoAddCassaPrev")) == 0) {
            if (!LeggiRighePrestazioni(*this, P, "SPAR_CreaRigoTCP", t, [&](const QString &id, double importo) {
                    if (IsPrestazioneSoggettaCP(id))
                        soggetto += importo;
                }))
                return false;
        }
        // The two members outlive the call, so they are cleared before the test: a document
        // without contribution would otherwise hand the previous one's ImportoCP to
        // SPAR_CreaRigoTRA.
        ImponibileCPAssog = 0;
        ImportoCP = 0;
        double cv = 0;
        if (ConfrontaValori(t.Decimali, soggetto, 0) != 0) {
            const double perc = ConfigNumeroParc("PercAssogCassaPrevidenza");
            // A zero percentage brings up a warning and does not stop the step: the contribution
            // then works out as 0 and is stored as such.
            if (ConfrontaValori(6, perc, 0) == 0)
                InformaParcelle(Testo(TestiParcelle.CPPercZero));
            // The percentage first reduces the base, then the rate applies to the rounded result.
            // With 1000 subject, 100% and a rate of 4, the base is 1000 and the contribution 40.
            ImponibileCPAssog = Arrotonda(t.Decimali, perc * soggetto / 100);
            ImportoCP =
                Arrotonda(t.Decimali, AliquotaCassaPrevidenzaCliente(P.IdCliente, P.DataDoc) * ImponibileCPAssog / 100);
            cv = ControvaloreParc(t, ImportoCP);
        }
        if (P.QAppo) {
            // The record is written even with a zero contribution, because
            // SPAR_AllineaTotImponibile fails when it finds no TCP record for the document.
            TKRigoTotali r = RigoParc(*this, P, QStringLiteral("TCP"));
            r.Importo1 = ImportoCP;
            r.Controvalore1 = cv;
            if (P.DSTotali)
                ScriviRigoParc(*this, P, r, false, false);
        } else {
            TDataSet *ds = TotDocInModifica(P, false);
            try {
                Imposta(ds, NomeCP, ImportoCP);
                QString ds_cp;
                // The amount is read back from the field, so the text agrees with what will be
                // stored. A zero contribution writes an empty text, which removes a label left by
                // an earlier calculation.
                if (ConfrontaValori(t.Decimali, NumeroCampo(ds, NomeCP), 0) != 0) {
                    DescrizioneCassaPrevidenza(t.IdCliente, ds_cp, t.DataDocumento);
                    ds_cp += QStringLiteral(" :");
                }
                ImpostaTesto(ds, NomeDsCP, ds_cp);
                ds->Post();
            } catch (...) {
                AnnullaModifica(ds);
                throw;
            }
        }
    } catch (const std::exception &e) {
        Messaggio = TestoEccezione(e);
        return false;
    }
    return true;
}

bool TDMICalcoloTotaliDocs::SPAR_CreaRigoTRA(QString &Messaggio, const TXParam_TotaliDocs &P)
{
    Messaggio.clear();
    try {
        const TTestaParcella t = LeggiTestaParcella(*this, P);
        double soggetto = 0;
        if (!LeggiRighePrestazioni(*this, P, "SPAR_CreaRigoTRA", t, [&](const QString &id, double importo) {
                if (IsPrestazioneSoggettaRA(id))
                    soggetto += importo;
            }))
            return false;
        // A document not subject to withholding carries on with a base of 0 instead of leaving,
        // since SPAR_CreaRigoTNP needs a TRA record to subtract from.
        if (P.FlSoggettoRDA == 0)
            soggetto = 0;
        double imponibile = 0, ritenuta = 0, cvImponibile = 0, cvRitenuta = 0;
        const double aliquotaRA = ConfigNumeroParc("AliquotaRA");
        if (ConfrontaValori(t.Decimali, soggetto, 0) != 0) {
            const double perc = ConfigNumeroParc("PercAssogRA");
            if (ConfrontaValori(6, perc, 0) == 0)
                InformaParcelle(Testo(TestiParcelle.RAPercZero));
            // The contribution enlarges the base only if some row is already subject to
            // withholding. With 1000 of fees, ImportoCP at 40, 100% and a rate of 20, the base is
            // 1040 and the withholding 208.
            if (IsCassaPrevidenzaSoggettaRA())
                soggetto += ImportoCP;
            imponibile = Arrotonda(t.Decimali, perc * soggetto / 100);
            ritenuta = Arrotonda(t.Decimali, aliquotaRA * imponibile / 100);
            cvImponibile = ControvaloreParc(t, imponibile);
            cvRitenuta = ControvaloreParc(t, ritenuta);
        }
        if (P.QAppo) {
            TKRigoTotali r = RigoParc(*this, P, QStringLiteral("TRA"));
            r.Importo1 = imponibile;
            r.Importo2 = ritenuta;
            r.Controvalore1 = cvImponibile;
            r.Controvalore2 = cvRitenuta;
            if (P.DSTotali) {
                ScriviRigoParc(*this, P, r, false, false);
                // The withholding's share of each instalment.
                const int rate = std::clamp(CDati.MaxRate, 0, CapacitaRateTotali);
                // The shares use the percentages held in VTPerc, the member the split-payment
                // correction also reads, so they must belong to this same document when the step
                // runs.
                TImportiRate perc{}, quote{}, quoteCV{};
                std::copy(VTPerc.begin(), VTPerc.end(), perc.begin());
                RipartisciImportoRate(rate, 0, P.DecDivisa, ritenuta, 0, perc, quote);
                RipartisciImportoRate(rate, 0, P.DecDivisa, cvRitenuta, 0, perc, quoteCV);
                // Instalments are numbered from 1 in the records and from 0 in the arrays, hence n
                // - 1. The clamp on rate keeps the index inside the arrays.
                for (int n = 1; n <= rate; ++n) {
                    TKRigoTotali s = RigoParc(*this, P, QStringLiteral("SCN"), n);
                    s.Importo1 = quote[n - 1];
                    s.Controvalore1 = quoteCV[n - 1];
                    s.NumRata = n;
                    ScriviRigoParc(*this, P, s, false, false);
                }
                // This last call takes the number after the final instalment, carries no share and
                // is the only one in these steps made with DaProgressivo set; the SCN records
                // above must be written before it.
                ScriviRigoParc(*this, P, RigoParc(*this, P, QStringLiteral("SCN"), rate + 1), false, true);
            }
        } else {
            TDataSet *ds = TotDocInModifica(P, false);
            try {
                Imposta(ds, NomeTotRa, ritenuta);
                QString dsRA;
                if (ConfrontaValori(t.Decimali, NumeroCampo(ds, NomeTotRa), 0) != 0) {
                    DescrizioneRitenutaAcconto(t.IdCliente, t.Decimali, dsRA, aliquotaRA, imponibile);
                    dsRA += QStringLiteral(" :");
                }
                ImpostaTesto(ds, NomeDsRA, dsRA);
                ds->Post();
            } catch (...) {
                AnnullaModifica(ds);
                throw;
            }
        }
    } catch (const std::exception &e) {
        Messaggio = TestoEccezione(e);
        return false;
    }
    return true;
}

bool TDMICalcoloTotaliDocs::SPAR_CreaRigoTNP(QString &Messaggio, const TXParam_TotaliDocs &P)
{
    Messaggio.clear();
    try {
        const TTestaParcella t = LeggiTestaParcella(*this, P);
        if (!P.QAppo) {
            TDataSet *ds = TotDocInModifica(P, false);
            try {
                // TotDocumento must already include the contribution and its VAT, so this runs
                // after SPAR_AllineaTotImponibile. A total of 1268.80 with 208 withheld leaves
                // 1060.80 to pay.
                Imposta(ds, NomeNettoPagare,
                        Arrotonda(t.Decimali, Num(ds, "TotDocumento") - NumeroCampo(ds, NomeTotRa)));
                ds->Post();
            } catch (...) {
                AnnullaModifica(ds);
                throw;
            }
            return true;
        }
        // Without the totals dataset there are no records to read the net from.
        TDataSet *ds = P.DSTotali;
        if (!ds)
            return true;
        ApriSeChiuso(ds);
        const QString chiave = QString::number(t.KDoc);
        if (!TrovaRigoParc(*this, ds, t.KDoc, QStringLiteral("TDC"), 1))
            throw EXError(Testo(TestiParcelle.RigoNonTrovato).arg(QStringLiteral("SPAR_CreaRigoTNP"), QStringLiteral("TDC"), chiave));
        // Both values are copied before the next search, which moves the same dataset from the TDC
        // record to the TRA one.
        const double totale = Num(ds, "Importo1"), cvTotale = Num(ds, "Controvalore1");
        if (!TrovaRigoParc(*this, ds, t.KDoc, QStringLiteral("TRA"), 1))
            throw EXError(Testo(TestiParcelle.RigoNonTrovato).arg(QStringLiteral("SPAR_CreaRigoTNP"), QStringLiteral("TRA"), chiave));
        const double ritenuta = Num(ds, "Importo2"), cvRitenuta = Num(ds, "Controvalore2");
        TKRigoTotali r = RigoParc(*this, P, QStringLiteral("TNP"));
        // The net is taken from the two stored records, and its counter-value from their
        // counter-values rather than by converting the net again, so that it agrees with the
        // figures it derives from.
        r.Importo1 = Arrotonda(t.Decimali, totale - ritenuta);
        r.Controvalore1 = Arrotonda(t.DecimaliConto, cvTotale - cvRitenuta);
        ScriviRigoParc(*this, P, r, false, false);
    } catch (const std::exception &e) {
        Messaggio = TestoEccezione(e);
        return false;
    }
    return true;
}

bool TDMICalcoloTotaliDocs::SPAR_CreaRigoPNS(const TXParam_TotaliDocs &P)
{
    // Provisional documents and calls without a totals dataset count as done, as do companies
    // outside cash-basis accounting in the next test: the step succeeds without writing anything.
    if (FlGenProvvisoria || !P.DSTotali)
        return true;
    if (ConfigInteroParc("BCSP", "FlTipoCont") != 1 && !IsContabilitaSemplificataCassa())
        return true;
    TXQuery *q = nullptr;
    try {
        // The suspended-revenue account must be both set and present in the accounts table. This
        // is checked before the totals are read, so a wrong setting fails with its own message.
        const QString conto = ConfigTestoParc("BCSP", "IdRicavoSospeso");
        QString errore;
        if (conto.isEmpty())
            errore = Testo(TestiParcelle.RicavoAssente);
        else {
            TDataSet *lk = LookupParc("lkConti");
            if (!lk || !lk->Locate(QStringLiteral("IdConto"), conto, {}))
                errore = Testo(TestiParcelle.RicavoInesistente).arg(conto);
        }
        if (!errore.isEmpty())
            throw EXError(Testo(TestiParcelle.ErrorePNS) + CRLFParcelle + errore);

        // The kind of document fixes the table, the key column and the query object together. Just
        // the invoices have a work-table variant here; the fee notes are read from the stored
        // table.
        const bool lavoro = TagRighe(P) == 2;
        QString tabella, chiave;
        if (FlTipoTotaliProForma == 1) {
            tabella = QStringLiteral("PAParcelleTot");
            chiave = QStringLiteral("KParcellaT");
            q = QFunzioni();
        } else if (FlTipoTotaliProForma == 2) {
            chiave = QStringLiteral("KFattCliT");
            tabella = lavoro ? QStringLiteral("t_FattureCliTot") : QStringLiteral("FattureCliTot");
            q = lavoro ? QFunzioniTMP() : QFunzioni();
        } else {
            throw EXError(Testo(TestiParcelle.ProFormaNonGestito).arg(FlTipoTotaliProForma));
        }
        const int kdoc = InteroCampo(P.DST, chiave);
        const QString valore = QString::number(kdoc);
        if (lavoro)
            AssicuraTabellaLavoro(q, tabella);
        // Each call reuses the one query and leaves it standing on the record found, so the values
        // are copied into locals before the next call. A missing record throws, because a zero
        // total would give a wrong revenue.
        const auto leggi = [&](const QString &select, const QString &codice) {
            q->Close();
            q->SetSQL(QStringList{select, QStringLiteral("FROM ") + tabella,
                                  QStringLiteral("WHERE ") + chiave + QStringLiteral(" = ") + valore +
                                      QStringLiteral(" AND TipoRecord = '") + codice + QLatin1Char('\'')});
            q->Open();
            if (q->Eof())
                throw EXError(Testo(TestiParcelle.TotaliNonTrovati).arg(codice, valore));
        };
        leggi(lavoro ? QStringLiteral("SELECT Importo1, Controvalore1")
                     : QStringLiteral("SELECT ISNULL( Importo1, 0 ) AS Importo1, ISNULL( Controvalore1,0 ) AS Controvalore1"),
              QStringLiteral("TDC"));
        const double totale = Num(q, "Importo1"), cvTotale = Num(q, "Controvalore1");
        leggi(lavoro ? QStringLiteral("SELECT Importo2, Importo3, Controvalore2, Controvalore3")
                     : QStringLiteral("SELECT ISNULL( Importo2, 0 ) AS Importo2, ISNULL( Importo3, 0 ) AS Importo3, "
                                      "ISNULL( Controvalore2,0 ) AS Controvalore2, ISNULL( Controvalore3, 0 ) AS "
                                      "Controvalore3"),
              QStringLiteral("TII"));
        // The VAT of the TII record is spread over two columns, and both parts are taken off the
        // total.
        const double iva = Num(q, "Importo2") + Num(q, "Importo3");
        const double cvIva = Num(q, "Controvalore2") + Num(q, "Controvalore3");
        q->Close();
        if (P.QAppo) {
            TKRigoTotali r = RigoParc(*this, P, QStringLiteral("PNS"));
            r.Codice = conto;
            // The suspended revenue is the document total without VAT: 1268.80 less 228.80 gives
            // 1040. Whatever else the total contains, such as stamp duty, stays in.
            r.Importo1 = Arrotonda(P.DecDivisa, totale - iva);
            r.Controvalore1 = Arrotonda(P.DecLire, cvTotale - cvIva);
            ScriviRigoParc(*this, P, r, false, false);
        }
    } catch (const std::exception &e) {
        if (q)
            q->Close();
        // The message is shown here because this method has no Messaggio parameter and the driver
        // does not call it through passo.
        InformaParcelle(TestoEccezione(e));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- VAT codes check

bool TDMICalcoloTotaliDocs::SPAR_LeggiCodiciIva(QString &Messaggio, const TXParam_TotaliDocs &P)
{
    Messaggio.clear();
    // Both slots are emptied first, so with a single code the second keeps an empty code and a
    // rate of 0, which is what the realignment expects to find.
    IdIva1.clear();
    IdIva2.clear();
    Aliquota1 = Aliquota2 = 0;
    ImponibileIva1 = ImponibileIva2 = 0;
    ImportoIva1 = ImportoIva2 = 0;
    TXQuery *q = nullptr;
    try {
        const auto imposta = [this](int n, const QString &id, double aliquota, double imponibile, double importo) {
            (n == 1 ? IdIva1 : IdIva2) = id;
            (n == 1 ? Aliquota1 : Aliquota2) = aliquota;
            (n == 1 ? ImponibileIva1 : ImponibileIva2) = imponibile;
            (n == 1 ? ImportoIva1 : ImportoIva2) = importo;
        };
        const QString chiave = QString::number(InteroCampo(P.DST, NomeRifTeste));
        if (P.QAppo) {
            // The company database can join the rates table in the same query. In the other case
            // the work table is read alone, and the rate of each code comes from the lookup
            // through AliquotaIva.
            const bool ditta =
                NomeDatabaseParc(P.QAppo).compare(QStringLiteral("GlobalDataBase"), Qt::CaseInsensitive) == 0;
            q = ditta ? QFunzioni() : QFunzioniTMP();
            QStringList sql;
            if (ditta)
                sql << QStringLiteral("SELECT ISNULL( T.Codice, '' ) IdIva, ISNULL( T.Importo1, 0 ) ImponibileIva, "
                                      "ISNULL( T.Importo2, 0) ImportoIva, ISNULL( A.Aliquota,0 ) Aliquota, "
                                      "ISNULL( A.DsIva, '' ) DsIva")
                    << QStringLiteral("FROM ") + NomeTabellaTotali + QStringLiteral(" T")
                    << QStringLiteral("LEFT JOIN AliquoteIva A ON T.Codice = A.IdIva");
            else
                sql << QStringLiteral("SELECT T.Codice IdIva, T.Importo1 ImponibileIva, T.Importo2 ImportoIva")
                    << QStringLiteral("FROM ") + NomeTabellaTotaliTmp + QStringLiteral(" T");
            sql << QStringLiteral("WHERE TipoRecord = 'IVA' AND ") + NomeRifTeste + QStringLiteral(" = ") + chiave;
            q->Close();
            if (!ditta)
                AssicuraTabellaLavoro(q, NomeTabellaTotaliTmp);
            q->SetSQL(sql);
            q->Open();
            // The rows are counted before a slot is filled, so the refusal can state how many
            // codes there are and a third code does not overwrite the second slot.
            int righe = 0;
            for (q->First(); !q->Eof(); q->Next())
                ++righe;
            if (righe > 2) {
                q->Close();
                Messaggio = Testo(TestiParcelle.TroppiCodici).arg(righe);
                return false;
            }
            int n = 0;
            for (q->First(); !q->Eof() && n < righe; q->Next()) {
                const QString id = TestoCampo(q, QStringLiteral("IdIva"));
                imposta(++n, id, ditta ? NumeroCampo(q, QStringLiteral("Aliquota")) : AliquotaIva(id),
                        NumeroCampo(q, QStringLiteral("ImponibileIva")), NumeroCampo(q, QStringLiteral("ImportoIva")));
            }
            q->Close();
            if (righe == 0)
                return true;
        } else if (P.DSTotDoc) {
            TDataSet *ds = P.DSTotDoc;
            // This first pass over IdIva01 to IdIva05 serves only the error text, which names the
            // total number of codes; the next loop would stop at the third.
            int pieni = 0;
            for (int i = 1; i <= 5; ++i)
                if (!TestoCampo(ds, QStringLiteral("IdIva%1").arg(i, 2, 10, QLatin1Char('0'))).isEmpty())
                    ++pieni;
            int n = 0;
            for (int i = 1; i <= 5; ++i) {
                const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
                const QString id = TestoCampo(ds, QStringLiteral("IdIva") + nn);
                if (id.isEmpty())
                    continue;
                // Empty columns do not use up a slot: codes in IdIva01 and IdIva04 fill the first
                // and the second.
                if (++n > 2) {
                    Messaggio = Testo(TestiParcelle.TroppiCodici).arg(pieni);
                    return false;
                }
                imposta(n, id, AliquotaIvaControllata(id), NumeroCampo(ds, QStringLiteral("Imponibile") + nn),
                        NumeroCampo(ds, QStringLiteral("Iva") + nn));
            }
        } else {
            return true;
        }
        // At most one of the two codes may bear VAT: 22 with 0 passes, 22 with 10 is refused, and
        // so are two codes both at 22. SPAR_AllineaTotImponibile counts on this to find a single
        // receiving code.
        if (Aliquota1 != 0 && Aliquota2 != 0) {
            Messaggio = Testo(TestiParcelle.DueAliquote)
                            .arg(FormatFloat(QStringLiteral("#,##0.00"), Aliquota1),
                                 FormatFloat(QStringLiteral("#,##0.00"), Aliquota2));
            return false;
        }
    } catch (const std::exception &e) {
        if (q)
            q->Close();
        Messaggio = TestoEccezione(e);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- realignment

bool TDMICalcoloTotaliDocs::SPAR_AllineaTotImponibile(QString &Messaggio, const TXParam_TotaliDocs &P)
{
    Messaggio.clear();
    // It points to the dataset only while a record is in edit, so the handler at the end knows
    // whether there is a change to cancel. It has to be reset after each Post.
    TDataSet *inModifica = nullptr;
    try {
        const TTestaParcella t = LeggiTestaParcella(*this, P);
        const QString esenzione =
            P.DST && P.DST->FindField(QStringLiteral("IdEsenzione")) ? TestoCampo(P.DST, QStringLiteral("IdEsenzione"))
                                                                      : QString();
        double aliquotaCP = 0;
        QString ivaCP;
        const bool soggettaIva = IvaCassaPrevidenza(aliquotaCP, ivaCP, esenzione, P.DataRicerca);

        // The receiving code is the first if it bears VAT or is the contribution's own code,
        // otherwise the second. With rates 0 and 22 the second is taken, unless the first code is
        // the contribution's.
        const bool prima = Aliquota1 != 0 || IdIva1 == ivaCP;
        const QString codice = prima ? IdIva1 : IdIva2;
        const double aliquota = prima ? Aliquota1 : Aliquota2;
        const double imponibile = prima ? ImponibileIva1 : ImponibileIva2;
        // The contribution enters the VAT base only when its rate equals the receiving code's.
        // With a base of 1000, a contribution of 40 and 22%, ivaCon gives 228.80 when they match
        // and 220 when they do not.
        const bool cpAllaStessaAliquota = soggettaIva && aliquotaCP == aliquota;
        const auto ivaCon = [&](double contributo) {
            double r = 0;
            CalcolaPercentuale(r, t.Decimali, cpAllaStessaAliquota ? imponibile + contributo : imponibile, aliquota);
            return Arrotonda(t.Decimali, r);
        };

        if (!P.QAppo && !FlGenProvvisoria) {
            TDataSet *ds = inModifica = TotDocInModifica(P, true);
            const double cp = NumeroCampo(ds, NomeCP);
            if (ConfrontaValori(t.Decimali, cp, 0) != 0) {
                // The contribution is added to the value already stored, so the ordinary totals
                // must have been freshly computed: a second run over the same record would add it
                // twice.
                const double totImp = Arrotonda(t.Decimali, Num(ds, "TotImponibile") + cp);
                const double totIva = ivaCon(cp);
                Imposta(ds, "TotImponibile", totImp);
                Imposta(ds, "TotIVA", totIva);
                // The total is rebuilt from its parts instead of being increased: 1040 of taxable
                // amount, 228.80 of VAT and 2 of stamp duty make 1270.80.
                Imposta(ds, "TotDocumento", Arrotonda(t.Decimali, totImp + totIva + CDati.BolloEsenzione));
            }
            QString dsIva;
            DescrizioneIva(t.IdCliente, dsIva, aliquota);
            if (!dsIva.isEmpty())
                dsIva += QStringLiteral(" :");
            ImpostaTesto(ds, NomeDsIVA, dsIva);
            ds->Post();
            return true;
        }

        TDataSet *ds = P.DSTotali;
        if (!ds)
            return true;
        ApriAggiornaDataSet(*ds);
        const QString rif = QString::number(t.KDoc);
        const auto manca = [&](const char *codiceRigo) {
            return EXError(Testo(TestiParcelle.RigoNonTrovato)
                               .arg(QStringLiteral("SPAR_AllineaTotImponibile"), QLatin1String(codiceRigo), rif));
        };
        if (!TrovaRigoParc(*this, ds, t.KDoc, QStringLiteral("TCP"), 1))
            throw manca("TCP");
        const double cp = Num(ds, "Importo1"), cvCp = Num(ds, "Controvalore1");
        // Without a contribution the records are left as the ordinary calculation wrote them. A
        // counter-value of 0 ends the step too, which includes one that ControvaloreParc could not
        // convert.
        if (ConfrontaValori(t.Decimali, cp, 0) == 0 || ConfrontaValori(t.DecimaliConto, cvCp, 0) == 0)
            return true;

        // TII
        if (!TrovaRigoParc(*this, ds, t.KDoc, QStringLiteral("TII"), 1))
            throw manca("TII");
        ds->Edit();
        inModifica = ds;
        Imposta(ds, "Importo1", Arrotonda(t.Decimali, Num(ds, "Importo1") + cp));
        Imposta(ds, "Controvalore1", Arrotonda(t.DecimaliConto, Num(ds, "Controvalore1") + cvCp));
        // The old VAT is kept before it is overwritten, because the split-payment correction
        // further down is needed only if the amount has changed.
        const double ivaPrima = Num(ds, "Importo2");
        Imposta(ds, "Importo2", ivaCon(cp));
        Imposta(ds, "Controvalore2", ConvertiParc(t, Num(ds, "Importo2")));
        const double nuovoImponibile = Num(ds, "Importo1");
        ds->Post();
        inModifica = nullptr;

        // The VAT entry of the receiving code.
        double iva = 0;
        // The VAT entry is touched when the receiving code bears VAT or is the document's own
        // exemption. In other cases iva stays 0, and the total further down is then built without
        // VAT.
        if (aliquota != 0 || (!esenzione.isEmpty() && esenzione == codice)) {
            // This search goes by VAT code through ChiaveTotaliIVA and not by sequence number, as
            // the position of the receiving code among the IVA records is not known here.
            if (!ds->Locate(ChiaveTotaliIVA, QVariantList{t.KDoc, QStringLiteral("IVA"), codice}, {}))
                throw EXError(Testo(TestiParcelle.RigoIvaNonTrovato)
                                  .arg(QStringLiteral("SPAR_AllineaTotImponibile"), QStringLiteral("IVA"), rif));
            ds->Edit();
            inModifica = ds;
            if (cpAllaStessaAliquota) {
                Imposta(ds, "Importo1", Num(ds, "Importo1") + cp);
                Imposta(ds, "Controvalore1", Num(ds, "Controvalore1") + cvCp);
            } else {
                Imposta(ds, "Importo1", Arrotonda(t.Decimali, Num(ds, "Importo1")));
                Imposta(ds, "Controvalore1", Arrotonda(t.DecimaliConto, Num(ds, "Controvalore1")));
            }
            // The VAT is worked out again from the base just written, and its counter-value from
            // the base in accounting currency, so that each follows from the amount stored beside
            // it.
            CalcolaPercentuale(iva, t.Decimali, Num(ds, "Importo1"), aliquota);
            Imposta(ds, "Importo2", iva);
            double cvIva = 0;
            CalcolaPercentuale(cvIva, t.DecimaliConto, Num(ds, "Controvalore1"), aliquota);
            Imposta(ds, "Controvalore2", cvIva);
            ds->Post();
            inModifica = nullptr;
        }

        // TDC
        if (!TrovaRigoParc(*this, ds, t.KDoc, QStringLiteral("TDC"), 1))
            throw manca("TDC");
        ds->Edit();
        inModifica = ds;
        // This uses the base kept from the TII record and the VAT of the entry just corrected, so
        // both have to be updated before the TDC record.
        const double totale = Arrotonda(t.Decimali, nuovoImponibile + iva + CDati.BolloEsenzione);
        Imposta(ds, "Importo1", totale);
        Imposta(ds, "Controvalore1", ConvertiParc(t, totale));
        ds->Post();
        inModifica = nullptr;

        // Split payment: the new VAT over the instalments that had a share.
        if (CDati.TotaleIvaSplit != 0 && ConfrontaValori(t.DecimaliConto, iva, ivaPrima) != 0) {
            // The shares are counted up to the first one that is 0, and the new VAT is spread over
            // just those. With shares 50, 50 and 0, n is 2 and the third instalment is left alone.
            int n = 0;
            while (n < CapacitaRateTotali && CDati.VRateSplit[n] != 0)
                ++n;
            TImportiRate perc{}, quote{};
            std::copy(VTPerc.begin(), VTPerc.end(), perc.begin());
            RipartisciImportoRate(n, 0, t.DecimaliConto, iva, 0, perc, quote);
            for (int i = 1; i <= n; ++i) {
                // An instalment without an SCS record is passed over, unlike the missing TCP, TII
                // and TDC records, which make the step fail.
                if (!TrovaRigoParc(*this, ds, t.KDoc, QStringLiteral("SCS"), i))
                    continue;
                ds->Edit();
                inModifica = ds;
                Imposta(ds, "Importo1", quote[i - 1]);
                Imposta(ds, "Controvalore1", quote[i - 1]);
                ds->Post();
                inModifica = nullptr;
            }
        }

        // The first instalment's counter-values.
        if (TrovaRigoParc(*this, ds, t.KDoc, QStringLiteral("SCD"), 1)) {
            ds->Edit();
            inModifica = ds;
            // SPAR_AllineaScadenze writes both counter-values anew for the instalments it reaches,
            // so this subtraction lasts when that step is skipped for instalments changed by hand.
            Imposta(ds, "Controvalore1", Num(ds, "Controvalore1") - cvCp);
            Imposta(ds, "Controvalore3", Num(ds, "Controvalore3") - cvCp);
            ds->Post();
            inModifica = nullptr;
        }
    } catch (const std::exception &e) {
        AnnullaModifica(inModifica);
        Messaggio = TestoEccezione(e);
        return false;
    }
    return true;
}

bool TDMICalcoloTotaliDocs::SPAR_AllineaScadenze(QString &Messaggio, const TXParam_TotaliDocs &P)
{
    Messaggio.clear();
    TDataSet *inModifica = nullptr;
    TXQuery *q = nullptr;
    try {
        const TTestaParcella t = LeggiTestaParcella(*this, P);
        int numeroRate = 1, trattamentoIva = 0;
        const auto LeggiPagamentoRate = [&]() {
            TDataSet *lk = LookupParc("lkPagamenti");
            if (lk && !P.IdPagamento.isEmpty() && lk->Locate(QStringLiteral("IdPagamento"), P.IdPagamento, {})) {
                numeroRate = InteroCampo(lk, QStringLiteral("NumeroRate"));
                trattamentoIva = InteroCampo(lk, QStringLiteral("FlTrattamIva"));
                return true;
            }
            // Terms that are missing or unknown count as a single instalment with VAT treatment 0,
            // so the whole amount falls on the first one.
            numeroRate = 1;
            trattamentoIva = 0;
            return false;
        };
        LeggiPagamentoRate();
        // The limits keep the later indexing inside the arrays. With 0 instalments the header
        // columns are left untouched, and the SCD records are set to 0.
        numeroRate = std::clamp(numeroRate, 0, MaxRatePagamento);
        TImportiRate perc{}, rate{};
        perc[0] = -1; // equal parts
        const auto ripartisci = [&](double importo, double iva) {
            // The array is cleared before each split, so an element the split does not fill reads
            // as 0 and not as an earlier amount.
            rate.fill(0);
            RipartisciImportoRate(numeroRate, trattamentoIva, t.Decimali, importo, iva, perc, rate);
        };

        if (!P.QAppo) {
            TDataSet *ds = P.DSTotDoc;
            if (!ds)
                return true;
            // The row is refreshed because the realignment has just changed TotImponibile and
            // TotIVA, and the instalments must add up to the new figures.
            ApriAggiornaDataSet(*ds);
            ripartisci(Num(ds, "TotImponibile") + NumeroCampo(ds, NomeBollo.isEmpty() ? QStringLiteral("Bollo") : NomeBollo),
                       Num(ds, "TotIVA"));
            ds->Edit();
            inModifica = ds;
            for (int i = 1; i <= numeroRate; ++i)
                Imposta(ds, QStringLiteral("Rata%1").arg(i, 2, 10, QLatin1Char('0')), rate[i - 1]);
            ds->Post();
            return true;
        }

        TDataSet *ds = P.DSTotali;
        if (!ds)
            return true;
        ApriSeChiuso(ds);
        const QString rif = QString::number(t.KDoc);
        if (!TrovaRigoParc(*this, ds, t.KDoc, QStringLiteral("TII"), 1))
            throw EXError(Testo(TestiParcelle.RigoNonTrovato)
                              .arg(QStringLiteral("SPAR_AllineaScadenze"), QStringLiteral("TII"), rif));
        double importo = Num(ds, "Importo1");
        const double iva = Num(ds, "Importo2");
        // The SPE record is optional: when there is one its amount is spread together with the
        // taxable base, and its absence is not an error.
        if (TrovaRigoParc(*this, ds, t.KDoc, QStringLiteral("SPE"), 1))
            importo += Num(ds, "Importo1");

        const bool lavoro = FlGenProvvisoria || TagRighe(P) == 2;
        q = lavoro ? QFunzioniTMP() : QFunzioni();
        const QString tabella = !lavoro ? NomeTabellaTotali
                                : P.FlTipoDocumento == 101 ? QStringLiteral("t_PAParcelleTotali")
                                                           : QStringLiteral("t_FattureCliTot");
        q->Close();
        if (lavoro)
            AssicuraTabellaLavoro(q, tabella);
        // Only the number of SCD records matters here: their values are not read, and the updates
        // go through P.DSTotali by sequence number. That is why the query needs no order, and why
        // the records must be numbered from 1 without gaps.
        q->SetSQL(QStringList{QStringLiteral("SELECT * FROM ") + tabella,
                              QStringLiteral("WHERE ") + NomeRifTeste + QStringLiteral(" = ") + rif +
                                  QStringLiteral(" AND TipoRecord = 'SCD'")});
        q->Open();
        ripartisci(importo, iva);
        int i = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            ++i;
            if (!TrovaRigoParc(*this, ds, t.KDoc, QStringLiteral("SCD"), i))
                throw EXError(Testo(TestiParcelle.RigoIvaNonTrovato)
                                  .arg(QStringLiteral("SPAR_AllineaScadenze"), QStringLiteral("SCD"), rif));
            // Records beyond the instalments in the terms are set to 0, not deleted: three SCD
            // records under terms with two instalments leave the third at 0.
            const double rata = i <= numeroRate ? rate[i - 1] : 0;
            ds->Edit();
            inModifica = ds;
            Imposta(ds, "Importo1", rata);
            Imposta(ds, "Controvalore1", IsDivisaEuro(t.IdDivisa) ? rata : ConvertiParc(t, rata));
            // Importo2, the part already paid on account, is kept, and the remainder follows from
            // the new instalment: 634.40 with 100 on account leaves 534.40. Importo1 must be
            // written before this line.
            Imposta(ds, "Importo3", Num(ds, "Importo1") - Num(ds, "Importo2"));
            Imposta(ds, "Controvalore3", Num(ds, "Controvalore1") - Num(ds, "Controvalore2"));
            ds->Post();
            inModifica = nullptr;
        }
        q->Close();
    } catch (const std::exception &e) {
        AnnullaModifica(inModifica);
        if (q)
            q->Close();
        Messaggio = TestoEccezione(e);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- driver

bool TDMICalcoloTotaliDocs::SPAR_AllineaTotali(TXParam_TotaliDocs &P)
{
    // Without fee management the driver goes on only under simplified cash accounting, where even
    // an ordinary invoice needs its suspended revenue.
    if (ConfigInteroParc("SPAR", "FlParcellazione") == 0 && !IsContabilitaSemplificataCassa())
        return true;

    // The kind is 1 for a fee note, 2 for an invoice whose FlTipoDoc is 2, and 0 for the rest.
    // SPAR_CreaRigoPNS picks its table by it, and SPAR_CalcolaImportoNN its quantity column.
    FlTipoTotaliProForma = P.FlTipoDocumento == 101 ? 1 : P.FlTipoDocumento == 1 && P.FlTipoDoc == 2 ? 2 : 0;
    FlGenProvvisoria = TagRighe(P) == 1;
    if (FlTipoTotaliProForma == 0) {
        if (IsContabilitaSemplificataCassa() && P.FlTipoDocumento == 1) {
            // An ordinary invoice gets the suspended revenue and none of the fee steps. The kind
            // is set to 2 because SPAR_CreaRigoPNS refuses 0 and has to read the invoice tables.
            FlTipoTotaliProForma = 2;
            return SPAR_CreaRigoPNS(P);
        }
        return true;
    }

    LeggiDatiTesta(P);

    bool esito = true;
    // Runs one step; on failure it shows the step's message and clears esito, which keeps the
    // later stages from starting on incomplete amounts.
    const auto passo = [&](const std::function<bool(QString &)> &f) {
        QString messaggio;
        if (f(messaggio))
            return true;
        esito = false;
        InformaParcelle(messaggio + CRLFParcelle + Testo(TestiParcelle.NonAllineati));
        return false;
    };
    // The fees record is attempted even if the VAT codes are refused, so the user may see both
    // messages. The steps after it require that both succeeded.
    passo([&](QString &m) { return SPAR_LeggiCodiciIva(m, P); });
    passo([&](QString &m) { return SPAR_CreaRigoTOA(m, P); });
    // The && chain sets the order and stops at the first failure: the withholding needs ImportoCP,
    // the realignment needs the TCP record, and the net needs the realigned total and the TRA
    // record.
    if (esito && passo([&](QString &m) { return SPAR_CreaRigoTCP(m, P); }) &&
        passo([&](QString &m) { return SPAR_CreaRigoTRA(m, P); }) &&
        passo([&](QString &m) { return SPAR_AllineaTotImponibile(m, P); }) &&
        passo([&](QString &m) { return SPAR_CreaRigoTNP(m, P); })) {
        // Instalments are kept as they are only when the caller allows hand-made changes and the
        // document is marked as having them; one condition alone still has them recalculated.
        if (!(P.FlScadenzeVariabili && P.FlScadVariate != 0))
            passo([&](QString &m) { return SPAR_AllineaScadenze(m, P); });
    }
    if (esito)
        esito = SPAR_CreaRigoPNS(P);
    return esito;
}

double TDMICalcoloTotaliDocs::SPAR_CalcolaImportoNN(const TXParam_TotaliDocs &P)
{
    const int decimali = Formati().GetDecimali(fnValoreES);
    double importo = 0;
    try {
        TDataSet *r = P.DSR;
        // Fee notes take their quantity from QuantitaOrd and invoices from Quantita. For another
        // kind the amount stays 0, and so does the result.
        if (FlTipoTotaliProForma == 1)
            importo = NumeroCampo(r, QStringLiteral("QuantitaOrd")) * NumeroCampo(r, QStringLiteral("Prezzo"));
        else if (FlTipoTotaliProForma == 2)
            importo = NumeroCampo(r, QStringLiteral("Quantita")) * NumeroCampo(r, QStringLiteral("Prezzo"));
        const int sconti = std::clamp(ApplConfig.NumScontiR, 0, 5);
        // Discounts apply one after the other, each to what the previous one left. With
        // SegnoSconto at -1 and two discounts of 10, an amount of 200 becomes 180 and then 162,
        // not 160.
        for (int k = 1; k <= sconti; ++k)
            importo += NumeroCampo(r, QStringLiteral("Sconto") + QString::number(k)) * ApplConfig.SegnoSconto *
                       importo / 100;
        // The row's amount is rounded before the header discounts are applied, so they start from
        // the amount as a row would show it.
        importo = Arrotonda(decimali, importo);
    } catch (const std::exception &e) {
        InformaParcelle(TestoEccezione(e));
        // After showing the error the method goes on with 0, which the header discounts leave at
        // 0; the caller gets no other sign of the failure.
        importo = 0;
    }
    try {
        const int sconti = std::clamp(ApplConfig.NumScontiT, 0, 5);
        for (int k = 1; k <= sconti; ++k)
            importo += NumeroCampo(P.DST, QStringLiteral("Sconto") + QString::number(k)) * ApplConfig.SegnoSconto *
                       importo / 100;
        // The payment discount comes after the numbered header ones and does not depend on
        // NumScontiT, so it also applies when the company uses no header discounts.
        importo += NumeroCampo(P.DST, QStringLiteral("ScontoPagamento")) * ApplConfig.SegnoSconto * importo / 100;
        return Arrotonda(decimali, importo);
    } catch (const std::exception &) {
        // A failure on the header side gives 0 without a message, unlike one on the row side.
        return 0;
    }
}
