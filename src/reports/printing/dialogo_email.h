#pragma once
// "Indirizzi E-Mail": the company's e-mail addresses with check boxes, by category, from which the
// user picks the recipients of an e-mailed report.

#include "ui/forms/dialogo_base.h"

#include <memory>

class QComboBox;
class QPushButton;
class QTreeWidget;
class TIndirizziEMail;
class TXDatabase;

class TfdlgEMail : public TfdlgBaseICO {
    Q_OBJECT

public:
    // db: the company database (null: the company connection of the program).
    explicit TfdlgEMail(QWidget *owner = nullptr, TXDatabase *db = nullptr);
    ~TfdlgEMail() override;

    // Shows the dialog with the addresses of `indirizzi` (";"-separated) ticked. On "&Ok" the list
    // becomes the ticked addresses and the answer is true; on "&Annulla" it stays as it was.
    static bool Esegui(QWidget *owner, QString &indirizzi, TXDatabase *db = nullptr);

    QComboBox *cbTipoAnagrafica = nullptr;
    QTreeWidget *Lista = nullptr;
    QPushButton *btOkEMail = nullptr;
    QPushButton *btAnnullaEMail = nullptr;

    TIndirizziEMail &Modello() { return *FModello; }
    // The recipient list the dialog opened with.
    QString vIndirizzo;

    // Loads the rows of the chosen category and shows them sorted.
    void CaricaLista();
    // The ticked addresses, as OK returns them.
    QString Risultato();

private:
    void MostraVoci();
    void ClicIntestazione(int colonna);
    void CambioCategoria();

    std::unique_ptr<TIndirizziEMail> FModello;
};
