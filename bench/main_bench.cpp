// Runs the benchmarks with the console report, then prints each pair's ratio against its target.

#include "ambiente_bench.h"

#include "base/errori.h"
#include "base/fuso_orario_processo.h"
#include "base/memoria_processo.h"
#include "ui/stile_pezzi.h"

#include <QApplication>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
// A row of the ratio report: its text, where its figures are found and the largest ratio accepted.
// With the two arguments left null, the benchmark must publish the counters rapporto, motore_ms
// and riferimento_ms itself, as TCoppiaTempi::Pubblica does. Set both arguments or neither:
// Finalize tests only ArgMotore and then builds a std::string from each of them, which a null
// pointer does not allow.
struct TCoppia {
    // Printed padded to 66 bytes, not characters: a longer text pushes its figures to the right,
    // and in UTF-8 an accented letter takes two bytes, so its row is padded one column less.
    const char *Descrizione;
    // The function name as registered with the library, without arguments. It is a lookup key, so
    // a name that matches no run leaves its row out of the report with no message.
    const char *Benchmark;
    // An upper limit that is itself accepted: Riga prints OK when the ratio is equal to it or
    // lower.
    double Obiettivo;
    // A benchmark run once per size: the ratio is the time of one iteration at the first size against
    // the second, each from its own run rather than in turns.
    const char *ArgMotore = nullptr, *ArgRiferimento = nullptr;
};

// Rows print in this order, whatever order the benchmarks ran in. The limit depends on what is
// compared. Against a baseline doing the same work, 1.5 allows half as much time again. Where the
// two sides differ in size, the limit follows the growth in size: 200,000 against 20,000 menu rows
// is ten times the data, so 12 accepts roughly linear time, while quadratic time would give about
// 100. In the same way 200 against 50 suppliers has 4.4, and 10,000 against 500 work orders has
// 22. A limit below 1 asks for a gain: at 0.1 the second explosion may take a tenth of the first.
const TCoppia Coppie[] = {
    {"apertura 100.000 righe: TXDataSet / QSqlQuery forward-only", "BM_Apertura_TXDataSet_QSqlQuery", 1.5},
    {"indice intero 1.000.000 righe: SetIndexFieldNames / stable_sort", "BM_Indice_Intero", 2.0},
    {"indice testo 1.000.000 righe: SetIndexFieldNames / stable_sort", "BM_Indice_Testo", 2.0},
    {"filtro griglia 1.000.000 righe: TXIntegerFilter / ciclo su vector", "BM_FiltroGriglia", 1.5},
    {"passo con navigatore e 30 controlli: 100.000 / 1.000 righe", "BM_Passo_Navigatore", 1.5},
    {"apertura 100.000 righe: con griglia / solo dataset", "BM_Apertura_Griglia", 1.1},
    {"ricerca 100.000 righe, prima pagina: ApriRicerca / TXQuery", "BM_Ricerca_Apertura", 1.5},
    {"ricerca prima pagina, limite 1.000: 1.000.000 / 10.000 righe", "BM_Ricerca_Limite", 1.5},
    {"200 salti dipinti: griglia su 1.000.000 / su 1.000 righe", "BM_Salti_Griglia", 1.2},
    {"clic sul titolo 1.000.000 righe: griglia / SortBy", "BM_Titolo_Griglia", 1.1},
    {"copia in appunti 100.000 righe: CopiaInAppunti / ciclo su stringa", "BM_Copia_Griglia", 1.5},
    {"foglio .xlsx 100.000 righe: CopiaInExcel / ciclo sullo scrittore", "BM_Excel_Griglia", 1.5},
    {"100.000 passi: PosizioneProgressBar / QProgressBar::setValue", "BM_PosizioneProgressBar", 1.5},
    {"seconda InitDatiDitta sulla ditta demo: contesto / le sue SELECT su QSqlQuery", "BM_InitDatiDitta", 3.0},
    {"menu 20.000 righe, 500 sostituzioni: Initialize / split e std::sort", "BM_Menu_Initialize", 3.0},
    {"menu: Initialize 200.000 / 20.000 righe", "BM_Menu_Crescita", 12.0},
    {"ricerca nel menu, 200 voci su 20.000: Search / le 200 voci sole", "BM_Menu_Search", 1.5},
    {"albero del menu 20.000 voci: CaricaMenu / QTreeWidget nudo", "BM_CaricaMenu", 1.5},
    {"200 tile in aggiornamento: p99 intervalli timer 5 ms / a riposo", "BM_Tile_Intervalli", 1.5},
    {"200 tile in aggiornamento: intervallo massimo / 50 ms", "BM_Tile_GapMassimo", 1.0},
    {"200 tile: completamento / 200 UpdateTile diretti", "BM_Tile_Completamento", 1.5},
    {"200 script in cache: Execute / 200 SELECT legate", "BM_Tile_Cache", 2.0},
    {"disponibilità di un utente: 100.000 / 1.000 movimenti", "BM_Disponibilita_CRM", 1.5},
    {"salvataggio di un movimento con cinque assegnati: 100.000 movimenti / registro vuoto", "BM_Editor_Salvataggio", 1.5},
    {"1.000 passi dell'editor attività: 100.000 / 1.000 movimenti", "BM_Editor_Scorrimento", 1.5},
    {"editor attività su 100.000 movimenti senza limite di righe: apertura / la sola tabella",
     "BM_Editor_Apertura", 1.2},
    {"ricerca movimenti, prima pagina su 100.000: dialogo / la sua SELECT", "BM_Ricerca_Movimenti", 1.5},
    {"Leggi_parametri del CRM / le sue SELECT su QSqlQuery", "BM_Leggi_parametri", 3.0},
    {"testo della lista d'invio 100.000 righe: export / ciclo sugli stessi byte", "BM_Export_Lista_Testo", 1.5},
    {"EsportaInExcel 100.000 righe / ciclo sullo scrittore", "BM_Export_EsportaInExcel", 1.5},
    {"planner, settimana mostrata: 5.000 attività del mese / le sole della settimana", "BM_Planner_DisegnoSettimana", 1.1},
    {"planner, 5.000 attività: riempimento / ordinamento", "BM_Planner_Riempimento", 2.0},
    {"flusso pratiche, 200 pratiche, 4.000 attività, 8.000 allegati: albero / le sue query lette da sole",
     "BM_FlussoPratiche_Albero", 1.5},
    {"1.000 messaggi HTML con due immagini: InviaPosta / ciclo libcurl su un MIME pronto", "BM_Posta_Html", 1.3},
    {"pagina fatture di un cliente con 10.000 fatture: frame documenti / la sua query", "BM_Documenti_Fatture", 1.2},
    {"analisi saldi di un cliente con 5.000 documenti aperti: dialogo / le sue quattro liste", "BM_AnalisiSaldi_Dialogo", 1.3},
    {"ultime vendite, 10.000 movimenti: campi calcolati / lettura delle righe", "BM_UltimeVendite_CampiCalcolati", 1.2},
    {"40 segnaposti in 200 KB: SostituisciSegnaposti / QString::replace delle coppie", "BM_Segnaposti_Email", 1.2},
    {"selezione di 100.000 conti: condizione costruita / WHERE scritta a mano", "BM_Selezione_Condizione", 1.2},
    {"lista d'invio di 20.000 conti: PreparaListaInvio / INSERT in una transazione", "BM_Selezione_ListaInvio", 1.5},
    {"cartella di 5.000 messaggi: elenco / lettura delle intestazioni in un ciclo", "BM_ArchivioPosta_Elenco", 2.0},
    {"corpo di un messaggio: cartella di 5.000 / cartella di 10", "BM_ArchivioPosta_Corpo", 1.2},
    {"area di 200 chiavi: scelta nel dialogo / gli stessi controlli in un ciclo", "BM_Configurazione_Area", 1.5},
    {"cruscotto, scelta di un conto con 10.000 attività / le sue due query", "BM_Cockpit_SceltaConto", 1.3},
    {"1.000 passi della maschera clienti: 101.000 / 1.000 clienti", "BM_Clienti_Navigatore", 1.5},
    {"filtro di ricerca su 101.000 clienti: maschera / la sua SELECT", "BM_Clienti_FiltroRicerca", 1.3},
    {"cruscotto, ricarica del timer / la query delle attività da fare", "BM_Cockpit_TimerToDo", 1.1},
    {"cruscotto, un'altra sede del conto (nessuna query dei suoi dati) / la query dello storico",
     "BM_Cockpit_CambioDestinazione", 1.3},
    {"apertura di ogni form del menu: 20.000 / 2.000 attività, la peggiore", "BM_Aperture_Form", 1.2},
    {"1.000 pagine da 40.000 righe: generatore report / i loro testi disegnati in QPicture", "BM_Report_Pagine", 2.0},
    {"PDF di 1.000 pagine: ScriviPdf / i loro testi disegnati su QPdfWriter", "BM_Report_Pdf", 1.3},
    {"100.000 righe di dieci campi: StampaRiga / ciclo che formatta e allinea", "BM_StampaAghi_Righe", 2.0},
    {"stampa ad aghi salvata di 10.000 pagine, ultima pagina: apertura / lettura e decodifica delle righe", "BM_StampaAghi_Apertura", 1.5},
    {"1.000.000 di FormatFloat(FormatoNumero('fnValoreIT'), Importo): espressione / FormatFloat", "BM_Espressione_FormatFloat", 1.5},
    {"testo di 1.000 pagine: esportazione / ciclo sulle stesse stringhe", "BM_Esporta_Testo", 1.5},
    {"HTML di 1.000 pagine: esportazione / ciclo sulle stesse stringhe", "BM_Esporta_Html", 1.5},
    {".xlsx di 1.000 pagine: esportazione / ciclo TFoglioXlsx sulle stesse stringhe", "BM_Esporta_Xlsx", 1.5},
    {"pacchetto XML di 100.000 righe: TXMLDataset / QXmlStreamWriter", "BM_PacchettoXml", 1.5},
    {"dati di una stampa, 100.000 righe di dieci campi, testo: esportazione / ciclo sugli stessi byte",
     "BM_EsportaDati_Testo", 1.5},
    {"dati di una stampa, 63.999 righe di dieci campi, .xlsx: esportazione / ciclo TFoglioXlsx sulle stesse celle",
     "BM_EsportaDati_Xlsx", 1.5},
    {"anteprima, pagina 500 di 1.000: voltare pagina / i suoi testi disegnati", "BM_Anteprima_Pagina500", 1.2},
    {"documento di 50 MB archiviato e riletto: server su loopback / coppia QTcpSocket", "BM_FileStore_Trasferimento", 1.5},
    {"elenco di 100.000 righe: TXStream2Dataset / AppendRecord degli stessi valori", "BM_FileStore_Elenco", 1.5},
    {"16 MB compressi: ComprimiStream / compress2", "BM_FileStore_Compressione", 1.1},
    {"20.000 indirizzi e-mail: caricamento del dialogo / la sua unione letta", "BM_Indirizzi_EMail", 1.3},
    {"stampa ad aghi di 10.000 pagine, ultima pagina nella finestra: anteprima / lettura e decodifica delle righe",
     "BM_Aghi_AperturaUltimaPagina", 1.5},
    {"2.000 assegnazioni utenti / gruppi: salvataggio / stessi inserimenti in una transazione",
     "BM_Assegnazioni_Salvataggio", 1.3},
    {"analisi attività su PDF: 20.000 / 2.000 attività", "BM_Stampa_AnalisiMov", 10.5},
    {"flusso documenti, figli di un nodo: lavoro di 100.000 / di 1.000 righe", "BM_FlussoDocumenti_Espansione", 1.2},
    {"flusso documenti, esecuzione: 2.000 / 200 fatture radice con la loro catena", "BM_FlussoDocumenti_Esecuzione",
     11.0},
    {"contatti di un conto, 100.000 righe CRM delle persone: apertura del form / lettura della sola tabella",
     "BM_Contatti_Apertura", 1.5},
    {"invio massivo di tipo 1 a 5.000 nominativi / gli stessi movimenti con INSERT in una transazione",
     "BM_InvioMassivo_Attivita", 1.5},
    {"etichette di 10.000 righe per 3 copie: dati del modulo / la sola query", "BM_Etichette_Dati", 1.3},
    {"recapito cambiato su 2.000 righe uguali: propagazione / il conteggio e l'UPDATE soli",
     "BM_Recapiti_Propagazione", 1.3},
    {"articoli, apertura su 100.000 con MaxRecZoom 1.000: finestra / la sua SELECT", "BM_Articoli_Apertura", 1.2},
    {"10.000 allegati di una chiave: elenco nel dialogo / la sola richiesta dell'elenco", "BM_Allegati_Elenco", 1.3},
    {"1.000 pagine tagliate in 500 PDF: lotto / esportazione degli stessi intervalli in un ciclo",
     "BM_Archiviazione_Taglio", 1.3},
    {"file di comandi ArchiviOK di 5.000 documenti / ciclo che scrive le stesse righe", "BM_ArchiviOK_FileComandi", 1.5},
    {"stato ArchiviOK da 10.000 voci: StatoDaRisultato / split dello stesso testo", "BM_ArchiviOK_StatoDaRisultato", 1.5},
    {"lead con 2.000 movimenti, 50 contatti, 20 cartelle: TrasformaLead / SpostaTabelle e cartelle sole",
     "BM_Trasforma_Lead", 1.3},
    {"definizione clienti provvisori, spostamento: 5.000 / 500 righe nella lista inferiore",
     "BM_Definizione_Spostamenti", 12},
    {"definizione clienti provvisori: 500 / 50 clienti con due offerte ciascuno", "BM_Definizione_Esecuzione", 11},
    {"definizione fornitori provvisori: 200 / 50 fornitori, 10 prodotti e 20 prezzi ciascuno",
     "BM_DefinizioneFornitori_Esecuzione", 4.4},
    {"100.000 righe delimitate nell'anteprima d'importazione / divise e convertite in un ciclo", "BM_Import_Anteprima",
     1.5},
    {"20.000 lead importati con i dati CRM / gli stessi con INSERT in una transazione", "BM_Import_Scrittura", 1.5},
    {"2.000 recapiti copiati a un altro conto: CopiaAnagraficaRecapiti / stessi INSERT in una transazione",
     "BM_Registri_CopiaRecapiti", 1.3},
    {"contropartita di un rigo 10.000 volte su 5.000 righe: TrovaContropartita / la sua SELECT sola",
     "BM_Registri_TrovaContropartita", 1.2},
    {"formula di sette variabili 1.000.000 di volte: calc / catena di std::function dallo stesso albero",
     "BM_Formule_Calc", 1.5},
    {"peso di 10.000 record di misure: CalcolaDatiFormulaMisure / le sole letture delle formule",
     "BM_Registri_FormuleMisure", 1.3},
    {"5.000 prezzi cambiati, tre regole, due listini derivati: AggiornaPrezziDaRegole / righe scritte in un ciclo",
     "BM_Prezzi_AggiornaDaRegole", 1.5},
    {"10.000 LeggiPrezzoSconti su 100.000 righe di listino / le SELECT del sostituto da sole",
     "BM_Prezzi_LeggiPrezzoSconti", 1.3},
    {"10.000 barcode interni: CercaProdotto / le ricerche dei codici del conto da sole",
     "BM_Registri_CercaBarcode", 1.3},
    {"prodotto con 1.000 barcode reso obsoleto: CheckBarcodeObsoleto / un UPDATE per riga in un ciclo",
     "BM_Registri_BarcodeObsoleti", 1.3},
    {"lettera usata da 5.000 documenti: CalcolaTotLettIntento / la sua unione da sola", "BM_Registri_TotLettIntento",
     1.2},
    {"500 ordini di 20 righe: CalcolaValoreIntentoAssegnatoOrdini / le stesse query per ordine in un ciclo",
     "BM_Registri_ValoreOrdiniIntento", 1.3},
    {"prodotto e unità in 29 tabelle da 100.000 righe: TestProdottoUMMovimentato / i 29 conteggi nudi",
     "BM_Magazzino_TestProdottoUMMovimentato", 1.5},
    {"unità duplicate su 100.000 articoli: righe di CheckCoerenzaArticoliUM / la sua SELECT sola",
     "BM_Magazzino_CheckCoerenzaArticoliUM", 1.3},
    {"calendario di produzione: DataSuccessiva su 2.500 / su 250 giorni lavorativi", "BM_Calendari_DataSuccessiva", 11},
    {"10.000 letture di una fase del ciclo: lettore / la sua SELECT eseguita 10.000 volte", "BM_Cicli_LocateFase", 1.2},
    {"periodi di produzione di dieci anni: generazione / le stesse righe con una INSERT preparata in una transazione",
     "BM_Cicli_GenerazioneDatePeriodi", 1.3},
    {"giacenza di un articolo: LeggiGiacenza su 1.000.000 saldi / su 10.000",
     "BM_Disponibilita_LeggiGiacenza", 1.5},
    {"disponibilità alla consegna: LeggiQtaDisponibile su 1.000.000 impegni / su 10.000",
     "BM_Disponibilita_LeggiQtaDisponibileAllaData", 1.5},
    {"impegni di un ordine di 1.000 righe: spAggiornaMovImpegniIC / DELETE e INSERT nudi",
     "BM_Disponibilita_AggiornaImpegniIC", 1.3},
    {"minimi di un ordine fornitore di 5.000 righe: ControllaQuantitaRighe / le letture dei minimi da sole",
     "BM_ControlliRighe_QuantitaRighe", 1.3},
    {"magazzino di 10.000 righe: AssegnaMagazzinoRigo / le ricerche nelle righe di selezione da sole",
     "BM_ControlliRighe_MagazzinoRigo", 1.2},
    {"controllo matricole di una bolla, per riga: 1.000 / 10 righe da 10 matricole",
     "BM_Matricole_ControllaMatricoleDoc", 1.5},
    {"1.000 matricole generate: classe di 100.000 / di 1.000 codici", "BM_Matricole_GeneraMatricole", 1.5},
    {"gruppi di stampa di 10.000 matricole: CreaGruppiMatricoleStampa / la sola lettura delle matricole",
     "BM_Matricole_CreaGruppiMatricoleStampa", 2.0},
    {"bolla di 1.000 righe a magazzino, due esecuzioni: 100.000 / 1.000 movimenti", "BM_Movimenti_GeneraDocumento", 1.5,
     "100000", "1000"},
    {"esistenze applicate e stornate 10.000 volte: AggiornaEsistenzeMagazzino / ciclo che scrive le stesse colonne",
     "BM_Movimenti_AggiornaEsistenzeMagazzino", 2.0},
    {"ultimi carichi ricalcolati su 100.000 movimenti di un prodotto / la sola SELECT",
     "BM_Movimenti_RicalcoloUltimiCarichi", 1.5},
    {"rigo ripartito su 1.000 saldi di lotto: GeneraDettaglioAuto / query dei saldi e dettagli accodati in un ciclo",
     "BM_Registri_DettaglioAuto", 1.3},
    {"progressivo di un nuovo lotto dopo il maggiore fra 100.000 / la sola query del massimo",
     "BM_Registri_LottoDopoIlMaggiore", 1.2},
    {"rettifica d'inventario fisico, per riga: 10.000 / 100 righe contate", "BM_Magazzino_RettificaInventario", 1.3},
    {"dettagli quantità controllati, per riga: 1.000 / 10 righe da cinque dettagli",
     "BM_Magazzino_ControllaDettaglioQta", 1.5},
    {"valore a scalare di una distinta di 1.030 righe su cinque livelli / la sua sola esplosione",
     "BM_Distinte_ValorizzaDBScalare", 2.0},
    {"distinta di 2.060 righe su cinque livelli: esplosione / le stesse istruzioni lette da sole",
     "BM_Distinte_Espansione", 1.3},
    {"seconda esplosione della distinta sullo stesso servizio / la prima", "BM_Distinte_SecondaEspansione", 0.1},
    {"raggruppamento degli articoli: 100.000 / 10.000", "BM_Distinte_Raggruppa", 12},
    {"costi di 500 distinte: valorizzazione / le loro esplosioni e i prezzi dei componenti da soli",
     "BM_Costi_Valorizzazione", 1.3},
    {"progetto di 20.000 righe d'origine: valori memorizzati / le sue query e gli inserimenti dei dettagli da soli",
     "BM_ValoriProgetto_Memorizzata", 1.3},
    {"valori dello stesso progetto: simulazione / memorizzazione", "BM_ValoriProgetto_Simulazione", 1.1},
    {"1.000 righe di movimento con la replica: magazzino di fase di 100.000 righe / vuoto",
     "BM_Terzisti_MovimentiConReplica", 1.2},
    {"saldi del magazzino di fase su 100.000 movimenti: ricalcolo / lettura e righe di lavoro inserite da sole",
     "BM_Terzisti_CalcolaSaldiMagazzinoFase", 1.3},
    {"1.000 rettifiche d'inventario: magazzino di fase di 100.000 righe / vuoto",
     "BM_Terzisti_RettificheInventario", 1.2},
    {"disponibilità nel tempo, 20.000 righe di selezione: CaricaDati / lettura e record accodati in memoria",
     "BM_DisponibilitaTempo_CaricaDati", 1.3},
    {"disponibilità nel tempo di un prodotto con 5.000 impegni: InitParametri / la sua SELECT",
     "BM_DisponibilitaTempo_InitParametri", 1.2},
    {"un barcode libero, prefisso di 7 cifre con 99.000 codici usati: CalcolaBarCode / lettura dei codici",
     "BM_Barcode_CodiceLibero", 1.3},
    {"10.000 righe del terminale barcode dal driver: LeggiBarcodes / la routine chiamata direttamente",
     "BM_Barcode_LetturaTerminale", 1.2},
    {"10.000 AggiornaSaldiConti su 1.000 conti / ciclo che cerca, modifica e registra i saldi",
     "BM_Generale_AggiornaSaldiConti", 1.3},
    {"progressivi clienti e fornitori di un anno di 50.000 righe IVA: ricalcolo / lettura e ricerca delle righe",
     "BM_Generale_RicalcoloProgressiviCliFor", 1.5},
    {"progressivi IVA di un mese di 20.000 righe: ricalcolo / lettura e ricerca delle righe",
     "BM_ProgressiviIva_Ricalcolo", 1.5},
    {"10.000 AggiornaProgressiviIva / ciclo che cerca, modifica e registra i progressivi", "BM_ProgressiviIva_Aggiorna",
     1.3},
    {"10.000 rate nella tabella di lavoro degli effetti: PreparaTempGenEff / la sola copia delle righe",
     "BM_Effetti_PreparaTempGenEff", 1.5},
    {"5.000 righe di riemissione: Riemissioni_Elabora / le sole query di dettaglio", "BM_RiemissioniElabora", 1.3},
    {"nota di credito su 99 rate con provvigioni: RipartizioneDoc / le stesse righe accodate",
     "BM_RipartizioneDoc", 1.3},
    {"analitica di una fattura d'acquisto di 2.000 righe su tre centri / testate, righe e saldi accodati da soli",
     "BM_Analitica_RigheDocumento", 1.3},
    {"rettifica simulata di 500 righe: ContabilizzaRettifiche / righe del giornale e saldi accodati",
     "BM_Analitica_ContabilizzaRettifiche", 1.3},
    {"provvigioni di tre agenti su 10.000 righe, tabella di 20.000: CalcolaProvvigioni / le stesse query da sole",
     "BM_Provvigioni_CalcolaProvvigioni", 1.5},
    {"distinta di 5.000 pagamenti: LeggiPagamenti / le sue query e righe accodate da sole",
     "BM_DistintePagamento_LeggiPagamenti", 1.3},
    {"incassato di 2.000 partite clienti: CalcolaIncassatoClienti / la sola qIncassiPart", "BM_CalcolaIncassatoClienti",
     1.3},
    {"10.000 movimenti cespiti nei totali e nelle schede / ciclo che cerca, modifica e registra le stesse righe",
     "BM_Cespiti_AggiornaTotaliSchede", 1.3},
    {"bilancio riclassificato di 20.000 righe: PreparaStampaBilancio / le righe accodate alla tabella di lavoro",
     "BM_Bilancio_PreparaStampaBilancio", 1.3},
    {"rivalutazioni fiscali di 5.000 schede / la loro query da sola", "BM_Cespiti_RivalutazioniFiscali", 1.3},
    {"totali di una fattura di 3.999 righe: calcolo / lettura delle sue righe", "BM_TotaliDocs_Fattura3999Righe", 1.5},
    {"1.000 calcoli dei totali di una fattura di 10 righe / 1.000 letture delle sue righe",
     "BM_TotaliDocs_MilleFattureDieciRighe", 3.0},
    {"1.000 ricalcoli di una fattura invariata di 10 righe: con la tabella dei totali / senza",
     "BM_TotaliTabella_MilleRicalcoliInvariati", 1.3},
    {"totali dei documenti della demo: passo della creazione / gli stessi record con INSERT in una transazione",
     "BM_TotaliDemo_CreazioneControInsert", 2.0},
    {"5.000 righe rinumerate: RicalcoloNumeroRighe / gli stessi numeri registrati in un ciclo",
     "BM_ServiziDocumenti_RicalcoloNumeroRighe", 1.5},
    {"coerenza OSS di 4.000 righe: ControllaCoerenzaAliquoteIva / lettura delle righe e dei codici",
     "BM_ServiziDocumenti_CoerenzaAliquoteIva", 1.3},
    {"pesi e volume di una bolla di 4.000 righe: CalcolaPesiVolumeTestaDoc / le sue due query",
     "BM_Documenti_PesiVolumeTestaDoc", 1.3},
    {"righe RAEE di 1.000 righe con due tasse: RAEGestioneTasse / righe e legami accodati direttamente",
     "BM_Documenti_RAEGestioneTasse", 2.0},
    {"righe CONAI di 1.000 righe con due materiali: generazione / righe e legami accodati direttamente",
     "BM_Conai_GestioneFattura", 2.0},
    {"ordine di 1.000 righe evaso: righe e stato della testata / gli stessi aggiornamenti in istruzioni semplici",
     "BM_Evasione_AggiornaRigheTestaOrdine", 1.5},
    {"quantità letta su 5.000 righe d'ordine selezionate: CheckOrdiniBC / la sola query",
     "BM_Vendite_CheckOrdiniBC", 1.3},
    {"100 fatture di 10 righe: ElaboraDocumenti / testate, righe e totali su tabelle client",
     "BM_GeneratoreFatture_ElaboraControTabelle", 3.0},
    {"punti tessera di una vendita: 5.000 righe e 200 regole / 500 righe", "BM_VenditeDettaglio_CalcoliTessera", 12},
    {"totale di una vendita ribassato: 2.000 / 200 righe", "BM_VenditeDettaglio_ModificaTotale", 12},
    {"fatture fornitori contabilizzate: 1.000 / 100 fatture di cinque righe", "BM_ContabAcq_MilleControCento", 11},
    {"100 fatture fornitori contabilizzate: registri IVA di 100.000 / di 1.000 righe",
     "BM_ContabAcq_RegistriGrandi", 1.3},
    {"clienti della forza vendite importati in 50.000 clienti: 2.000 / 200", "BM_ForzaVendite_ImportazioneClienti", 12},
    {"documenti della forza vendite importati: 200 / 20 bolle di 20 righe", "BM_FvbDocumenti_Importazione", 12},
    {"inventario della forza vendite importato: 10.000 / 1.000 righe", "BM_FvbDocumenti_Inventario", 12},
    {"incassi di un gruppo di 10.000 vendite al banco scritti in blocco / la sua istruzione da sola",
     "BM_VedContabile_IncassiInBlocco", 1.3},
    {"analitica di un ricavo al banco: 5.000 righe e 300 centri / 500 righe e 30 centri",
     "BM_VedContabile_ScomposizioneRicavo", 12},
    {"vendite al banco contabilizzate: 20.000 in 200 gruppi / 2.000 in 20", "BM_ContabVed_VentimilaControDuemila", 12},
    {"2.000 vendite al banco contabilizzate: con 1.000.000 già contabilizzate / con nessuna",
     "BM_ContabVed_MilioneContabilizzate", 1.3},
    {"incassi della forza vendite contabilizzati: 2.000 righe su 20 giorni / 200 su 2",
     "BM_IncassiFvb_DuemilaControDuecento", 11},
    {"quantità ricevuta ripartita sulle righe d'ordine aperte: 10.000 / 1.000 righe",
     "BM_Ordini_RipartizioneRigheAperte", 12},
    {"listino base di 50.000 prezzi con tre derivati: AggiornaListiniCollegati / le cancellazioni e la chiamata "
     "alle regole da sole",
     "BM_Listini_RiallineaCollegati", 1.3},
    {"incassi della forza vendite importati: 2.000 / 200 pagamenti", "BM_ImportazioneIncassiFvb_DuemilaControDuecento",
     12},
    {"prezzi dei dettagli di una bolla di 2.000 righe da 10 dettagli: controllo / le query di righe e dettagli da sole",
     "BM_Moda_ControlloPrezziDettagli", 1.3},
    {"numero prodotto della licenza con 10.000 codici usati / la sola lettura dei codici",
     "BM_MBas_NumeroProdottoLicenza", 1.5},
    {"righe taglie di una bolla di 2.000 righe / lettura delle righe e dei loro dettagli", "BM_Moda_RigheTaglieSQLite",
     1.5},
    {"esito della pianificazione di 10.000 ordini di produzione / le sue istruzioni da sole",
     "BM_Produzione_GestionePianificazione", 1.2},
    {"codice del ciclo copiato fra 100.000 con lo stesso prefisso: GetNewCodiceCiclo / lettura dei codici",
     "BM_Prb_GetNewCodiceCiclo", 1.3},
    {"righe d'ordine terzisti eliminate: 1.000 righe di 100 ordini / 100 righe di 10",
     "BM_Prb_EliminaOrdiniTerzisti", 11},
    {"stato della testata di un ordine fornitore di 5.000 righe / la sola query delle righe",
     "BM_Evasione_TestaOrdine5000", 1.3},
    {"ordini fornitori simulati dalle offerte: 2.000 righe in 200 ordini / 200 righe in 20",
     "BM_Offerte_GeneraOrdiniSimulati", 11},
    {"richieste d'acquisto da evadere fra 100.000 righe: CercaRDAdaEva / la sua istruzione da sola",
     "BM_Evasione_CercaRDA100000", 1.2},
    {"richieste di produzione di un ordine cliente di 1.000 righe / la sua SELECT e 1.000 INSERT in una transazione",
     "BM_Prb_GeneraRDPDaOrdineCliente", 1.5},
    {"30 giorni su tre tipi attività: CalcolaValoreOperatoriOrario / le 90 SELECT delle fasce e quella degli eventi",
     "BM_Prb_CalcolaValoreOperatoriOrario", 1.5},
    {"versamenti simulati di 10.000 eventi senza quantità: SimulaVersamentoNoQta / la sola query",
     "BM_Prb_SimulaVersamentoNoQta", 1.5},
    {"10.000 tempi di consegna: CalcolaTempiConsegna / le stesse ricerche sulle righe in memoria",
     "BM_Prb_CalcolaTempiConsegna", 1.2},
    {"Gantt: EndUpdate di 500 righe e 5.000 barre / di 50 righe e 500 barre", "BM_Gantt_EndUpdate", 11},
    {"Gantt di 500 righe ridisegnato sullo schermo / gli stessi disegni su una QImage", "BM_Gantt_Ridisegno", 1.5},
    {"attività della schedulazione riallineate: 10.000 / 500 ordini di lavoro",
     "BM_Schedulazione_RiallineaAttivita", 22},
};
// The benchmarks named from here on are not pairs of timings, so they stay out of Coppie and
// Finalize gives each its own block with its own counters.
const char *const BenchMemoria = "BM_Memoria_TXDataSet";
// Resident bytes per row over the raw bytes of the values: with 240 bytes of values a row may take
// up to 480 bytes and still be OK.
const double ObiettivoMemoria = 2.0;
const char *const BenchAvvio = "BM_Avvio_Demo";
// An absolute time in milliseconds, so unlike the ratios it depends on the machine. The test is
// strict: a total of exactly 1000 is a miss.
const double ObiettivoAvvioMs = 1000;
const char *const BenchCreazioneDemo = "BM_Demo_Creazione";
// Milliseconds again and strict again, compared with the creazione_ms counter alone. The stage
// times printed below it have no limit of their own.
const double ObiettivoCreazioneDemoMs = 1500;

// Keeps what the ratios need while the console report goes on as usual.
class TReporterRapporti : public benchmark::ConsoleReporter
{
  public:
    // Colours only on a terminal: the report is often kept in a file.
    TReporterRapporti() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    // The library calls this many times, with one batch of runs per call, so nothing can be judged
    // here: the other side of a pair may still have to run. Each batch is filed in FMisure under
    // its benchmark's name, and Finalize does the comparing once all are in.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            // A failed run has no figures worth keeping. Skipping it before the map is touched
            // means a benchmark that only failed has no entry, and its row is left out of the
            // ratios. The base class still receives the run below and prints its error.
            if (r.error_occurred)
                continue;
            // With repetitions the median stands for the benchmark, else its last run.
            std::string nome = r.run_name.function_name;
            // The key is the function name plus the arguments, for example
            // BM_Movimenti_GeneraDocumento/100000. The other parts of the library's full name,
            // such as the manual time suffix, are left out, so the names in Coppie need not follow
            // how a benchmark is registered. A benchmark registered with an argument is found only
            // through ArgMotore and ArgRiferimento, because its bare name is not a key.
            if (!r.run_name.args.empty())
                nome += "/" + r.run_name.args;
            // Creates the entry on first sight, with both optionals empty. Later repetitions and
            // aggregates of the same benchmark land in the same entry.
            TMisura &m = FMisure[nome];
            // The adjusted time is per iteration and in the unit the benchmark chose. Dividing by
            // the multiplier brings it to seconds, and 1e3 to milliseconds: 250 in microseconds
            // becomes 250 / 1e6 * 1e3 = 0.25 ms. Without this, benchmarks with different units
            // could not share the same printout.
            const TValori v{r.counters, r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3};
            if (r.run_type == Run::RT_Aggregate) {
                // Mean, standard deviation and the other aggregates pass through here too and are
                // dropped. The library takes the median of each counter separately, so the median
                // rapporto need not be exactly the median motore_ms divided by the median
                // riferimento_ms.
                if (r.aggregate_name == "median")
                    m.Mediana = v;
            } else {
                // Each repetition overwrites the one before. When the library is told to report
                // aggregates only, no plain run arrives and this stays empty, which is why Valori
                // looks at the median first.
                m.Ultima = v;
            }
        }
        // The base class gets the whole batch, failed runs included, so the usual table loses
        // nothing to the filtering above.
        ConsoleReporter::ReportRuns(runs);
    }

    // Called by the library once, after the last benchmark, when FMisure is complete. It prints
    // the pairs in table order, then startup, demo creation and memory. Each block checks that its
    // counters exist, since a filter may have left its benchmark out. The memory block leaves the
    // method early when it has no data, so a new block must go before it.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf(
            "\nRapporti (tempo reale; motore / riferimento, misurati a turno nelle stesse iterazioni):\n");
        for (const TCoppia &c : Coppie) {
            // Two sizes of one benchmark, each with its own run: here the ratio comes from the
            // whole iteration times and not from published counters.
            if (c.ArgMotore) {
                const TValori *m = Valori(std::string(c.Benchmark) + "/" + c.ArgMotore),
                              *r = Valori(std::string(c.Benchmark) + "/" + c.ArgRiferimento);
                // Both sizes must have run, and a zero time for the second cannot be a divisor. In
                // either case the row is skipped rather than shown as a miss.
                if (!m || !r || r->TempoMs <= 0)
                    continue;
                Riga(c.Descrizione, m->TempoMs / r->TempoMs, c.Obiettivo);
                Tempi(m->TempoMs, r->TempoMs);
                continue;
            }
            // A filter on the command line may leave a pair out.
            const benchmark::UserCounters *k = Contatori(c.Benchmark);
            // TCoppiaTempi::Pubblica sets nothing when there were no iterations or the baseline
            // took no time, so an absent rapporto means there is nothing to compare. It sets the
            // two times together with the ratio, which is why testing one key is enough before
            // at(), which throws on a missing one.
            if (!k || !k->count("rapporto"))
                continue;
            // The ratio is one of totals, not a mean of per-iteration ratios: 30 ms against 20 ms
            // summed over 10 iterations gives 1.5, printed with 3.0 ms and 2.0 ms. The benchmark's
            // own iteration time would not do here, as Aggiungi sets it to the sum of both sides.
            Riga(c.Descrizione, k->at("rapporto"), c.Obiettivo);
            Tempi(k->at("motore_ms"), k->at("riferimento_ms"));
        }
        // Only totale_ms is tested, but the six stage counters are then read with at(). A
        // benchmark that publishes the total must publish all of them, under these names.
        if (const benchmark::UserCounters *a = Contatori(BenchAvvio); a && a->count("totale_ms")) {
            const double totale = a->at("totale_ms");
            // The time is printed rounded but compared as it is: 999.6 shows as 1000 ms and is
            // still OK.
            std::printf("  %-66s %6.0f ms obiettivo < %.0f ms  %s\n", "avvio sulla demo fino alla finestra mostrata",
                        totale, ObiettivoAvvioMs, totale < ObiettivoAvvioMs ? "OK" : "MANCATO");
            // Each stage is shown as a share of the total: 200 ms out of 800 prints as 25%. The
            // empty string fills the description column, so the details line up under the figures
            // above.
            std::printf("  %-66s   (demo %.0f%%, connessioni %.0f%%, finestra %.0f%%, contesto %.0f%%, "
                        "aggiornamento %.0f%%, prima pittura %.0f%%)\n",
                        "", a->at("demo_ms") / totale * 100, a->at("connessioni_ms") / totale * 100,
                        a->at("finestra_ms") / totale * 100, a->at("contesto_ms") / totale * 100,
                        a->at("aggiorna_ms") / totale * 100, a->at("mostra_ms") / totale * 100);
        }
        // creazione_ms decides the verdict alone. The two detail lines that follow are optional,
        // each guarded by its own counter.
        if (const benchmark::UserCounters *d = Contatori(BenchCreazioneDemo); d && d->count("creazione_ms")) {
            const double creazione = d->at("creazione_ms");
            std::printf("  %-66s %6.0f ms obiettivo < %.0f ms  %s\n", "creazione della demo al primo avvio", creazione,
                        ObiettivoCreazioneDemoMs, creazione < ObiettivoCreazioneDemoMs ? "OK" : "MANCATO");
            // schema_ms stands for the whole group: risorse_ms, login_ms, dati_ms and
            // completamento_ms must be published along with it. The casts are needed because a
            // counter is an object of the library, and printf's variable arguments would not
            // convert it to the double that the format expects.
            if (d->count("schema_ms"))
                std::printf("  %-66s   (file %.0f ms, login %.0f ms, schema ditta %.0f ms, dati ditta %.0f ms, "
                            "allegati posta e archivio %.0f ms)\n",
                            "", double(d->at("risorse_ms")), double(d->at("login_ms")), double(d->at("schema_ms")),
                            double(d->at("dati_ms")), double(d->at("completamento_ms")));
            // Splits the company data time in two: with dati_ms at 600 and documenti_ms at 250,
            // the scripts get the remaining 350. The document step must therefore be measured
            // inside dati_ms, and dati_ms must be present whenever documenti_ms is, or at()
            // throws.
            if (d->count("documenti_ms"))
                std::printf("  %-66s   (dei dati ditta: passo dei documenti %.0f ms, script %.0f ms)\n", "",
                            double(d->at("documenti_ms")), double(d->at("dati_ms") - d->at("documenti_ms")));
        }
        const benchmark::UserCounters *k = Contatori(BenchMemoria);
        // One counter stands for the three read below. This return ends the method, so whatever is
        // added after it would depend on the memory benchmark having run.
        if (!k || !k->count("byte_riga_rss"))
            return;
        const double rss = k->at("byte_riga_rss"), heap = k->at("byte_riga_heap"),
                     grezzi = k->at("byte_riga_grezzi");
        // The verdict is on resident memory, which is what the process really occupies. The heap
        // figure on the next line is there to explain it and has no limit: with 480 bytes
        // resident, 360 of heap and 240 raw, the rows read 2.00x and 1.50x.
        Riga("memoria 100.000 righe: RSS per riga / byte dei valori", rss / grezzi, ObiettivoMemoria);
        std::printf("  %-66s   (%.1f B / %.1f B; heap in uso %.1f B = %.2fx)\n", "", rss, grezzi, heap,
                    heap / grezzi);
    }

  private:
    // What is kept of a run. The counters are copied, so Finalize does not depend on the library
    // still holding its runs.
    struct TValori {
        benchmark::UserCounters Contatori;
        double TempoMs; // real time of one iteration
    };
    // The candidates for one benchmark. They are optional because either may be missing: there is
    // no median without repetitions, and no last run when only aggregates are reported. Both are
    // empty if only other aggregates arrived.
    struct TMisura {
        std::optional<TValori> Mediana, Ultima;
    };

    // Picks the figures that stand for a benchmark: the median if there is one, else the last run,
    // else null. The pointer leads into FMisure, so it must not be kept across a later ReportRuns,
    // which may overwrite the value. Finalize uses it when no more runs are coming.
    const TValori *Valori(const std::string &nome) const
    {
        // A lookup with find, because the method is const and because operator[] would add an
        // empty entry for each benchmark that did not run.
        auto it = FMisure.find(nome);
        if (it == FMisure.end())
            return nullptr;
        const TMisura &m = it->second;
        return m.Mediana ? &*m.Mediana : (m.Ultima ? &*m.Ultima : nullptr);
    }

    // The same choice as Valori, narrowed to the counters. Null means the benchmark has no
    // figures. A non-null result may still lack the counter wanted, so callers test with count
    // before at().
    const benchmark::UserCounters *Contatori(const std::string &nome) const
    {
        const TValori *v = Valori(nome);
        return v ? &v->Contatori : nullptr;
    }

    // Times under a millisecond keep three significant digits rather than showing as 0.0.
    static void Tempi(double motoreMs, double riferimentoMs)
    {
        // The asterisk takes the number of decimals from the argument before the value, so each
        // side gets its own precision: 3.2 ms can stand beside 0.0123 ms.
        std::printf("  %-66s   (%.*f ms / %.*f ms)\n", "", Decimali(motoreMs), motoreMs, Decimali(riferimentoMs),
                    riferimentoMs);
    }

    // Decimals to print for a time in milliseconds: one from 1 ms up, more as the value shrinks.
    static int Decimali(double ms)
    {
        // Written as a negation so that zero, negative values and NaN also leave here. Their
        // logarithm would be infinite or undefined and could not be converted to int.
        if (!(ms > 0 && ms < 1))
            return 1;
        // The rounded-up logarithm is the position of the first significant decimal, and two more
        // follow it. For 0.0123 it is 1.91, rounded up to 2, so 4 decimals print 0.0123; for 0.5
        // it is 0.30, rounded up to 1, so 3 decimals print 0.500. The cap at 6 stops at the
        // nanosecond: 0.0000123 would need 7 and prints as 0.000012.
        return std::min(6, int(std::ceil(-std::log10(ms))) + 2);
    }

    // Prints one verdict. The comparison uses the full value and the text a rounded one, so a
    // ratio of 1.504 against 1.5 reads 1.50x and MANCATO (+0%).
    static void Riga(const char *descrizione, double rapporto, double obiettivo)
    {
        // A NaN ratio compares false and so falls in the missed branch. The overrun is relative to
        // the limit: 1.65 against 1.5 gives +10%.
        if (rapporto <= obiettivo)
            std::printf("  %-66s %6.2fx  obiettivo <= %.1fx  OK\n", descrizione, rapporto, obiettivo);
        else
            std::printf("  %-66s %6.2fx  obiettivo <= %.1fx  MANCATO (+%.0f%%)\n", descrizione, rapporto,
                        obiettivo, (rapporto / obiettivo - 1) * 100);
    }

    // Filled by ReportRuns and read by Finalize. Its alphabetical order does not show, since the
    // report follows Coppie.
    std::map<std::string, TMisura> FMisure;
};
} // namespace

// The order of the setup matters: process-wide settings come first, then the application object,
// then the library's own arguments, and the environment last, once it is certain that the
// benchmarks will run. The exit code is 1 for an unknown argument or an EXError. A missed target
// does not change it and is seen only in the printed report.
int main(int argc, char **argv)
{
    // The program's own allocator policy, so that what is measured is what the client does.
    ImpostaMemoriaProcesso();
    ImpostaFusoOrarioProcesso();
    // QLocale objects built later without a locale of their own take this one, so it is set before
    // the application and any form. Text and number formatting then does the same work whatever
    // the machine's language. It does not govern the printf calls of the report.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The navigator's benchmark builds a form: without a display it runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built after the platform variable is set, because the platform plugin is chosen here. It
    // takes argc by reference and removes the options Qt knows, so it must also precede the check
    // for unrecognized arguments, which would otherwise reject them.
    QApplication app(argc, argv);
    // The program's style, wrapped as the program wraps it.
    InstallaStileAPezzi();
    benchmark::Initialize(&argc, argv);
    // By now Qt and the library have each removed their own options. Anything left besides the
    // program name is a mistake, such as a mistyped filter, and stops the run before the
    // environment is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        TAmbienteBench ambiente;
        // Registers the address of a local object, so the environment must outlive every
        // benchmark: it is declared before the reporter and before the run.
        ImpostaAmbiente(&ambiente);
        TReporterRapporti reporter;
        // Runs what the command line selected and calls the reporter along the way, Finalize
        // included, so the ratios are already printed when this returns.
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // Withdraws the pointer before the closing brace destroys the environment, so that nothing
        // run afterwards finds a dangling address.
        ImpostaAmbiente(nullptr);
    } catch (const EXError &e) {
        // Goes to stderr, so the message is still seen when the report on stdout is redirected to
        // a file.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
