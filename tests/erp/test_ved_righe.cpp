// The journal rows of a retail posting group drawn from its totals (head, VAT, revenue, expense and
// adjustment rows), the handlers of the journal-row tables and the receipts VAT register entry.
#include "erp/support/ditta_vendite_contabile.h"

#include "base/errori.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/valori_campo.h"
#include "data/lookup_table.h"
#include "documents/services/dmis_bas.h"
#include "data/tabella.h"

namespace
{
// The registries answering the OSS VAT account of the regimes 1 and 2.
class TRegistriOssVedRighe final : public IServiziRegistri {
public:
    // Required by the interface; the answer is a fixed false.
    bool MBASTestProdotto(int, const QString &) override { return false; }
    QString GetContoIvaOSS(int regime, const QString &conto, const QString &causale) override
    {
        // The result names both the regime and the causal, so regime 1 with causal CO gives
        // "OSS1-CO". Any other regime gets the account it passed in.
        return regime == 1 || regime == 2 ? QStringLiteral("OSS%1-").arg(regime) + causale : conto;
    }
};

// Fixture that plays the part of the posting run for one group: the constructor sets what the run
// would have set, Totali supplies the group's totals, Posta calls the module's steps in order, and
// the Righe helpers read back what was stored.
struct VedRighe : DittaVenditeContabile {
    // Database of the preview's work table. It is a member so that it stays open for the whole
    // test, including the direct query on t_FattureMovCont.
    TXDatabase Locale;

    VedRighe()
    {
        const QString locale = Dir.filePath(QStringLiteral("locale_ved.db"));
        CreaDatabaseSQLite(locale, QString());
        // The module reaches its connection by this name, so it must match the one asked for when
        // the preview test empties the work table.
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), locale);
        Locale.Open();
        // Accounts expected later on: 0202 for VAT on receipts, 0112 for vouchers, 0130 for the
        // discount to pay, 0503 and 0602 for rounding. The column order of VedTotProva matters,
        // because Totali inserts by position.
        Esegui(QStringLiteral(R"SQL(
INSERT INTO CausaliContabCF (IdCausale, NomeCampo, ValoreCampo) VALUES
    ('CO', 'IdIvaCorrisp', '0202'), ('VD', 'IdIvaCorrisp', '0202'), ('CO', 'IdContoVoucher', '0112'), ('CO', 'IdContoScontoAPag', '0130'),
    ('CO', 'IdArrotondaPas', '0503'), ('CO', 'IdArrotondaAtt', '0602');
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlLiquidazione, Indetraibilita, FlOmaggio) VALUES
    ('OM3', 'Omaggio fuori campo', 22, 0, 0, 3);
CREATE TABLE VedTotProva (TipoRecord VARCHAR(3), Codice VARCHAR(8), Importo1 FLOAT DEFAULT 0, Importo2 FLOAT DEFAULT 0,
    Importo3 FLOAT DEFAULT 0, Controvalore1 FLOAT DEFAULT 0, Controvalore2 FLOAT DEFAULT 0, Controvalore3 FLOAT DEFAULT 0);
)SQL"));
        // Both lookups are closed so that they read the accounts and the VAT code just inserted
        // the next time they are opened.
        if (TXlkTable *cf = Contesto->Lookup(QStringLiteral("lkCausaliContCF")))
            cf->Close();
        if (TXlkTable *iva = Contesto->Lookup(QStringLiteral("lkAliquoteIva")))
            iva->Close();
        Gruppo(QString());
        Causale("CO");
        // The default is a definitive posting with the customer side in Dare. Tests that want a
        // preview or a return change these flags afterwards; FlDef also calls for a new
        // NuovoGruppo, which picks the table from it.
        Modulo->FlDef = true;
        Modulo->FlDare = true;
        Modulo->FlAvere = false;
        Modulo->Esercizio = 2025;
        Modulo->ProtCont = 7;
        Modulo->TipoRegistro = 3;
        Modulo->NumRegistro = 3;
        Modulo->TipoDocumento = 3;
        Modulo->DecValore = 2;
        Modulo->DecControValore = 2;
        Modulo->IdClienteTp = QStringLiteral("SC");
        Modulo->IdCliente = QStringLiteral("0101");
        // Source of the row keys in a preview. NuovoGruppo leaves it alone, so a test that wants
        // keys from 1 again has to reset it by itself.
        Modulo->Contatore = 0;
        NuovoGruppo();
    }

    // What the run resets at the start of each group.
    void NuovoGruppo()
    {
        ApriTabelleContabili();
        // FlDef has to be set before this point: it decides whether the rows go to the real
        // journal table or to the preview's work table.
        Modulo->tRigheCont = Tabella(Modulo->FlDef ? "trsMovCon" : "tmpMovCon");
        Modulo->Risultato.clear();
        Modulo->PrimoRecord = true;
        Modulo->ScritturaTesta = true;
        // Cleared so that no key of the previous group is left; after the head row is written it
        // holds that row's key, which the VAT register and the open items refer to.
        Modulo->KMovconBase = 0;
        Modulo->SezioneCont = 1;
        Modulo->SezioneIVA = 1;
        Modulo->SezioneComm = 1;
    }

    // The group's totals: "TipoRecord, Codice, Importo1, Importo2, Importo3" lines, the accounting
    // amounts equal to the sale's unless the line gives six amounts.
    void Totali(const QStringList &righe)
    {
        // Each call replaces the totals completely. A test that posts again without calling it
        // gets the same totals a second time.
        Esegui(QStringLiteral("DELETE FROM VedTotProva"));
        for (const QString &r : righe) {
            QStringList v = r.split(QLatin1Char(','));
            for (QString &s : v)
                s = s.trimmed();
            // Amounts left out count as 0, so "TDC, , 122" becomes code empty, Importo1 122,
            // Importo2 0 and Importo3 0.
            while (v.size() < 5)
                v << QStringLiteral("0");
            // The three amounts are copied as accounting amounts, as for a sale in euro. A line
            // must therefore give at most three amounts or all six, otherwise the copies would
            // fall in the wrong columns.
            if (v.size() < 8)
                v << v[2] << v[3] << v[4];
            Esegui(QStringLiteral("INSERT INTO VedTotProva VALUES ('%1', '%2', %3, %4, %5, %6, %7, %8)")
                       .arg(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
        }
        TXQuery *q = Modulo->Datasets().Query(QStringLiteral("qTotali"));
        q->Close();
        // Takes off a filter set while an earlier group was posted, so the query opens on all the
        // new totals.
        q->SetFiltered(false);
        // The order by code fixes the order of the rows written: 0601 comes before 0602, and so it
        // is the first revenue row, the one that receives a VAT difference.
        q->SetSQL(QStringLiteral("SELECT * FROM VedTotProva ORDER BY TipoRecord, Codice"));
        q->Open();
    }

    // The group's rows through the adjustment pairs, as the run calls them; the exception's text, if any.
    QString Posta()
    {
        try {
            // Comes first because it works out the VAT account and the protocol that later steps
            // use, and because a wrong register must stop the group before a journal row exists.
            Modulo->ProtocolloIvaGruppo();
            if (!Modulo->FiltraTotali("TDC"))
                return QStringLiteral("senza TDC");
            // Read while qTotali still stands on the TDC row; the later steps move on to other
            // totals. The zero-row rule depends on this total.
            Modulo->TotDocumentoSegnato = Arrotonda(
                2, NumeroCampo(Modulo->Datasets().DataSet(QStringLiteral("qTotali")), QStringLiteral("Controvalore1")));
            // The head row is written before the register because the register rows carry its key,
            // and only a definitive posting has a register entry.
            Modulo->ScriviRigoTesta();
            if (Modulo->FlDef)
                Modulo->ScriviRegistroIva();
            if (!Modulo->ScriviRigoIva())
                return QStringLiteral("senza TII");
            // Revenue follows VAT because, with VAT-inclusive prices, the difference left by the
            // VAT row is added to the first revenue row. Expenses and adjustment pairs come after,
            // which fixes the NumOrdine values the tests expect.
            Modulo->ScriviRigheRicavi();
            Modulo->ScriviRigheSpese();
            Modulo->ScriviRigheAggiustamento();
        } catch (const EAbort &) {
            // An abort says only that the group was stopped; its reason is in Modulo->Risultato.
            // Any other exception comes back with its own text.
            return QStringLiteral("interrotto");
        } catch (const std::exception &e) {
            return TestoEccezione(e);
        }
        return {};
    }

    // Dare and Avere are the accounting amounts, the next two the sale's. The COALESCE on the
    // contra type is needed because the head row has none and a NULL would blank the whole text;
    // it therefore reads " DIVERSI".
    QStringList RigheScritte(const char *tabella = "MovContabili")
    {
        return Righe(QStringLiteral("SELECT NumOrdine, IdContoTp || ' ' || IdConto, COALESCE(IdContropartitaTp, '') || "
                                    "' ' || IdContropartita, Dare, Avere, DareDivisa, AvereDivisa, "
                                    "COALESCE(FlRigoMod, 0) FROM %1 ORDER BY NumOrdine")
                         .arg(QLatin1String(tabella)));
    }
    QStringList RigheIva()
    {
        return Righe(QStringLiteral("SELECT NRegistrazione, NumOrdine, IdIva, Imponibile, Imposta, ImponibileDiv, "
                                    "ImpostaDiv, FlProgrIva, FlProgrCliFor FROM MovIva ORDER BY KRegiva"));
    }
    // The highest key, that is the head written last; tests that post more than one group get the
    // latest.
    int TestaCont() { return Valore(QStringLiteral("SELECT MAX(KMovConT) FROM MovContabiliT")).toInt(); }
};
}  // namespace

// The plain case: 122 in Dare on the cash account against 22 of VAT and 100 of revenue in Avere.
// NumOrdine goes up by 1024 for each row, and the head has DIVERSI as contra account because it
// faces more than one.
TEST_F(VedRighe, VenditaInContantiConRegistroIva)
{
    Totali({QStringLiteral("TDC, , 122"), QStringLiteral("IVA, 22, 100, 22"), QStringLiteral("TII, , 0, 22"),
            QStringLiteral("PNC, 0601, 100")});
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(RigheScritte(), QStringList({QStringLiteral("1024|SC 0101| DIVERSI|122|0|122|0|1"),
                                           QStringLiteral("2048|SC 0202|SC 0101|0|22|0|22|1"),
                                           QStringLiteral("3072|SC 0601|SC 0101|0|100|0|100|0")}));
    const int testa = TestaCont();
    // An empty list means the check on the stored registration found nothing to report.
    EXPECT_EQ(ControllaRegistrazioneErp(Db, testa), QStringList());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili WHERE KMovConT = %1").arg(testa)).toInt(), 3);
    // Ties KMovconBase to the head row, the first one with NumOrdine 1024, and not to the row
    // written last.
    EXPECT_EQ(Modulo->KMovconBase, Valore(QStringLiteral("SELECT KMovcon FROM MovContabili WHERE NumOrdine = 1024")).toInt());
    EXPECT_EQ(Valore(QStringLiteral("SELECT Protocollo FROM MovContabiliT")).toInt(), 7);
    // The receipts register: protocol 1 taken, one row tied to the head row, the head equal to it.
    EXPECT_EQ(Valore(QStringLiteral("SELECT NumUltCorr FROM ProtIva WHERE Anno = 2025 AND Serie = 3")).toInt(), 1);
    EXPECT_EQ(RigheIva(), QStringList({QStringLiteral("1|1024|22|100|22|100|22|1|1")}));
    // The two comparisons with 1 check that the register head points to the journal head and its
    // row to the journal head row. The amounts add up: 100 + 22 = 122.
    EXPECT_EQ(Righe(QStringLiteral("SELECT T.KMovConT = %1, R.KMovCon = %2, T.Imponibile, T.Imposta, T.TotDocumento, "
                                   "T.TipoRegistro, T.NumRegistro FROM MovIvaT T JOIN MovIva R ON R.KRegIvaT = T.KRegIvaT")
                          .arg(testa)
                          .arg(Modulo->KMovconBase)),
              QStringList({QStringLiteral("1|1|100|22|122|3|3")}));
    // The balances of every account were kept.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ContiSaldi WHERE Esercizio = 2025")).toInt(), 3);
}

// The VAT row takes the 27 extracted per code, not the 27.01 of the total. The cent left over goes
// to account 0601, which becomes 100.01, and the entry balances: 27 + 100.01 + 50 = 177.01.
TEST_F(VedRighe, ScorporoLaDifferenzaIvaVaAlPrimoRicavo)
{
    Gruppo(QStringLiteral("FlScorporo = 1"));
    // VAT-inclusive prices: 122 at 22% and 55 at 10%; the sale's VAT total (27.01) differs by one
    // cent from the VAT extracted per code (22 + 5).
    Totali({QStringLiteral("TDC, , 177.01"), QStringLiteral("IVA, 10, 50, 5"), QStringLiteral("IVA, 22, 100, 22"),
            QStringLiteral("TII, , 0, 27.01"), QStringLiteral("PNC, 0601, 100"), QStringLiteral("PNC, 0602, 50")});
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(RigheScritte(), QStringList({QStringLiteral("1024|SC 0101| DIVERSI|177.01|0|177.01|0|1"),
                                           QStringLiteral("2048|SC 0202|SC 0101|0|27|0|27|1"),
                                           QStringLiteral("3072|SC 0601|SC 0101|0|100.01|0|100.01|0"),
                                           QStringLiteral("4096|SC 0602|SC 0101|0|50|0|50|0")}));
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaCont()), QStringList());
    // The register is not touched by the cent: each code keeps its own taxable amount and VAT.
    EXPECT_EQ(RigheIva(), QStringList({QStringLiteral("1|1024|10|50|5|50|5|1|1"),
                                       QStringLiteral("1|2048|22|100|22|100|22|1|1")}));
}

// Codes are read in text order: 10, 20X, 22. The 5 gathered from code 10 is lost at 20X, and code
// 22 adds 0, so the VAT row is 0. The whole 27 then goes to the revenue: 150 + 27 = 177.
TEST_F(VedRighe, CodiceAssenteDallaTabellaIvaRiparteDaZero)
{
    Gruppo(QStringLiteral("FlScorporo = 1"));
    // The extraction restarts at the unknown code: only the VAT of the code after it reaches the VAT
    // row, the rest goes to the first revenue row; the register keeps the plain amounts of that code.
    Totali({QStringLiteral("TDC, , 177"), QStringLiteral("IVA, 10, 50, 5"), QStringLiteral("IVA, 20X, 100, 22"),
            QStringLiteral("IVA, 22, 0, 0"), QStringLiteral("TII, , 0, 27"), QStringLiteral("PNC, 0601, 150")});
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(RigheScritte(), QStringList({QStringLiteral("1024|SC 0101| DIVERSI|177|0|177|0|1"),
                                           QStringLiteral("2048|SC 0202|SC 0101|0|0|0|0|1"),
                                           QStringLiteral("3072|SC 0601|SC 0101|0|177|0|177|0")}));
    // No row for code 22: its amounts are zero and the document total is not.
    EXPECT_EQ(RigheIva(), QStringList({QStringLiteral("1|1024|10|50|5|50|5|1|1"),
                                       QStringLiteral("1|2048|20X|100|22|100|22|1|1")}));
}

TEST_F(VedRighe, SegnoAvereRicavoNegativoESpeseSuPiuConti)
{
    // The two flags are opposites and must be switched together; they turn every row of the entry
    // to the other side.
    Modulo->FlDare = false;
    Modulo->FlAvere = true;
    // A return: the customer side is Avere; a negative revenue goes to the customer side with its sign
    // changed; transport on two accounts is posted on both; a negative sundry expense lands on the
    // other side through the handler.
    Totali({QStringLiteral("TDC, , 114"), QStringLiteral("IVA, 22, 100, 22"), QStringLiteral("TII, , 0, 22"),
            QStringLiteral("PNC, 0601, 110"), QStringLiteral("PNC, 0602, -20"), QStringLiteral("SPT, 0502, 3"),
            QStringLiteral("SPT, 0503, 5"), QStringLiteral("SPV, 0503, -6")});
    EXPECT_EQ(Posta(), QString());
    // Both sides come to 140: Avere 114 + 20 + 6, Dare 22 + 110 + 3 + 5. Amounts are stored
    // positive, and a minus sign in the totals shows only in the side.
    EXPECT_EQ(RigheScritte(), QStringList({QStringLiteral("1024|SC 0101| DIVERSI|0|114|0|114|1"),
                                           QStringLiteral("2048|SC 0202|SC 0101|22|0|22|0|1"),
                                           QStringLiteral("3072|SC 0601|SC 0101|110|0|110|0|0"),
                                           QStringLiteral("4096|SC 0602|SC 0101|0|20|0|20|0"),
                                           QStringLiteral("5120|SC 0502|SC 0101|3|0|3|0|0"),
                                           QStringLiteral("6144|SC 0503|SC 0101|5|0|5|0|0"),
                                           QStringLiteral("7168|SC 0503|SC 0101|0|6|0|6|0")}));
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaCont()), QStringList());
}

// Each adjustment is a pair: a row on the adjustment account and one on the customer account with
// the sides swapped, each naming the other as contra account. The pair cancels out, so the entry
// stays balanced whatever the sign.
TEST_F(VedRighe, CoppieDiRettifica)
{
    struct Caso {
        const char *totale;
        const char *conto;
        bool dareRettifica;
    };
    // Positive and negative of each member: the allowance and the rounding switch account on a
    // negative amount, voucher and discount to pay keep theirs; the sides swap.
    const Caso casi[] = {
        {"TAA, , 0, 2", "0701", true},  {"TAA, , 0, -2", "0702", false}, {"TAA, , 0, 0, 2", "0112", true},
        {"TAA, , 0, 0, -2", "0112", false}, {"TAR, , 0, 2", "0130", true}, {"TAR, , 0, -2", "0130", false},
        {"TAR, , 2", "0503", true},     {"TAR, , -2", "0602", false},
    };
    // In TAA the second amount is the allowance and the third the voucher; in TAR the first is the
    // rounding and the second the discount to pay. Each case fills only one, so only one pair may
    // appear.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.totale);
        Esegui(QStringLiteral("DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM MovIva; DELETE FROM MovIvaT"));
        NuovoGruppo();
        Totali({QStringLiteral("TDC, , 100"), QStringLiteral("TII, , 0, 0"), QStringLiteral("PNC, 0601, 100"),
                QLatin1String(c.totale)});
        ASSERT_EQ(Posta(), QString());
        const QString due = QStringLiteral("2");
        // The VAT total of 0 writes no row, so the pair follows the head (1024) and the revenue
        // (2048). For "TAA, , 0, -2" this row reads Avere 2 on 0702, and the one on the customer
        // Dare 2.
        const QString rettifica = QStringLiteral("3072|SC %1|SC 0101|%2|%3|%2|%3|0")
                                      .arg(QLatin1String(c.conto), c.dareRettifica ? due : QStringLiteral("0"),
                                           c.dareRettifica ? QStringLiteral("0") : due);
        const QString testata = QStringLiteral("4096|SC 0101|SC %1|%2|%3|%2|%3|1")
                                    .arg(QLatin1String(c.conto), c.dareRettifica ? QStringLiteral("0") : due,
                                         c.dareRettifica ? due : QStringLiteral("0"));
        const QStringList righe = RigheScritte();
        // An ASSERT, since the checks below read the third and fourth row by index.
        ASSERT_EQ(righe.size(), 4);
        EXPECT_EQ(righe[2], rettifica);
        EXPECT_EQ(righe[3], testata);
    }
}

// Three groups on the zero rules, with the tables emptied in between. What decides is the document
// total: 100 in the first group, 0 in the second, while the third stops because its VAT total is
// absent, not zero.
TEST_F(VedRighe, RigheAZeroTotaleIvaNulloESenzaTotali)
{
    // A zero VAT row and a zero revenue row are skipped while the document total is not zero; a VAT
    // total of zero writes no VAT row and the revenue follows; no VAT row in the register for the
    // skipped code.
    Totali({QStringLiteral("TDC, , 100"), QStringLiteral("IVA, 10, 0, 0"), QStringLiteral("IVA, 22, 100, 0"),
            QStringLiteral("TII, , 0, 0"), QStringLiteral("PNC, 0601, 0"), QStringLiteral("PNC, 0602, 100")});
    EXPECT_EQ(Posta(), QString());
    // A skipped row uses up no number: the revenue on 0602 takes 2048, right after the head.
    EXPECT_EQ(RigheScritte(), QStringList({QStringLiteral("1024|SC 0101| DIVERSI|100|0|100|0|1"),
                                           QStringLiteral("2048|SC 0602|SC 0101|0|100|0|100|0")}));
    // Code 22 has no VAT but a taxable amount of 100, so it is not a zero row and stays in the
    // register.
    EXPECT_EQ(RigheIva(), QStringList({QStringLiteral("1|1024|22|100|0|100|0|1|1")}));

    // A document total of zero skips nothing: the zero rows are written.
    Esegui(QStringLiteral("DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM MovIva; DELETE FROM MovIvaT"));
    NuovoGruppo();
    Totali({QStringLiteral("TDC, , 0"), QStringLiteral("IVA, 22, 0, 0"), QStringLiteral("TII, , 0, 0"),
            QStringLiteral("PNC, 0601, 0")});
    EXPECT_EQ(Posta(), QString());
    // The head and the revenue, both at zero. The VAT total of 0 writes no row in this case
    // either, but the register does get its row for code 22.
    EXPECT_EQ(RigheScritte().size(), 2);
    EXPECT_EQ(RigheIva().size(), 1);

    // No VAT total: the rest is left out after the head row.
    Esegui(QStringLiteral("DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM MovIva; DELETE FROM MovIvaT"));
    NuovoGruppo();
    Totali({QStringLiteral("TDC, , 10"), QStringLiteral("PNC, 0601, 10")});
    // Posta stops at the VAT step, after the head has been stored, so the revenue of 10 is never
    // reached.
    EXPECT_EQ(Posta(), QStringLiteral("senza TII"));
    EXPECT_EQ(RigheScritte().size(), 1);
}

// The gift codes differ only in what they add to the register head. OM1 adds 2.2 of VAT, so VAT is
// 22 + 2.2 = 24.2 and the document 100 + 24.2 = 124.2; OM2 and OM3 add nothing.
TEST_F(VedRighe, RegistroIvaOmaggiEProtocolliConsecutivi)
{
    // Gifts: code OM1 adds its VAT only, OM2 and beyond neither.
    Totali({QStringLiteral("TDC, , 122"), QStringLiteral("IVA, 22, 100, 22"), QStringLiteral("IVA, OM1, 10, 2.2"),
            QStringLiteral("IVA, OM2, 10, 2.2"), QStringLiteral("IVA, OM3, 10, 2.2"), QStringLiteral("TII, , 0, 22"),
            QStringLiteral("PNC, 0601, 100")});
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(Righe(QStringLiteral("SELECT Imponibile, Imposta, TotDocumento, ImponibileDiv, ImpostaDiv, "
                                   "TotDocumentoDiv, DataCambio IS NOT NULL FROM MovIvaT")),
              QStringList({QStringLiteral("100|24.2|124.2|100|24.2|124.2|1")}));
    // All four codes keep a row of their own, even those that add nothing to the head.
    EXPECT_EQ(RigheIva().size(), 4);

    // A second group takes the next protocol; a group rolled back gives its number back.
    NuovoGruppo();
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(Valore(QStringLiteral("SELECT MAX(NRegistrazione) FROM MovIvaT")).toInt(), 2);
    NuovoGruppo();
    // The transaction is opened before Posta so that the protocol number and the register entry
    // are undone together; undoing only one would leave a gap or a number used twice.
    Db.StartTransaction();
    EXPECT_EQ(Posta(), QString());
    EXPECT_TRUE(Modulo->ChiudiTransazione(false));
    // The rolled-back group had taken number 3. The counter is at 2 again and there are still two
    // heads, so the next group gets 3 with no gap.
    EXPECT_EQ(Valore(QStringLiteral("SELECT NumUltCorr FROM ProtIva WHERE Anno = 2025 AND Serie = 3")).toInt(), 2);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovIvaT")).toInt(), 2);
    NuovoGruppo();
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(Valore(QStringLiteral("SELECT MAX(NRegistrazione) FROM MovIvaT")).toInt(), 3);
}

// Each refused case must stop in ProtocolloIvaGruppo with one message and take no number, in a
// definitive posting as in a preview.
TEST_F(VedRighe, ControlliDelRegistroIva)
{
    Totali({QStringLiteral("TDC, , 122"), QStringLiteral("IVA, 22, 100, 22"), QStringLiteral("TII, , 0, 22"),
            QStringLiteral("PNC, 0601, 100")});
    struct Caso {
        int tipo, serie;
        bool definitiva;
        const char *messaggio;
    };
    // Series 9 has no protocol record, while series 3 exists for register type 3 only. The pair 0
    // and 0 gives "non trovati", the pair 0 and 3 "errato": the type is compared only once the
    // series is found.
    const Caso casi[] = {
        {3, 9, true, "Protocolli Iva non trovati"}, {2, 3, true, "Tipo registro errato"},
        {0, 3, true, "Tipo registro errato"},      {0, 0, true, "Protocolli Iva non trovati"},
        {3, 9, false, "Protocolli Iva non trovati"}, {2, 3, false, "Tipo registro errato"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.messaggio);
        // Set before NuovoGruppo, which chooses the table from it. The register fields are set
        // after it, which makes no difference since NuovoGruppo does not touch them.
        Modulo->FlDef = c.definitiva;
        NuovoGruppo();
        Modulo->TipoRegistro = c.tipo;
        Modulo->NumRegistro = c.serie;
        EXPECT_EQ(Posta(), QStringLiteral("interrotto"));
        // Risultato is emptied for each group, so exactly this one message must be there.
        EXPECT_EQ(Modulo->Risultato, QStringList({QLatin1String(c.messaggio)}));
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT SUM(NumUltCorr) FROM ProtIva")).toInt(), 0);

    // A registration already holding the protocol.
    Modulo->FlDef = true;
    Modulo->TipoRegistro = 3;
    Modulo->NumRegistro = 3;
    NuovoGruppo();
    // The refused cases used no number, so the next one is 1, the same that this row already
    // holds. The clash has to be found by looking at MovIvaT, since the counter alone does not
    // show it.
    Esegui(QStringLiteral("INSERT INTO MovIvaT (KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione) "
                          "VALUES (990001, 2025, 3, 3, 1)"));
    EXPECT_EQ(Posta(), QStringLiteral("interrotto"));
    EXPECT_EQ(Modulo->Risultato, QStringList({QStringLiteral("Registrazione Iva già presente")}));

    // Every VAT row skipped: no head without rows.
    Esegui(QStringLiteral("DELETE FROM MovIvaT; DELETE FROM MovContabili; DELETE FROM MovContabiliT"));
    NuovoGruppo();
    // The only VAT code is zero while the document total is 100, so its row is skipped. The group
    // itself still posts without an exception.
    Totali({QStringLiteral("TDC, , 100"), QStringLiteral("IVA, 22, 0, 0"), QStringLiteral("TII, , 0, 0"),
            QStringLiteral("PNC, 0601, 100")});
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovIvaT")).toInt(), 0);
    // The VAT account is worked out even when the register gets no entry.
    EXPECT_EQ(Modulo->IdContoIva1, QStringLiteral("0202"));
}

// The account 0999 of the revenue row is not in the chart. The same message comes up in both
// modes, but a definitive posting is stopped by it while a preview goes on and shows the row.
TEST_F(VedRighe, ContoNonValidoInDefinitivaEInSimulazione)
{
    Totali({QStringLiteral("TDC, , 122"), QStringLiteral("IVA, 22, 100, 22"), QStringLiteral("TII, , 0, 22"),
            QStringLiteral("PNC, 0999, 100")});
    EXPECT_EQ(Posta(), QStringLiteral("interrotto"));
    EXPECT_EQ(Modulo->Risultato, QStringList({QStringLiteral("Codice conto <0999> non valido")}));

    // The preview stores the row all the same, keyed 1, 2, 3 ... without a journal head.
    Modulo->FlDef = false;
    // Restarts the keys, so that the three rows of the preview are numbered 1, 2 and 3.
    Modulo->Contatore = 0;
    {
        // The run makes and empties the work table before a preview.
        Tabella("tmpMovCon")->Close();
        TXTable lavoro;
        lavoro.SetDatabase(Modulo->Datasets().Connessione(QStringLiteral("LocalDatabase")));
        lavoro.SetTableName(QStringLiteral("t_FattureMovCont"));
        // An ASSERT, because rows left from before would make the list of keys below meaningless.
        ASSERT_TRUE(SvuotaTabella(lavoro, false, false));
        Tabella("tmpMovCon")->Open();
    }
    NuovoGruppo();
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(Modulo->Risultato, QStringList({QStringLiteral("Codice conto <0999> non valido")}));
    QStringList locali;
    QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT KMovcon, IdConto, COALESCE(KMovConT, 0) FROM t_FattureMovCont ORDER BY KMovcon"));
    while (q.next())
        locali << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
    // The 0 in the last column is a NULL KMovConT. The row on 0999 is present with key 3, which
    // proves that the message did not stop it.
    EXPECT_EQ(locali,
              QStringList({QStringLiteral("1|0101|0"), QStringLiteral("2|0202|0"), QStringLiteral("3|0999|0")}));
    EXPECT_EQ(Modulo->ProtIva, 0);
}

// Joins the journal with the open items: the head row opens 2025/1 and the allowance pair must
// move that same item instead of opening another.
TEST_F(VedRighe, PartitaApertaDaUnaCausaleCheLaGestisce)
{
    // One sale on C002 in two instalments through causal VD, which manages open items, with an
    // allowance: the head row opens the open item 2025/1 with the instalments, the header row of the
    // allowance pair moves it.
    Esegui(QStringLiteral(R"SQL(
INSERT INTO VenditeDettT (KVenditaDettT, Anno, Serie, Numero, DataDocumento, IdCausale, IdCliente, IdDivisa, Cambio,
                          IdPagamento, FlTipoIncasso, Abbuono) VALUES
    (980950, 2025, 1, 43, '2025-03-14 00:00:00', 'FAT', 'C002', 'EUR', 1, 'RB60', 5, 1.5);
INSERT INTO VenditeDettTot (KVenditaDettT, TipoRecord, Progressivo, Codice, Importo1, Controvalore1, Data, NumRata) VALUES
    (980950, 'SCD', 1, 'BB', 60, 60, '2025-04-13 00:00:00', 1),
    (980950, 'SCD', 2, 'RB', 62, 62, '2025-05-13 00:00:00', 2);
)SQL"));
    Gruppo(QStringLiteral("IdCausaleCont = 'VD', FlGenPartite = 1, FlTipoIncasso = 5, KVenditaDettT = 980950, "
                          "Numero = 43, Serie = 1, IdCliente = 'C002', IdPagamento = 'RB60'"));
    // CO is replaced by VD, and the customer becomes C002 of type CL, before the posting: the open
    // item belongs to this account, not to the cash account of the default group.
    Causale("VD");
    Modulo->TipoDocumento = 1;
    Modulo->IdClienteTp = QStringLiteral("CL");
    Modulo->IdCliente = QStringLiteral("C002");
    Modulo->FlPartiteGruppo = true;
    Totali({QStringLiteral("TDC, , 122"), QStringLiteral("IVA, 22, 100, 22"), QStringLiteral("TII, , 0, 22"),
            QStringLiteral("PNC, 0601, 100"), QStringLiteral("TAA, , 0, 1.5")});
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(Modulo->Risultato, QStringList());
    // The two rows on the customer are the head (1024) and the last of the allowance pair (5120);
    // VAT, revenue and the allowance account lie in between. Both carry the same item.
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumOrdine, IdConto, FlTipoPartita, EsercizioPart, ProtocolloPart FROM "
                                   "MovContabili WHERE IdContoTp = 'CL' ORDER BY NumOrdine")),
              QStringList({QStringLiteral("1024|C002|1|2025|1"), QStringLiteral("5120|C002|1|2025|1")}));
    EXPECT_EQ(Modulo->EsercizioPartita, 2025);
    // The register row carries the head row's document number.
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumDocumento, IdContoTp || IdConto FROM MovIva")),
              QStringList({QStringLiteral("43|CLC002")}));
    EXPECT_EQ(Modulo->ProtocolloPartita, 1);
    // The two instalments of 60 and 62 hang from the head row's key.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE Esercizio = 2025 AND Protocollo = 1 AND KMovCon = %1")
                         .arg(Modulo->KMovconBase))
                  .toInt(),
              2);
    // The allowance has its own movement on the item, tied to another journal row, the customer
    // row of the pair.
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE Esercizio = 2025 AND Protocollo = 1 AND KMovCon <> %1")
                         .arg(Modulo->KMovconBase))
                  .toInt(),
              0);
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaCont()), QStringList());
}

// Only ProtocolloIvaGruppo is called, since it alone sets IdContoIva1. Regimes 1 and 2 get the
// account from the registries, 0 and 3 stay on 0202, the account configured for causal CO.
TEST_F(VedRighe, ContoIvaDeiCorrispettiviPerRegimeOss)
{
    TRegistriOssVedRighe registri;
    InstallaServiziRegistri(&registri);
    QStringList conti;
    for (int regime : {0, 1, 2, 3}) {
        Gruppo(QStringLiteral("FlTipoRegimeOSS = %1").arg(regime));
        Modulo->FlDef = false;
        Modulo->ProtocolloIvaGruppo();
        conti << Modulo->IdContoIva1;
    }
    // The registries object is local to the test, so it is taken out before it is destroyed;
    // otherwise a later test could call into it.
    InstallaServiziRegistri(nullptr);
    EXPECT_EQ(conti, QStringList({QStringLiteral("0202"), QStringLiteral("OSS1-CO"), QStringLiteral("OSS2-CO"),
                                  QStringLiteral("0202")}));
    // A preview takes no protocol.
    EXPECT_EQ(Modulo->ProtIva, 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT SUM(NumUltCorr) FROM ProtIva")).toInt(), 0);
}

TEST_F(VedRighe, DateDiCompetenzaConLaGestione)
{
    // Not used by name again below: it is created, given the company's database and kept alive
    // while Posta runs.
    std::unique_ptr<TDMISBas> documenti(CreaDataModule<TDMISBas>(nullptr));
    documenti->SetDatabase(&Db);
    Totali({QStringLiteral("TDC, , 125"), QStringLiteral("IVA, 22, 100, 22"), QStringLiteral("TII, , 0, 22"),
            QStringLiteral("PNC, 0601, 100"), QStringLiteral("SPT, 0503, 3")});
    // Revenue and expense rows get the period of the document's month; the head and VAT rows none.
    Modulo->GesDateComp = 1;
    // GesDateComp goes back to 0 right after the posting, so the setting lasts for this group
    // only.
    EXPECT_EQ(Posta(), QString());
    Modulo->GesDateComp = 0;
    // The period starts on the document date, 14 March, and ends on the last day of that month.
    // "-" stands for a NULL date, which the head and VAT rows must keep.
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumOrdine, COALESCE(date(DataInizioComp), '-'), COALESCE(date(DataFineComp), '-') "
                                   "FROM MovContabili ORDER BY NumOrdine")),
              QStringList({QStringLiteral("1024|-|-"), QStringLiteral("2048|-|-"),
                           QStringLiteral("3072|2025-03-14|2025-03-31"), QStringLiteral("4096|2025-03-14|2025-03-31")}));
}

// The totals give all six amounts, the dollar ones first: 152.5 / 1.25 = 122, 27.5 / 1.25 = 22 and
// 125 / 1.25 = 100. In the results the order is the other way round, euro before dollars.
TEST_F(VedRighe, VenditaInDivisaTieneDistintiGliImporti)
{
    // A dollar sale at 1.25: each row and the register keep the sale's amounts apart from the euro ones.
    Gruppo(QStringLiteral("IdDivisa = 'USD', Cambio = 1.25"));
    Totali({QStringLiteral("TDC, , 152.5, 0, 0, 122, 0, 0"), QStringLiteral("IVA, 22, 125, 27.5, 0, 100, 22, 0"),
            QStringLiteral("TII, , 0, 27.5, 0, 0, 22, 0"), QStringLiteral("PNC, 0601, 125, 0, 0, 100, 0, 0")});
    EXPECT_EQ(Posta(), QString());
    EXPECT_EQ(RigheScritte(), QStringList({QStringLiteral("1024|SC 0101| DIVERSI|122|0|152.5|0|1"),
                                           QStringLiteral("2048|SC 0202|SC 0101|0|22|0|27.5|1"),
                                           QStringLiteral("3072|SC 0601|SC 0101|0|100|0|125|0")}));
    EXPECT_EQ(RigheIva(), QStringList({QStringLiteral("1|1024|22|100|22|125|27.5|1|1")}));
    // The register head keeps currency and rate beside both totals, so 152.5 can be traced back to
    // 122.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdDivisa, Cambio, TotDocumento, TotDocumentoDiv FROM MovIvaT")),
              QStringList({QStringLiteral("USD|1.25|122|152.5")}));
    EXPECT_EQ(ControllaRegistrazioneErp(Db, TestaCont()), QStringList());
}
