// The withholding row of a sales invoice: whether an account has a withholding rate at a date, the
// row types that bear it, whether the invoice needs its row again, and the row itself (after all
// other rows, priced at the withholding with the company's discount sign, described by its rate).
#include "documents/services/dmis_bas.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bbas00.h"
#include "context/config/config_bbas08.h"
#include "context/config/config_ditta.h"
#include "context/config/config_scon01.h"
#include "context/config/config_sven01.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/services/righe_generate.h"
#include "ui/forms/messaggi.h"

#include <QSqlQuery>

namespace
{
// The withholding row serves sales invoices only.
constexpr int TipoDocRitenute = 1;

// Closes the borrowed dataset on every way out of the scope, a thrown exception included. A return
// expression that reads a field is evaluated before the destructor runs, so the guard can be
// declared ahead of the read. It does not own Q.
struct TChiudiRitenute {
    TXSQLDataSet *Q;
    ~TChiudiRitenute() { Q->Close(); }
};

// The three queries on the withholding of an account take the same parameters, so they all open
// through here and differ only in the dataset passed.
void ApriRitenute(TXSQLDataSet *q, const QString &IdContoTp, const QString &IdConto, TDateTime Data)
{
    // The dataset is fetched by name and used again at each call, so it is closed first: the new
    // parameter values count only for an Open that really runs the query.
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdContoTp")).SetAsString(IdContoTp);
    q->Params.ParamByName(QStringLiteral("IdConto")).SetAsString(IdConto);
    q->Params.ParamByName(QStringLiteral("DataDocumento")).SetAsDateTime(Data);
    q->Open();
}

// A sum read as 0 when there are no rows.
double NumeroRitenute(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }
} // namespace

// The answer is whether the query returns at least one row for the account at that date. With no
// company configuration, or with its switch off, it is false and the query is not run.
bool TDMISBas::CheckContoRitDocs(const QString &AIdContoTP, const QString &AIdConto, TDateTime ADataTest)
{
    if (!ConfigDitta || !ConfigDitta->BBAS00().FlRitenuteDocs())
        return false;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckContoRitenuteDocs"));
    ApriRitenute(q, AIdContoTP, AIdConto, ADataTest);
    TChiudiRitenute chiudi{q};
    return !q->Eof();
}

// Gives the first column of the first row found, or -1 when the account has no row at that date,
// so callers must test for -1 before using it as a row type. Unlike CheckContoRitDocs it does not
// look at the configuration switch.
int TDMISBas::GetTipoRigoRitDocsConto(const QString &AIdContoTP, const QString &AIdConto, TDateTime ADataTest)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLGetTipoRigoRitDocsCF"));
    ApriRitenute(q, AIdContoTP, AIdConto, ADataTest);
    TChiudiRitenute chiudi{q};
    return q->Eof() ? -1 : q->Fields().at(0)->AsInteger();
}

// True when the invoice holds no row other than those of type ATipoRigo, or when at least one of
// the others is new. With two saved rows and the withholding row the answer is false; one more new
// row makes it true. The walk leaves AtRigheDoc at its end, so a caller that needs its position
// must restore it.
bool TDMISBas::RitDocsTestRigheNuove(int ATipoRigo, int ATipoDoc, TDataSet *AtRigheDoc)
{
    if (ATipoDoc != TipoDocRitenute || !AtRigheDoc)
        return false;
    // Account and date come from the row that is current on entry, so they are read before the
    // refresh and the walk move the cursor.
    if (!CheckContoRitDocs(TestoCampo(AtRigheDoc, QStringLiteral("IdClienteTp")),
                           TestoCampo(AtRigheDoc, QStringLiteral("IdCliente")),
                           DataCampo(AtRigheDoc, QStringLiteral("DataDocumento"))))
        return false;
    ApriAggiornaDataSet(*AtRigheDoc);
    // Any new row among those walked asks for the row again, not only the last one walked.
    bool camminato = false;
    bool nuovo = false;
    TField *tipo = AtRigheDoc->FindField(QStringLiteral("TipoRigo"));
    for (AtRigheDoc->First(); !AtRigheDoc->Eof(); AtRigheDoc->Next()) {
        // The withholding row itself does not count: if it did, one just generated would be a new
        // row and would ask for itself again.
        if (tipo && tipo->AsInteger() == ATipoRigo)
            continue;
        camminato = true;
        if (InteroCampo(AtRigheDoc, QStringLiteral("Stato")) == StatoRigoNuovo)
            nuovo = true;
    }
    return !camminato || nuovo;
}

// Selects the row types of the document type that take part in the amount. The withholding's own
// type is left out, otherwise the row would enter the base it is calculated on.
QString TDMISBas::TestoRitDocsListaTR(int ATipoDoc, int ATipoRigo)
{
    return QStringLiteral("SELECT TipoRigo FROM TipiRigoCFG  WHERE FlTipoDocumento = ") + QString::number(ATipoDoc) +
           QStringLiteral(" AND IdCausale = N'' AND FlClasseRigo = 0 AND FlEscludiImporto = 0 ") +
           QStringLiteral(" AND TipoRigo <> ") + QString::number(ATipoRigo);
}

// Turns the row types into a condition for a WHERE clause. An empty result means that no type
// qualifies, and the caller must then skip its query, since the text would leave a dangling AND.
QString TDMISBas::RitDocsListaTR(int ATipoDoc, int ATipoRigo)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Database della ditta non disponibile"));
    // These three types never enter the base, even when the query returns them. Without a company
    // configuration the values compared are 36, 37 and 0.
    const int conai = ConfigDitta ? ConfigDitta->SCON01().TipoRigoConai() : 36;
    const int conaiSA = ConfigDitta ? ConfigDitta->SCON01().TipoRigoConaiSA() : 37;
    const int rae = ConfigDitta ? ConfigDitta->BBAS08().TipoRigoRAE() : 0;
    QString lista;
    QSqlQuery q = db->Esegui(TestoRitDocsListaTR(ATipoDoc, ATipoRigo));
    while (q.next()) {
        const int tipo = q.value(0).toInt();
        if (tipo == conai || tipo == conaiSA || tipo == rae)
            continue;
        lista += QStringLiteral("TipoRigo = ") + QString::number(tipo) + QStringLiteral(" OR ");
    }
    if (lista.isEmpty())
        return QString();
    // Drops the last " OR ", four characters long. Types 1 and 5 give "(TipoRigo = 1 OR TipoRigo =
    // 5)"; the brackets are needed because callers add further conditions with AND, which binds
    // tighter than OR.
    lista.chop(4);
    return QLatin1Char('(') + lista + QLatin1Char(')');
}

// Copies the net amount and its countervalue into the NN fields of the current row.
// RitDocsGestione sums ImportoNN, so a row whose copy is out of date changes the withholding base.
void TDMISBas::RitDocsSistemaRigheDoc(TDataSet *ATRighe, int ATipoDoc)
{
    if (ATipoDoc != TipoDocRitenute || !ATRighe)
        return;
    // A row already being edited or inserted stays open, and posting it is left to the caller;
    // only an edit started here is posted here.
    const bool inModifica = ATRighe->State() == dsEdit || ATRighe->State() == dsInsert;
    if (!inModifica)
        ATRighe->Edit();
    ATRighe->FieldByName(QStringLiteral("ImportoNN"))->SetValue(ATRighe->FieldByName(QStringLiteral("ImportoNetto"))->Value());
    ATRighe->FieldByName(QStringLiteral("ControvaloreNN"))
        ->SetValue(ATRighe->FieldByName(QStringLiteral("ControvaloreN"))->Value());
    if (!inModifica)
        ATRighe->Post();
}

// With "Ritenuta", 4 and 50 the text is "Ritenuta del 4% su 50% dell'imponibile."
QString TDMISBas::DescrizioneRitDocs(const QString &DsAliqDocs, double Aliquota, double PercSoggetto)
{
    return DsAliqDocs + QStringLiteral(" del ") + FloatToStr(Aliquota) + QStringLiteral("% su ") +
           FloatToStr(PercSoggetto) + QStringLiteral("% dell'imponibile.");
}

// Works in three steps: outside generation it removes the earlier withholding rows, then it sums
// the rows that bear the withholding, then it has GeneraRigoRitDocs add the new row if there is a
// base. A failure in the last two steps is shown to the user and returned as false, while one in
// the removal is thrown to the caller.
bool TDMISBas::RitDocsGestione(bool AFlGenera, int ATipoDoc, int ATipoRigo, TDataSet *AtTestaDoc, TDataSet *AtRigheDoc,
                               TDataSet *AtRigheApp, const TXControllaRigheDoc &fnControllaRighe,
                               const TXCalcolaTotMerceDoc &fnCalcolaTotMerce, const TDataSetNotifyEvent &EventoNewRecord)
{
    const bool fattura = ATipoDoc == TipoDocRitenute;
    const QString campoKTesta = fattura ? QStringLiteral("KFattCliT") : QString();
    // The frame reopens the receiving rows and refreshes the source rows only for an invoice being
    // edited; the row's own operation swaps the new-record handler.
    TCorniceRigheGenerate cornice(AFlGenera, ATipoDoc, AtRigheDoc, AtRigheApp, fnCalcolaTotMerce, nullptr,
                                  fattura, fattura);
    bool risultato = true;
    try {
        if (!AFlGenera) {
            TField *tipo = AtRigheApp->FieldByName(QStringLiteral("TipoRigo"));
            // The loop has no step of its own because Delete already brings the following row
            // under the cursor; a Next after it would skip a row. Each of the other branches must
            // therefore call Next itself, or the loop would not end.
            for (AtRigheApp->First(); !AtRigheApp->Eof();) {
                if (tipo->AsInteger() != ATipoRigo) {
                    AtRigheApp->Next();
                    continue;
                }
                const int stato = InteroCampo(AtRigheApp, QStringLiteral("Stato"));
                // Rows already marked are tested first, so that they are neither edited again nor
                // physically deleted.
                if (stato == StatoRigoDaEliminare) {
                    AtRigheApp->Next();
                } else if (stato < StatoRigoNuovo && fattura) {
                    // On an invoice, a row in a state below the new one is only marked, and stays
                    // in the dataset until the save. New rows, and those of other document types,
                    // are deleted at once.
                    AtRigheApp->Edit();
                    AtRigheApp->FieldByName(QStringLiteral("Stato"))->SetAsInteger(StatoRigoDaEliminare);
                    AtRigheApp->Post();
                    AtRigheApp->Next();
                } else {
                    AtRigheApp->Delete();
                }
            }
        }
    } catch (...) {
        // The removal's errors are not the row's: they go to the caller, after the end steps.
        AnnullaModificheDataSet(AtRigheApp);
        throw;
    }

    try {
        const QString lista = RitDocsListaTR(ATipoDoc, ATipoRigo);
        double sommaNN = 0, sommaNetto = 0;
        int numOrdine = 0;
        if (lista.isEmpty()) {
            // No row type bears the withholding: no base, no row.
        } else if (AFlGenera && fattura) {
            const QString tabella = NomeTabellaRigheApp(AtRigheApp);
            TXDatabase *db = DatabaseRigheGenerate(AtRigheApp);
            // During generation the queries are limited to this invoice by its head key. The
            // editing branch below reads its table without that filter.
            const QString chiave = campoKTesta + QStringLiteral(" = ") + QString::number(InteroCampo(AtTestaDoc, campoKTesta));
            // The row goes after the highest order number: with a step of 10, a maximum of 40
            // gives 50. With no rows MAX is null, read as 0, and the number is the step itself.
            numOrdine = NumeroRitenute(db->ValoreSQL(QStringLiteral("SELECT MAX( NumOrdine ) FROM ") + tabella +
                                                     QStringLiteral(" WHERE ") + chiave)) +
                        TNumeriOrdineRighe::Passo;
            QSqlQuery q = db->Esegui(QStringLiteral("SELECT SUM( ImportoNN ), SUM( ImportoNetto ) FROM ") + tabella +
                                     QStringLiteral(" WHERE ") + lista + QStringLiteral(" AND ") + chiave);
            if (q.next()) {
                sommaNN = NumeroRitenute(q.value(0));
                sommaNetto = NumeroRitenute(q.value(1));
            }
        } else if (!AFlGenera && fattura) {
            const QString tabella = NomeTabellaRigheDoc(AtRigheDoc);
            TXDatabase *db = DatabaseRigheGenerate(AtRigheDoc);
            // The maximum also counts the rows marked for deletion, unlike the sums below, so the
            // new number does not collide with one still in the table.
            numOrdine = NumeroRitenute(db->ValoreSQL(QStringLiteral("SELECT MAX( NumOrdine) FROM ") + tabella +
                                                     QStringLiteral(" ORDER BY 1"))) +
                        TNumeriOrdineRighe::Passo;
            // The rows to be deleted at save bear no withholding.
            QSqlQuery q = db->Esegui(QStringLiteral("SELECT SUM( ImportoNN ), SUM( ImportoNetto ) FROM ") + tabella +
                                     QStringLiteral(" WHERE ") + lista + QStringLiteral(" AND Stato <> ") +
                                     QString::number(StatoRigoDaEliminare) + QStringLiteral(" ORDER BY 1"));
            if (q.next()) {
                sommaNN = NumeroRitenute(q.value(0));
                sommaNetto = NumeroRitenute(q.value(1));
            }
        }
        // Both sums must differ from zero, because which one serves as base is known only later,
        // from the account's data. Rows of 100 and -100 cancel out and give no withholding row.
        if (ConfrontaValori(6, sommaNN, 0) != 0 && ConfrontaValori(6, sommaNetto, 0) != 0)
            GeneraRigoRitDocs(ATipoDoc, ATipoRigo, InteroCampo(AtRigheDoc, QStringLiteral("IdMagazzino")), numOrdine,
                              sommaNN, sommaNetto, AtTestaDoc, AtRigheApp, fnControllaRighe, EventoNewRecord);
    } catch (const std::exception &e) {
        // The half-filled row is dropped before the message, so the dataset is not left in edit
        // while the user reads it.
        AnnullaModificheDataSet(AtRigheApp);
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        risultato = false;
    }
    // Reached after a success and after a failure already reported, so the end steps run in both
    // cases.
    cornice.Termina();
    return risultato;
}

// What depends on the current row is read first, then the row is appended and filled, priced from
// the account's rate, and handed to CompletaRigoGenerato with the calculation and check to run.
void TDMISBas::GeneraRigoRitDocs(int TipoDoc, int TipoRigo, int IdMagazzino, int NumOrdine, double ImportoNNDoc,
                                 double ImportoNettoDoc, TDataSet *tTesta, TDataSet *tRighe,
                                 const TXControllaRigheDoc &fnControllaRighe, const TDataSetNotifyEvent &EventoNewRecord)
{
    const bool fattura = TipoDoc == TipoDocRitenute;
    QString tipoConto, conto;
    TContiRigoGenerato conti;
    TDateTime inizioComp = 0, fineComp = 0;
    if (fattura) {
        tipoConto = TestoCampo(tTesta, QStringLiteral("IdClienteTp"));
        conto = TestoCampo(tTesta, QStringLiteral("IdCliente"));
        conti.Contropartita = ConfigDitta && ConfigDitta->SVEN01().FlGesContropart();
        // These dates come from the row current on entry, so they must be read before Last and
        // Append move off it.
        inizioComp = DataCampo(tRighe, QStringLiteral("DataInizioComp"));
        fineComp = DataCampo(tRighe, QStringLiteral("DataFineComp"));
        TXlkTable *causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausFattCli")) : nullptr;
        // The accounts of the invoice's causale are only gathered here and passed on at the end;
        // if it is not found they keep their initial values.
        if (causali && causali->Locate(QStringLiteral("IdCausale"), TestoCampo(tTesta, QStringLiteral("IdCausale")), {})) {
            conti.IdConto = TestoCampo(causali, QStringLiteral("IdConto"));
            conti.IdContoCCR = TestoCampo(causali, QStringLiteral("IdContoCCR"));
            conti.IdCommessa = TestoCampo(causali, QStringLiteral("IdCommessa"));
            conti.IdVoceCR = TestoCampo(causali, QStringLiteral("IdVoceCR"));
        }
    }

    // Must come before Append, which is what fires the new-record handler, and lasts until the
    // method ends.
    TScambioNewRecord scambio(tRighe, EventoNewRecord);
    if (dynamic_cast<TXTable *>(tRighe))
        tRighe->Last();

    const QString divisa = TestoCampo(tTesta, QStringLiteral("IdDivisa"));
    const TDateTime data = DataCampo(tTesta, QStringLiteral("DataDocumento"));
    // The price is rounded to the decimals of the default value format, replaced by those of the
    // invoice's currency when that is foreign at the document date and found in the lookup.
    int decimali = Formati().GetDecimali(fnValoreIT);
    if (IsDivisaEstera(divisa, data)) {
        int valore = 0, prezzo = 0;
        TDataSet *divise = ContestoRigheDoc() ? ContestoRigheDoc()->LkDivise() : nullptr;
        if (divise && LeggiDecimaliDivisa(*divise, divisa, valore, prezzo))
            decimali = valore;
    }

    tRighe->Append();
    // The head's key, when the caller's new-record handler has not set it.
    if (TField *k = fattura ? tRighe->FindField(QStringLiteral("KFattCliT")) : nullptr; k && k->AsInteger() == 0)
        k->SetAsInteger(InteroCampo(tTesta, QStringLiteral("KFattCliT")));
    // Set after Append, so these values prevail over those the new-record handler may have
    // written. With a quantity of 1, the price is the whole withholding.
    tRighe->FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(NumOrdine);
    tRighe->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(TipoRigo);
    tRighe->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(1);
    if (TField *f = tRighe->FindField(QStringLiteral("IdMagazzino")))
        f->SetAsInteger(IdMagazzino);
    // A zero date means that none was read, and the field keeps what the new row already has.
    if (inizioComp != 0)
        tRighe->FieldByName(QStringLiteral("DataInizioComp"))->SetAsDateTime(inizioComp);
    if (fineComp != 0)
        tRighe->FieldByName(QStringLiteral("DataFineComp"))->SetAsDateTime(fineComp);

    bool trovata = false;
    bool noScontiTesta = false;
    {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLGetInfoRitDocs"));
        ApriRitenute(q, tipoConto, conto, data);
        TChiudiRitenute chiudi{q};
        trovata = !q->Eof();
        if (trovata) {
            const QString voce = TestoCampo(q, QStringLiteral("IdVoceRecuperoAliqDocs"));
            TXlkTable *voci = FDataSet->Lookup(QStringLiteral("lkVociRecupero"));
            if (!voce.isEmpty() && voci && voci->Locate(QStringLiteral("IdVoceRecupero"), voce, {})) {
                const QString iva = TestoCampo(voci, QStringLiteral("IdIva"));
                TField *campoIva = tRighe->FieldByName(QStringLiteral("IdIva"));
                // For a "CL" account the IVA code goes through the sales rule and replaces the one
                // on the row; for other accounts the code of the voce only fills an empty field.
                if (tipoConto.trimmed().compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0)
                    campoIva->SetAsString(AssegnaCodiceIvaRigoNoProdDocVendita(iva, TipoDoc, TipoRigo, tTesta));
                else if (campoIva->AsString().isEmpty())
                    campoIva->SetAsString(iva);
                // These values overwrite those on the row even when the voce has them blank; a
                // field the dataset lacks is skipped.
                for (const char *c : {"IdTipoRicavo", "IdConto", "IdContoCCR", "IdVoceCR", "IdCommessa"})
                    if (TField *f = tRighe->FindField(QLatin1String(c)))
                        f->SetAsString(TestoCampo(voci, QLatin1String(c)));
                if (TField *f = tRighe->FindField(QStringLiteral("IdContoTp")))
                    f->SetAsString(QStringLiteral("SC"));
            }
            noScontiTesta = InteroCampo(q, QStringLiteral("FlNoScontiTesta")) != 0;
            // The account's flag picks the base: ImportoNetto when it is set, ImportoNN otherwise.
            const double base = noScontiTesta ? ImportoNettoDoc : ImportoNNDoc;
            const double imponibile = base * NumeroCampo(q, QStringLiteral("PercSoggettoAliqDocs")) / 100;
            // With a base of 1000, 50 percent subject and a rate of 4, the taxable part is 500 and
            // the withholding 20; a SegnoSconto of -1 makes the price -20. Rounding comes last, on
            // the finished product.
            tRighe->FieldByName(QStringLiteral("Prezzo"))
                ->SetAsFloat(Arrotonda(decimali, NumeroCampo(q, QStringLiteral("AliquotaRitDocs")) * imponibile / 100 *
                                                     ApplConfig.SegnoSconto));
            const QString testo = DescrizioneRitDocs(TestoCampo(q, QStringLiteral("DsAliqDocs")),
                                                     NumeroCampo(q, QStringLiteral("AliquotaRitDocs")),
                                                     NumeroCampo(q, QStringLiteral("PercSoggettoAliqDocs")));
            TField *descrizione = tRighe->FieldByName(QStringLiteral("Descrizione"));
            const int misura = descrizione->Size();
            // A text that reaches the field size is split. With a size of 10 and 12 characters,
            // the first 9 go to Descrizione and the other 3 to Note02, which takes at most 10;
            // what exceeds both is dropped. A size of zero or less counts as no limit.
            if (misura <= 0 || testo.size() < misura) {
                descrizione->SetAsString(testo);
            } else {
                descrizione->SetAsString(testo.left(misura - 1));
                tRighe->FieldByName(QStringLiteral("Note02"))->SetAsString(testo.mid(misura - 1, misura));
            }
        }
    }

    // Follows the choice of base: true goes with ImportoNN, false with ImportoNetto or when no
    // rate was found. The two must stay in step, or the head discounts would be counted twice or
    // not at all.
    const bool scontiTesta = trovata && !noScontiTesta;
    // The calculation is passed as a function that captures the local variables by reference, so
    // it must not be kept beyond this call.
    CompletaRigoGenerato(this, TipoDoc, tTesta, tRighe, conti, nullptr,
                         [&] { CalcolaImportiRigo(tTesta, tRighe, TipoDoc, QStringLiteral("KFattCliT"),
                                                  QStringLiteral("KFattCliR"), scontiTesta); },
                         fnControllaRighe);
}
