#pragma once
// The rules of the import models' maintenance, without widgets: one model per import type, the
// structure text loaded into the dialog's working parts and written back, the refusals of its save,
// the header line split into fields, and the rules of the data file's field list (names and
// positions unique, sizes above 0, fixed-width fields that do not overlap).

#include <QList>
#include <QString>
#include <QStringList>

class TXDatabase;

// One target of the definition file as the structure dialog lists it.
struct TRigaListaCampi {
    QString Campo;
    QString CampoAssegnato;  // the data-file field, or empty
    bool Obbligatorio = false;
    QString Note;
};

// The structure dialog's working record and lists.
struct TStrutturaImport {
    int FlFormato = 0;
    QString SepDecimale;
    QString SepMigliaia;
    QString FormatoDate;
    QString Separatore;
    int FlIntestazione = 0;
    int FillingZeri = 0;
    QString PathFile;
    QStringList StrutturaFile;  // "name=position|size"
    QStringList ListaSeq;       // the names of StrutturaFile
    QList<TRigaListaCampi> ListaCampi;

    // Position and size of a data-file field as texts (empty when the field is not listed).
    void PosizioneCampo(const QString &nome, QString &posizione, QString &dimensione) const;
    // StrutturaFile replaced, ListaSeq following it.
    void ImpostaStrutturaFile(const QStringList &righe);
};

// The definition file of a type in the customisation folder, else in the models folder; empty when
// neither holds it.
QString PercorsoDefinizioneStruttura(const QString &cartellaCustom, const QString &cartellaModelli, int tipo);

// The structure text and the definition lines into the working parts (associations of targets the
// definition lacks are dropped).
void CaricaStruttura(const QString &testo, const QStringList &definizione, TStrutturaImport &s);
// The structure text, sections and keys in the order the engine reads them; lines end in CR LF.
QString SalvaStruttura(const TStrutturaImport &s);
// The first refusal of "&Salva" (date pattern, decimal separator, a mandatory target without
// field); empty when it may close.
QString ControllaSalvataggioStruttura(const TStrutturaImport &s);

// One field of the data file in the record-structure dialog.
struct TCampoRecord {
    QString Nome;
    int Posizione = 0;
    int Dimensione = 0;
};
// Mode 1: numbered fields of a delimited file; mode 2: fixed width.
QList<TCampoRecord> CampiRecordDaStruttura(const QStringList &struttura, int tipoElab);
// "name=position|size" in position order.
QStringList StrutturaDaCampiRecord(QList<TCampoRecord> campi);
// The first rule the field breaks against the others (its own row not among them); empty when
// none. The overlap is tested in mode 2 only.
QString ControllaCampoRecord(const QList<TCampoRecord> &altri, const TCampoRecord &campo, int tipoElab);

// The models form's save: a type 0 is refused, and so is a second model of a type.
QString ControllaModelloImport(TXDatabase *db, const QString &idModello, int tipo);
