#include "crm/activities/module/attivita_succ.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/ore_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace
{

TDialogoInizioSucc &Dialogo()
{
    static TDialogoInizioSucc d;
    return d;
}

QString TestoErrore(const std::exception &e)
{
    if (const auto *x = dynamic_cast<const EXError *>(&e))
        return x->Message();
    return QString::fromUtf8(e.what());
}

TField *Campo(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QString::fromLatin1(nome));
}

void Scrivi(TDataSet *ds, const char *nome, const QVariant &valore)
{
    Campo(ds, nome)->SetAsVariant(valore);
}

// hh.mm of a moment: the hour plus the minutes as hundredths, seconds dropped.
double OraHHMM(TDateTime momento)
{
    const double frazione = momento - std::floor(momento);
    const int minuti = static_cast<int>(std::floor(frazione * 24 * 60 + 1e-6));
    return (minuti / 60) + (minuti % 60) / 100.0;
}

TDateTime DataDiLavoro()
{
    // A whole day: the working date never carries a time into the movement's dates.
    const TDateTime d = UtenteCorrente().Data;
    return d != 0 ? std::floor(d) : Date();
}

} // namespace

void ImpostaDialogoInizioSucc(TDialogoInizioSucc dialogo)
{
    Dialogo() = std::move(dialogo);
}

bool CercaTipologiaAtt(TDMIXCOM &modulo, int IdTipologiaAtt, QString &descrizione)
{
    descrizione.clear();
    if (IdTipologiaAtt == 0)
        return true;
    modulo.CollegaDataset();
    TXlkTable *lk = modulo.Lookup(QStringLiteral("lkTipologiaAtt"));
    if (!lk || !lk->Locate(QStringLiteral("IdTipologiaAtt"), IdTipologiaAtt, {}))
        return false;
    descrizione = lk->FieldByName(QStringLiteral("DsTipologiaAtt"))->AsString();
    return true;
}

bool ControlloDatiInizioSucc(const TDatiInizioSucc &dati)
{
    // A start at midnight reads as no start at all, as the stored movements hold it.
    if (dati.DataInizio != 0 && dati.OraIni != 0 && dati.OraFin != 0)
        return true;
    MostraInformazione(QStringLiteral("Controllare i dati impostati! "));
    return false;
}

bool TDMIXCOM::MOV_AttivitaSuccessiva(TXCOM_MovAttivitaSucc &TDatiAttS)
{
    try {
        TDataSet *vecchio = TDatiAttS.DSMold;
        TDataSet *nuovo = TDatiAttS.DSMnew;
        if (!vecchio || !nuovo || !TDatiAttS.DSDnew)
            throw EXError(QStringLiteral("Dati dell'attività successiva incompleti!"));
        CollegaDataset();
        const TXCOM_Parametri &par = XCOM_Parametri();

        // 1-2: the closed movement's columns, then what a new follow-up starts with. The counter
        // key and the row version are left out by the copy: the new row draws its own.
        nuovo->Append();
        CopiaCampiDataSet(*nuovo, *vecchio, 0, 0, false);
        const TDateTime oggi = DataDiLavoro();
        const int anno = QDateDaData(oggi).year();
        const qint64 kVecchio = Campo(vecchio, "KMovimenti")->AsLargeInt();
        const qint64 kOrigine = Campo(vecchio, "KMovimentiOri")->AsLargeInt();
        Campo(nuovo, "Data")->SetAsDateTime(oggi);
        Campo(nuovo, "Anno")->SetAsInteger(anno);
        Campo(nuovo, "FlStato")->SetAsInteger(0);
        Scrivi(nuovo, "IdTesto", TDatiAttS.IdTesto);
        Scrivi(nuovo, "IdDivisa", IdMonetaConto(0));
        Campo(nuovo, "IdOperatore")->SetAsInteger(UtenteCorrente().Codice);
        Scrivi(nuovo, "IdGruppo", QString());
        Scrivi(nuovo, "IdTipoAttivita", TDatiAttS.IdTipoAttivitaSucc);
        Campo(nuovo, "IdTipologiaAtt")->SetAsInteger(TDatiAttS.IdTipologiaAttSucc);
        Scrivi(nuovo, "KMovimentiA", kVecchio);
        Scrivi(nuovo, "KMovimentiSucc", 0);
        Scrivi(nuovo, "KMovimentiOri", kOrigine != 0 ? kOrigine : kVecchio);
        Campo(nuovo, "DataChiusura")->SetAsDateTime(0);
        Campo(nuovo, "OraChiusura")->SetAsFloat(0);
        for (const char *testo :
             {"IdTipoEsito", "IdTipoAttivitaSucc", "NoteChiusura", "IdTestoChiusura", "Descrizione", "Note"})
            Scrivi(nuovo, testo, QString());
        for (const char *flag :
             {"FlMailInterna", "FlMailChiusura", "FlTipoDestChiusura", "FlTipoDestAttSucc"})
            Campo(nuovo, flag)->SetAsInteger(0);
        Campo(nuovo, "NrChiamate")->SetAsInteger(1);

        // 3
        if (par.FlNoteAttSucc == 1)
            Scrivi(nuovo, "Note", Campo(vecchio, "NoteChiusura")->AsString());

        // 4: the year's number, recorded at once so that no other movement takes it.
        const int numero = GetProtocollo(trsProgressivo(), 0, anno);
        if (numero < 0 || !SetProtocollo(trsProgressivo(), 0, anno, numero, 0))
            throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
        Campo(nuovo, "Numero")->SetAsInteger(numero);

        // 5
        TXlkTable *tipo = Lookup(QStringLiteral("lkTipoAttivitaSucc"));
        if (!tipo || TDatiAttS.IdTipoAttivitaSucc.isEmpty() ||
            !tipo->Locate(QStringLiteral("IdTipoAttivita"), TDatiAttS.IdTipoAttivitaSucc, {}))
            throw EXError(QStringLiteral("Codice attività non valido !"));
        Campo(nuovo, "FlStato")->SetAsInteger(tipo->FieldByName(QStringLiteral("FlStato"))->AsInteger());
        Scrivi(nuovo, "IdTipoAttivitaSucc",
               tipo->FieldByName(QStringLiteral("IdTipoAttivitaSucc"))->AsString());
        const double durataTipo = tipo->FieldByName(QStringLiteral("DurataMinima"))->AsFloat();

        // 6: the outcome's days count from the closing, only for an outcome that exists with days.
        TDateTime inizio = oggi;
        if (!TDatiAttS.IdTipoEsito.isEmpty()) {
            TXlkTable *esiti = Lookup(QStringLiteral("lkEsiti"));
            if (esiti && esiti->Locate(QStringLiteral("IdTipoEsito"), TDatiAttS.IdTipoEsito, {})) {
                const int giorni = esiti->FieldByName(QStringLiteral("Giorni"))->AsInteger();
                if (giorni != 0)
                    inizio = Campo(vecchio, "DataChiusura")->AsDateTime() + giorni;
            }
        }
        Campo(nuovo, "DataInizio")->SetAsDateTime(inizio);
        Campo(nuovo, "DataUltMod")->SetAsDateTime(inizio);

        // 7-8
        const double ora = OraHHMM(OrologioCRM());
        Campo(nuovo, "OraIns")->SetAsFloat(ora);
        Campo(nuovo, "OraIni")->SetAsFloat(ora);
        TXCOM_DataOra periodo;
        periodo.OraInizio = ora;
        periodo.DataInizio = inizio;
        periodo.Durata = durataTipo;
        IncrementaDataOraFine(periodo, par.DurataMinima);
        Campo(nuovo, "OraFin")->SetAsFloat(periodo.OraFine);
        Campo(nuovo, "DataFine")->SetAsDateTime(periodo.DataFine);

        // 9: a cancelled dialog keeps the computed start; the follow-up is made all the same.
        if (TDatiAttS.FlModDataOraSucc && Dialogo()) {
            TDatiInizioSucc dati;
            dati.DataInizio = inizio;
            dati.OraIni = ora;
            dati.OraFin = periodo.OraFine;
            dati.IdTipologiaAtt = Campo(nuovo, "IdTipologiaAtt")->AsInteger();
            if (Dialogo()(dati)) {
                Campo(nuovo, "DataInizio")->SetAsDateTime(dati.DataInizio);
                Campo(nuovo, "OraIni")->SetAsFloat(dati.OraIni);
                Campo(nuovo, "OraFin")->SetAsFloat(dati.OraFin);
                Campo(nuovo, "IdTipologiaAtt")->SetAsInteger(dati.IdTipologiaAtt);
            }
        }

        // 10-11
        if (TDatiAttS.flTipoDestinatariNew == 1)
            Scrivi(nuovo, "IdGruppo", Campo(vecchio, "IdGruppo")->AsString());
        nuovo->Post();
        const qint64 kNuovo = Campo(nuovo, "KMovimenti")->AsLargeInt();

        // 12
        TDataSet *assegnati = TDatiAttS.DSDnew;
        auto assegna = [&](const QVariant &operatore, int flTipo) {
            assegnati->Append();
            Scrivi(assegnati, "KMovimenti", kNuovo);
            Scrivi(assegnati, "IdOperatore", operatore);
            Campo(assegnati, "FlTipo")->SetAsInteger(flTipo);
            assegnati->Post();
        };
        if ((TDatiAttS.flTipoDestinatariNew == 1 || TDatiAttS.flTipoDestinatariNew == 2) &&
            TDatiAttS.DSDold) {
            TDataSet *scelti = TDatiAttS.DSDold;
            if (scelti->Active()) {
                scelti->First();
                while (!scelti->Eof()) {
                    if (Campo(scelti, "Selez")->AsInteger() == 1)
                        assegna(Campo(scelti, "IdOperatore")->Value(), Campo(scelti, "FlTipo")->AsInteger());
                    scelti->Next();
                }
            }
        } else if (TDatiAttS.flTipoDestinatariNew != 1 && TDatiAttS.flTipoDestinatariNew != 2) {
            assegna(Campo(vecchio, "IdOperatore")->Value(), 0);
        }

        // 13
        if (vecchio->State() == dsBrowse)
            vecchio->Edit();
        Scrivi(vecchio, "KMovimentiSucc", kNuovo);
        vecchio->Post();
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        MostraInformazione(TestoErrore(e));
        return false;
    }
}
