#include "crm/activities/views/regole_memo.h"

#include "data/campi.h"
#include "data/dataset.h"

TParametriMemo ParametriMemo(TChiamanteMemo chiamante, TDataSetState statoRecord)
{
    const bool inModifica = statoRecord == dsEdit || statoRecord == dsInsert;
    switch (chiamante) {
    case TChiamanteMemo::NoteAttivita:
        return {QStringLiteral("Note Attività"), !inModifica, true};
    case TChiamanteMemo::NoteTrattativa:
        return {QStringLiteral("Note Trattativa"), !inModifica, true};
    case TChiamanteMemo::NotePratica:
        return {QStringLiteral("Note Pratica"), statoRecord == dsBrowse, false};
    case TChiamanteMemo::NoteCockpit:
        break;
    }
    return {QStringLiteral("Note"), true, false};
}

TAspettoMemo AspettoEditMemo(const QString &titolo, bool solaLettura, bool ricerca)
{
    TAspettoMemo a;
    a.Caption = titolo;
    a.MemoModificabile = !solaLettura;
    a.SalvaVisibile = !solaLettura;
    a.mnuSalvaAbilitato = !solaLettura;
    a.RicercaVisibile = ricerca;
    a.RicercaAbilitata = ricerca && !solaLettura;
    a.StampaVisibile = false;
    a.NotesVisibile = true;
    return a;
}

TAspettoMemo AspettoShowMemo(const QString &titolo)
{
    TAspettoMemo a;
    a.Caption = titolo;
    a.StampaVisibile = true;
    a.NotesVisibile = true;
    return a;
}

QString TestoConTestoFisso(const QString &memo, const QString &testoFisso, bool aggiunge)
{
    if (!aggiunge || memo.isEmpty())
        return testoFisso;
    // A final line break closes the last line; it does not open an empty one before the text.
    QString testo = memo;
    if (testo.endsWith(QLatin1Char('\n')))
        testo.chop(1);
    if (testo.endsWith(QLatin1Char('\r')))
        testo.chop(1);
    return testo + QLatin1Char('\n') + testoFisso;
}

QString TitoloStampaMemo(const QString &titolo)
{
    const qsizetype p = titolo.indexOf(QLatin1Char(':'));
    if (p >= 0 && p == titolo.size() - 1)
        return titolo.left(p);
    return titolo;
}

void ScriviTestoMemo(TField *campo, const QString &mostrato, const QString &memo)
{
    TDataSet *ds = campo->DataSet();
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
    if (memo == mostrato)
        return;
    QString testo = memo;
    if (campo->AsString().contains(QStringLiteral("\r\n"))) {
        testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        testo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    campo->SetAsString(testo);
}
