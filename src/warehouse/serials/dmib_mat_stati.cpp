// The state, reservation and last load of a serial, fulfilled serials, the totals of a serial
// dataset, the print kind and the print groups of a row's serials.
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/serials/dmib_mat_interno.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lettura_righe.h"
#include "data/query.h"
#include "data/xdataset.h"

#include <QHash>
#include <QRegularExpression>
#include <map>
#include <vector>

using namespace MatComune;

namespace
{

void ControllaChiaveMat(const char *operazione, const QString &IdProdotto, const QString &IdMatricola)
{
    if (IdProdotto.isEmpty() || IdMatricola.isEmpty())
        throw EXError(QLatin1String(operazione) + QStringLiteral(": errore in passaggio parametri"));
}

int DecimaliInteriMat() { return Formati().GetDecimali(fnIntero); }

bool ProduzioneAttivaMat() { return ServiziCicli() && ServiziCicli()->ModuloProduzione_Attivo(); }

} // namespace

// --------------------------------------------------------------------------- state

int TDMIBMat::CalcolaStatoMatricola(const QString &IdProdotto, const QString &IdMatricola)
{
    ControllaChiaveMat("CalcolaStatoMatricola", IdProdotto, IdMatricola);
    const bool resi = UsaMatNoCar();
    TXSQLDataSet *q = Prepara(*this, resi ? "XSQLCalcolaStatoMatResi" : "XSQLCalcolaStatoMat");
    Parametro(q, "IdProdotto", IdProdotto);
    Parametro(q, "IdMatricola", IdMatricola);
    double entrate = 0, uscite = 0;
    bool reso = false;
    for (q->Open(); !q->Eof(); q->Next()) {
        const int tipo = q->Fields().at(0)->IsNull() ? 0 : q->Fields().at(0)->AsInteger();
        // A movement row without a quantity counts for nothing.
        const double totale = q->Fields().at(1)->IsNull() ? 0.0 : q->Fields().at(1)->AsFloat();
        if (tipo >= 0) {
            entrate += totale;
            reso = !q->Fields().at(2)->IsNull() && q->Fields().at(2)->AsInteger() == 1;
        } else {
            uscite += totale;
        }
    }
    q->Close();
    const int dec = DecimaliInteriMat();
    const double in = Arrotonda(dec, entrate);
    const double out = Arrotonda(dec, uscite);
    if (in == 0 && out == 0)
        return 0;
    if (in > out)
        return 1;
    if (in < out)
        return 22;
    return resi && reso && in != 0 ? 1 : 2;
}

void TDMIBMat::AggiornaStatoMatricole(int KRigoDoc, const QString &IdProdotto, const QString &IdMatricola,
                                      const QString &IdFase, int IdMagazzino, bool FlMessaggi)
{
    ControllaChiaveMat("AggiornaStatoMatricola", IdProdotto, IdMatricola);
    int stato = CalcolaStatoMatricola(IdProdotto, IdMatricola);
    if (stato == 22) {
        if (FlMessaggi)
            MostraAvviso(QStringLiteral("Prodotto <%1> matricola <%2>: attenzione lo scarico risulta maggiore del carico")
                             .arg(IdProdotto, IdMatricola));
        stato = 2;
    }
    TXSQLDataSet *u = Prepara(*this, "XSQLAggStatoMat");
    Parametro(u, "Stato", stato);
    Parametro(u, "IdProdotto", IdProdotto);
    Parametro(u, "IdMatricola", IdMatricola);
    u->ExecSQL();
    AggiornaPrenotatoMatricole(IdProdotto, IdMatricola, stato == 2 ? 0 : -1);

    QString fase = IdFase, variante, gruppo, lotto, dimensione;
    int magazzino = IdMagazzino;
    TXSQLDataSet *c = Prepara(*this, "XSQLLeggiMagCarMat");
    Parametro(c, "IdProdotto", IdProdotto);
    Parametro(c, "IdMatricola", IdMatricola);
    Parametro(c, "KMovMag", KRigoDoc);
    c->Open();
    if (!c->Eof()) {
        variante = TestoMat(c, QStringLiteral("IdVariante"));
        gruppo = TestoMat(c, QStringLiteral("Gruppo"));
        lotto = TestoMat(c, QStringLiteral("IdLotto"));
        dimensione = TestoMat(c, QStringLiteral("IdDimensioneD"));
        magazzino = InteroMat(c, QStringLiteral("IdMagazzino"));
        if (InteroMat(c, QStringLiteral("FlTipoDocumento")) == 199)
            fase = TestoMat(c, QStringLiteral("IdFase"));
    }
    c->Close();
    TXSQLDataSet *a = Prepara(*this, "XSQLAggCaricoMat");
    Parametro(a, "IdFase", fase);
    Parametro(a, "IdVariante", variante);
    Parametro(a, "Gruppo", gruppo);
    Parametro(a, "IdLotto", lotto);
    Parametro(a, "IdDimensioneD", dimensione);
    Parametro(a, "IdMagazzino", magazzino);
    Parametro(a, "IdProdotto", IdProdotto);
    Parametro(a, "IdMatricola", IdMatricola);
    a->ExecSQL();
}

// --------------------------------------------------------------------------- reservation

void TDMIBMat::AggiornaPrenotatoMatricole(const QString &IdProdotto, const QString &IdMatricola, int ValorePref)
{
    ControllaChiaveMat("AggiornaPrenotatoMatricole", IdProdotto, IdMatricola);
    int valore = ValorePref;
    if (valore != 0 && valore != 1) {
        const int stato = CalcolaStatoMatricola(IdProdotto, IdMatricola);
        bool prenotato = false;
        if (stato != 2 && stato != 22) {
            TXSQLDataSet *q = Prepara(*this, "XSQLCalcolaPrenotatoMat");
            Parametro(q, "IdProdotto", IdProdotto);
            Parametro(q, "IdMatricola", IdMatricola);
            prenotato = PrimoValore(q).toInt() > 0;
        }
        if (prenotato && ProduzioneAttivaMat()) {
            // A serial already deposited by its production order (or by the phase it is a
            // component of) is no longer held for it.
            for (const char *nome : {"XSQLCercaMatPrenotProd", "XSQLCercaMatPrenotComp"}) {
                TXSQLDataSet *q = Prepara(*this, nome);
                Parametro(q, "IdProdotto", IdProdotto);
                Parametro(q, "IdMatricola", IdMatricola);
                if (PrimoValore(q).toInt() > 0) {
                    prenotato = false;
                    break;
                }
            }
        }
        valore = prenotato ? 1 : 0;
    }
    TXSQLDataSet *u = Prepara(*this, "XSQLAggPrenotatoMat");
    Parametro(u, "NewValore", valore);
    Parametro(u, "IdProdotto", IdProdotto);
    Parametro(u, "IdMatricola", IdMatricola);
    u->ExecSQL();
}

void TDMIBMat::AggiornaPrenotatoMatricoleDoc(int TipoOp, int TipoDoc, int KTesta, int KRigo)
{
    switch (TipoDoc) {
    case 3:
    case 5:
    case 16:
    case 30:
    case 98:
    case 133: break;
    default: return;
    }
    TXSQLDataSet *q = Prepara(*this, "XSQLLeggiDettMatT");
    Parametro(q, "FlTipoDocumento", TipoDoc);
    Parametro(q, "KTesta", KTesta);
    Parametro(q, "KRigo", KRigo);
    // The list is read whole first: the updates run on the same connection.
    QList<QPair<QString, QString>> matricole;
    for (q->Open(); !q->Eof(); q->Next())
        matricole.append({TestoMat(q, QStringLiteral("IdProdotto")), TestoMat(q, QStringLiteral("IdMatricola"))});
    q->Close();
    for (const auto &m : matricole)
        AggiornaPrenotatoMatricole(m.first, m.second, TipoOp == 1 ? 0 : -1);
}

bool TDMIBMat::CheckEvasa(const QString &IdMatricola, const QString &IdProdotto)
{
    TXSQLDataSet *q = Prepara(*this, "XSQLCheckEvasa");
    Parametro(q, "IdProdotto", IdProdotto);
    Parametro(q, "IdMatricola", IdMatricola);
    return PrimoValore(q).toInt() > 0;
}

// --------------------------------------------------------------------------- totals

double TDMIBMat::CalcolaTotMatricole(TXCustomClientDataSet *dsMatricoleC, int FlTipoCalcolo)
{
    if (!dsMatricoleC || !dsMatricoleC->Active())
        return 0;
    // A clone of the caller's rows, without the caller's filter: its cursor does not move.
    TXCustomClientDataSet copia;
    copia.CloneCursor(dsMatricoleC, true);
    copia.SetFiltered(false);
    copia.SetFilter(QString());
    if (FlTipoCalcolo >= 0 && copia.FindField(QStringLiteral("FlSelez"))) {
        copia.SetFilter(FlTipoCalcolo == 0 ? QStringLiteral("FlSelez = 0") : QStringLiteral("FlSelez = 1"));
        copia.SetFiltered(true);
    }
    double totale = 0;
    for (copia.First(); !copia.Eof(); copia.Next())
        totale += NumeroMat(&copia, QStringLiteral("Quantita"));
    copia.Close();
    return Arrotonda(DecimaliInteriMat(), totale);
}

// --------------------------------------------------------------------------- printing

int TDMIBMat::GetTipoMatricolaStampa(int FlTipoDoc, const QString &IdCausale)
{
    if (!GestioneMatricole())
        return -1;
    TXQuery *t = Query(QStringLiteral("tMATCfgStampe"));
    t->Close();
    t->Open();
    const std::pair<int, QString> chiavi[] = {{FlTipoDoc, IdCausale}, {FlTipoDoc, QString()}, {-1, QString()}};
    int risultato = -1;
    for (const auto &[tipo, causale] : chiavi) {
        if (t->Locate(QStringLiteral("FlTipoDocumento;IdCausale"), QVariantList{tipo, causale}, {})) {
            risultato = InteroMat(t, QStringLiteral("FlTipoStampa"));
            break;
        }
    }
    t->Close();
    return risultato;
}

namespace
{

// The number formed by the last n characters of a code; -1 when they are not one.
qint64 CodaNumericaMat(const QString &codice, int n)
{
    // Digits alone, as the codes' progressives are, read here; anything else (signs, blanks, a
    // number too long for 18 digits) as the text's own conversion reads it.
    if (n > 0 && n <= 18 && n <= codice.size()) {
        qint64 v = 0;
        bool cifre = true;
        for (const QChar c : QStringView(codice).right(n)) {
            if (c.unicode() < u'0' || c.unicode() > u'9') {
                cifre = false;
                break;
            }
            v = v * 10 + (c.unicode() - u'0');
        }
        if (cifre)
            return v;
    }
    bool ok = false;
    const qint64 v = QStringView(codice).right(n).toLongLong(&ok);
    return ok && v >= 0 ? v : -1;
}

bool NomeTabellaSempliceMat(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re.match(nome).hasMatch();
}

} // namespace

QString TDMIBMat::CreaGruppiMatricoleStampa(int FlTipoDocumento, int KTesta, int KRigo, int KDettaglio,
                                            const QString &DscDa, const QString &DscA, const QString &NomeTabTemp)
{
    QString risultato;
    // The work table's name is written after FROM: only a plain name is accepted.
    if (!NomeTabTemp.isEmpty() && !NomeTabellaSempliceMat(NomeTabTemp))
        throw EXError(QStringLiteral("Nome della tabella di lavoro non valido: <%1>").arg(NomeTabTemp));
    const QString condizione = QStringLiteral("FlTipoDocumento = ") + QString::number(FlTipoDocumento) +
                               QStringLiteral(" AND KTestaDoc = ") + QString::number(KTesta) +
                               QStringLiteral(" AND KRigoDoc = ") + QString::number(KRigo) +
                               QStringLiteral(" AND KDettDoc = ") + QString::number(KDettaglio);
    // The groups by product and group number: kept in that order, so that the tenth group of a
    // product never comes before the second.
    struct TGruppo {
        QString Primo, Ultimo;
        qint64 NPrimo = -1, NUltimo = -1; // their tails' numbers, read with Lunghezza characters
        int Lunghezza = 0;
    };
    std::map<std::pair<QString, int>, TGruppo> gruppi;
    int g = 0;
    // The serials come by product: the entry of the last one is usually the one asked again.
    auto corrente = gruppi.end();
    const auto aggiungi = [&](const QString &prodotto, const QString &s, int incremento, int lunghezza) {
        const bool progressivo = lunghezza > 0 && incremento > 0;
        const qint64 ns = progressivo ? CodaNumericaMat(s, lunghezza) : -1;
        if (corrente == gruppi.end() || corrente->first.second != g || corrente->first.first != prodotto)
            corrente = gruppi.find(std::make_pair(prodotto, g));
        if (corrente == gruppi.end()) {
            corrente = gruppi.emplace(std::make_pair(prodotto, g), TGruppo{s, s, ns, ns, lunghezza}).first;
            return;
        }
        TGruppo &e = corrente->second;
        if (progressivo) {
            // The tails' numbers are kept for the length they were read with.
            if (e.Lunghezza != lunghezza) {
                e.NPrimo = CodaNumericaMat(e.Primo, lunghezza);
                e.NUltimo = CodaNumericaMat(e.Ultimo, lunghezza);
                e.Lunghezza = lunghezza;
            }
            const qint64 nf = e.NPrimo;
            const qint64 nl = e.NUltimo;
            bool rottura = false;
            bool nuovoPrimo = false, nuovoUltimo = false;
            if (ns < nf) {
                nuovoPrimo = true;
                rottura = nf - ns != incremento;
            }
            if (ns > nl) {
                nuovoUltimo = true;
                rottura = rottura || ns - nl != incremento;
            }
            if (rottura) {
                ++g;
                corrente = gruppi.emplace(std::make_pair(prodotto, g), TGruppo{s, s, ns, ns, lunghezza}).first;
            } else {
                if (nuovoPrimo) {
                    e.Primo = s;
                    e.NPrimo = ns;
                }
                if (nuovoUltimo) {
                    e.Ultimo = s;
                    e.NUltimo = ns;
                }
            }
        } else {
            if (s.compare(e.Primo, Qt::CaseInsensitive) < 0)
                e.Primo = s;
            if (s.compare(e.Ultimo, Qt::CaseInsensitive) > 0)
                e.Ultimo = s;
            e.Lunghezza = -1;
        }
    };

    TXSQLDataSet *q = SQL(QStringLiteral("XSQLStampaGruppiMat"));
    q->Close();
    q->ParamCheck = false;
    if (NomeTabTemp.isEmpty()) {
        // On the company each serial's class is read with the serials, in one statement, and the
        // step and length of a class when the class changes: the same answer as asking serial by
        // serial. The rows are taken one by one from the statement as it answers them, their values
        // straight from the engine: a row's serials can be many thousands, and a dataset would copy
        // each of them twice before use.
        TXDatabase *db = Database();
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        if (!db->Connected())
            db->Open();
        const QString sql = QStringLiteral("SELECT D.IdProdotto, D.IdMatricola, M.IdClasseMat FROM MATDettMatricole D "
                                           "LEFT JOIN MATMatricole M ON ( M.IdProdotto = D.IdProdotto AND "
                                           "M.IdMatricola = D.IdMatricola ) WHERE D.") +
                            QString(condizione).replace(QStringLiteral(" AND "), QStringLiteral(" AND D.")) +
                            QStringLiteral(" ORDER BY D.IdProdotto, D.IdMatricola");
        QHash<QString, std::pair<int, int>> classi;
        TXSQLDataSet *l = Prepara(*this, "XSQLLeggiClasseStampa");
        QString ultimaClasse;
        bool primo = true;
        std::pair<int, int> valori{0, 0};
        // A serial missing from the registry has no class (a null text): no step, no length.
        const auto elabora = [&](const QString &prodotto, const QString &matricola, const QString &classe) {
            if (primo || classe != ultimaClasse || classe.isNull() != ultimaClasse.isNull()) {
                primo = false;
                ultimaClasse = classe;
                valori = {0, 0};
                if (!classe.isNull()) {
                    const QString chiave = classe.toUpper();
                    auto it = classi.constFind(chiave);
                    if (it == classi.constEnd()) {
                        Parametro(l, "IdClasseMat", classe);
                        l->Open();
                        if (!l->Eof())
                            valori = {InteroMat(l, QStringLiteral("Incremento")), InteroMat(l, QStringLiteral("Lunghezza"))};
                        l->Close();
                        classi.insert(chiave, valori);
                    } else {
                        valori = it.value();
                    }
                }
            }
            aggiungi(prodotto, matricola, valori.first, valori.second);
        };
        // The embedded engine answers a class's query while the serials are still being read; a
        // server connection answers one statement at a time, so there the serials are read first.
        const bool inLinea = IsSQLite(db->TipoDataBase());
        struct TRigaMat {
            QString Prodotto, Matricola, Classe;
        };
        std::vector<TRigaMat> lette;
        {
            TXLetturaRighe righe(*db, sql);
            // The product and the class repeat from serial to serial: their texts are kept.
            TRigaMat r;
            while (righe.Prossima()) {
                righe.Testo(0, r.Prodotto);
                r.Matricola = righe.Testo(1);
                if (righe.Nullo(2))
                    r.Classe = QString();
                else
                    righe.Testo(2, r.Classe);
                if (inLinea)
                    elabora(r.Prodotto, r.Matricola, r.Classe);
                else
                    lette.push_back(r);
            }
        }
        for (const TRigaMat &r : lette)
            elabora(r.Prodotto, r.Matricola, r.Classe);
    } else {
        TXDatabase *locale = DatabaseLocale();
        if (!locale)
            throw EXError(QStringLiteral("Database di lavoro non disponibile!"));
        q->SetSQLConnection(locale);
        q->SetCommandText(QStringLiteral("SELECT IdProdotto, IdMatricola FROM ") + NomeTabTemp +
                          QStringLiteral(" WHERE ") + condizione + QStringLiteral(" ORDER BY IdProdotto, IdMatricola"));
        QList<QPair<QString, QString>> matricole;
        for (q->Open(); !q->Eof(); q->Next())
            matricole.append({TestoMat(q, QStringLiteral("IdProdotto")), TestoMat(q, QStringLiteral("IdMatricola"))});
        q->Close();
        // The statement goes back to the company for the next call.
        q->SetSQLConnection(Database());
        TXSQLDataSet *l = Prepara(*this, "XSQLLeggilStMat");
        for (const auto &[prodotto, matricola] : matricole) {
            Parametro(l, "IdProdotto", prodotto);
            Parametro(l, "IdMatricola", matricola);
            l->Open();
            const int incremento = l->Eof() ? 0 : InteroMat(l, QStringLiteral("Incremento"));
            const int lunghezza = l->Eof() ? 0 : InteroMat(l, QStringLiteral("Lunghezza"));
            l->Close();
            aggiungi(prodotto, matricola, incremento, lunghezza);
        }
    }

    int precedente = 0;
    for (const auto &[chiave, e] : gruppi) {
        if (chiave.second != precedente)
            risultato += QStringLiteral("\r\n");
        precedente = chiave.second;
        risultato += DscDa + QLatin1Char(' ') + e.Primo + QLatin1Char(' ') + DscA + QLatin1Char(' ') + e.Ultimo;
    }
    return risultato;
}
