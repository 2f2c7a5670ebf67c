// Turning a lead into a provisional customer or a customer on an embedded company: the proposed
// code per target, the manual code check, the copy of the row, the CRM's rows moved, the
// attachment folders, and a failure at any step leaving nothing half done.

#include "crm/accounts/forms/trasforma_lead.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_lead.h"
#include "ui_scriptata.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const char *const kTabelleCRM[] = {"xcom_Movimenti", "Contatti",         "xcom_DatiAggCont", "IDMCliFor",
                                   "Destinazioni",   "xcom_ListaInvioR", "xcom_DatiAggCFP"};

struct TrasformaLeadProva : ::testing::Test {
    UiScriptata Ui;
    DittaLead Ditta{QStringLiteral(
        "UPDATE xcom_Lead SET Indirizzo = NULL, DataCreazione = NULL, Note01 = 'Visto in fiera', IdMastro = '0200' "
        "WHERE IdConto = '00000003';"
        "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto) VALUES "
        "(1, 2026, 1, 'LE', '00000003'), (2, 2026, 2, 'LE', '00000003'), (3, 2026, 3, 'LE', '00000004');"
        "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES ('LE', '00000003', 1, 'Mario');"
        "INSERT INTO xcom_DatiAggCont (IdContoTp, IdConto, Progressivo) VALUES ('LE', '00000003', 1);"
        "INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento) VALUES ('LE', '00000003', 0, 1);"
        "INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale) VALUES "
        "('LE', '00000003', 1, 'Magazzino');"
        "INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto) VALUES (1, 'L1', 'LE', '00000003');"
        "INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomNote) VALUES "
        "('LE', '00000003', 0, 'Scheda del lead');"
        "INSERT OR REPLACE INTO Contatori (Tabella, Contatore) VALUES ('ClientiProvv_CP', 5), ('Clienti_CP', 20);")};
    TDMIXCOM Modulo;
    TXQuery QTmp;
    QTemporaryDir Allegati;

    TrasformaLeadProva()
    {
        Modulo.SetDatabase(&Ditta.Db);
        QTmp.SetDatabase(&Ditta.Db);
        UtenteCorrente().Codice = 7;
        UtenteCorrente().Data = EncodeDate(2026, 12, 15);
        XCOM_Parametri() = TXCOM_Parametri();
    }
    ~TrasformaLeadProva() override
    {
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
    TSpostaTabelle Sposta()
    {
        return [this](const QString &tpOld, const QString &old, const QString &nuovo, const QString &tp) {
            return Modulo.SpostaTabelle(tpOld, old, tp, nuovo);
        };
    }
    TTrasformaLead Richiesta(int tipo, const QString &codice, bool automatico = true)
    {
        TTrasformaLead r;
        r.IdConto = QStringLiteral("00000003");
        r.FlTipo = tipo;
        r.CodiceNew = codice;
        r.CalcolaCodice = automatico;
        r.PathDocumenti = Allegati.path();
        return r;
    }
    int Conta(const QString &sql) { return Ditta.Valore(sql).toInt(); }
    int Contatore(const char *chiave)
    {
        return Conta(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = '%1'").arg(QLatin1String(chiave)));
    }
    // The CRM's tables that hold rows under the key.
    QStringList Sotto(const QString &tipo, const QString &conto)
    {
        QStringList l;
        for (const char *t : kTabelleCRM)
            if (Conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdContoTp = '%2' AND IdConto = '%3'")
                          .arg(QLatin1String(t), tipo, conto)) > 0)
                l << QLatin1String(t);
        return l;
    }
    QStringList Tutte()
    {
        QStringList l;
        for (const char *t : kTabelleCRM)
            l << QLatin1String(t);
        return l;
    }
    void Cartella(const QString &relativa, bool conFile = true)
    {
        QDir(Allegati.path()).mkpath(relativa);
        if (conFile) {
            QFile f(Allegati.filePath(relativa + QStringLiteral("/ATT00000001.pdf")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("%PDF");
        }
    }
    bool Esiste(const QString &relativa) { return QFileInfo::exists(Allegati.filePath(relativa)); }
    QString Errore(const std::function<void()> &f)
    {
        try {
            f();
            return QString();
        } catch (const EXError &e) {
            return e.Message();
        }
    }
};

} // namespace

TEST_F(TrasformaLeadProva, InClienteProvvisorioConNumerazione)
{
    const QString codice = ProponiCodiceTrasformaLead(&QTmp, 0, true);
    EXPECT_EQ(codice, QStringLiteral("00000006"));
    Cartella(QStringLiteral("2025/LE00000003"));
    Cartella(QStringLiteral("2026/LE00000003"));
    const TEsitoTrasformaLead esito = TrasformaLead(Ditta.Db, Richiesta(0, codice), Sposta());
    EXPECT_TRUE(esito.Avvisi.isEmpty());

    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdConto = '00000003'")), 0);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT RagioneSociale || '|' || IdContoTp || '|' || Telefono1 || '|' || "
                                          "Note01 || '|' || IdMastro || '|' || Indirizzo FROM ClientiProvv WHERE "
                                          "IdConto = '00000006'"))
                  .toString(),
              QStringLiteral("Lead Verdi|CP|0461 333|Visto in fiera|0200|"));
    EXPECT_EQ(Sotto(QStringLiteral("CP"), codice), Tutte());
    EXPECT_TRUE(Sotto(QStringLiteral("LE"), QStringLiteral("00000003")).isEmpty());
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT xcomNote FROM xcom_DatiAggCFP WHERE IdContoTp = 'CP'")).toString(),
              QStringLiteral("Scheda del lead"));
    // Another lead's rows stay.
    EXPECT_EQ(Sotto(QStringLiteral("LE"), QStringLiteral("00000004")), QStringList{QStringLiteral("xcom_Movimenti")});
    EXPECT_EQ(Contatore("ClientiProvv_CP"), 6);
    EXPECT_EQ(Contatore("Clienti_CP"), 20);
    for (const char *anno : {"2025", "2026"}) {
        EXPECT_TRUE(Esiste(QStringLiteral("%1/CP00000006/ATT00000001.pdf").arg(QLatin1String(anno))));
        EXPECT_FALSE(Esiste(QStringLiteral("%1/LE00000003").arg(QLatin1String(anno))));
    }
}

TEST_F(TrasformaLeadProva, CambioDestinazioneProponeIlSuoNumero)
{
    EXPECT_EQ(ProponiCodiceTrasformaLead(&QTmp, 0, true), QStringLiteral("00000006"));
    EXPECT_EQ(ProponiCodiceTrasformaLead(&QTmp, 1, true), QStringLiteral("00000021"));
    EXPECT_TRUE(ProponiCodiceTrasformaLead(&QTmp, 1, false).isEmpty());
    TrasformaLead(Ditta.Db, Richiesta(1, QStringLiteral("00000021")), Sposta());
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT IdContoTp FROM Clienti WHERE IdConto = '00000021'")).toString(),
              QStringLiteral("CL"));
    EXPECT_EQ(Sotto(QStringLiteral("CL"), QStringLiteral("00000021")), Tutte());
    EXPECT_EQ(Contatore("Clienti_CP"), 21);
    EXPECT_EQ(Contatore("ClientiProvv_CP"), 5);
}

TEST_F(TrasformaLeadProva, CodiciRifiutati)
{
    const struct {
        int tipo;
        const char *codice;
        bool automatico;
        const char *errore;
    } casi[] = {
        {0, "00000002", false, "Codice conto gia' presente in clienti provvisori"},
        {1, "00000001", false, "Codice conto gia' presente in anagrafica clienti"},
        {0, "", true, "Indicare il nuovo codice cliente"},
        {0, "123456789", false, "Il nuovo codice cliente non può superare gli 8 caratteri"},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(Errore([&] { TrasformaLead(Ditta.Db, Richiesta(c.tipo, QString::fromUtf8(c.codice), c.automatico), Sposta()); }),
                  QString::fromUtf8(c.errore))
            << c.codice;
    }
    // With automatic numbering only the database refuses a taken code, and nothing stays.
    EXPECT_FALSE(Errore([&] { TrasformaLead(Ditta.Db, Richiesta(0, QStringLiteral("00000002")), Sposta()); }).isEmpty());
    EXPECT_EQ(ControllaCodiceTrasformaLead(Ditta.Db, 0, QStringLiteral("00000002"), true), QString());
    EXPECT_EQ(Contatore("ClientiProvv_CP"), 5);
    EXPECT_EQ(Sotto(QStringLiteral("LE"), QStringLiteral("00000003")), Tutte());
    EXPECT_FALSE(Ditta.Db.InTransaction());
}

TEST_F(TrasformaLeadProva, GuastoDopoLInserimentoNonLasciaNulla)
{
    Cartella(QStringLiteral("2026/LE00000003"));
    const QString errore = Errore([&] {
        TrasformaLead(Ditta.Db, Richiesta(0, QStringLiteral("00000006")),
                      [](const QString &, const QString &, const QString &, const QString &) { return false; });
    });
    EXPECT_TRUE(errore.startsWith(QLatin1String("Operazione interrotta"))) << errore.toStdString();
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv WHERE IdConto = '00000006'")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdConto = '00000003'")), 1);
    EXPECT_EQ(Sotto(QStringLiteral("LE"), QStringLiteral("00000003")), Tutte());
    EXPECT_EQ(Contatore("ClientiProvv_CP"), 5);
    EXPECT_TRUE(Esiste(QStringLiteral("2026/LE00000003/ATT00000001.pdf")));

    // A lead deleted meanwhile by another user.
    Ditta.Esegui(QStringLiteral("DELETE FROM xcom_Lead WHERE IdConto = '00000003';"));
    EXPECT_TRUE(Errore([&] { TrasformaLead(Ditta.Db, Richiesta(0, QStringLiteral("00000006")), Sposta()); })
                    .contains(QLatin1String("non trovato")));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv WHERE IdConto = '00000006'")), 0);
}

TEST_F(TrasformaLeadProva, Cartelle)
{
    // One year already has the target: that one is left for a manual copy, the other moves.
    Cartella(QStringLiteral("2025/LE00000003"));
    Cartella(QStringLiteral("2026/LE00000003"));
    Cartella(QStringLiteral("2026/CP00000006"), false);
    Cartella(QStringLiteral("2024"), false);
    const TEsitoTrasformaLead esito = TrasformaLead(Ditta.Db, Richiesta(0, QStringLiteral("00000006")), Sposta());
    EXPECT_EQ(esito.Avvisi,
              QStringList{QStringLiteral("Cartella di destinazione allegati già presenti, effettuare una copia manuale !")});
    EXPECT_TRUE(Esiste(QStringLiteral("2025/CP00000006/ATT00000001.pdf")));
    EXPECT_TRUE(Esiste(QStringLiteral("2026/LE00000003/ATT00000001.pdf")));
    EXPECT_FALSE(Esiste(QStringLiteral("2024/CP00000006")));

    // A code that is no plain folder name moves nothing, and says which.
    Cartella(QStringLiteral("2025/LE00000004"));
    TTrasformaLead r = Richiesta(1, QStringLiteral("A/B"), false);
    r.IdConto = QStringLiteral("00000004");
    const TEsitoTrasformaLead barra = TrasformaLead(Ditta.Db, r, Sposta());
    ASSERT_EQ(barra.Avvisi.size(), 1);
    EXPECT_TRUE(barra.Avvisi[0].contains(QLatin1String("\"CLA/B\""))) << barra.Avvisi[0].toStdString();
    EXPECT_TRUE(Esiste(QStringLiteral("2025/LE00000004/ATT00000001.pdf")));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdConto = 'A/B'")), 1);
}

TEST_F(TrasformaLeadProva, ArchivioFileStoreECartellaMancante)
{
    Cartella(QStringLiteral("2026/LE00000003"));
    TTrasformaLead r = Richiesta(0, QStringLiteral("00000006"));
    r.AllegatiInCartelle = false;
    EXPECT_TRUE(TrasformaLead(Ditta.Db, r, Sposta()).Avvisi.isEmpty());
    EXPECT_TRUE(Esiste(QStringLiteral("2026/LE00000003/ATT00000001.pdf")));

    // A missing root has nothing to move; a code with a quote is data like any other.
    TTrasformaLead q = Richiesta(1, QStringLiteral("A'B"), false);
    q.IdConto = QStringLiteral("00000004");
    q.PathDocumenti = Allegati.filePath(QStringLiteral("manca"));
    EXPECT_TRUE(TrasformaLead(Ditta.Db, q, Sposta()).Avvisi.isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE IdContoTp = 'CL' AND IdConto = 'A''B'")), 1);
}
