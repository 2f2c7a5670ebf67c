/*
 * Exposes the purchasing module's internal run fields as one bundle of references, so a test can
 * prepare or inspect them around a single step. Di binds the bundle to a given module; nothing is
 * copied, and a write through it changes the module at once. The bundle must therefore not outlive
 * the module.
 */
#pragma once
// The purchasing module's run state as the posting run sets it before each step, for the tests
// that drive one step of a posting by itself.
#include "erp/purchasing/dmis_acq.h"

struct TStatoAcqProva {
    struct TStato {
        bool &FlDef;
        // A reference to the pointer itself, so a test can also make the module write its rows to
        // another dataset.
        TDataSet *&TRigheCont;
        TParamContabilizzaAcq &Parametri;
        TDatiProtCont &DatiEsercizio;
        int &EsercizioPrec;
        int &ProtCont;
        int &ProtIva;
        int &ProtIvaCEE;
        int &TipoRegistro;
        int &NumRegistro;
        bool &Scorporo;
        QString &IdCausale;
        bool &FlGenPartite;
        int &TipoDocumento;
        bool &FlPercipiente;
        bool &FlRateiRisconti;
        bool &FlCompBudget;
        bool &FlCompetenza;
        bool &FlDare;
        bool &FlAvere;
        int &FlPartite;
        bool &FlCommesse;
        int &FlFatturaCEE;
        int &NumRegistroCEE;
        QString &IdFornitore;
        QString &IdFornitoreTp;
        int &DecValore;
        bool &PrimoRecord;
        int &SezioneCont;
        int &SezioneIVA;
        int &KMovconBase;
        int &ProtocolloPart;
        int &Contatore;
        TStringList &Risultato;
        bool &FSplitPayment;
        bool &FIvaMesePrecedente;
        QString &FErrorePartite;
        int &FKMovConTRighe;
    };
    static TStato Di(TDMISAcq &m)
    {
        // The references are bound by position, so this list must follow the declaration order of
        // TStato. Swapping two fields of the same type, such as ProtCont and ProtIva, would still
        // compile and silently bind the wrong ones.
        return {m.FlDef,          m.TRigheCont,    m._Parametri,      m.DatiEsercizio,  m.EsercizioPrec,
                m.ProtCont,       m.ProtIva,       m.ProtIvaCEE,      m.TipoRegistro,   m.NumRegistro,
                m.Scorporo,       m.IdCausale,     m.FlGenPartite,    m.TipoDocumento,  m.FlPercipiente,
                m.FlRateiRisconti, m.FlCompBudget, m.FlCompetenza,    m.FlDare,         m.FlAvere,
                m.FlPartite,      m.FlCommesse,    m.FlFatturaCEE,    m.NumRegistroCEE, m.IdFornitore,
                m.IdFornitoreTp,  m.DecValore,     m.PrimoRecord,     m.SezioneCont,    m.SezioneIVA,
                m.KMovconBase,    m.ProtocolloPart, m.Contatore,      m.Risultato,
                m.FSplitPayment,  m.FIvaMesePrecedente, m.FErrorePartite, m.FKMovConTRighe};
    }
};
