// The local mail store on generated Maildir folders: the folder tree, the list's header values,
// bodies and attachment names, the copy for capture, and damaged or vanished messages.

#include "archivio_posta_prova.h"
#include "permessi_file.h"
#include "platform/mail_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class ArchivioPosta : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        radice = dir.filePath(QStringLiteral("Maildir"));
        CreaArchivioProva(radice);
    }
    const ElementoPosta *Trova(const QList<ElementoPosta> &l, const QString &id)
    {
        for (const ElementoPosta &e : l)
            if (e.id == id)
                return &e;
        return nullptr;
    }
    QTemporaryDir dir;
    QString radice;
};

QString Descrivi(const QList<CartellaPosta> &l)
{
    QStringList parti;
    for (const CartellaPosta &c : l) {
        QString s = c.nome + (c.posta ? QString() : QStringLiteral("*"));
        if (!c.sottocartelle.isEmpty())
            s += QLatin1Char('[') + Descrivi(c.sottocartelle) + QLatin1Char(']');
        parti << s;
    }
    return parti.join(QLatin1Char(','));
}

TEST_F(ArchivioPosta, AlberoDelleCartelleDaNomiPuntatiECartelleAnnidate)
{
    TArchivioPosta a(radice);
    ASSERT_TRUE(a.Aperto());
    const QList<CartellaPosta> albero = a.Cartelle();
    // "*" marks a directory that is not a mail folder.
    EXPECT_EQ(Descrivi(albero), QStringLiteral("Inbox,Progetti*[Clienti],Archivio[2024],Inviata"));
    EXPECT_EQ(albero[0].id, QStringLiteral("."));
    EXPECT_EQ(albero[1].sottocartelle[0].id, QStringLiteral("Progetti/Clienti"));
    EXPECT_EQ(albero[2].sottocartelle[0].id, QStringLiteral(".Archivio.2024"));
    EXPECT_EQ(a.Elementi(QStringLiteral("Progetti/Clienti")).size(), 1);
    EXPECT_EQ(a.Elementi(QStringLiteral(".Archivio.2024")).size(), 1);

    // A dotted name without its parent still gives the parent its place.
    CreaCartellaPosta(radice + QStringLiteral("/.Clienti.Nord"));
    EXPECT_EQ(Descrivi(TArchivioPosta(radice).Cartelle()),
              QStringLiteral("Inbox,Progetti*[Clienti],Archivio[2024],Clienti*[Nord],Inviata"));
}

TEST_F(ArchivioPosta, ArchivioMancanteLoDiceEDaUnAlberoVuoto)
{
    TArchivioPosta a(dir.filePath(QStringLiteral("nessuno")));
    EXPECT_FALSE(a.Aperto());
    EXPECT_TRUE(a.Errore().startsWith(QStringLiteral("Archivio di posta non trovato: ")));
    EXPECT_TRUE(a.Errore().endsWith(QStringLiteral("nessuno")));
    EXPECT_TRUE(a.Cartelle().isEmpty());
    EXPECT_TRUE(a.Elementi(QStringLiteral(".")).isEmpty());
    // Ids climbing out of the root are not followed.
    TArchivioPosta b(radice);
    EXPECT_TRUE(b.Elementi(QStringLiteral("../Maildir")).isEmpty());
    EXPECT_TRUE(b.Elementi(dir.path()).isEmpty());
}

TEST_F(ArchivioPosta, ElencoInOrdineDiNomeConLeIntestazioni)
{
    TArchivioPosta a(radice);
    const QList<ElementoPosta> l = a.Elementi(QStringLiteral("."));
    ASSERT_EQ(l.size(), 3);
    // "new" and "cur" together, in name order.
    EXPECT_EQ(l[0].id, QStringLiteral("./1000.a"));
    EXPECT_EQ(l[1].id, QStringLiteral("./1001.b"));
    EXPECT_EQ(l[2].id, QStringLiteral("./1002.c"));

    EXPECT_EQ(l[0].nomeMittente, QStringLiteral("Mario Rossi"));
    EXPECT_EQ(l[0].indirizzoMittente, QStringLiteral("mario.rossi@cliente.it"));
    EXPECT_EQ(l[0].oggetto, QStringLiteral("Richiesta offerta"));
    EXPECT_EQ(l[0].a, QStringLiteral("crm@kp7.it; vendite@kp7.it"));
    EXPECT_EQ(PrimoDestinatario(l[0].a), QStringLiteral("crm@kp7.it"));
    EXPECT_EQ(l[0].ricevutoDa, QStringLiteral("crm@kp7.it"));
    // The top "Received:" wins over "Date:" (10:15 +01:00).
    EXPECT_EQ(l[0].ricevuto.toUTC(), QDateTime(QDate(2024, 12, 2), QTime(9, 20), Qt::UTC));
    // Without one, "Date:"; an encoded subject decoded.
    EXPECT_EQ(l[1].ricevuto.toUTC(), QDateTime(QDate(2024, 12, 3), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(l[1].oggetto, QStringLiteral("Promozione € 100"));
    EXPECT_EQ(l[1].nomeMittente, QStringLiteral("Sconosciuto"));
    EXPECT_TRUE(l[1].errore.isEmpty());
}

TEST_F(ArchivioPosta, CorpoTestoOppureHtmlEAllegati)
{
    TArchivioPosta a(radice);
    a.Elementi(QStringLiteral("."));
    struct Caso {
        const char *id;
        QString corpo;
        QStringList allegati;
    } casi[] = {
        {"./1000.a", QStringLiteral("Buongiorno,\r\nvorrei un'offerta per 10 pezzi.\r\nGrazie\r\n"), {}},
        {"./1001.b", QStringLiteral("Offerta speciale\nPrezzo € 100 & spedizione"), {}},
        {"./1002.c", QStringLiteral("In allegato i documenti, la qualità è ottima."),
         {QStringLiteral("offerta.pdf"), QStringLiteral("listino prezzi.xlsx")}},
    };
    for (const Caso &c : casi) {
        QString corpo, errore;
        QStringList allegati;
        ASSERT_TRUE(a.Contenuto(QLatin1String(c.id), corpo, allegati, errore)) << c.id;
        EXPECT_EQ(corpo.toStdString(), c.corpo.toStdString()) << c.id;
        EXPECT_EQ(allegati, c.allegati) << c.id;
        EXPECT_TRUE(errore.isEmpty()) << c.id;
        errore.clear();
    }
}

TEST_F(ArchivioPosta, LoStessoIdDopoUnCambioDiFlagOLoSpostamentoInCur)
{
    TArchivioPosta a(radice);
    a.Elementi(QStringLiteral("."));
    ASSERT_TRUE(QFile::rename(radice + QStringLiteral("/cur/1000.a:2,S"), radice + QStringLiteral("/cur/1000.a:2,RS")));
    ASSERT_TRUE(QFile::rename(radice + QStringLiteral("/new/1001.b"), radice + QStringLiteral("/cur/1001.b:2,")));
    QString corpo, errore;
    QStringList allegati;
    EXPECT_TRUE(a.Contenuto(QStringLiteral("./1000.a"), corpo, allegati, errore)) << errore.toStdString();
    EXPECT_TRUE(corpo.startsWith(QStringLiteral("Buongiorno")));
    EXPECT_TRUE(a.Contenuto(QStringLiteral("./1001.b"), corpo, allegati, errore));
    const QList<ElementoPosta> l = a.Elementi(QStringLiteral("."));
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].id, QStringLiteral("./1000.a"));
    EXPECT_EQ(l[1].id, QStringLiteral("./1001.b"));
}

TEST_F(ArchivioPosta, CopiaConNomeDaImprontaDellId)
{
    TArchivioPosta a(radice);
    const QString temp = dir.filePath(QStringLiteral("temp"));
    QString errore;
    const QString copia = a.CopiaMessaggio(QStringLiteral("./1002.c"), temp, errore);
    ASSERT_FALSE(copia.isEmpty()) << errore.toStdString();
    const QString nome = QFileInfo(copia).fileName();
    EXPECT_TRUE(QFileInfo(copia).path().endsWith(QStringLiteral("/temp/KP7LIRRAtemp")));
    EXPECT_EQ(nome.size(), 64 + 4);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}\\.eml$")).match(nome).hasMatch());
    EXPECT_NE(TArchivioPosta::NomeCopia(QStringLiteral("./1002.c")), TArchivioPosta::NomeCopia(QStringLiteral("./1000.a")));
    QFile f(copia), o(radice + QStringLiteral("/cur/1002.c:2,S"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly) && o.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), o.readAll());
    // Copying again replaces the earlier copy.
    EXPECT_EQ(a.CopiaMessaggio(QStringLiteral("./1002.c"), temp, errore), copia);

    // A message gone since the listing: nothing copied, an Italian reason.
    QFile::remove(radice + QStringLiteral("/cur/1000.a:2,S"));
    EXPECT_TRUE(a.CopiaMessaggio(QStringLiteral("./1000.a"), temp, errore).isEmpty());
    EXPECT_EQ(errore, QStringLiteral("Il messaggio non è più presente nell'archivio di posta"));
    QString corpo;
    QStringList allegati;
    EXPECT_FALSE(a.Contenuto(QStringLiteral("./1000.a"), corpo, allegati, errore));
    // Ids that try to leave the folder find nothing.
    EXPECT_TRUE(a.CopiaMessaggio(QStringLiteral("./../../etc/passwd"), temp, errore).isEmpty());
    EXPECT_TRUE(a.CopiaMessaggio(QStringLiteral("."), temp, errore).isEmpty());
}

QByteArray Annidato(int livelli)
{
    QByteArray testa = "From: a@b.it\r\nSubject: Profondo\r\nMIME-Version: 1.0\r\n";
    QByteArray corpo;
    for (int i = 0; i < livelli; ++i)
        corpo += "Content-Type: multipart/mixed; boundary=\"b" + QByteArray::number(i) + "\"\r\n\r\n--b" +
                 QByteArray::number(i) + "\r\n";
    corpo += "Content-Type: text/plain\r\n\r\nfondo\r\n";
    for (int i = livelli - 1; i >= 0; --i)
        corpo += "--b" + QByteArray::number(i) + "--\r\n";
    return testa + corpo;
}

TEST_F(ArchivioPosta, MessaggiDanneggiatiNonFermanoNulla)
{
    const QString c = dir.filePath(QStringLiteral("rotti"));
    CreaCartellaPosta(c);
    struct Caso {
        const char *unico;
        QByteArray testo;
        QString oggetto;
        bool corpoAtteso; // the body reads as "fondo" or the text given
    } casi[] = {
        {"a.vuoto", QByteArray(), QString(), false},
        {"b.senzaintestazioni", "solo testo senza intestazioni\r\n", QString(), false},
        {"c.profondo", Annidato(100), QStringLiteral("Profondo"), false},
        {"d.charset", "From: x@y.it\r\nSubject: Ignoto\r\nContent-Type: text/plain; charset=x-nessuno\r\n\r\n"
                      "caff\xe8\r\n",
         QStringLiteral("Ignoto"), true},
        {"e.8bit", "From: Citt\xe0 <x@y.it>\r\nSubject: Perch\xe9 no\r\n\r\nciao\r\n", QStringLiteral("Perché no"),
         true},
        {"f.multipartrotto", "From: x@y.it\r\nSubject: Rotto\r\nContent-Type: multipart/mixed\r\n\r\n--\r\nxx",
         QStringLiteral("Rotto"), false},
        {"g.indirizzi", "From: \"O'Hara, Ann\" <o'hara@y.it>\r\nTo: <<>>, ;;, a@b.it\r\nSubject: x\r\n\r\n.",
         QStringLiteral("x"), false},
    };
    for (const Caso &k : casi)
        ScriviMessaggio(c, QLatin1String(k.unico), k.testo);
    TArchivioPosta a(dir.path());
    const QList<ElementoPosta> l = a.Elementi(QStringLiteral("rotti"));
    ASSERT_EQ(l.size(), int(std::size(casi)));
    for (int i = 0; i < l.size(); ++i) {
        const Caso &k = casi[i];
        EXPECT_EQ(l[i].oggetto, k.oggetto) << k.unico;
        // The file's time stands in for missing dates.
        EXPECT_TRUE(l[i].ricevuto.isValid()) << k.unico;
        QString corpo, errore;
        QStringList allegati;
        EXPECT_TRUE(a.Contenuto(l[i].id, corpo, allegati, errore)) << k.unico << errore.toStdString();
        if (k.corpoAtteso) {
            EXPECT_FALSE(corpo.trimmed().isEmpty()) << k.unico;
        }
    }
    EXPECT_EQ(l[4].nomeMittente, QStringLiteral("Città"));
    EXPECT_EQ(l[6].indirizzoMittente, QStringLiteral("o'hara@y.it"));
    EXPECT_EQ(l[6].a, QStringLiteral("a@b.it"));
    QString corpo, errore;
    QStringList allegati;
    a.Contenuto(l[3].id, corpo, allegati, errore);
    EXPECT_EQ(corpo.trimmed().toStdString(), "caffè");
    a.Contenuto(l[1].id, corpo, allegati, errore);
    EXPECT_EQ(corpo.trimmed().toStdString(), "solo testo senza intestazioni");
    // Too deep a tree is told, not walked to the bottom.
    a.Contenuto(l[2].id, corpo, allegati, errore);
    EXPECT_FALSE(errore.isEmpty());
}

TEST_F(ArchivioPosta, FileIlleggibileElencatoConIlMotivo)
{
    const QString p = radice + QStringLiteral("/cur/1000.a:2,S");
    ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::Permissions()));
    RispettaPermessiFile rispetta;
    TArchivioPosta a(radice);
    const QList<ElementoPosta> l = a.Elementi(QStringLiteral("."));
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].id, QStringLiteral("./1000.a"));
    EXPECT_TRUE(l[0].errore.startsWith(QStringLiteral("Impossibile leggere il messaggio 1000.a:2,S"))) << l[0].errore.toStdString();
    EXPECT_TRUE(l[0].oggetto.isEmpty());
    EXPECT_EQ(l[1].oggetto, QStringLiteral("Promozione € 100"));
    QString corpo, errore;
    QStringList allegati;
    EXPECT_FALSE(a.Contenuto(l[0].id, corpo, allegati, errore));
    EXPECT_FALSE(errore.isEmpty());
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(RadiceArchivioPosta, ValoreConfiguratoPoiMaildirPoiCasa)
{
    const QByteArray prima = qgetenv("MAILDIR");
    qputenv("MAILDIR", "/srv/posta/utente");
    EXPECT_EQ(RadiceArchivioPosta(QStringLiteral("/dati/Maildir/")), QStringLiteral("/dati/Maildir"));
    EXPECT_EQ(RadiceArchivioPosta(QStringLiteral("  ")), QStringLiteral("/srv/posta/utente"));
    qunsetenv("MAILDIR");
    EXPECT_EQ(RadiceArchivioPosta(QString()), QDir::homePath() + QStringLiteral("/Maildir"));
    if (!prima.isNull())
        qputenv("MAILDIR", prima);
}

} // namespace
