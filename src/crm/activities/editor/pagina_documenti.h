#pragma once
// The activity editor's documents page: the suite documents linked to the movement. A type is
// chosen, "Seleziona Documento" searches the account's documents of that type and links the one
// picked, "Elimina Collegamento" removes the current link, a double click shows the document's
// rows. Links change only while the movement is edited and reach the database with its save.

#include "crm/activities/views/griglie_crm.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;
class TKComboBox;
class TKDBGriglia;
class TLogicaMovimentiAttivita;
class TXDataSource;
class TXMemTable;

// The page's behaviour without its widgets, over the editor's logic.
class TCollegamentiDocumenti : public QObject {
public:
    // Installs the link rows' calculated fields and their check at posting on the logic's
    // cdsDocumenti; the logic must outlive this object.
    explicit TCollegamentiDocumenti(TLogicaMovimentiAttivita *logica, QObject *owner = nullptr);
    ~TCollegamentiDocumenti() override;

    // The type to link: the logic's "xcom0013d_001", which it makes again at every state change of
    // the movement so that the choice starts from its default each time.
    TXMemTable *tTipo = nullptr;
    int TipoScelto() const;

    // The search of a document (type, current key, account code, account kind): the key picked, 0
    // for none. The document search dialog unless replaced (tests).
    std::function<qint64(int, qint64, const QString &, const QString &)> CercaDocumento;
    // The rows dialog of a document (type, key), unless replaced.
    std::function<void(int, qint64)> MostraRighe;

    // Links a document of the chosen type: false when refused, cancelled or while browsing.
    bool Seleziona();
    // Removes the current link after the question: false when refused or while browsing.
    bool Elimina();
    // The rows of the current link's document; nothing without a link.
    void Visualizza();
    // Whether links may change now (the movement is being edited).
    bool Modificabile() const;

private:
    void CalcolaCampi();
    void ControllaRiga();
    TLogicaMovimentiAttivita *FLogica;
    TValoriDizionario FTipi{QStringLiteral("xcom_MovimentiDoc"), QStringLiteral("FlTipoDocumento")};
};

class TPaginaDocumentiMovimento : public QWidget {
    Q_OBJECT
public:
    // Fills `pagina` (the editor's documents page) over the editor's logic.
    TPaginaDocumentiMovimento(TLogicaMovimentiAttivita *logica, QWidget *pagina);
    ~TPaginaDocumentiMovimento() override;

    TCollegamentiDocumenti *Collegamenti = nullptr;
    TXDataSource *dsTipo = nullptr;
    TXDataSource *dsDocumenti = nullptr;
    TKComboBox *cbTipoDocumento = nullptr;
    QPushButton *btSeleziona = nullptr;
    QPushButton *btElimina = nullptr;
    TKDBGriglia *grDocumenti = nullptr;

    // The buttons and the grid follow the movement's state.
    void AggiornaStato();

private:
    TXDataSource *FMovimento = nullptr;
};
