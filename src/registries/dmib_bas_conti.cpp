// Accounts, counterparts and counters of the base-registries rules module: an account code's type,
// codes in use, customers' and suppliers' balances, the counterpart of a document row, table
// counters, account checks, accounting years and fixed texts.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/regole_tk.h"
#include "ui/lookup/finestra_ricerca.h"

#include <QRegularExpression>

using namespace BbasComune;

namespace
{

// A table or column name the statement may carry as it is: letters, digits and "_", the table
// possibly in the "dbo." schema. Anything else could change the statement.
bool NomeSemplice(const QString &nome, bool tabella)
{
    // Both patterns cover the whole name and need at least one character, so an empty name is
    // refused. "PianoConti" passes as a column or a table, "dbo.PianoConti" as a table only, and
    // any other schema prefix is refused. Being static, each expression is built once.
    static const QRegularExpression colonna(QStringLiteral("^[A-Za-z0-9_]+$"));
    static const QRegularExpression conSchema(QStringLiteral("^([Dd][Bb][Oo]\\.)?[A-Za-z0-9_]+$"));
    return (tabella ? conSchema : colonna).match(nome).hasMatch();
}

// The warning of an account refused by its state: the state's message, and the alternative
// account when the state asks for it.
QString AvvisoStatoConto(const QString &codice, TDataSet *conti, TDataSet *stati)
{
    // Both datasets are read at their current row, so the caller must have located the account and
    // its state first. A typical result is "Codice 100 - message - Usare codice alternativo: 200",
    // whose last part appears only when the state's FlContoAlter is 1.
    QString testo = QStringLiteral("Codice ") + codice + QStringLiteral(" - ") +
                    Testo(stati, QStringLiteral("Messaggio"));
    if (Intero(stati, QStringLiteral("FlContoAlter")) == 1)
        testo +=
            QStringLiteral(" - Usare codice alternativo: ") + Testo(conti, QStringLiteral("IdContoAlter"));
    return testo;
}

} // namespace

// The same account code can exist under several account types. No row gives an empty string, one
// row gives its type, and two or more let the user choose in a search window. Cancelling the
// window also gives an empty string, so the caller cannot tell it from an unknown code.
QString TDMIBbas::AssegnaTipoConto(QWidget *Controllo, const QString &IdConto)
{
    TXQuery *q = Query(QStringLiteral("QPdc"));
    q->Close();
    q->SetSQL(QStringList{QStringLiteral("SELECT IdContoTp FROM PianoConti"),
                          QStringLiteral("WHERE IdConto = ") + QuotedStrN(IdConto)});
    q->Open();
    // The row count and the single type are read before the query closes, so the search window
    // opens with no cursor left behind by this method.
    const int righe = q->RecordCount();
    const QString unico = righe == 1 ? q->FieldByName(QStringLiteral("IdContoTp"))->AsString() : QString();
    q->Close();
    if (righe < 2)
        return unico;

    TRicerca ricerca;
    ricerca.Descrittore = QStringLiteral("BBas|ContiTipo");
    ricerca.Tipo = trLookUp;
    ricerca.Colonna = 0;
    ricerca.DataBase = Database();
    // The window is limited to the rows with this same code, so the user chooses among its types
    // and not among all accounts.
    const QString condizione = QStringLiteral(" IdConto = ") + QuotedStrN(IdConto);
    QString tipo;
    const int ordine = OrdineRicerca(TipoRicerca);
    // When the ProcApriRicercaValori hook is set, it takes the place of the standard window. Both
    // get the same arguments and put the choice in the last one, so a change to one call must be
    // made to the other.
    const bool scelto = ProcApriRicercaValori
                            ? ProcApriRicercaValori(Controllo, ricerca, QStringLiteral("IdContoTp"), ordine,
                                                    nullptr, condizione, tipo)
                            : ApriRicercaValori(Controllo, ricerca, QStringLiteral("IdContoTp"), ordine,
                                                nullptr, condizione, tipo);
    return scelto ? tipo : QString();
}

// Valore enters the statement exactly as given, so the caller passes it already in SQL literal
// form, with the quotes when the column holds text. A name that NomeSemplice refuses gives false,
// the same answer as a code that is not in use.
bool TDMIBbas::CodiceInUso(const QString &NomeCampo, const QString &NomeTabella, const QString &Valore)
{
    if (!NomeSemplice(NomeCampo, false) || !NomeSemplice(NomeTabella, true))
        return false;
    TXSQLDataSet *q = SQL(QStringLiteral("QCheckCodice"));
    // Without a connection the method throws instead of returning false, because false would tell
    // the caller that the code is free.
    if (!q->SQLConnection())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    q->Close();
    // The embedded company has no schemas: its tables are the default schema's.
    QString tabella = NomeTabella;
    // The four characters of "dbo." are cut off, so "dbo.PianoConti" becomes "PianoConti". A name
    // without the prefix stays as it is.
    if (q->SQLConnection()->TipoDataBase() == tdbSQLite &&
        tabella.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        tabella = tabella.mid(4);
    // The value is a literal: a colon inside it is text, never a parameter.
    q->ParamCheck = false;
    q->SetCommandText(QStringLiteral("SELECT COUNT( ") + NomeCampo + QStringLiteral(" ) FROM ") + tabella +
                      QStringLiteral(" WHERE ") + NomeCampo + QStringLiteral(" = ") + Valore);
    q->Open();
    const int n = q->Eof() ? 0 : q->Fields().at(0)->AsInteger();
    q->Close();
    return n > 0;
}

// With a TipoCFG of 1 or less nothing is calculated and the result is 0. Otherwise the result is
// what the stored procedure puts in Risultato, or -1 when an error was caught and shown to the
// user. A 0 therefore does not prove that the procedure ran.
int TDMIBbas::CalcolaSaldiCF(const TCalcolaSaldiCF &ParamCalcolaSaldi, int TipoCFG)
{
    if (TipoCFG <= 1)
        return 0;
    const TCalcolaSaldiCF &p = ParamCalcolaSaldi;
    try {
        TXStoredProc *sp = Procedura(QStringLiteral("spCalcolaSaldiCliFor"));
        if (!sp->Database())
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        // All the numeric parameters pass through this helper as integers, so a flag given as true
        // reaches the procedure as 1.
        const auto imposta = [sp](const char *nome, int v) {
            sp->ParamByName(QLatin1String(nome))->SetAsInteger(v);
        };
        imposta("FlTipoDoc", p.FlTipoDoc);
        imposta("FlMonteOrdini", p.FlMonteOrdini);
        imposta("FlDaFatturare", p.FlDaFatturare);
        imposta("FlFatturato", p.FlFatturato);
        imposta("FlScoperto", p.FlScoperto);
        imposta("FlInsoluto", p.FlInsoluto);
        imposta("FlScaduto", p.FlScaduto);
        sp->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(p.IdContoTp);
        sp->ParamByName(QStringLiteral("IdConto"))->SetAsString(p.IdConto);
        imposta("FlDefinitivo", p.FlDefinitivo);
        imposta("Decimali", Formati().GetDecimali(fnValoreIT));
        // Risultato is set before the call and read after it. Starting from 0 keeps the value of
        // an earlier run from being taken for this one's.
        imposta("Risultato", 0);
        sp->ExecProc();
        return sp->ParamByName(QStringLiteral("Risultato"))->AsInteger();
    } catch (const std::exception &e) {
        MostraInformazione(QStringLiteral("Errore in aggiornamento saldi clienti/fornitori. Codice: <") +
                           p.IdContoTp + QStringLiteral("> <") + p.IdConto + QStringLiteral(">. Errore: ") +
                           QString::fromUtf8(e.what()));
        return -1;
    }
}

// The four outputs are cleared before any check and again after an error, so a false result leaves
// them all empty; CalcolaContiRigo relies on this and ignores the result. FlCR chooses the table,
// 0 for Contropartite and 1 for ContiCosto, and FlStorno chooses the reversal account instead of
// the normal one. Errors are not reported: the caller sees them as a counterpart not found.
bool TDMIBbas::TrovaContropartita(const QString &TipoRicavo, const QString &ContoTp, const QString &Conto,
                                  int Magazzino, QString &Ricavo, QString &ContoCCR, QString &VoceCR,
                                  QString &Commessa, int FlCR, bool FlStorno)
{
    Ricavo.clear();
    ContoCCR.clear();
    VoceCR.clear();
    Commessa.clear();
    // The comparisons that follow are exact, so " cl " must first become "CL".
    const QString tipo = ContoTp.trimmed().toUpper();
    if (tipo != QLatin1String("CP") && tipo != QLatin1String("CL") && tipo != QLatin1String("FO"))
        return false;
    if (FlCR != 0 && FlCR != 1)
        return false;
    TXQuery *q = nullptr;
    try {
        q = Query(QStringLiteral("QCercaControp"));
        TDataSet *conti = tipo == QLatin1String("CP")   ? Lookup(QStringLiteral("LkClientiProvv"))
                          : tipo == QLatin1String("CL") ? &LookupDitta(QStringLiteral("lkClienti"))
                                                        : &LookupDitta(QStringLiteral("lkFornitori"));
        QString mastro, attivita;
        // An account that is not found is no error: group and activity stay empty, and only the
        // rows that leave both empty can then match.
        if (conti->Locate(QStringLiteral("IdConto"), Conto, {})) {
            mastro = Testo(conti, QStringLiteral("IdMastro")).trimmed();
            attivita = Testo(conti, QStringLiteral("IdAttivita")).trimmed();
        }
        q->Close();
        // Each condition accepts the exact value or the general one, which is an empty text for
        // group and activity and 0 for the warehouse. Rows set up for another group, activity or
        // warehouse are thus discarded by the server, and the loop below only has to rank the
        // rest.
        q->SetSQL(QStringList{FlCR == 0 ? QStringLiteral("SELECT * FROM Contropartite")
                                        : QStringLiteral("SELECT * FROM ContiCosto"),
                              QStringLiteral("WHERE IdTipo = ") + QuotedStrN(TipoRicavo) +
                                  QStringLiteral(" AND ") + QStringLiteral("(IdMastro = ") +
                                  QuotedStrN(mastro) + QStringLiteral(" OR IdMastro = '') AND ") +
                                  QStringLiteral("(IdAttivita = ") + QuotedStrN(attivita) +
                                  QStringLiteral(" OR IdAttivita = '') AND ") +
                                  QStringLiteral("(IdMagazzino = ") + QString::number(Magazzino) +
                                  QStringLiteral(" OR IdMagazzino = 0)")});
        q->Open();
        // The group weighs more than the activity, the activity more than the warehouse: the eight
        // combinations in that order, each row ranked by the first it matches, in one pass over the
        // few rows the statement gives.
        const auto uguale = [](TField *f, const QString &v) {
            return f->AsString().compare(v, Qt::CaseInsensitive) == 0;
        };
        TField *fTipo = q->FieldByName(QStringLiteral("IdTipo"));
        TField *fMastro = q->FieldByName(QStringLiteral("IdMastro"));
        TField *fAttivita = q->FieldByName(QStringLiteral("IdAttivita"));
        TField *fMagazzino = q->FieldByName(QStringLiteral("IdMagazzino"));
        // The value 8 lies one past the last combination and means that nothing has matched yet.
        // The loop stops as soon as this reaches 0, since no later row could do better.
        int migliore = 8;
        for (q->First(); !q->Eof() && migliore > 0; q->Next()) {
            if (!uguale(fTipo, TipoRicavo))
                continue;
            const bool suMastro = uguale(fMastro, mastro), senzaMastro = uguale(fMastro, QString());
            const bool suAttivita = uguale(fAttivita, attivita), senzaAttivita = uguale(fAttivita, QString());
            // A null warehouse becomes -1 so that it is not confused with 0, which means any
            // warehouse.
            const int magazzino = fMagazzino->IsNull() ? -1 : fMagazzino->AsInteger();
            const bool suMagazzino = magazzino == Magazzino, senzaMagazzino = magazzino == 0;
            // The index is the rank, lower being better. Among rows of the right group, one for
            // the warehouse without an activity (1) comes before one for the activity without a
            // warehouse (2). Among rows without a group, the activity alone (5) comes before the
            // warehouse alone (6). With an empty group or activity the exact and the general test
            // are both true, and the row takes the lowest index that fits.
            const bool combinazioni[8] = {
                suMastro && suAttivita && suMagazzino,       suMastro && senzaAttivita && suMagazzino,
                suMastro && suAttivita && senzaMagazzino,    suMastro && senzaAttivita && senzaMagazzino,
                senzaMastro && suAttivita && suMagazzino,    senzaMastro && suAttivita && senzaMagazzino,
                senzaMastro && senzaAttivita && suMagazzino, senzaMastro && senzaAttivita && senzaMagazzino,
            };
            // Only ranks better than the current one are tried: after a row of rank 3, the next
            // rows are tested against 0, 1 and 2. Of two rows with equal rank, the first one read
            // is kept.
            for (int k = 0; k < migliore; ++k)
                if (combinazioni[k]) {
                    migliore = k;
                    // The four outputs are taken together from one row, so a better row replaces
                    // them all, even with empty values.
                    Ricavo = Testo(q, FlStorno ? QStringLiteral("IdContoStorno") : QStringLiteral("IdConto"));
                    ContoCCR = Testo(q, QStringLiteral("IdContoCCR"));
                    VoceCR = Testo(q, QStringLiteral("IdVoceCR"));
                    Commessa = Testo(q, QStringLiteral("IdCommessa"));
                    break;
                }
        }
        const bool trovata = migliore < 8;
        q->Close();
        return trovata;
    } catch (const std::exception &) {
        Ricavo.clear();
        ContoCCR.clear();
        VoceCR.clear();
        Commessa.clear();
        // The pointer is still null if obtaining the query itself failed. The close has its own
        // handler so that a second error cannot escape from the clean-up.
        if (q) {
            try {
                q->Close();
            } catch (const std::exception &) {
            }
        }
        return false;
    }
}

// This only reads: the counter is not advanced, so two calls in a row return the same number
// unless something else updates the table. A stored 41 gives 42, and with an IncrRitorno of 3 it
// gives 45. A table without a counter row starts from 0, so the same increment gives 3. Negative
// increments are ignored.
int TDMIBbas::LeggiContatore(const QString &NomeTabella, int IncrRitorno)
{
    if (NomeTabella.isEmpty())
        return 0;
    TXQuery *q = Query(QStringLiteral("qLeggiContatore"));
    q->Close();
    q->ParamByName(QStringLiteral("NomeTabella"))->SetAsString(NomeTabella);
    q->Open();
    int valore = q->IsEmpty() ? 0 : Intero(q, QStringLiteral("Contatore")) + 1;
    q->Close();
    if (IncrRitorno > 0)
        valore += IncrRitorno;
    return valore;
}

// An account passes or fails by its state. State 10 is judged by the dates alone, any other state
// from FlagTest upwards is refused, and a lower one is accepted, possibly with a warning. On
// return TConti stays open and, if the account was found, on its row.
bool TDMIBbas::TestContoTp(TDataSet *TConti, TDataSet *TStato, const QString &Codice, const QString &CodiceTp,
                           int FlagTest, TDateTime DataDoc)
{
    if (!TConti)
        throw EXError(QStringLiteral("Tabella dei conti non indicata"));
    if (!TConti->Active())
        TConti->Open();
    if (!TConti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{CodiceTp, Codice}, {})) {
        MostraAvviso(QStringLiteral("Codice conto <") + Codice + QStringLiteral("> non esistente"));
        return false;
    }
    const int stato = Intero(TConti, QStringLiteral("IdStato"));
    if (stato == 10) {
        const TDateTime obsoleto = Data(TConti, QStringLiteral("DataObsoleto"));
        // An obsolete account is still good for documents dated up to and including its
        // obsolescence day, or for any dated document when that day is not given. With 31 March, a
        // document of 31 March passes and one of 1 April is refused. DateOf drops the time, so the
        // hour of the document does not matter. With no document date the account is refused.
        if (DataDoc != 0 && (obsoleto == 0 || DateOf(DataDoc) <= DateOf(obsoleto)))
            return true;
        MostraAvviso(QStringLiteral("Il codice selezionato <") + Codice +
                     QStringLiteral("> risulta obsoleto"));
        return false;
    }
    // This also places TStato on the state's row, which AvvisoStatoConto then reads, so it must
    // run before the message is built.
    const auto trovaStato = [&]() {
        if (!TStato)
            return false;
        if (!TStato->Active())
            TStato->Open();
        return TStato->Locate(QStringLiteral("IdStato"), stato, {});
    };
    // The threshold itself is refused: with a FlagTest of 9, state 8 goes on and state 9 stops. If
    // the state has no description row, a generic message takes its place but the refusal stands.
    if (stato >= FlagTest) {
        if (trovaStato())
            MostraAvviso(AvvisoStatoConto(Codice, TConti, TStato));
        else
            MostraAvviso(QStringLiteral("Errore in controllo stato"));
        return false;
    }
    // These conditions decide about a warning, not about the result. Their order matters: the
    // states' table is searched only for states 1 to 6 with FlMostraStati on, and its message is
    // read only after the row was found.
    if (stato >= 1 && stato <= 6 &&
        Config(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlMostraStati"), 0) != 0 &&
        trovaStato() && !Testo(TStato, QStringLiteral("Messaggio")).isEmpty())
        MostraAvviso(AvvisoStatoConto(Codice, TConti, TStato));
    return true;
}

// A code that does not exist gives false without a message, so the caller must tell the user. With
// ChkStato off, existence is enough.
bool TDMIBbas::TestCodiceConto(const QString &Tipo, const QString &Codice, bool ChkStato)
{
    TXlkTable &piano = LookupDitta(QStringLiteral("lkPianoConti"));
    if (!piano.Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{Tipo, Codice}, {}))
        return false;
    if (!ChkStato)
        return true;
    int stato = 0;
    try {
        stato = Intero(&piano, QStringLiteral("IdStato"));
    } catch (const std::exception &) {
        // A state that cannot be read blocks nothing.
        stato = 0;
    }
    // States up to 8 pass without a question. For a higher one the user's answer becomes the
    // result, so true can also mean that a blocked account was accepted on purpose.
    if (stato <= 8)
        return true;
    return ChiediConferma(QStringLiteral("Il codice \"") + Codice +
                              QStringLiteral("\" è bloccato oppure obsoleto. Proseguo ?"),
                          false);
}

// Success is any result that is not negative. That includes the 0 CalcolaSaldiCF returns when the
// setting is 1 or less and nothing is calculated. The fields of the parameter record not set here
// keep their defaults.
bool TDMIBbas::AggiornaSaldiCF(const QString &Tipo, const QString &IdConto, int TipoDoc)
{
    TCalcolaSaldiCF p;
    p.FlTipoDoc = TipoDoc;
    p.IdContoTp = Tipo;
    p.IdConto = IdConto;
    p.FlDefinitivo = true;
    return CalcolaSaldiCF(p, Config(QStringLiteral("BBAS"), QStringLiteral("01"),
                                    QStringLiteral("FlGesSaldiCliFor"), 0)) >= 0;
}

// The result is the accounting year that contains the date, or -1 when there is none or, with
// FlCheck, when that year is closed. FlMessaggi only decides whether the reason is shown; the
// result does not change.
int TDMIBbas::LeggiEsercizio(TDateTime vvData, bool FlCheck, bool FlMessaggi)
{
    TXQuery *q = Query(QStringLiteral("qTemp"));
    if (!q->Database())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // The time is dropped so that a document of 31 December at 15:30 still falls in a year ending
    // on 31 December. The connection writes the literal, since the date format depends on the
    // database.
    const QString d = q->Database()->FormatDataSQL(DateOf(vvData));
    q->Close();
    q->SetSQL(QStringList{
        QStringLiteral("SELECT Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, EsercizioPrec,"),
        QStringLiteral("EsercizioSucc, FlChiusura, FlApertura, ProtStGiornale"),
        QStringLiteral("FROM ProtContabili"),
        QStringLiteral("WHERE DataInizio <= ") + d + QStringLiteral(" AND DataFine >= ") + d});
    q->Open();
    const bool trovato = !q->IsEmpty();
    // The values are copied before the query closes, and are used only once the test below has
    // confirmed that a row was found.
    const int esercizio = Intero(q, QStringLiteral("Esercizio"));
    const bool chiuso = Intero(q, QStringLiteral("FlChiusura")) != 0;
    q->Close();
    if (!trovato) {
        if (FlMessaggi)
            MostraAvviso(QStringLiteral("Protocolli contabili non trovati per la data specificata (") +
                         FormatDateTime(QStringLiteral("dd/mm/yyyy"), vvData) + QLatin1Char(')'));
        return -1;
    }
    if (FlCheck && chiuso) {
        if (FlMessaggi)
            MostraAvviso(QStringLiteral("Esercizio ") + QString::number(esercizio) +
                         QStringLiteral(" già chiuso"));
        return -1;
    }
    return esercizio;
}

// The base text is read first and the translation then replaces it. An entry missing from
// VociFisse gives an empty string even if a translation exists. A translation row that exists with
// an empty text is returned empty, without falling back to the base.
QString TDMIBbas::LeggiVoce(int Voce, int Lingua)
{
    TXQuery *q = Query(QStringLiteral("qTemp"));
    // Both readings share this helper and the same query, so the text is copied and the query
    // closed before the next statement is set. The statement must be set before its parameters are
    // looked up, because they come from its text.
    const auto leggi = [q](const QStringList &sql, const QVariantList &valori, bool &trovata) {
        q->Close();
        q->SetSQL(sql);
        q->ParamByName(QStringLiteral("IdVoceFissa"))->SetAsInteger(valori.value(0).toInt());
        // The first statement has no language parameter, so it is set only when a second value was
        // passed.
        if (valori.size() > 1)
            q->ParamByName(QStringLiteral("IdLingua"))->SetAsInteger(valori.value(1).toInt());
        q->Open();
        trovata = !q->IsEmpty();
        const QString testo = Testo(q, QStringLiteral("DsVoceFissa"));
        q->Close();
        return testo;
    };
    bool trovata = false;
    const QString base = leggi({QStringLiteral("SELECT DsVoceFissa"), QStringLiteral("FROM VociFisse"),
                                QStringLiteral("WHERE IdVoceFissa = :IdVoceFissa")},
                               {Voce}, trovata);
    if (!trovata)
        return QString();
    // This call overwrites the flag, which from here on tells whether the translation exists and
    // no longer whether the base text does.
    const QString tradotta =
        leggi({QStringLiteral("SELECT DsVoceFissa"), QStringLiteral("FROM VociFisseLingua"),
               QStringLiteral("WHERE IdVoceFissa = :IdVoceFissa AND IdLingua = :IdLingua")},
              {Voce, Lingua}, trovata);
    return trovata ? tradotta : base;
}
