#pragma once
// A serial-number service that knows no serial: the checks pass, the writers refuse. Test doubles
// derive from it and answer only what their test watches.

#include "context/servizi_magazzino.h"
#include "data/xdataset.h"

#include <QStringList>

struct TMatricoleNulle : IServiziMatricole {
    static bool Rifiuta(QString &Errore)
    {
        Errore = QStringLiteral("Movimenti delle matricole non gestiti");
        return false;
    }
    QString GeneraCodiceMatricola(const QString &, const QString &, TDateTime, QString &) override { return {}; }
    bool CheckUnivoca(const QString &, const QString &, const QString &) override { return true; }
    bool CheckMovimentata(const QString &, const QString &) override { return false; }
    bool GeneraMatricole(const QString &, TDateTime, double, int, QStringList &, const QString &, int) override
    {
        return false;
    }
    void EliminaMatricole(const QString &, const QStringList &) override {}
    bool CheckProdottoMatricole(const QString &, TDateTime) override { return true; }
    bool BloccaCampoRigo(const QString &, TDateTime, bool) override { return false; }
    int GetTipoMatricolaStampa(int, const QString &) override { return -1; }
    void AggiornaStatoMatricole(int, const QString &, const QString &, const QString &, int, bool) override {}
    int CalcolaStatoMatricola(const QString &, const QString &) override { return 0; }
    void AggiornaPrenotatoMatricole(const QString &, const QString &, int) override {}
    void AggiornaPrenotatoMatricoleDoc(int, int, int, int) override {}
    bool CheckEvasa(const QString &, const QString &) override { return false; }
    QString CreaGruppiMatricoleStampa(int, int, int, int, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    bool ControllaMatricoleDoc(int, TDataSet *, TDataSet *, TDataSet *, TDataSet *, TDateTime, bool) override
    {
        return true;
    }
    bool ControllaMatricoleRigo(int, TDataSet *, TDataSet *, TDataSet *, TDataSet *, TDateTime, bool) override
    {
        return true;
    }
    bool AttivaPulsanteMatricola(int, int, TDataSet *, TDateTime) override { return false; }
    int CalcolaTipoMovimento(int, int, const QString &) override { return 0; }
    void GeneraMatricoleDaDoc(TRegMatricoleDaDoc &) override {}
    bool GeneraMatricoleMag(bool, int, TDataSet *, TDataSet *, TDataSet *, int, int, QString &Errore, bool) override
    {
        return Rifiuta(Errore);
    }
    bool GeneraMatricoleMagProdVar(TDataSet *, TDataSet *, TDataSet *, QString &Errore, bool) override
    {
        return Rifiuta(Errore);
    }
    bool GeneraMatricoleDaRigoMag(int, TDataSet *, TDataSet *, TDataSet *, int, int, QString &Errore) override
    {
        return Rifiuta(Errore);
    }
    bool EliminaMatricoleMag(int, TDataSet *, QString &Errore) override { return Rifiuta(Errore); }
    void AssegnaMatricoleProduzione(int, TDataSet *, TDataSet *, TDataSet *, TDataSet *, TDataSet *, TDataSet *,
                                    TListaMatricole &, TListaMatricole &) override
    {
    }
    void RiassegnaMatricoleComposto(int, TDataSet *, TDataSet *, TDataSet *, TDataSet *, TDataSet *,
                                    TDataSet *) override
    {
    }
    void GetElencoMatricoleEventiNoElab(TListaMatricole &) override {}
    void GetElencoMatricoleEventiProdotto(const QString &, TListaMatricole &) override {}
    double ContaQtaMatricoleDaEventi(int, int, int, int, TDataSet *) override { return 0; }
    void AssegnaMatricoleDaEventi(TParamGenMatricoleDaEventi &, TListaMatricole &) override {}
    bool AggiornaRiferimentiMatricole(int, TDataSet *, int, int, QString &) override { return true; }
};
