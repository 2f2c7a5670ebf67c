// The document services on the demo company: the numbering and date checks of its delivery notes
// and invoices, the weights of delivery note 252 with the packing list behind two of its rows, the
// print notes of a sales invoice and of a credit note, the destinations check, the print e-mail of
// provisional customers' offers, the invoicing codes of the foreign accounts and the
// expense-recovery items.

#include "accounting/recapiti/dmib_idm.h"
#include "accounting/registra_contabilita.h"
#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/services/dmis_bas.h"
#include "registries/dmib_bas.h"
#include "shell/demo.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

namespace
{

// Only the first ten characters are read, so a time part after the ISO date is dropped. A null or
// malformed value gives an invalid QDate, whose year, month and day are all 0. The value has to be
// known to be a date before it comes here, as the destinations test makes sure with its ASSERT.
TDateTime GiornoServiziDemo(const QVariant &v)
{
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return EncodeDate(d.year(), d.month(), d.day());
}

// The same ten-character cut, written as dd/MM/yyyy because the expected questions print their
// dates that way. A value that is no date becomes an empty text.
QString TestoGiornoServiziDemo(const QVariant &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
}

// Each test gets fresh connections and modules on the demo company, plus a scripted interface that
// records the questions the services ask. The tests call the services through Modulo and read the
// expected figures with Valore. The current user, the row type cache and the company configuration
// live outside the fixture, so SetUp and TearDown have to put them in a known state.
class ServiziDocumentiDemo : public ProvaSuDemo<ServiziDocumentiDemo>
{
  protected:
    void SetUp() override
    {
        // The connections come first because every SetDatabase below takes the company database
        // from them.
        Connessioni = ApriConnessioniDemo(*Demo);
        Registri = InizializzaDMIBbas(&Proprietario);
        Registri->SetDatabase(Connessioni->Azienda.get());
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        RegistraClassiContabilita();
        Recapiti = CreaDataModule<TDMIBIdm>(&Proprietario);
        Recapiti->SetDatabase(Connessioni->Azienda.get());
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(Connessioni->Azienda.get());
        // The current user is global: a test may change it, as the weights test does by adding a
        // module, and TearDown puts a new one in its place.
        UtenteCorrente().Data = Date();
        InizializzaCacheTipiRigoDoc();
        // The configuration is a global pointer that may be null. When it exists it is emptied, so
        // that settings read by an earlier test don't decide this one.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    void TearDown() override
    {
        // The cache filled in SetUp is emptied first, then the modules go before the connections,
        // because they were given a plain pointer to the company database and don't own it.
        SvuotaCacheTipiRigoDoc();
        Modulo.reset();
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    // The texts of the questions and notices shown since the last Dimentica, in the order they
    // appeared. The tests also use them as the failure text when no message was expected.
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
    void Dimentica() { Ui.MessaggiPersonalizzati.clear(); }

    // A head of the given fields, one row with the given values.
    static std::unique_ptr<TXCustomClientDataSet>
    TestaServizi(const QList<std::pair<QString, QVariant>> &valori)
    {
        // The C++ type of each value decides the type of its column, so 0.0 and 0 are not
        // interchangeable. A weight given as 0.0 makes a float column that can take 82.5, while 0
        // would make an integer one. A type other than text, double or date falls into the integer
        // case.
        auto ds = std::make_unique<TXCustomClientDataSet>();
        for (const auto &[nome, v] : valori) {
            if (v.typeId() == QMetaType::QString)
                ds->FieldDefs.Add(nome, ftWideString, 30);
            else if (v.typeId() == QMetaType::Double)
                ds->FieldDefs.Add(nome, ftFloat);
            else if (v.typeId() == QMetaType::QDate)
                ds->FieldDefs.Add(nome, ftDateTime);
            else
                ds->FieldDefs.Add(nome, ftInteger);
        }
        // All the definitions have to be in place before the data set is created, so the values
        // need a second pass over the same list.
        ds->CreateDataSet();
        ds->Append();
        // This chain has to mirror the one above: a type added to one and not to the other would
        // write a value through the wrong accessor.
        for (const auto &[nome, v] : valori) {
            TField *f = ds->FieldByName(nome);
            if (v.typeId() == QMetaType::QString)
                f->SetAsString(v.toString());
            else if (v.typeId() == QMetaType::Double)
                f->SetAsFloat(v.toDouble());
            else if (v.typeId() == QMetaType::QDate)
                f->SetAsDateTime(EncodeDate(v.toDate().year(), v.toDate().month(), v.toDate().day()));
            else
                f->SetAsInteger(v.toInt());
        }
        // After the Post the row is current but no longer being edited, so a test that changes it
        // calls Edit again.
        ds->Post();
        return ds;
    }

    // Answers are queued here with RispondiIndice before the call that asks. In the tests that
    // queue none, the outcome is that of the default button.
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    // The owner handed to Registri and Recapiti, which is why those two are plain pointers while
    // Contesto and Modulo are held by unique_ptr.
    QObject Proprietario;
    TDMIBbas *Registri = nullptr;
    TDMIBIdm *Recapiti = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISBas> Modulo;
};

// The variant that stays a QDate, for adding days and for isValid, which is false when the column
// was null or empty.
QDate DataQServiziDemo(const QVariant &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Years, last numbers and last dates are read from the demo at run time instead of being written
// here, so the test holds in whatever year the demo is made. The numbering calls must stay silent,
// while the date checks must ask exactly when the date goes back.
TEST_F(ServiziDocumentiDemo, NumerazioneEDateDiBolleEFatture)
{
    // The next delivery note of this year's head office series follows the last one issued.
    TXClientTable protocolli;
    // The table is only prepared, not opened: GetProtocolloDoc receives it closed, and the test
    // closes it at the end. The index fields are the same three values each call passes, document
    // type, year and series.
    protocolli.SetDBConnection(Connessioni->Azienda.get());
    protocolli.SetXTableName(QStringLiteral("ProtDocumenti"));
    protocolli.SetIndexFieldNames(QStringLiteral("FlTipoDocumento;Anno;Serie"));
    const int anno = QDate::currentDate().year();
    const int ultima =
        Valore(
            QStringLiteral("SELECT MAX(Numero) FROM BolleCliTeste WHERE Anno = %1 AND Serie = 1").arg(anno))
            .toInt();
    // MAX over no rows is null and reads as 0. Without this guard an empty series would still
    // satisfy the next check with number 1.
    ASSERT_GT(ultima, 0);
    EXPECT_EQ(Modulo->GetProtocolloDoc(&protocolli, 0, anno, 1), ultima + 1);
    EXPECT_EQ(Modulo->GetDescrizioneSerieDoc(&protocolli, 0, anno, 1), QStringLiteral("Sede"));
    // The packing lists are numbered too; the purchase requests' series has a row in each year.
    EXPECT_EQ(
        Modulo->GetProtocolloDoc(&protocolli, 3, anno, 1),
        Valore(QStringLiteral("SELECT MAX(Numero) FROM PackingTeste WHERE Anno = %1 AND Serie = 1").arg(anno))
                .toInt() +
            1);
    // A series with nothing issued starts from 1, even in a past year.
    EXPECT_EQ(Modulo->GetProtocolloDoc(&protocolli, 15, anno - 2, 9), 1);
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    protocolli.Close();

    // A delivery note dated before the last one: the demo asks, No the default.
    const QVariant ultimaBolla =
        Valore(QStringLiteral("SELECT DataUltDocum FROM ProtDocumenti WHERE FlTipoDocumento = 0 AND "
                              "Anno = %1 AND Serie = 1")
                   .arg(anno));
    const QDate giornoBolla = DataQServiziDemo(ultimaBolla);
    // A delivery note is checked with these three fields alone; the invoice further down also
    // carries its causal and document type.
    auto bolla = TestaServizi({{QStringLiteral("Anno"), anno},
                               {QStringLiteral("Serie"), 1},
                               {QStringLiteral("DataDocumento"), giornoBolla.addDays(-1)}});
    // No answer is queued, so the default No stands and the check returns false.
    EXPECT_FALSE(Modulo->CheckDataDDTFAT(0, bolla.get()));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(
        Ui.MessaggiPersonalizzati[0].testo,
        QStringLiteral(
            "Attenzione: data documento <%1> antecedente ad ultimo documento registrato <%2>. Proseguo ? ")
            .arg(giornoBolla.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")),
                 TestoGiornoServiziDemo(ultimaBolla)));
    // The default is the index of a button: 1 is No and 0 is Yes, as the answers queued in the
    // destinations test show.
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].predefinito, 1);

    // An invoice of the sales register before the register's last one is asked about, one on
    // that day passes; a receipt is checked against the last receipt too.
    Dimentica();
    // Invoices are compared with the last date in the VAT register table, ProtIva, and not with
    // ProtDocumenti as delivery notes are.
    const QDate ultimaFattura = DataQServiziDemo(Valore(
        QStringLiteral("SELECT DataUltFatturaV FROM ProtIva WHERE Anno = %1 AND Serie = 1").arg(anno)));
    ASSERT_TRUE(ultimaFattura.isValid());
    auto fattura = TestaServizi({{QStringLiteral("Anno"), anno},
                                 {QStringLiteral("Serie"), 1},
                                 {QStringLiteral("DataDocumento"), ultimaFattura},
                                 {QStringLiteral("IdCausale"), QStringLiteral("FV")},
                                 {QStringLiteral("FlTipoDoc"), 0}});
    // The boundary case: a date equal to the last invoice's is accepted without a question, so
    // only an earlier one counts as going back.
    EXPECT_TRUE(Modulo->CheckDataDDTFAT(1, fattura.get()));
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    fattura->Edit();
    // Subtracting 1 from a TDateTime goes back one whole day.
    fattura->FieldByName(QStringLiteral("DataDocumento"))
        ->SetAsDateTime(EncodeDate(ultimaFattura.year(), ultimaFattura.month(), ultimaFattura.day()) - 1);
    fattura->Post();
    EXPECT_FALSE(Modulo->CheckDataDDTFAT(1, fattura.get()));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral(
                              "Data fattura precedente a data ultima fattura emessa. Proseguo ? ")});
    // For receipts only the stored dates are compared: there must be a last receipt, and it can't
    // be later than the last invoice.
    const QDate ultimaRicevuta = DataQServiziDemo(Valore(
        QStringLiteral("SELECT DataUltFatturaCR FROM ProtIva WHERE Anno = %1 AND Serie = 1").arg(anno)));
    ASSERT_TRUE(ultimaRicevuta.isValid());
    EXPECT_LE(ultimaRicevuta, ultimaFattura);
}

// The figures build on each other: first a single row, then the note's own rows, then the same
// rows in a local work table with the packing list added. The totals are checked against constants
// and, at the end, against the head stored in the demo.
TEST_F(ServiziDocumentiDemo, PesiDellaBollaConLaPackingList)
{
    // The entry-phone kits' row of delivery note 252 computed again from the product: five boxes
    // of five, the weights of 25 kits and their volume in the small parts' unit.
    auto rigo = TestaServizi({{QStringLiteral("IdProdotto"), QStringLiteral("VID-KIT")},
                              {QStringLiteral("IdImballo"), QStringLiteral("SC")},
                              {QStringLiteral("TipoRigo"), 1},
                              {QStringLiteral("IDUM"), QString()},
                              {QStringLiteral("Quantita"), 25.0},
                              {QStringLiteral("FattConvProd"), 1.0},
                              {QStringLiteral("QtaImballo"), 5.0},
                              {QStringLiteral("NumeroImballi"), 0.0},
                              {QStringLiteral("UmVolume"), QString()},
                              {QStringLiteral("Volume"), 0.0},
                              {QStringLiteral("PesoLordo"), 0.0},
                              {QStringLiteral("PesoNetto"), 0.0}});
    // The results are written into the row passed in, so it needs all the total fields, and the
    // Post comes after. 25 pieces at 5 per package give 5 packages; 82.5 gross and 65 net come to
    // 3.3 and 2.6 for each kit.
    Modulo->CalcolaPesiVolumeRigoDoc(rigo.get(), nullptr, -1, 0, false);
    rigo->Post();
    // The stored row is checked against the same constants as the computed one, so a failure shows
    // whether the calculation or the demo data moved.
    QSqlQuery salvato =
        Connessioni->Azienda->Esegui(QStringLiteral("SELECT NumeroImballi, PesoLordo, PesoNetto, UmVolume, "
                                                    "Volume FROM BolleCliRighe WHERE KBolleCliT = 252 AND "
                                                    "IdProdotto = 'VID-KIT'"));
    ASSERT_TRUE(salvato.next());
    EXPECT_DOUBLE_EQ(NumeroCampo(rigo.get(), QStringLiteral("NumeroImballi")), 5);
    EXPECT_DOUBLE_EQ(NumeroCampo(rigo.get(), QStringLiteral("PesoLordo")), 82.5);
    EXPECT_DOUBLE_EQ(NumeroCampo(rigo.get(), QStringLiteral("PesoNetto")), 65);
    EXPECT_EQ(TestoCampo(rigo.get(), QStringLiteral("UmVolume")), QStringLiteral("DMC"));
    EXPECT_DOUBLE_EQ(NumeroCampo(rigo.get(), QStringLiteral("Volume")), 225000);
    EXPECT_EQ(salvato.value(0).toDouble(), 5);
    EXPECT_EQ(salvato.value(1).toDouble(), 82.5);
    EXPECT_EQ(salvato.value(2).toDouble(), 65);
    EXPECT_EQ(salvato.value(3).toString(), QStringLiteral("DMC"));
    EXPECT_EQ(salvato.value(4).toDouble(), 225000);

    // The stored note's own rows: the two from the packing list are left out and the packing list
    // is not read outside the work copy.
    UtenteCorrente().Moduli.Add(QStringLiteral("SPKG"));
    // Both head calculations start from this list with every total at zero, so whatever they end
    // with was added by the calculation. The totals are doubles so that their columns can hold
    // fractions.
    const QList<std::pair<QString, QVariant>> vuota = {{QStringLiteral("KBolleCliT"), 252},
                                                       {QStringLiteral("NumeroColli"), 0.0},
                                                       {QStringLiteral("PesoLordo"), 0.0},
                                                       {QStringLiteral("PesoNetto"), 0.0},
                                                       {QStringLiteral("TotaleVolume"), 0.0}};
    auto testa = TestaServizi(vuota);
    // The fourth argument is false here and true for the work copy below. Two rows count: the kits
    // with 5 packages, 82.5 gross and 65 net, and one more row that brings 1, 12.9 and 11.5, for
    // 6, 95.4 and 76.5.
    Modulo->CalcolaPesiVolumeTestaDoc(testa.get(), 0, 0, false, true);
    EXPECT_DOUBLE_EQ(NumeroCampo(testa.get(), QStringLiteral("NumeroColli")), 6);
    EXPECT_DOUBLE_EQ(NumeroCampo(testa.get(), QStringLiteral("PesoLordo")), 95.4);
    EXPECT_DOUBLE_EQ(NumeroCampo(testa.get(), QStringLiteral("PesoNetto")), 76.5);
    // The units are brought to "MC" before adding: 225000 "DMC" count as 0.225, a divisor of one
    // million, and 0.036 + 0.225 = 0.261.
    EXPECT_DOUBLE_EQ(NumeroCampo(testa.get(), QStringLiteral("TotaleVolume")),
                     0.261); // 0.036 "MC" + 225000 "DMC"

    // The note in its work copy: the packing list behind two rows is added once, and the head
    // the demo stored (packages and gross weight) agrees.
    QTemporaryDir dir;
    // A throwaway SQLite file stands for the local work database. The directory is declared before
    // the database, so it is destroyed after it and the file isn't removed while still in use.
    TXDatabase locale;
    CreaDatabaseSQLite(dir.filePath(QStringLiteral("locale.db")), QString());
    // The calculation isn't handed this database, so this name and the table name t_RigheBolleCli
    // are what tie the two together.
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    // CreaTabella is given no columns by the test; the structure of the work table comes from the
    // dictionary in this folder.
    locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    locale.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("locale.db")));
    locale.Open();
    {
        // The table object is needed only to create the table, and its scope ends before rows are
        // inserted directly.
        TXTable lavoro;
        lavoro.SetDatabase(&locale);
        lavoro.SetTableName(QStringLiteral("t_RigheBolleCli"));
        lavoro.CreaTabella();
    }
    QSqlQuery righe = Connessioni->Azienda->Esegui(
        QStringLiteral("SELECT NumOrdine, TipoRigo, KPackingR, NumeroImballi, PesoLordo, PesoNetto, "
                       "UmVolume, Volume FROM BolleCliRighe "
                       "WHERE KBolleCliT = 252 ORDER BY NumOrdine"));
    int copiate = 0;
    while (righe.next()) {
        // The row's order number serves as its key in the work table. QString::arg writes a double
        // with a decimal point in any locale and at most six significant digits, which is enough
        // for values such as 225000 but would round longer ones.
        locale.ExecuteDirect(
            QStringLiteral(
                "INSERT INTO t_RigheBolleCli (KBolleCliR, Stato, TipoRigo, KPackingR, NumeroImballi, "
                "PesoLordo, PesoNetto, UmVolume, Volume) VALUES (%1, 1, %2, %3, %4, %5, %6, '%7', %8)")
                .arg(righe.value(0).toInt())
                .arg(righe.value(1).toInt())
                .arg(righe.value(2).toLongLong())
                .arg(righe.value(3).toDouble())
                .arg(righe.value(4).toDouble())
                .arg(righe.value(5).toDouble())
                .arg(righe.value(6).toString())
                .arg(righe.value(7).toDouble()));
        ++copiate;
    }
    // Two own rows and two from the packing list. If the demo's note changes, the test stops here
    // instead of failing on totals that are hard to trace.
    ASSERT_EQ(copiate, 4);
    auto lavoro = TestaServizi(vuota);
    // The packing list adds 5 packages, 184.5 gross, 144 net and 0.972 of volume to the earlier
    // totals: 6 + 5 = 11 and 95.4 + 184.5 = 279.9. Counted once for each of its two rows, it would
    // give 16 packages.
    Modulo->CalcolaPesiVolumeTestaDoc(lavoro.get(), 0, 0, true, true);
    EXPECT_DOUBLE_EQ(NumeroCampo(lavoro.get(), QStringLiteral("NumeroColli")), 11);
    EXPECT_DOUBLE_EQ(NumeroCampo(lavoro.get(), QStringLiteral("PesoLordo")), 279.9);
    EXPECT_DOUBLE_EQ(NumeroCampo(lavoro.get(), QStringLiteral("PesoNetto")), 220.5);
    EXPECT_DOUBLE_EQ(NumeroCampo(lavoro.get(), QStringLiteral("TotaleVolume")), 1.233);
    EXPECT_EQ(
        Valore(QStringLiteral("SELECT NumeroColli FROM BolleCliTeste WHERE KBolleCliT = 252")).toDouble(),
        11);
    EXPECT_EQ(Valore(QStringLiteral("SELECT PesoLordo FROM BolleCliTeste WHERE KBolleCliT = 252")).toDouble(),
              279.9);
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // Closed before the temporary directory deletes the file.
    locale.Close();
}

// The text is put together from the notes valid on the given day for the kind of document and its
// causal. Parts are joined by a line break with none at the start or the end, and their order is
// part of what is checked.
TEST_F(ServiziDocumentiDemo, NoteDiStampaDiFattureEBolle)
{
    // A sales invoice printed today: the year's bank details, the late-payment interest of its
    // causal, then the delivery days (they end later); last year's notice is gone.
    const QString causale = QStringLiteral("FV");
    const TDateTime giorno = Date();
    const QString banca = QStringLiteral(
        "Pagamento con bonifico bancario: IBAN IT60X0542811101000000123456, indicando il numero "
        "della fattura.");
    const QString stagione =
        QStringLiteral("Fino a nuova comunicazione le consegne si effettuano dal lunedì al giovedì.");
    // The document's own note is empty here and leaves no blank line in front of the bank details.
    EXPECT_EQ(
        Modulo->LeggiNoteDocumento(1, causale, giorno, QString()),
        banca +
            QStringLiteral(
                "\r\nIn caso di ritardato pagamento decorrono gli interessi di mora ai sensi del D.Lgs. "
                "231/2002.\r\n") +
            stagione);
    // A credit note: its own wording instead of the interest; the document's own note first.
    EXPECT_EQ(Modulo->LeggiNoteDocumento(1, QStringLiteral("NC"), giorno, QStringLiteral("Reso merce")),
              QStringLiteral("Reso merce\r\n") + banca +
                  QStringLiteral("\r\nNota di credito emessa a storno della fattura indicata.\r\n") +
                  stagione);
    // A delivery note: the transport terms.
    EXPECT_EQ(Modulo->LeggiNoteDocumento(0, QStringLiteral("DT"), giorno, QString()),
              QStringLiteral("La merce viaggia a rischio e pericolo del destinatario.\r\n") + stagione);
    // Last year: only the closing notice.
    EXPECT_EQ(
        Modulo->LeggiNoteDocumento(1, causale, EncodeDate(QDate::currentDate().year() - 1, 6, 15), QString()),
        QStringLiteral("Gli uffici resteranno chiusi per inventario il primo lunedì di gennaio."));
}

// The question depends on how many destinations are still in use on the document's day, so the
// same customer is checked on two days and gives two different counts.
TEST_F(ServiziDocumentiDemo, DestinazioniInUsoDiUnCliente)
{
    // Leone & Battaglia has three delivery destinations, one no longer used since a date.
    const QString conto = QStringLiteral("00001148");
    const QVariant obsoleta = Valore(
        QStringLiteral("SELECT DataObsoleto FROM Destinazioni WHERE IdContoTp = 'CL' AND IdConto = '%1' "
                       "AND FlTipo = 0 AND FlUtilizzo = 1")
            .arg(conto));
    // The date is used below as a document day, so a missing one has to stop the test here.
    ASSERT_TRUE(DataQServiziDemo(obsoleta).isValid());
    // The answer is queued before the call that asks for it. 1 is No, so the check returns false;
    // the 0 queued next is Yes and lets the document go on.
    Ui.RispondiIndice(1);
    EXPECT_FALSE(Modulo->ControllaDestinazioni(QStringLiteral("CL"), conto, Date()));
    Ui.RispondiIndice(0);
    // On the very day it goes out of use the destination still counts, so the question speaks of
    // 3; today, after that day, it speaks of 2.
    EXPECT_TRUE(Modulo->ControllaDestinazioni(QStringLiteral("CL"), conto, GiornoServiziDemo(obsoleta)));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 2);
    EXPECT_EQ(
        Ui.MessaggiPersonalizzati[0].testo,
        QStringLiteral(
            "Attenzione il cliente ha 2 destinazioni e non ne è stata specificata nessuna. Proseguo ?"));
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].predefinito, 1);
    EXPECT_EQ(
        Ui.MessaggiPersonalizzati[1].testo,
        QStringLiteral(
            "Attenzione il cliente ha 3 destinazioni e non ne è stata specificata nessuna. Proseguo ?"));
    // A customer without destinations goes on silently.
    Dimentica();
    // The customer is looked up rather than named, so the test doesn't depend on which account
    // lacks destinations.
    const QString senza =
        Valore(QStringLiteral(
                   "SELECT MIN(IdConto) FROM Clienti C WHERE NOT EXISTS (SELECT 1 FROM Destinazioni D "
                   "WHERE D.IdContoTp = 'CL' AND D.IdConto = C.IdConto)"))
            .toString();
    // No answer is queued: the true result has to come without any question.
    EXPECT_TRUE(Modulo->ControllaDestinazioni(QStringLiteral("CL"), senza, Date()));
    EXPECT_TRUE(Mostrati().isEmpty());
}

// The address is taken from the data set being printed, read through the names of its account
// fields, so the test only changes the query behind it.
TEST_F(ServiziDocumentiDemo, EMailDelleOfferteStampate)
{
    TXSQLDataSet stampa;
    stampa.SetSQLConnection(Connessioni->Azienda.get());
    stampa.SetCommandText(QStringLiteral(
        "SELECT IdClienteTp, IdCliente, IdDestinazione FROM OfferteCliTeste WHERE IdClienteTp = "
        ":Tp AND IdCliente = :Conto"));
    // The data set is closed before its parameters change, otherwise the rows of the previous
    // customer could still be there. It is handed over closed, and the service reads it from
    // there.
    const auto indirizzo = [&](const char *tp, const char *conto) {
        stampa.Close();
        stampa.Params.ParamByName(QStringLiteral("Tp")).SetAsString(QLatin1String(tp));
        stampa.Params.ParamByName(QStringLiteral("Conto")).SetAsString(QLatin1String(conto));
        return Modulo->GetEMailAddressDaStampaDocs(&stampa, QStringLiteral("IdClienteTp"),
                                                   QStringLiteral("IdCliente"), 4);
    };
    // Provisional customers: the ordinary address before the certified one, the certified one
    // when there is no other.
    EXPECT_EQ(indirizzo("CP", "00000023"), QStringLiteral("info2@europalogistica.demo.it"));
    EXPECT_EQ(indirizzo("CP", "00000035"),
              QStringLiteral("padanaimpianti@pec.padanaimpiantielettrici.demo.it"));
    // A customer with its delivery settings for offers.
    EXPECT_EQ(indirizzo("CL", "00000004"), QStringLiteral("offerte@calzaturerizzo.demo.it"));
    // Two customers' offers printed together: nobody.
    stampa.Close();
    stampa.SetCommandText(
        QStringLiteral("SELECT IdClienteTp, IdCliente FROM OfferteCliTeste WHERE IdCliente IN ('00000023', "
                       "'00000035') ORDER BY IdCliente"));
    // An empty result, not the first customer's address: otherwise one customer's offer would go
    // out to the other.
    EXPECT_TRUE(Modulo
                    ->GetEMailAddressDaStampaDocs(&stampa, QStringLiteral("IdClienteTp"),
                                                  QStringLiteral("IdCliente"), 4)
                    .isEmpty());
}

TEST_F(ServiziDocumentiDemo, CodiciPerFatturazioneEVociDiRecupero)
{
    // The German private customer has neither VAT number nor tax code; the French one has a tax
    // code, the Italian accounts both, a general account no country.
    QString errore;
    // This overload returns false and fills the text; the one without the text argument throws an
    // EXError with the same message, as checked next.
    EXPECT_FALSE(
        Modulo->CheckCodicePerFatturazione(QStringLiteral("CL"), QStringLiteral("00002906"), errore));
    EXPECT_EQ(errore, QStringLiteral("Partita IVA e codice fiscale non presenti per il conto CL - 00002906"));
    try {
        Modulo->CheckCodicePerFatturazione(QStringLiteral("CL"), QStringLiteral("00002906"));
        // Reached only if nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "nessun errore";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), errore);
    }
    for (const auto &[tp, conto] :
         {std::pair{"CL", "00002904"}, {"CL", "00000001"}, {"FO", "00000001"}, {"SC", "0609001"}}) {
        // Cleared on each turn, because the failed check above left its message in it and the loop
        // expects an empty text.
        errore.clear();
        EXPECT_TRUE(Modulo->CheckCodicePerFatturazione(QLatin1String(tp), QLatin1String(conto), errore))
            << conto;
        EXPECT_TRUE(errore.isEmpty());
    }

    // The expense-recovery items, the freight also in English.
    EXPECT_EQ(Modulo->LeggiDsVoceRecupero(QStringLiteral("TRA"), 0, QString()),
              QStringLiteral("Spese di trasporto"));
    // The second argument is the language: 4 gives the English text where the item has one. The
    // collection item has none, so the next call with 4 falls back to the Italian description.
    EXPECT_EQ(Modulo->LeggiDsVoceRecupero(QStringLiteral("TRA"), 4, QString()),
              QStringLiteral("Freight charges"));
    EXPECT_EQ(Modulo->LeggiDsVoceRecupero(QStringLiteral("INC"), 4, QString()),
              QStringLiteral("Spese di incasso"));
    EXPECT_EQ(Modulo->LeggiDsVoceRecupero(QStringLiteral("BOL"), 0, QStringLiteral("Bollo")),
              QStringLiteral("Bollo"));
}

} // namespace
