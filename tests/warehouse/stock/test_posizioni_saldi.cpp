// The causal flags and the stock balance columns stand at the positions of one table.
#include "ditta_magazzino.h"

#include "warehouse/stock/posizioni_saldi.h"

#include "data/dizionario.h"

#include <QMap>

namespace
{

using PosizioniSaldi = DittaMagazzino;

TEST_F(PosizioniSaldi, FlagEColonneAlloStessoPosto)
{
    auto colonne = [this](const char *tabella, const char *prima) {
        QStringList r;
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(QLatin1String(tabella)));
        while (q.next())
            r << q.value(0).toString();
        return r.mid(r.indexOf(QLatin1String(prima)), NumeroPosizioniSaldo);
    };
    const QStringList flag = colonne("CausaliMagaz", "FlEsistenza");
    const QStringList saldi = colonne("EsistenzeArt", "Esistenza");
    ASSERT_EQ(flag.size(), NumeroPosizioniSaldo);
    ASSERT_EQ(saldi.size(), NumeroPosizioniSaldo);
    for (const TPosizioneSaldo &p : PosizioniSaldo()) {
        EXPECT_EQ(flag[p.Posizione], QString::fromLatin1(p.Flag)) << p.Posizione;
        EXPECT_EQ(saldi[p.Posizione], QString::fromLatin1(p.Colonna)) << p.Posizione;
        // The flag of a column is named after it.
        EXPECT_EQ(QString::fromLatin1(p.Flag), QStringLiteral("Fl") + QString::fromLatin1(p.Colonna)) << p.Posizione;
    }
    EXPECT_EQ(flag.last(), QStringLiteral("FlLibero10"));
    // The positions the rules pin.
    const auto &t = PosizioniSaldo();
    EXPECT_STREQ(t[6].Colonna, "DataUltCarico");
    EXPECT_STREQ(t[13].Flag, "FlPrezzoMedio");
    EXPECT_EQ(t[29].ImportoLotto, TImportoLotto::QuantitaSottratta);
    EXPECT_STREQ(t[32].Flag, "FlLibero1");
}

} // namespace

namespace
{

using DescrittoriMagazzino = DittaMagazzino;

// The descriptors of the tables the module writes through keyed client tables list the schema's
// columns in its order, key on its primary key, and let the table give the counters; the balance
// columns of EsistenzeArt stand at the positions of the table of facts there too.
TEST_F(DescrittoriMagazzino, ColonneEChiaviComeLoSchema)
{
    const struct {
        const char *Tabella;
        const char *Contatore;
    } tabelle[] = {{"ProtMagazzino", ""},       {"MovMagazzinoT", ""},         {"MovMagazzino", "KMovMag"},
                   {"DettQtaDoc", "KDettQta"},  {"EsistenzeArt", ""},          {"LottiSaldi", ""},
                   {"CLVEsistenzeArtFase", ""}, {"CLVMovMagazzino", "KMagTR"}, {"Lotti", ""},
                   {"PartiteMaga", ""},         {"EsistenzeProgetti", ""}, {"MovMagazzinoD", ""}};
    for (const auto &t : tabelle) {
        const QString tabella = QString::fromLatin1(t.Tabella);
        QStringList colonne, chiave;
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT name, pk FROM pragma_table_info('%1') ORDER BY cid").arg(tabella));
        QMap<int, QString> pk;
        while (q.next()) {
            colonne << q.value(0).toString();
            if (q.value(1).toInt() > 0)
                pk.insert(q.value(1).toInt(), q.value(0).toString());
        }
        chiave = pk.values();
        ASSERT_FALSE(colonne.isEmpty()) << t.Tabella;
        const std::shared_ptr<TXTabellaDef> def = Db.GetTabellaDef(tabella, QStringLiteral(".deft"));
        ASSERT_TRUE(def) << t.Tabella;
        QStringList campi, contatori;
        for (const auto &r : def->Lista()) {
            campi << r->NomeCampo();
            if (r->DefaultVal() == QLatin1String("+++"))
                contatori << r->NomeCampo();
        }
        EXPECT_EQ(campi, colonne) << t.Tabella;
        EXPECT_EQ(def->Chiavi(), QStringList{QStringLiteral("U;") + chiave.join(QLatin1Char(';'))}) << t.Tabella;
        EXPECT_EQ(contatori, *t.Contatore ? QStringList{QString::fromLatin1(t.Contatore)} : QStringList()) << t.Tabella;
        if (tabella == QLatin1String("EsistenzeArt")) {
            const int inizio = static_cast<int>(campi.indexOf(QStringLiteral("Esistenza")));
            for (const TPosizioneSaldo &p : PosizioniSaldo())
                EXPECT_EQ(campi.value(inizio + p.Posizione), QString::fromLatin1(p.Colonna)) << p.Posizione;
        }
    }
}

// A movement row written through the module's client table takes its key from the table's counter
// (which the company keeps past its rows), not from the rows already there.
TEST_F(DescrittoriMagazzino, IlRigoDiMovimentoPrendeIlSuoContatore)
{
    Esegui(QStringLiteral("INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, IdProdotto) VALUES (41, 2026, 1, 'VITE');"
                          "INSERT INTO Contatori (Tabella, Contatore) VALUES ('MovMagazzino', 100);"));
    TXClientTable t;
    t.SetDBConnection(&Db);
    t.SetXTableName(QStringLiteral("MovMagazzino"));
    t.SetXWhereVuoto(QStringLiteral("KMovMag = -1"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(2026);
    t.FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(2);
    t.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("CAVO"));
    t.Post();
    EXPECT_EQ(t.FieldByName(QStringLiteral("KMovMag"))->AsInteger(), 101);
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdProdotto FROM MovMagazzino WHERE KMovMag = 101")), QStringLiteral("CAVO"));
}

} // namespace
