// The import models' maintenance without widgets: the structure round trip through the dialog's
// working parts, the refusals of its save, the definition's fallback folder, the data file's field
// rules with the overlap of fixed-width fields, and the one-model-per-type rule on a company.

#include "crm/lists/imports/struttura_import.h"

#include "crm/lists/imports/motore_import.h"
#include "ditta_crm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Built once at program start and only read by the tests. It holds a comment, a mandatory target,
// one with empty numeric parts and one with zeros, so the loader meets these forms together.
const QStringList Definizione = RigheDefinizioneImport(
    QStringLiteral("; commento\r\nRagioneSociale=Ragione sociale|1|0|||A|0|50|0|obbligatoria\r\n"
                   "Localita=Località|0|0|||A|||||\r\nEMail=E-mail|0|0|||A|0|0|0|cercata\r\n"));

} // namespace

// The original text can't serve as the expected result, because its last association is dropped on
// load. The test therefore saves once, loads that text and saves again: the two saved texts must
// be equal.
TEST(StrutturaImport, AndataERitornoDelTesto)
{
    // Each [StrutturaFile] value is position|size, so Citta=40|30 starts at 40 and takes 30
    // characters. Each association is target=file field.
    const QString testo = QStringLiteral(
        "[Generale]\r\nFlFormato=1\r\nSepDecimale=,\r\nSepMigliaia=.\r\nFormatoDate=ddmmyyyy\r\nSeparatore=\r\n"
        "FlIntestazione=0\r\nFillingZeri=1\r\nPathFile=/dati/clienti.txt\r\n"
        "[StrutturaFile]\r\nNome=0|40\r\nCitta=40|30\r\nMail=70|40\r\n"
        "[Associazioni]\r\nRagioneSociale=Nome\r\nLocalita=Citta\r\nSconosciuto=Mail\r\n");
    TStrutturaImport s;
    CaricaStruttura(testo, Definizione, s);
    EXPECT_EQ(s.FlFormato, 1);
    EXPECT_EQ(s.FillingZeri, 1);
    EXPECT_EQ(s.ListaSeq, (QStringList{"Nome", "Citta", "Mail"}));
    ASSERT_EQ(s.ListaCampi.size(), 3);  // the comment is not a target
    EXPECT_EQ(s.ListaCampi[0].Campo, QStringLiteral("RagioneSociale"));
    EXPECT_TRUE(s.ListaCampi[0].Obbligatorio);
    EXPECT_EQ(s.ListaCampi[0].Note, QStringLiteral("obbligatoria"));
    EXPECT_EQ(s.ListaCampi[1].CampoAssegnato, QStringLiteral("Citta"));
    // The e-mail target has no association in the text. The Mail field is tied only to a target
    // that the definition lacks, and isn't reassigned.
    EXPECT_EQ(s.ListaCampi[2].CampoAssegnato, QString());
    QString pos, dim;
    // Position and size come back as the text held in the structure, through the two output
    // arguments.
    s.PosizioneCampo(QStringLiteral("Citta"), pos, dim);
    EXPECT_EQ(pos, QStringLiteral("40"));
    EXPECT_EQ(dim, QStringLiteral("30"));

    // Written back, the association of a target the definition lacks is gone; read again, the
    // same parts.
    const QString scritto = SalvaStruttura(s);
    EXPECT_FALSE(scritto.contains(QStringLiteral("Sconosciuto")));
    EXPECT_TRUE(scritto.startsWith(QStringLiteral("[Generale]\r\nFlFormato=1\r\nSepDecimale=,\r\n")));
    TStrutturaImport di_nuovo;
    CaricaStruttura(scritto, Definizione, di_nuovo);
    EXPECT_EQ(SalvaStruttura(di_nuovo), scritto);
    // The engine reads what the dialog writes.
    TListaCampiImport campi;
    TConfigImportGenerale g;
    CaricaModelloDaTesti(scritto, Definizione, campi, g);
    // Only the associated targets reach the engine, so the e-mail one is left out. The second is
    // Localita, read from Citta at position 40.
    ASSERT_EQ(campi.size(), 2);
    EXPECT_EQ(campi[1].SpzCampoSEQ, 40);

    // Junk: defaults, never a crash.
    CaricaStruttura(QStringLiteral("\x01\x02[=]\r\n=\r\n[StrutturaFile\r\n"), Definizione, s);
    // The structure still held format 1 from the first load, so a 0 here also shows that loading
    // resets the previous values.
    EXPECT_EQ(s.FlFormato, 0);
}

// One message is returned at a time, the first that applies, so each step mends one thing and
// expects the next refusal. Loading an empty text leaves date format and decimal separator unset,
// which gives the starting point.
TEST(StrutturaImport, RifiutiDelSalvaNellOrdine)
{
    TStrutturaImport s;
    CaricaStruttura(QString(), Definizione, s);
    EXPECT_EQ(ControllaSalvataggioStruttura(s), QStringLiteral("E' necessario specificare il formato delle date"));
    s.FormatoDate = QStringLiteral("dd/mm/yyyy");
    EXPECT_EQ(ControllaSalvataggioStruttura(s), QStringLiteral("E' necessario specificare il separatore dei decimali"));
    s.SepDecimale = QStringLiteral(",");
    EXPECT_EQ(ControllaSalvataggioStruttura(s),
              QStringLiteral("Attenzione il campo RagioneSociale è obbligatorio e deve essere associato"));
    // RagioneSociale is the one mandatory target of the definition, so associating it is enough
    // for the save to pass.
    s.ListaCampi[0].CampoAssegnato = QStringLiteral("Nome");
    EXPECT_EQ(ControllaSalvataggioStruttura(s), QString());
}

// The definition is looked for by import type. With no file in either folder the answer is an
// empty path, not the place where the file would be.
TEST(StrutturaImport, DefinizioneNellaCartellaDeiModelli)
{
    QTemporaryDir custom, modelli;
    EXPECT_EQ(PercorsoDefinizioneStruttura(custom.path(), modelli.path(), 1), QString());
    // The subfolder must exist first, since opening a file for writing doesn't create its parent
    // folders.
    QDir().mkpath(modelli.filePath(QStringLiteral("Lirra")));
    QFile f(modelli.filePath(QStringLiteral("Lirra/Lead.xdef")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file stays empty: finding it is enough, its content isn't needed to return the path.
    f.close();
    EXPECT_EQ(PercorsoDefinizioneStruttura(custom.path(), modelli.path(), 1), f.fileName());
    // Types 2 and 0 don't borrow the file of type 1.
    EXPECT_EQ(PercorsoDefinizioneStruttura(custom.path(), modelli.path(), 2), QString());
    EXPECT_EQ(PercorsoDefinizioneStruttura(custom.path(), modelli.path(), 0), QString());
}

TEST(StrutturaImport, RegoleDeiCampiDelRecord)
{
    // Parts that aren't numbers don't drop the field: Prov=x|y stays in the list at position 0.
    const QList<TCampoRecord> campi = CampiRecordDaStruttura({"Nome=0|10", "Citta=10|5", "Prov=x|y"}, 2);
    ASSERT_EQ(campi.size(), 3);
    EXPECT_EQ(campi[2].Posizione, 0);
    // In mode 1 the size is ignored and read as 0, even when the text gives 10.
    EXPECT_EQ(CampiRecordDaStruttura({"Nome=3|10"}, 1)[0].Dimensione, 0);
    // In mode 2 these two fields occupy characters 0 to 9 and 10 to 14.
    const QList<TCampoRecord> altri{{"Nome", 0, 10}, {"Citta", 10, 5}};
    // Names are compared without case. An equal start gets its own message before the overlap is
    // considered. Prov at 12 starts inside Citta and at 5 falls inside Nome, while 15 is the first
    // free position and passes. In mode 1 neither size nor overlap counts, so 12 with size 0 is
    // accepted.
    const struct {
        TCampoRecord c;
        int modo;
        const char *errore;
    } casi[] = {
        {{"", 20, 1}, 2, "E' necessario inserire il nome del campo"},
        {{"nome", 20, 1}, 2, "Nome del campo già definito"},
        {{"A=B", 20, 1}, 2, "Nome del campo non valido"},
        {{"Prov", -1, 1}, 2, "Posizione campo non valida"},
        {{"Prov", 10, 1}, 2, "Posizione già assegnata"},
        {{"Prov", 20, 0}, 2, "Dimensione campo non valida"},
        {{"Prov", 12, 4}, 2, "Limiti del campo non validi (posizione/dimensione)"},
        {{"Prov", 5, 2}, 2, "Limiti del campo non validi (posizione/dimensione)"},
        {{"Prov", 15, 2}, 2, ""},
        {{"Prov", 12, 0}, 1, ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ControllaCampoRecord(altri, c.c, c.modo), QString::fromUtf8(c.errore)) << c.c.Nome.toStdString();
    // Its own size changed: valid as long as it stays out of the next field.
    EXPECT_EQ(ControllaCampoRecord({{"Citta", 10, 5}}, {"Nome", 0, 8}, 2), QString());
    // Size 11 from position 0 reaches character 10, where Citta starts. The list passed in leaves
    // out the field being edited, which would otherwise clash with itself.
    EXPECT_EQ(ControllaCampoRecord({{"Citta", 10, 5}}, {"Nome", 0, 11}, 2),
              QStringLiteral("Limiti del campo non validi (posizione/dimensione)"));
    // The fields are written by position, not in the order of the list.
    EXPECT_EQ(StrutturaDaCampiRecord({{"B", 10, 5}, {"A", 0, 10}}), (QStringList{"A=0|10", "B=10|5"}));
}

// The rule compares the model with the others, so L01 may keep type 1 but can't take type 2, which
// belongs to another model. Type 0 means that none was chosen and is refused before the type is
// searched for.
TEST(StrutturaImport, UnModelloPerTipo)
{
    DittaCRM ditta;
    ditta.Esegui(QStringLiteral("INSERT INTO xcom_ImModelli (IdModello, FlTipoImport) VALUES ('L01', 1), ('X''1', 2);"));
    EXPECT_EQ(ControllaModelloImport(&ditta.Db, QStringLiteral("N01"), 0), QStringLiteral("Inserire il tipo di importazione"));
    EXPECT_EQ(ControllaModelloImport(&ditta.Db, QStringLiteral("N01"), 1),
              QStringLiteral("Tipo modello non valido. Può esistere solo un modello per tipo di importazione"));
    EXPECT_EQ(ControllaModelloImport(&ditta.Db, QStringLiteral("L01"), 1), QString());
    EXPECT_EQ(ControllaModelloImport(&ditta.Db, QStringLiteral("L01"), 2),
              QStringLiteral("Tipo modello non valido. Può esistere solo un modello per tipo di importazione"));
    // The code holds an apostrophe, so this passes only if the query escapes it and still
    // recognises the model as itself.
    EXPECT_EQ(ControllaModelloImport(&ditta.Db, QStringLiteral("X'1"), 2), QString());
    EXPECT_EQ(ControllaModelloImport(&ditta.Db, QStringLiteral("N01"), 50), QString());
}
