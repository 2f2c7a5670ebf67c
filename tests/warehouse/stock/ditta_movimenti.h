#pragma once
// A company whose movements move balances: warehouses with and without locations, causals for
// every kind of flag, batch, project and phase causals, the caller's client tables over the balance
// tables, and the registries' and work cycles' answers the writers ask. The tests play the caller.
#include "ditta_magazzino.h"
#include "stampa_qt.h"

#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "warehouse/stock/posizioni_saldi.h"

// Warehouse 1 keeps locations, 2 does not; product LOC is kept by location. Causals: CA a priced
// load (stock, purchases, counts, last loads, average price), SV a sale, C2 a load moving the
// dates whatever the price, RF a load that is also a return to the supplier, X3 with flags that
// mean nothing on the dates, PB/PE batch causals, PJ/PU project causals, FA a phase causal.
inline const char *DatiSaldi = R"(
INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlUbicazioni) VALUES (1, 'Sede', 1), (2, 'Deposito', 0);
INSERT INTO Articoli (IdProdotto, DsProdotto, FlGesGruppi) VALUES ('LOC', 'Per ubicazione', 1);
UPDATE CausaliMagaz SET FlEsistenza = 1, FlCostoMercato = 1, FlIdContoUltCar = 1, FlNumCarichi = 1,
    FlDataUltCarico = 1, FlPrezzoUltCar = 1, FlIdContoPenCar = 1, FlDataPenCarico = 1, FlPrezzoPenCar = 1,
    FlAcquistiQta = 1, FlAcquistiVal = 1, FlPrezzoMedio = 1, FlAcquistiNonV = 1, FlCaricoLavQta = 1, FlCaricoLavVal = 1,
    FlCaricoLavNonV = 1, FlResiCliQta = 1, FlResiCliVal = 1, FlRIQuantita = 1, FlRIValore = 1, FlGesFase = 1
    WHERE IdCausale = 'CA';
UPDATE CausaliMagaz SET FlEsistenza = -1, FlNumScarichi = 1, FlDataUltScaric = 1, FlPrezzoScarico = 1,
    FlVenditeQta = 1, FlVenditeVal = 1, FlVenditeNonV = 1, FlScaricoLavQta = 1, FlScaricoLavVal = 1,
    FlScaricoLavNonV = 1, FlResiForQta = 1, FlResiForVal = 1, FlResiForNonV = 1, FlLibero1 = 1, FlGesFase = 1
    WHERE IdCausale = 'SV';
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlDataUltCarico, FlPrezzoUltCar, FlDataPenCarico,
    FlPrezzoPenCar, FlAcquistiQta, FlDataUltScaric, FlPrezzoScarico) VALUES
    ('C2', 'Carico senza prezzo', 1, 2, 1, 2, 1, 1, 0, 0),
    ('X3', 'Flag strani', 1, 3, 0, -2, 0, 0, 3, 0),
    ('SC', 'Scarico datato', -1, 0, 0, 0, 0, 0, 1, 1);
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlAcquistiQta, FlAcquistiVal, FlResiForQta, FlResiForVal,
    FlDataUltCarico, FlPrezzoUltCar, FlGesFase) VALUES
    ('RF', 'Carico e reso', 1, 1, 1, 1, 1, 0, 0, 1),
    ('RS', 'Reso a fornitore', -1, 0, 0, 1, 1, 0, 0, 1),
    ('L2', 'Carico lotto data', 1, 1, 0, 0, 0, 2, 1, 1),
    ('NF', 'Senza fasi', 1, 1, 0, 0, 0, 0, 0, 0);
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlPartita, FlGesProgetti) VALUES
    ('PA', 'Apre partite', 1, 1, 1), ('PS', 'Scarico partita', -1, 2, 1), ('P0', 'Partita senza segno', 0, 1, 1),
    ('PP', 'Progetto senza segno', 0, 0, 1);
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlAcquistiQta, FlAcquistiVal, FlPrezzoMedio) VALUES
    ('PM', 'Carico a prezzo medio', 1, 1, 1, 1);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SCOM', '01', 'FlSaldiProgetto=1');
)";

struct SaldiMovimenti : DittaMagazzino {
    TXClientTable Mov, Esist, Lotti, Fasi, Partite, Progetti;
    TXlkTable *Causali = nullptr;
    int Prossimo = 1;

    struct RegistriUbicazioni : IServiziRegistri {
        TXDatabase *Db = nullptr;
        bool MBASTestProdotto(int, const QString &) override { return false; }
        bool TestUbicazione(const QString &IdProdotto, int IdMagazzino, int) override
        {
            QSqlQuery q = Db->Esegui(QStringLiteral("SELECT A.FlGesGruppi, M.FlUbicazioni FROM Articoli A, Magazzini M "
                                                    "WHERE A.IdProdotto = '%1' AND M.IdMagazzino = %2")
                                         .arg(IdProdotto)
                                         .arg(IdMagazzino));
            return q.next() && q.value(0).toInt() == 1 && q.value(1).toInt() == 1;
        }
    } Registri;

    struct Cicli : IServiziCicli {
        bool Fasi = true;
        bool ModuloProduzione_Attivo() override { return false; }
        bool MagazzinoFasi_Attivo() override { return Fasi; }
        bool Produzione_Attivo() override { return Fasi; }
        int LeggiCicloPerProdotto(TXQuery *, TXTipoLetturaCiclo, const QString &, const QString &, TDateTime, int,
                                  const QString &) override
        {
            return 0;
        }
        int TrovaAlternativa(const QString &, const QString &, TDateTime, const QString &) override { return 0; }
    } CicliProva;

    SaldiMovimenti()
    {
        Esegui(QString::fromUtf8(DatiSaldi));
        Registri.Db = &Db;
        InstallaServiziRegistri(&Registri);
        InstallaServiziCicli(&CicliProva);
        auto apri = [this](TXClientTable &t, const char *tabella, const char *vuoto) {
            t.SetDBConnection(&Db);
            t.SetXTableName(QString::fromLatin1(tabella));
            t.SetXWhereVuoto(QString::fromLatin1(vuoto));
            t.Open();
        };
        apri(Mov, "MovMagazzino", "KMovMag = -1");
        apri(Esist, "EsistenzeArt", "IdProdotto = ''");
        apri(Lotti, "LottiSaldi", "IdProdotto = ''");
        apri(Fasi, "CLVEsistenzeArtFase", "IdProdotto = ''");
        apri(Partite, "PartiteMaga", "IdProdotto=''");
        apri(Progetti, "EsistenzeProgetti", "IdProgetto = ''");
        Causali = Contesto->Lookup(QStringLiteral("lkCausMagaz"));
    }
    ~SaldiMovimenti() override
    {
        InstallaServiziRegistri(nullptr);
        InstallaServiziCicli(nullptr);
    }

    // Writes a movement row of product VITE in warehouse 1, year 2026, and leaves Mov on it.
    struct Movimento {
        const char *Causale = "CA";
        double Quantita = 0, Valore = 0, Prezzo = 0;
        TDateTime Data = G(2026, 3, 1);
        const char *Prodotto = "VITE";
        const char *Partita = "";
        const char *Progetto = "";
        const char *Conto = "F001";
    };
    int Scrivi(const Movimento &m)
    {
        Mov.Append();
        auto f = [this](const char *n) { return Mov.FieldByName(QString::fromLatin1(n)); };
        f("Esercizio")->SetAsInteger(2026);
        f("Protocollo")->SetAsInteger(Prossimo++);
        f("DataMovimento")->SetAsDateTime(m.Data);
        f("IdCausale")->SetAsString(QString::fromLatin1(m.Causale));
        f("IdProdotto")->SetAsString(QString::fromUtf8(m.Prodotto));
        f("IdMagazzino1")->SetAsInteger(1);
        f("Quantita")->SetAsFloat(m.Quantita);
        f("Valore")->SetAsFloat(m.Valore);
        f("PrezzoMov")->SetAsFloat(m.Prezzo);
        f("Partita")->SetAsString(QString::fromUtf8(m.Partita));
        f("IdProgetto")->SetAsString(QString::fromUtf8(m.Progetto));
        f("IdConto")->SetAsString(QString::fromLatin1(m.Conto));
        Mov.Post();
        return f("KMovMag")->AsInteger();
    }
    bool Applica(bool storno) { return Modulo->AggiornaEsistenzeMagazzino(storno, &Mov, Causali, &Esist, true); }
    // Takes the movement Mov stands on out of its balance and deletes it, as a rewrite does.
    bool Storna()
    {
        if (!Applica(true))
            return false;
        Mov.Delete();
        return true;
    }
    // Writes the movement and applies it.
    bool Carica(const Movimento &m)
    {
        Scrivi(m);
        return Applica(false);
    }
    QString Saldo(const char *colonna, const char *prodotto = "VITE")
    {
        return Valore(QStringLiteral("SELECT %1 FROM EsistenzeArt WHERE IdProdotto = '%2' AND IdMagazzino = 1 AND "
                                     "Esercizio = 2026")
                          .arg(QLatin1String(colonna), QLatin1String(prodotto)));
    }
    // The columns of the first row, as Qt writes them, joined by "/".
    QString Valori(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        QStringList r;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i).toString();
        return r.join(QLatin1Char('/'));
    }
    // The warnings shown since the last call, one per line ("A:" before each).
    QString Messaggi()
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << (m.tipo == TTipoMessaggio::Informazione ? QStringLiteral("I:") : QStringLiteral("A:")) + m.testo;
        Ui.MessaggiPersonalizzati.clear();
        const QString semplici = DittaMagazzino::Messaggi();
        if (!semplici.isEmpty())
            r << semplici;
        return r.join(QLatin1Char('\n'));
    }
    // Every column of the balance row, as text.
    QStringList Riga(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        QStringList r;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r << q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString();
        return r;
    }
};

inline TDatiLotti Dettaglio(const char *variante, const char *gruppo, const char *lotto, double q, double v,
                     TDateTime data = G(2026, 3, 1), const char *fase = "")
{
    TDatiLotti d;
    d.Prodotto = QStringLiteral("VITE");
    d.IdVariante = QString::fromLatin1(variante);
    d.Gruppo = QString::fromLatin1(gruppo);
    d.IdLotto = QString::fromLatin1(lotto);
    d.IdMagazzino = 1;
    d.DataDoc = data;
    d.Quantita = q;
    d.Valore = v;
    d.IdFase = QString::fromLatin1(fase);
    return d;
}

