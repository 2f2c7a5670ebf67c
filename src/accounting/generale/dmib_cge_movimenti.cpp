// The blocks the posting modules build their journal entries from: the head from the first row,
// the deletion of an entry with its balances reversed, the rows' descriptions, the open item's
// rows under a bill, the causal's collection options and the invoice behind an entry.
#include "accounting/generale/dmib_cge.h"

#include "accounting/sql_contabilita.h"
#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QRegularExpression>

using namespace Contabilita;

namespace
{
// Writes and reads journal entries through datasets handed in by the caller and queries owned by
// the module. New heads are copied from a row and give their key back to it, while deletion goes
// from the key to year and protocol, then row by row, and to the head last. Descriptions are
// composed either from fixed patterns or from a causal's format with field names in brackets. The
// causal lookup table is shared, so each use positions it again before reading. Several operations
// catch their exceptions, show the reason and return false, whereas the search for the invoice
// lets them reach the caller.
bool InModificaOInserimento(TDataSet *ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

// Both numbers are zero when there is no date, so the caller stores 0/0 instead of a decoded day
// zero.
void AnnoMese(TDateTime d, int &anno, int &mese)
{
    anno = 0;
    mese = 0;
    if (d > 0) {
        int g = 0;
        DecodeDate(d, anno, mese, g);
    }
}

bool IsTesto(TFieldType t) { return t == ftString || t == ftWideString || t == ftMemo || t == ftWideMemo || t == ftFmtMemo; }
bool IsIntero(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint || t == ftAutoInc;
}
bool IsData(TFieldType t) { return t == ftDate || t == ftDateTime || t == ftTimeStamp; }

// Emptiness depends on the type: an empty text, an integer zero and a date not above zero count as
// blank. For other types, such as decimals, only null does, so an amount of 0.00 is a real value.
bool Vuoto(TField *f)
{
    const TFieldType t = f->DataType();
    if (f->IsNull())
        return true;
    if (IsTesto(t))
        return f->AsString().isEmpty();
    if (IsIntero(t))
        return f->AsInteger() == 0;
    if (IsData(t))
        return f->AsFloat() <= 0;
    return false;
}

// Pads with leading zeros but never shortens: with "0000" the number 7 becomes 0007, and with "00"
// the number 123 stays 123.
QString Cifre(const char *formato, int n) { return FormatFloat(QLatin1String(formato), n); }
} // namespace

// --------------------------------------------------------------------------- heads

bool TDMIBCge::CreaTesta(TDataSet *Testa, TDataSet *Rigo, const QString &chiave)
{
    if (!Testa || !Rigo)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    if (!Testa->Active())
        Testa->Open();
    // The append comes before the copy, so that the counter is already in the head when its key is
    // handed to the row below. Nothing is posted here: both datasets are left for the caller to
    // complete.
    Testa->Append();
    // A counter of the head keeps the number the head has just taken, never the row's.
    const bool dizionario = dynamic_cast<TXDatasetDizionario *>(Testa) != nullptr;
    for (TField *f : Rigo->Fields()) {
        const QString nome = f->FieldName();
        // Only the names present in both datasets are copied; a field of the row unknown to the
        // head is passed over.
        if (!Testa->FindField(nome))
            continue;
        // A default of "+++" marks a counter. Only dictionary datasets carry such defaults, hence
        // the cast before the loop.
        if (dizionario && XGetDefaultCampo(Testa, nome).compare(QLatin1String("+++"), Qt::CaseInsensitive) == 0)
            continue;
        CopiaCampoDataSet(nome, nome, *Rigo, *Testa, false);
    }
    // The row may be merely browsing, and its key can be written only in edit or insert state.
    if (!InModificaOInserimento(Rigo))
        Rigo->Edit();
    // This ties the row to its new head. It must follow the copy loop, because the key field is
    // among the names the loop may touch.
    Rigo->FieldByName(chiave)->SetAsVariant(Testa->FieldByName(chiave)->AsVariant());
    return true;
}

namespace
{
// A head that could not be made leaves no half-filled row behind: the insert is cancelled and the
// reason shown.
bool TestaNonCreata(TDataSet *Testa, const std::exception &e)
{
    if (Testa && Testa->State() == dsInsert) {
        try {
            // A failure while cancelling is swallowed on purpose, so that the message shown is the
            // original reason.
            Testa->Cancel();
        } catch (const std::exception &) {
        }
    }
    MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
    return false;
}
} // namespace

bool TDMIBCge::CreaTestaMovimento(TDataSet *Testa, TDataSet *Rigo)
{
    try {
        CreaTesta(Testa, Rigo, QStringLiteral("KMovConT"));
        TField *competenza = Testa->FieldByName(QStringLiteral("DataCompetenza"));
        // The accrual date falls back to the movement's date, and must be settled before year and
        // month are derived from it.
        if (competenza->IsNull() || competenza->AsFloat() <= 0)
            competenza->SetAsVariant(Testa->FieldByName(QStringLiteral("DataMovimento"))->AsVariant());
        int anno = 0, mese = 0;
        AnnoMese(competenza->IsNull() ? 0 : competenza->AsFloat(), anno, mese);
        // For 15/03/2024 the head receives 2024 and 3; with neither date present it receives 0 and
        // 0.
        Testa->FieldByName(QStringLiteral("AnnoCompetenza"))->SetAsInteger(anno);
        Testa->FieldByName(QStringLiteral("MeseCompetenza"))->SetAsInteger(mese);
        // The head is posted here, while the row stays in edit or insert with the new key.
        Testa->Post();
        return true;
    } catch (const std::exception &e) {
        return TestaNonCreata(Testa, e);
    }
}

bool TDMIBCge::CreaTestaMovimentoIva(TDataSet *Testa, TDataSet *Rigo, bool FlScrittura)
{
    try {
        CreaTesta(Testa, Rigo, QStringLiteral("KRegIvaT"));
        // The caller adds up the rows into the head.
        for (const char *c : {"Imponibile", "Imposta", "TotDocumento", "ImponibileDiv", "ImpostaDiv", "TotDocumentoDiv"})
            Testa->FieldByName(QLatin1String(c))->SetAsFloat(0);
        // Without FlScrittura the head stays in insert state, and the caller must post or cancel
        // it.
        if (FlScrittura)
            Testa->Post();
        return true;
    } catch (const std::exception &e) {
        return TestaNonCreata(Testa, e);
    }
}

// --------------------------------------------------------------------------- deletion

bool TDMIBCge::EliminaMovContabile(int KMovcon, TDataSet *tTeste, TDataSet *tRighe, TDataSet *tSaldi, bool RifTesta)
{
    try {
        if (!tTeste || !tRighe)
            throw EXError(QStringLiteral("Dataset non assegnato"));
        if (!tRighe->Active())
            tRighe->Open();
        if (!tTeste->Active())
            tTeste->Open();
        // RifTesta says what KMovcon is: the key of a head, or that of any one row of the entry.
        // Either way the whole entry is deleted.
        TDataSet *trovato = RifTesta ? tTeste : tRighe;
        // An entry that is not there counts as already deleted, so the result is true and no
        // message appears.
        if (!trovato->Locate(RifTesta ? QStringLiteral("KMovconT") : QStringLiteral("KMovcon"), KMovcon, {}))
            return true;
        // Year and protocol identify all the rows and the head. They are read now because the loop
        // below moves and deletes the very records they come from.
        const int esercizio = InteroCampo(trovato, QStringLiteral("Esercizio"));
        const int protocollo = InteroCampo(trovato, QStringLiteral("Protocollo"));
        TXQuery *q = FDataSet->Query(QStringLiteral("QTemp"));
        q->Close();
        q->SetSQL(QStringList{QStringLiteral("SELECT KMovcon, Esercizio, Protocollo"), QStringLiteral("FROM MovContabili"),
                              QStringLiteral("WHERE Esercizio = ") + QString::number(esercizio) +
                                  QStringLiteral(" AND Protocollo = ") + QString::number(protocollo)});
        q->Open();
        // The keys are collected and the query closed before the first deletion, so the loop never
        // walks a result whose rows are disappearing.
        QList<int> righe;
        for (; !q->Eof(); q->Next())
            righe.append(InteroCampo(q, QStringLiteral("KMovcon")));
        q->Close();
        for (const int k : std::as_const(righe)) {
            if (!tRighe->Locate(QStringLiteral("KMovcon"), k, {}))
                throw EXError(QStringLiteral("Errore in lettura rigo contabile <%1>").arg(k));
            // Account, accrual year and amounts come from the row under the cursor, so the
            // balances must be updated before Delete moves away from it. A refusal stops the loop
            // with this row still in place.
            if (!AggiornaSaldiConti(tSaldi, QString(), QString(), TestoCampo(tRighe, QStringLiteral("IdContoTp")),
                                    TestoCampo(tRighe, QStringLiteral("IdConto")), 0,
                                    InteroCampo(tRighe, QStringLiteral("EsercizioComp")), 0, 0,
                                    NumeroCampo(tRighe, QStringLiteral("Dare")), NumeroCampo(tRighe, QStringLiteral("Avere")), 2))
                throw EXError(QStringLiteral("Errore in aggiornamento saldi contabili"));
            tRighe->Delete();
        }
        // The head goes last and is found by year and protocol, since the caller may have given a
        // row's key. If the query found no rows, the head is left alone.
        if (!righe.isEmpty() &&
            tTeste->Locate(QStringLiteral("Esercizio;Protocollo"), QVariantList{esercizio, protocollo}, {}))
            tTeste->Delete();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------- descriptions

QString TDMIBCge::FormattaDsRigoCont(int TipoRegistro, int NumRegistro, int NRegistrazione, const QString &NumDocumento,
                                     TDateTime DataDocumento, const QString &vFissoDOC, const QString &vFissoPR,
                                     const QString &vFissoN, const QString &vFissoDEL)
{
    // Each fixed word has a default that an empty argument selects; a caller can replace one and
    // leave the others.
    const QString doc = vFissoDOC.isEmpty() ? QStringLiteral("DOC.") : vFissoDOC;
    const QString pr = vFissoPR.isEmpty() ? QStringLiteral("PR.") : vFissoPR;
    const QString n = vFissoN.isEmpty() ? QStringLiteral("N.") : vFissoN;
    const QString del = vFissoDEL.isEmpty() ? QStringLiteral("DEL") : vFissoDEL;
    // Long numbers keep their tail, which tells documents apart best: "FT2024/000123" becomes
    // "024/000123".
    const QString numero = NumDocumento.trimmed().right(10);
    const QString data = FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataDocumento);
    QString t;
    switch (TipoRegistro) {
    // With the default words and a ten-character number this comes to exactly 30: 4 + 1 + 10 + 1 +
    // 3 + 1 + 10.
    case 0: t = doc + QLatin1Char(' ') + numero + QLatin1Char(' ') + del + QLatin1Char(' ') + data; break;
    case 1:
    case 2:
    case 3:
        // Registers 1 to 3 show the register and registration numbers and not the document's:
        // register 1, registration 123 gives "PR.01/000123 DEL 05/03/2024".
        t = pr + Cifre("00", NumRegistro) + QLatin1Char('/') + Cifre("000000", NRegistrazione) + QLatin1Char(' ') + del +
            QLatin1Char(' ') + data;
        break;
    case 4:
    case 5:
        // The parts shrink as the document number grows, to stay within 30 characters with the
        // default words. Seven characters leave room for six digits and a four-digit year
        // (3+6+1+2+7+1+10); eight or nine force the short year; ten also reduce the registration
        // to five digits (3+5+1+2+10+1+8). The size is measured before blanks are trimmed.
        t = pr + Cifre(NumDocumento.size() > 9 ? "00000" : "000000", NRegistrazione) + QLatin1Char(' ') + n + numero +
            QLatin1Char(' ') +
            (NumDocumento.size() > 7 ? FormatDateTime(QStringLiteral("dd/mm/yy"), DataDocumento) : data);
        break;
    default: break;
    }
    // Longer fixed words push the text past 30, and it is then the end of the date that is lost.
    // An unknown register type gives an empty text.
    return t.left(30);
}

void TDMIBCge::TrascodificaDescMovContabile(TDataSet *TMovCont)
{
    TXlkTable *lk = lkCausaliCont();
    if (!lk->Locate(QStringLiteral("IdCausale"), TestoCampo(TMovCont, QStringLiteral("IdCausale")), {}))
        return;
    const QString formato = TestoCampo(lk, QStringLiteral("FormatoDsRigo"));
    // Without a format, or with the row not being edited, the description is left as it stands;
    // the row is never put into edit here.
    if (formato.isEmpty() || !InModificaOInserimento(TMovCont))
        return;
    // No head is passed, so a blank field of the row has no second source for its value.
    const QString testo = DecodificaDescMovContabile(formato, TMovCont, nullptr);
    // An empty result does not overwrite a description already in the row.
    if (!testo.isEmpty())
        TMovCont->FieldByName(QStringLiteral("Descrizione2"))->SetAsString(testo);
}

QString TDMIBCge::DecodificaDescMovContabile(const QString &FormatoRigo, TDataSet *TMovCon, TDataSet *TMovConT)
{
    // Names in square brackets are replaced by field values and the rest is copied. With number
    // 123 and date 05/03/2024, "FT [NumDocumento] DEL [DataDocumento]" gives "FT 123 DEL
    // 05/03/24".
    QString risultato;
    QString resto = FormatoRigo;
    for (;;) {
        const qsizetype a = resto.indexOf(QLatin1Char('['));
        // The "]" that closes this "[": one before it closes nothing and stays text.
        const qsizetype b = a < 0 ? -1 : resto.indexOf(QLatin1Char(']'), a + 1);
        // Once no complete pair of brackets remains, the rest is copied as it is, an unclosed "["
        // included, and the loop ends.
        if (a < 0 || b < 0) {
            risultato += resto;
            break;
        }
        risultato += resto.left(a);
        const QString nome = resto.mid(a + 1, b - a - 1);
        // The remainder gets shorter at each turn, which guarantees the end of the loop. Inserted
        // values go straight to the result, so brackets inside a value are never expanded.
        resto = resto.mid(b + 1);
        TField *f = TMovCon ? TMovCon->FindField(nome) : nullptr;
        // The name must exist in the row: one known only to the head disappears from the text
        // together with its brackets.
        if (!f)
            continue;
        TField *origine = f;
        // The head supplies a value only when the row's is blank, but the row's field type still
        // decides the formatting.
        if (Vuoto(f) && TMovConT)
            if (TField *h = TMovConT->FindField(nome))
                origine = h;
        const TFieldType tipo = f->DataType();
        try {
            if (IsTesto(tipo)) {
                const QString t = origine->AsString();
                // The document number is cut to its last ten characters, as in FormattaDsRigoCont;
                // other texts go in whole.
                risultato += nome.compare(QLatin1String("NUMDOCUMENTO"), Qt::CaseInsensitive) == 0 ? t.trimmed().right(10) : t;
            } else if (IsIntero(tipo)) {
                risultato += QString::number(origine->IsNull() ? 0 : origine->AsInteger());
            } else if (IsData(tipo)) {
                const TDateTime d = origine->IsNull() ? 0 : origine->AsFloat();
                // A missing date adds nothing, while a null integer is written as 0.
                if (d > 0)
                    risultato += FormatDateTime(QStringLiteral("dd/mm/yy"), d);
            } else {
                risultato += origine->DisplayText();
            }
        } catch (const std::exception &) {
            // A value that cannot be read as the row's field adds nothing: a description never fails.
        }
    }
    return risultato;
}

// --------------------------------------------------------------------------- open items under a bill

bool TDMIBCge::RaggruppaPartiteContabili(int EsercizioNew, int ProtocolloNew, int TipoScadenza, int Esercizio,
                                         int Protocollo, bool AggProtocollo)
{
    // With a zero in any of these there is nothing to regroup, and that is a success. Going on
    // would make the update reach rows that merely hold zero in those columns.
    if (TipoScadenza == 0 || Esercizio == 0 || Protocollo == 0)
        return true;
    try {
        // The bill's key is the year's and the protocol's digits side by side: a sign would turn it
        // into an expression.
        if (EsercizioNew < 0 || ProtocolloNew < 0)
            throw EXError(QStringLiteral("Protocollo effetto non valido <%1/%2>").arg(EsercizioNew).arg(ProtocolloNew));
        TXSQLDataSet *q = Prepara(FDataSet->SQL(QStringLiteral("QRaggruppa")), "QRaggruppa");
        // Year 2024 and protocol 123 are padded to 2024 and 00123, so KEffetto becomes 202400123.
        // Without the padding, protocols of different lengths could not be told apart by position.
        QStringList sql{QStringLiteral("UPDATE MovContabili"),
                        QStringLiteral("SET KEffetto = ") + Cifre("0000", EsercizioNew) + Cifre("00000", ProtocolloNew)};
        // The rows can also move to the bill's own year and protocol. The WHERE still tests the
        // values before the update, so afterwards the old pair no longer finds them.
        if (AggProtocollo)
            sql << QStringLiteral(", EsercizioPart = ") + QString::number(EsercizioNew) + QStringLiteral(", ProtocolloPart = ") +
                       QString::number(ProtocolloNew);
        sql << QStringLiteral("WHERE FlTipoPartita = ") + QString::number(TipoScadenza)
            << QStringLiteral("AND EsercizioPart = ") + QString::number(Esercizio)
            << QStringLiteral("AND ProtocolloPart = ") + QString::number(Protocollo);
        q->SetCommandText(sql.join(QLatin1Char('\n')));
        q->ExecSQL();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------- causal options

bool TDMIBCge::LeggiOpzioniCausale(const QString &IdCausale, TXOpzioniCausaleContab &OpzioniCausale)
{
    const QString bpcf = QStringLiteral("BPCF"), n01 = QStringLiteral("01");
    // The options are built in layers: cleared, then filled from the company's settings, then
    // overridden by the causal's own lines.
    OpzioniCausale = TXOpzioniCausaleContab();
    if (ConfigDitta) {
        OpzioniCausale.FlRegIncassi = ConfigDitta->GetConfigVar(bpcf, n01, QStringLiteral("FlRegIncassi"), false);
        OpzioniCausale.FlRegPagamenti = ConfigDitta->GetConfigVar(bpcf, n01, QStringLiteral("FlRegPagamenti"), false);
        OpzioniCausale.FlTipoContIncassi = ConfigDitta->GetConfigVar(bpcf, n01, QStringLiteral("FlTipoContIncassi"), 0);
        OpzioniCausale.FlTipoContPagamenti = ConfigDitta->GetConfigVar(bpcf, n01, QStringLiteral("FlTipoContPagamenti"), 0);
    }
    TXlkTable *lk = lkCausaliCont();
    // False means that the causal itself set nothing. The company's values are already in
    // OpzioniCausale and remain usable.
    if (!lk->Locate(QStringLiteral("IdCausale"), IdCausale, {}))
        return false;
    bool trovato = false;
    static const QRegularExpression righe(QStringLiteral("\r\n|\n|\r"));
    // The options field holds one name=value pair per line, with any of the usual line endings.
    const QStringList opzioni = TestoCampo(lk, QStringLiteral("Opzioni")).split(righe);
    for (const QString &riga : opzioni) {
        const qsizetype uguale = riga.indexOf(QLatin1Char('='));
        if (uguale < 0)
            continue;
        const QString nome = riga.left(uguale).trimmed();
        const QString valore = riga.mid(uguale + 1).trimmed();
        bool ok = false;
        const int numero = valore.toInt(&ok);
        // Lines whose value is not a whole number of zero or more are skipped, so they neither
        // change an option nor count as found.
        if (!ok || numero < 0)
            continue;
        if (nome.compare(QLatin1String("FlContropartitaIncPag"), Qt::CaseInsensitive) == 0) {
            // One line governs collections and payments alike. Only the exact text 1 switches them
            // on; 0 or 2 switches them off and still counts as found. If a name is repeated, the
            // last line prevails.
            OpzioniCausale.FlRegIncassi = OpzioniCausale.FlRegPagamenti = valore == QLatin1String("1");
            trovato = true;
        } else if (nome.compare(QLatin1String("FlTipoContIncPag"), Qt::CaseInsensitive) == 0) {
            OpzioniCausale.FlTipoContIncassi = OpzioniCausale.FlTipoContPagamenti = numero;
            trovato = true;
        }
    }
    return trovato;
}

// --------------------------------------------------------------------------- the invoice behind an entry

bool TDMIBCge::TrovaDocumentoDaPNota(int KMovConT, int Esercizio, int Protocollo, int TipoRicerca, int &TipoOrigine,
                                     int &KDocumento)
{
    // Both outputs start at -1 and keep it whenever no invoice is found.
    TipoOrigine = -1;
    KDocumento = -1;
    // A negative TipoRicerca asks for the side to be worked out from the entry's VAT register: 1
    // to 3 lead to sales, 4 and 5 to purchases, anything else ends the search. This lookup uses
    // KMovConT alone, not year and protocol.
    if (TipoRicerca < 0) {
        TXSQLDataSet *q = Prepara(FDataSet->SQL(QStringLiteral("QTipoRegistroPNota")), "QTipoRegistroPNota");
        Parametro(q, "KMovConT", KMovConT);
        const int registro = PrimoValore(q).toInt();
        if (registro >= 1 && registro <= 3)
            TipoRicerca = 0;
        else if (registro == 4 || registro == 5)
            TipoRicerca = 1;
        else
            return false;
    }
    // The invoice points to a single row of the entry, so all the entry's rows are offered to the
    // IN. A non-zero KMovConT takes precedence over year and protocol.
    const QString righe = QStringLiteral("SELECT KMovCon FROM MovContabili WHERE ") +
                          (KMovConT != 0 ? QString(QStringLiteral("KMovConT = ") + QString::number(KMovConT))
                                         : QString(QStringLiteral("Esercizio = ") + QString::number(Esercizio) +
                                                   QStringLiteral(" AND Protocollo = ") + QString::number(Protocollo)));
    TXSQLDataSet *q = nullptr;
    QStringList sql;
    if (TipoRicerca == 0) {
        if (!ModuloAttivo(QStringLiteral("SVEN")))
            return false;
        q = Prepara(FDataSet->SQL(QStringLiteral("QFatturaV")), "QFatturaV");
        // The constant column tells the caller which table the key belongs to: 1 for
        // FattureCliTeste, 11 for FattureForTeste, 21 for CLVFattureTeste.
        sql << QStringLiteral("SELECT KFattCliT AS KTesta, 1 AS Tipo") << QStringLiteral("FROM FattureCliTeste")
            << QStringLiteral("WHERE KMovConDoc IN ( ") + righe + QStringLiteral(" )");
    } else if (TipoRicerca == 1) {
        // Only the invoices of the active modules are read: a module not installed may lack its table.
        const bool acquisti = ModuloAttivo(QStringLiteral("SACQ"));
        const bool lavorazioni = ModuloAttivo(QStringLiteral("SCLV"));
        if (!acquisti && !lavorazioni)
            return false;
        q = Prepara(FDataSet->SQL(QStringLiteral("qFatturaA")), "qFatturaA");
        if (acquisti)
            sql << QStringLiteral("SELECT KFattForT AS KTesta, 11 AS Tipo") << QStringLiteral("FROM FattureForTeste")
                << QStringLiteral("WHERE KMovConDoc IN ( ") + righe + QStringLiteral(" )");
        // The word joins two selects, so it is added only when both are present; with one module
        // the statement is a single select.
        if (acquisti && lavorazioni)
            sql << QStringLiteral("UNION");
        if (lavorazioni)
            sql << QStringLiteral("SELECT KFattureTT AS KTesta, 21 AS Tipo") << QStringLiteral("FROM CLVFattureTeste")
                << QStringLiteral("WHERE KMovConDoc IN ( ") + righe + QStringLiteral(" )");
    } else {
        return false;
    }
    q->SetCommandText(sql.join(QLatin1Char('\n')));
    q->Open();
    bool trovato = false;
    try {
        // Only the first row is taken. The statement has no ordering, so with several matches the
        // choice is left to the server.
        if (!q->Eof()) {
            KDocumento = InteroCampo(q, QStringLiteral("KTesta"));
            TipoOrigine = InteroCampo(q, QStringLiteral("Tipo"));
            trovato = true;
        }
    } catch (...) {
        // The query belongs to the module and is used again by later calls, so it is closed before
        // the error goes on to the caller.
        q->Close();
        throw;
    }
    q->Close();
    return trovato;
}
