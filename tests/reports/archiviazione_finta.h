#pragma once
// A recording archiving: a file store manager and a holder that install themselves for one test
// and write down every call with its arguments.

#include "reports/archiving/archiviazione_documentale.h"

#include <QString>
#include <QStringList>

// What every archive must answer, answered with nothing.
template <class Base>
struct ArchivioMuto : Base {
    void ArchiviaDocumenti(TXStampaArchDoc *) override {}
    bool VisualizzaDocumento(const QString &, const QString &, const QString &) override { return false; }
    bool ArchiviaDocumentoDaScanner(const QString &, const QString &, const QString &, const QString &) override
    {
        return false;
    }
    TXArcStatus CheckDocumento(const QString &, const QString &, const QString &, int &) override { return xsErrore; }
    void RunGestore(const QString &) override {}
    QString CartellaCfgArchDoc() const override { return QString(); }
};

struct GestoreFileStoreFinto : ArchivioMuto<TFStoreBaseManager> {
    QStringList Chiamate;
    void CheckInitFSEngine() override { Chiamate << QStringLiteral("CheckInitFSEngine"); }
    void ApriDocumento(const QString &Classe, const QString &Chiave, int Progressivo) override
    {
        Chiamate << QStringLiteral("ApriDocumento %1|%2|%3").arg(Classe, Chiave).arg(Progressivo);
    }
    void GestioneAllegati(QWidget *, const QString &TipoDocumento, const QString &IdDoc,
                          const QString &IdSubDoc) override
    {
        Chiamate << QStringLiteral("GestioneAllegati %1|%2|%3").arg(TipoDocumento, IdDoc, IdSubDoc);
    }
    void VisualizzaAllegato(const QString &Classe, const QString &Chiave, int Progressivo) override
    {
        Chiamate << QStringLiteral("VisualizzaAllegato %1|%2|%3").arg(Classe, Chiave).arg(Progressivo);
    }
};

// The attachments manager of another archive.
struct GestoreAllegatiAltro : ArchivioMuto<TXAllegatiManager> {
    void GestioneAllegati(QWidget *, const QString &, const QString &, const QString &) override {}
    void VisualizzaAllegato(const QString &, const QString &, int) override {}
};

struct ArchiviazioneFinta : IArchiviazioneDocumentale {
    TXAllegatiManager *Gestore = nullptr;
    TXFileStoreEngine *Motore = nullptr;
    QStringList Chiamate;
    QWidget *Finestra = nullptr;
    TXDatabase *Database = nullptr;

    explicit ArchiviazioneFinta(TXAllegatiManager *gestore = nullptr) : Gestore(gestore)
    {
        InstallaArchiviazioneDocumentale(this);
    }
    ~ArchiviazioneFinta() override { InstallaArchiviazioneDocumentale(nullptr); }

    TXAllegatiManager *AllManager() const override { return Gestore; }
    TXFileStoreEngine *FSEngine() const override { return Motore; }
    void ApriGestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc, TXDatabase *ADatabase,
                              const QString &IdSubDoc) override
    {
        Finestra = F;
        Database = ADatabase;
        Chiamate << QStringLiteral("ApriGestioneAllegati %1|%2|%3").arg(TipoDocumento, IdDoc, IdSubDoc);
    }
};
