#pragma once
// The dataset of one database table described by the data dictionary: it builds its SELECT,
// takes captions, protections, defaults, required fields and counters from the dictionary,
// normalises every value written, and sends each post and delete to the database at once.

#include "data/dataset_dizionario.h"
#include "data/tipi_database.h"
#include "data/xdataset.h"

#include <QPointer>
#include <vector>
#include <memory>

class TXTable : public TXDataSet, public TXDatasetDizionario {
public:
    explicit TXTable(QObject *owner = nullptr);
    ~TXTable() override;

    QString TableName() const { return FTableName; }
    void SetTableName(const QString &nome);
    // The table name as its server knows it.
    QString FileName() const;
    bool IsEsterna() const;
    int GetContatore();
    void GetKeys(QStringList &lista);

    bool UsaDizionario = true;
    bool UsaDuplicaRecord = true;
    bool XAutoApply = true;
    bool ConfermaSalvataggio = false;
    bool CanDelete = true;
    TDataSetNotifyEvent OnFineDuplicaRecord;
    bool AreaUtente() const { return FAreaUtente; }
    QString CampiAreaUT() const { return FCampiAreaUT; }
    bool InMemoria() const { return FInMemoria; }
    void SetInMemoria(bool v);
    std::shared_ptr<TXTabellaDef> TabellaDef() const { return FTabellaDef; }
    QString LastError() const { return FLastError; }
    bool HasRowVersion() const { return FHasRowVersion; }
    // The SELECT the table reads with on a server of that type (built again at every opening).
    QString TestoSelect(TTipoDataBase tipo) const;

    void DuplicaRecord(bool flag = false);
    void CreaTabella();
    void EmptyTable() { CreaTabella(); }

    // --- dictionary
    void CaricaDizionario() override;
    const TXTabellaDef *DefinizioneCampo(const QString &campo, QString &nomeInDefinizione) override;
    bool HaDefinizione() override;
    TDataSet *DatasetDizionario() override { return this; }

    void NormalizzaValore(TField *campo, QVariant &valore) override;
    void DataEvent(TDataEvent evento, qintptr info = 0) override;

protected:
    void InserisciRecord(const QVariantList &valori, bool append) override;
    void InternalOpen() override;
    void InternalClose() override;
    void InternalEdit() override;
    void InternalInsert(bool append) override;
    void InternalPost() override;
    void InternalDelete() override;
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoAfterPost() override;
    void DoAfterDelete() override;
    void DoOnNewRecord() override;
    void CreateFields() override;

private:
    void CostruisciSelect();
    void ApplicaModificheTabella();
    void Proteggi(bool proteggi);
    void TrovaDaProteggere();
    QStringList CampiDettaglio() const;
    QVariant ValoreIniziale(int colonna, TField *campo);
    // The definition's row named `nome`, found once for that column: every insert asks it for each
    // column and every value written for its field. The name kept beside it answers for a column
    // renamed or a field bound elsewhere since; the definition itself never changes once read, and
    // the rows are forgotten whenever another one is taken.
    struct TRigoColonna {
        QString Nome;
        const TXRigoTabDef *Rigo = nullptr;
        bool Trovato = false;
    };
    const TXRigoTabDef *RigoDefinizione(std::vector<TRigoColonna> &righe, int colonna, const QString &nome);
    void Riconcilia(const EXError &errore, TUpdateKind tipo, TReconcileAction &azione);

    QStringList FAddedIndexes;
    QString FTableName;
    std::shared_ptr<TXTabellaDef> FTabellaDef;
    // By column number: one list for the columns' own names, one for their fields' (the two may
    // differ in case, and each would otherwise undo the other's).
    std::vector<TRigoColonna> FRighiColonne, FRighiCampi;
    QStringList CampiRO;
    std::vector<TField *> FDaProteggere;
    quint64 FVersioneProtezione = 0;
    bool Inizializzata = false;
    QString SaveNome;
    bool FAreaUtente = false;
    QString FCampiAreaUT;
    bool FInMemoria = false;
    TUsoMaiuscole FDBUsaMaiuscole = umNessuno;
    QPointer<TXDatabase> FZEVDataBase;
    QString FLastError;
    TUpdateKind FLastUpdateKind = ukModify;
    bool FLastUpdateCorrect = false;
    bool FIsDeleting = false;
    bool FHasRowVersion = false;
    bool FInApplicazione = false;
    bool FProtetti = false;
    bool FProtezione = false;
    bool FSenzaConversione = false;
};
