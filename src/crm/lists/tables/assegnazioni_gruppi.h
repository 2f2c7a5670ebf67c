#pragma once
// Members assigned to groups: CRM users to user groups, agents to agent groups. The pending
// assignments live here from the loading until the save, which rewrites the whole assignment
// table in one transaction; the forms only show and change them through this class.

#include <QList>
#include <QString>

class TXDatabase;

enum TTipoNodoGU { tnGruppo, tnUtente, tnAgente };

// A member of the list: a CRM user (its number as text) or an agent.
struct TObjNode {
    QString IdMembro;
    QString DsMembro;
    int FlUtilizzo = 0;  // agents: 0 active, 1 no longer used
};

// A node of the groups' tree: a group (no member code) or one of its members.
struct TObjNodeGU {
    QString IdGruppo;
    QString DsGruppo;
    QString IdMembro;
    QString DsMembro;
    TTipoNodoGU TipoNodo = tnGruppo;
};

// The facts that tell the users' form from the agents'.
struct TDefinizioneAssegnazione {
    QString Titolo;
    QString SQLMembri;
    QString SQLGruppi;
    QString TabellaAssegnazioni;
    QString CampoMembro;  // in the members' table and in the assignments'
    QString CampoDescrizione;
    TTipoNodoGU TipoMembro;
    bool CodiceNumerico;  // users: a number, 0 none; agents: a text, empty none
    QString MsgNessunMembro;
    QString MsgNessunGruppo;
    QString MsgDuplicato;
    QString MsgConferma;
};
const TDefinizioneAssegnazione &DefinizioneUtentiGruppi();
const TDefinizioneAssegnazione &DefinizioneAgentiGruppi();

// Which agents the members' list shows.
enum class TStatoAgenti { Attivi, NonAttivi, Tutti };

struct TGruppoAssegnazioni {
    TObjNodeGU Gruppo;
    QList<TObjNodeGU> Membri;
};

class TAssegnazioniGruppi {
public:
    explicit TAssegnazioniGruppi(const TDefinizioneAssegnazione &definizione) : FDef(definizione) {}
    const TDefinizioneAssegnazione &Definizione() const { return FDef; }

    // Reads the members and the groups with their members. Empty when the form can be used, else
    // the message that says why not (no member at all, before any filter; no group).
    QString Carica(TXDatabase &db);

    const QList<TObjNode> &Membri() const { return FMembri; }
    QList<TObjNode> MembriFiltrati(TStatoAgenti stato) const;
    const QList<TGruppoAssegnazioni> &Gruppi() const { return FGruppi; }

    // A drop is taken only from the members' list onto a group's own node.
    static bool RilascioAccettato(bool dallaListaMembri, const TObjNodeGU *bersaglio);
    // Whether the code means no member (0 for users, empty for agents).
    bool CodiceVuoto(const QString &idMembro) const;

    enum class TEsitoAggiunta { Aggiunto, Duplicato, Ignorato };
    // The member added at the end of the group; nothing for an unknown group or an empty code.
    TEsitoAggiunta Aggiungi(const QString &idGruppo, const TObjNode &membro);
    // Only a member node goes; false for a group's own node or one not found.
    bool Rimuovi(const TObjNodeGU &nodo);
    bool Assegnato(const QString &idGruppo, const QString &idMembro) const;

    // Every assignment removed and the ones held written again, in tree order, in one
    // transaction; on any failure the transaction is rolled back (the stored assignments stay as
    // they were) and the error raised.
    void Salva(TXDatabase &db) const;

private:
    int IndiceGruppo(const QString &idGruppo) const;
    const TDefinizioneAssegnazione &FDef;
    QList<TObjNode> FMembri;
    QList<TGruppoAssegnazioni> FGruppi;
};
