/* Esportazione in Excel dei movimenti attività: una riga per utente o risorsa assegnati.        */
/* Le righe della condizione e dell'ordine sono sostituite dalla selezione; T attività,         */
/* D assegnati, A tipo attività, C anagrafica. Righe di commento e vuote non sono eseguite.      */
SELECT T.Anno, T.Numero, T.Data, T.IdContoTp, T.IdConto, T.IdDestinazione, C.RagioneSociale, C.Localita,
 C.IdProvincia, T.Referente, T.IdTipoAttivita, A.DsTipoAttivita, T.Descrizione, T.DataInizio, T.OraIni,
 T.DataFine, T.OraFin, T.FlStato, T.FlPriorita, T.IdOperatore, U.DsOperatore, D.IdOperatore AS IdAssegnato,
 D.FlTipo AS FlRisorsa, T.DataChiusura, T.IdTipoEsito, E.DsEsito, T.IdAgente1, T.Importo, T.Note, T.NoteChiusura
FROM xcom_Movimenti T
LEFT JOIN xcom_MovimentiD D ON D.KMovimenti = T.KMovimenti
LEFT JOIN xcom_TipoAttivita A ON A.IdTipoAttivita = T.IdTipoAttivita
LEFT JOIN vXCOM_Anagrafiche C ON C.IdContoTp = T.IdContoTp AND C.IdConto = T.IdConto AND C.IdDestinazione = T.IdDestinazione
LEFT JOIN xcom_Utenti U ON U.IdOperatore = T.IdOperatore
LEFT JOIN xcom_Esiti E ON E.IdTipoEsito = T.IdTipoEsito
WHERE T.KMovimenti > 0
ORDER BY T.Anno, T.Numero
