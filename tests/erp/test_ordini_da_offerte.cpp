// Supplier orders made from chosen quotation lines: the head, the lines, the closing and the
// exemption of one order, and the generation that groups the lines into orders, in both modes.
#include "ditta_erp.h"
#include "stampa_qt.h"

#include "base/string_list.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/servizi_documenti.h"
#include "context/servizi_registri.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "documents/services/dmis_bas.h"
#include "erp/purchasing/dmis_off.h"
#include "erp/purchasing/dmis_raf.h"
#include "support/ditta_contabile_erp.h"
#include "ui/controls/controlli_comuni.h"
#include "warehouse/stock/dmib_mag.h"

#include <QSet>
#include <QSqlRecord>

namespace
{
// Lists and texts compared as one text, readable in a failure.
std::string J(const QStringList &l)
{
    // The entries are joined by a bare newline, so one entry that contains a newline compares
    // equal to two entries, and an empty list equals a list holding one empty text.
    return l.join(QLatin1Char('\n')).toStdString();
}
// This overload lets the output of Righe, already joined by newlines, be compared with an expected
// list that the test joins in the same way.
std::string J(const QString &t)
{
    return t.toStdString();
}

// The document services the construction calls: calls recorded, answers scripted; the protocols,
// the references on lines and the line values are the real ones.
class TDocumentiOffFinti : public TDMISBas
{
  public:
    using TDMISBas::TDMISBas;
    // Entries stay in call order and accumulate across the generations of a test, so a check with
    // contains proves that a call happened at some point, not in which run. Clear the list before
    // a run that must be judged on its own.
    QStringList Chiamate;
    bool RispostaConai = true, RispostaRae = true;
    // Zero stands for no letter found: LeggiLettIntento copies the value into the request and
    // returns whether it differs from zero.
    int KLettera = 0;
    bool CalcolaTotaliDocs(TXParam_TotaliDocs &p, bool) override
    {
        // Counting walks the whole dataset and leaves it at Eof. The count shows that the totals
        // receive the lines of one order: the order with two lines is recorded as "righe 2".
        int righe = 0;
        for (p.DSR->First(); !p.DSR->Eof(); p.DSR->Next())
            ++righe;
        Chiamate << QStringLiteral("TOTALI %1 %2 righe %3 %4")
                        .arg(p.FlTipoDocumento)
                        .arg(p.DST->FieldByName(QStringLiteral("KOrdiniForT"))->AsInteger())
                        .arg(righe)
                        .arg(p.DSTotali ? p.DSTotali->objectName() : QString());
        return true;
    }
    bool CONAIGestione(bool FlGenera, int TipoDoc, TDataSet *, TDataSet *, TDataSet *, TDataSet *,
                       const TKFormati *f, const TXControllaRigheDoc &, const TXCalcolaImportiRigoDoc &,
                       const TXCalcolaTotMerceDoc &, const TDataSetNotifyEvent &) override
    {
        // The decimals are recorded to prove which currency's formats reach the levy generation:
        // for EUR, stored with 2 value and 4 price decimals, the text ends in "dec 2/4". Without
        // formats both would read -1.
        Chiamate << QStringLiteral("CONAI %1 %2 dec %3/%4")
                        .arg(FlGenera)
                        .arg(TipoDoc)
                        .arg(f ? f->GetDecimali(fnValoreES) : -1)
                        .arg(f ? f->GetDecimali(fnPrezzoES) : -1);
        return RispostaConai;
    }
    bool RAEGestioneTasse(bool FlGenera, int TipoDoc, TDataSet *, TDataSet *, TDataSet *, TDataSet *,
                          const TXControllaRigheDoc &, const TXCalcolaImportiRigoDoc &,
                          const TXCalcolaTotMerceDoc &, const TDataSetNotifyEvent &) override
    {
        Chiamate << QStringLiteral("RAEE %1 %2").arg(FlGenera).arg(TipoDoc);
        return RispostaRae;
    }
    bool ImpostaContiRigoDoc(int TipoDoc, TDataSet *, TDataSet *r) override
    {
        // The fixed account is written on the line itself, so the saved order lines can prove that
        // this service was called on them and that its result was kept.
        r->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("0501"));
        Chiamate << QStringLiteral("CONTI %1").arg(TipoDoc);
        return true;
    }
    QString GetIdIvaRigoDoc(int Tipo, int TipoRigo, TDataSet *, TDataSet *art, const QString &prodotto,
                            bool) override
    {
        Chiamate
            << QStringLiteral("IVA %1 %2 %3 %4").arg(Tipo).arg(TipoRigo).arg(art ? "art" : "-", prodotto);
        // A product found in the archive gives its own VAT code, a product that is not found gives
        // 22. That is why A1 ends with 10 and ZZ-NUOVO with 22 on the saved lines.
        return art ? art->FieldByName(QStringLiteral("IdIva"))->AsString() : QStringLiteral("22");
    }
    // The code passes through unchanged, so the VAT code on a saved line is the one chosen by
    // GetIdIvaRigoDoc.
    QString AssegnaCodiceIva(const QString &IdIva, int, int) override { return IdIva; }
    void ImpostaIdEsenzione(int tipo, TDataSet *t, TDateTime, int doc) override
    {
        Chiamate << QStringLiteral("ESENZIONE %1 %2").arg(tipo).arg(doc);
        // The exemption is written whatever the supplier or the type, so a head that carries N3
        // proves only that the service was reached.
        t->FieldByName(QStringLiteral("IdEsenzione"))->SetAsString(QStringLiteral("N3"));
    }
    bool LeggiLettIntento(tLetteraIntento &l, bool gen) override
    {
        Chiamate << QStringLiteral("LETTERA %1 %2 %3").arg(l.IdContoTp, l.IdConto).arg(gen);
        l.KLettera = KLettera;
        return KLettera != 0;
    }
};

// Stands in for the stock service: each request to update the ordered quantities is recorded
// before the answer is given, so a refused request appears in the list too. Setting Risposta to
// false makes the closing of an order fail.
class TMagazzinoOffFinto : public TDMIBMag
{
  public:
    using TDMIBMag::TDMIBMag;
    QStringList Chiamate;
    bool Risposta = true;
    bool AggiornaMovImpegno(int TipoDocumento, int KTesta, int FlAzione) override
    {
        Chiamate << QStringLiteral("IMPEGNO %1 %2 %3").arg(TipoDocumento).arg(KTesta).arg(FlAzione);
        return Risposta;
    }
};

// Stands in for the register services. The answers are fixed or scripted through the public
// fields, and the calls about locations and supplier progressives are recorded in one shared list,
// which a test has to filter when it wants one kind.
class TRegistriOffFinti : public IServiziRegistri
{
  public:
    QStringList Chiamate;
    QStringList SenzaProgressivi; // suppliers whose progressives fail
    bool Ubicazione = false, EsenzioneAcquisti = true;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    QString ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                                  const QString &, bool) override
    {
        // A short predictable reference: quotation 1 of series 1 gives "Off.14 RO 2026/1/1", the
        // text the reference line test looks for. The two unnamed arguments do not influence it.
        return QStringLiteral("Off.%1 %2 %3/%4/%5")
            .arg(TipoDoc)
            .arg(IdCausale)
            .arg(Anno)
            .arg(Serie)
            .arg(Numero);
    }
    bool TestUbicazione(const QString &p, int m, int g) override
    {
        Chiamate << QStringLiteral("UBICAZIONE %1 %2 %3").arg(p).arg(m).arg(g);
        // One answer serves every product and warehouse. The recorded text tells the requests
        // apart: "UBICAZIONE A3 3 1" is product A3 in warehouse 3, with 1 as the last argument,
        // where products without groups are asked with 0.
        return Ubicazione;
    }
    bool AggiornaSaldiCF(const QString &Tipo, const QString &Conto, int TipoDoc) override
    {
        Chiamate << QStringLiteral("SALDI %1 %2 %3").arg(Tipo, Conto).arg(TipoDoc);
        // Only the accounts listed in SenzaProgressivi fail, so within one run the orders of some
        // suppliers can be closed while that of another is refused.
        return !SenzaProgressivi.contains(Conto);
    }
    bool CheckEsenzioneAcquisti(const QString &) override { return EsenzioneAcquisti; }
};

QString SchemaOff()
{
    return SchemaErpDaDemo("/demo/clienti.sql") + SchemaErpDaDemo("/demo/ditta.sql") +
           SchemaErpDaDemo("/demo/cambi_misure.sql");
}

// Prepares a small company with suppliers, products, causals and numbering, puts the recording
// services in place and creates the two modules under test. Much of the set-up lives in
// program-wide variables, so what the constructor replaces there has to be put back by the
// destructor, or the next test would start from it.
struct OrdiniDaOfferte : DittaErp {
    std::unique_ptr<TXKP7Config> Cfg;
    std::unique_ptr<TDocumentiOffFinti> Doc;
    std::unique_ptr<TMagazzinoOffFinto> Mag;
    TRegistriOffFinti Registri;
    std::unique_ptr<TDMISRaf> Raf;
    std::unique_ptr<TDMISOff> Off;
    // Member initialisers run before the constructor body, so this copy, like SceltaPrima below,
    // holds the settings as they were before the fixture changes them.
    TApplConfig ApplPrima = ApplConfig;
    // Only slot 0 of the accounting years is overwritten, so saving that slot and the count is
    // enough to restore them. A fixture that filled a second year would have to save that slot as
    // well.
    TDatiProtCont ProtPrima;
    int NumProtPrima = 0;
    std::function<void(const QString &, const QString &)> SceltaPrima = ProcSceltaMenu;
    QStringList Scelte;
    // They receive the heads, lines and warehouse details of a simulated run. A definitive run
    // started through Genera passes null pointers instead and is checked on the database tables.
    TXClientDataSet SimT, SimR, SimD;

    OrdiniDaOfferte()
    {
        for (const QString &s : DividiScriptSQL(SchemaOff()))
            Esegui(s);
        // The supplier's grouping flag, where the company's suppliers do not have it yet.
        if (Db
                .ValoreSQL(QStringLiteral(
                    "SELECT COUNT(*) FROM pragma_table_info('Fornitori') WHERE name = 'FlRaggOrdini'"))
                .toInt() == 0)
            Esegui(
                QStringLiteral("ALTER TABLE Fornitori ADD COLUMN FlRaggOrdini SMALLINT NOT NULL DEFAULT 1"));
        Cfg = std::make_unique<TXKP7Config>(&Db);
        // The global holds a bare pointer to an object owned by Cfg, so it has to be cleared
        // before Cfg is destroyed.
        ConfigDitta = Cfg.get();
        Doc.reset(new TDocumentiOffFinti());
        Mag.reset(new TMagazzinoOffFinto());
        // The address of a fixture member is handed out here, so the destructor must uninstall it
        // before the member disappears.
        InstallaServiziRegistri(&Registri);
        // The requests module is created before the quotations module, and the destructor releases
        // them in the opposite order.
        Raf.reset(CreaDataModule<TDMISRaf>(nullptr));
        Raf->SetDatabase(&Db);
        Off.reset(CreaDataModule<TDMISOff>(nullptr));
        Off->SetDatabase(&Db);
        // The menu choice is recorded instead of carried out, as menu and parameters separated by
        // a bar. The lambda captures this fixture, so leaving it installed after the test would
        // leave a dangling pointer behind.
        ProcSceltaMenu = [this](const QString &m, const QString &s) { Scelte << m + QLatin1Char('|') + s; };
        // The user code and the working date reappear in the expected orders: operator 7, document
        // date 10 March 2026 and month 3. The date must also fall inside the accounting year
        // defined below.
        UtenteCorrente().Codice = 7;
        UtenteCorrente().Data = EncodeDate(2026, 3, 10);
        // Two discount levels on the head: a third discount on a quotation head neither separates
        // orders nor reaches the order, so Sconto3 = 2 is saved as 0. Lines have five levels.
        ApplConfig.NumScontiT = 2;
        ApplConfig.NumScontiR = 5;
        ApplConfig.SegnoSconto = -1;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        // The year of the orders is kept in euro: foreign currencies convert at their rate.
        ProtPrima = DatiProtCont[0];
        NumProtPrima = NumDatiProtCont;
        DatiProtCont[0] = TDatiProtCont();
        DatiProtCont[0].Esercizio = 2026;
        DatiProtCont[0].DataInizio = EncodeDate(2026, 1, 1);
        DatiProtCont[0].DataFine = EncodeDate(2026, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
        NumDatiProtCont = 1;
        ApplConfig.FlTipoMagazzini = 0;
        // The rows differ where the tests need it. F002 does not group quotations, F003 has no
        // order causal, F004 is excluded from CONAI. A2 has lots, A3 groups, A4 the CONAI data.
        // Series 1 starts from progressive 40, so its first order is 41; series 2 starts from 0,
        // so its first order is 1.
        Esegui(QStringLiteral(R"SQL(
INSERT INTO Cambi (Data, IdDivisa, Cambio) VALUES ('2026-01-01 00:00:00', 'USD', 1.1);
INSERT INTO Divise (IdDivisa, DsDivisa, DecValore, DecPrezzo) VALUES ('EUR', 'Euro', 2, 4), ('USD', 'Dollaro', 3, 5);
INSERT INTO Fornitori (IdContoTp, IdConto, RagioneSociale, IdCausOrdine, FlRaggOrdini, FlEsclusioneConai, FlGesRae) VALUES
    ('FO', 'F001', 'Bulloneria Rossi', 'OF', 1, 0, 1), ('FO', 'F002', 'Ferramenta Verdi', 'OF', 0, 0, 0),
    ('FO', 'F003', 'Senza causale', '', 1, 0, 0), ('FO', 'F004', 'Carta Neri', 'OF', 1, 1, 0);
INSERT INTO CausaliOrdFor (IdCausale, DsCausale, Serie, IdTipoOrdine, FlOrdinato) VALUES
    ('OF', 'Ordine fornitore', 1, 'STD', 1), ('OX', 'Ordine urgente', 2, 'URG', 0);
INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, Progressivo) VALUES (12, 2026, 1, 40), (12, 2026, 2, 0);
INSERT INTO TipiRigo VALUES (1, 'Prodotto'), (2, 'Descrizione'), (3, 'Spese'), (5, 'Prodotto PN'), (6, 'Prodotto PO');
INSERT INTO Articoli (IdProdotto, DsProdotto, IdIva, IdTipoCosto, FlGesLotti, FlGesGruppi, FlGesConai, PesoConai,
                      IdTipoImballaggio, FlTipoCostituzione) VALUES
    ('A1', 'Vite M8', '10', 'MER', 0, 0, 0, 0, '', 0), ('A2', 'Colla a lotti', '22', 'MER', 1, 0, 0, 0, '', 0),
    ('A3', 'Tubo a gruppi', '22', '', 0, 1, 0, 0, '', 0), ('A4', 'Scatola', '22', 'IMB', 0, 0, 1, 0.25, 'CAR', 2);
)SQL"));
        // The same line types are set for the three documents. Type 3 has FlEsportaOrd at 0 and
        // type 4 has no row at all, two different reasons for a line to stay out of the orders.
        for (int doc : {12, 14, 15})
            Esegui(
                QStringLiteral("INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, "
                               "FlEsportaOrd, FlEsportaBol, FlEsportaFat) VALUES (%1, '', 1, 0, 1, 1, 1), "
                               "(%1, '', 2, 2, 1, 0, 0), (%1, '', 3, 0, 0, 0, 0), (%1, '', 5, 0, 1, 1, 1), "
                               "(%1, '', 6, 0, 1, 1, 1)")
                    .arg(doc));
        // These two types are exported to orders by the rows above, yet naming them here keeps
        // their lines out of the generation, as the test of orderable lines shows.
        Config(QStringLiteral("SOFF"), QStringLiteral("TipoRigoProdPN=5\nTipoRigoProdPO=6"));
        // The call comes after the line type rows have been inserted; the destructor empties the
        // cache so that nothing of it passes to the next test.
        InizializzaCacheTipiRigoDoc();
        for (TXClientDataSet *d : {&SimT, &SimR, &SimD})
            d->SetDBConnection(&Db);
        // The condition that is never true gives the datasets the columns of the real tables
        // without any row, so what they hold after a run comes from the simulation.
        SimT.SetCommandText(QStringLiteral("SELECT * FROM OrdiniForTeste WHERE 1 = 0"));
        SimR.SetCommandText(QStringLiteral("SELECT * FROM OrdiniForRighe WHERE 1 = 0"));
        SimD.SetCommandText(QStringLiteral("SELECT * FROM DettQtaDoc WHERE 1 = 0"));
    }
    ~OrdiniDaOfferte() override
    {
        SvuotaCacheTipiRigoDoc();
        Off.reset();
        Raf.reset();
        InstallaServiziRegistri(nullptr);
        Mag.reset();
        Doc.reset();
        ProcSceltaMenu = SceltaPrima;
        ApplConfig = ApplPrima;
        DatiProtCont[0] = ProtPrima;
        NumDatiProtCont = NumProtPrima;
        // Cleared only if it still points to this fixture's configuration, so a pointer that
        // someone else installed meanwhile is left alone.
        if (ConfigDitta == Cfg.get())
            ConfigDitta = nullptr;
    }

    // Scripts of several statements too.
    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
    }

    // A quotation head (key k) of a supplier with its terms, and its lines (key, type, product,
    // quantity, price, FlDefinito, FlStato).
    void Offerta(int k, const char *fornitore, const QString &termini = QString(), const char *tp = "FO")
    {
        // The key also serves as number and as part of the supplier's reference, and the day is 10
        // plus its last digit, so two digits are guaranteed. Quotation 1 is dated 11 February and
        // carries "Vs. rif. 1". The head's delivery date, 1 April, differs on purpose from that of
        // the lines.
        Esegui(
            QStringLiteral(
                "INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, "
                "IdFornitoreTp, IdFornitore, IdPagamento, DataConsegna, RifOrdine) VALUES "
                "(%1, 'RO', 2026, 1, %1, '2026-02-%2 00:00:00', '%3', '%4', 'BB30', '2026-04-01 00:00:00', "
                "'Vs. rif. %1')")
                .arg(k)
                .arg(10 + k % 10)
                .arg(QLatin1String(tp), QLatin1String(fornitore)));
        // The terms are plain SQL assignments, such as "Sconto1 = 5, Sconto2 = 3", applied after
        // the insert so that a test writes only what departs from the defaults.
        if (!termini.isEmpty())
            Esegui(
                QStringLiteral("UPDATE OfferteForTeste SET %1 WHERE KOfferteForT = %2").arg(termini).arg(k));
    }
    void Rigo(int kT, int kR, int tipo, const char *prodotto, double qta, double prezzo, int definito = 2,
              int stato = 0)
    {
        // No head is required, which lets a test create an orphan line. The key also serves as
        // line number and as text of the description. Each line has a 10 per cent discount,
        // warehouse 3 and delivery on 20 May. The default FlDefinito 2 and FlStato 0 make it
        // orderable.
        Esegui(
            QStringLiteral(
                "INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, KOfferteForR, TipoRigo, IdProdotto, "
                "Descrizione, QuantitaOrd, Prezzo, Sconto1, FlDefinito, FlStato, DataConsegna, IdProgetto, "
                "NoteVarie, IdMagazzino) VALUES (%1, %2, %2, %3, '%4', 'Rigo %2', %5, %6, 10, %7, %8, "
                "'2026-05-20 00:00:00', 'PRJ-R', 'nota', 3)")
                .arg(kT)
                .arg(kR)
                .arg(tipo)
                .arg(QLatin1String(prodotto))
                .arg(qta)
                .arg(prezzo)
                .arg(definito)
                .arg(stato));
    }

    // The company's lookups read again what a test changed.
    void Rinfresca()
    {
        for (const char *nome : {"lkFornitori", "lkArticoli", "lkDivise", "lkCausOrdFor"})
            if (TXlkTable *lk = Contesto->Lookup(QLatin1String(nome)))
                lk->Close();
    }
    void Simula(const QString &lista, const QString &causale = QString())
    {
        Rinfresca();
        // The first argument asks for a simulation: the orders are built in the three datasets and
        // the company's tables keep their content.
        Off->GeneraOrdiniFornitori(false, causale, lista, &SimT, &SimR, &SimD);
    }
    // The print question answered Yes unless told (No: the summary's OK, then No).
    void Genera(const QString &lista, bool stampa = true, const QString &causale = QString())
    {
        // The answers are queued in the order of the messages: index 0 closes the summary, index 1
        // is the No to the print question. A run that shows no summary would not use them in this
        // way.
        if (!stampa) {
            Ui.RispondiIndice(0);
            Ui.RispondiIndice(1);
        }
        Rinfresca();
        Off->GeneraOrdiniFornitori(true, causale, lista, nullptr, nullptr, nullptr);
    }
    int Conta(const QString &sql)
    {
        // The text is appended after FROM, so a caller can add a condition to the table name, as
        // in "RDACronologia WHERE KRDAR = 51".
        return Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt();
    }
    QString Riga(const QString &sql)
    {
        // Reads the first row only, with the fields separated by bars. A query without rows gives
        // an empty text, and a NULL field looks the same as an empty one.
        QSqlQuery q = Db.Esegui(sql);
        QStringList r;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i).toString();
        return r.join(QLatin1Char('|'));
    }
    QString Righe(const QString &sql)
    {
        // One text line per row, in the order the query returns them, so a query that may give
        // more than one row needs its own ORDER BY to be comparable.
        QSqlQuery q = Db.Esegui(sql);
        QStringList righe;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i).toString();
            righe << r.join(QLatin1Char('|'));
        }
        return righe.join(QLatin1Char('\n'));
    }
    int Quante(TDataSet &ds)
    {
        // Counting moves the cursor and leaves the dataset at Eof, so a caller has to go back with
        // First before reading a field.
        int n = 0;
        for (ds.First(); !ds.Eof(); ds.Next())
            ++n;
        return n;
    }
};

TEST_F(OrdiniDaOfferte, RaggruppamentoPerFornitoreECondizioni)
{
    struct Caso {
        const char *Perche;
        const char *Termini1, *Termini2;
        int Ragg;
        bool Scom;
        int Ordini;
    };
    // Each case gives two quotations of the same supplier that differ in one term. With two
    // discount levels a different Sconto3 is ignored and one order results, while a different
    // Sconto2 gives two. The project separates orders only when the SCOM module is active and
    // keeps it on the head.
    const Caso casi[] = {
        {"same terms, grouping supplier: one order", "", "", 1, false, 1},
        {"same terms, one order per quotation", "", "", 0, false, 2},
        {"a discount beyond the company's levels", "Sconto3 = 5", "Sconto3 = 7", 1, false, 1},
        {"a discount within the levels", "Sconto2 = 5", "Sconto2 = 7", 1, false, 2},
        {"payment discount", "ScontoPagamento = 1.5", "ScontoPagamento = 2", 1, false, 2},
        {"destination", "IdDestinazione = 1", "IdDestinazione = 2", 1, false, 2},
        {"currency", "IdDivisa = 'EUR'", "IdDivisa = 'USD', Cambio = 1.1", 1, false, 2},
        {"projects, project on the line", "IdProgetto = 'P1'", "IdProgetto = 'P2'", 1, false, 1},
        {"projects, project on the head", "IdProgetto = 'P1'", "IdProgetto = 'P2'", 1, true, 2},
    };
    for (const Caso &c : casi) {
        // The quotations are recreated for each case, so the same keys can be used again and no
        // term is inherited from the case before.
        Esegui(QStringLiteral("DELETE FROM OfferteForTeste; DELETE FROM OfferteForRighe"));
        Esegui(QStringLiteral("UPDATE Fornitori SET FlRaggOrdini = %1 WHERE IdConto = 'F001'").arg(c.Ragg));
        UtenteCorrente().Moduli.Clear();
        if (c.Scom)
            UtenteCorrente().Moduli.Add(QStringLiteral("SCOM"));
        Offerta(1, "F001", QLatin1String(c.Termini1));
        Offerta(2, "F001", QLatin1String(c.Termini2));
        Rigo(1, 11, 1, "A1", 5, 2);
        Rigo(2, 21, 1, "A1", 3, 2);
        // The separator after the last key is deliberate: a list ending with a comma and a space
        // must be accepted.
        Simula(QStringLiteral("11, 21, "));
        EXPECT_EQ(Quante(SimT), c.Ordini) << c.Perche;
        // Whatever the grouping, both quotation lines must come out: the terms decide how many
        // heads there are, not how many lines.
        EXPECT_EQ(Quante(SimR), 2) << c.Perche;
    }
    // The head's project goes on the head and on its lines; on the line it stays the line's.
    SimR.First();
    // The datasets still hold the last case, the one with the project on the head. The line was
    // entered with PRJ-R, so reading P1 shows that the head's project replaced it.
    EXPECT_EQ(SimR.FieldByName(QStringLiteral("IdProgetto"))->AsString(), QStringLiteral("P1"));
    SimT.First();
    EXPECT_EQ(SimT.FieldByName(QStringLiteral("IdProgetto"))->AsString(), QStringLiteral("P1"));
    // SCOM is still active from the last case. The option moves the project to the line, which
    // gets PRJ-R back while the head stays empty; once the module is removed below, the line has
    // no project either.
    Config(QStringLiteral("SCOM"), QStringLiteral("FlProgettoRigo=1"));
    Simula(QStringLiteral("11, 21"));
    SimR.First();
    EXPECT_EQ(SimR.FieldByName(QStringLiteral("IdProgetto"))->AsString(), QStringLiteral("PRJ-R"));
    SimT.First();
    EXPECT_EQ(SimT.FieldByName(QStringLiteral("IdProgetto"))->AsString(), QString());
    UtenteCorrente().Moduli.Clear();
    Simula(QStringLiteral("11, 21"));
    SimR.First();
    EXPECT_EQ(SimR.FieldByName(QStringLiteral("IdProgetto"))->AsString(), QString());
    // Nothing of a simulation reaches the company.
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForTeste")), 0);
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForRighe")), 0);
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE Serie = 1")).toInt(),
              40);
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

TEST_F(OrdiniDaOfferte, SoloLeRigheOrdinabili)
{
    Offerta(1, "F001");
    Offerta(2, "F009", QString(), "FP"); // a provisional supplier
    Rigo(1, 11, 1, "A1", 5, 2);
    Rigo(1, 12, 1, "A1", 5, 2, 1);    // quotation line not definitive
    Rigo(1, 13, 1, "A1", 5, 2, 2, 2); // already fulfilled
    Rigo(1, 14, 2, "", 0, 0);         // description
    Rigo(1, 15, 3, "A1", 1, 1);       // a type carried into no order
    Rigo(1, 16, 5, "A1", 1, 1);       // the two types of SOFF 01
    Rigo(1, 17, 6, "A1", 1, 1);
    Rigo(1, 18, 4, "A1", 1, 1); // a type missing from TipiRigoCfg
    Rigo(2, 21, 1, "A1", 1, 1);
    Rigo(9, 91, 1, "A1", 1, 1); // a line whose quotation has no head
    Simula(QStringLiteral("11,12,13,14,15,16,17,18,21,91"));
    ASSERT_EQ(Quante(SimR), 1);
    SimR.First();
    EXPECT_EQ(SimR.FieldByName(QStringLiteral("KOffertaR"))->AsInteger(), 11);

    // Nothing to order: said in both modes; the empty list too.
    for (bool definitivo : {false, true}) {
        Ui.MessaggiPersonalizzati.clear();
        Off->GeneraOrdiniFornitori(definitivo, QString(), QStringLiteral("12, 13"), &SimT, &SimR, &SimD);
        Off->GeneraOrdiniFornitori(definitivo, QString(), QStringLiteral(""), &SimT, &SimR, &SimD);
        // The two calls give one message each, in this order: keys that are valid but not
        // orderable end with no order generated, while an empty list is refused as impossible to
        // process.
        EXPECT_EQ(J(Mostrati()), J((QStringList{QStringLiteral("Nessun ordine fornitore generato"),
                                                QStringLiteral("Impossibile generare ordini a fornitori")})));
    }
}

TEST_F(OrdiniDaOfferte, ModuloEDataset)
{
    EXPECT_EQ(DMISOff(), Off.get());
    EXPECT_EQ(Off->NameRuntime(), QStringLiteral("DMISOff"));
    QSet<QString> nomi;
    // Names must differ even when upper and lower case are ignored, each must be reachable through
    // the module, and a client table must declare a filter for its empty state. A dataset added to
    // the definitions also changes the count checked below.
    for (const TDefDatasetModulo &d : DefinizioniDatasetOff()) {
        EXPECT_FALSE(nomi.contains(QString::fromLatin1(d.Nome).toLower())) << d.Nome;
        nomi.insert(QString::fromLatin1(d.Nome).toLower());
        EXPECT_NE(Off->DataSetModulo(QLatin1String(d.Nome)), nullptr) << d.Nome;
        if (d.Genere == TGenereDatasetModulo::TabellaClient)
            EXPECT_STRNE(d.FiltroVuoto, "") << d.Nome;
    }
    EXPECT_EQ(nomi.size(), 21);
    // A new levy line takes the order head's fields.
    TXClientTable *testa = Off->Datasets().TabellaClient(QStringLiteral("TRSOrdiniTF"));
    Esegui(QStringLiteral(
        "INSERT INTO OrdiniForTeste (KOrdiniForT, Anno, Serie, Numero, IdFornitore, IdDestinazione, "
        "DataDocumento) VALUES (5, 2026, 1, 5, 'F002', 3, '2026-03-10 00:00:00')"));
    // The head has to be the current row before ImpostaCampiTesta runs, because the key, supplier,
    // destination and date expected on the new line are those of order 5.
    ASSERT_TRUE(testa->Locate(QStringLiteral("KOrdiniForT"), 5, {}));
    SimR.Open();
    SimR.Append();
    Off->ImpostaCampiTesta(&SimR);
    EXPECT_EQ(SimR.FieldByName(QStringLiteral("KOrdiniForT"))->AsInteger(), 5);
    EXPECT_EQ(SimR.FieldByName(QStringLiteral("IdFornitore"))->AsString(), QStringLiteral("F002"));
    EXPECT_EQ(SimR.FieldByName(QStringLiteral("IdDestinazione"))->AsInteger(), 3);
    EXPECT_EQ(SimR.FieldByName(QStringLiteral("DataDocumento"))->AsDateTime(), EncodeDate(2026, 3, 10));
    // The appended row was needed only to receive the fields; cancelling it leaves no unsaved line
    // in the dataset.
    SimR.Cancel();
}

TEST_F(OrdiniDaOfferte, QuantitaNulleONegative)
{
    Offerta(1, "F002");
    Rigo(1, 11, 1, "A1", 0, 2);
    Rigo(1, 12, 1, "A1", -3, 2);
    Rigo(1, 13, 1, "A1", 2, 0);
    Simula(QStringLiteral("11, 12, 13"));
    QStringList valori;
    for (SimR.First(); !SimR.Eof(); SimR.Next())
        valori << QStringLiteral("%1 %2 %3")
                      .arg(SimR.FieldByName(QStringLiteral("KOffertaR"))->AsInteger())
                      .arg(SimR.FieldByName(QStringLiteral("ImportoLordo"))->AsFloat())
                      .arg(SimR.FieldByName(QStringLiteral("ImportoNN"))->AsFloat());
    // Lines with zero or negative quantity are ordered like the others. Minus 3 at price 2 gives a
    // gross of -6, and the 10 per cent discount brings it to -5.4; a zero quantity or a zero price
    // gives 0.
    EXPECT_EQ(J(valori), J(QStringList{QStringLiteral("11 0 0"), QStringLiteral("12 -6 -5.4"),
                                       QStringLiteral("13 0 0")}));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(OrdiniDaOfferte, ElencoChiaviEInputNonValidi)
{
    Offerta(1, "F001");
    Rigo(1, 11, 1, "A1", 5, 2);
    QString lista;
    // Spaces around the keys and one trailing comma are tolerated, and the result is rewritten
    // with a comma and a space between the keys.
    EXPECT_TRUE(NormalizzaListaKROff(QStringLiteral(" 11 ,12, "), lista));
    EXPECT_EQ(lista, QStringLiteral("11, 12"));
    EXPECT_TRUE(NormalizzaListaKROff(QStringLiteral("11,"), lista));
    EXPECT_EQ(lista, QStringLiteral("11"));
    // The refused lists include an empty item in the middle, text that is not a number, SQL
    // fragments, separators without keys and a number too large for a 32-bit integer. The message
    // quotes the list as it was typed, not a normalised form.
    for (const char *cattiva :
         {"11,,12", "11, x", "11) OR (1=1", "1 2", "11;DROP TABLE OfferteForRighe", ", ", "99999999999"}) {
        Ui.MessaggiPersonalizzati.clear();
        Simula(QLatin1String(cattiva));
        EXPECT_EQ(J(Mostrati()), J(QStringList{QStringLiteral("Elenco chiavi non valido <") +
                                               QLatin1String(cattiva) + QLatin1Char('>')}))
            << cattiva;
    }
    EXPECT_EQ(Conta(QStringLiteral("OfferteForRighe")), 1);

    // A caller's open transaction would be committed by the first order: refused, nothing written.
    Ui.MessaggiPersonalizzati.clear();
    // The quotation was stored before this transaction opens, so the rollback does not remove it.
    // The generation must leave the caller's transaction open, which is checked before the test
    // closes it.
    Db.StartTransaction();
    Genera(QStringLiteral("11"));
    EXPECT_TRUE(Db.InTransaction());
    Db.Rollback();
    EXPECT_EQ(J(Mostrati()),
              J(QStringList{QStringLiteral("Impossibile generare ordini a fornitori: è già aperta una "
                                           "transazione sul database")}));
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForTeste")), 0);

    // A supplier without an order causal and no causal given.
    Ui.MessaggiPersonalizzati.clear();
    Offerta(3, "F003");
    Rigo(3, 31, 1, "A1", 5, 2);
    Genera(QStringLiteral("31"));
    // The causal normally comes from the supplier, and F003 has none. Two messages are expected:
    // the cause first, then the step that stopped because of it.
    EXPECT_EQ(
        J(Mostrati()),
        J((QStringList{QStringLiteral("Errore in lettura fornitore <F003>: fornitore non valido o causale "
                                      "ordine non specificata in anagrafica"),
                       QStringLiteral("Errore in creazione testa ordine fornitore")})));
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForTeste")), 0);
    // A causal given for the run serves that supplier; a missing causal is said.
    Ui.MessaggiPersonalizzati.clear();
    Genera(QStringLiteral("31"), true, QStringLiteral("ZZ"));
    // Reading with value gives an empty text when no message was shown, so the check fails cleanly
    // instead of reading beyond the list.
    EXPECT_EQ(Mostrati().value(0), QStringLiteral("Errore in lettura causale ordine <ZZ>"));
    // A causal whose series has no protocol row.
    Esegui(QStringLiteral(
        "INSERT INTO CausaliOrdFor (IdCausale, DsCausale, Serie) VALUES ('OZ', 'Senza protocollo', 9)"));
    Ui.MessaggiPersonalizzati.clear();
    Genera(QStringLiteral("31"), true, QStringLiteral("OZ"));
    EXPECT_EQ(Mostrati().value(0), QStringLiteral("Errore in lettura protocolli ordini fornitori"));
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForTeste")), 0);
    // The same quotation line is used after several failed runs, so its success also proves that
    // those failures left it orderable. OX uses series 2, whose progressive is 0, hence number 1
    // and order type URG.
    Genera(QStringLiteral("31"), true, QStringLiteral("OX"));
    EXPECT_EQ(Riga(QStringLiteral("SELECT IdCausale, Serie, Numero, IdTipoOrdine FROM OrdiniForTeste")),
              QStringLiteral("OX|2|1|URG"));
}

TEST_F(OrdiniDaOfferte, OrdiniDefinitiviConRiepilogoEStampa)
{
    Config(QStringLiteral("SRAF"), QStringLiteral("FlGesCronologia=1"));
    Offerta(1, "F001", QStringLiteral("Sconto1 = 5, Sconto2 = 3, Sconto3 = 2, ScontoPagamento = 1"));
    Offerta(2, "F002");
    Esegui(QStringLiteral("INSERT INTO RDATeste (KRDAT, Anno, Serie, Numero) VALUES (1, 2026, 1, 1)"));
    Esegui(QStringLiteral(
        "INSERT INTO RDARighe (KRDAT, NumOrdine, KRDAR, TipoRigo, QuantitaOrd) VALUES (1, 1, 51, 1, 8)"));
    Rigo(1, 11, 1, "A1", 8, 2.5);
    Esegui(QStringLiteral("UPDATE OfferteForRighe SET KRDARifR = 51 WHERE KOfferteForR = 11"));
    // This code is not in the product archive, so the line takes the VAT code given without a
    // product and the user's default cost kind.
    Rigo(1, 12, 1, "ZZ-NUOVO", 2, 10);
    Rigo(2, 21, 1, "A1", 4, 1);
    // A line without a product takes the user's cost kind.
    const QString costoPrima = DefaultUtente().Values(QStringLiteral("IDTIPOCOSTO"));
    DefaultUtente().SetValues(QStringLiteral("IDTIPOCOSTO"), QStringLiteral("GEN"));
    Genera(QStringLiteral("11, 12, 21"), true);
    // The default belongs to the user and not to the fixture, so it is put back as soon as the run
    // has used it.
    DefaultUtente().SetValues(QStringLiteral("IDTIPOCOSTO"), costoPrima);

    // Sconto3 was 2 on the quotation and is 0 here, beyond the two levels allowed. The requested
    // and delivery dates are those of the lines, 20 May, and not the 1 April of the quotation
    // head.
    EXPECT_EQ(J(Righe(QStringLiteral(
                  "SELECT Anno, Serie, Numero, IdCausale, IdTipoOrdine, IdFornitore, Sconto1, Sconto2, "
                  "Sconto3, ScontoPagamento, IdOperatore, Mese, FlStampa, FlStato, IdPagamento, "
                  "DataDocumento, DataPagamento, DataRichiesta, DataConsegna FROM OrdiniForTeste "
                  "ORDER BY Numero"))),
              J((QStringList{QStringLiteral("2026|1|41|OF|STD|F001|5|3|0|1|7|3|0|0|BB30|2026-03-10 00:00:00|"
                                            "2026-03-10 00:00:00|2026-05-20 00:00:00|2026-05-20 00:00:00"),
                             QStringLiteral("2026|1|42|OF|STD|F002|0|0|0|0|7|3|0|0|BB30|2026-03-10 00:00:00|"
                                            "2026-03-10 00:00:00|2026-05-20 00:00:00|2026-05-20 00:00:00")}
                     .join(QLatin1Char('\n')))));
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE Serie = 1")).toInt(),
              42);
    // Lines are numbered in steps of 1024. For 8 pieces at 2.5 the gross is 20; the line's 10 per
    // cent, the head's 5 and 3 and the payment discount of 1 bring it to 18, 17.1, 16.587 and
    // 16.421, saved as 16.42. For F002 only the line's discount applies, so 4 becomes 3.6. The
    // quotation's notes are not carried over.
    EXPECT_EQ(
        J(Righe(QStringLiteral(
            "SELECT T.Numero, R.NumOrdine, R.KOffertaR, R.FlSaldoRigo, R.FlOrdinato, R.FlStato, "
            "R.QuantitaOrd, R.QuantitaSpe, R.IdFornitore, R.DataDocumento, R.DataRichiesta, "
            "R.AnnoConsegna, R.MeseConsegna, R.NoteVarie, R.IdIva, R.IdTipoCosto, R.DsCodProdotto, "
            "R.IdConto, R.ImportoLordo, R.ImportoNN FROM OrdiniForRighe R JOIN OrdiniForTeste T ON "
            "T.KOrdiniForT = R.KOrdiniForT ORDER BY T.Numero, R.NumOrdine"))),
        J((QStringList{
            QStringLiteral(
                "41|1024|11|1|1|0|8|0|F001|2026-03-10 00:00:00|2026-05-20 00:00:00|2026|5||10|MER|A1|"
                "0501|20|16.42"),
            QStringLiteral("41|2048|12|1|1|0|2|0|F001|2026-03-10 00:00:00|2026-05-20 00:00:00|2026|5||22|GEN|"
                           "ZZ-NUOVO|0501|20|16.42"),
            QStringLiteral(
                "42|1024|21|1|1|0|4|0|F002|2026-03-10 00:00:00|2026-05-20 00:00:00|2026|5||10|MER|A1|"
                "0501|4|3.6")}
               .join(QLatin1Char('\n')))));
    // The quotation lines and heads follow, and so does the request behind the first line.
    EXPECT_EQ(
        J(Righe(QStringLiteral("SELECT KOfferteForR, FlStato, QuantitaSpe FROM OfferteForRighe ORDER BY 1"))),
        J((QStringList{QStringLiteral("11|2|8"), QStringLiteral("12|2|2"), QStringLiteral("21|2|4")}.join(
            QLatin1Char('\n')))));
    EXPECT_EQ(J(Righe(QStringLiteral("SELECT FlStato FROM OfferteForTeste ORDER BY 1"))),
              J((QStringList{QStringLiteral("2"), QStringLiteral("2")}.join(QLatin1Char('\n')))));
    EXPECT_EQ(Riga(QStringLiteral("SELECT FlStato, QuantitaSpe, FlIter FROM RDARighe")),
              QStringLiteral("2|8|4"));
    EXPECT_EQ(Riga(QStringLiteral("SELECT FlStato FROM RDATeste")), QStringLiteral("2"));
    EXPECT_EQ(Conta(QStringLiteral("RDACronologia WHERE KRDAR = 51")), 1);
    // Each order closed: totals, ordered quantities, the supplier's progressives; no levy lines
    // without their settings.
    const int k1 =
        Db.ValoreSQL(QStringLiteral("SELECT KOrdiniForT FROM OrdiniForTeste WHERE Numero = 41")).toInt();
    const int k2 =
        Db.ValoreSQL(QStringLiteral("SELECT KOrdiniForT FROM OrdiniForTeste WHERE Numero = 42")).toInt();
    EXPECT_TRUE(Doc->Chiamate.contains(QStringLiteral("TOTALI 12 %1 righe 2 TRSOrdiniTotF").arg(k1)))
        << Doc->Chiamate.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Doc->Chiamate.contains(QStringLiteral("IVA 12 1 art A1")));
    EXPECT_TRUE(Doc->Chiamate.contains(QStringLiteral("IVA 12 1 - ZZ-NUOVO")));
    EXPECT_FALSE(Doc->Chiamate.join(QLatin1Char(' ')).contains(QLatin1String("CONAI")));
    // The complete list is compared, so the ordered quantities must be updated exactly once for
    // each order and in the order of creation.
    EXPECT_EQ(J(Mag->Chiamate), J((QStringList{QStringLiteral("IMPEGNO 12 %1 -1").arg(k1),
                                               QStringLiteral("IMPEGNO 12 %1 -1").arg(k2)})));
    EXPECT_TRUE(Registri.Chiamate.contains(QStringLiteral("SALDI FO F002 12")));
    EXPECT_EQ(J(Mostrati()),
              J((QStringList{
                  QStringLiteral("Sono stati generati i seguenti ordini:\r\n2026/OF/000041 - 2026/OF/000042"),
                  QStringLiteral("Effettuo stampa ordini generati? ")})));
    // The print takes the user's rights, as the menu's choice does.
    EXPECT_EQ(J(Scelte),
              J(QStringList{QStringLiteral("SORF|SORF0002D_R;2026;1;41;2026;1;42;%1|%2;").arg(k1).arg(k2)}));
    EXPECT_FALSE(Db.InTransaction());

    // Answering No prints nothing.
    Scelte.clear();
    Offerta(3, "F002");
    Rigo(3, 31, 1, "A1", 1, 1);
    Genera(QStringLiteral("31"), false);
    EXPECT_TRUE(Scelte.isEmpty());
    // Refusing the print does not undo the order: the third one stays saved.
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForTeste")), 3);
}

TEST_F(OrdiniDaOfferte, RiepilogoDueOrdiniPerRiga)
{
    // Orders are shown two per row; with an odd number the last one stands alone, without a
    // trailing separator.
    EXPECT_EQ(RiepilogoOrdiniOff({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                  QStringLiteral("d"), QStringLiteral("e")}),
              QStringLiteral("Sono stati generati i seguenti ordini:\r\na - b\r\nc - d\r\ne"));
}

TEST_F(OrdiniDaOfferte, GuastoAlTerzoOrdine)
{
    for (int k : {1, 2, 3}) {
        Offerta(k, k == 3 ? "F004" : k == 1 ? "F001" : "F002");
        Rigo(k, 10 * k + 1, 1, "A1", 1, 1);
    }
    // The supplier's progressives are updated while the order is being closed, when its head and
    // lines have already been written, so this failure shows that the rollback covers the whole
    // order and not just its last step.
    Registri.SenzaProgressivi << QStringLiteral("F004");
    Genera(QStringLiteral("11, 21, 31"), true);
    // The third order is rolled back with its quotation line and number; the first two stay.
    EXPECT_EQ(J(Righe(QStringLiteral("SELECT Numero, IdFornitore FROM OrdiniForTeste ORDER BY 1"))),
              J((QStringList{QStringLiteral("41|F001"), QStringLiteral("42|F002")}.join(QLatin1Char('\n')))));
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForRighe")), 2);
    // The protocol is back at 42 although the third order had already drawn 43, so a failed order
    // leaves no gap in the numbering.
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE Serie = 1")).toInt(),
              42);
    EXPECT_EQ(
        Db.ValoreSQL(QStringLiteral("SELECT FlStato FROM OfferteForRighe WHERE KOfferteForR = 31")).toInt(),
        0);
    // Told and offered for printing: only what was committed.
    const int k2 =
        Db.ValoreSQL(QStringLiteral("SELECT KOrdiniForT FROM OrdiniForTeste WHERE Numero = 42")).toInt();
    // The error messages come before the summary, which shows that a failure still lets the orders
    // already committed be listed and offered for printing.
    EXPECT_EQ(J(Mostrati()),
              J((QStringList{
                  QStringLiteral("Errore in aggiornamento progressivi fornitore"),
                  QStringLiteral("Errore in creazione chiusura ordine fornitore"),
                  QStringLiteral("Sono stati generati i seguenti ordini:\r\n2026/OF/000041 - 2026/OF/000042"),
                  QStringLiteral("Effettuo stampa ordini generati? ")})));
    ASSERT_EQ(Scelte.size(), 1);
    EXPECT_TRUE(Scelte[0].startsWith(QStringLiteral("SORF|SORF0002D_R;2026;1;41;2026;1;42;")));
    EXPECT_TRUE(Scelte[0].endsWith(QStringLiteral("|%1;").arg(k2)));
    EXPECT_FALSE(Db.InTransaction());

    // Ordered quantities refused: the order is rolled back with that message.
    Ui.MessaggiPersonalizzati.clear();
    // The progressives must succeed here, so that the refusal by the stock service is the only
    // failure and the single message can be tied to it.
    Registri.SenzaProgressivi.clear();
    Mag->Risposta = false;
    Genera(QStringLiteral("31"), true);
    EXPECT_EQ(J(Mostrati()), J(QStringList{QStringLiteral("Errore in aggiornamento movimenti impegno")}));
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForTeste")), 2);
    EXPECT_FALSE(Db.InTransaction());
    Mag->Risposta = true;
    Registri.SenzaProgressivi << QStringLiteral("F004");

    // With none committed: neither summary nor question.
    Ui.MessaggiPersonalizzati.clear();
    Scelte.clear();
    Genera(QStringLiteral("31"), true);
    EXPECT_EQ(J(Mostrati()),
              J((QStringList{QStringLiteral("Errore in aggiornamento progressivi fornitore"),
                             QStringLiteral("Errore in creazione chiusura ordine fornitore")})));
    EXPECT_TRUE(Scelte.isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForTeste")), 2);
}

TEST_F(OrdiniDaOfferte, NumerazioneSimulataERitentativi)
{
    // F002 does not group, so the three quotations give three separate orders and therefore three
    // numbers to check.
    for (int k : {1, 2, 3}) {
        Offerta(k, "F002");
        Rigo(k, 10 * k + 1, 1, "A1", 1, 1);
    }
    // The first order of a year and series asks the protocol, the next ones count in memory.
    Simula(QStringLiteral("11, 21, 31"));
    QStringList numeri;
    for (SimT.First(); !SimT.Eof(); SimT.Next())
        numeri << SimT.FieldByName(QStringLiteral("Numero"))->AsString();
    EXPECT_EQ(J(numeri), J((QStringList{QStringLiteral("41"), QStringLiteral("42"), QStringLiteral("43")})));
    TStringList simulati;
    EXPECT_TRUE(Off->CreaTestaOrdineFor(false, &SimT,
                                        Off->Datasets().Lookup(QStringLiteral("lkOfferteForTeste")), &SimR,
                                        QStringLiteral("OX"), false, simulati));
    // The list keeps the last number used under year and series, here "2026.2". Series 2 starts
    // from 0, so its first simulated order is number 1, independently of the numbers already used
    // in series 1.
    EXPECT_EQ(simulati.Values(QStringLiteral("2026.2")), QStringLiteral("1"));
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE Serie = 1")).toInt(),
              40);

    // A number taken meanwhile is skipped; another refusal is not retried and burns no number.
    Esegui(QStringLiteral(
        "INSERT INTO OrdiniForTeste (KOrdiniForT, Anno, Serie, Numero) VALUES (900, 2026, 1, 41)"));
    Genera(QStringLiteral("11"));
    EXPECT_EQ(
        Db.ValoreSQL(QStringLiteral("SELECT Numero FROM OrdiniForTeste WHERE KOrdiniForT <> 900")).toInt(),
        42);
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE Serie = 1")).toInt(),
              42);
    // The trigger refuses the head for a reason that has nothing to do with its number, so trying
    // the next number could not help and the protocol must stay at 42.
    Esegui(QStringLiteral(
        "CREATE TRIGGER RifiutaOrdine BEFORE INSERT ON OrdiniForTeste WHEN NEW.IdFornitore = 'F002' "
        "BEGIN SELECT RAISE(ABORT, 'ordine rifiutato'); END"));
    Ui.MessaggiPersonalizzati.clear();
    Genera(QStringLiteral("21"));
    // The size is asserted because the following checks read the first message by index. Only its
    // beginning and the trigger's text are compared, since the rest comes from the database.
    ASSERT_EQ(Mostrati().size(), 2);
    EXPECT_TRUE(Mostrati()[0].startsWith(QStringLiteral("Errore in salvataggio testa ordine fornitore: ")));
    EXPECT_TRUE(Mostrati()[0].contains(QStringLiteral("ordine rifiutato")));
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE Serie = 1")).toInt(),
              42);
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForTeste")), 2);
}

TEST_F(OrdiniDaOfferte, RigoDiRiferimentoENumerazioneRighe)
{
    Offerta(1, "F002");
    Rigo(1, 11, 1, "A1", 1, 1);
    Rigo(1, 12, 1, "A1", 1, 1);
    struct Caso {
        int Fl;
        const char *Testo; // of the reference lines; empty: none
    };
    // Value 1 adds the document reference, 2 the supplier's own reference and 3 both. With 2 the
    // text has two spaces after the description, because the place of the document reference stays
    // empty.
    const Caso casi[] = {{0, ""},
                         {1, "Rif. offerta Off.14 RO 2026/1/1 11/02/2026"},
                         {2, "Rif. offerta  Vs. rif. 1"},
                         {3, "Rif. offerta Off.14 RO 2026/1/1 11/02/2026 Vs. rif. 1"}};
    for (const Caso &c : casi) {
        Config(QStringLiteral("SOFF"),
               QStringLiteral("TipoRigoProdPN=5\nTipoRigoProdPO=6\nFlStRifOfferta=%1\n"
                              "DescDocumento=Rif. offerta")
                   .arg(c.Fl));
        Simula(QStringLiteral("11, 12"));
        QStringList righe;
        for (SimR.First(); !SimR.Eof(); SimR.Next())
            righe << QStringLiteral("%1 %2 %3")
                         .arg(SimR.FieldByName(QStringLiteral("NumOrdine"))->AsInteger())
                         .arg(SimR.FieldByName(QStringLiteral("TipoRigo"))->AsInteger())
                         .arg(SimR.FieldByName(QStringLiteral("Descrizione"))->AsString());
        const QString rif = QLatin1String(c.Testo);
        if (rif.isEmpty())
            EXPECT_EQ(J(righe),
                      J((QStringList{QStringLiteral("1024 1 Rigo 11"), QStringLiteral("2048 1 Rigo 12")})));
        else
            EXPECT_EQ(J(righe),
                      J((QStringList{QStringLiteral("1024 2 ") + rif, QStringLiteral("2048 1 Rigo 11"),
                                     QStringLiteral("3072 2 ") + rif, QStringLiteral("4096 1 Rigo 12")})))
                << c.Fl;
    }
}

TEST_F(OrdiniDaOfferte, DettagliMagazzinoEDatiConai)
{
    Config(QStringLiteral("SCON"), QStringLiteral("FlGesConaiSORF=1"));
    Offerta(1, "F001");
    Rigo(1, 11, 1, "A1", 1, 1);
    Rigo(1, 12, 1, "A2", 5, 1);
    Rigo(1, 13, 1, "A3", 2, 1);
    Rigo(1, 14, 1, "A4", 3, 1);
    // Each quotation line has detail rows, but only some may pass to the order: A1 has neither
    // lots nor groups, A2 has two lots, and A3 has groups but at first no location.
    Esegui(QStringLiteral(
        "INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita, "
        "QuantitaSaldo) VALUES (701, 14, 1, 11, 'L0', 1, 0), (702, 14, 1, 12, 'L1', 3, 0), "
        "(703, 14, 1, 12, 'L2', 2, 1), (704, 14, 1, 13, '', 2, 0)"));
    // No locations: the product with groups gets no detail either.
    Genera(QStringLiteral("11, 12, 13, 14"));
    EXPECT_EQ(J(Righe(QStringLiteral(
                  "SELECT R.KOffertaR, D.IdLotto, D.Quantita, D.KDettDocEva FROM DettQtaDoc D JOIN "
                  "OrdiniForRighe R ON R.KOrdiniForR = D.KRigoDoc AND D.FlTipoDocumento = 12 ORDER BY "
                  "D.KDettDocEva"))),
              J((QStringList{QStringLiteral("12|L1|3|702"), QStringLiteral("12|L2|2|703")}.join(
                  QLatin1Char('\n')))));
    // The quotation's detail rows are taken as fulfilled.
    EXPECT_EQ(J(Righe(QStringLiteral(
                  "SELECT KDettQta, QuantitaSpe, QuantitaSal FROM DettQtaDoc WHERE FlTipoDocumento = 14 "
                  "ORDER BY 1"))),
              J((QStringList{QStringLiteral("701|0|0"), QStringLiteral("702|3|0"), QStringLiteral("703|2|1"),
                             QStringLiteral("704|0|0")}
                     .join(QLatin1Char('\n')))));
    // A2 is missing from the requests because a product with lots gets its details without the
    // question about locations. The filter drops the supplier progressives recorded in the same
    // list.
    EXPECT_EQ(J(Registri.Chiamate.filter(QStringLiteral("UBICAZIONE"))),
              J((QStringList{QStringLiteral("UBICAZIONE A1 3 0"), QStringLiteral("UBICAZIONE A3 3 1"),
                             QStringLiteral("UBICAZIONE A4 3 0")})));
    // CONAI data of the product that bears it, for a supplier not excluded; the levy lines asked
    // with the currency's decimals.
    EXPECT_EQ(J(Righe(QStringLiteral(
                  "SELECT KOffertaR, PesoConai, IdTipoImballaggio, FlTipoCostituzione FROM OrdiniForRighe "
                  "ORDER BY 1"))),
              J((QStringList{QStringLiteral("11|0||0"), QStringLiteral("12|0||0"), QStringLiteral("13|0||0"),
                             QStringLiteral("14|0.25|CAR|2")}
                     .join(QLatin1Char('\n')))));
    EXPECT_TRUE(Doc->Chiamate.contains(QStringLiteral("CONAI 1 12 dec 2/4")));

    // With locations the product with groups gets its detail; under FlTipoMagazzini 2 no warehouse.
    Registri.Ubicazione = true;
    ApplConfig.FlTipoMagazzini = 2;
    Doc->Chiamate.clear();
    // The first run fulfilled these lines, so their state is put back to make them orderable
    // again. The currency is one that Divise does not contain.
    Esegui(QStringLiteral(
        "UPDATE OfferteForRighe SET FlStato = 0; UPDATE OfferteForTeste SET IdDivisa = 'XXX', Cambio = 1.2"));
    Esegui(QStringLiteral("UPDATE Fornitori SET FlGesRae = 1 WHERE IdConto = 'F001'"));
    Config(QStringLiteral("BBAS"), QStringLiteral("FlGesRaeSORF=1"));
    Esegui(QStringLiteral(
        "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '08', 'FlGesRaeSORF=1')"));
    // The options were changed directly in the table, so the configuration already read has to be
    // dropped before the next run.
    Cfg->Clear();
    Genera(QStringLiteral("13"));
    EXPECT_EQ(Conta(QStringLiteral("DettQtaDoc WHERE FlTipoDocumento = 12 AND KDettDocEva = 704")), 1);
    EXPECT_EQ(
        Db.ValoreSQL(QStringLiteral("SELECT IdMagazzino FROM OrdiniForRighe WHERE KOffertaR = 13 ORDER BY "
                                    "KOrdiniForR DESC"))
            .toInt(),
        0);
    // A currency missing from Divise: 2 value and 6 price decimals; the RAEE lines asked too.
    EXPECT_TRUE(Doc->Chiamate.contains(QStringLiteral("CONAI 1 12 dec 2/6")))
        << Doc->Chiamate.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Doc->Chiamate.contains(QStringLiteral("RAEE 1 12")));

    // A levy generation that fails stops the order, which is rolled back.
    Doc->RispostaConai = false;
    Ui.MessaggiPersonalizzati.clear();
    // The state is reset again so that the only thing that can stop the order is the levy service,
    // and the count taken below serves as the reference for the rollback.
    Esegui(QStringLiteral("UPDATE OfferteForRighe SET FlStato = 0"));
    const int prima = Conta(QStringLiteral("OrdiniForTeste"));
    Genera(QStringLiteral("14"));
    EXPECT_EQ(J(Mostrati()), J(QStringList{QStringLiteral("Errore in creazione righe tasse CONAI")}));
    EXPECT_EQ(Conta(QStringLiteral("OrdiniForTeste")), prima);
}

TEST_F(OrdiniDaOfferte, EsenzioneELetteraDIntento)
{
    UtenteCorrente().Moduli.Add(QStringLiteral("SACQ"));
    Offerta(1, "F002");
    Rigo(1, 11, 1, "A1", 1, 1);
    struct Caso {
        const char *Opzioni;
        int Lettera, Atteso;
    };
    // BBAS 05 FlGestioneOF defaults to 2: no letter looked for.
    const Caso casi[] = {{"", 55, 0},
                         {"FlGestioneOF=0\r\nFlStoricoLettIntento=1", 55, 55},
                         {"FlGestioneOF=0\r\nFlStoricoLettIntento=1\r\nFlAssegnaMulti=1", 55, 0},
                         {"FlGestioneOF=0", 55, 0},
                         {"FlGestioneOF=0\r\nFlStoricoLettIntento=1", 0, 0}};
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'BBAS'"));
        Esegui(QStringLiteral(
                   "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '05', '%1')")
                   .arg(QLatin1String(c.Opzioni)));
        // The row is replaced directly in the table, so without this the cases after the first
        // could go on using the options read before.
        Cfg->Clear();
        Doc->KLettera = c.Lettera;
        Simula(QStringLiteral("11"));
        SimT.First();
        // The exemption is expected in each case, with or without a letter: the options decide
        // about the letter and not about the exemption.
        EXPECT_EQ(SimT.FieldByName(QStringLiteral("IdEsenzione"))->AsString(), QStringLiteral("N3"))
            << c.Opzioni;
        EXPECT_EQ(SimT.FieldByName(QStringLiteral("KLettera"))->AsInteger(), c.Atteso) << c.Opzioni;
    }
    EXPECT_TRUE(Doc->Chiamate.contains(QStringLiteral("ESENZIONE 1 12")));
    // The calls of the five cases are in one list, so this proves that a letter was requested at
    // least once for this supplier, while the stored keys above tell the cases apart.
    EXPECT_TRUE(Doc->Chiamate.contains(QStringLiteral("LETTERA FO F002 1")));
}
} // namespace
