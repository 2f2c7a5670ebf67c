#pragma once
// The selection wizards' condition: one pure function turns a wizard's record, its multiple
// selections, the user's kind and the server into the WHERE text over the accounts' view (C) or
// the leads (C with their CRM row D). The multiple selections' settings are data, as are the
// differences between the two wizards. Typed texts reach SQL only as literals; the keys of a
// multiple selection come quoted from its dialog.

#include "base/tdatetime.h"
#include "data/tipi_database.h"
#include "ui/forms/multi_sel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

class TDataSet;

enum class TTipoSelezione { Conti, Lead };

// The 23 multiple selections, in the order the form keeps them.
enum TSoggettoMultiSel {
    smAttivita, smFonte, smStato, smTipologia, smValutazione, smGruppo, smAgente1, smAgente2, smZona,
    smPriorita, smPeriodicita, smFamiglie, smProdotti, smConcorrenti, smAssociazioni, smInformazioni,
    smClasseFatt, smNumeroDip, smCodifica1, smCodifica2, smCodifica3, smCodifica4, smCodifica5,
    NumSoggettiMultiSel
};

// The settings of one multiple selection: its record name, dialog title, table, key, description
// and filter, the fields it empties when confirmed, and whether the lead wizard has it.
struct TImpostazioneMultiSel {
    QString Nome;
    QString Titolo;
    QString Tabella;
    QString Chiave;
    QString Descrizione;
    QString Filtro;
    QStringList Svuota;
    bool Lead = true;
};
const std::array<TImpostazioneMultiSel, NumSoggettiMultiSel> &ImpostazioniMultiSel();
// The subject whose record bears this name ("Zona_Param"); -1 when none.
int SoggettoMultiSel(const QString &nome);
// The record handed to the dialog: title, key, table, filter and the two columns.
void PreparaMultiSel(TParametriMultiSel &p, TSoggettoMultiSel soggetto);

using TMultiSelezioni = std::array<TParametriMultiSel, NumSoggettiMultiSel>;
void AzzeraMultiSelezioni(TMultiSelezioni &sel);

// A wizard's record, by field name without regard to case. Missing and NULL fields read as empty.
class TRecordSelezione {
public:
    TRecordSelezione() = default;
    // Every field of the dataset's current record.
    static TRecordSelezione DaDataset(TDataSet *ds);
    TRecordSelezione &Imposta(const QString &campo, const QVariant &valore);
    QString Testo(const QString &campo) const;
    // seVuoto for a missing, NULL or blank field (the "any" of privacy, block, consents, flags).
    int Intero(const QString &campo, int seVuoto = 0) const;
    bool Nullo(const QString &campo) const;
    TDateTime Data(const QString &campo) const;

private:
    QHash<QString, QVariant> FValori;
};

struct TContestoSelezione {
    TTipoSelezione Tipo = TTipoSelezione::Conti;
    int Modo = 0;                 // TipoLavoro: 0 send list, 1 print, 2 visit tour
    bool UtenteAgente = false;    // a CRM user of kind 1 or 2
    QString FiltroAgenti;         // that user's agents condition, ending with "AND "
    TTipoDataBase Server = tdbSQLServer;
};

// The WHERE text, without "WHERE".
QString CondizioneSelezione(const TRecordSelezione &rec, const TMultiSelezioni &sel, const TContestoSelezione &ctx);
// The order of FlOrdinamento 0-2; empty for any other value.
QString OrdinamentoSelezione(int FlOrdinamento);
// The contact persons' condition: none of them, or all (empty) when they are wanted.
QString CondizioneContattiSelezione(bool conContatti);
// The contact persons of one account in a send list, of one CRM type when given.
QString CondizioneContattiConto(const QString &IdContoTp, const QString &IdConto, const QString &tipologia);
