// The texts of a document: the e-mail addresses its prints go to, the wording of its destination
// and of a free delivery address, the print notes of the document and of a delivered product, the
// description of an expense-recovery item, a reference placed on a row, and the two checks on the
// document's account (destinations, VAT number or tax code for invoicing).
#include "documents/services/dmis_bas.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sbas01.h"
#include "context/dmi_base.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/tipi_database.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QVariant>
#include <functional>

namespace
{
// Separates the lines of a free delivery address and the notes that are joined together.
// RigaConsegna reduces it to a plain line feed before splitting, so a text stored with either line
// ending is read the same way.
const QString CRLFTesti = QStringLiteral("\r\n");

// The statement of the query a print runs on, and its connection; false when it has none.
bool SQLStampa(TDataSet *Q, TXDatabase *&db, QString &sql, TParams *&params)
{
    // The two dataset kinds tried here expose a statement with its parameters. The params pointer
    // refers into the dataset itself, so it holds good as long as Q does. A null Q fails both
    // casts and ends in false.
    if (auto *s = dynamic_cast<TXSQLDataSet *>(Q)) {
        db = s->SQLConnection();
        sql = s->CommandText();
        params = &s->Params;
        return db != nullptr;
    }
    if (auto *x = dynamic_cast<TXDataSet *>(Q)) {
        db = x->Database();
        sql = x->CommandText();
        params = &x->Params();
        return db != nullptr;
    }
    return false;
}

// The account the print's rows name, with the destination of the first row; false when the rows
// name more than one account (no single recipient) or there are none.
bool ContoStampa(TDataSet *Q, const QString &campoTp, const QString &campoConto, int FlTipoDocumento, bool ammPerTutti,
                 QString &tp, QString &conto, int &destinazione)
{
    TXDatabase *db = nullptr;
    QString sql;
    TParams *params = nullptr;
    if (!SQLStampa(Q, db, sql, params))
        return false;
    // The statement runs again on a dataset of its own, with the print's parameter values, so
    // walking the rows to the end does not move the cursor the print is using.
    TXSQLDataSet q;
    q.SetSQLConnection(db);
    q.SetCommandText(sql);
    q.Params.AssignValues(*params);
    q.Open();
    if (q.Eof())
        return false;
    // Account fields the print does not have are an error, as any other: no address.
    TField *fTp = q.FieldByName(campoTp);
    TField *fConto = q.FieldByName(campoConto);
    tp = fTp->AsString();
    conto = fConto->AsString();
    // Zero stands for no particular destination: it remains when the document type is negative or
    // the print has neither destination field.
    destinazione = 0;
    if (FlTipoDocumento >= 0) {
        // For these types the administrative destination comes first. With IdDestinazioneAmm 7 and
        // IdDestinazione 3, type 2 gives 7 and type 14 gives 3; with ammPerTutti type 14 gives 7
        // as well. An administrative destination of 0 falls back to IdDestinazione.
        const bool amm = ammPerTutti || FlTipoDocumento == 0 || FlTipoDocumento == 1 || FlTipoDocumento == 2 ||
                         FlTipoDocumento == 4;
        TField *fAmm = q.FindField(QStringLiteral("IdDestinazioneAmm"));
        TField *fDest = q.FindField(QStringLiteral("IdDestinazione"));
        if (amm && fAmm && fAmm->AsInteger() > 0)
            destinazione = fAmm->AsInteger();
        else if (fDest)
            destinazione = fDest->AsInteger();
    }
    // The field pointers follow the cursor, so they read the current row, while tp and conto keep
    // the values of the first. The walk stops at the first row that differs.
    for (; !q.Eof(); q.Next())
        if (fTp->AsString() != tp || fConto->AsString() != conto)
            return false;
    return true;
}

// Null when the accounting services are not there, so both callers test the pointer before asking
// for an address.
IDMIBIdm *RecapitiEMail()
{
    IServiziContabilita *c = ServiziContabilita();
    return c ? c->Idm() : nullptr;
}

// The free address's lines by name (the value after the first "=").
QString RigaConsegna(const QString &testo, const QString &nome)
{
    // Both line endings are accepted, and the first line with the wanted name wins. A name that is
    // not found gives an empty text, the same as a name without a value.
    const QStringList righe = QString(testo).replace(CRLFTesti, QStringLiteral("\n")).split(QLatin1Char('\n'));
    for (const QString &r : righe) {
        // The test for more than 0 drops lines without "=" and lines with nothing before it.
        // Splitting at the first "=" lets a value contain others: "Indirizzo=Via A=B" gives "Via
        // A=B".
        const int uguale = r.indexOf(QLatin1Char('='));
        if (uguale > 0 && r.left(uguale).compare(nome, Qt::CaseInsensitive) == 0)
            return r.mid(uguale + 1);
    }
    return QString();
}

// A value of the free address on one line: a line break would start a line of its own.
QString ValoreConsegna(const QString &v)
{
    QString r = v;
    // The CR LF pair is replaced before the single characters, so it becomes one space and not
    // two: "Via A\r\nScala B" gives "Via A Scala B".
    r.replace(CRLFTesti, QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return r;
}

// Closes the query before changing its text, because the named queries of the module are used
// again from call to call. The callback runs after the statement is set, since it looks the
// parameters up by the names written there. The query is left open for the caller to read and
// close.
void ApriConParametri(TXSQLDataSet *q, const QString &sql, const std::function<void(TParams &)> &valori)
{
    q->Close();
    q->SetCommandText(sql);
    valori(q->Params);
    q->Open();
}

// Closes the query at the end of the scope, on early returns and exceptions too. It does not own
// the dataset, which must outlive it.
struct TChiudiTesti {
    TXSQLDataSet *Q;
    ~TChiudiTesti() { Q->Close(); }
};
} // namespace

// Asks the accounting services for the address of the single account named by the print, then
// tries the lookups of provisional accounts. Rows with mixed accounts, no rows or an error all
// give an empty text, so a caller cannot tell these cases apart.
QString TDMISBas::GetEMailAddressDaStampaDocs(TDataSet *Q, const QString &IdContoTp, const QString &IdConto,
                                              int FlTipoDocumento)
{
    try {
        QString tp, conto;
        int destinazione = 0;
        if (!ContoStampa(Q, IdContoTp, IdConto, FlTipoDocumento, false, tp, conto, destinazione))
            return QString();
        QString indirizzo;
        if (IDMIBIdm *idm = RecapitiEMail())
            indirizzo = idm->GetIndirizzoEMail(tp, conto, destinazione, FlTipoDocumento);
        if (indirizzo.isEmpty()) {
            // The second attempt covers two pairs: type 4 with account type "CP" and type 14 with
            // "FP". For other pairs the lookup name stays empty and so does the address.
            QString lookup;
            if (FlTipoDocumento == 4 && tp.compare(QLatin1String("CP"), Qt::CaseInsensitive) == 0)
                lookup = QStringLiteral("LkClientiProvv");
            else if (FlTipoDocumento == 14 && tp.compare(QLatin1String("FP"), Qt::CaseInsensitive) == 0)
                lookup = QStringLiteral("lkFornitoriProvv");
            if (!lookup.isEmpty()) {
                TXlkTable *lk = FDataSet->Lookup(lookup);
                if (!lk->Active())
                    lk->Open();
                // The account type was settled by the choice of the lookup, so the code alone is
                // searched. EMail is preferred; EMailPEC is read when the first is empty.
                if (lk->Locate(QStringLiteral("IdConto"), conto, {})) {
                    indirizzo = TestoCampo(lk, QStringLiteral("EMail"));
                    if (indirizzo.isEmpty())
                        indirizzo = TestoCampo(lk, QStringLiteral("EMailPEC"));
                }
            }
        }
        return indirizzo;
    } catch (const std::exception &) {
        // An address that cannot be found never stops a print.
        return QString();
    }
}

// Passes true for ammPerTutti, so an administrative destination greater than 0 wins for every
// document type from 0 up, unlike in GetEMailAddressDaStampaDocs. There is no second attempt on
// the lookups: without the accounting services the copy address is empty.
QString TDMISBas::GetEMailAddressCCDaStampaDocs(TDataSet *Q, const QString &IdContoTp, const QString &IdConto,
                                                int FlTipoDocumento)
{
    try {
        QString tp, conto;
        int destinazione = 0;
        if (!ContoStampa(Q, IdContoTp, IdConto, FlTipoDocumento, true, tp, conto, destinazione))
            return QString();
        IDMIBIdm *idm = RecapitiEMail();
        return idm ? idm->GetIndirizzoEMailCC(tp, conto, destinazione, FlTipoDocumento) : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

// TipoOp 0 gives a short name and 1 the full address over several lines. FlTipoDest decides the
// source: 1 is a coded destination of the account, 2 the free text in ConsegnaMerce. Other values
// of either, or a null dataset, give an empty text.
QString TDMISBas::LeggiDatiDestinazioneDoc(int TipoOp, const QString &CodContoTp, const QString &CodConto, TDataSet *dsDati,
                                           const QString &NomeCampoRagioneSocialeDest)
{
    if (!dsDati || (TipoOp != 0 && TipoOp != 1))
        return QString();
    const int tipoDest = InteroCampo(dsDati, QStringLiteral("FlTipoDest"));
    // The caller's field name matters just for the short form of a coded destination; the full
    // form reads the name from the lookup.
    const QString campoRS = NomeCampoRagioneSocialeDest.isEmpty() ? QStringLiteral("RagioneSociale") : NomeCampoRagioneSocialeDest;
    if (tipoDest == 1) {
        // With id 12 and the name "Magazzino Nord" the short form is "12-Magazzino Nord". An id of
        // 0 means that no destination was chosen.
        const int id = InteroCampo(dsDati, QStringLiteral("IdDestinazione"));
        if (id == 0)
            return QString();
        if (TipoOp == 0)
            return QString::number(id) + QLatin1Char('-') + TestoCampo(dsDati, campoRS);
        TXlkTable *lk = DMIBase ? DMIBase->Lookup(QStringLiteral("lkDestinazioni")) : nullptr;
        if (!lk)
            return QString();
        if (!lk->Active())
            lk->Open();
        // The destination is searched together with its account, so a number that belongs to
        // another account is not taken. If the account passed in does not match, the result is
        // empty.
        if (!lk->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"), QVariantList{CodContoTp, CodConto, id}, {}))
            return QString();
        // The layout is fixed at four lines: number and name, additional data, address, then
        // postal code, town and province. An empty field still keeps its line or its space, so the
        // position of the others does not change.
        return QString::number(id) + QLatin1Char('-') + TestoCampo(lk, QStringLiteral("RagioneSociale")) + QLatin1Char('\n') +
               TestoCampo(lk, QStringLiteral("DatiAggiuntivi")) + QLatin1Char('\n') + TestoCampo(lk, QStringLiteral("Indirizzo")) +
               QLatin1Char('\n') + TestoCampo(lk, QStringLiteral("IdCap")) + QLatin1Char(' ') +
               TestoCampo(lk, QStringLiteral("Localita")) + QLatin1Char(' ') + TestoCampo(lk, QStringLiteral("IdProvincia"));
    }
    if (tipoDest == 2) {
        // The text holds "name=value" lines such as SetConsegnaMerce writes. Here the name comes
        // without a number in front, as a free address has no id.
        const QString testo = TestoCampo(dsDati, QStringLiteral("ConsegnaMerce"));
        if (TipoOp == 0)
            return RigaConsegna(testo, QStringLiteral("RagioneSociale"));
        return RigaConsegna(testo, QStringLiteral("RagioneSociale")) + QLatin1Char('\n') +
               RigaConsegna(testo, QStringLiteral("DatiAggiuntivi")) + QLatin1Char('\n') +
               RigaConsegna(testo, QStringLiteral("Indirizzo")) + QLatin1Char('\n') + RigaConsegna(testo, QStringLiteral("IdCAP")) +
               QLatin1Char(' ') + RigaConsegna(testo, QStringLiteral("Localita")) + QLatin1Char(' ') +
               RigaConsegna(testo, QStringLiteral("IdProvincia"));
    }
    return QString();
}

// Builds the text that LeggiDatiDestinazioneDoc reads back when FlTipoDest is 2. The names before
// "=" are a stored format: changing one here alone would make RigaConsegna return an empty text
// for it. Names are written even when their value is empty.
QString TDMISBas::SetConsegnaMerce(const tConsegnaMerce &AParamConsegnaMerce)
{
    const tConsegnaMerce &c = AParamConsegnaMerce;
    const QStringList righe = {
        QStringLiteral("RagioneSociale=") + ValoreConsegna(c.RagioneSociale),
        QStringLiteral("DatiAggiuntivi=") + ValoreConsegna(c.DatiAggiuntivi),
        QStringLiteral("Indirizzo=") + ValoreConsegna(c.Indirizzo),
        QStringLiteral("IdCAP=") + ValoreConsegna(c.IdCAP),
        QStringLiteral("Localita=") + ValoreConsegna(c.Localita),
        QStringLiteral("IdProvincia=") + ValoreConsegna(c.IdProvincia),
        QStringLiteral("Nazione=") + ValoreConsegna(c.Nazione),
        QStringLiteral("Indirizzo2=") + ValoreConsegna(c.Indirizzo2),
    };
    return righe.join(CRLFTesti);
}

// True means that the caller may go on: the check is switched off in the configuration, the
// account has no usable destinations, or the user answered yes. A missing configuration counts as
// switched off.
bool TDMISBas::ControllaDestinazioni(const QString &IdContoTp, const QString &IdConto, TDateTime DataCtrl)
{
    if (!ConfigDitta || !ConfigDitta->SBAS01().FlCheckDestinazione())
        return true;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckDestinazioni"));
    // Counts the usable destinations of the account. FlUtilizzo 0 has no time limit; 1 counts
    // while DataObsoleto is not before DataCtrl, so with plain dates a destination that ends on 31
    // March counts on that day and not on 1 April.
    ApriConParametri(q,
                     QStringLiteral("SELECT COUNT( * )\nFROM Destinazioni\nWHERE FlTipo = 0\n AND IdContoTp = :IdContoTp\n"
                                    " AND IdConto = :IdConto\n AND ( FlUtilizzo = 0 OR ( FlUtilizzo = 1 AND DataObsoleto >= "
                                    ":DataCtrl ) )"),
                     [&](TParams &p) {
                         p.ParamByName(QStringLiteral("IdContoTp")).SetAsString(IdContoTp);
                         p.ParamByName(QStringLiteral("IdConto")).SetAsString(IdConto);
                         p.ParamByName(QStringLiteral("DataCtrl")).SetAsDateTime(DataCtrl);
                     });
    TChiudiTesti chiudi{q};
    const int numero = q->Eof() ? 0 : q->Fields().at(0)->AsInteger();
    if (numero == 0)
        return true;
    // Account type "FO" gets the wording for suppliers and the others the one for customers. The
    // count found above fills the %1.
    const QString testo = IdContoTp.compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("Attenzione il fornitore ha %1 provenienze e non ne è stata specificata nessuna")
                              : QStringLiteral("Attenzione il cliente ha %1 destinazioni e non ne è stata specificata nessuna");
    return MostraMessaggio(testo.arg(numero) + QStringLiteral(". Proseguo ?"), mtConfirmation, mbYes | mbNo, 1) == mrYes;
}

// The form for callers that want the operation stopped: it turns the message of the other overload
// into an EXError.
void TDMISBas::CheckCodicePerFatturazione(const QString &ATipoConto, const QString &AConto)
{
    QString errore;
    if (!CheckCodicePerFatturazione(ATipoConto, AConto, errore))
        throw EXError(errore);
}

// Leaves the decision to the caller. AErrore is written on failure alone, so after a true result
// it still holds what it held before.
bool TDMISBas::CheckCodicePerFatturazione(const QString &ATipoConto, const QString &AConto, QString &AErrore)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckCodicePerFatturazione"));
    ApriConParametri(q,
                     QStringLiteral("SELECT IdISO, PartitaIVA, CodiceFiscale\nFROM PianoConti\nWHERE IdContoTp = :IdContoTP AND "
                                    "IdConto = :IdConto"),
                     [&](TParams &p) {
                         p.ParamByName(QStringLiteral("IdContoTP")).SetAsString(ATipoConto);
                         p.ParamByName(QStringLiteral("IdConto")).SetAsString(AConto);
                     });
    TChiudiTesti chiudi{q};
    // The account must exist, and then a blank IdISO is enough. With "IT" there, at least one of
    // PartitaIVA and CodiceFiscale must be filled. Values made of spaces count as blank because of
    // the trimming.
    const bool valido = !q->Eof() && (TestoCampo(q, QStringLiteral("IdISO")).trimmed().isEmpty() ||
                                      !TestoCampo(q, QStringLiteral("PartitaIVA")).trimmed().isEmpty() ||
                                      !TestoCampo(q, QStringLiteral("CodiceFiscale")).trimmed().isEmpty());
    if (valido)
        return true;
    AErrore = QStringLiteral("Partita IVA e codice fiscale non presenti per il conto %1 - %2").arg(ATipoConto, AConto);
    return false;
}

QString TDMISBas::TestoXSQLLeggiNoteDoc(bool SQLServer)
{
    // A type of -1 and an empty IdCausale in the table apply to any document. BETWEEN includes
    // both end dates. The ordering decides in which sequence LeggiNoteDocumento joins the notes.
    const QString select = QStringLiteral("SELECT Note\nFROM CfgNoteStampaDocs\n"
                                          "WHERE ( FlTipoDocumento = -1 OR FlTipoDocumento = @FlTipoDocumento )\n"
                                          " AND ( IdCausale = '' OR IdCausale = @IdCausale )\n"
                                          " AND @DataStampa BETWEEN DataInizio AND DataFine\n"
                                          "ORDER BY DataFine, DataInizio, Progressivo");
    // Both forms use the same three parameter names, so the caller fills them in the same way
    // whatever the database.
    if (SQLServer)
        return QStringLiteral("DECLARE @FlTipoDocumento int\nDECLARE @IdCausale Nvarchar( 3 )\nDECLARE @DataStampa datetime\n"
                              "SET @FlTipoDocumento = :FlTipoDocumento\nSET @IdCausale = :IdCausale\n"
                              "SET @DataStampa = :DataStampa\n") +
               select;
    // Without batches: each variable is its parameter.
    return QString(select).replace(QLatin1Char('@'), QLatin1Char(':'));
}

// Starts from the note already on the document and appends the configured notes that match type,
// reason code and print date. Nothing is written back to the document.
QString TDMISBas::LeggiNoteDocumento(int FlTipoDocumento, const QString &IdCausale, TDateTime DataStampa,
                                     const QString &NoteStampa)
{
    QString note = NoteStampa;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiNoteDoc"));
    // Without a connection to ask, the form with plain parameters is chosen.
    const bool sqlServer = q->SQLConnection() && q->SQLConnection()->TipoDataBase() == tdbSQLServer;
    ApriConParametri(q, TestoXSQLLeggiNoteDoc(sqlServer), [&](TParams &p) {
        p.ParamByName(QStringLiteral("FlTipoDocumento")).SetAsInteger(FlTipoDocumento);
        p.ParamByName(QStringLiteral("IdCausale")).SetAsString(IdCausale);
        p.ParamByName(QStringLiteral("DataStampa")).SetAsDateTime(DataStampa);
    });
    TChiudiTesti chiudi{q};
    for (; !q->Eof(); q->Next()) {
        const QString n = TestoCampo(q, QStringLiteral("Note"));
        // Empty notes are skipped before the separator is added, so they leave no blank lines.
        // Starting from "A" with the notes "" and "B", the result is "A\r\nB"; starting from an
        // empty text it is "B".
        if (n.isEmpty())
            continue;
        if (!note.isEmpty())
            note += CRLFTesti;
        note += n;
    }
    return note;
}

// Gives the note of a delivered product, in the requested language when there is one. The
// configuration can switch this off, but a missing configuration does not: the note is then read.
QString TDMISBas::LeggiNoteDaProdottoEvaso(const QString &AIdProdotto, int AIdLingua)
{
    if (ConfigDitta && !ConfigDitta->SBAS01().FlAssNoteProdEva())
        return QString();
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiNoteProdotto"));
    ApriConParametri(q, QStringLiteral("SELECT Note\nFROM Articoli\nWHERE IdProdotto = :IdProdotto AND FlNoteFisse = 0"),
                     [&](TParams &p) { p.ParamByName(QStringLiteral("IdProdotto")).SetAsString(AIdProdotto); });
    QString note;
    {
        // The inner block closes the first query before the one for the language opens. A product
        // that is not found, or whose FlNoteFisse is not 0, ends here, so its translation is not
        // looked for either.
        TChiudiTesti chiudi{q};
        if (q->Eof())
            return QString();
        note = TestoCampo(q, QStringLiteral("Note"));
    }
    if (AIdLingua > 0) {
        TXSQLDataSet *l = FDataSet->SQL(QStringLiteral("XSQLLeggiNoteProdottoLingua"));
        ApriConParametri(l,
                         QStringLiteral("SELECT Note\nFROM DescrLingua\nWHERE Tabella = 'Articoli'\n AND Codice = :IdProdotto\n"
                                        " AND IdLingua = :IdLingua"),
                         [&](TParams &p) {
                             p.ParamByName(QStringLiteral("IdProdotto")).SetAsString(AIdProdotto);
                             p.ParamByName(QStringLiteral("IdLingua")).SetAsInteger(AIdLingua);
                         });
        TChiudiTesti chiudi{l};
        // A translation replaces the base note when it has text; a missing or empty one leaves the
        // base note in place.
        if (!l->Eof() && !TestoCampo(l, QStringLiteral("Note")).isEmpty())
            note = TestoCampo(l, QStringLiteral("Note"));
    }
    return note;
}

// Prefers the description in the requested language, even over a DsVoceBase passed in. The base
// text comes from the caller or, if that is empty, from the lookup; an unknown IdVoce with no
// translation gives an empty text.
QString TDMISBas::LeggiDsVoceRecupero(const QString &IdVoce, int IdLingua, const QString &DsVoceBase)
{
    QString base = DsVoceBase;
    if (base.isEmpty()) {
        TXlkTable *lk = FDataSet->Lookup(QStringLiteral("lkVociRecupero"));
        if (!lk->Active())
            lk->Open();
        if (lk->Locate(QStringLiteral("IdVoceRecupero"), IdVoce, {}))
            base = TestoCampo(lk, QStringLiteral("DsVoceRecupero"));
    }
    if (IdLingua != 0) {
        if (IServiziRegistri *r = ServiziRegistri()) {
            const QString lingua = r->LeggiDescrizioneLingua(QStringLiteral("VociRecupero"), IdVoce, IdLingua);
            if (!lingua.isEmpty())
                return lingua;
        }
    }
    return base;
}

void TDMISBas::AssegnaRiferimentoARigoDocumento(short TipoDoc, TDataSet *Righe, const QString &Riferimento)
{
    if (!Righe)
        throw EXError(QStringLiteral("Righe documento non indicate"));
    // A row already being edited or inserted is left in that state, which keeps its pending
    // values. The method does not post, so saving the row is up to the caller.
    if (Righe->State() != dsEdit && Righe->State() != dsInsert)
        Righe->Edit();
    // A field shorter than the text keeps what it can hold; the rest reaches the notes.
    auto scrivi = [Righe](const QString &campo, const QString &testo) {
        // A size of 0 is taken as no limit. A text of 15 characters in a field of 10 keeps its
        // first 10.
        TField *f = Righe->FieldByName(campo);
        f->SetAsString(f->Size() > 0 && testo.size() > f->Size() ? testo.left(f->Size()) : testo);
    };
    scrivi(QStringLiteral("Descrizione"), Riferimento);
    if (Riferimento.size() <= 60)
        return;
    // The remainder starts from the 61st character: a reference of 75 characters leaves 15 for the
    // notes, and one of exactly 60 has already returned.
    const QString resto = Riferimento.mid(60);
    QStringList campi;
    // The type decides which notes fields receive the remainder. They get the same text, each cut
    // to its own size, and not successive pieces of it; whatever they held before is replaced. A
    // type that is not listed has no notes field written.
    switch (TipoDoc) {
    case 0:
    case 3:
    case 10: campi = {QStringLiteral("Note01"), QStringLiteral("Note02")}; break;
    case 1:
    case 11: campi = {QStringLiteral("Note02")}; break;
    case 2:
    case 12: campi = {QStringLiteral("NoteOrdine"), QStringLiteral("Note01"), QStringLiteral("Note02")}; break;
    case 6: campi = {QStringLiteral("Note01")}; break;
    case 16: campi = {QStringLiteral("Note"), QStringLiteral("Note01"), QStringLiteral("Note02")}; break;
    default: break;
    }
    for (const QString &c : campi)
        scrivi(c, resto);
}
