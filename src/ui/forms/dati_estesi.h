#pragma once
// The user area of a form: the controls of the table's "UT_" fields (declared by the customer in
// the dictionary's extension file) on the "Dati estesi" page, each with its label and, for coded
// fields, a box with the code's description.

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

class QLineEdit;
class QWidget;
class TDataSource;
class TField;
class TXDatabase;
class TXForm;
class TXQuery;
class TXTable;

// One description box of a coded field.
struct TXDescrizioni {
    QPointer<QLineEdit> Etichetta;
    QString Campo;
    QString SQL;  // the description query without its value
};

class TXAreaUtente : public QObject {
public:
    // A fixed number of description boxes: beyond it a coded field gets no box.
    static constexpr int NumeroDescrizioni = 501;

    TXAreaUtente(TXForm *form, TXTable *tabella, QWidget *parente);
    ~TXAreaUtente() override;

    TXForm *Form;
    QWidget *Parente;        // the page's scroll box content, holding the controls
    TXQuery *qDescrizioni;   // on the table's database
    TXTable *Tabella;
    QWidget *PrimoControllo = nullptr;
    std::array<TXDescrizioni, NumeroDescrizioni> Descrizioni;
    int MaxDescrizioni = 0;

    // One control (and label, and description box) per visible user-area field, bound to `sorgente`.
    void CreaControlli(TDataSource *sorgente);
    // The box of the field; the entries in order up to the first field the table lacks.
    void AggiornaDescrizione(TField *campo);
    void AggiornaDescrizioni();

    // The value as it goes into the description query: a text as a Unicode literal, a number with
    // a point, a date as the server writes it, a boolean as 1 or 0.
    static QString ValoreSQL(const TField *campo, const TXDatabase *db);
    // "SELECT " + the descriptor's Select, with " WHERE " + its key column when it lists more than
    // one; empty when the descriptor cannot be read.
    static QString SQLDescrizione(TXDatabase *db, const QString &descrittore);
};
