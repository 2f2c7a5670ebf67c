#pragma once
// The totals tables of the fixture company: a header that carries every document type's key and
// the instalment columns, the totals table open as the forms keep it (a keyed client table) with
// its work query, and the records read back as text lines. Triggers count every write, so that a
// recalculation that changes nothing can be seen to post nothing.

#include "ditta_totali_docs.h"

#include "data/client_table.h"
#include "data/query.h"
#include "documents/totals/totali_tabella.h"

#include <QStringList>

struct DittaTotaliTabella : DittaTotaliDocs {
    TXCustomClientDataSet TestaTab;
    TXClientTable Tot;
    TXQuery QTot;

    DittaTotaliTabella()
    {
        for (const char *k : {"KBolleCliT", "KOrdiniCliT", "KOfferteCliT", "KVenditaDettT", "KFattForT",
                              "KBolleForT", "KOrdiniForT", "KFattAutT"})
            TestaTab.FieldDefs.Add(QLatin1String(k), ftInteger);
        TestaTab.FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
        TestaTab.FieldDefs.Add(QStringLiteral("SpeseIncasso"), ftFloat);
        TestaTab.FieldDefs.Add(QStringLiteral("Scadenzario"), ftMemo);
        for (int i = 1; i <= 12; ++i) {
            const QString n = QString::number(i).rightJustified(2, QLatin1Char('0'));
            TestaTab.FieldDefs.Add(QStringLiteral("Scadenza") + n, ftDateTime);
            TestaTab.FieldDefs.Add(QStringLiteral("Rata") + n, ftFloat);
            TestaTab.FieldDefs.Add(QStringLiteral("IdTipoMov") + n, ftString, 3);
        }
        TestaTab.CreateDataSet();
        TestaTab.Append();
        for (int i = 0; i < TestaTab.FieldCount(); ++i) {
            TField *f = TestaTab.Fields().at(i);
            if (f->DataType() == ftInteger)
                f->SetAsInteger(345);
        }
        TestaTab.Post();
        P.DST = &TestaTab;
        QTot.SetDatabase(&Db);
        P.QAppo = &QTot;
        Totali->RifDocumento = QStringLiteral("Fattura 7/2026 del 10/03/2026: ");
        Esegui(QStringLiteral("CREATE TABLE Scritture (Tabella VARCHAR(20), Azione VARCHAR(1));"));
        ApriTotali("FattureCliTot", "KFattCliT");
    }

    // The document type's totals table, open and empty of rows, with its triggers.
    void ApriTotali(const char *tabella, const char *chiave)
    {
        Tot.Close();
        for (const char *azione : {"INSERT", "UPDATE", "DELETE"})
            Esegui(QStringLiteral("CREATE TRIGGER IF NOT EXISTS Conta%1%2 AFTER %2 ON %1 BEGIN "
                                  "INSERT INTO Scritture VALUES ('%1', '%3'); END;")
                       .arg(QLatin1String(tabella), QLatin1String(azione), QLatin1String(azione).left(1)));
        Tot.SetDBConnection(&Db);
        Tot.SetXTableName(QLatin1String(tabella));
        Tot.SetXWhereVuoto(QLatin1String(chiave) + QStringLiteral(" = -1"));
        Tot.Open();
        P.DSTotali = &Tot;
    }

    // The writes counted since the last call ("I3 U1 D0").
    QString Scritture()
    {
        QTot.Close();
        QTot.SetSQL(
            QStringLiteral("SELECT SUM(Azione = 'I') AS I, SUM(Azione = 'U') AS U, SUM(Azione = 'D') AS D "
                           "FROM Scritture"));
        QTot.Open();
        const QString r = QStringLiteral("I%1 U%2 D%3")
                              .arg(QTot.FieldByName(QStringLiteral("I"))->AsInteger())
                              .arg(QTot.FieldByName(QStringLiteral("U"))->AsInteger())
                              .arg(QTot.FieldByName(QStringLiteral("D"))->AsInteger());
        QTot.Close();
        Esegui(QStringLiteral("DELETE FROM Scritture"));
        return r;
    }

    // Every record of the table as "TDC 1 [Codice] i1 i2 i3 | c1 c2 c3 #NumRata", in key order;
    // codes filters by record code.
    QStringList Record(const QString &codici = QString(), const char *tabella = "FattureCliTot")
    {
        QTot.Close();
        QString sql = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabella));
        if (!codici.isEmpty())
            sql += QStringLiteral(" WHERE TipoRecord IN ('%1')")
                       .arg(codici.split(QLatin1Char(' ')).join(QStringLiteral("', '")));
        QTot.SetSQL(sql + QStringLiteral(" ORDER BY TipoRecord, Progressivo"));
        QTot.Open();
        QStringList r;
        auto n = [this](const char *c) {
            const TField *f = QTot.FieldByName(QLatin1String(c));
            return f->IsNull() ? QStringLiteral("null") : QString::number(f->AsFloat(), 'g', 12);
        };
        for (QTot.First(); !QTot.Eof(); QTot.Next()) {
            QString s = QTot.FieldByName(QStringLiteral("TipoRecord"))->AsString() + QLatin1Char(' ') +
                        QTot.FieldByName(QStringLiteral("Progressivo"))->AsString();
            const QString codice = QTot.FieldByName(QStringLiteral("Codice"))->AsString();
            if (!codice.isEmpty())
                s += QStringLiteral(" [") + codice + QLatin1Char(']');
            s += QLatin1Char(' ') + n("Importo1") + QLatin1Char(' ') + n("Importo2") + QLatin1Char(' ') +
                 n("Importo3");
            s += QStringLiteral(" | ") + n("Controvalore1") + QLatin1Char(' ') + n("Controvalore2") +
                 QLatin1Char(' ') + n("Controvalore3");
            const int rata = QTot.FieldByName(QStringLiteral("NumRata"))->AsInteger();
            if (rata != 0)
                s += QStringLiteral(" #") + QString::number(rata);
            r << s;
        }
        QTot.Close();
        return r;
    }

    // The codes and numbers only ("TDC 1").
    QStringList Chiavi(const char *tabella = "FattureCliTot")
    {
        QStringList r;
        for (const QString &s : Record(QString(), tabella))
            r << s.section(QLatin1Char(' '), 0, 1);
        return r;
    }

    // A document as the calculation leaves it: two VAT codes, two accounts, one instalment.
    void FatturaSemplice()
    {
        TKDati_TotaliDocs &d = D();
        d = TKDati_TotaliDocs{};
        Iva(QStringLiteral("22"), 100, 22).ImportoIva = 22;
        Iva(QStringLiteral("10"), 50, 10).ImportoIva = 5;
        Ricavo(QStringLiteral("0701001"), 100);
        Ricavo(QStringLiteral("0701002"), 50);
        d.TotaleMerce = 150;
        d.ImpNetto = {150, 150, 150, 150, 150, 150};
        d.TotaleProdotti = 150;
        d.TotaleImponibile = d.CVTotaleImponibile = 150;
        d.TotaleIva = d.CVTotaleIva = 27;
        d.TotaleDocumento = d.CVTotaleDocumento = 177;
        d.MaxRate = 1;
        d.VRate[0].Importo = d.VRate[0].CVImporto = 177;
        d.VRate[0].Scadenza = EncodeDate(2026, 4, 9);
        Totali->VTTipi[0] = QStringLiteral("RD");
        for (int i = 0; i < d.MaxIva; ++i)
            d.VIva[i].CVImponibile = d.VIva[i].Imponibile, d.VIva[i].CVIva = d.VIva[i].ImportoIva;
        for (int i = 0; i < d.MaxRicavi; ++i)
            d.VRicavi[i].CValore = d.VRicavi[i].Importo;
    }
};
