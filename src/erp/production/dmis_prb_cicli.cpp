// The production rules module: numbering and copying cycles, revising technical sheets and moving
// their associations, finding sheets and alternatives, semi-finished products, the product kinds a
// sheet may produce and the runs of a capacity phase.
#include "erp/production/dmis_prb.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lettura_righe.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"

#include <QSet>
#include <cmath>
#include <vector>

namespace
{
// Both the width automatic codes are padded to and the longest code that a prefix and its number
// may form.
constexpr int LunghezzaCodiceCiclo = 8;

// A reader closed however the operation ends.
struct TChiudiLettura {
    // Not owned: the guard closes the reader but does not delete it. The reader must outlive the
    // guard, so a local reader has to be declared before it.
    TDataSet *Ds;
    ~TChiudiLettura()
    {
        if (Ds)
            Ds->Close();
    }
};

// The first column of an open reader's first row; nothing for no row or a NULL.
std::optional<qint64> PrimoValore(TXSQLDataSet *q)
{
    // Callers choose their own default for "nothing" with value_or, which is why an absent value
    // is kept apart from a stored 0.
    if (q->Eof() || q->Fields().isEmpty() || q->Fields().first()->IsNull())
        return std::nullopt;
    // Read as a float and rounded, so that the column may be of an integer or a decimal type; a
    // value such as 41.9999999 becomes 42 instead of being cut to 41.
    return std::llround(q->Fields().first()->AsFloat());
}

// A code bound to a statement: an empty one as an empty text, never as NULL, which would match
// no row (an empty variant is stored as '').
QString Codice(const QString &testo) { return testo.isNull() ? QStringLiteral("") : testo; }

QString MessaggioCicloInesistente(const QString &IdCiclo)
{
    return QStringLiteral("Ciclo di produzione <%1> non esistente").arg(IdCiclo);
}

// The base cycle read on a statement of its own; raises when it does not exist.
std::unique_ptr<TXSQLDataSet> LeggiCicloBase(TXDatabase *db, const QString &IdCicloBase)
{
    // The caller owns the reader and receives it open on the cycle's row, ready to be copied from.
    // When the cycle is missing, the exception releases it.
    auto q = std::make_unique<TXSQLDataSet>();
    q->SetSQLConnection(db);
    q->SetCommandText(QStringLiteral("SELECT * FROM PRDCicli WHERE IdCiclo = ") + QuotedStrN(IdCicloBase));
    q->Open();
    if (q->Eof())
        throw EXError(MessaggioCicloInesistente(IdCicloBase));
    return q;
}

// Every row of the statement appended to the target, copied by name (counters and the row version
// left to the target), with the cycle's code replaced.
void CopiaRigheCiclo(TXDatabase *db, const QString &sql, TDataSet *destinazione, const QString &IdCiclo)
{
    TXSQLDataSet q;
    q.SetSQLConnection(db);
    q.SetCommandText(sql);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        // The code is replaced after the copy, since the copy brings the base cycle's own code
        // with it, and before Post, so that no row is written under the old one.
        destinazione->Append();
        CopiaCampiDataSet(*destinazione, q, 0, 0, false);
        destinazione->FieldByName(QStringLiteral("IdCiclo"))->SetAsString(IdCiclo);
        destinazione->Post();
    }
    q.Close();
}

// The number written after the prefix of a stored code, when the code is one of the candidates
// (the prefix whatever its case, then digits without leading zeros); -1 otherwise.
qint64 NumeroCandidato(QStringView codice, QStringView prefisso)
{
    // The server ignores trailing blanks when it compares codes.
    while (!codice.isEmpty() && codice.back() == u' ')
        codice.chop(1);
    // A code equal to the prefix alone has no number and is refused. With prefix "AB", the stored
    // "ab12" gives 12 and "AB0" gives 0, while "AB012" and "AB1X" give -1.
    if (codice.size() <= prefisso.size() || codice.size() > LunghezzaCodiceCiclo ||
        !codice.startsWith(prefisso, Qt::CaseInsensitive))
        return -1;
    const QStringView cifre = codice.mid(prefisso.size());
    if (cifre.size() > 1 && cifre.front() == u'0')
        return -1;
    // The length test above leaves at most eight digits, so the sum cannot overflow.
    qint64 n = 0;
    for (QChar c : cifre) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}
// The old sheet's associations valid on the date or starting after it: on SQL Server the suite's
// batch with its variables, elsewhere the same SELECT with the values bound in their places.
QString TestoDuplicaAssociazioni(bool SqlServer)
{
    // The batch names each parameter once, in its SET lines, and the SELECT works on the
    // variables. The other text repeats :DataDup in the conditions. Both use the same two
    // parameter names, so the caller binds them alike.
    if (SqlServer)
        return QStringLiteral("DECLARE @KSchedaTO integer\nDECLARE @DataDup datetime\n\nSET @KSchedaTO = :KSchedaTO\n"
                              "SET @DataDup = :DataDup\n\nSELECT *\nFROM PRDArticoliSchedeT\nWHERE KSchedaTecT = @KSchedaTO\n"
                              " AND ( ( DataInizio < @DataDup AND DataFine >= @DataDup ) OR ( DataInizio >= @DataDup ) )");
    return QStringLiteral("SELECT *\nFROM PRDArticoliSchedeT\nWHERE KSchedaTecT = :KSchedaTO\n"
                          " AND ( ( DataInizio < :DataDup AND DataFine >= :DataDup ) OR ( DataInizio >= :DataDup ) )");
}

} // namespace

// ---------------------------------------------------------------------------- cycle codes

QString TDMISPrb::CalcolaCodiceCiclo()
{
    // The counter holds the last number used, so the search starts one above it and steps over the
    // codes already in the table. Nothing is advanced here: the new value is stored by
    // SetContatoreCodiceCiclo once the cycle's header has been written.
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLGetContatoreCodCiclo"));
    q->Close();
    qint64 numero = 1;
    {
        TChiudiLettura chiudi{q};
        q->Open();
        if (q->Eof()) {
            // A missing counter row is created now, so that the later update finds a row to
            // change; the search then starts from 1.
            TXSQLDataSet *crea = FDataSet->SQL(QStringLiteral("XSQLCreaContatoreCodCiclo"));
            crea->ExecSQL();
        } else {
            numero = PrimoValore(q).value_or(0) + 1;
        }
    }
    TXSQLDataSet *esiste = FDataSet->SQL(QStringLiteral("XSQLCheckEsisteCodCiclo"));
    // The bound is the largest number of eight digits; one more would make a code of nine.
    for (; numero <= 99999999; ++numero) {
        // A counter of 41 gives 42, hence the code "00000042".
        const QString codice = QStringLiteral("%1").arg(numero, LunghezzaCodiceCiclo, 10, QLatin1Char('0'));
        esiste->Close();
        esiste->Params.ParamByName(QStringLiteral("IdCiclo")).SetAsString(codice);
        TChiudiLettura chiudi{esiste};
        esiste->Open();
        // A first column of 0, or no row at all, means that the code is free. The guard closes the
        // reader on this return as well as before the next number is tried.
        if (PrimoValore(esiste).value_or(0) == 0)
            return codice;
    }
    // Empty text tells GetNewCodiceCiclo to fall back on the base cycle's code.
    return {};
}

void TDMISPrb::SetContatoreCodiceCiclo(int Valore)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLSetContatoreCodCiclo"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("Valore")).SetAsInteger(Valore);
    q->ExecSQL();
}

QString TDMISPrb::GetNewCodiceCiclo(const QString &IdCicloBase)
{
    // The automatic number is tried first when the settings ask for it. If it finds none, or is
    // switched off, the code is built from the base: the longest usable prefix followed by the
    // lowest free number.
    if (LeggiImpostazioniPrb().FlCodCicloAuto) {
        const QString codice = CalcolaCodiceCiclo();
        if (!codice.isEmpty())
            return codice;
    }
    const QString base = IdCicloBase.trimmed();
    // A base longer than a code gives its candidates from its first seven characters, as an
    // eight-character one does: n = 8 leaves no room for a number.
    const int lunghezza = std::min<int>(int(base.size()), LunghezzaCodiceCiclo);
    // Each turn gives up one more character of the base to make room for digits. From "ABC" the
    // prefixes are "ABC" with 0 to 99999, then "AB" with 0 to 999999, then "A". An empty base
    // never enters the loop and ends with an empty code.
    for (int n = lunghezza; n >= 1; --n) {
        if (n == LunghezzaCodiceCiclo)
            continue;
        const QString prefisso = base.left(n);
        const int spazio = LunghezzaCodiceCiclo - n;
        // A prefix of six characters leaves two places, so the limit is 100 and the numbers run
        // from 0 to 99.
        qint64 limite = 1; // the first number that no longer fits
        for (int i = 0; i < spazio; ++i)
            limite *= 10;
        // A wildcard in the base only widens the rows read: candidates are compared one by one.
        // Only the numbers below the count of rows can all be taken, so those are what is marked.
        std::vector<qint64> numeri;
        {
            TXLetturaRighe righe(*Database(), QStringLiteral("SELECT IdCiclo FROM PRDCicli WHERE IdCiclo LIKE ") +
                                                  QuotedStrN(prefisso + QLatin1Char('%')));
            while (righe.Prossima()) {
                const qint64 k = NumeroCandidato(righe.Testo(0), prefisso);
                if (k >= 0 && k < limite)
                    numeri.push_back(k);
            }
        }
        // One slot more than the numbers found, so at least one slot stays free. With 0, 1 and 5
        // taken there are four slots: 0 and 1 are marked, 5 falls outside, and 2 is the answer.
        // Duplicates just mark the same slot twice.
        std::vector<bool> occupati(numeri.size() + 1, false);
        for (qint64 k : numeri)
            if (k < qint64(occupati.size()))
                occupati[size_t(k)] = true;
        // The limit is tested too, because when all the numbers that fit are taken the free slot
        // lies beyond it; the loop then ends and a shorter prefix is tried.
        for (qint64 k = 0; k < limite && k < qint64(occupati.size()); ++k)
            if (!occupati[size_t(k)])
                return prefisso + QString::number(k);
    }
    return {};
}

QString TDMISPrb::CreaNuovoCiclo(const QString &IdCicloBase, TDataSet *TRSPRDCicli, TDataSet *TRSPRDCicliFasi,
                                 TDataSet *TRSPRDCicliFasiD)
{
    TXDatabase *db = Database();
    // The reader is dropped at once: this call is here for its exception, so that a missing base
    // cycle stops the work before a code is looked for.
    LeggiCicloBase(db, IdCicloBase);
    const QString codice = GetNewCodiceCiclo(IdCicloBase);
    // No free code: the caller gets empty text and nothing has been written.
    if (codice.isEmpty())
        return {};
    {
        // Read again: the code's search may have taken a while.
        std::unique_ptr<TXSQLDataSet> ciclo = LeggiCicloBase(db, IdCicloBase);
        // The header is posted before its phases and their details, which carry the same new code.
        TRSPRDCicli->Append();
        CopiaCampiDataSet(*TRSPRDCicli, *ciclo, 0, 0, false);
        TRSPRDCicli->FieldByName(QStringLiteral("IdCiclo"))->SetAsString(codice);
        TRSPRDCicli->Post();
    }
    bool numerico = false;
    const int numero = codice.toInt(&numerico);
    // "00000042" stores 42, so the next automatic search starts from 43. A code with letters
    // stores 0, and that search then starts from 1 and skips the codes in use.
    SetContatoreCodiceCiclo(numerico ? numero : 0);
    // The rows are read under the base cycle's code and written under the new one, so the same
    // condition serves both tables.
    const QString condizione = QStringLiteral(" WHERE IdCiclo = ") + QuotedStrN(IdCicloBase);
    CopiaRigheCiclo(db, QStringLiteral("SELECT * FROM PRDCicliFasi") + condizione, TRSPRDCicliFasi, codice);
    CopiaRigheCiclo(db, QStringLiteral("SELECT * FROM PRDCicliFasiD") + condizione, TRSPRDCicliFasiD, codice);
    return codice;
}

// ---------------------------------------------------------------------------- technical sheets

int TDMISPrb::CalcolaIndiceRevisioneSchedaT(const QString &IdScheda)
{
    // The next revision is one above the value read; a sheet without revisions gets 1.
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qUltimaRevScheda"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdScheda")).SetAsString(Codice(IdScheda));
    TChiudiLettura chiudi{q};
    q->Open();
    return int(PrimoValore(q).value_or(0)) + 1;
}

int TDMISPrb::DuplicaScheda(int KSchedaT, TDataSet *tPRDSchedaTecnicaT, TDataSet *tPRDSchedaTecnicaD,
                            const QString &IdNuovoCiclo, QString &ErrMsg)
{
    // Stays 0 until the header and all its rows are written, so a failure halfway never hands out
    // the key of a partial copy.
    int nuova = 0;
    EseguiConErrMsgPrb(ErrMsg, [&] {
        try {
            // The Locate puts the table on the source sheet, from which IdScheda is read next; it
            // must come before Append, which moves the table to the new row.
            if (!tPRDSchedaTecnicaT || !tPRDSchedaTecnicaT->Locate(QStringLiteral("KSchedaTecT"), KSchedaT, {}))
                throw EXError(QStringLiteral("Errore in lettura scheda tecnica"));
            const QString idScheda = TestoCampo(tPRDSchedaTecnicaT, QStringLiteral("IdScheda"));
            TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLDuplicaAppo"));
            TChiudiLettura chiudi{q};
            q->Close();
            q->SetCommandText(QStringLiteral("SELECT MAX( IndiceRevisione ) FROM PRDSchedaTecnicaT WHERE IdScheda = ") +
                              QuotedStrN(idScheda));
            q->Open();
            // The highest revision of the whole sheet, not that of the row being copied:
            // duplicating revision 2 when 5 exists gives 6. The same statement is closed and given
            // a new text for each of the three reads.
            const qint64 massima = PrimoValore(q).value_or(0);
            q->Close();
            q->SetCommandText(QStringLiteral("SELECT * FROM PRDSchedaTecnicaT WHERE KSchedaTecT = ") +
                              QString::number(KSchedaT));
            q->Open();
            if (q->Eof())
                throw EXError(QStringLiteral("Errore in lettura scheda tecnica"));
            tPRDSchedaTecnicaT->Append();
            CopiaCampiDataSet(*tPRDSchedaTecnicaT, *q, 0, 0, false);
            tPRDSchedaTecnicaT->FieldByName(QStringLiteral("IdScheda"))->SetAsString(idScheda);
            // An empty code means that the copy keeps the source's cycle.
            if (!IdNuovoCiclo.isEmpty())
                tPRDSchedaTecnicaT->FieldByName(QStringLiteral("IdCiclo"))->SetAsString(IdNuovoCiclo);
            tPRDSchedaTecnicaT->FieldByName(QStringLiteral("IndiceRevisione"))->SetAsInteger(int(massima + 1));
            tPRDSchedaTecnicaT->Post();
            // The copy leaves counters to the target, so the new key is read after Post. The
            // detail rows need it to hang from the new header instead of the old one.
            const int chiave = InteroCampo(tPRDSchedaTecnicaT, QStringLiteral("KSchedaTecT"));
            q->Close();
            q->SetCommandText(QStringLiteral("SELECT * FROM PRDSchedaTecnicaD WHERE KSchedaTecT = ") +
                              QString::number(KSchedaT));
            q->Open();
            for (; !q->Eof(); q->Next()) {
                tPRDSchedaTecnicaD->Append();
                CopiaCampiDataSet(*tPRDSchedaTecnicaD, *q, 0, 0, false);
                tPRDSchedaTecnicaD->FieldByName(QStringLiteral("KSchedaTecT"))->SetAsInteger(chiave);
                tPRDSchedaTecnicaD->Post();
            }
            nuova = chiave;
            return true;
        } catch (...) {
            // Pending edits on both tables are dropped before the error goes on to the wrapper, so
            // that the caller's datasets are not left in the middle of an insert.
            AnnullaModificheDataSet(tPRDSchedaTecnicaT);
            AnnullaModificheDataSet(tPRDSchedaTecnicaD);
            throw;
        }
    });
    return ErrMsg.isEmpty() ? nuova : 0;
}

bool TDMISPrb::DuplicaAssociazioniSK(int KSchedaTO, int KSchedaTN, TDateTime DataInizio,
                                     TDataSet *tPRDArticoliSchedeT, TDataSet *tPRDArticoliSchedeTSP, QString &ErrMsg)
{
    return EseguiConErrMsgPrb(ErrMsg, [&] {
        try {
            TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLDuplicaAssociazioni"));
            q->Close();
            q->SetCommandText(TestoDuplicaAssociazioni(Database()->TipoDataBase() == tdbSQLServer));
            q->Params.ParamByName(QStringLiteral("KSchedaTO")).SetAsInteger(KSchedaTO);
            q->Params.ParamByName(QStringLiteral("DataDup")).SetAsDateTime(DataInizio);
            // The keys first: the rows are then written under the statement's conditions.
            std::vector<int> associazioni;
            {
                TChiudiLettura chiudi{q};
                q->Open();
                for (; !q->Eof(); q->Next())
                    associazioni.push_back(InteroCampo(q, QStringLiteral("KArtSktT")));
            }
            for (int vecchia : associazioni) {
                if (!tPRDArticoliSchedeT || !tPRDArticoliSchedeT->Locate(QStringLiteral("KArtSktT"), vecchia, {}))
                    throw EXError(QStringLiteral("Errore in lettura associazioni prodotti schede tecniche"));
                // An association that starts on the date or later is simply handed to the new
                // sheet. It keeps its key, so its rows in PRDArticoliSchedeTSP still belong to it
                // and need no copy.
                if (DataCampo(tPRDArticoliSchedeT, QStringLiteral("DataInizio")) >= DataInizio) {
                    tPRDArticoliSchedeT->Edit();
                    tPRDArticoliSchedeT->FieldByName(QStringLiteral("KSchedaTecT"))->SetAsInteger(KSchedaTN);
                    tPRDArticoliSchedeT->Post();
                    continue;
                }
                // The copy keeps the association's own end: it is read before that end moves.
                TXSQLDataSet origine;
                origine.SetSQLConnection(Database());
                origine.SetCommandText(QStringLiteral("SELECT * FROM PRDArticoliSchedeT WHERE KArtSktT = ") +
                                       QString::number(vecchia));
                origine.Open();
                // Declared after the reader it closes: locals are destroyed in reverse order, so
                // the guard runs while the reader still exists.
                TChiudiLettura chiudiOrigine{&origine};
                tPRDArticoliSchedeT->Edit();
                // The old association ends the day before the new one starts, so the two do not
                // overlap. One running from 1 January to 31 December, split on 1 July, becomes 1
                // January to 30 June on the old sheet and 1 July to 31 December on the new.
                tPRDArticoliSchedeT->FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(DataInizio - 1);
                tPRDArticoliSchedeT->Post();
                tPRDArticoliSchedeT->Append();
                CopiaCampiDataSet(*tPRDArticoliSchedeT, origine, 0, 0, false);
                tPRDArticoliSchedeT->FieldByName(QStringLiteral("KSchedaTecT"))->SetAsInteger(KSchedaTN);
                tPRDArticoliSchedeT->FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(DataInizio);
                tPRDArticoliSchedeT->Post();
                // The key of the copy, known after Post; the dependent rows copied below are
                // attached to it, while the originals stay with the shortened association.
                const int nuova = InteroCampo(tPRDArticoliSchedeT, QStringLiteral("KArtSktT"));
                TXSQLDataSet righe;
                righe.SetSQLConnection(Database());
                righe.SetCommandText(QStringLiteral("SELECT * FROM PRDArticoliSchedeTSP WHERE KArtSktT = ") +
                                     QString::number(vecchia));
                righe.Open();
                for (; !righe.Eof(); righe.Next()) {
                    tPRDArticoliSchedeTSP->Append();
                    CopiaCampiDataSet(*tPRDArticoliSchedeTSP, righe, 0, 0, false);
                    tPRDArticoliSchedeTSP->FieldByName(QStringLiteral("KArtSktT"))->SetAsInteger(nuova);
                    tPRDArticoliSchedeTSP->Post();
                }
                righe.Close();
            }
            return true;
        } catch (...) {
            AnnullaModificheDataSet(tPRDArticoliSchedeT);
            AnnullaModificheDataSet(tPRDArticoliSchedeTSP);
            throw;
        }
    });
}

// ---------------------------------------------------------------------------- sheets and alternatives

int TDMISPrb::CercaScheda(const QString &IdProdotto, const QString &IdVariante, TDateTime DataRicerca,
                          int IdAlternativa)
{
    // The key of the sheet for the product, variant and alternative on the date, or 0 when there
    // is none; IsSemilavorato relies on a found key being above 0.
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCercaScheda"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(Codice(IdProdotto));
    q->Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(Codice(IdVariante));
    q->Params.ParamByName(QStringLiteral("IdAlternativa")).SetAsInteger(IdAlternativa);
    q->Params.ParamByName(QStringLiteral("DataRicerca")).SetAsDateTime(DataRicerca);
    q->Open();
    return int(PrimoValore(q).value_or(0));
}

int TDMISPrb::TrovaAlternativa(const QString &IdProdotto, const QString &IdVariante, TDateTime Data,
                               const QString &IdCliente)
{
    // Without the work-cycle module no alternative is known.
    IServiziCicli *cicli = ServiziCicli();
    return cicli ? cicli->TrovaAlternativa(IdProdotto, IdVariante, Data, IdCliente) : 0;
}

int TDMISPrb::CalcolaMaxAlternativa(const QString &AIdProdotto, const QString &AIdVariante, TDateTime ADataRicerca)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qMaxAlternativa"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(Codice(AIdProdotto));
    q->Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(Codice(AIdVariante));
    q->Params.ParamByName(QStringLiteral("DataRicerca")).SetAsDateTime(ADataRicerca);
    TChiudiLettura chiudi{q};
    q->Open();
    // No row gives 0, whereas a row with a NULL value gives 1. Otherwise the result is one more
    // than the value read, so 2 gives 3.
    if (q->Eof())
        return 0;
    return int(PrimoValore(q).value_or(0)) + 1;
}

bool TDMISPrb::IsSemilavorato(const QString &IdProdotto, const QString &IdVariante, TDateTime DataElaborazione)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTestSemilavorato"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(Codice(IdProdotto));
    q->Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(Codice(IdVariante));
    q->Params.ParamByName(QStringLiteral("DataElaborazione")).SetAsDateTime(DataElaborazione);
    // Stands for "no answer": no row, or a NULL. It is kept apart from 0, which by itself makes
    // the product semi-finished.
    qint64 minimo = -1;
    {
        TChiudiLettura chiudi{q};
        q->Open();
        minimo = PrimoValore(q).value_or(-1);
    }
    // Without an answer from the statement, the product counts as semi-finished when a sheet
    // exists on the date for the alternative found with no customer given.
    if (minimo < 0)
        return CercaScheda(IdProdotto, IdVariante, DataElaborazione,
                           TrovaAlternativa(IdProdotto, IdVariante, DataElaborazione, QString())) > 0;
    return minimo == 0;
}

void TDMISPrb::ValidaProdottoTipologia(TField *ACampo)
{
    // An empty field is accepted, so that the user can clear the product.
    if (!ACampo || ACampo->IsNull() || ACampo->AsString().isEmpty())
        return;
    TXlkTable *articoli = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
    if (!articoli || !articoli->Locate(QStringLiteral("IdProdotto"), ACampo->AsString(), {}))
        throw EXError(QStringLiteral("Articolo non esistente"));
    const int tipo = InteroCampo(articoli, QStringLiteral("FlTipoCarico"));
    // The same two kinds as the filter in RicercaProdottoTipologiaSK: change both together, or the
    // search would offer products that are refused here.
    if (tipo != 2 && tipo != 3)
        throw EXError(QStringLiteral("Tipologia articolo non valida"));
}

QString TDMISPrb::RicercaProdottoTipologiaSK() { return QStringLiteral("Articoli.FlTipoCarico IN ( 2, 3 )"); }

double TDMISPrb::CalcolaQtaPerTempo(int AFlFaseCapacita, double ACapacitaQta, double AQuantita)
{
    // The quantity stays as it is when the phase does not work by capacity, or when the capacity
    // is 0 or 1 to six decimals. This also keeps a zero out of the division below. Otherwise 10
    // pieces at a capacity of 4 give 2.5, so 3 runs.
    if (AFlFaseCapacita == 0 || ConfrontaValori(6, ACapacitaQta, 0) == 0 || ConfrontaValori(6, ACapacitaQta, 1) == 0)
        return AQuantita;
    // Rounded first, so that a quotient such as 1.1 / 0.1 is not one run too many.
    return std::ceil(Arrotonda(6, AQuantita / ACapacitaQta));
}
