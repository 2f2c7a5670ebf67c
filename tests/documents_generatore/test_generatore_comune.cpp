// The generator's shared operations on a head and its rows: completion from the account and the
// product, the checks with their warnings, the head's totals and weights.
#include "ditta_generatore.h"

#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "data/lookup_table.h"
#include "warehouse/stock/dmib_mag.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace
{
// The shared operations within reach of the tests.
class TGeneraComuneProva : public TDMIGeneraDocumenti {
public:
    using TDMIGeneraDocumenti::AggiornaTestaDoc;
    using TDMIGeneraDocumenti::CompletaRigoDoc;
    using TDMIGeneraDocumenti::CompletaTestaDoc;
    using TDMIGeneraDocumenti::ControllaRigoDoc;
    using TDMIGeneraDocumenti::ControllaTestaDoc;
};

// The registries of the fixture, whose pricing fails on the product "GUASTO".
class TRegistriComuneProva : public TLottiProva {
public:
    bool AssegnaPrezzoRigoDoc(TDataSet *, TDataSet *TRighe, TDataSet *, int, int, int, int &, int &,
                              TDatiListino &) override
    {
        if (TRighe->FieldByName(QStringLiteral("IdProdotto"))->AsString() == QLatin1String("GUASTO"))
            throw EXError(QStringLiteral("Listino non leggibile"));
        TRighe->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(7.5);
        return true;
    }
};

// The CREATE statements of a demo script, without its rows.
QString SchemaComuneDemo(const char *file)
{
    static const QRegularExpression commento(QStringLiteral("--[^\n]*"));
    const QString sql = RisorsaGeneratore(file).remove(commento);
    QString schema;
    static const QRegularExpression crea(QStringLiteral("CREATE TABLE [^;]*;"));
    for (auto it = crea.globalMatch(sql); it.hasNext();)
        schema += it.next().captured(0) + QLatin1Char('\n');
    return schema;
}

struct GeneratoreComune : DittaGeneratore {
    TGeneraComuneProva Comune;
    TRegistriComuneProva Registri;
    QObject Proprietario;

    GeneratoreComune()
    {
        // The account tables as the demo makes them; those the schema already has are kept.
        for (const char *file : {"/demo/clienti.sql", "/demo/tabelle_conti.sql", "/demo/ditta.sql", "/demo/registri.sql"})
            for (const QString &s : DividiScriptSQL(SchemaComuneDemo(file)))
                try {
                    Esegui(s);
                } catch (const std::exception &) {
                }
        Esegui(QStringLiteral("CREATE TABLE IF NOT EXISTS Conti (IdConto VARCHAR(8) NOT NULL PRIMARY KEY, FlContAnalitica SMALLINT NOT NULL DEFAULT 0)"));
        Esegui(QStringLiteral("INSERT INTO Divise (IdDivisa, DecValore, DecPrezzo) VALUES ('EUR', 2, 4)"));
        Esegui(QStringLiteral("INSERT INTO Pagamenti (IdPagamento) VALUES ('RB'), ('BB')"));
        Esegui(QStringLiteral("INSERT INTO Agenti (IdAgente, PercProvvigione) VALUES ('A1', 5), ('A3', 3)"));
        Esegui(QStringLiteral("INSERT INTO Clienti (IdConto, IdPagamento, IdAgente1, IdListino, IdTipoTrasporto, IdDivisa) "
                              "VALUES ('C001', 'RB', 'A1', 'L1', 1, 'EUR')"));
        Esegui(QStringLiteral("INSERT INTO Fornitori (IdConto, IdPagamento, IdDivisa) VALUES ('F001', 'BB', 'EUR')"));
        Esegui(QStringLiteral("INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, FlTipo, IdAgente1, IdPagamento, "
                              "IdListino) VALUES ('CL', 'C001', 3, 0, 'A3', 'BB', 'L2'), ('CL', 'C001', 4, 2, '', '', '')"));
        Esegui(QStringLiteral("INSERT INTO TipiTrasporto (IdTipoTrasporto, FlUtilizzo) VALUES (1, 0), (2, 1)"));
        Esegui(QStringLiteral("INSERT INTO Spedizionieri (IdSpedizione, FlUtilizzo) VALUES ('BRT', 0), ('OLD', 1)"));
        Esegui(QStringLiteral("INSERT INTO Porti (IdPorto) VALUES ('FR')"));
        Comune.SetDatabase(&Db);
        InstallaServiziRegistri(&Registri);
        UtenteCorrente().Data = EncodeDate(2024, 3, 5);
        UtenteCorrente().Codice = 4;
    }

    // A head of the fields the shared operations read, of a customer C001 on 5 March 2024.
    struct Testa {
        TXCustomClientDataSet Ds;
        Testa()
        {
            for (const char *c : {"KFattCliT", "Anno", "IdDestinazione", "FlTipoDest", "IdDestinazioneAmm", "IdTipoTrasporto",
                                  "IdOperatore", "FlSpeseIncasso", "FlSpeseBolli", "FlSpeseBolliEse", "IdLingua"})
                Ds.FieldDefs.Add(QLatin1String(c), ftInteger);
            for (const char *c : {"IdClienteTp", "IdCliente", "IdEsenzione", "IdDivisa", "IdPagamento", "IdListino",
                                  "IdSpedizione1", "IdSpedizione2", "IdPorto", "IdAgente1", "IdAgente2", "IdZonaConsegna"})
                Ds.FieldDefs.Add(QLatin1String(c), ftWideString, 8);
            for (const char *c : {"DataDocumento", "DataCambio", "DataPagamento"})
                Ds.FieldDefs.Add(QLatin1String(c), ftDateTime);
            for (const char *c : {"Cambio", "Provvigione1", "Provvigione2", "SpeseIncasso", "Sconto1", "Sconto2",
                                  "Sconto3", "Sconto4", "Sconto5", "ScontoPagamento"})
                Ds.FieldDefs.Add(QLatin1String(c), ftFloat);
            Ds.CreateDataSet();
            Ds.Append();
            Scrivi("IdCliente", QStringLiteral("C001"));
            Scrivi("DataDocumento", EncodeDate(2024, 3, 5));
        }
        void Scrivi(const char *campo, const QVariant &v) { Ds.FieldByName(QLatin1String(campo))->SetAsVariant(v); }
        QString Leggi(const char *campo) { return Ds.FieldByName(QLatin1String(campo))->AsString(); }
    };

    // A head that passes every rule.
    void Valida(Testa &t)
    {
        t.Scrivi("Anno", 2024);
        t.Scrivi("IdClienteTp", QStringLiteral("CL"));
        t.Scrivi("IdDivisa", QStringLiteral("EUR"));
        t.Scrivi("IdPagamento", QStringLiteral("RB"));
        t.Scrivi("DataCambio", EncodeDate(2024, 3, 5));
        t.Scrivi("IdTipoTrasporto", 1);
    }

    QStringList Avvisi()
    {
        const QStringList r = Mostrati();
        Ui.MessaggiPersonalizzati.clear();
        return r;
    }
};
} // namespace

TEST_F(GeneratoreComune, ControlloTestaAnnoETrasporto)
{
    struct Caso {
        int Anno;
        QVariant Trasporto;
        QString Spedizioniere, Porto;
        bool Esito;
        QStringList Avvisi;
        QString TrasportoFinale, SpedizioniereFinale, PortoFinale;
    };
    const QList<Caso> casi = {
        {1979, 1, "BRT", "FR", false, {QStringLiteral("Anno documento <1979> non valido")}, "1", "BRT", "FR"},
        {1980, 1, "", "", true, {}, "1", "", ""},
        {2050, 1, "", "", true, {}, "1", "", ""},
        {2051, 1, "", "", false, {QStringLiteral("Anno documento <2051> non valido")}, "1", "", ""},
        {0, 1, "", "", false, {QStringLiteral("Anno documento <0> non valido")}, "1", "", ""},
        // Codes that cannot be used are replaced or dropped with a warning; the head stays valid.
        {2024, 9, "", "", true, {QStringLiteral("Tipo trasporto <9> non valido o non utilizzabile")}, "1", "", ""},
        {2024, 2, "OLD", "XX", true,
         {QStringLiteral("Tipo trasporto <2> non valido o non utilizzabile"),
          QStringLiteral("Spedizioniere 1 <OLD> non valido o non utilizzabile"),
          QStringLiteral("Porto <XX> non valido o non utilizzabile")},
         "1", "", ""},
    };
    for (const Caso &c : casi) {
        Testa t;
        Valida(t);
        t.Scrivi("Anno", c.Anno);
        t.Scrivi("IdTipoTrasporto", c.Trasporto);
        t.Scrivi("IdSpedizione1", c.Spedizioniere);
        t.Scrivi("IdPorto", c.Porto);
        Ui.MessaggiPersonalizzati.clear();
        EXPECT_EQ(Comune.ControllaTestaDoc(0, &t.Ds), c.Esito) << c.Anno;
        EXPECT_EQ(Avvisi(), c.Avvisi) << c.Anno;
        EXPECT_EQ(QStringList({t.Leggi("IdTipoTrasporto"), t.Leggi("IdSpedizione1"), t.Leggi("IdPorto")}),
                  QStringList({c.TrasportoFinale, c.SpedizioniereFinale, c.PortoFinale}))
            << c.Anno;
    }
}
