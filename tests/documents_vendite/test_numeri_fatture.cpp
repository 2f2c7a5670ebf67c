// Invoice numbers over the VAT registers: giving back a withdrawn number, carrying the numbering
// into a new year and checking a number against later years.
#include "ditta_vendite.h"

#include "data/client_table.h"
#include "data/dataset.h"
#include "data/valori_campo.h"

namespace
{
struct NumeriFattureVendita : DittaVendite {
    TXClientTable Protocolli;

    NumeriFattureVendita()
    {
        Esegui(QStringLiteral(
            "INSERT INTO ProtIva (Anno, Serie, DsSerie, NumUltFatturaV, NUltFTRegistroV, DataUltFatturaV, NumUltFatturaC, "
            "DataUltFatturaS, NumUltFatturaCR, NumUltCorr, DataUltFatturaCR) VALUES "
            "(2025, 1, 'Italia', 12, 12, '2025-06-30 00:00:00', 12, '2025-06-30 00:00:00', 12, 12, '2025-06-30 00:00:00'), "
            "(2025, 2, 'Estero', 15, 15, '2025-06-30 00:00:00', 0, NULL, 0, 0, NULL), "
            "(2024, 1, 'Italia', 1, 1, '2024-01-05 00:00:00', 0, NULL, 0, 0, NULL), "
            "(2026, 1, 'Italia', 0, 0, NULL, 0, NULL, 0, 0, NULL), "
            "(2026, 2, 'Estero', 0, 0, NULL, 0, NULL, 0, 0, NULL), "
            "(2026, 3, 'Estero', 0, 0, NULL, 0, NULL, 0, 0, NULL)"));
        Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, Anno, Serie, Numero, DataDocumento) VALUES "
                              "(1, 2025, 1, 10, '2025-06-10 00:00:00'), (2, 2025, 1, 11, '2025-06-20 00:00:00'), "
                              "(3, 2025, 1, 12, '2025-06-30 00:00:00'), (4, 2025, 2, 11, '2025-05-02 00:00:00'), "
                              "(5, 2025, 2, 12, '2025-05-03 00:00:00'), (6, 2024, 1, 1, '2024-01-05 00:00:00')"));
        Protocolli.SetDBConnection(&Db);
        Protocolli.SetXTableName(QStringLiteral("ProtIva"));
        Protocolli.SetIndexFieldNames(QStringLiteral("Anno;Serie"));
        Protocolli.SetXWhereVuoto(QStringLiteral("Anno = -1"));
    }
    ~NumeriFattureVendita() override { Protocolli.Close(); }

    // Last number, register column and date of a register row.
    QString Riga(int anno, int serie, const char *numero, const char *registro, const char *data)
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT %1, %2, %3 FROM ProtIva WHERE Anno = %4 AND Serie = %5")
                                    .arg(QLatin1String(numero), QLatin1String(registro), QLatin1String(data))
                                    .arg(anno)
                                    .arg(serie));
        if (!q.next())
            return QStringLiteral("assente");
        return QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toString().left(10));
    }
    QString RigaV(int anno, int serie) { return Riga(anno, serie, "NumUltFatturaV", "NUltFTRegistroV", "DataUltFatturaV"); }
};

TEST_F(NumeriFattureVendita, RilascioDelNumeroUltimoOPiuAltoSoltanto)
{
    Config(QStringLiteral("BCGE"), QStringLiteral("FlNumFatture=1"));
    struct Caso {
        int serie, tipoRegistro, numero;
        const char *prima, *dopo;
    };
    // Register 1 with its register column; 2 without one (the register column stays); 3 the
    // receipts' columns. The highest invoice of series 2 (12) is released below a protocol at 15;
    // a number neither last nor highest changes nothing.
    const Caso casi[] = {
        {1, 1, 10, "12 12 2025-06-30", "12 12 2025-06-30"},
        {1, 1, 12, "12 12 2025-06-30", "11 11 2025-06-20"},
        {2, 1, 12, "15 15 2025-06-30", "11 11 2025-05-02"},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(RigaV(2025, c.serie), QLatin1String(c.prima));
        EXPECT_TRUE(Modulo->RilasciaNumeroFattura(&Protocolli, 2025, c.serie, c.tipoRegistro, c.numero, 0));
        EXPECT_EQ(RigaV(2025, c.serie), QLatin1String(c.dopo)) << c.serie << ' ' << c.numero;
    }
    EXPECT_TRUE(Modulo->RilasciaNumeroFattura(&Protocolli, 2025, 1, 2, 12, 0));
    EXPECT_EQ(Riga(2025, 1, "NumUltFatturaC", "NUltFTRegistroV", "DataUltFatturaS"), QStringLiteral("11 11 2025-06-20"));
    EXPECT_TRUE(Modulo->RilasciaNumeroFattura(&Protocolli, 2025, 1, 3, 12, 0));
    EXPECT_EQ(Riga(2025, 1, "NumUltFatturaCR", "NumUltCorr", "DataUltFatturaCR"), QStringLiteral("11 11 2025-06-20"));
    // Number 1: the last number 0 and no date.
    EXPECT_TRUE(Modulo->RilasciaNumeroFattura(&Protocolli, 2024, 1, 1, 1, 0));
    EXPECT_EQ(RigaV(2024, 1), QStringLiteral("0 0 "));
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

TEST_F(NumeriFattureVendita, RegistroSoloConNumerazioneFattureDelRegistro)
{
    Config(QStringLiteral("BCGE"), QStringLiteral("FlNumFatture=0"));
    EXPECT_TRUE(Modulo->RilasciaNumeroFattura(&Protocolli, 2025, 1, 1, 12, 0));
    EXPECT_EQ(RigaV(2025, 1), QStringLiteral("11 12 2025-06-20"));
}

TEST_F(NumeriFattureVendita, RigaMancanteEFallimentoSenzaModificaPendente)
{
    EXPECT_FALSE(Modulo->RilasciaNumeroFattura(&Protocolli, 2019, 7, 1, 1, 0));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Protocolli Iva non presenti per anno <2019> serie registro <7>")});
    // The update refused by the database: the warning, the row as it was and no edit left open for
    // a later post to store.
    Dimentica();
    Esegui(QStringLiteral("CREATE TRIGGER ProtIvaBloccata BEFORE UPDATE ON ProtIva WHEN OLD.Anno = 2025 "
                          "BEGIN SELECT RAISE(ABORT, 'registro bloccato'); END"));
    EXPECT_FALSE(Modulo->RilasciaNumeroFattura(&Protocolli, 2025, 1, 1, 12, 0));
    ASSERT_EQ(Mostrati().size(), 1);
    EXPECT_TRUE(Mostrati().first().startsWith(QStringLiteral("Protocolli Iva non aggiornati correttamente: ")));
    EXPECT_EQ(Protocolli.State(), dsBrowse);
    EXPECT_EQ(RigaV(2025, 1), QStringLiteral("12 12 2025-06-30"));
    // A register kind without columns fails the same way.
    Dimentica();
    EXPECT_FALSE(Modulo->RilasciaNumeroFattura(&Protocolli, 2024, 1, 9, 1, 0));
    EXPECT_EQ(Mostrati().size(), 1);
    EXPECT_EQ(RigaV(2024, 1), QStringLiteral("1 1 2024-01-05"));
}

TEST_F(NumeriFattureVendita, RiportoDellaNumerazioneSulNuovoAnno)
{
    Config(QStringLiteral("SVEN"), QStringLiteral("FlNumFatturaUnivocaAnnoInizio=2026"));
    Config(QStringLiteral("BCGE"), QStringLiteral("FlNumFatture=1"));
    // Nothing to do: another register, a year after the first unique one, a year that already
    // numbers, a previous year without invoices, a missing series.
    EXPECT_EQ(Modulo->AllineaProtocolliFatture(&Protocolli, 2026, 1, 2, 0, true), -1);
    EXPECT_EQ(Modulo->AllineaProtocolliFatture(&Protocolli, 2027, 1, 1, 0, true), -1);
    EXPECT_EQ(Modulo->AllineaProtocolliFatture(&Protocolli, 2025, 1, 1, 0, true), -1);
    EXPECT_EQ(Modulo->AllineaProtocolliFatture(&Protocolli, 2026, 3, 1, 0, true), -1);
    EXPECT_EQ(Modulo->AllineaProtocolliFatture(&Protocolli, 2026, 9, 1, 0, true), -1);
    // Fee invoices follow their own setting, which is not set.
    EXPECT_EQ(Modulo->AllineaProtocolliFatture(&Protocolli, 2026, 1, 1, 2, true), -1);
    EXPECT_TRUE(Mostrati().isEmpty());
    const QString domanda = QStringLiteral("Il numero dell'ultimo documento emesso per l'anno precedente è 12. \n\r"
                                           "Si intende utilizzare il numero successivo per il nuovo anno ? ");
    // No: 0 and nothing stored.
    Ui.RispondiIndice(1);
    EXPECT_EQ(Modulo->AllineaProtocolliFatture(&Protocolli, 2026, 1, 1, 0, true), 0);
    EXPECT_EQ(Mostrati(), QStringList{domanda});
    EXPECT_EQ(RigaV(2026, 1), QStringLiteral("0 0 "));
    // Yes, the default: the previous year's last number carried over, the next one proposed.
    Dimentica();
    EXPECT_EQ(Modulo->AllineaProtocolliFatture(&Protocolli, 2026, 1, 1, 0, true), 13);
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.first().predefinito, 0);
    EXPECT_EQ(RigaV(2026, 1), QStringLiteral("12 12 "));
    // Without asking: the warning, and on; other kinds hang on the register alone.
    Dimentica();
    EXPECT_EQ(Modulo->AllineaProtocolliFatture(&Protocolli, 2026, 2, 1, 1, false), 16);
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Il numero dell'ultimo documento emesso per l'anno precedente è 15. \n\r"
                                                     "Verrà utilizzato il numero successivo come primo numero dell'anno corrente")});
}

TEST_F(NumeriFattureVendita, NumeroControLeFattureDegliAnniSuccessivi)
{
    Config(QStringLiteral("SVEN"), QStringLiteral("FlNumFatturaUnivocaAnnoInizio=2024"));
    struct Caso {
        int anno, serie, numero, tipoRegistro, flTipoDoc;
        bool esito;
        const char *msg;
    };
    const Caso casi[] = {
        {2024, 1, 13, 1, 0, false, "Esiste già il documento n. 10 del 10/06/2025 - Il numero documento non è coerente."},
        {2024, 1, 11, 1, 0, false, "Il documento n. 11 è già presente in data 20/06/2025"},
        {2024, 1, 9, 1, 0, true, ""},
        {2023, 1, 50, 1, 0, true, ""},  // before the first unique year
        {2024, 1, 50, 2, 0, true, ""},  // another register
        {2024, 2, 50, 1, 2, true, ""},  // fee invoices without their setting
        {2024, 2, 50, 1, 1, false, "Esiste già il documento n. 11 del 02/05/2025 - Il numero documento non è coerente."},
    };
    for (const Caso &c : casi) {
        QString msg = QStringLiteral("vecchio");
        EXPECT_EQ(Modulo->TestNumeroFatturaSequenziale(c.anno, c.serie, c.numero, c.tipoRegistro, c.flTipoDoc, 0, msg),
                  c.esito)
            << c.anno << ' ' << c.numero;
        EXPECT_EQ(msg, QString::fromUtf8(c.msg));
    }
}

TEST_F(NumeriFattureVendita, NumeroCinqueDel2024ControIlTreDel2025)
{
    Config(QStringLiteral("SVEN"), QStringLiteral("FlNumFatturaUnivocaAnnoInizio=2024"));
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, Anno, Serie, Numero, DataDocumento) VALUES "
                          "(20, 2025, 4, 3, '2025-01-15 00:00:00')"));
    QString msg;
    EXPECT_FALSE(Modulo->TestNumeroFatturaSequenziale(2024, 4, 5, 1, 0, 0, msg));
    EXPECT_EQ(msg, QStringLiteral("Esiste già il documento n. 3 del 15/01/2025 - Il numero documento non è coerente."));
}
} // namespace
