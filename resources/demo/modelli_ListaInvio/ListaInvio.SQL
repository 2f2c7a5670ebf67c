/* Esportazione di una lista di invio: la riga della condizione riceve la lista e il canale;    */
/* R destinatari della lista, A anagrafica. Le righe con commenti non vengono eseguite.         */
SELECT R.IdLista, R.IdContoTp, R.IdConto, R.IdDestinazione, R.Contatto, R.RagioneSociale, R.Referente, R.EMail,
 R.TelFax, A.Indirizzo, A.IdCap, A.Localita, A.IdProvincia, A.IdNazione, A.Telefono1, A.TelCellulare
FROM xcom_ListaInvioR R
LEFT JOIN vXCOM_Anagrafiche A ON A.IdContoTp = R.IdContoTp AND A.IdConto = R.IdConto AND A.IdDestinazione = R.IdDestinazione
{WHERE}
ORDER BY R.RagioneSociale, R.IdContoTp, R.IdConto, R.Contatto
