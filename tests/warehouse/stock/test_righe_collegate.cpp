// Rows generated from a base movement row: the check that they exist (company and local work
// table), their removal with every balance put back and the header going with its last row, and the
// description a movement shows for its product.
#include "matricole_nulle.h"
#include "ditta_movimenti.h"

#include "base/string_list.h"

namespace
{

// Serials: everything refused but the deletion of a movement's serial rows, which is recorded.
struct MatricoleProva : TMatricoleNulle {
    // One number per call holds both facts a test checks, document type times 1000 plus the row
    // key: type 99 and key 2 give 99002. It stays readable only while keys are below 1000.
    QList<int> Eliminate;
    bool Riesce = true;
    bool EliminaMatricoleMag(int TipoDoc, TDataSet *dsMagazzino, QString &Errore) override
    {
        // The refusal comes before the recording, so a failed call adds nothing to Eliminate.
        if (!Riesce) {
            Errore = QStringLiteral("Matricola M1 non trovata");
            return false;
        }
        Eliminate << TipoDoc * 1000 + dsMagazzino->FieldByName(QStringLiteral("KMovMag"))->AsInteger();
        return true;
    }
};

// Starting point of the tests: a base movement of 10 with no lot, and two rows of 3 and 4 that
// point to it through KMovMagRif. Stock is therefore 10 + 3 + 4 = 17, while lot L1 holds only 3 +
// 4 = 7.
struct RigheCollegate : SaldiMovimenti {
    int Base = 0, Prima = 0, Seconda = 0;

    RigheCollegate()
    {
        // Both options must be on here: the first enables ChekMovMagRiferito, the second lets
        // LeggiDesProdMagDaDoc use the document's description. Tests switch them off to see the
        // fallback.
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BMAG', '01', "
                              "'FlMovDaDbRif=1\nFlVisDesDoc=1');\n"
                              "INSERT INTO Lotti (IdProdotto, IdLotto) VALUES ('VITE', 'L1');\n"));
        Base = Scrivi(Movimento{.Quantita = 10, .Valore = 100, .Prezzo = 10});
        EXPECT_TRUE(Applica(false));
        // Two rows made from the base row, under one header of their own, each with a lot detail and
        // a cost line.
        Prima = Generata(3);
        Seconda = Generata(4);
        // Header 90 belongs to the two generated rows. Header 1 is the control that must survive
        // when 90 is removed.
        Esegui(QStringLiteral("INSERT INTO MovMagazzinoT (Esercizio, Protocollo) VALUES (2026, 90), (2026, 1);"));
    }
    int Generata(double q)
    {
        const int k = Scrivi(Movimento{.Quantita = q, .Valore = q * 2, .Prezzo = 2});
        EXPECT_TRUE(Applica(false));
        // The movement is first applied like any other and only then tied to Base and moved under
        // protocol 90. The lot detail finds its movement by type 99 and the movement key in
        // KRigoDoc, with no head key.
        Esegui(QStringLiteral("UPDATE MovMagazzino SET KMovMagRif = %1, Protocollo = 90 WHERE KMovMag = %2;\n"
                              "INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita) VALUES "
                              "(99, 0, %2, 'L1', %3);\n"
                              "INSERT INTO MovMagazzinoD (KMovMag, IdCosto, Importo) VALUES (%2, 'MERCE', 1);")
                   .arg(Base)
                   .arg(k)
                   .arg(q));
        // The plain INSERT above writes only the detail, so the lot balance is raised separately.
        // Without this step the deletion would take from L1 a quantity that was never put in.
        EXPECT_TRUE(Modulo->AggiornaSaldiLotti(0, QStringLiteral("CA"), Dettaglio("", "", "L1", q, q * 2), &Lotti, true,
                                               nullptr, 0));
        return k;
    }
    // The filter is the lot alone, so this reads the intended balance only while L1 has a single
    // balance row.
    QString Lotto() { return Valore(QStringLiteral("SELECT Esistenza FROM LottiSaldi WHERE IdLotto = 'L1'")); }
    int Conta(const char *tabella, const QString &condizione)
    {
        // The condition goes into the SQL as it is, so a caller must double any quote in it. Both
        // arguments are replaced in one call, so a percent marker inside the condition is not
        // expanded again.
        return Valore(QStringLiteral("SELECT COUNT( * ) FROM %1 WHERE %2").arg(QLatin1String(tabella), condizione)).toInt();
    }
    bool Cancella(int k, QString &errore)
    {
        return Modulo->CancellaRigheMagazzino(k, &Esist, &Progetti, &Partite, errore);
    }
};

TEST_F(RigheCollegate, EsistenzaDelleRigheCollegate)
{
    // Another protocol of the year counts; the base row's own protocol does not.
    EXPECT_TRUE(Modulo->ChekMovMagRiferito(false, Base, 2026, 1));
    EXPECT_FALSE(Modulo->ChekMovMagRiferito(false, Base, 2026, 90));
    // The year must match too: protocol 1 differs from the rows' 90, yet with 2025 they do not
    // count.
    EXPECT_FALSE(Modulo->ChekMovMagRiferito(false, Base, 2025, 1));

    CreaDatabaseSQLite(Dir.filePath(QStringLiteral("locale.db")),
                       QStringLiteral("CREATE TABLE t_MovMag (KMovMagRif INTEGER, Stato INTEGER);"));
    TXDatabase locale;
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbSQLite);
    locale.Params().SetValues(QStringLiteral("Database"), Dir.filePath(QStringLiteral("locale.db")));
    locale.Open();
    // Two rows refer to Base, but in state 3 they do not count as existing; the row in state 1
    // added below does. This table has no year or protocol, hence the zeros in the calls.
    locale.ExecuteDirect(QStringLiteral("INSERT INTO t_MovMag VALUES (%1, 3), (%1, 3)").arg(Base));
    EXPECT_FALSE(Modulo->ChekMovMagRiferito(true, Base, 0, 0));
    locale.ExecuteDirect(QStringLiteral("INSERT INTO t_MovMag VALUES (%1, 1)").arg(Base));
    EXPECT_TRUE(Modulo->ChekMovMagRiferito(true, Base, 0, 0));
    locale.Close();

    // Off: false, with no read of a local table that is not there.
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlMovDaDbRif=0' WHERE Modulo = 'BMAG'"));
    EXPECT_FALSE(Modulo->ChekMovMagRiferito(true, Base, 0, 0));
    // The same arguments gave true at the start of the test, so the option alone makes the
    // difference.
    EXPECT_FALSE(Modulo->ChekMovMagRiferito(false, Base, 2026, 1));
}

TEST_F(RigheCollegate, CancellazioneDiUnaRigaEDellUltima)
{
    const QString esistenza = Saldo("Esistenza");
    ASSERT_EQ(esistenza, QStringLiteral("17"));
    ASSERT_EQ(Lotto(), QStringLiteral("7"));
    // Starts with old text to show that a successful deletion clears the message.
    QString errore = QStringLiteral("vecchio");
    // Prima takes its 3 away from both balances: stock goes from 17 to 14 and the lot from 7 to 4.
    ASSERT_TRUE(Cancella(Prima, errore)) << errore.toStdString();
    EXPECT_TRUE(errore.isEmpty());
    EXPECT_EQ(Saldo("Esistenza"), QStringLiteral("14"));
    EXPECT_EQ(Lotto(), QStringLiteral("4"));
    EXPECT_EQ(Conta("MovMagazzinoD", QStringLiteral("KMovMag = %1").arg(Prima)), 0);
    EXPECT_EQ(Conta("DettQtaDoc", QStringLiteral("KRigoDoc = %1").arg(Prima)), 0);
    // The header stays with its other row, and goes with it.
    EXPECT_EQ(Conta("MovMagazzinoT", QStringLiteral("Protocollo = 90")), 1);
    ASSERT_TRUE(Cancella(Seconda, errore)) << errore.toStdString();
    EXPECT_EQ(Conta("MovMagazzinoT", QStringLiteral("Protocollo = 90")), 0);
    // Only the header left without rows is removed, not others of the same year.
    EXPECT_EQ(Conta("MovMagazzinoT", QStringLiteral("Protocollo = 1")), 1);
    EXPECT_EQ(Saldo("Esistenza"), QStringLiteral("10"));
    EXPECT_EQ(Lotto(), QStringLiteral("0"));
    EXPECT_EQ(Messaggi(), QString());

    // A row no longer there: the reason, nothing shown.
    EXPECT_FALSE(Cancella(Prima, errore));
    EXPECT_EQ(errore, QStringLiteral("Rigo non trovato in eliminazione righe collegate"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(RigheCollegate, RigheDellaRigaBase)
{
    QString errore;
    // Finds the rows through KMovMagRif and removes both, so stock returns from 17 to 10 while the
    // base row stays.
    ASSERT_TRUE(Modulo->EliminaRigheMagazzinoRiferite(Base, &Esist, &Progetti, &Partite, errore)) << errore.toStdString();
    EXPECT_EQ(Conta("MovMagazzino", QStringLiteral("KMovMagRif = %1").arg(Base)), 0);
    EXPECT_EQ(Conta("MovMagazzino", QStringLiteral("KMovMag = %1").arg(Base)), 1);
    EXPECT_EQ(Saldo("Esistenza"), QStringLiteral("10"));
    // Already deleted, or none: true at once.
    EXPECT_TRUE(Modulo->EliminaRigheMagazzinoRiferite(Base, &Esist, &Progetti, &Partite, errore));
    EXPECT_TRUE(errore.isEmpty());
}

TEST_F(RigheCollegate, MatricoleDelleRigheCancellate)
{
    // Serials are switched on only now, after the constructor has written its movements without a
    // serial service.
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SMAT', '01', "
                          "'FlGesMatricole=1')"));
    MatricoleProva matricole;
    // The installed pointer refers to a local object, so it must be reset before the test returns.
    // The checks up to the reset are EXPECT, because a failed ASSERT would leave the function and
    // skip it.
    InstallaServiziMatricole(&matricole);
    QString errore;
    EXPECT_TRUE(Cancella(Prima, errore)) << errore.toStdString();
    EXPECT_EQ(matricole.Eliminate, QList<int>{99000 + Prima});
    // A failure stops the walk and leaves the row for the caller's rollback.
    matricole.Riesce = false;
    EXPECT_FALSE(Modulo->EliminaRigheMagazzinoRiferite(Base, &Esist, &Progetti, &Partite, errore));
    EXPECT_EQ(errore, QStringLiteral("Matricola M1 non trovata"));
    InstallaServiziMatricole(nullptr);
    // Without the serial-number module the deletion is refused rather than leave serials behind.
    EXPECT_FALSE(Cancella(Seconda, errore));
    // This message, and not the one for a missing row, also shows that Seconda survived the failed
    // walk above.
    EXPECT_EQ(errore, QStringLiteral("Gestione matricole non disponibile"));
}

TEST_F(RigheCollegate, DescrizioneDelDocumento)
{
    Esegui(LeggiSchema("/schema/cicli.sql") + QLatin1Char('\n') + LeggiSchema("/schema/costi_produzione.sql"));
    // Prima is tied to the document row by type 1 and key 501, and both carry the same product.
    // The quote in O'NEIL checks that the code survives being used in a query.
    Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, IdProdotto, Descrizione) VALUES "
                          "(1, 1, 501, 'O''NEIL', 'Raccordo come da ordine');\n"
                          "UPDATE MovMagazzino SET FlTipoDocum = 1, KRigoDoc = 501, IdProdotto = 'O''NEIL' WHERE KMovMag = %1;")
               .arg(Prima));
    const QString ds = QStringLiteral("Raccordo O'Neil");
    EXPECT_EQ(Modulo->LeggiDesProdMagDaDoc(Prima, QStringLiteral("O'NEIL"), ds), QStringLiteral("Raccordo come da ordine"));
    // The document's text is used only when the product matches its row; VITE does not, so the
    // description passed in comes back. Seconda, tied to no document row, gets the same result.
    EXPECT_EQ(Modulo->LeggiDesProdMagDaDoc(Prima, QStringLiteral("VITE"), ds), ds);
    EXPECT_EQ(Modulo->LeggiDesProdMagDaDoc(Seconda, QStringLiteral("O'NEIL"), ds), ds);
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = '' WHERE Modulo = 'BMAG'"));
    EXPECT_EQ(Modulo->LeggiDesProdMagDaDoc(Prima, QStringLiteral("O'NEIL"), ds), ds);
}

TEST(RigheCollegateSQL, CancellazioneTestataPerServer)
{
    // The left join with the IS NULL test deletes the header only if no movement shares its year
    // and protocol. This DELETE form with an alias is SQL Server's and would not run on the SQLite
    // test database, so only the text is compared.
    EXPECT_EQ(TDMIBMag::TestoCancellaTestaMovMag(tdbSQLServer),
              QStringLiteral("DELETE T FROM MovMagazzinoT T LEFT JOIN MovMagazzino M ON ( M.Esercizio = T.Esercizio AND "
                             "M.Protocollo = T.Protocollo ) WHERE T.Esercizio = :Esercizio AND T.Protocollo = :Protocollo "
                             "AND M.KMovMag IS NULL"));
    TParamMovRetInvFis p;
    p.IdProdotto = QStringLiteral("O'NEIL");
    p.IdCausaleMov = QStringLiteral("RI");
    p.IdInventario = QStringLiteral("INV'1");
    p.Magazzino = 3;
    p.DataMov = G(2026, 3, 31);
    // Quotes are doubled inside N'' literals and the date is written month first, so 31 March
    // becomes 03/31/2026. The comparison is exact, including the double space after the FlOrigine
    // condition.
    EXPECT_EQ(TDMIBMag::CondizioneCercaMovMag(tdbSQLServer, p, true),
              QStringLiteral("M.IdProdotto = N'O''NEIL' AND M.DataMovimento = '03/31/2026'"
                             " AND M.IdCausale = N'RI' AND M.IdMagazzino1 = 3 AND T.FlOrigine = 3  AND M.RifDocumento "
                                 "= N'INV''1'"));
}

} // namespace
