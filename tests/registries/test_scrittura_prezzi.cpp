// The change list of a price list, the writers of agreed prices into contracts, special prices and
// product price lists, and the price lists derived from them by rules.
#include "ditta_prezzi.h"

#include "data/campi.h"
#include "data/client_dataset.h"

#include <memory>

namespace
{

struct ScritturaPrezzi : DittaPrezzi {
    TXCustomClientDataSet Dati;
    ScritturaPrezzi()
    {
        Esegui(QStringLiteral(R"(
INSERT INTO ListiniRegole VALUES (4, 3, 'P3', 3, 0, 10, 1, 0.05), (4, 0, 'ELE', 2, 2, 0, 0, 0),
    (4, 0, 'ARR', 4, 1, 0, 0, 0), (5, 9, '', 2, 1, 0, 0, 0), (7, 9, '', 3, 0, 10, 0, 0), (6, 9, '', 2, 1, 0, 0, 0);
)"));
        for (const char *c : {"IdProdotto", "IdUm", "IdContoTp", "IdConto", "IdDivisa", "IdListino"})
            Dati.FieldDefs.Add(QLatin1String(c), ftWideString, 22);
        Dati.FieldDefs.Add(QStringLiteral("DataInizio"), ftDateTime);
        Dati.FieldDefs.Add(QStringLiteral("DataFine"), ftDateTime);
        for (const char *c : {"Prezzo", "Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
            Dati.FieldDefs.Add(QLatin1String(c), ftFloat);
        Dati.CreateDataSet();
    }
    void Record(const char *contoTp, const char *conto, const char *listino, const char *prodotto, TDateTime inizio,
                TDateTime fine, double prezzo, double sconto1 = 0)
    {
        Dati.Append();
        const auto testo = [&](const char *campo, const char *v) {
            Dati.FieldByName(QLatin1String(campo))->SetAsString(QLatin1String(v));
        };
        testo("IdContoTp", contoTp);
        testo("IdConto", conto);
        testo("IdListino", listino);
        testo("IdProdotto", prodotto);
        testo("IdUm", "PZ");
        testo("IdDivisa", "EUR");
        Dati.FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(inizio);
        if (fine != 0)
            Dati.FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(fine);
        Dati.FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(prezzo);
        Dati.FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(sconto1);
        Dati.Post();
    }
    QString ListinoD(int k, const char *prodotto = "P3")
    {
        return Righe(QStringLiteral("SELECT date(DataInizio), date(DataFine), Prezzo, Sconto1 FROM ListiniD WHERE "
                                    "KListino = %1 AND IdProdotto = '%2' ORDER BY DataInizio")
                         .arg(k)
                         .arg(QLatin1String(prodotto)));
    }
};

} // namespace

TEST_F(ScritturaPrezzi, ElencoModificheDagliEventiDelleTabelle)
{
    TXClientTable *d = Modulo->TabellaClient(QStringLiteral("TRSListiniD"));
    auto elenco = std::make_unique<TXElencoModificheListino>(d, QStringLiteral("L1"), QStringLiteral("EUR"), QString(),
                                                             QString(), QString(), QString());
    // Without a list the events record nothing.
    ASSERT_TRUE(d->Locate(QStringLiteral("KListino;IdProdotto;IdUm;DataFine"),
                          QVariantList{1, QStringLiteral("P1"), QStringLiteral("PZ"),
                                       QDateTimeDaData(EncodeDate(2100, 12, 31))},
                          {}));
    d->Edit();
    d->FieldByName(QStringLiteral("Sconto3"))->SetAsFloat(4);
    d->Post();
    Modulo->ElencoListiniMod = elenco.get();
    // A discount only: 1001. Price and end: 111. Nothing relevant: 1.
    d->Edit();
    d->FieldByName(QStringLiteral("Sconto3"))->SetAsFloat(5);
    d->Post();
    d->Edit();
    d->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(19.0000001);
    d->Post();
    d->Edit();
    d->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(25);
    d->FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(EncodeDate(2026, 12, 31));
    d->Post();
    // A new row: the old values are the new ones; a deleted row: the old ones only.
    d->Append();
    d->FieldByName(QStringLiteral("KListino"))->SetAsInteger(1);
    d->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("P2"));
    d->FieldByName(QStringLiteral("IdUm"))->SetAsString(QStringLiteral("PZ"));
    d->FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(EncodeDate(2026, 2, 1));
    d->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(120);
    d->Post();
    d->Delete();
    Modulo->ElencoListiniMod = nullptr;

    ASSERT_EQ(elenco->GetCount(), 5);
    QStringList stati;
    for (int i = 0; i < elenco->GetCount(); ++i)
        stati << QString::number(elenco->GetDatiListino(i)->FStatoOp);
    EXPECT_EQ(stati.join(QLatin1Char(' ')), QStringLiteral("1001 1 111 2 3"));
    const TXModificheListino *v = elenco->GetDatiListino(2);
    EXPECT_EQ(v->FDatiOld->Prezzo, 19);
    EXPECT_EQ(v->FDatiNew->Prezzo, 25);
    EXPECT_EQ(v->FDatiOld->DataFine, EncodeDate(2100, 12, 31));
    EXPECT_EQ(v->FDatiNew->DataFine, EncodeDate(2026, 12, 31));
    const TXModificheListino *n = elenco->GetDatiListino(3);
    EXPECT_EQ(n->FDatiOld->IdProdotto, QStringLiteral("P2"));
    EXPECT_EQ(n->FDatiOld->Prezzo, 120);
    EXPECT_EQ(n->FDatiOld->DataInizio, EncodeDate(2026, 2, 1));
    const TXModificheListino *c = elenco->GetDatiListino(4);
    EXPECT_EQ(c->FDatiOld->Prezzo, 120);
    EXPECT_EQ(c->FDatiNew->IdProdotto, QString());

    // A clone shares the changes: freed first, it leaves them to the list.
    elenco->GetDatiListino(0)->FFlTrattato = true;
    {
        std::unique_ptr<TXElencoModificheListino> clone(elenco->Clone());
        EXPECT_TRUE(clone->FIsClone);
        EXPECT_EQ(clone->GetDatiListino(0), elenco->GetDatiListino(0));
        EXPECT_EQ(clone->FIdListino, QStringLiteral("L1"));
        clone->ClearTrattato();
    }
    EXPECT_FALSE(elenco->GetDatiListino(0)->FFlTrattato);
    EXPECT_EQ(elenco->GetDatiListino(4)->FDatiOld->Prezzo, 120);

    // The special prices start on DataValidita.
    TXClientTable *cf = Modulo->TabellaClient(QStringLiteral("TRSListiniCF"));
    TXElencoModificheListino speciali(cf, QString(), QStringLiteral("EUR"), QStringLiteral("CL"),
                                      QStringLiteral("C1"), QString(), QString());
    ASSERT_TRUE(cf->Locate(QStringLiteral("IdContoTp;IdConto;IdProdotto"),
                           QVariantList{QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("P1")}, {}));
    EXPECT_EQ(speciali.AddNew()->FDatiOld->DataInizio, EncodeDate(2023, 1, 1));
}

TEST_F(ScritturaPrezzi, ListinoSpecialeChiudeIlPrezzoApertoEAggiornaIlDerivato)
{
    Record("CL", "C1", "", "P1", EncodeDate(2024, 3, 1), EncodeDate(2025, 12, 31), 17, 2);
    EXPECT_EQ(ErroreDi([&] { Modulo->RegistraVariazioniPrezzi(2, QString(), &Dati, Giorno2026_03_02); }), QString()) << Messaggi().toStdString();
    EXPECT_EQ(Righe(QStringLiteral("SELECT date(DataValidita), date(DataFine), Prezzo, Sconto1 FROM ListiniCF "
                                   "ORDER BY DataValidita")),
              QStringLiteral("2023-01-01,2024-02-29,18,0|2024-03-01,2025-12-31,17,2"));
    // The customer's derived list: the new price written, the closed one not found there.
    EXPECT_EQ(ListinoD(6, "P1"), QStringLiteral("2024-03-01,2025-12-31,17,0"));
    ASSERT_EQ(SegnalazioniRegistrate().size(), 1);
    const SegnalazioneRegistrata &s = SegnalazioniRegistrate().first();
    EXPECT_EQ(s.Titolo, QStringLiteral("Aggiornamento automatico listini"));
    EXPECT_EQ(s.Testi, (QStringList{QStringLiteral("Errori"),
                                    QStringLiteral("Prezzo non trovato su listino D2/EUR Prodotto: P1 Um.: PZ dal "
                                                   "01/01/2023 al 31/12/2100\n"),
                                    QStringLiteral("Listini aggiornati"), QStringLiteral("Listino: D2 Divisa: EUR")}));
    EXPECT_EQ(Messaggi(), QString());

    // A start not after the latest one is refused, and nothing is written.
    Dati.EmptyDataSet();
    Record("CL", "C1", "", "P1", EncodeDate(2024, 3, 1), EncodeDate(2024, 6, 30), 15);
    EXPECT_EQ(ErroreDi([&] { Modulo->RegistraVariazioniPrezzi(2, QString(), &Dati, Giorno2026_03_02); }),
              QStringLiteral("Errore in registrazione listino speciale"));
    EXPECT_EQ(Messaggi(), QStringLiteral("Data inizio validità <01/03/2024> non valida: è già stato trovato "
                                         "l'articolo <P1> valido dal 01/03/2024 al 31/12/2025\n"
                                         "Errore in scrittura dati listino speciale"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM ListiniCF")), QStringLiteral("2"));
    EXPECT_EQ(Modulo->ElencoListiniMod, nullptr);

    // A supplier's special prices derive nothing; a record ending before it starts is refused.
    SegnalazioniRegistrate().clear();
    Dati.EmptyDataSet();
    Record("FO", "F1", "", "P1", EncodeDate(2026, 1, 1), 0, 3);
    EXPECT_TRUE(Modulo->RegistraVariazioniPrezzi(2, QString(), &Dati, Giorno2026_03_02));
    EXPECT_EQ(Righe(QStringLiteral("SELECT date(DataFine) FROM ListiniCF WHERE IdContoTp = 'FO'")),
              QStringLiteral("2100-12-31"));
    EXPECT_TRUE(SegnalazioniRegistrate().isEmpty());
    Dati.EmptyDataSet();
    Record("CL", "C2", "", "P1", EncodeDate(2026, 5, 1), EncodeDate(2026, 4, 1), 3);
    EXPECT_FALSE(ErroreDi([&] { Modulo->RegistraVariazioniPrezzi(2, QString(), &Dati, Giorno2026_03_02); }).isEmpty());
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("Data fine validità <01/04/2026> precedente")));
}

TEST_F(ScritturaPrezzi, ListinoProdottoEDerivatiPerRegole)
{
    // The same start and end: the row is re-priced in place; its derived lists by their rules.
    Record("", "", "L1", "P3", EncodeDate(2026, 1, 1), EncodeDate(2100, 12, 31), 9.99, 4);
    EXPECT_TRUE(Modulo->RegistraVariazioniPrezzi(3, QString(), &Dati, Giorno2026_03_02));
    EXPECT_EQ(ListinoD(1), QStringLiteral("2026-01-01,2100-12-31,9.99,4"));
    // The product's rule, not its category's: 10 per cent up to a multiple of 0.05, discounts kept.
    EXPECT_EQ(ListinoD(4), QStringLiteral("2026-01-01,2100-12-31,11,7"));
    // In dollars at the list rate, discounts copied.
    EXPECT_EQ(ListinoD(5), QStringLiteral("2026-01-01,2100-12-31,10.79,4"));
    // VAT out, 10 per cent, VAT in.
    EXPECT_EQ(ListinoD(7), QStringLiteral("2026-01-01,2100-12-31,10.99,4"));
    ASSERT_EQ(SegnalazioniRegistrate().size(), 1);
    EXPECT_EQ(SegnalazioniRegistrate().first().Testi.value(3),
              QStringLiteral("Listino: D1 Divisa: EUR\nListino: D1 Divisa: USD\nListino: D3 Divisa: EUR"));

    // A new price from a later day closes the old row the day before; the derived rows follow.
    SegnalazioniRegistrate().clear();
    Dati.EmptyDataSet();
    Record("", "", "L1", "P1", EncodeDate(2026, 4, 1), 0, 30);
    EXPECT_TRUE(Modulo->RegistraVariazioniPrezzi(3, QString(), &Dati, Giorno2026_03_02));
    EXPECT_EQ(ListinoD(1, "P1"), QStringLiteral("2026-01-01,2026-03-31,19,2|2026-04-01,2100-12-31,30,0"));
    // The category rule (+1): the old row's end moved, the new row added.
    EXPECT_EQ(ListinoD(4, "P1"), QStringLiteral("2026-01-01,2026-03-31,20.9,1|2026-04-01,2100-12-31,31,0"));
    EXPECT_EQ(Messaggi(), QString());

    // A list that is not a kind of price list: no derived update, and no head to write to.
    Dati.EmptyDataSet();
    Record("", "", "ZZ", "P1", EncodeDate(2026, 6, 1), 0, 30);
    EXPECT_EQ(ErroreDi([&] { Modulo->RegistraVariazioniPrezzi(3, QString(), &Dati, Giorno2026_03_02); }),
              QStringLiteral("Errore in registrazione listino prodotto"));
    EXPECT_EQ(Messaggi(), QStringLiteral("Errore in lettura testa listino"));
}

TEST_F(ScritturaPrezzi, AmbitiDelleRegole)
{
    // Without the product's own rule, its price category "ELE " (trailing blank) takes it; a
    // supplier's rule and a product's rule compare as written.
    Esegui(QStringLiteral("DELETE FROM ListiniRegole WHERE KListino = 4 AND FlTipoAgg = 3;"
                          "UPDATE ListiniRegole SET FlTipoAgg = 2, IdCodiceAgg = 'F2  ' WHERE KListino = 5;"
                          "UPDATE ListiniRegole SET FlTipoAgg = 3, IdCodiceAgg = 'p3' WHERE KListino = 7;"));
    Record("", "", "L1", "P3", EncodeDate(2026, 1, 1), EncodeDate(2100, 12, 31), 9.99, 4);
    EXPECT_TRUE(Modulo->RegistraVariazioniPrezzi(3, QString(), &Dati, Giorno2026_03_02));
    EXPECT_EQ(ListinoD(4), QStringLiteral("2026-01-01,2100-12-31,19.98,7"));
    EXPECT_EQ(ListinoD(5), QStringLiteral("2026-01-01,2100-12-31,10.79,4"));
    EXPECT_EQ(ListinoD(7), QStringLiteral("2026-01-01,2100-12-31,0,0"));
}

TEST_F(ScritturaPrezzi, DerivatoGuastoAnnullaSoloQuelListino)
{
    // The third list divides by 0: it is rolled back and named; the two before it stay.
    Esegui(QStringLiteral("UPDATE ListiniRegole SET FlTipoAppl = 1, Valore = 0 WHERE KListino = 7"));
    Record("", "", "L1", "P3", EncodeDate(2026, 1, 1), EncodeDate(2100, 12, 31), 9.99, 4);
    EXPECT_TRUE(Modulo->RegistraVariazioniPrezzi(3, QString(), &Dati, Giorno2026_03_02));
    EXPECT_EQ(ListinoD(4), QStringLiteral("2026-01-01,2100-12-31,11,7"));
    EXPECT_EQ(ListinoD(5), QStringLiteral("2026-01-01,2100-12-31,10.79,4"));
    EXPECT_EQ(ListinoD(7), QStringLiteral("2026-01-01,2100-12-31,0,0"));
    EXPECT_EQ(Messaggi(), QStringLiteral("Regola del listino D3/EUR con divisore a zero: listino non aggiornato\n"
                                         "Errore in aggiornamento listini collegati"));
    ASSERT_EQ(SegnalazioniRegistrate().size(), 1);
    EXPECT_EQ(SegnalazioniRegistrate().first().Testi.value(3),
              QStringLiteral("Listino: D1 Divisa: EUR\nListino: D1 Divisa: USD"));

    // A derived list in a currency the company does not have.
    Esegui(QStringLiteral("UPDATE Listini SET IdDivisa = 'GBP' WHERE KListino = 5"));
    TXElencoModificheListino elenco(nullptr, QStringLiteral("L1"), QStringLiteral("EUR"), QString(), QString(),
                                    QString(), QString());
    EXPECT_TRUE(Modulo->AggiornaPrezziDaRegole(&elenco, Giorno2026_03_02));
    elenco.Lista.append(new TXModificheListino);
    elenco.Lista.last()->FStatoOp = 1;
    elenco.Lista.last()->FDatiOld->IdProdotto = QStringLiteral("P3");
    EXPECT_FALSE(Modulo->AggiornaPrezziDaRegole(&elenco, Giorno2026_03_02));
    EXPECT_EQ(Messaggi(), QStringLiteral("Divisa non trovata <GBP>"));
}

// Inside the caller's transaction every derived list goes with the caller's work: nothing is
// committed or rolled back here, and the caller's rollback takes back the lists written before a
// failing one.
TEST_F(ScritturaPrezzi, DerivatiNellaTransazioneDelChiamante)
{
    Esegui(QStringLiteral("UPDATE ListiniRegole SET FlTipoAppl = 1, Valore = 0 WHERE KListino = 7"));
    TXElencoModificheListino elenco(nullptr, QStringLiteral("L1"), QStringLiteral("EUR"), QString(), QString(),
                                    QString(), QString());
    elenco.Lista.append(new TXModificheListino);
    TXModificheListino *m = elenco.Lista.last();
    m->FStatoOp = 2;
    m->FDatiNew->IdProdotto = m->FDatiOld->IdProdotto = QStringLiteral("P1");
    m->FDatiNew->IdUm = m->FDatiOld->IdUm = QStringLiteral("PZ");
    m->FDatiNew->DataInizio = m->FDatiOld->DataInizio = EncodeDate(2026, 1, 1);
    m->FDatiNew->DataFine = m->FDatiOld->DataFine = EncodeDate(2100, 12, 31);
    m->FDatiNew->Prezzo = m->FDatiOld->Prezzo = 40;
    const QString prima = ListinoD(4, "P1");
    Db.StartTransaction();
    EXPECT_FALSE(Modulo->AggiornaPrezziDaRegole(&elenco, Giorno2026_03_02));
    ASSERT_TRUE(Db.InTransaction());
    EXPECT_NE(ListinoD(4, "P1"), prima);
    Db.Rollback();
    EXPECT_EQ(ListinoD(4, "P1"), prima);

    Esegui(QStringLiteral("UPDATE ListiniRegole SET FlTipoAppl = 3, Valore = 0 WHERE KListino = 7"));
    Db.StartTransaction();
    EXPECT_TRUE(Modulo->AggiornaPrezziDaRegole(&elenco, Giorno2026_03_02));
    ASSERT_TRUE(Db.InTransaction());
    Db.Commit();
    EXPECT_NE(ListinoD(4, "P1"), prima);
}

TEST_F(ScritturaPrezzi, Contratto)
{
    Record("CL", "C1", "", "P2", EncodeDate(2026, 1, 1), 0, 88, 3);
    Record("CL", "C2", "", "P1", EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31), 17);
    EXPECT_TRUE(Modulo->RegistraVariazioniPrezzi(1, QStringLiteral("Q'7"), &Dati, Giorno2026_03_02));
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdProdotto, date(DataInizio), date(DataFine), Prezzo, Sconto1 FROM "
                                   "ContrattiD WHERE KContrattoT = 7 ORDER BY IdProdotto")),
              QStringLiteral("P1,2026-01-01,2026-12-31,17,0|P2,2025-01-01,2100-12-31,88,3"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoTp, IdConto FROM ContrattiR WHERE KContrattoT = 7 ORDER BY IdConto")),
              QStringLiteral("CL,C1|CL,C2"));
    EXPECT_EQ(ErroreDi([&] { Modulo->RegistraVariazioniPrezzi(1, QStringLiteral("NO"), &Dati, Giorno2026_03_02); }),
              QStringLiteral("Errore in registrazione contratto"));
    EXPECT_EQ(Messaggi(), QStringLiteral("Errore in lettura dati contratto di riferimento per variazione prezzi <NO>"));
}
