/*
 * Runs the import of TDMISFvb on staged device documents, with the services around it replaced by
 * recording or adjustable ones. A test fills the FVTMP tables through TestaDisp, RigoDisp and
 * DettDisp, calls Importa, then looks at the logs of Gen and Bas, at the tables through Valore and
 * Righe, and at the messages through Testi. The generator class and the registries are registered
 * for the whole process, so the constructor installs the test versions before Fvb is created and
 * the destructor puts the usual state back.
 */
#pragma once
// A temporary company for the sales-force documents import: the generator with steps of the
// tests' own (they number, link the rows to their head and say what they were asked), the document
// services with the product-duration answers set by the test, the stock module with unit factors
// set by the test, lots made by the registries; an agent with a vehicle, warehouses, products,
// lots and causals; helpers that stage device documents.
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "data/client_table.h"
#include "data/utente_corrente.h"
#include "ditta_erp.h"
#include "documents/sales/generatore/genera_documenti.h"
#include "documents/services/dmis_bas.h"
#include "erp/salesforce/dmis_fvb.h"
#include "ui/forms/messaggi.h"
#include "warehouse/stock/dmib_mag.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

// The sales kinds DDT, FAT, ORC and OFC share the helpers Testa and Rigo, while MAG numbers its
// heads and links its rows by itself. Each check and update step accepts, so the one refusal a
// test can cause here is that of RifiutaNumero.
class TGeneraFvbProva : public TDMIGeneraDocumenti
{
    Q_OBJECT

  public:
    // The class is registered through its metaobject, and Qt can construct an object that way only
    // with an invokable constructor.
    Q_INVOKABLE explicit TGeneraFvbProva(QObject *owner = nullptr) : TDMIGeneraDocumenti(owner) {}

    // The log of steps in call order, against which a test checks both what was asked and when.
    QStringList Passi;
    int RifiutaNumero = -1; // the head of this number is refused by its completion
    int Prossimo = 500;     // the number given to a head that has none
    // Stock movements count apart from the sales documents, so the two series don't disturb each
    // other.
    int ProssimoMag = 70;

    // Numbers a head and builds its reference. With series 1 and number 0 the first head gets 500,
    // RifDoc becomes "1/500" and the log gains "testa 1/500"; the next unnumbered head gets 501. A
    // head that already has a number keeps it.
    bool Testa(TDataSet *t, QString &RifDoc)
    {
        TField *n = t->FieldByName(QStringLiteral("Numero"));
        // Tested before numbering and logging, so a refused head uses up no number and leaves no
        // step behind.
        if (n->AsInteger() == RifiutaNumero)
            return false;
        if (n->AsInteger() == 0)
            n->SetAsInteger(Prossimo++);
        RifDoc = t->FieldByName(QStringLiteral("Serie"))->AsString() + QLatin1Char('/') + n->AsString();
        Passi << QStringLiteral("testa ") + RifDoc;
        return true;
    }
    // Links a row to its head by copying the key, which must have the same column name in both
    // datasets.
    bool Rigo(TDataSet *t, TDataSet *r, const char *chiave)
    {
        r->FieldByName(QLatin1String(chiave))
            ->SetAsVariant(t->FieldByName(QLatin1String(chiave))->AsVariant());
        return true;
    }
    bool Dettaglio(TDataSet *d)
    {
        // Lot and variant are joined without a separator, since a detail is expected to carry one
        // or the other. Type 0, lot L1, no variant and quantity 3 give "dettaglio 0 L1 3"; with
        // neither, two spaces stand side by side.
        Passi << QStringLiteral("dettaglio %1 %2 %3")
                     .arg(d->FieldByName(QStringLiteral("FlTipoDocumento"))->AsString(),
                          d->FieldByName(QStringLiteral("IdLotto"))->AsString() +
                              d->FieldByName(QStringLiteral("IdVariante"))->AsString(),
                          d->FieldByName(QStringLiteral("Quantita"))->AsString());
        return true;
    }
    // Changes no data: the log entry alone shows that the head's update was reached for this kind.
    bool Aggiorna(const char *kind)
    {
        Passi << QStringLiteral("aggiorna testa ") + QLatin1String(kind);
        return true;
    }

    bool CompletaTestaDDT(TDataSet *t, TDataSet *, QString &RifDoc, bool) override
    {
        return Testa(t, RifDoc);
    }
    bool ControllaTestaDDT(TDataSet *) override { return true; }
    // The key column is what differs between the sales kinds; the other overrides of this group
    // ignore the arguments they leave unnamed.
    bool CompletaRigoDDT(TDataSet *t, TDataSet *r, bool) override { return Rigo(t, r, "KBolleCliT"); }
    bool ControllaRigoDDT(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiTestaDDT(TDataSet *) override { return Aggiorna("DDT"); }
    bool AggiornaDatiRigheDDT(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiDettagliDDT(TDataSet *, TDataSet *, TDataSet *d) override { return Dettaglio(d); }

    bool CompletaTestaFAT(TDataSet *t, TDataSet *, QString &RifDoc, bool) override
    {
        return Testa(t, RifDoc);
    }
    bool ControllaTestaFAT(TDataSet *, bool) override { return true; }
    bool CompletaRigoFAT(TDataSet *t, TDataSet *r, bool) override { return Rigo(t, r, "KFattCliT"); }
    bool ControllaRigoFAT(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiTestaFAT(TDataSet *) override { return Aggiorna("FAT"); }
    bool AggiornaDatiRigheFAT(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiDettagliFAT(TDataSet *, TDataSet *, TDataSet *d) override { return Dettaglio(d); }

    bool CompletaTestaORC(TDataSet *t, TDataSet *, QString &RifDoc, bool) override
    {
        return Testa(t, RifDoc);
    }
    bool ControllaTestaORC(TDataSet *) override { return true; }
    bool CompletaRigoORC(TDataSet *t, TDataSet *r, bool) override { return Rigo(t, r, "KOrdiniCliT"); }
    bool ControllaRigoORC(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiTestaORC(TDataSet *) override { return Aggiorna("ORC"); }
    bool AggiornaDatiRigheORC(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiDettagliORC(TDataSet *, TDataSet *, TDataSet *d) override { return Dettaglio(d); }

    bool CompletaTestaOFC(TDataSet *t, TDataSet *, QString &RifDoc, bool) override
    {
        return Testa(t, RifDoc);
    }
    bool ControllaTestaOFC(TDataSet *) override { return true; }
    bool CompletaRigoOFC(TDataSet *t, TDataSet *r, bool) override { return Rigo(t, r, "KOfferteCliT"); }
    bool ControllaRigoOFC(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiTestaOFC(TDataSet *) override { return Aggiorna("OFC"); }
    bool AggiornaDatiRigheOFC(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiDettagliOFC(TDataSet *, TDataSet *, TDataSet *d) override { return Dettaglio(d); }

    // Overwrites year and protocol whatever the head held, so the first movement is "2024/70" and
    // the next "2024/71". RifiutaNumero has no effect here.
    bool CompletaTestaMAG(TDataSet *t, TDataSet *, QString &RifDoc, bool) override
    {
        t->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(2024);
        t->FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(ProssimoMag++);
        RifDoc = QStringLiteral("2024/") + t->FieldByName(QStringLiteral("Protocollo"))->AsString();
        Passi << QStringLiteral("testa ") + RifDoc;
        return true;
    }
    bool ControllaTestaMAG(TDataSet *) override { return true; }
    bool CompletaRigoMAG(TDataSet *t, TDataSet *r) override
    {
        // A stock row is tied to its head by year and protocol rather than by a single key, and
        // repeats the head's causal and date.
        for (const char *c : {"Esercizio", "Protocollo", "IdCausale", "DataMovimento"})
            r->FieldByName(QLatin1String(c))->SetAsVariant(t->FieldByName(QLatin1String(c))->AsVariant());
        return true;
    }
    // Logs causal and product, for example "controllo rigo TRA VINO", so a test can see which
    // causal each row was given.
    bool ControllaRigoMAG(TDataSet *, TDataSet *r) override
    {
        Passi << QStringLiteral("controllo rigo %1 %2")
                     .arg(r->FieldByName(QStringLiteral("IdCausale"))->AsString(),
                          r->FieldByName(QStringLiteral("IdProdotto"))->AsString());
        return true;
    }
    bool AggiornaDatiTestaMAG(TDataSet *) override { return Aggiorna("MAG"); }
    bool AggiornaDatiRigheMAG(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiDettagliMAG(TDataSet *, TDataSet *, TDataSet *d) override { return Dettaglio(d); }
};

// The document services with the customer's subjection to the duration rules set by the test, and
// the payment derivation recorded.
class TBasFvbProva : public TDMISBas
{
  public:
    using TDMISBas::TDMISBas;
    // Counts only for customers with country code XX; for the others the answer is false whatever
    // its value.
    bool Soggetto = true;
    QStringList Pagamenti;
    bool ProdottiAA_ClienteSoggetto(const QString &, int, const QString &IdIsoCli) override
    {
        return IdIsoCli == QLatin1String("XX") && Soggetto;
    }
    // Keeps the head's FlDurata as it stands at the moment of the call and derives no payment.
    void ProdottiAA_CalcolaPagamento(TDataSet *Testa, bool) override
    {
        Pagamenti << Testa->FieldByName(QStringLiteral("FlDurata"))->AsString();
    }
};

// The stock module with the units' factors the test gives ("PRODOTTO|UM"); a unit without one
// cannot be converted.
class TMagFvbProva : public TDMIBMag
{
  public:
    using TDMIBMag::TDMIBMag;
    // A factor multiplies the quantity: with "VINO|PZ" set to 6, a quantity of 2 becomes 12. The
    // key must match product and unit exactly.
    QHash<QString, double> Fattori;
    bool ConvQuantitaProdotto(const QString &IdProdotto, const QString &IdUM, double, double &Quantita,
                              bool) override
    {
        // A missing pair reports failure and leaves Quantita as it was, which differs from a
        // factor of 1.
        const auto f = Fattori.constFind(IdProdotto + QLatin1Char('|') + IdUM);
        if (f == Fattori.constEnd())
            return false;
        Quantita *= *f;
        return true;
    }
};

// Lots made by the registries, posted into the table given; Rifiuta refuses them.
class TRegistriFvb : public IServiziRegistri
{
  public:
    // Checked before Append, so a refused lot leaves the table untouched.
    bool Rifiuta = false;
    bool MBASTestProdotto(int, const QString &) override { return true; }
    bool InserisciNuovoLotto(TDataSet *TabLotti, const QString &IdProdotto, const QString &IdLotto,
                             const QString &FlTipoLotto, int FlTipoDocumento, TDateTime, TDateTime,
                             bool) override
    {
        if (Rifiuta)
            return false;
        // The row is posted into the caller's dataset, which must be open and have these four
        // columns. The two dates passed in are not stored.
        TabLotti->Append();
        TabLotti->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(IdProdotto);
        TabLotti->FieldByName(QStringLiteral("IdLotto"))->SetAsString(IdLotto);
        TabLotti->FieldByName(QStringLiteral("FlTipoLotto"))->SetAsString(FlTipoLotto);
        TabLotti->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(FlTipoDocumento);
        TabLotti->Post();
        return true;
    }
};

struct DittaFvbDocumenti : DittaErp {
    // Owner handed to Bas and Mag. The destructor deletes both by hand while this member still
    // exists.
    QObject Proprietario;
    std::unique_ptr<TDMISFvb> Fvb;
    // Obtained from the shared instance and not owned by the fixture: the destructor lets it go
    // through RilasciaIstanza instead of deleting it.
    TGeneraFvbProva *Gen = nullptr;
    TBasFvbProva *Bas = nullptr;
    TMagFvbProva *Mag = nullptr;
    // Installed by address, so it has to be uninstalled before this member is destroyed.
    TRegistriFvb Registri;

    DittaFvbDocumenti()
    {
        // The order matters: an instance left from before is released, then the test class is
        // registered, and only then is the instance requested. Otherwise Instance could return an
        // object of another class and the cast below would be wrong.
        TDMIGeneraDocumenti::RilasciaIstanza();
        RegistraClasseKP7DataModule(QStringLiteral("TDMIGENERADOCUMENTI"), TGeneraFvbProva::staticMetaObject);
        Gen = static_cast<TGeneraFvbProva *>(TDMIGeneraDocumenti::Instance());
        Gen->SetDatabase(&Db);
        Bas = new TBasFvbProva(&Proprietario);
        Bas->SetDatabase(&Db);
        Mag = new TMagFvbProva(&Proprietario);
        Mag->SetDatabase(&Db);
        InstallaServiziRegistri(&Registri);
        Fvb.reset(CreaDataModule<TDMISFvb>(nullptr));
        Fvb->SetDatabase(&Db);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SFVT"), QStringLiteral("SFVR")});
        // Three days after the default date of the staged heads, so a test can tell the working
        // date from the document date.
        UtenteCorrente().Data = DataDaQDate(QDate(2024, 3, 8));
        // The three agents cover the cases: A01 has a vehicle and a collection account, A02 a
        // vehicle only, A03 neither.
        Esegui(QStringLiteral("INSERT INTO FVAgenti (IdAgente, IdAutomezzo, IdContoIncassi) VALUES ('A01', "
                              "'FURGONE1', 'C5800'), "
                              "('A02', 'FURGONE2', ''), ('A03', '', '')"));
        // Through their vehicles A01 leads to warehouse 3 and A02 to warehouse 4, while A03 leads
        // to none.
        Esegui(QStringLiteral(
            "INSERT INTO FVAutomezzi (IdAutomezzo, IdMagazzino) VALUES ('FURGONE1', 3), ('FURGONE2', 4)"));
        // Only A01 has a causal, and only for type 0; other agents and types find no row here.
        Esegui(QStringLiteral(
            "INSERT INTO FVAgentiCausali (IdAgente, FlTipoDocumento, IdCausale) VALUES ('A01', 0, 'BV')"));
        Esegui(QStringLiteral(
            "INSERT INTO FVClienti (IdConto, IdDestinazione, IdUG) VALUES ('C0000077', 2, 'guid-77')"));
        // One product for each case: VINO and OLIO are managed by lots, MAGLIA by variants, D2 and
        // D3 have a duration flag of 2 and 3, and ACQUA and D0 have no flag set.
        Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, FlGesLotti, FlGesVarianti, FlDurata) VALUES "
                              "('ACQUA', 0, 0, 0), "
                              "('VINO', 1, 0, 0), ('OLIO', 1, 0, 0), ('MAGLIA', 0, 1, 0), ('D0', 0, 0, 0), "
                              "('D2', 0, 0, 2), ('D3', 0, 0, 3)"));
        // OLIO is managed by lots but has none yet, so a lot staged for it is always unknown at
        // first.
        Esegui(
            QStringLiteral("INSERT INTO Lotti (IdProdotto, IdLotto) VALUES ('VINO', 'L1'), ('VINO', 'L2')"));
        // TRA names TRB as its counterpart, whereas TRB and CAR name none.
        Esegui(QStringLiteral(
            "INSERT INTO CausaliMagaz (IdCausale, FlClasse, IdContropartita) VALUES ('TRA', 4, 'TRB'), "
            "('TRB', 4, ''), ('CAR', 1, '')"));
        ConfigN(QStringLiteral("SFVB"), QStringLiteral("01"),
                QStringLiteral(
                    "IdDivisa=EUR\nMaxAbbuono=1\nIdTipoRicavo=R1\nIdContoRicavo=58001\nTipoRigoResoScarto=7\n"
                    "IdTipoTrasporto=2"));
        // The warehouses differ on purpose from one setting to the next: 1 and 9 here, 2 for SFVR,
        // 3 and 4 on the vehicles. The number found in a result therefore tells which setting
        // supplied it.
        ConfigN(QStringLiteral("SFVT"), QStringLiteral("01"),
                QStringLiteral("IdMagazzino=1\nIdMagazzinoScarti=9"));
        ConfigN(QStringLiteral("SFVR"), QStringLiteral("01"), QStringLiteral("IdMagazzino=2"));
        ConfigN(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("IdLottoBase=BASE"));
    }
    ~DittaFvbDocumenti() override
    {
        // The import module goes first, while the registries, Mag, Bas and the generator still
        // exist.
        Fvb.reset();
        InstallaServiziRegistri(nullptr);
        delete Mag;
        delete Bas;
        // The test instance is released before the usual class is registered again, so a later
        // request for the generator starts from that class.
        TDMIGeneraDocumenti::RilasciaIstanza();
        RegistraClasseKP7DataModule(QStringLiteral("TDMIGENERADOCUMENTI"),
                                    TDMIGeneraDocumenti::staticMetaObject);
    }

    // Replaces a row as Config does, but for any configuration number. Options are passed with
    // plain newlines, which are stored as CR LF.
    void ConfigN(const QString &modulo, const QString &numero, const QString &opzioni)
    {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '%2'")
                   .arg(modulo, numero));
        Esegui(QStringLiteral(
                   "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '%2', '%3')")
                   .arg(modulo, numero, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        if (ConfigDitta)
            ConfigDitta->Clear();
    }

    // A staged head of device D01 (series 1, year 2024, 5 March 2024 at 10.30, customer C001) with
    // the columns given ("Colonna=valore SQL" pairs).
    void TestaDisp(int k, int tipo, const QString &numero, const QStringList &altre = {},
                   const QString &disp = QStringLiteral("D01"))
    {
        QStringList colonne{
            QStringLiteral("IdDispositivo"), QStringLiteral("KDocumentoT"), QStringLiteral("FlTipoDocumento"),
            QStringLiteral("Anno"),          QStringLiteral("Serie"),       QStringLiteral("Numero"),
            QStringLiteral("DataDocumento"), QStringLiteral("IdCliente"),   QStringLiteral("IdClienteTp")};
        // Values pair with the column names by position, so a column added above needs its value
        // at the same place here. They are SQL text, which is why strings carry their own quotes.
        QStringList valori{QLatin1Char('\'') + disp + QLatin1Char('\''),
                           QString::number(k),
                           QString::number(tipo),
                           QStringLiteral("'2024'"),
                           QStringLiteral("'1'"),
                           QLatin1Char('\'') + numero + QLatin1Char('\''),
                           QStringLiteral("'2024-03-05 10:30:00'"),
                           QStringLiteral("'C001'"),
                           QStringLiteral("'CL'")};
        // Runs after the defaults are in place, so that a pair given by the test can replace one
        // of them.
        Aggiungi(colonne, valori, altre);
        Esegui(QStringLiteral("INSERT INTO FVTMPDocumentiT (%1) VALUES (%2)")
                   .arg(colonne.join(QLatin1Char(',')), valori.join(QLatin1Char(','))));
    }
    // Stages a row under the head whose key is testa; device and key must both match those given
    // to TestaDisp. The unit is PZ unless altre changes it.
    void RigoDisp(int k, int testa, const QString &prodotto, double qta, double qtaDoc, double prezzo = 2.5,
                  const QStringList &altre = {}, const QString &disp = QStringLiteral("D01"))
    {
        // Quantities and price go through QString::number, which keeps six significant digits:
        // 1.2345678 would be stored as 1.23457.
        QStringList colonne{
            QStringLiteral("IdDispositivo"), QStringLiteral("KDocumentoR"), QStringLiteral("KDocumentoT"),
            QStringLiteral("IdProdotto"),    QStringLiteral("Descrizione"), QStringLiteral("IdUm"),
            QStringLiteral("Quantita"),      QStringLiteral("QuantitaDoc"), QStringLiteral("Prezzo")};
        QStringList valori{QLatin1Char('\'') + disp + QLatin1Char('\''),
                           QString::number(k),
                           QString::number(testa),
                           QLatin1Char('\'') + prodotto + QLatin1Char('\''),
                           QStringLiteral("'Descrizione ") + prodotto + QLatin1Char('\''),
                           QStringLiteral("'PZ'"),
                           QString::number(qta),
                           QString::number(qtaDoc),
                           QString::number(prezzo)};
        Aggiungi(colonne, valori, altre);
        Esegui(QStringLiteral("INSERT INTO FVTMPDocumentiR (%1) VALUES (%2)")
                   .arg(colonne.join(QLatin1Char(',')), valori.join(QLatin1Char(','))));
    }
    // Stages a lot detail under the row whose key is rigo, on the same device. An apostrophe in
    // the lot is doubled here, so the caller passes the plain code.
    void DettDisp(int k, int rigo, const QString &lotto, double qta, double qtaDoc,
                  const QString &disp = QStringLiteral("D01"))
    {
        Esegui(QStringLiteral(
                   "INSERT INTO FVTMPDocumentiD (IdDispositivo, KDocumentoD, KDocumentoR, IdLotto, Quantita, "
                   "QuantitaDoc) VALUES ('%1', %2, %3, '%4', %5, %6)")
                   .arg(disp)
                   .arg(k)
                   .arg(rigo)
                   .arg(QString(lotto).replace(QLatin1Char('\''), QStringLiteral("''")))
                   .arg(qta)
                   .arg(qtaDoc));
    }
    // Merges "Colonna=valore" pairs into the two parallel lists. Starting from Serie with '1', the
    // pair "Serie='2'" replaces the value, while a column not yet listed is appended to both
    // lists. Each pair needs an equals sign.
    static void Aggiungi(QStringList &colonne, QStringList &valori, const QStringList &altre)
    {
        for (const QString &a : altre) {
            // Splits at the first equals sign, so the value may contain others.
            const qsizetype i = a.indexOf(QLatin1Char('='));
            const QString c = a.left(i);
            // The match is case-sensitive: a default column is replaced only if its name is
            // spelled exactly as in the list.
            const qsizetype gia = colonne.indexOf(c);
            if (gia >= 0)
                valori[gia] = a.mid(i + 1);
            else
                colonne << c, valori << a.mid(i + 1);
        }
    }

    // The agent comes first here but second in the service's call, so the two arguments swap
    // places.
    bool Importa(const QString &agente = QStringLiteral("A01"), const QString &disp = QStringLiteral("D01"))
    {
        return Fvb->EseguiImportazioneDocumenti(disp, agente);
    }
    // First column of the first row, or an invalid QVariant when the query returns no row, which a
    // test can tell apart from a zero.
    QVariant Valore(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // Each row of the result as its columns joined by "|".
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            // A NULL turns into empty text, so A, NULL and 3 give "A||3", the same as with an
            // empty string in the middle.
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
    // Returned as std::string so that GoogleTest can print the messages shown when an assertion
    // fails.
    std::string Testi() const { return Mostrati().join(QLatin1Char('\n')).toStdString(); }
};
