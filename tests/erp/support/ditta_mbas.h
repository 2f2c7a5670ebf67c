#pragma once
// A temporary company with module "MBAS" on and the apparel tables filled: a colour (width 3) and a
// fabric (width 4) with barcode parts, a size-grid type "TG" titled "Taglie" with the grids LET
// (S, M, L, XL) and NUM (38 to 48), sector "A" over colour, fabric and sizes; a product priced by
// size (GIACCA01, grid LET), one priced by variant (MAGLIA01, grid NUM), one apparel product
// without own prices (CALZA01) and one outside the apparel (BOTTONE); two variants. A local work
// database beside it; the registries' product test reads the company's products and records its
// calls. The module is made by Crea(), after a test has set what it needs.
//
// Helpers of the other apparel topics add their rows at the end of RigheDittaMBas().
#include "erp/ditta_erp.h"
#include "erp/support/ditta_contabile_erp.h"

#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "erp/apparel/dmis_mbas.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <memory>

// The products test of the registries over the company's Articoli: 0 a product with a sector, 1
// one that also has its own prices by variant or size.
class RegistriMBas : public IServiziRegistri {
public:
    explicit RegistriMBas(TXDatabase &db) : FDb(db) {}
    QStringList Chiamate;
    bool MBASTestProdotto(int tipo, const QString &prodotto) override
    {
        Chiamate << QStringLiteral("%1:%2").arg(tipo).arg(prodotto);
        if (tipo != 0 && tipo != 1)
            return false;
        QSqlQuery q(FDb.Connessione());
        q.prepare(QStringLiteral("SELECT IdSettore, FlTipoGestionePrezzo FROM Articoli WHERE IdProdotto = ?"));
        q.addBindValue(prodotto);
        if (!q.exec() || !q.next() || q.value(0).toString().trimmed().isEmpty())
            return false;
        return tipo == 0 || q.value(1).toInt() != 0;
    }

private:
    TXDatabase &FDb;
};

inline QString RigheDittaMBas()
{
    return QStringLiteral(R"SQL(
INSERT INTO Divise (IdDivisa, DsDivisa, SiglaDivisa, FlMonetaUE, CambioEuro, DecValore, DecPrezzo) VALUES
    ('EUR', 'Euro', 'EUR', 1, 1, 2, 2), ('USD', 'Dollaro statunitense', 'USD', 0, 1.25, 2, 3);
INSERT INTO VMDimensioniT (IdDimensioneT, DsDimensioneT, FlTipoStruttura, Lunghezza, Titolo) VALUES
    ('COL', 'Colore', 0, 3, 'Colore'), ('TES', 'Tessuto', 0, 4, 'Tessuto'), ('TG', 'Taglie', 1, 0, 'Taglie');
INSERT INTO VMDimensioni (IdDimensioneT, IdDimensione, DsDimensione, Barcode) VALUES
    ('COL', 'BLU', 'Blu notte', '1'), ('COL', 'ROS', 'Rosso', '2'), ('COL', 'NE', 'Nero', '3'),
    ('TES', 'LANA', 'Lana', '4'), ('TES', 'COT', 'Cotone', '5'),
    ('TG', 'LET', 'Taglie in lettere', ''), ('TG', 'NUM', 'Taglie numeriche', '');
INSERT INTO VMDimensioniDSC (IdDimensioneD, DsDimensioneD, Barcode) VALUES
    ('S', 'Small', '1'), ('M', 'Medium', '2'), ('L', 'Large', '3'), ('XL', 'Extra large', '4'),
    ('38', '38', '38'), ('40', '40', '40'), ('42', '42', '42'), ('44', '44', '44'), ('46', '46', '46'),
    ('48', '48', '48');
INSERT INTO VMDimensioniD (IdDimensioneT, IdDimensione, NumSequenza, IdDimensioneD) VALUES
    ('TG', 'LET', 1, 'S'), ('TG', 'LET', 2, 'M'), ('TG', 'LET', 3, 'L'), ('TG', 'LET', 4, 'XL'),
    ('TG', 'NUM', 1, '38'), ('TG', 'NUM', 2, '40'), ('TG', 'NUM', 3, '42'), ('TG', 'NUM', 4, '44'),
    ('TG', 'NUM', 5, '46'), ('TG', 'NUM', 6, '48');
INSERT INTO VMSettori (IdSettore, DsSettore, IdDimensioneT) VALUES ('A', 'Abbigliamento', 'TG');
INSERT INTO VMSettoriD (IdSettore, NumSequenza, IdDimensioneT) VALUES ('A', 1, 'COL'), ('A', 2, 'TES'), ('A', 3, 'TG');
INSERT INTO Articoli (IdProdotto, DsProdotto, IdSettore, IdDimensione, FlTipoGestionePrezzo, Prezzo) VALUES
    ('GIACCA01', 'Giacca monopetto', 'A', 'LET', 2, 180),
    ('MAGLIA01', 'Maglia girocollo', 'A', 'NUM', 1, 45),
    ('CALZA01', 'Calza lunga', 'A', 'LET', 0, 6),
    ('BOTTONE', 'Bottone in corno', '', '', 0, 0.5);
INSERT INTO VMVariantiStr (IdVariante, NumSequenza, IdDimensioneT, IdDimensione) VALUES
    ('A BLULANA', 1, 'COL', 'BLU'), ('A BLULANA', 2, 'TES', 'LANA'),
    ('A ROSCOT', 1, 'COL', 'ROS'), ('A ROSCOT', 2, 'TES', 'COT');
INSERT INTO VariantiArticoli (IdProdotto, IdVariante, DsVariante) VALUES
    ('GIACCA01', 'A BLULANA', 'Blu notte lana'), ('GIACCA01', 'A ROSCOT', 'Rosso cotone'),
    ('MAGLIA01', 'A BLULANA', 'Blu notte lana');
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
    ('MBAS', '01', 'LungSettore=2' || char(13) || char(10) || 'MaxDimensioni=2');
)SQL");
}

struct DittaMBas : DittaErp {
    QTemporaryDir DirLocale;
    TXDatabase Locale;
    RegistriMBas Registri{Db};
    std::unique_ptr<TDMIMBas> Modulo;

    DittaMBas()
    {
        QString schema;
        for (const char *nome : {"/demo/ditta.sql", "/demo/tabelle_conti.sql", "/demo/cambi_misure.sql",
                                 "/demo/tipi_documento.sql"})
            schema += SchemaErpDaDemo(nome);
        for (const QString &s : DividiScriptSQL(schema + RigheDittaMBas()))
            if (!s.trimmed().isEmpty())
                Db.ExecuteDirect(s);
        const QString file = DirLocale.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, RisorsaErp("/schema/locale.sql"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        InstallaServiziRegistri(&Registri);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("MBAS")});
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    ~DittaMBas() override
    {
        Modulo.reset();
        InstallaServiziRegistri(nullptr);
        RegistraProcedureMBasSQLite();
    }

    TDMIMBas &Crea()
    {
        Modulo.reset(new TDMIMBas(nullptr));
        Modulo->SetDatabase(&Db);
        return *Modulo;
    }

    // The first column of a query's rows, each row's columns joined by "|".
    QStringList Righe(const QString &sql, TXDatabase *db = nullptr)
    {
        QSqlQuery q((db ? db : &Db)->Connessione());
        QStringList r;
        if (!q.exec(sql))
            return {QStringLiteral("ERRORE: ") + q.lastError().text()};
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
};
