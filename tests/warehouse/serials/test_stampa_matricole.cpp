// The print kind and the print groups of a row's serials, on a temporary company.
#include "ditta_matricole.h"

namespace
{

struct StampaMatricole : DittaMatricole {
    QTemporaryDir DirLocale;
    TXDatabase Locale;

    StampaMatricole()
    {
        // SN4: a progressive of 4 from the registered codes, step 1; SN2: step 2; TX: no progressive.
        Esegui(QStringLiteral(
            "INSERT INTO MATClassi (IdClasseMat, FlTipoClasse, FlUnivoca, Incremento) VALUES ('SN4', 0, 0, 1), ('SN2', "
            "0, 0, 2), ('TX', 0, 0, 1);"
            "INSERT INTO MATClassiD (IdClasseMat, NumOrdine, Criterio, Lunghezza, Valore) VALUES ('SN4', 1, 0, 0, "
            "'SN'), ('SN4', 2, 11, 4, '0'), ('SN2', 1, 0, 0, 'SN'), ('SN2', 2, 10, 4, '0'), ('TX', 1, 0, 0, 'T');"
            "INSERT INTO MATCfgStampe (FlTipoDocumento, IdCausale, FlTipoStampa) VALUES (-1, '', 1), (0, '', 2), (0, "
            "'DT', 3)"));
        const QString file = DirLocale.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE T_MATRICOLE (FlTipoDocumento SMALLINT, KTestaDoc "
                                                "INTEGER, KRigoDoc INTEGER, KDettDoc INTEGER, IdProdotto VARCHAR(22), "
                                                "IdMatricola VARCHAR(40))"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbSQLite);
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        Modulo->SetDatabaseLocale(&Locale);
    }

    // Serials of a product and class on the row (0, 1, 2, 0).
    void Riga(const QString &prodotto, const QString &classe, const QStringList &codici)
    {
        for (const QString &c : codici) {
            Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('%1', '%2', "
                                  "'%3'); INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KTestaDoc, "
                                  "KRigoDoc, KDettDoc, IdProdotto, IdMatricola) VALUES (%4, 0, 1, 2, 0, '%1', '%2')")
                       .arg(prodotto, c, classe)
                       .arg(++FKDett));
        }
    }
    QString Gruppi(const QString &tabella = QString())
    {
        return Modulo->CreaGruppiMatricoleStampa(0, 1, 2, 0, QStringLiteral("Da"), QStringLiteral("a"), tabella);
    }
    int FKDett = 0;
};

} // namespace

TEST_F(StampaMatricole, TipoDiStampa)
{
    // (type, causal, kind): the causal's row, the type's, the general one.
    const struct {
        int tipo;
        const char *causale;
        int stampa;
    } casi[] = {{0, "DT", 3}, {0, "XX", 2}, {0, "", 2}, {1, "DT", 1}, {7, "", 1}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(Modulo->GetTipoMatricolaStampa(c.tipo, QLatin1String(c.causale)), c.stampa);
    }
    Esegui(QStringLiteral("DELETE FROM MATCfgStampe WHERE FlTipoDocumento = -1"));
    EXPECT_EQ(Modulo->GetTipoMatricolaStampa(7, QString()), -1);
    Configura(QStringLiteral("FlGesMatricole=0"));
    EXPECT_EQ(Modulo->GetTipoMatricolaStampa(0, QStringLiteral("DT")), -1);
}

TEST_F(StampaMatricole, GruppiConProgressivo)
{
    Riga(QStringLiteral("MAT1"), QStringLiteral("SN4"),
         {QStringLiteral("SN0003"), QStringLiteral("SN0001"), QStringLiteral("SN0005"), QStringLiteral("SN0002")});
    EXPECT_EQ(Gruppi(), QStringLiteral("Da SN0001 a SN0003\r\nDa SN0005 a SN0005"));
}

TEST_F(StampaMatricole, GruppiConPassoEClasseSenzaProgressivo)
{
    // A step of 2: 2, 4, 6 are one group, 7 another.
    Riga(QStringLiteral("MAT1"), QStringLiteral("SN2"),
         {QStringLiteral("SN0002"), QStringLiteral("SN0004"), QStringLiteral("SN0006"), QStringLiteral("SN0007")});
    EXPECT_EQ(Gruppi(), QStringLiteral("Da SN0002 a SN0006\r\nDa SN0007 a SN0007"));
    // A class without progressive: one group from the smallest to the greatest, without regard to
    // case.
    Esegui(QStringLiteral("DELETE FROM MATDettMatricole"));
    Riga(QStringLiteral("MAT2"), QStringLiteral("TX"), {QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")});
    EXPECT_EQ(Gruppi(), QStringLiteral("Da a a C"));
    // No serials: an empty text.
    Esegui(QStringLiteral("DELETE FROM MATDettMatricole"));
    EXPECT_EQ(Gruppi(), QString());
}

TEST_F(StampaMatricole, DodiciGruppiInOrdine)
{
    // Every other number: twelve groups, the eleventh and twelfth after the second.
    QStringList codici;
    for (int i = 1; i <= 23; i += 2)
        codici << QStringLiteral("SN%1").arg(i, 4, 10, QLatin1Char('0'));
    Riga(QStringLiteral("MAT1"), QStringLiteral("SN4"), codici);
    QStringList righe;
    for (const QString &c : codici)
        righe << QStringLiteral("Da %1 a %1").arg(c);
    EXPECT_EQ(Gruppi(), righe.join(QStringLiteral("\r\n")));
}

TEST_F(StampaMatricole, GruppiDaTabellaDiLavoro)
{
    Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MAT1', 'SN0008', "
                          "'SN4'), ('MAT1', 'SN0009', 'SN4')"));
    for (const char *c : {"SN0009", "SN0008"})
        Locale.ExecuteDirect(QStringLiteral("INSERT INTO T_MATRICOLE VALUES (0, 1, 2, 0, 'MAT1', '%1')").arg(QLatin1String(c)));
    EXPECT_EQ(Gruppi(QStringLiteral("T_MATRICOLE")), QStringLiteral("Da SN0008 a SN0009"));
    // A name that is not a plain table name is refused, naming it, and nothing runs.
    try {
        Gruppi(QStringLiteral("t; DROP TABLE x"));
        ADD_FAILURE() << "accettato";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Nome della tabella di lavoro non valido: <t; DROP TABLE x>"));
    }
    // The company's rows are read again afterwards.
    Riga(QStringLiteral("MAT1"), QStringLiteral("SN4"), {QStringLiteral("SN0001")});
    EXPECT_EQ(Gruppi(), QStringLiteral("Da SN0001 a SN0001"));
}
