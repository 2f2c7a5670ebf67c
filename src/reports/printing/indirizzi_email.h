#pragma once
// The e-mail addresses of the company's accounts, contacts, destinations and document-delivery
// recipients, as the address dialog lists them: the categories, the one statement per category, the
// loaded rows with their ticks, their order and the chosen list. No widget: the dialog shows it.

#include "data/tipi_database.h"

#include <QList>
#include <QString>
#include <QStringList>

class TXDatabase;

// One line of the list: `ImageIndex` is the kind of row (0 customer, 1 supplier, 2 destination,
// 5 provisional customer, 6 provisional supplier, 7 delivery recipient of an account, 8 of a
// destination).
struct TVoceIndirizzoEMail {
    int ImageIndex = 0;
    QString RagioneSociale;
    QString Localita;
    QString Referente;
    QString EMail;
    bool Spuntata = false;
};

// A document-delivery category: its description, the document type of its recipients and its
// place in the drop-down list (-1 when not offered).
struct TCategoriaRecapiti {
    QString Descrizione;
    int FlTipoDocumento = 0;
    int Posizione = -1;
};

class TIndirizziEMail {
public:
    // The fixed categories, by position: 0 all accounts, 1-7 the e-mail addresses, 8-14 the
    // certified (PEC) ones.
    static constexpr int kCategorieFisse = 15;
    static const QStringList &CategorieFisse();
    // The eleven delivery categories with no position.
    static QList<TCategoriaRecapiti> CategorieRecapiti();

    // The statement of a drop-down position (0 all; 1-14 a fixed one; from 15 the offered delivery
    // categories, see `Categorie`), in the server's dialect.
    static QString IstruzioneSQL(TTipoDataBase tipo, int categoria, const QList<TCategoriaRecapiti> &recapiti);
    // The statement that finds the document types with delivery recipients.
    static QString IstruzioneTipiDocumento();

    // Reads which delivery categories the company has recipients for (the list's creation).
    explicit TIndirizziEMail(TXDatabase *db);

    // The drop-down texts: the fifteen fixed ones, then the offered delivery categories.
    QStringList Categorie() const;
    const QList<TCategoriaRecapiti> &Recapiti() const { return FRecapiti; }

    // The recipient list the dialog opened with (";"-separated; blanks do not count).
    void ImpostaIndirizzi(const QString &indirizzi);
    // Loads the rows of a drop-down position in the statement's order (an unknown one loads
    // nothing); SQL errors pass on as EDatabaseError, the previous rows emptied.
    void Carica(int categoria);

    QList<TVoceIndirizzoEMail> &Voci() { return FVoci; }
    const QList<TVoceIndirizzoEMail> &Voci() const { return FVoci; }

    // A click on a column's header: the same column again reverses the order, another sorts
    // ascending by it. Texts compare without regard to case.
    void ClicColonna(int colonna);
    // Sorts by `ColumnOrder` and `ColumnOrderDesc` (column 0 the name, then place, referent,
    // address).
    void Ordina();
    int ColumnOrder = 0;
    bool ColumnOrderDesc = false;

    // The ticked addresses in list order, each once (without regard to case), joined with ";".
    QString Risultato() const;

private:
    TXDatabase *FDb;
    QList<TCategoriaRecapiti> FRecapiti;
    QString FIndirizzi; // ";" + the list without blanks + ";"
    QList<TVoceIndirizzoEMail> FVoci;
};
