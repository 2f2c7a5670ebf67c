#pragma once
// The VAT summary's fixture: the totals company with VAT codes of each gift and settlement kind, a
// totals header with its ten numbered VAT lines, and a line class that a customised build could
// register in place of the summary's own.

#include "data/campi.h"
#include "data/client_dataset.h"
#include "ditta_totali_docs.h"
#include "documents/totals/riepilogo_iva.h"

class RiepilogoIvaRigaSostituta : public TXIvaTotDoc {
    Q_OBJECT

public:
    Q_INVOKABLE explicit RiepilogoIvaRigaSostituta(QObject *owner = nullptr) : TXIvaTotDoc(owner) {}
};

struct DittaRiepilogoIva : DittaTotaliDocs {
    // The totals header: IdIvaNN, ImponibileNN, IvaNN for NN 01 to 10 and the three totals.
    TXCustomClientDataSet TestaTotali;

    DittaRiepilogoIva()
    {
        Esegui(QStringLiteral(
            "INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Iva 22%', 22);\n"
            "INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('10', 'Iva 10%', 10);\n"
            "INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlOmaggio) VALUES ('O1', 'Omaggio imponibile', 22, 1);\n"
            "INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlOmaggio) VALUES ('O2', 'Omaggio Iva a carico', 22, 2);\n"
            "INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlLiquidazione) VALUES ('SP', 'Scissione', 22, 2);"));
        for (int i = 1; i <= 10; ++i) {
            const QString nn = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            TestaTotali.FieldDefs.Add(QStringLiteral("IdIva") + nn, ftString, 3);
            TestaTotali.FieldDefs.Add(QStringLiteral("Imponibile") + nn, ftFloat);
            TestaTotali.FieldDefs.Add(QStringLiteral("Iva") + nn, ftFloat);
        }
        TestaTotali.FieldDefs.Add(QStringLiteral("TotImponibile"), ftFloat);
        TestaTotali.FieldDefs.Add(QStringLiteral("TotIva"), ftFloat);
        TestaTotali.FieldDefs.Add(QStringLiteral("TotDocumento"), ftFloat);
        TestaTotali.CreateDataSet();
    }

    // The header with its lines (code, taxable, VAT) and totals.
    struct RigaRiepilogo {
        const char *IdIva;
        double Imponibile;
        double Iva;
    };
    void TestaRiepilogo(const std::vector<RigaRiepilogo> &righe, double totImponibile, double totIva,
                        double totDocumento = 0)
    {
        if (TestaTotali.RecordCount() == 0)
            TestaTotali.Append();
        else
            TestaTotali.Edit();
        for (int i = 0; i < 10; ++i) {
            const QString nn = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            const bool c = i < int(righe.size());
            TestaTotali.FieldByName(QStringLiteral("IdIva") + nn)->SetAsString(c ? QLatin1String(righe[i].IdIva) : QString());
            TestaTotali.FieldByName(QStringLiteral("Imponibile") + nn)->SetAsFloat(c ? righe[i].Imponibile : 0);
            TestaTotali.FieldByName(QStringLiteral("Iva") + nn)->SetAsFloat(c ? righe[i].Iva : 0);
        }
        TestaTotali.FieldByName(QStringLiteral("TotImponibile"))->SetAsFloat(totImponibile);
        TestaTotali.FieldByName(QStringLiteral("TotIva"))->SetAsFloat(totIva);
        TestaTotali.FieldByName(QStringLiteral("TotDocumento"))->SetAsFloat(totDocumento);
        TestaTotali.Post();
    }
    // A summary's lines as "code imponibile/imposta" texts.
    static QStringList RigheRiepilogo(const TXElencoIvaTotDoc &e)
    {
        QStringList r;
        for (int i = 0; i < e.GetNumAliquote(); ++i) {
            const TXIvaTotDoc &l = *e.GetAliquotaDoc(i);
            r << QStringLiteral("%1 %2/%3").arg(l.FIdIva).arg(l.FImponibile, 0, 'f', 2).arg(l.FImposta, 0, 'f', 2);
        }
        return r;
    }
};
