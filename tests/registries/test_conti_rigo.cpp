// A document row's accounts, the tax classification of accounts, the configuration tests and the
// suite CRM's guards of the base-registries rules, on a temporary company.
#include "ditta_registri.h"

#include "data/campi.h"
#include "data/client_dataset.h"

namespace
{

// A document's head and the row being written, in memory.
struct DocumentoProva {
    TXCustomClientDataSet Testa, Righe;
    DocumentoProva()
    {
        for (const char *c : {"IdClienteTp", "IdCliente", "IdFornitoreTp", "IdFornitore", "IdCausale"})
            Testa.FieldDefs.Add(QLatin1String(c), ftWideString, 10);
        Testa.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Testa.CreateDataSet();
        Testa.Append();
        Righe.FieldDefs.Add(QStringLiteral("TipoRigo"), ftInteger);
        for (const char *c : {"IdTipoRicavo", "IdTipoCosto", "IdProdotto", "IdFase"})
            Righe.FieldDefs.Add(QLatin1String(c), ftWideString, 22);
        Righe.FieldDefs.Add(QStringLiteral("IdMagazzino"), ftInteger);
        Righe.CreateDataSet();
        Righe.Append();
        Cliente("CL", "C1");
        Testa.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("FV"));
        Testa.FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 3, 2));
    }
    void Cliente(const char *tipo, const char *conto)
    {
        Testa.FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QLatin1String(tipo));
        Testa.FieldByName(QStringLiteral("IdCliente"))->SetAsString(QLatin1String(conto));
    }
    void Fornitore(const char *conto)
    {
        Testa.FieldByName(QStringLiteral("IdFornitoreTp"))->SetAsString(QStringLiteral("FO"));
        Testa.FieldByName(QStringLiteral("IdFornitore"))->SetAsString(QLatin1String(conto));
    }
    void Rigo(int tipo, const char *prodotto, const char *tipoRicavo = "", int magazzino = 0,
              const char *fase = "")
    {
        Righe.FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(tipo);
        Righe.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QLatin1String(prodotto));
        Righe.FieldByName(QStringLiteral("IdTipoRicavo"))->SetAsString(QLatin1String(tipoRicavo));
        Righe.FieldByName(QStringLiteral("IdTipoCosto"))->SetAsString(QLatin1String(tipoRicavo));
        Righe.FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(magazzino);
        Righe.FieldByName(QStringLiteral("IdFase"))->SetAsString(QLatin1String(fase));
    }
};

struct ContiRigo : DittaRegistri {
    DocumentoProva Doc;

    // "result account/centre/item/job", the outputs left as "x" when they were not written.
    QString Conti(int tipoDoc) { return Conti(tipoDoc, Doc); }
    QString Conti(int tipoDoc, DocumentoProva &d)
    {
        QString conto = QStringLiteral("x"), ccr = conto, voce = conto, commessa = conto;
        const bool esito = Modulo->CalcolaContiRigo(tipoDoc, &d.Testa, &d.Righe, conto, ccr, voce, commessa);
        return QString::number(esito) + QLatin1Char(' ') +
               QStringList{conto, ccr, voce, commessa}.join(QLatin1Char('/'));
    }
    void Livelli(int tipoDoc, const char *causale, int l1, int l2, int l3, int l4)
    {
        Esegui(QStringLiteral("INSERT OR REPLACE INTO ConfigContiCR VALUES (%1, '%2', %3, %4, %5, %6)")
                   .arg(tipoDoc)
                   .arg(QLatin1String(causale))
                   .arg(l1)
                   .arg(l2)
                   .arg(l3)
                   .arg(l4));
    }
};

} // namespace

TEST_F(ContiRigo, SenzaLivelliDalRigoDallaCausaleDalContoEDaiCodiciFissi)
{
    // The product's account, the rest from the causal.
    Doc.Rigo(1, "A1");
    EXPECT_EQ(Conti(1), QStringLiteral("1 0701009/CCR-C/V-C/J-C"));
    // Without an account of its own the row takes the causal's.
    Doc.Rigo(1, "A0");
    EXPECT_EQ(Conti(1), QStringLiteral("1 0701001/CCR-C/V-C/J-C"));
    // Without a causal: the customer's counterpart, then the fixed codes; without a counterpart, all fixed.
    Doc.Testa.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("ZZ"));
    EXPECT_EQ(Conti(1), QStringLiteral("1 0701009/CCR-F/V-F/J-F"));
    Doc.Cliente("CL", "C2");
    EXPECT_EQ(Conti(1), QStringLiteral("1 0799001/CCR-F/V-F/J-F"));
    // A row without a product takes what the other sources give; an obsolete account is refused.
    Doc.Rigo(3, "");
    EXPECT_EQ(Conti(1), QStringLiteral("1 0799001/CCR-F/V-F/J-F"));
    Doc.Rigo(1, "A2");
    EXPECT_EQ(Conti(1), QStringLiteral("1 /CCR-F/V-F/J-F"));
    EXPECT_EQ(Messaggi(), QStringLiteral("Il codice selezionato <0701002> risulta obsoleto"));
    // A description row, a row not being written: true and nothing written.
    Doc.Rigo(2, "A1");
    EXPECT_EQ(Conti(1), QStringLiteral("1 x/x/x/x"));
    Doc.Rigo(1, "A1");
    Doc.Righe.Post();
    EXPECT_EQ(Conti(1), QStringLiteral("1 x/x/x/x"));
    Doc.Righe.Edit();
    // A product that does not exist: false after the warning, nothing written.
    Doc.Rigo(1, "NO'PE");
    EXPECT_EQ(Conti(1), QStringLiteral("0 x/x/x/x"));
    EXPECT_EQ(Messaggi(), QStringLiteral("Codice prodotto <NO'PE> non valido"));
    // A document type no module manages has no causal and no row types.
    Doc.Rigo(1, "A1");
    EXPECT_EQ(Conti(55), QStringLiteral("1 x/x/x/x"));
}

TEST_F(ContiRigo, LivelliNellOrdineDellaDitta)
{
    // Level 1 alone: a product without account leaves the account empty.
    Livelli(-1, "", 1, 0, 0, 0);
    Doc.Rigo(1, "A0");
    EXPECT_EQ(Conti(1), QStringLiteral("1 ///"));
    // A later level fills what is still empty.
    Livelli(-1, "", 1, 4, 0, 0);
    EXPECT_EQ(Conti(1), QStringLiteral("1 0799001/CCR-F/V-F/J-F"));
    // The type's row wins over the general one, the causal's over the type's; level 3 gives the account only.
    Livelli(1, "", 3, 2, 4, 1);
    EXPECT_EQ(Conti(1), QStringLiteral("1 0701009/CCR-C/V-C/J-C"));
    Livelli(1, "FV", 2, 3, 0, 0);
    EXPECT_EQ(Conti(1), QStringLiteral("1 0701001/CCR-C/V-C/J-C"));
    // Levels other than 1 to 4 give nothing.
    Livelli(1, "FV", 0, 5, 9, -1);
    EXPECT_EQ(Conti(1), QStringLiteral("1 ///"));
    // The account chosen is checked only when the row had one of its own.
    Livelli(1, "FV", 1, 2, 0, 0);
    Doc.Rigo(1, "A2");
    EXPECT_EQ(Conti(1), QStringLiteral("1 /CCR-C/V-C/J-C"));
    EXPECT_EQ(Messaggi(), QStringLiteral("Il codice selezionato <0701002> risulta obsoleto"));
    Esegui(QStringLiteral(
        "INSERT INTO CausaliFattCli (IdCausale, IdConto, IdContoCCR) VALUES ('NC2', '0701002', 'CCR-N')"));
    Livelli(1, "NC2", 1, 2, 0, 0);
    Doc.Testa.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("NC2"));
    Doc.Rigo(1, "A0");
    EXPECT_EQ(Conti(1), QStringLiteral("1 0701002/CCR-N//"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(ContiRigo, ContropartiteFasiEProdottiProvvisori)
{
    // With counterparts the row's own values come from them, warehouse and reversal included.
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SVEN', '01', "
                          "'FlGesContropart=1')"));
    Doc.Rigo(1, "A0", "MER", 3);
    EXPECT_EQ(Conti(1), QStringLiteral("1 R1/CCR1/V1/J1"));
    // Without a type code the row has no counterpart: the causal gives.
    Doc.Rigo(1, "A1", "", 3);
    EXPECT_EQ(Conti(1), QStringLiteral("1 0701001/CCR-C/V-C/J-C"));
    // An account without a counterpart row: the refused account is emptied.
    Doc.Rigo(1, "A0", "MER", 0);
    Esegui(QStringLiteral(
        "DELETE FROM Contropartite WHERE IdConto IN ('R1', 'R2', 'R4', 'R5', 'R6', 'R7', 'R8')"));
    EXPECT_EQ(Conti(1), QStringLiteral("1 /CCR-C/V-C/J-C"));
    EXPECT_EQ(Messaggi(), QStringLiteral("Codice conto <R3> non esistente"));

    // Subcontractors' invoices: the phase's cost account, the product's when the phase has none.
    DocumentoProva clv;
    clv.Fornitore("F1");
    clv.Testa.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QString());
    clv.Rigo(1, "A0", "", 0, "TOR");
    EXPECT_EQ(Conti(21, clv), QStringLiteral("1 0604001/CCR-F/V-F/J-F"));
    clv.Rigo(1, "A1", "", 0, "ZIN");
    EXPECT_EQ(Conti(21, clv), QStringLiteral("1 0601001/CCR-F/V-F/J-F"));
    clv.Rigo(1, "A1", "", 0, "NOPE");
    EXPECT_EQ(Conti(21, clv), QStringLiteral("0 x/x/x/x"));
    EXPECT_EQ(Messaggi(),
              QStringLiteral("Codice fase <NOPE> non esistente, impossibile determinare conto di costo"));
}

TEST_F(ContiRigo, ProdottiProvvisoriDelleOfferte)
{
    Doc.Testa.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QString());
    Doc.Rigo(5, "PP1");
    EXPECT_EQ(Conti(4), QStringLiteral("1 0701009/CCR-F/V-F/J-F"));
    // The same code on a definitive row is sought among the products.
    Doc.Rigo(1, "PP1");
    EXPECT_EQ(Conti(4), QStringLiteral("0 x/x/x/x"));
    EXPECT_EQ(Messaggi(), QStringLiteral("Codice prodotto <PP1> non valido"));
}

TEST_F(ContiRigo, TipoClienteFornitore)
{
    const struct {
        const char *tipo, *conto;
        bool atteso;
        const char *valori; // TipoMastro Estero Privato Condominio EntePubblico Percipiente SoggProcConc
        const char *avviso;
    } casi[] = {
        {"CL", "C1", true, "1 0 -1 1 1 -1 0", ""},
        {"cl", "C2", true, "1 0 1 0 0 -1 0", ""},
        {"CL", "C3", true, "2 1 -1 0 0 -1 0", ""},
        {"CL", "C4", true, "2 0 1 0 0 -1 1", ""},
        {"FO", "F1", true, "5 0 -1 -1 0 1 -1", ""},
        {"CL", "ZZ", false, "-1 -1 -1 -1 -1 -1 -1", ""},
        {"CL", "D'Angelo", false, "-1 -1 -1 -1 -1 -1 -1", "Mastro <XXXX> non trovato"},
        {"CP", "P1", false, "-1 -1 -1 -1 -1 -1 -1", "Tipo conto diverso da CL/FO non valido"},
        {"", "C1", false, "-1 -1 -1 -1 -1 -1 -1", "Tipo conto diverso da CL/FO non valido"},
    };
    for (const auto &c : casi) {
        TXTipoCliFor t;
        t.IdContoTp = QLatin1String(c.tipo);
        t.IdConto = QLatin1String(c.conto);
        t.FlEstero = 7;
        EXPECT_EQ(Modulo->GetTipoCliFor(t), c.atteso) << c.tipo << " " << c.conto;
        const QString valori =
            QStringList{QString::number(t.FlTipoMastro),   QString::number(t.FlEstero),
                        QString::number(t.FlPrivato),      QString::number(t.FlCondominio),
                        QString::number(t.FlEntePubblico), QString::number(t.FlPercipiente),
                        QString::number(t.FlSoggProcConc)}
                .join(QLatin1Char(' '));
        EXPECT_EQ(valori, QLatin1String(c.valori)) << c.tipo << " " << c.conto;
        EXPECT_EQ(Messaggi(), QLatin1String(c.avviso)) << c.tipo << " " << c.conto;
    }
}

TEST_F(ContiRigo, ConfigurazioniDiContropartiteEMisure)
{
    EXPECT_FALSE(Modulo->CFG_TestTipoCostoRicavo(0));
    EXPECT_FALSE(Modulo->CFG_TestTipoCostoRicavo(1));
    EXPECT_FALSE(Modulo->CFG_TestGesMisure());
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SCLV', '01', "
                          "'FlGesContropart=1'), ('SPKG', '01', 'FlGesMisure=1')"));
    EXPECT_TRUE(Modulo->CFG_TestTipoCostoRicavo(0));
    EXPECT_FALSE(Modulo->CFG_TestTipoCostoRicavo(1));
    EXPECT_FALSE(Modulo->CFG_TestTipoCostoRicavo(2));
    EXPECT_TRUE(Modulo->CFG_TestGesMisure());
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SVEN', '01', "
                          "'FlGesContropart=1')"));
    EXPECT_TRUE(Modulo->CFG_TestTipoCostoRicavo(1));
    EXPECT_FALSE(Modulo->CFG_TestTipoCostoRicavo(-1));
}

TEST_F(ContiRigo, ContoDelCRMDellaSuite)
{
    Esegui(QStringLiteral(
        "INSERT INTO CTM_Opportunita VALUES (1, 'CL', 'C1'), (2, 'CL', 'C1');"
        "INSERT INTO CTM_Impegni VALUES (1, 'CL', 'C2');"
        "INSERT INTO CTM_Profilazione VALUES ('CL', 'C1', 'A'), ('CL', 'C2', 'A'), ('CL', 'D''Angelo', 'A');"
        "INSERT INTO CTM_ProfilazioneAss VALUES ('CL', 'C1', 'A'), ('CL', 'D''Angelo', 'A');"
        "INSERT INTO CTM_ProfilazioneCont VALUES ('CL', 'C1', 'A'), ('CL', 'D''Angelo', 'A');"));
    const auto controllo = [&](const char *tipo, const QString &conto) {
        try {
            return Modulo->CMT_CheckContoMovimentato(QLatin1String(tipo), conto) ? QStringLiteral("libero")
                                                                                 : QStringLiteral("falso");
        } catch (const std::exception &e) {
            return TestoEccezione(e);
        }
    };
    EXPECT_EQ(controllo("CL", QStringLiteral("C1")),
              QStringLiteral("Impossibile eliminare conto utilizzato in KP7 CRM, sono presenti Opportunita"));
    EXPECT_EQ(controllo("CL", QStringLiteral("C2")),
              QStringLiteral("Impossibile eliminare conto utilizzato in KP7 CRM, sono presenti Impegni"));
    EXPECT_EQ(controllo("FO", QStringLiteral("C1")), QStringLiteral("libero"));
    EXPECT_EQ(controllo("CL", QStringLiteral("D'Angelo")), QStringLiteral("libero"));

    Modulo->CMT_DeleteConto(QStringLiteral("CL"), QStringLiteral("D'Angelo"));
    const QString profili =
        QStringLiteral("SELECT (SELECT GROUP_CONCAT(IdConto) FROM CTM_Profilazione) || '|' || "
                       "(SELECT GROUP_CONCAT(IdConto) FROM CTM_ProfilazioneAss) || '|' || "
                       "(SELECT GROUP_CONCAT(IdConto) FROM CTM_ProfilazioneCont)");
    EXPECT_EQ(Righe(profili), QStringLiteral("C1,C2|C1|C1"));
    // A table that cannot be cleared: the message names it and the tables before it keep their rows.
    Esegui(QStringLiteral("DROP TABLE CTM_ProfilazioneCont"));
    EXPECT_EQ(ErroreDi([&] { Modulo->CMT_DeleteConto(QStringLiteral("CL"), QStringLiteral("C1")); }),
              QStringLiteral("Errore in cancellazione tabella CTM_ProfilazioneCont"));
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(Righe(QStringLiteral("SELECT (SELECT GROUP_CONCAT(IdConto) FROM CTM_Profilazione) || '|' || "
                                   "(SELECT GROUP_CONCAT(IdConto) FROM CTM_ProfilazioneAss)")),
              QStringLiteral("C1,C2|C1"));
    // Inside the caller's transaction the failure is the caller's to undo.
    Db.StartTransaction();
    EXPECT_FALSE(
        ErroreDi([&] { Modulo->CMT_DeleteConto(QStringLiteral("CL"), QStringLiteral("C1")); }).isEmpty());
    EXPECT_TRUE(Db.InTransaction());
    Db.Rollback();
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM CTM_Profilazione WHERE IdConto = 'C1'")),
              QStringLiteral("1"));
}
