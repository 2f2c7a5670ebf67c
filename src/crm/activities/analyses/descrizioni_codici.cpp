#include "crm/activities/analyses/descrizioni_codici.h"

#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/sql_testo.h"

#include <QLineEdit>

QString SQLDescrizioneCodice(const QString &tabella, const QString &chiave, const QString &descrizione,
                             const QString &codice, bool numerico)
{
    QString letterale;
    if (numerico) {
        bool ok = false;
        const qint64 n = codice.trimmed().toLongLong(&ok);
        if (!ok || n == 0)
            return {};
        letterale = QString::number(n);
    } else {
        if (codice.trimmed().isEmpty())
            return {};
        letterale = QuotedStrN(codice.trimmed());
    }
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ").arg(descrizione, tabella, chiave) + letterale;
}

QString SQLDescrizioneConto(const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    if (IdConto.trimmed().isEmpty())
        return {};
    QString s = QStringLiteral("SELECT RagioneSociale FROM vXCOM_Anagrafiche WHERE IdConto = ") +
                QuotedStrN(IdConto.trimmed()) + QStringLiteral(" AND IdDestinazione = ") +
                QString::number(IdDestinazione < 0 ? 0 : IdDestinazione);
    const QString tipo = IdContoTp.trimmed();
    if (!tipo.isEmpty() && tipo != QLatin1String("ZZ"))
        s += QStringLiteral(" AND IdContoTp = ") + QuotedStrN(tipo);
    return s + QStringLiteral(" ORDER BY IdContoTp");
}

QString SQLDescrizioneUtenteRisorsa(int FlTipo, int IdOperatore)
{
    if (IdOperatore == 0)
        return {};
    return QStringLiteral("SELECT DsOperatore FROM vXCOM_UteRis WHERE IdOperatore = ") + QString::number(IdOperatore) +
           QStringLiteral(" AND FlTipo = ") + QString::number(FlTipo == 1 ? 1 : 0);
}

void TDescrizioniCodici::Aggiungi(QLineEdit *box, const QStringList &campi, TIstruzione istruzione)
{
    FVoci.append({box, campi, std::move(istruzione)});
}

void TDescrizioniCodici::AggiungiCodice(QLineEdit *box, TDataSet *record, const char *campo, const char *tabella,
                                        const char *chiave, const char *descrizione, bool numerico)
{
    const QString nome = QLatin1String(campo);
    Aggiungi(box, {nome}, [=] {
        TField *f = record->Active() ? record->FindField(nome) : nullptr;
        return f && !f->IsNull() ? SQLDescrizioneCodice(QLatin1String(tabella), QLatin1String(chiave),
                                                        QLatin1String(descrizione), f->AsString(), numerico)
                                 : QString();
    });
}

void TDescrizioniCodici::Aggiorna(TXDatabase *db, const TField *campo)
{
    for (const TVoce &v : FVoci) {
        if (campo && !v.Campi.contains(campo->FieldName(), Qt::CaseInsensitive))
            continue;
        QString testo;
        try {
            const QString sql = v.Istruzione();
            if (db && !sql.isEmpty())
                testo = db->ValoreSQL(sql).toString();
        } catch (const std::exception &) {
            // The box only describes: a table the company lacks leaves it empty.
        }
        v.Box->setText(testo);
        v.Box->setCursorPosition(0);
    }
}
