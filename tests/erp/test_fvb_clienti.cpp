// The sales-force customers import on a temporary company: matching, coding, destinations, the
// existing customer's staged documents, the new records' defaults, failures undone.
#include "ditta_erp.h"

#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"
#include "erp/salesforce/dmis_fvb.h"
#include "ui/forms/messaggi.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace
{
// The CREATE TABLE statement of one table (with the indexes that follow it) from a resource script,
// so that the tests' customers have the demo's layout.
QString TabellaDaRisorsaFvb(const char *risorsa, const char *tabella)
{
    const QString testo = RisorsaErp(risorsa);
    const QString inizio = QStringLiteral("CREATE TABLE %1 (").arg(QLatin1String(tabella));
    const qsizetype da = testo.indexOf(inizio);
    if (da < 0)
        throw EXError(QStringLiteral("Tabella non trovata: ") + QLatin1String(tabella));
    const qsizetype a = testo.indexOf(QStringLiteral("\n);"), da);
    QString r = testo.mid(da, a + 3 - da) + QLatin1Char('\n');
    const QRegularExpression indice(
        QStringLiteral("^CREATE (UNIQUE )?INDEX \\w+ ON %1 \\([^)]*\\);$").arg(QLatin1String(tabella)),
        QRegularExpression::MultilineOption);
    for (auto it = indice.globalMatch(testo); it.hasNext();)
        r += it.next().captured(0) + QLatin1Char('\n');
    return r;
}

struct FvbClienti : DittaErp {
    std::unique_ptr<TDMISFvb> Modulo;
    TApplConfig ApplPrima;

    FvbClienti()
    {
        for (const auto &[risorsa, tabella] :
             {std::pair{"/demo/clienti.sql", "Clienti"}, std::pair{"/demo/clienti.sql", "Destinazioni"},
              std::pair{"/demo/tabelle_conti.sql", "Mastri"}})
            for (const QString &s :
                 TabellaDaRisorsaFvb(risorsa, tabella).split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
                if (!s.trimmed().isEmpty())
                    Esegui(s);
        Esegui(QStringLiteral(
            "INSERT INTO Mastri (IdMastro, DsMastro, FlTipoMastro, FlClasseMastro, IdContoCEEDare, "
            "IdContoCEEAvere) VALUES ('0200', 'Clienti Italia', 1, 1, 'CD02', 'CA02'), "
            "('0400', 'Fornitori', 5, 2, 'CD04', 'CA04')"));
        Esegui(QStringLiteral("UPDATE Nazioni SET IdIso = CodiceISO, IdDivisa = 'EUR' WHERE FlCEE = 1"));
        Esegui(QStringLiteral(
            "UPDATE Nazioni SET IdIso = 'CH', IdDivisa = 'CHF', IdLingua = 5 WHERE IdNazione = 'CH'"));
        Esegui(QStringLiteral("UPDATE Nazioni SET IdLingua = 3 WHERE IdNazione = 'DE'"));
        Esegui(QStringLiteral("UPDATE Nazioni SET IdLingua = 1 WHERE IdNazione = 'IT'"));
        Esegui(
            QStringLiteral("INSERT INTO FVDispositivi (IdDispositivo, IdAgente, PrefissoNuoviClienti) VALUES "
                           "('D01', 'A01', 'D01'), ('D02', 'A02', 'ABC')"));
        ApplPrima = ApplConfig;
        ApplConfig.FlTipoCodifica = false;
        ApplConfig.NazioneDef = QStringLiteral("IT");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        UtenteCorrente().Data = DataDaQDate(QDate(2026, 12, 17));
        Modulo.reset(CreaDataModule<TDMISFvb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~FvbClienti() override
    {
        Modulo.reset();
        ApplConfig = ApplPrima;
        DefaultUtente().Clear();
        FineRaccoltaMessaggi();
    }

    // One staged customer of the device: the columns given as "Name=value" pairs.
    void InAttesa(const QString &dispositivo, const QStringList &valori)
    {
        QStringList colonne{QStringLiteral("IdDispositivo")}, testi{QStringLiteral("'%1'").arg(dispositivo)};
        for (const QString &v : valori) {
            const qsizetype p = v.indexOf(QLatin1Char('='));
            colonne << v.left(p);
            testi << (v.mid(p + 1) == QLatin1String("NULL")
                          ? QStringLiteral("NULL")
                          : QLatin1Char('\'') +
                                v.mid(p + 1).replace(QLatin1Char('\''), QStringLiteral("''")) +
                                QLatin1Char('\''));
        }
        Esegui(QStringLiteral("INSERT INTO FVTMPClienti (%1) VALUES (%2)")
                   .arg(colonne.join(QLatin1Char(',')), testi.join(QLatin1Char(','))));
    }
    void Cliente(const QString &codice, const QString &altro = QString())
    {
        Esegui(QStringLiteral("INSERT INTO Clienti (IdContoTp, IdConto, RagioneSociale%1) VALUES ('CL', "
                              "'%2', 'Cliente %2'%3)")
                   .arg(altro.isEmpty() ? QString()
                                        : QStringLiteral(", ") + altro.section(QLatin1Char('|'), 0, 0),
                        QString(codice).replace(QLatin1Char('\''), QStringLiteral("''")),
                        altro.isEmpty() ? QString()
                                        : QStringLiteral(", ") + altro.section(QLatin1Char('|'), 1)));
    }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    int Conta(const QString &sql) { return Valore(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }
    QStringList Codici(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    bool Importa(const QString &dispositivo = QStringLiteral("D01"))
    {
        return Modulo->EseguiImportazioneClienti(dispositivo, QStringLiteral("A01"));
    }
};
} // namespace

// Nothing staged: true at once, no transaction, no message; the device's rows only are read.
TEST_F(FvbClienti, NienteInAttesa)
{
    InAttesa(QStringLiteral("D02"),
             {QStringLiteral("IdConto=X0000001"), QStringLiteral("RagioneSociale=Altro")});
    EXPECT_TRUE(Importa());
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("Clienti")), 0);
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti")), 1);
}

// Every line of the matching rule, each among active customers, the one created last winning.
TEST_F(FvbClienti, Abbinamento)
{
    Cliente(QStringLiteral("00000001"),
            QStringLiteral("PartitaIVA, IdStato, DataCreazione|'01234567890', 5, '2020-01-01'"));
    Cliente(QStringLiteral("00000002"),
            QStringLiteral("PartitaIVA, IdStato, DataCreazione|'01234567890', 12, '2025-01-01'"));
    Cliente(QStringLiteral("00000003"),
            QStringLiteral("PartitaIVA, IdStato, DataCreazione|'01234567890', 0, '2021-06-01'"));
    Cliente(QStringLiteral("00000004"),
            QStringLiteral("CodiceFiscale, DataCreazione|'RSSMRA70A01H501U', '2019-01-01'"));
    Cliente(QStringLiteral("00000005"),
            QStringLiteral("IdIso, PartitaIVA, Indirizzo, Localita|'DE', 'DE811111111', "
                           "'Hauptstrasse 1', 'Berlin'"));
    Cliente(QStringLiteral("00000006"), QStringLiteral("PartitaIVA|'DE811111111'"));
    struct Caso {
        QStringList staged;
        const char *atteso; // the customer matched; empty: a new one
    };
    const Caso casi[] = {
        // VAT number with no country: Italian; of two active ones the later; state 12 never.
        {{QStringLiteral("PartitaIva=01234567890")}, "00000003"},
        {{QStringLiteral("IdIso=IT"), QStringLiteral("PartitaIva=01234567890")}, "00000003"},
        {{QStringLiteral("IdIso=it"), QStringLiteral("PartitaIva=01234567890")}, "00000003"},
        // A VAT number matches exactly: with blanks it is another one, and the name decides.
        {{QStringLiteral("PartitaIva=0123 4567 890")}, ""},
        // A foreign customer never by VAT number: by tax code, else by name and address.
        {{QStringLiteral("IdIso=DE"), QStringLiteral("PartitaIva=DE811111111"),
          QStringLiteral("RagioneSociale=Cliente 00000005"), QStringLiteral("Indirizzo=Hauptstrasse 1"),
          QStringLiteral("Localita=Berlin")},
         "00000005"},
        {{QStringLiteral("IdIso=DE"), QStringLiteral("PartitaIva=DE811111111"),
          QStringLiteral("CodiceFiscale=RSSMRA70A01H501U")},
         "00000004"},
        {{QStringLiteral("CodiceFiscale=RSSMRA70A01H501U")}, "00000004"},
        {{QStringLiteral("CodiceFiscale=XXX")}, ""},
        // Name, additional data, address and town all equal, none null.
        {{QStringLiteral("RagioneSociale=Cliente 00000006")}, "00000006"},
        {{QStringLiteral("RagioneSociale=Cliente 00000006"), QStringLiteral("Localita=Roma")}, ""},
    };
    Config(QStringLiteral("SFVB"), QStringLiteral("FlCreaDestinazione=1"));
    int n = 0;
    for (const Caso &c : casi) {
        const QString codice = QStringLiteral("T%1").arg(++n, 7, 10, QLatin1Char('0'));
        QStringList valori = c.staged;
        valori << QStringLiteral("IdConto=") + codice << QStringLiteral("IdUG=ug-%1").arg(n);
        if (!valori.join(QLatin1Char('|')).contains(QLatin1String("RagioneSociale")))
            valori << QStringLiteral("RagioneSociale=Nuovo %1").arg(n);
        for (const char *c2 : {"DatiAggiuntivi", "Indirizzo", "Localita"})
            if (!valori.join(QLatin1Char('|')).contains(QLatin1String(c2)))
                valori << QLatin1String(c2) + QStringLiteral("=");
        InAttesa(QStringLiteral("D01"), valori);
        ASSERT_TRUE(Importa()) << n << Mostrati().join(QLatin1Char('|')).toStdString();
        const QString abbinato =
            Valore(QStringLiteral("SELECT IdConto FROM FVClienti WHERE IdUG = 'ug-%1'").arg(n)).toString();
        if (*c.atteso)
            EXPECT_EQ(abbinato, QLatin1String(c.atteso)) << n;
        else
            EXPECT_EQ(abbinato, codice) << n;
    }
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti")), 0);
}

// Automatic coding: the counter row made at 0 when missing, raised to each code used and never
// lowered; a code another session took is skipped.
TEST_F(FvbClienti, CodificaAutomatica)
{
    ApplConfig.FlTipoCodifica = true;
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100001"), QStringLiteral("RagioneSociale=Bar Sport")});
    ASSERT_TRUE(Importa()) << Mostrati().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Codici(QStringLiteral("SELECT IdConto FROM Clienti")), QStringList{QStringLiteral("00000001")});
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Clienti_CP'")).toInt(),
              1);

    Esegui(QStringLiteral("UPDATE Contatori SET Contatore = 41"));
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100002"), QStringLiteral("RagioneSociale=Bar Roma")});
    ASSERT_TRUE(Importa());
    EXPECT_EQ(
        Valore(QStringLiteral("SELECT IdConto FROM Clienti WHERE RagioneSociale = 'Bar Roma'")).toString(),
        QStringLiteral("00000042"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori")).toInt(), 42);

    // The counter says 42, but 00000043 and 00000044 are already there: the post goes on to 45.
    Cliente(QStringLiteral("00000043"));
    Cliente(QStringLiteral("00000044"));
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100003"), QStringLiteral("RagioneSociale=Bar Milano")});
    ASSERT_TRUE(Importa()) << Mostrati().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(
        Valore(QStringLiteral("SELECT IdConto FROM Clienti WHERE RagioneSociale = 'Bar Milano'")).toString(),
        QStringLiteral("00000045"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdConto FROM FVClienti WHERE IdConto = '00000045'")).toString(),
              QStringLiteral("00000045"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori")).toInt(), 45);
    Modulo->ScriviContatoreClienti(30);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Contatore FROM Contatori")).toInt(), 45);
    EXPECT_EQ(Modulo->LeggiContatoreClienti(), 46);

    // A counter that holds no number: the run is undone.
    Esegui(QStringLiteral("UPDATE Contatori SET Contatore = 'abc'"));
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100004"), QStringLiteral("RagioneSociale=Bar Lecco")});
    EXPECT_FALSE(Importa());
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti")), 1);
    EXPECT_EQ(Conta(QStringLiteral("Clienti WHERE RagioneSociale = 'Bar Lecco'")), 0);
}

// Manual coding: the staged code kept when free, else the next of the device's series; a tail
// that is not a number stops the run.
TEST_F(FvbClienti, CodificaManuale)
{
    Cliente(QStringLiteral("ABC00012"));
    Cliente(QStringLiteral("ABC00017"));
    Cliente(QStringLiteral("ABD00099"));
    Cliente(QStringLiteral("AB%00050"));
    InAttesa(QStringLiteral("D02"),
             {QStringLiteral("IdConto=ABC00012"), QStringLiteral("RagioneSociale=Preso")});
    InAttesa(QStringLiteral("D02"),
             {QStringLiteral("IdConto=ABC00300"), QStringLiteral("RagioneSociale=Libero")});
    // Two staged customers with the same code: the second takes the next of the series.
    InAttesa(QStringLiteral("D02"),
             {QStringLiteral("IdConto=ABC00300"), QStringLiteral("RagioneSociale=Doppio")});
    ASSERT_TRUE(Importa(QStringLiteral("D02"))) << Mostrati().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdConto FROM Clienti WHERE RagioneSociale = 'Preso'")).toString(),
              QStringLiteral("ABC00018"));
    EXPECT_EQ(
        Valore(QStringLiteral("SELECT IdConto FROM Clienti WHERE RagioneSociale = 'Libero'")).toString(),
        QStringLiteral("ABC00300"));
    EXPECT_EQ(
        Valore(QStringLiteral("SELECT IdConto FROM Clienti WHERE RagioneSociale = 'Doppio'")).toString(),
        QStringLiteral("ABC00301"));
    EXPECT_EQ(Conta(QStringLiteral("Contatori")), 0);

    // A device the registry does not know: the staged code's first three characters; "%" and "_"
    // stand for themselves.
    InAttesa(QStringLiteral("Z99"),
             {QStringLiteral("IdConto=AB%00050"), QStringLiteral("RagioneSociale=Percento")});
    InAttesa(QStringLiteral("Z99"),
             {QStringLiteral("IdConto=AB%00050"), QStringLiteral("RagioneSociale=Percento 2")});
    ASSERT_TRUE(Importa(QStringLiteral("Z99"))) << Mostrati().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Codici(QStringLiteral(
                  "SELECT IdConto FROM Clienti WHERE RagioneSociale LIKE 'Percento%' ORDER BY IdConto")),
              (QStringList{QStringLiteral("AB%00051"), QStringLiteral("AB%00052")}));

    // The largest tail holds a letter: nothing of the run stays.
    Cliente(QStringLiteral("ABC0001X"));
    Cliente(QStringLiteral("ABC0999X"));
    InAttesa(QStringLiteral("D02"),
             {QStringLiteral("IdConto=XYZ00001"), QStringLiteral("RagioneSociale=Primo")});
    InAttesa(QStringLiteral("D02"),
             {QStringLiteral("IdConto=ABC00017"), QStringLiteral("RagioneSociale=Secondo")});
    Ui.MessaggiPersonalizzati.clear();
    EXPECT_FALSE(Importa(QStringLiteral("D02")));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Errore in calcolo codice nuovo cliente")});
    EXPECT_EQ(Ui.MessaggiPersonalizzati.at(0).pulsanti.size(), 1);
    EXPECT_EQ(Conta(QStringLiteral("Clienti WHERE RagioneSociale IN ('Primo', 'Secondo')")), 0);
    EXPECT_EQ(Conta(QStringLiteral("FVClienti WHERE IdConto = 'XYZ00001'")), 0);
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti WHERE IdDispositivo = 'D02'")), 2);
    EXPECT_FALSE(Db.InTransaction());
}

// Device prefixes of other shapes: two characters number the six that follow; a quote in a code
// is refused by the registry and a code too long for it stops the run, the staged rows kept.
TEST_F(FvbClienti, PrefissiECodiciInsoliti)
{
    const QString apice =
        QStringLiteral("Il campo \"Codice cliente\" non può contenere caratteri speciali come ad esempio "
                       "l'apostrofo ed i doppi apici!");
    Esegui(QStringLiteral("INSERT INTO FVDispositivi (IdDispositivo, PrefissoNuoviClienti) VALUES ('Q1', "
                          "'D''A'), ('P2', 'P2')"));
    Cliente(QStringLiteral("D'A00007"));
    Cliente(QStringLiteral("P2000041"));
    Cliente(QStringLiteral("P3999999"));
    InAttesa(QStringLiteral("Q1"),
             {QStringLiteral("IdConto=D'A00007"), QStringLiteral("RagioneSociale=Apice")});
    EXPECT_FALSE(Importa(QStringLiteral("Q1")));
    EXPECT_EQ(Mostrati(), QStringList{apice});
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti")), 1);
    Esegui(QStringLiteral("DELETE FROM FVTMPClienti"));

    InAttesa(QStringLiteral("P2"),
             {QStringLiteral("IdConto=P2000041"), QStringLiteral("RagioneSociale=Due")});
    ASSERT_TRUE(Importa(QStringLiteral("P2")));
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdConto FROM Clienti WHERE RagioneSociale = 'Due'")).toString(),
              QStringLiteral("P2000042"));

    Ui.MessaggiPersonalizzati.clear();
    InAttesa(QStringLiteral("P2"),
             {QStringLiteral("IdConto=P20000001"), QStringLiteral("RagioneSociale=Nove")});
    EXPECT_FALSE(Importa(QStringLiteral("P2")));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral(
                              "Il codice cliente <P20000001> del dispositivo supera gli 8 caratteri")});
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti")), 1);
    EXPECT_FALSE(Db.InTransaction());
}

// A matched customer with the destinations setting on: a new destination after the highest, for
// the agent, dated the working day, with its own sales-force row.
TEST_F(FvbClienti, NuovaDestinazione)
{
    Config(QStringLiteral("SFVB"), QStringLiteral("FlCreaDestinazione=1"));
    Cliente(QStringLiteral("00000001"), QStringLiteral("PartitaIVA|'11111111111'"));
    Cliente(QStringLiteral("00000002"), QStringLiteral("PartitaIVA|'22222222222'"));
    for (int d : {1, 2, 5})
        Esegui(
            QStringLiteral(
                "INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione) VALUES ('CL', '00000001', %1)")
                .arg(d));
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100001"), QStringLiteral("PartitaIva=11111111111"),
              QStringLiteral("RagioneSociale=Filiale Nord"), QStringLiteral("Localita=Treviso"),
              QStringLiteral("IdUG=ug-nord")});
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100002"), QStringLiteral("PartitaIva=22222222222"),
              QStringLiteral("RagioneSociale=Magazzino"), QStringLiteral("IdUG=ug-mag")});
    ASSERT_TRUE(Importa()) << Mostrati().join(QLatin1Char('|')).toStdString();
    QSqlQuery q = Db.Esegui(
        QStringLiteral("SELECT IdConto, IdDestinazione, RagioneSociale, Localita, IdAgente1, DataCreazione "
                       "FROM Destinazioni WHERE RagioneSociale <> '' ORDER BY IdConto"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("00000001"));
    EXPECT_EQ(q.value(1).toInt(), 6);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Filiale Nord"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Treviso"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("A01"));
    EXPECT_EQ(q.value(5).toDate(), QDate(2026, 12, 17));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("00000002"));
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(Codici(QStringLiteral(
                  "SELECT IdConto || '/' || IdDestinazione || '/' || IdUG FROM FVClienti ORDER BY IdConto")),
              (QStringList{QStringLiteral("00000001/6/ug-nord"), QStringLiteral("00000002/1/ug-mag")}));
    EXPECT_EQ(Conta(QStringLiteral("Clienti")), 2);
}

// A matched customer with the setting off: no new record; its own sales-force row takes the
// device's identifier, and this device's staged heads of the provisional customer move to it.
TEST_F(FvbClienti, ClienteEsistente)
{
    Cliente(QStringLiteral("00000001"), QStringLiteral("CodiceFiscale|'RSSMRA70A01H501U'"));
    Cliente(QStringLiteral("00000002"), QStringLiteral("CodiceFiscale|'VRDLGU80B02F205X'"));
    Esegui(QStringLiteral("INSERT INTO FVClienti (IdConto, IdDestinazione, IdUG, IdCausale) VALUES "
                          "('00000002', 0, 'vecchio', 'BOL')"));
    for (const auto &[disp, k] : {std::pair{"D01", 1}, std::pair{"D01", 2}, std::pair{"D02", 3}})
        Esegui(QStringLiteral("INSERT INTO FVTMPDocumentiT (IdDispositivo, KDocumentoT, IdClienteTp, "
                              "IdCliente, IdDestinazione, "
                              "FlTipoDest, IdUGCN) VALUES ('%1', %2, 'CP', 'D0100001', 'x', 1, 'ug-x')")
                   .arg(QLatin1String(disp))
                   .arg(k));
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdContoTp=CP"), QStringLiteral("IdConto=D0100001"),
              QStringLiteral("CodiceFiscale=RSSMRA70A01H501U"), QStringLiteral("IdUG=ug-rossi"),
              QStringLiteral("IdCausale=FAT"), QStringLiteral("RagioneSociale=Rossi")});
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdContoTp=CP"), QStringLiteral("IdConto=D0100002"),
              QStringLiteral("CodiceFiscale=VRDLGU80B02F205X"), QStringLiteral("IdUG=ug-verdi")});
    ASSERT_TRUE(Importa()) << Mostrati().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral(
                              "I documenti del cliente nuovo (codice <D0100001> sono stati assegnati "
                              "al cliente già esistente (codice <00000001> )")});
    EXPECT_EQ(Ui.MessaggiPersonalizzati.at(0).pulsanti.size(), 1);
    EXPECT_EQ(Codici(QStringLiteral(
                  "SELECT IdDispositivo || KDocumentoT || '/' || IdClienteTp || '/' || IdCliente || '/' || "
                  "IdDestinazione || '/' || FlTipoDest || '/' || IdUGCN FROM FVTMPDocumentiT ORDER BY 1")),
              (QStringList{QStringLiteral("D011/CL/00000001/0/0/ug-rossi"),
                           QStringLiteral("D012/CL/00000001/0/0/ug-rossi"),
                           QStringLiteral("D023/CP/D0100001/x/1/ug-x")}));
    EXPECT_EQ(
        Codici(QStringLiteral(
            "SELECT IdConto || '/' || IdDestinazione || '/' || IdUG || '/' || IdCausale FROM FVClienti "
            "ORDER BY IdConto")),
        (QStringList{QStringLiteral("00000001/0/ug-rossi/FAT"), QStringLiteral("00000002/0/ug-verdi/BOL")}));
    EXPECT_EQ(Conta(QStringLiteral("Clienti")), 2);
    EXPECT_EQ(Conta(QStringLiteral("Destinazioni")), 0);
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti")), 0);
}

// A new customer's defaults win over what the device sent, which fills the rest.
TEST_F(FvbClienti, ValoriDelNuovoCliente)
{
    Esegui(QStringLiteral(
        "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '04', 'NumCopieBolla=2\r\n"
        "NumCopieOrdCli=3\r\nNumCopieFattura=4\r\nNumCopiePacking=5\r\nNumCopieOffCli=6')"));
    Config(QStringLiteral("SFVB"),
           QStringLiteral(
               "IdTipoTrasporto=2\nFlVariaPrezzi=1\nFlDocAbituale=1\nIdCausaleDDT=DDT\nIdCausaleFAT=FVE"));
    Config(QStringLiteral("SPAR"), QStringLiteral("IdCausaleProFormaPref=PRF\nNumCopieProFormaPref=2"));
    UtenteCorrente().Moduli.Add(QStringLiteral("MBAS"));
    UtenteCorrente().Moduli.Add(QStringLiteral("SPAR"));
    DefaultUtente().SetValues(QStringLiteral("FLRAGGFATTURA"), QStringLiteral("1"));
    DefaultUtente().SetValues(QStringLiteral("IDPAGAMENTO"), QStringLiteral("RB3"));
    // One customers' ledger (kind 1): it is the customer's, with the company's nation and currency
    // over the device's Swiss ones; the language follows the nation; a discount the table sets to 0
    // stays 0.
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100001"), QStringLiteral("RagioneSociale=Hotel Lago"),
              QStringLiteral("IdNazione=CH"), QStringLiteral("IdDivisa=CHF"), QStringLiteral("IdLingua=5"),
              QStringLiteral("Sconto1=5"), QStringLiteral("IdZona=NE"), QStringLiteral("FlVariaSconti=1"),
              QStringLiteral("IdUG=ug-lago")});
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100002"), QStringLiteral("RagioneSociale=Bar Centrale"),
              QStringLiteral("IdPagamento=CON")});
    ASSERT_TRUE(Importa()) << Mostrati().join(QLatin1Char('|')).toStdString();
    QSqlQuery q = Db.Esegui(QStringLiteral("SELECT NumCopieBolla, NumCopieOrdine, NumCopieFattura, "
                                           "NumCopiePacking, NumCopieOfferta, IdMastro, FlTipoConto, "
                                           "IdContoCEEDare, IdContoCEEAvere, IdNazione, IdIso, IdDivisa, "
                                           "IdLingua, FlRaggFattura, FlStLottiOrd, FlStLottiDdt, "
                                           "FlStLottiFat, IdCausParcellaProforma, NumCopieParcellaProform, "
                                           "IdTipoTrasporto, IdPagamento, Sconto1, IdZona, "
                                           "IdAgente1, IdContoTp FROM Clienti WHERE IdConto = 'D0100001'"));
    ASSERT_TRUE(q.next());
    const QStringList attesi{"2", "3", "4", "5", "6",   "0200", "1", "CD02", "CA02", "IT", "IT",  "EUR", "1",
                             "1", "1", "1", "1", "PRF", "2",    "2", "RB3",  "0",    "NE", "A01", "CL"};
    for (int i = 0; i < attesi.size(); ++i)
        EXPECT_EQ(q.value(i).toString().toStdString(), attesi.at(i).toStdString())
            << q.record().fieldName(i).toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdPagamento FROM Clienti WHERE IdConto = 'D0100002'")).toString(),
              QStringLiteral("CON"));
    EXPECT_EQ(Codici(QStringLiteral(
                  "SELECT FlVariaPrezzi || '/' || FlVariaSconti || '/' || FlDocAbituale || '/' || IdCausale "
                  "|| '/' || IdUG FROM FVClienti WHERE IdConto = 'D0100001'")),
              QStringList{QStringLiteral("1/1/1/FVE/ug-lago")});

    // A second customers' ledger: none is chosen; the nation the table gives a new customer wins
    // over the device's, and brings its own data.
    Esegui(
        QStringLiteral("INSERT INTO Mastri (IdMastro, FlTipoMastro, FlClasseMastro) VALUES ('0210', 3, 1)"));
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100003"), QStringLiteral("RagioneSociale=Gasthof"),
              QStringLiteral("IdNazione=DE"), QStringLiteral("IdDivisa=CHF")});
    ASSERT_TRUE(Importa());
    EXPECT_EQ(Codici(QStringLiteral(
                  "SELECT IdMastro || '/' || IdNazione || '/' || IdIso || '/' || IdDivisa || '/' || IdLingua "
                  "FROM Clienti WHERE IdConto = 'D0100003'")),
              QStringList{QStringLiteral("/IT/IT/EUR/1")});

    // A kind-3 ledger in the settings: the company's nation and currency again.
    Config(QStringLiteral("SFVB"), QStringLiteral("IdMastro=0210"));
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100004"), QStringLiteral("RagioneSociale=Gasthof 2"),
              QStringLiteral("IdNazione=DE")});
    ASSERT_TRUE(Importa());
    EXPECT_EQ(Codici(QStringLiteral("SELECT IdMastro || '/' || IdNazione || '/' || IdDivisa FROM Clienti "
                                    "WHERE IdConto = 'D0100004'")),
              QStringList{QStringLiteral("0210/IT/EUR")});

    // A ledger the company lacks: nothing is imported.
    Config(QStringLiteral("SFVB"), QStringLiteral("IdMastro=9999"));
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100005"), QStringLiteral("RagioneSociale=Senza mastro")});
    Ui.MessaggiPersonalizzati.clear();
    EXPECT_FALSE(Importa());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Mastro dei nuovi clienti <9999> non trovato")});
    EXPECT_EQ(Conta(QStringLiteral("Clienti WHERE IdConto = 'D0100005'")), 0);
}

// Odd values the registry can take go in as they are; a name longer than its declared 50 characters
// is cut to them.
TEST_F(FvbClienti, DatiDelDispositivoInsoliti)
{
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100001"), QStringLiteral("RagioneSociale=D'Amico & C. [50%_]")});
    InAttesa(QStringLiteral("D01"), {QStringLiteral("IdConto=D0100002"),
                                     QStringLiteral("RagioneSociale=") + QString(70, QLatin1Char('x'))});
    ASSERT_TRUE(Importa()) << Mostrati().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(
        Valore(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = 'D0100001'")).toString(),
        QStringLiteral("D'Amico & C. [50%_]"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = 'D0100002'")).toString(),
              QString(50, QLatin1Char('x')));
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti")), 0);

    // A customer without a name: refused by the registry, the run undone.
    InAttesa(QStringLiteral("D01"), {QStringLiteral("IdConto=NULL"), QStringLiteral("RagioneSociale=NULL"),
                                     QStringLiteral("IdUG=ug-vuoto")});
    EXPECT_FALSE(Importa());
    EXPECT_EQ(Mostrati(),
              QStringList{QStringLiteral("Il campo \"Ragione sociale\" non può contenere un valore nullo!")});
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti")), 1);
    EXPECT_FALSE(Db.InTransaction());

    // Without a code but with a name: numbered in the device's series, and the staged row (found by
    // its null code) is gone.
    Esegui(QStringLiteral("UPDATE FVTMPClienti SET RagioneSociale = 'Senza codice'"));
    ASSERT_TRUE(Importa()) << Mostrati().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdConto FROM FVClienti WHERE IdUG = 'ug-vuoto'")).toString(),
              QStringLiteral("D0100003"));
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti")), 0);
}

// A failure part-way undoes every customer of the run and keeps the staged rows for the next.
TEST_F(FvbClienti, ErroreAnnullaTutto)
{
    Cliente(QStringLiteral("ZZZ'0001"));
    Esegui(QStringLiteral("INSERT INTO FVClienti (IdConto, IdDestinazione) VALUES ('D0100002', 0)"));
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100001"), QStringLiteral("RagioneSociale=Primo")});
    // Its sales-force row is already there: the second customer's insert is refused.
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100002"), QStringLiteral("RagioneSociale=Secondo")});
    EXPECT_FALSE(Importa());
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.at(0).tipo, TTipoMessaggio::Avviso);
    EXPECT_EQ(Conta(QStringLiteral("Clienti WHERE IdConto LIKE 'D01%'")), 0);
    EXPECT_EQ(Conta(QStringLiteral("FVClienti")), 1);
    EXPECT_EQ(Conta(QStringLiteral("FVTMPClienti")), 2);
    EXPECT_FALSE(Db.InTransaction());
    // Put right, the next run imports both.
    Esegui(QStringLiteral("DELETE FROM FVClienti"));
    EXPECT_TRUE(Importa());
    EXPECT_EQ(Conta(QStringLiteral("Clienti WHERE IdConto LIKE 'D01%'")), 2);
}

// The staged table missing: the error of opening it reaches the caller.
TEST_F(FvbClienti, TabellaInAttesaMancante)
{
    Esegui(QStringLiteral("DROP TABLE FVTMPClienti"));
    EXPECT_ANY_THROW(Importa());
    EXPECT_FALSE(Db.InTransaction());
}

namespace
{
// The driver with the documents and collections imports of the tests: they record their call.
class TDMISFvbClientiProva : public TDMISFvb
{
  public:
    QStringList Chiamate;
    bool EseguiImportazioneDocumenti(const QString &d, const QString &) override
    {
        Chiamate << QStringLiteral("documenti ") + d;
        MostraMessaggio(QStringLiteral("Generato documento"), mtInformation, mbOK);
        return true;
    }
    bool EseguiImportazioneIncassi(const QString &d, const QString &) override
    {
        Chiamate << QStringLiteral("incassi ") + d;
        return true;
    }
};
} // namespace

// The whole run through the driver: the real customers import first, the replaced ones after it
// whatever it answered; in collect mode its messages make one log.
TEST_F(FvbClienti, DriverERaccolta)
{
    Modulo.reset();
    TDMISFvbClientiProva m;
    m.SetDatabase(&Db);
    EXPECT_TRUE(m.EseguiImportazione(QStringLiteral("D01"), QStringLiteral("A01")));
    EXPECT_EQ(m.Chiamate, (QStringList{QStringLiteral("documenti D01"), QStringLiteral("incassi D01")}));

    Cliente(QStringLiteral("00000001"), QStringLiteral("PartitaIVA|'11111111111'"));
    Esegui(QStringLiteral(
        "INSERT INTO FVTMPDocumentiT (IdDispositivo, KDocumentoT, IdClienteTp, IdCliente) VALUES "
        "('D01', 1, 'CL', 'D0100001')"));
    InAttesa(QStringLiteral("D01"), {QStringLiteral("IdContoTp=CL"), QStringLiteral("IdConto=D0100001"),
                                     QStringLiteral("PartitaIva=11111111111")});
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100002"), QStringLiteral("RagioneSociale=Nuovo")});
    AvviaRaccoltaMessaggi();
    EXPECT_TRUE(m.EseguiImportazione(QStringLiteral("D01"), QStringLiteral("A01")));
    EXPECT_EQ(MessaggiRaccolti(),
              QStringLiteral("I documenti del cliente nuovo (codice <D0100001> sono stati assegnati al "
                             "cliente già esistente (codice <00000001> )\nGenerato documento"));

    // A failing customers import: the others still run, the run is false, the log has its warning.
    m.Chiamate.clear();
    ApplConfig.FlTipoCodifica = true;
    Esegui(QStringLiteral("INSERT INTO Contatori (Tabella, Contatore) VALUES ('Clienti_CP', 'x')"));
    InAttesa(QStringLiteral("D01"),
             {QStringLiteral("IdConto=D0100003"), QStringLiteral("RagioneSociale=Terzo")});
    AvviaRaccoltaMessaggi();
    EXPECT_FALSE(m.EseguiImportazione(QStringLiteral("D01"), QStringLiteral("A01")));
    EXPECT_EQ(m.Chiamate, (QStringList{QStringLiteral("documenti D01"), QStringLiteral("incassi D01")}));
    EXPECT_EQ(MessaggiRaccolti(),
              QStringLiteral("Contatore non numerico per Clienti_CP\nGenerato documento"));
    FineRaccoltaMessaggi();
}
