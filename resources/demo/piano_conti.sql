-- Every demo customer and supplier in the chart of accounts, from the registries the demo writes first.
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, DatiAggiuntivi, Localita, GiornoFissoPag, GiornoEsclAgosto,
                        GiornoEsclDicembre)
    SELECT IdContoTp, IdConto, RagioneSociale, DatiAggiuntivi, Localita, GiornoFissoPag, GiornoEsclAgosto,
           GiornoEsclDicembre FROM Clienti
    UNION ALL
    SELECT IdContoTp, IdConto, RagioneSociale, DatiAggiuntivi, Localita, GiornoFissoPag, GiornoEsclAgosto,
           GiornoEsclDicembre FROM Fornitori;
