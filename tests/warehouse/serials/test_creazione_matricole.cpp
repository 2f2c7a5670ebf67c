// Serials created and deleted, on a temporary company.
#include "ditta_matricole.h"

#include <utility>

namespace
{

// A module whose first code is one a rival client has just registered.
class TDMIBMatRivale : public TDMIBMat {
public:
    using TDMIBMat::TDMIBMat;
    QString Rivale;
    QString GeneraCodiceMatricola(const QString &IdProdotto, const QString &IdClasseMat, TDateTime DataCrea,
                                  QString &ErrMsg) override
    {
        if (!Rivale.isEmpty()) {
            ErrMsg.clear();
            return std::exchange(Rivale, QString());
        }
        return TDMIBMat::GeneraCodiceMatricola(IdProdotto, IdClasseMat, DataCrea, ErrMsg);
    }
};

} // namespace

TEST_F(DittaMatricole, CreazioneDelleMatricole)
{
    QStringList lista{QStringLiteral("vecchio")};
    // The integer part of the quantity; the row's fields.
    EXPECT_TRUE(Modulo->GeneraMatricole(QStringLiteral("MAT1"), GM(2024, 3, 10), 3.7, 4, lista, QString(), 0));
    EXPECT_EQ(lista, (QStringList{QStringLiteral("SN240001"), QStringLiteral("SN240002"), QStringLiteral("SN240003")}));
    EXPECT_EQ(Colonna(QStringLiteral("SELECT IdProdotto || '|' || IdMatricola || '|' || IdClasseMat || '|' || "
                                     "substr(DataCreazione, 1, 10) || '|' || substr(DataScadenza, 1, 10) || '|' || "
                                     "IdOperatore || '|' || FlOrigine || '|' || FlStato FROM MATMatricole ORDER BY 1")),
              (QStringList{QStringLiteral("MAT1|SN240001|SN|2024-03-10|2100-12-31|7|4|0"),
                           QStringLiteral("MAT1|SN240002|SN|2024-03-10|2100-12-31|7|4|0"),
                           QStringLiteral("MAT1|SN240003|SN|2024-03-10|2100-12-31|7|4|0")}));
    // The product's validity runs from the working date, not from the creation date.
    EXPECT_TRUE(Modulo->GeneraMatricole(QStringLiteral("MATG"), GM(2024, 1, 2), 1, 0, lista, QString(), 0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT substr(DataScadenza, 1, 10) FROM MATMatricole WHERE IdProdotto = 'MATG'")),
              QStringLiteral("2024-04-14"));
    // The days given win over the product's; DataCrea 0 is the working date.
    EXPECT_TRUE(Modulo->GeneraMatricole(QStringLiteral("MATG"), 0, 1, 0, lista, QString(), 5));
    EXPECT_EQ(lista, QStringList{QStringLiteral("SN240002")});
    EXPECT_EQ(Valore(QStringLiteral("SELECT substr(DataScadenza, 1, 10) || ' ' || substr(DataCreazione, 1, 10) FROM "
                                    "MATMatricole WHERE IdMatricola = 'SN240002' AND IdProdotto = 'MATG'")),
              QStringLiteral("2024-03-20 2024-03-15"));
    // A class given is used as it stands, with the validity given.
    EXPECT_TRUE(Modulo->GeneraMatricole(QStringLiteral("NOMAT"), GM(2024, 3, 10), 1, 0, lista, QStringLiteral("SC"), 0));
    EXPECT_EQ(lista, QStringList{QStringLiteral("SN240001")});
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(DittaMatricole, CreazioneSenzaMatricole)
{
    QStringList lista{QStringLiteral("vecchio")};
    // Nothing to create: true with an empty list (a product active from next month, one without
    // serials, without class, missing).
    for (const char *p : {"MATF", "NOMAT", "NOCL", "NONCE"}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(Modulo->GeneraMatricole(QLatin1String(p), GM(2024, 3, 15), 2, 0, lista, QString(), 0));
        EXPECT_TRUE(lista.isEmpty());
    }
    // A serial product with a quantity that creates none: false.
    for (double q : {0.9, 0.0, -3.0}) {
        SCOPED_TRACE(q);
        EXPECT_FALSE(Modulo->GeneraMatricole(QStringLiteral("MAT1"), GM(2024, 3, 15), q, 0, lista, QString(), 0));
        EXPECT_TRUE(lista.isEmpty());
    }
    // A class without automatic code creates nothing and says nothing.
    EXPECT_FALSE(Modulo->GeneraMatricole(QStringLiteral("MATM"), GM(2024, 3, 15), 2, 0, lista, QString(), 0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MATMatricole")), QStringLiteral("0"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(DittaMatricole, CreazioneFermataDalPrimoMessaggio)
{
    // The counter of four digits has two numbers left: two serials stay, the message is shown once.
    Esegui(QStringLiteral("INSERT INTO MATProtocolli (IdClasseMat, IdProdotto, Protocollo) VALUES ('', 'MATC', 9997)"));
    QStringList lista;
    EXPECT_TRUE(Modulo->GeneraMatricole(QStringLiteral("MATC"), GM(2024, 3, 15), 5, 0, lista, QString(), 0));
    EXPECT_EQ(lista, (QStringList{QStringLiteral("SN249998"), QStringLiteral("SN249999")}));
    EXPECT_EQ(Messaggi(), QStringLiteral("Impossibile generare la matricola, il progressivo eccede la lunghezza definita"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MATMatricole")), QStringLiteral("2"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Protocollo FROM MATProtocolli WHERE IdProdotto = 'MATC'")),
              QStringLiteral("9999"));
}

TEST_F(DittaMatricole, CodiceRegistratoDaUnAltroClient)
{
    // The code another client registered between the check and the post counts as taken: the code
    // is built again and no serial is registered twice.
    Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MAT1', 'SN240001', 'SN')"));
    auto rivale = std::make_unique<TDMIBMatRivale>(nullptr);
    rivale->SetDatabase(&Db);
    rivale->Rivale = QStringLiteral("SN240001");
    QStringList lista;
    Db.StartTransaction();
    EXPECT_TRUE(rivale->GeneraMatricole(QStringLiteral("MAT1"), GM(2024, 3, 15), 2, 0, lista, QString(), 0));
    Db.Commit();
    // The second attempt adds its number: the greatest code 1, plus attempt 1, plus the step.
    EXPECT_EQ(lista, (QStringList{QStringLiteral("SN240003"), QStringLiteral("SN240004")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MATMatricole")), QStringLiteral("3"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(DittaMatricole, EliminazioneDelleMatricoliNonMovimentate)
{
    Esegui(QStringLiteral(
        "INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MAT1', 'A1', 'SN'), ('MAT1', 'A2', "
        "'SN'), ('MAT1', 'O''N%', 'SN'), ('MAT2', 'A1', 'SN');"
        "INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KRigoDoc, FlTipoMovimento, IdProdotto, IdMatricola, "
        "Quantita) VALUES (1, 99, 10, 1, 'MAT1', 'A2', 1)"));
    EXPECT_TRUE(Modulo->CheckMovimentata(QStringLiteral("A2"), QStringLiteral("MAT1")));
    EXPECT_FALSE(Modulo->CheckMovimentata(QStringLiteral("A1"), QStringLiteral("MAT1")));
    // An empty code: any serial of the product.
    EXPECT_TRUE(Modulo->CheckMovimentata(QString(), QStringLiteral("MAT1")));
    EXPECT_FALSE(Modulo->CheckMovimentata(QString(), QStringLiteral("MAT2")));
    Modulo->EliminaMatricole(QStringLiteral("MAT1"), {});
    Modulo->EliminaMatricole(QStringLiteral("MAT1"),
                             {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("O'N%"), QStringLiteral("X9")});
    // The moved serial and the other product's stay.
    EXPECT_EQ(Colonna(QStringLiteral("SELECT IdProdotto || '|' || IdMatricola FROM MATMatricole ORDER BY 1")),
              (QStringList{QStringLiteral("MAT1|A2"), QStringLiteral("MAT2|A1")}));
}

TEST_F(DittaMatricole, CreazioneLungaConAvanzamentoEAnnullamento)
{
    // A long run shows its progress and stops when the user asks; what was created stays.
    Ui.AnnullaProgressoDopo(3);
    QStringList lista;
    EXPECT_TRUE(Modulo->GeneraMatricole(QStringLiteral("MATC"), GM(2024, 3, 15), 1000000, 0, lista, QString(), 0));
    EXPECT_EQ(Ui.ProgressoTitolo, QStringLiteral("Creazione matricole"));
    EXPECT_EQ(Ui.ProgressoMassimo, 1000000);
    EXPECT_TRUE(Ui.ProgressoChiuso);
    EXPECT_EQ(lista.size(), 200);
    EXPECT_EQ(lista.last(), QStringLiteral("SN240200"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MATMatricole")), QStringLiteral("200"));
    // A quantity beyond any count is refused with a message.
    EXPECT_FALSE(Modulo->GeneraMatricole(QStringLiteral("MATC"), GM(2024, 3, 15), 1e12, 0, lista, QString(), 0));
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_EQ(Messaggi(), QStringLiteral("Quantità non valida per la creazione delle matricole: <1000000000000>"));
}
