// Public-contract references of supplier documents (module BNAP) and the SEPA text check. A
// supplier who must deliver a certificate has each posted invoice's journal entry attached to a
// monthly reference of his; a blocked reference stops the payment of the entry's instalments until
// the certificate arrives. The rows go into the caller's datasets inside the caller's posting
// transaction; the block and the deletions are single statements on the same connection.
#include "accounting/partite/dmib_pcf.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bnap01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

namespace
{
// Links supplier documents to public-contract references, blocks their instalments, removes the
// links again, and separately adapts text to the SEPA character set. NAP_CreaRiferimentiFor runs
// the whole path: module and supplier checks, search for an existing reference, configured mode,
// head row, detail row, then the blocking statement. NAP_EliminaRiferimentiFor works the other
// way, details first and then the head if nothing hangs from it any more. The queries are named
// datasets of the module, obtained through PreparaNAP, which must run before their parameters are
// set. With the module off, creation and deletion do nothing and still report success.
bool ModuloNAPAttivo() { return ModuloAttivo(QStringLiteral("BNAP")); }

// A column the dataset lacks reads like a NULL one, as 0. The callers take that 0 as "no
// reference" or "not blocked".
int InteroNAP(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The statement's first row's column as a whole number, 0 for no row or NULL; closed on every path.
int PrimoInteroNAP(TXSQLDataSet *q, const char *campo)
{
    q->Open();
    int v = 0;
    try {
        if (!q->Eof())
            v = InteroNAP(q, campo);
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return v;
}

// Gives back a closed dataset that has a connection, ready for parameters or a new command text.
// The cast yields null both for an unknown name and for a dataset of another class, so the two
// share one error. The dataset stays the module's and is reused by later calls.
TXSQLDataSet *PreparaNAP(TDMIBPCF *m, const char *nome)
{
    auto *q = dynamic_cast<TXSQLDataSet *>(m->DataSet(QLatin1String(nome)));
    if (!q)
        throw EXError(QStringLiteral("Dataset non trovato: ") + QLatin1String(nome));
    q->Close();
    if (!q->SQLConnection())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    return q;
}

// Key "FlAggiornaPagSospeso" of BNAP 00: from the company context's configuration dataset, else
// (a headless caller) from the configuration store.
QString AggiornaPagSospesoNAP()
{
    // Stays empty when neither source exists, which the caller's comparison with "2" treats as no
    // update.
    QString valore;
    if (DMIBase)
        if (TDataSet *t = DMIBase->DataSet(QStringLiteral("tConfigurazioni"))) {
            LeggiVariabileConfig(t, QStringLiteral("BNAP"), QStringLiteral("00"), QStringLiteral("FlAggiornaPagSospeso"),
                                 valore);
            // The context's dataset settles the matter even when it yields an empty value; the
            // store is not asked as a second chance.
            return valore;
        }
    if (ConfigDitta)
        valore = ConfigDitta->GetConfigVar(QStringLiteral("BNAP"), QStringLiteral("00"),
                                           QStringLiteral("FlAggiornaPagSospeso"), QString()).trimmed();
    return valore;
}

// The SEPA set: letters, digits, blank and the punctuation the payment files take.
bool CarattereSEPA(QChar c)
{
    // Compared by code unit against ASCII ranges, because a general letter test would also accept
    // accented and non-Latin letters.
    const ushort u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    switch (u) {
    case ' ':
    case '\'':
    case '(':
    case ')':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case '?':
    case '_': return true;
    default: return false;
    }
}
} // namespace

// Two texts for one deletion, since SQLite has no DELETE with a table alias before FROM. Both use
// the same parameter names, so the caller binds them alike whichever text is chosen.
QString TDMIBPCF::SQLNAPMovimentiDElimina(bool SQLite)
{
    if (SQLite)
        return QStringLiteral("DELETE FROM NAPMovimentiD WHERE FlTipoDocumento = :FlTipoDocumento AND KTestaDoc = :KTesta");
    return QStringLiteral("DELETE D\nFROM NAPMovimentiD D\nWHERE D.FlTipoDocumento = :FlTipoDocumento \n"
                          "AND D.KTestaDoc = :KTesta");
}

// Deletes the head only when no detail refers to it. The second text gets there through the outer
// join: a head without details comes out with NULL detail columns, and the test on FlTipoDocumento
// keeps just that case.
QString TDMIBPCF::SQLNAPMovimentiTElimina(bool SQLite)
{
    if (SQLite)
        return QStringLiteral("DELETE FROM NAPMovimentiT WHERE KRifAppalto = :KRifAppalto AND NOT EXISTS (SELECT 1 FROM "
                              "NAPMovimentiD D WHERE D.KRifAppalto = NAPMovimentiT.KRifAppalto)");
    return QStringLiteral("DELETE T\nFROM NAPMovimentiT T\nLEFT JOIN NAPMovimentiD D ON D.KRifAppalto = T.KRifAppalto\n"
                          "WHERE T.KRifAppalto = :KRifAppalto \nAND D.FlTipoDocumento IS NULL");
}

// True also when the module is off, so the result says that a certificate is due only once the
// module has been checked. A standard exception on the way reads as false, and
// NAP_CreaRiferimentiFor then attaches nothing.
bool TDMIBPCF::NAP_IsCliFor(const QString &IdContoTP, const QString &IdConto)
{
    if (!ModuloNAPAttivo())
        return true;
    try {
        TXSQLDataSet *q = PreparaNAP(this, "xsqlNAPTestCliFor");
        q->Params.ParamByName(QStringLiteral("IdContoTP")).SetAsString(IdContoTP);
        q->Params.ParamByName(QStringLiteral("IdConto")).SetAsString(IdConto);
        return PrimoInteroNAP(q, "FlCertificazione") == 1;
    } catch (const std::exception &) {
        return false;
    }
}

// The result is true whether or not a row was found; the caller must test KRifAppalto, which is 0
// when there is no reference. Query errors go up to the caller.
bool TDMIBPCF::NAP_CercaKRifAppalto(int FlTipoDocumento, int KTesta, int &KRifAppalto, int &FlBloccato)
{
    KRifAppalto = 0;
    FlBloccato = 0;
    TXSQLDataSet *q = PreparaNAP(this, "xsqlNAPCercaRifAppalto");
    q->Params.ParamByName(QStringLiteral("FlTipoDocumento")).SetAsInteger(FlTipoDocumento);
    q->Params.ParamByName(QStringLiteral("KTesta")).SetAsInteger(KTesta);
    q->Open();
    try {
        if (!q->Eof()) {
            KRifAppalto = InteroNAP(q, "KRifAppalto");
            FlBloccato = InteroNAP(q, "FlBloccato");
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return true;
}

// 0 means no contract. NAP_CreaRiferimentiFor stores and searches that 0 like any other number, so
// a supplier's invoices without a contract share one open reference per month.
int TDMIBPCF::CercaContratto(const QString &IdContoTP, const QString &IdConto)
{
    TXSQLDataSet *q = PreparaNAP(this, "XSQLNAPCercaContratto");
    q->Params.ParamByName(QStringLiteral("IdContoTP")).SetAsString(IdContoTP);
    q->Params.ParamByName(QStringLiteral("IdConto")).SetAsString(IdConto);
    return PrimoInteroNAP(q, "Progressivo");
}

// True means that the posting may go on, not that a reference was attached. FlTipoDocumento and
// KTesta serve to find an existing reference and to word the question; the detail is written for
// the journal entry KMovConT.
bool TDMIBPCF::NAP_CreaRiferimentiFor(int TipoChiamata, const QString &IdContoTP, const QString &IdConto,
                                      int FlTipoDocumento, int KTesta, int Anno, int Mese, int KMovConT,
                                      TDataSet *tMovimentiT, TDataSet *tMovimentiD)
{
    if (!ModuloNAPAttivo() || !NAP_IsCliFor(IdContoTP, IdConto))
        return true;
    if (!tMovimentiT || !tMovimentiD)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    int kRifAppalto = 0, flBloccato = 0;
    NAP_CercaKRifAppalto(FlTipoDocumento, KTesta, kRifAppalto, flBloccato);
    int modo = 0;
    // Without a configuration, or for a call type other than 0 and 1, the mode stays 0.
    if (ConfigDitta) {
        const TXKP7ConfigBNAP01 &cfg = ConfigDitta->BNAP01();
        modo = TipoChiamata == 0 ? cfg.FlModBloccoFat() : TipoChiamata == 1 ? cfg.FlModBloccoPnc() : 0;
    }

    // The mode matters only here: a document that already has a reference gets its detail even
    // with mode 0.
    if (kRifAppalto == 0) {
        if (modo == 0)
            return true;
        // Mode 1 asks the user first; any other value but 0 goes on without asking.
        if (modo == 1) {
            QString numero;
            TDateTime data = 0;
            const char *lookup = nullptr, *chiave = nullptr, *campoNumero = "NumDocEsterno", *campoData = "DataDocEsterno";
            switch (FlTipoDocumento) {
            case 11: lookup = "lkFattureForTeste", chiave = "KFattForT"; break;
            case 13: lookup = "lkFattureAutTeste", chiave = "KFattAutT"; break;
            case 21: lookup = "lkCLVFattureTeste", chiave = "KFattureTT"; break;
            case 999:
                lookup = "lkMovContabiliT", chiave = "KMovConT";
                campoNumero = "NumDocumento";
                campoData = "DataDocumento";
                break;
            // An unlisted type leaves lookup null, and the question is asked without number and
            // date.
            default: break;
            }
            if (lookup) {
                TXlkTable *lk = FDataSet->Lookup(QLatin1String(lookup));
                if (lk->Locate(QLatin1String(chiave), KTesta, {})) {
                    if (TField *f = lk->FindField(QLatin1String(campoNumero)))
                        numero = f->AsString();
                    if (TField *f = lk->FindField(QLatin1String(campoData)); f && !f->IsNull())
                        data = f->AsDateTime();
                }
            }
            const QString inizio = QStringLiteral("Il fornitore ") + IdConto +
                                   QStringLiteral(" prevede il ricevimento della certificazione. Si intende bloccare le "
                                                  "scadenze della fattura ");
            QString domanda = inizio + QStringLiteral("? ");
            if (!numero.isEmpty())
                domanda = inizio + QStringLiteral("n. ") + numero + QStringLiteral(" del ") +
                          FormatDateTime(QStringLiteral("dd/mm/yyyy"), data) + QStringLiteral(" ? ");
            // A refusal is no error: the posting continues without reference or block.
            if (MostraMessaggio(domanda, mtConfirmation, mbYes | mbNo) != mrYes)
                return true;
        }
        // The supplier's open reference of the period and contract, or a new one, blocked.
        const int contratto = CercaContratto(IdContoTP, IdConto);
        // The null last value looks for a reference with no certification date. If the one for
        // March is already certified, another March invoice opens a new one.
        const QVariantList valori{IdContoTP, IdConto, Anno, Mese, contratto, QVariant()};
        if (!tMovimentiT->Locate(QStringLiteral("IdContoTP;IdConto;Anno;Mese;ProgrContratto;DataCertificazione"), valori,
                                 {})) {
            tMovimentiT->Append();
            tMovimentiT->FieldByName(QStringLiteral("IdContoTP"))->SetAsString(IdContoTP);
            tMovimentiT->FieldByName(QStringLiteral("IdConto"))->SetAsString(IdConto);
            tMovimentiT->FieldByName(QStringLiteral("Anno"))->SetAsInteger(Anno);
            tMovimentiT->FieldByName(QStringLiteral("Mese"))->SetAsInteger(Mese);
            tMovimentiT->FieldByName(QStringLiteral("ProgrContratto"))->SetAsInteger(contratto);
            tMovimentiT->FieldByName(QStringLiteral("FlBloccato"))->SetAsInteger(1);
            tMovimentiT->FieldByName(QStringLiteral("IdOperatoreB"))->SetAsInteger(UtenteCorrente().Codice);
            tMovimentiT->Post();
        }
        // Whether located or just posted, the reference is the current row. Its key is not set
        // above, so the dataset must have supplied it by the end of Post. The block flag is read
        // back because a located reference may no longer be blocked.
        kRifAppalto = InteroNAP(tMovimentiT, "KRifAppalto");
        flBloccato = InteroNAP(tMovimentiT, "FlBloccato");
    }

    // An entry posted again keeps its one detail: a second one would break the details' key.
    if (!tMovimentiD->Locate(QStringLiteral("KRifAppalto;FlTipoDocumento;KTestaDoc"),
                             QVariantList{kRifAppalto, 999, KMovConT}, {})) {
        tMovimentiD->Append();
        tMovimentiD->FieldByName(QStringLiteral("KRifAppalto"))->SetAsInteger(kRifAppalto);
        // The detail points at the entry: an invoice of type 11 with key 500, posted as entry 900,
        // is stored as 999 and 900.
        tMovimentiD->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(999);
        tMovimentiD->FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(KMovConT);
        tMovimentiD->Post();
    }

    // Runs also when the detail was already there, so a repeated posting applies the block again.
    if (flBloccato == 1 && AggiornaPagSospesoNAP().compare(QLatin1String("2"), Qt::CaseInsensitive) == 0) {
        TXSQLDataSet *u = PreparaNAP(this, "xsqlNAPBloccaScadenze");
        u->Params.ParamByName(QStringLiteral("KMovConT")).SetAsInteger(KMovConT);
        u->ExecSQL();
    }
    return true;
}

// Works on the pair stored in the details: what NAP_CreaRiferimentiFor wrote is found with 999 and
// the entry's key.
bool TDMIBPCF::NAP_EliminaRiferimentiFor(int FlTipoDocumento, int KTesta)
{
    if (!ModuloNAPAttivo())
        return true;
    int kRifAppalto = 0, flBloccato = 0;
    // The key must be read before the deletion, as the details are what ties the document to its
    // reference.
    NAP_CercaKRifAppalto(FlTipoDocumento, KTesta, kRifAppalto, flBloccato);
    if (kRifAppalto == 0)
        return true;
    const bool sqlite = Database() && IsSQLite(Database()->TipoDataBase());
    TXSQLDataSet *d = PreparaNAP(this, "xsqlNAPMovimentiDElimina");
    d->SetCommandText(SQLNAPMovimentiDElimina(sqlite));
    d->Params.ParamByName(QStringLiteral("FlTipoDocumento")).SetAsInteger(FlTipoDocumento);
    d->Params.ParamByName(QStringLiteral("KTesta")).SetAsInteger(KTesta);
    d->ExecSQL();
    // Must follow the details' deletion, or the head would still count as used. With entries 900
    // and 901 on reference 7, removing 900 keeps the head and removing 901 then deletes it.
    TXSQLDataSet *t = PreparaNAP(this, "xsqlNAPMovimentiTElimina");
    t->SetCommandText(SQLNAPMovimentiTElimina(sqlite));
    t->Params.ParamByName(QStringLiteral("KRifAppalto")).SetAsInteger(kRifAppalto);
    t->ExecSQL();
    return true;
}

// Unlike NAP_IsCliFor, a failing query raises its error here instead of passing for "not blocked".
bool TDMIBPCF::NAP_ScadenzaBloccata(int KScadenze)
{
    if (!ModuloNAPAttivo())
        return false;
    TXSQLDataSet *q = PreparaNAP(this, "xsqlNAPTestScadenze");
    q->Params.ParamByName(QStringLiteral("KScadenze")).SetAsInteger(KScadenze);
    return PrimoInteroNAP(q, "FlBloccato") == 1;
}

// Changes the caller's string in place, even when the answer is false. "Società & C." becomes
// "Societa e C." and passes; "Unità n° 5" becomes "Unita n° 5" and is refused for the degree sign.
// An empty string passes, and length is not checked.
bool TDMIBPCF::SEPATestStringaValida(QString &Stringa)
{
    static const std::pair<const char16_t *, const char16_t *> sostituzioni[] = {
        {u"à", u"a"}, {u"è", u"e"}, {u"é", u"e"}, {u"ì", u"i"}, {u"ò", u"o"}, {u"ù", u"u"}, {u"&", u"e"}, {u"\\", u"/"}};
    // Case matters: a capital "È" is not replaced, so the check below refuses it.
    for (const auto &[da, a] : sostituzioni)
        Stringa.replace(QString::fromUtf16(da), QString::fromUtf16(a), Qt::CaseSensitive);
    for (const QChar c : Stringa)
        if (!CarattereSEPA(c))
            return false;
    return true;
}
