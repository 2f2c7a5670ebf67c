// A document row's price and discounts: the price search over the embedded stand-in, its currency
// and unit conversion, the row's pricing by document kind and call, contracts, account discounts,
// the discount fields, VAT taken out of a price and the label of a price's origin.
#include "ditta_prezzi.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/procedure_sqlite.h"
#include "context/servizi_registri.h"

#include <QLabel>

namespace
{

struct PrezziSconti : DittaPrezzi {
    TXParamLeggiPrezzoListino Richiesta(const char *contoTp, const char *conto, const char *prodotto,
                                        const char *listino, const char *divisa, int classe)
    {
        TXParamLeggiPrezzoListino r;
        r.Inizializza();
        r.IdContoTp = QLatin1String(contoTp);
        r.IdConto = QLatin1String(conto);
        r.IdProdotto = QLatin1String(prodotto);
        r.IdListino = QLatin1String(listino);
        r.IdDivisa = QLatin1String(divisa);
        r.DataTest = Giorno2026_03_02;
        r.FlClasse = classe;
        r.FlTipoRicerca = 1;
        r.IdUm = QStringLiteral("PZ");
        r.FattConv = 1;
        r.Cambio = 1.08;
        return r;
    }
    // "price kind/discounts kind s1,s2 currency", the answer in short.
    QString Prezzo(const TXParamLeggiPrezzoListino &r)
    {
        TDatiListino d;
        Modulo->LeggiPrezzoSconti(r, d);
        return QStringLiteral("%1 %2/%3 %4,%5 %6")
            .arg(d.Prezzo)
            .arg(d.TipoListino)
            .arg(d.TipoSconti)
            .arg(d.Sconto1)
            .arg(d.Sconto2)
            .arg(d.IdDivisa);
    }
};

// A document's head and the row being priced, in memory.
struct DocumentoPrezzi {
    TXCustomClientDataSet Testa, Righe, Articolo;
    DocumentoPrezzi()
    {
        for (const char *c : {"IdClienteTp", "IdCliente", "IdFornitoreTp", "IdFornitore", "IdDivisa", "IdAgente1",
                              "IdListino", "IdCausale"})
            Testa.FieldDefs.Add(QLatin1String(c), ftWideString, 10);
        Testa.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Testa.FieldDefs.Add(QStringLiteral("DataMovimento"), ftDateTime);
        Testa.FieldDefs.Add(QStringLiteral("IdDestinazione"), ftInteger);
        Testa.FieldDefs.Add(QStringLiteral("Cambio"), ftFloat);
        Testa.CreateDataSet();
        Testa.Append();
        for (const char *c : {"IdProdotto", "IdUm", "IdListino", "IdContoTp", "IdConto"})
            Righe.FieldDefs.Add(QLatin1String(c), ftWideString, 22);
        for (const char *c : {"Quantita", "QuantitaOrd", "FattConvProd", "OreLavoro", "Prezzo", "Sconto1", "Sconto2",
                              "Sconto3", "Sconto4", "Sconto5"})
            Righe.FieldDefs.Add(QLatin1String(c), ftFloat);
        Righe.FieldDefs.Add(QStringLiteral("TipoRigo"), ftInteger);
        Righe.CreateDataSet();
        Righe.Append();
        for (const char *c : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
            Articolo.FieldDefs.Add(QLatin1String(c), ftFloat);
        Articolo.CreateDataSet();
        Articolo.Append();
        Articolo.FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(5);
        Articolo.FieldByName(QStringLiteral("Sconto2"))->SetAsFloat(3);
        Imposta(Testa, "IdClienteTp", "CL");
        Imposta(Testa, "IdCliente", "C1");
        Imposta(Testa, "IdDivisa", "EUR");
        Imposta(Testa, "IdListino", "L1");
        Testa.FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(Giorno2026_03_02);
        Testa.FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
        Imposta(Righe, "IdUm", "PZ");
        Numero(Righe, "FattConvProd", 1);
        Numero(Righe, "Prezzo", 42);
        Numero(Righe, "Sconto1", 9);
    }
    static void Imposta(TDataSet &ds, const char *campo, const char *valore)
    {
        ds.FieldByName(QLatin1String(campo))->SetAsString(QLatin1String(valore));
    }
    static void Numero(TDataSet &ds, const char *campo, double valore)
    {
        ds.FieldByName(QLatin1String(campo))->SetAsFloat(valore);
    }
    QString Rigo()
    {
        return QStringLiteral("%1 %2,%3").arg(Righe.FieldByName(QStringLiteral("Prezzo"))->AsFloat())
            .arg(Righe.FieldByName(QStringLiteral("Sconto1"))->AsFloat())
            .arg(Righe.FieldByName(QStringLiteral("Sconto2"))->AsFloat());
    }
};

} // namespace

TEST_F(PrezziSconti, LeggiPrezzoScontiPerOrigine)
{
    const struct {
        TXParamLeggiPrezzoListino r;
        const char *atteso;
    } casi[] = {
        // The account's special price; no discounts of its own, so the account's category discounts.
        {Richiesta("CL", "C1", "P1", "L1", "EUR", 1), "18 1/6 10,2 EUR"},
        // A contract by quantity: the step of 10 for 20 pieces.
        {[&] { auto r = Richiesta("CL", "C1", "P2", "L1", "EUR", 1); r.Quantita = 20; return r; }(), "85 4/4 6,0 EUR"},
        {[&] { auto r = Richiesta("CL", "C1", "P2", "L1", "EUR", 1); r.Quantita = 5; return r; }(), "90 4/4 4,0 EUR"},
        // The sales list; a purchase list is no list for a sale, which then finds the product's price.
        {Richiesta("CL", "C2", "P3", "L1", "EUR", 1), "9.99 2/-1 0,0 EUR"},
        {Richiesta("CL", "C2", "P3", "A1", "EUR", 1), "9.99 3/-1 0,0 EUR"},
        {Richiesta("FO", "F1", "P3", "A1", "EUR", 2), "6 2/-1 0,0 EUR"},
        // A list in the requested currency, at that currency's three price decimals.
        {Richiesta("CL", "C2", "P3", "L1", "USD", 1), "11.5 2/-1 0,0 USD"},
        // The product's own price is in the accounting currency: brought to dollars at the rate.
        {Richiesta("CL", "C2", "P'4", "", "USD", 1), "7.56 3/-1 0,0 EUR"},
        // Valuation: no account, so neither special prices nor contracts.
        {Richiesta("", "", "P1", "L1", "EUR", 3), "19 2/2 2,0 EUR"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Prezzo(c.r), QLatin1String(c.atteso)) << c.r.IdProdotto.toStdString();
    EXPECT_EQ(Messaggi(), QString());

    // The contract found rides along.
    TDatiListino d;
    auto r = Richiesta("CL", "C1", "P2", "L1", "EUR", 1);
    Modulo->LeggiPrezzoSconti(r, d);
    EXPECT_EQ(d.CodContratto, 7);
    EXPECT_EQ(d.FlQuantita, 1);
    EXPECT_TRUE(d.FlagDivisa);
    EXPECT_EQ(d.DataListino, EncodeDate(2025, 1, 1));
}

TEST_F(PrezziSconti, PerIlMagazzinoAttraversoIServizi)
{
    TDatiListino d;
    ServiziRegistri()->LeggiPrezzoSconti(Richiesta("", "", "P1", "L1", "EUR", 3), d);
    EXPECT_EQ(d.Prezzo, 19);
    DocumentoPrezzi doc;
    ServiziRegistri()->AssegnaSconti(&doc.Righe, QStringLiteral("Sconto"), 7, 8, 9, 0, 0, false);
    EXPECT_EQ(doc.Rigo(), QStringLiteral("42 7,8"));
}

TEST_F(PrezziSconti, LeggiPrezzoScontiCambioEUnita)
{
    // A price in another currency with a rate of 0: price 0 and the message once.
    auto r = Richiesta("CL", "C2", "P'4", "", "USD", 1);
    r.Cambio = 0;
    EXPECT_EQ(Prezzo(r), QStringLiteral("0 3/-1 0,0 EUR"));
    EXPECT_EQ(Messaggi(), QStringLiteral("Attenzione prezzo in divisa con cambio a zero"));

    // A price per piece for a row in boxes of 12: 12 times the rounded unit price.
    r = Richiesta("CL", "C2", "P3", "L1", "EUR", 1);
    r.IdUm = QStringLiteral("cf");
    r.FattConv = 12;
    EXPECT_EQ(Prezzo(r), QStringLiteral("119.88 2/-1 0,0 EUR"));
    // The same unit in another case, an empty unit or a factor of 0 convert nothing.
    for (const auto &[um, fattore] :
         std::initializer_list<std::pair<const char *, double>>{{"pz", 12.0}, {"", 12.0}, {"CF", 0.0}}) {
        r.IdUm = QLatin1String(um);
        r.FattConv = fattore;
        EXPECT_EQ(Prezzo(r), QStringLiteral("9.99 2/-1 0,0 EUR")) << um;
    }

    // An unknown currency: the warning, and the answer as initialised on the working date.
    TDatiListino d;
    d.Prezzo = 5;
    r.IdDivisa = QStringLiteral("X'Y");
    Modulo->LeggiPrezzoSconti(r, d);
    EXPECT_EQ(Messaggi(), QStringLiteral("Codice divisa <X'Y> non valido"));
    EXPECT_EQ(d.Prezzo, 0);
    EXPECT_EQ(d.TipoListino, -1);
    EXPECT_EQ(d.DataListino, Giorno2026_03_02);

    // A failing search is shown; the answer keeps what was filled so far.
    RegistraProceduraSQLite(QStringLiteral("spLeggiPrezzoSconti"),
                            [](TChiamataProcedura &) { throw EXError(QStringLiteral("Procedura guasta")); });
    r.IdDivisa = QStringLiteral("EUR");
    Modulo->LeggiPrezzoSconti(r, d);
    EXPECT_TRUE(Messaggi().contains(QStringLiteral("Procedura guasta")));
    EXPECT_EQ(d.TipoListino, -1);
}

TEST_F(PrezziSconti, CercaContrattoEScontiDelConto)
{
    const auto contratto = [&](const char *conto, const char *agente) {
        TXParamCercaContratto p;
        p.Inizializza();
        p.IdDivisa = QStringLiteral("EUR");
        p.IdContoTp = QStringLiteral("CL");
        p.IdConto = QLatin1String(conto);
        p.IdAgente = QLatin1String(agente);
        p.DataDocumento = Giorno2026_03_02;
        int k = -1, q = -1;
        const bool ok = Modulo->CercaContrattoCliFor(p, k, q);
        return QStringLiteral("%1 %2 %3").arg(ok).arg(k).arg(q);
    };
    // The account's own contract, else the zone's (the lowest of two), else the agent's.
    EXPECT_EQ(contratto("C1", "001"), QStringLiteral("1 7 1"));
    EXPECT_EQ(contratto("C2", "001"), QStringLiteral("1 9 0"));
    EXPECT_EQ(contratto("C2", ""), QStringLiteral("1 3 0"));
    EXPECT_EQ(contratto("C3", ""), QStringLiteral("1 0 0"));
    // Several rows never add up into a key that names no contract: the first is the contract.
    RegistraProceduraSQLite(QStringLiteral("spCercaContratto"), [](TChiamataProcedura &c) {
        c.AggiungiColonna(QStringLiteral("KContrattoT"), ftInteger);
        for (const char *n : {"IdContoTp", "IdConto", "IdZona", "IdAttivita", "IdAgente"})
            c.AggiungiColonna(QLatin1String(n), ftString, 8);
        c.AggiungiColonna(QStringLiteral("FlQuantita"), ftInteger);
        c.AggiungiRiga({3, QString(), QString(), QStringLiteral("NE"), QString(), QString(), 0});
        c.AggiungiRiga({7, QStringLiteral("CL"), QStringLiteral("C1"), QString(), QString(), QString(), 1});
    });
    EXPECT_EQ(contratto("C1", ""), QStringLiteral("1 3 0"));
    RegistraProceduraSQLite(QStringLiteral("spCercaContratto"),
                            [](TChiamataProcedura &) { throw EXError(QStringLiteral("guasto")); });
    EXPECT_EQ(contratto("C1", ""), QStringLiteral("0 0 0"));

    const auto sconti = [&](const char *attivita, const char *conto, double valore) {
        double s[5] = {-1, -1, -1, -1, -1};
        int trovato = -2;
        Modulo->LeggiScontiSI(QLatin1String(attivita), QStringLiteral("CL"), QLatin1String(conto),
                              QStringLiteral("EUR"), Giorno2026_03_02, valore, 2, s[0], s[1], s[2], s[3], s[4],
                              trovato);
        return QStringLiteral("%1 %2,%3,%4").arg(trovato).arg(s[0]).arg(s[1]).arg(s[4]);
    };
    EXPECT_EQ(sconti("ING", "C1", 500), QStringLiteral("1 1,0,0"));
    EXPECT_EQ(sconti("ING", "C1", 1500), QStringLiteral("1 3,1,0"));
    EXPECT_EQ(sconti("ING", "C2", 1500), QStringLiteral("1 2,0,0"));
    EXPECT_EQ(sconti("DET", "C2", 1500), QStringLiteral("0 0,0,0"));
    RegistraProceduraSQLite(QStringLiteral("spLeggiScontiSI"),
                            [](TChiamataProcedura &) { throw EXError(QStringLiteral("guasto")); });
    EXPECT_EQ(sconti("ING", "C1", 500), QStringLiteral("-1 0,0,0"));
}

TEST_F(PrezziSconti, CampiSconto)
{
    DocumentoPrezzi doc;
    TDataSet &r = doc.Righe;
    // Two row discounts: only Sconto1 and Sconto2 are written, and a Sconto3 is not looked at.
    DocumentoPrezzi::Numero(r, "Sconto3", 7);
    Modulo->AssegnaSconti(&r, QStringLiteral("Sconto"), 1, 2, 3, 4, 5, false);
    EXPECT_EQ(doc.Rigo(), QStringLiteral("42 1,2"));
    EXPECT_EQ(r.FieldByName(QStringLiteral("Sconto3"))->AsFloat(), 7);
    EXPECT_TRUE(Modulo->ScontiAssegnati(&r, QStringLiteral("Sconto"), false));
    Modulo->AssegnaSconti(&r, QStringLiteral("Sconto"), 0, 0, 0, 0, 0, false);
    EXPECT_FALSE(Modulo->ScontiAssegnati(&r, QStringLiteral("Sconto"), false));
    DocumentoPrezzi::Numero(r, "Sconto2", 0.000001);
    EXPECT_TRUE(Modulo->ScontiAssegnati(&r, QStringLiteral("Sconto"), false));
    // More than five configured count as five.
    ApplConfig.NumScontiT = 9;
    Modulo->AssegnaSconti(&r, QStringLiteral("Sconto"), 1, 2, 3, 4, 5, true);
    EXPECT_EQ(r.FieldByName(QStringLiteral("Sconto5"))->AsFloat(), 5);
    // A prefix naming no field, and a record not being edited, are refused with a message.
    EXPECT_FALSE(ErroreDi([&] { Modulo->AssegnaSconti(&r, QStringLiteral("Sc"), 1, 2, 3, 4, 5, false); }).isEmpty());
    r.Post();
    EXPECT_EQ(ErroreDi([&] { Modulo->AssegnaSconti(&r, QStringLiteral("Sconto"), 1, 2, 3, 4, 5, false); }),
              QStringLiteral("Impossibile assegnare gli sconti: i dati non sono in modifica"));
}

TEST_F(PrezziSconti, AssegnaPrezzoRigoDocPerFamigliaEChiamata)
{
    const auto prezza = [&](DocumentoPrezzi &doc, int tipo, int chiamata, int kContratto = 0) -> QString {
        int k = kContratto, q = 0;
        TDatiListino d;
        const bool ok = Modulo->AssegnaPrezzoRigoDoc(&doc.Testa, &doc.Righe, &doc.Articolo, tipo, 0, chiamata, k, q, d);
        return QStringLiteral("%1 %2 k%3 ").arg(ok).arg(d.TipoListino).arg(k) + doc.Rigo();
    };
    {
        // A sale: the product's discounts first, then the special price and the category discounts.
        DocumentoPrezzi doc;
        DocumentoPrezzi::Imposta(doc.Righe, "IdProdotto", "P1");
        EXPECT_EQ(prezza(doc, 1, 0), QStringLiteral("1 1 k7 18 10,2"));
        // Kind 2 asks only for the answer.
        DocumentoPrezzi::Numero(doc.Righe, "Prezzo", 1);
        EXPECT_EQ(prezza(doc, 1, 2), QStringLiteral("1 1 k7 1 10,2"));
    }
    {
        // An order prices its ordered quantity: the contract's step of 50.
        DocumentoPrezzi doc;
        DocumentoPrezzi::Imposta(doc.Righe, "IdProdotto", "P2");
        DocumentoPrezzi::Numero(doc.Righe, "Quantita", 1);
        DocumentoPrezzi::Numero(doc.Righe, "QuantitaOrd", 60);
        EXPECT_EQ(prezza(doc, 2, 0), QStringLiteral("1 4 k7 80 8,0"));
        // A key from the caller is used without a search.
        EXPECT_EQ(prezza(doc, 2, 0, 3), QStringLiteral("1 4 k3 80 8,0"));
    }
    {
        // Call 1 without special offer or contract by quantity leaves the row alone.
        DocumentoPrezzi doc;
        DocumentoPrezzi::Imposta(doc.Testa, "IdCliente", "C2");
        DocumentoPrezzi::Imposta(doc.Righe, "IdProdotto", "P3");
        EXPECT_EQ(prezza(doc, 1, 1), QStringLiteral("1 2 k3 42 9,0"));
        // With 0 the price is written, 0 too, and the discounts found (none) over the product's.
        DocumentoPrezzi::Imposta(doc.Righe, "IdProdotto", "NOPE");
        EXPECT_EQ(prezza(doc, 1, 0), QStringLiteral("1 -1 k3 0 0,0"));
        // P2 is on offer in March: call 1 writes its price, not discounts it did not find.
        DocumentoPrezzi::Imposta(doc.Righe, "IdProdotto", "P2");
        DocumentoPrezzi::Numero(doc.Righe, "Sconto1", 9);
        EXPECT_EQ(prezza(doc, 1, 1), QStringLiteral("1 4 k3 95 9,0"));
    }
    {
        // A purchase: the supplier's purchase list.
        DocumentoPrezzi doc;
        DocumentoPrezzi::Imposta(doc.Testa, "IdFornitoreTp", "FO");
        DocumentoPrezzi::Imposta(doc.Testa, "IdFornitore", "F1");
        DocumentoPrezzi::Imposta(doc.Testa, "IdListino", "A1");
        DocumentoPrezzi::Imposta(doc.Righe, "IdProdotto", "P3");
        DocumentoPrezzi::Numero(doc.Righe, "QuantitaOrd", 3);
        EXPECT_EQ(prezza(doc, 12, 0), QStringLiteral("1 2 k0 6 0,0"));
        EXPECT_EQ(prezza(doc, 112, 0), QStringLiteral("1 2 k0 6 0,0"));
    }
    {
        // Hour rows: the row's account, the euro, the product's own price.
        DocumentoPrezzi doc;
        DocumentoPrezzi::Imposta(doc.Righe, "IdContoTp", "CL");
        DocumentoPrezzi::Imposta(doc.Righe, "IdConto", "C2");
        DocumentoPrezzi::Imposta(doc.Righe, "IdProdotto", "P'4");
        doc.Testa.FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(Giorno2026_03_02);
        EXPECT_EQ(prezza(doc, 1000, 0), QStringLiteral("1 3 k3 7 0,0"));
    }
    {
        // A retail return prices the absolute quantity: the contract's step of 10 for 20 back.
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SVED', '01', "
                              "'TipoRigoReso=4')"));
        DocumentoPrezzi doc;
        DocumentoPrezzi::Imposta(doc.Righe, "IdProdotto", "P2");
        DocumentoPrezzi::Numero(doc.Righe, "Quantita", -20);
        doc.Righe.FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(4);
        EXPECT_EQ(prezza(doc, 6, 0), QStringLiteral("1 4 k7 85 6,0"));
        doc.Righe.FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(1);
        EXPECT_EQ(prezza(doc, 6, 0), QStringLiteral("1 4 k7 90 4,0"));
        // A delivery note of a supplier's account searches purchase lists.
        DocumentoPrezzi::Imposta(doc.Testa, "IdCliente", "C2");
        DocumentoPrezzi::Imposta(doc.Testa, "IdListino", "A1");
        DocumentoPrezzi::Imposta(doc.Righe, "IdProdotto", "P3");
        int k = 0, q = 0;
        TDatiListino d;
        EXPECT_TRUE(Modulo->AssegnaPrezzoRigoDoc(&doc.Testa, &doc.Righe, &doc.Articolo, 0, 1, 0, k, q, d));
        EXPECT_EQ(doc.Rigo(), QStringLiteral("6 0,0"));
        EXPECT_TRUE(Modulo->AssegnaPrezzoRigoDoc(&doc.Testa, &doc.Righe, &doc.Articolo, 0, 0, 0, k, q, d));
        EXPECT_EQ(doc.Rigo(), QStringLiteral("9.99 0,0"));
    }
    {
        // Kinds no price is computed for: the message, and nothing changed.
        DocumentoPrezzi doc;
        for (int tipo : {7, 3000}) {
            EXPECT_EQ(prezza(doc, tipo, 0), QStringLiteral("1 -1 k0 42 9,0"));
            EXPECT_EQ(Messaggi(), QStringLiteral("Tipo documento %1 non valido per il calcolo del prezzo").arg(tipo));
        }
    }
    EXPECT_EQ(Messaggi(), QString());
}

namespace
{
// A module whose contract search breaks down, after the product's discounts were written.
class TDMIBbasContrattiGuasti : public TDMIBbas {
public:
    using TDMIBbas::TDMIBbas;
    bool CercaContrattoCliFor(const TXParamCercaContratto &, int &, int &) override
    {
        throw EXError(QStringLiteral("Contratti non leggibili"));
    }
};
} // namespace

TEST_F(PrezziSconti, AssegnaPrezzoRigoDocGuastoLasciaIlRigo)
{
    // A failure halfway leaves the row's price and discounts as they were, says why and answers false.
    TDMIBbasContrattiGuasti guasto(nullptr);
    guasto.SetDatabase(&Db);
    DocumentoPrezzi doc;
    DocumentoPrezzi::Imposta(doc.Righe, "IdProdotto", "P1");
    int k = 0, q = 0;
    TDatiListino d;
    EXPECT_FALSE(guasto.AssegnaPrezzoRigoDoc(&doc.Testa, &doc.Righe, &doc.Articolo, 1, 0, 0, k, q, d));
    EXPECT_EQ(Messaggi(), QStringLiteral("Contratti non leggibili"));
    EXPECT_EQ(doc.Rigo(), QStringLiteral("42 9,0"));
}

TEST_F(PrezziSconti, ScorporaIvaPrezzoDoc)
{
    DocumentoPrezzi doc;
    TField *prezzo = doc.Righe.FieldByName(QStringLiteral("Prezzo"));
    const auto scorpora = [&](int tipo, const char *causale, const char *iva, double valore, int dec = 2) {
        DocumentoPrezzi::Imposta(doc.Testa, "IdCausale", causale);
        prezzo->SetAsFloat(valore);
        Modulo->ScorporaIvaPrezzoDoc(tipo, &doc.Testa, &doc.Righe, prezzo, QLatin1String(iva), dec);
        return prezzo->AsFloat();
    };
    // An invoice whose causal works on net prices: 122 at 22% is 100 net.
    EXPECT_DOUBLE_EQ(scorpora(1, "FV", "22", 122), 100);
    EXPECT_DOUBLE_EQ(scorpora(1, "FV", "10", 10, 0), 9);
    // VAT-inclusive causals, and causals not found, keep the price.
    EXPECT_DOUBLE_EQ(scorpora(1, "FI", "22", 122), 122);
    EXPECT_DOUBLE_EQ(scorpora(1, "X'X", "22", 122), 122);
    // Supplier orders and offers never work VAT-inclusive; any other kind always does.
    EXPECT_DOUBLE_EQ(scorpora(12, "OA", "22", 122), 100);
    EXPECT_DOUBLE_EQ(scorpora(14, "OF", "22", 122), 100);
    EXPECT_DOUBLE_EQ(scorpora(14, "", "22", 122), 122);
    EXPECT_DOUBLE_EQ(scorpora(13, "OA", "22", 122), 122);
    // No rate, a zero rate, an unknown code or no price: nothing changes.
    EXPECT_DOUBLE_EQ(scorpora(1, "FV", "", 122), 122);
    EXPECT_DOUBLE_EQ(scorpora(1, "FV", "N1", 122), 122);
    EXPECT_DOUBLE_EQ(scorpora(1, "FV", "99", 122), 122);
    EXPECT_DOUBLE_EQ(scorpora(1, "FV", "22", 0.001), 0.001);
    // A head not being edited is left alone.
    DocumentoPrezzi::Imposta(doc.Testa, "IdCausale", "FV");
    doc.Testa.Post();
    prezzo->SetAsFloat(122);
    Modulo->ScorporaIvaPrezzoDoc(1, &doc.Testa, &doc.Righe, prezzo, QStringLiteral("22"), 2);
    EXPECT_DOUBLE_EQ(prezzo->AsFloat(), 122);
}

TEST_F(PrezziSconti, ImpostaLabelPrezzo)
{
    QLabel l;
    const auto etichetta = [&](int tipo, int classe, int flTipo) {
        TDatiListino d;
        d.TipoListino = tipo;
        l.setText(QStringLiteral("vecchio"));
        Modulo->ImpostaLabelPrezzo(classe, d, &l, flTipo);
        return l.text();
    };
    const struct {
        int tipo, classe;
        const char *normale, *prodotto;
    } casi[] = {
        {1, 1, "(Personalizzato)", "(Listino)"}, {2, 1, "(Listino)", "(Prodotto)"}, {3, 1, "(Prodotto)", ""},
        {4, 1, "(Contratto)", ""},               {5, 1, "(Off. speciale)", ""},     {7, 1, "(Ult. vendita)", ""},
        {7, 2, "(Ult. acquisto)", ""},           {7, 5, "(Ult. ven/acq)", ""},      {8, 1, "(Ult. Ordine)", ""},
        {9, 1, "(Ultima RDO)", ""},              {-99, 1, "(In modifica)", "(In modifica)"},
        {6, 1, "", ""},                          {-1, 1, "", ""},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(etichetta(c.tipo, c.classe, 0), QString::fromUtf8(c.normale)) << c.tipo;
        EXPECT_EQ(etichetta(c.tipo, c.classe, 1), QString::fromUtf8(c.prodotto)) << c.tipo;
    }
}
