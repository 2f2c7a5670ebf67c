-- The chart of accounts holds every customer and supplier beside the general accounts, as the
-- suite's company database keeps it: a customer or supplier made, changed or deleted after the demo's
-- making (an account form, an import) reaches the chart too, so documents and postings accept it.
-- The rows the registries gained after the chart's first copy come first.
INSERT INTO PianoConti (IdContoTp, IdConto, FlTipoConto, RagioneSociale, DatiAggiuntivi, Localita, GiornoFissoPag, GiornoEsclAgosto, GiornoEsclDicembre, IdStato, DataObsoleto, IdContoAlter, IdContropartita, EMail, EMailPEC, IdNazione, IdZona, IdAttivita, IdISO, PartitaIVA, CodiceFiscale)
SELECT A.IdContoTp, A.IdConto, 1, A.RagioneSociale, IFNULL(A.DatiAggiuntivi, ''), IFNULL(A.Localita, ''), IFNULL(A.GiornoFissoPag, 0), IFNULL(A.GiornoEsclAgosto, 0), IFNULL(A.GiornoEsclDicembre, 0), IFNULL(A.IdStato, 0), A.DataObsoleto, IFNULL(A.IdContoAlter, ''), IFNULL(A.IdContropartita, ''), IFNULL(A.EMail, ''), IFNULL(A.EMailPEC, ''), IFNULL(A.IdNazione, ''), IFNULL(A.IdZona, ''), IFNULL(A.IdAttivita, ''), IFNULL(A.IdISO, ''), IFNULL(A.PartitaIVA, ''), IFNULL(A.CodiceFiscale, '')
FROM Clienti A
WHERE NOT EXISTS (SELECT 1 FROM PianoConti P WHERE P.IdContoTp = A.IdContoTp AND P.IdConto = A.IdConto);
CREATE TRIGGER Clienti_PianoConti_Inserimento AFTER INSERT ON Clienti
BEGIN
    INSERT OR IGNORE INTO PianoConti (IdContoTp, IdConto, FlTipoConto, RagioneSociale, DatiAggiuntivi, Localita, GiornoFissoPag, GiornoEsclAgosto, GiornoEsclDicembre, IdStato, DataObsoleto, IdContoAlter, IdContropartita, EMail, EMailPEC, IdNazione, IdZona, IdAttivita, IdISO, PartitaIVA, CodiceFiscale)
    VALUES (NEW.IdContoTp, NEW.IdConto, 1, NEW.RagioneSociale, IFNULL(NEW.DatiAggiuntivi, ''), IFNULL(NEW.Localita, ''), IFNULL(NEW.GiornoFissoPag, 0), IFNULL(NEW.GiornoEsclAgosto, 0), IFNULL(NEW.GiornoEsclDicembre, 0), IFNULL(NEW.IdStato, 0), NEW.DataObsoleto, IFNULL(NEW.IdContoAlter, ''), IFNULL(NEW.IdContropartita, ''), IFNULL(NEW.EMail, ''), IFNULL(NEW.EMailPEC, ''), IFNULL(NEW.IdNazione, ''), IFNULL(NEW.IdZona, ''), IFNULL(NEW.IdAttivita, ''), IFNULL(NEW.IdISO, ''), IFNULL(NEW.PartitaIVA, ''), IFNULL(NEW.CodiceFiscale, ''));
END;
CREATE TRIGGER Clienti_PianoConti_Modifica AFTER UPDATE ON Clienti
BEGIN
    UPDATE PianoConti SET IdContoTp = NEW.IdContoTp, IdConto = NEW.IdConto,
        RagioneSociale = NEW.RagioneSociale,
        DatiAggiuntivi = IFNULL(NEW.DatiAggiuntivi, ''),
        Localita = IFNULL(NEW.Localita, ''),
        GiornoFissoPag = IFNULL(NEW.GiornoFissoPag, 0),
        GiornoEsclAgosto = IFNULL(NEW.GiornoEsclAgosto, 0),
        GiornoEsclDicembre = IFNULL(NEW.GiornoEsclDicembre, 0),
        IdStato = IFNULL(NEW.IdStato, 0),
        DataObsoleto = NEW.DataObsoleto,
        IdContoAlter = IFNULL(NEW.IdContoAlter, ''),
        IdContropartita = IFNULL(NEW.IdContropartita, ''),
        EMail = IFNULL(NEW.EMail, ''),
        EMailPEC = IFNULL(NEW.EMailPEC, ''),
        IdNazione = IFNULL(NEW.IdNazione, ''),
        IdZona = IFNULL(NEW.IdZona, ''),
        IdAttivita = IFNULL(NEW.IdAttivita, ''),
        IdISO = IFNULL(NEW.IdISO, ''),
        PartitaIVA = IFNULL(NEW.PartitaIVA, ''),
        CodiceFiscale = IFNULL(NEW.CodiceFiscale, '')
    WHERE IdContoTp = OLD.IdContoTp AND IdConto = OLD.IdConto;
END;
CREATE TRIGGER Clienti_PianoConti_Cancellazione AFTER DELETE ON Clienti
BEGIN
    DELETE FROM PianoConti WHERE IdContoTp = OLD.IdContoTp AND IdConto = OLD.IdConto;
END;
INSERT INTO PianoConti (IdContoTp, IdConto, FlTipoConto, RagioneSociale, DatiAggiuntivi, Localita, GiornoFissoPag, GiornoEsclAgosto, GiornoEsclDicembre, IdStato, DataObsoleto, IdContoAlter, IdContropartita, EMail, EMailPEC, IdNazione, IdZona, IdAttivita, IdISO, PartitaIVA, CodiceFiscale)
SELECT A.IdContoTp, A.IdConto, 2, A.RagioneSociale, IFNULL(A.DatiAggiuntivi, ''), IFNULL(A.Localita, ''), IFNULL(A.GiornoFissoPag, 0), IFNULL(A.GiornoEsclAgosto, 0), IFNULL(A.GiornoEsclDicembre, 0), IFNULL(A.IdStato, 0), A.DataObsoleto, IFNULL(A.IdContoAlter, ''), IFNULL(A.IdContropartita, ''), IFNULL(A.EMail, ''), IFNULL(A.EMailPEC, ''), IFNULL(A.IdNazione, ''), IFNULL(A.IdZona, ''), IFNULL(A.IdAttivita, ''), IFNULL(A.IdISO, ''), IFNULL(A.PartitaIVA, ''), IFNULL(A.CodiceFiscale, '')
FROM Fornitori A
WHERE NOT EXISTS (SELECT 1 FROM PianoConti P WHERE P.IdContoTp = A.IdContoTp AND P.IdConto = A.IdConto);
CREATE TRIGGER Fornitori_PianoConti_Inserimento AFTER INSERT ON Fornitori
BEGIN
    INSERT OR IGNORE INTO PianoConti (IdContoTp, IdConto, FlTipoConto, RagioneSociale, DatiAggiuntivi, Localita, GiornoFissoPag, GiornoEsclAgosto, GiornoEsclDicembre, IdStato, DataObsoleto, IdContoAlter, IdContropartita, EMail, EMailPEC, IdNazione, IdZona, IdAttivita, IdISO, PartitaIVA, CodiceFiscale)
    VALUES (NEW.IdContoTp, NEW.IdConto, 2, NEW.RagioneSociale, IFNULL(NEW.DatiAggiuntivi, ''), IFNULL(NEW.Localita, ''), IFNULL(NEW.GiornoFissoPag, 0), IFNULL(NEW.GiornoEsclAgosto, 0), IFNULL(NEW.GiornoEsclDicembre, 0), IFNULL(NEW.IdStato, 0), NEW.DataObsoleto, IFNULL(NEW.IdContoAlter, ''), IFNULL(NEW.IdContropartita, ''), IFNULL(NEW.EMail, ''), IFNULL(NEW.EMailPEC, ''), IFNULL(NEW.IdNazione, ''), IFNULL(NEW.IdZona, ''), IFNULL(NEW.IdAttivita, ''), IFNULL(NEW.IdISO, ''), IFNULL(NEW.PartitaIVA, ''), IFNULL(NEW.CodiceFiscale, ''));
END;
CREATE TRIGGER Fornitori_PianoConti_Modifica AFTER UPDATE ON Fornitori
BEGIN
    UPDATE PianoConti SET IdContoTp = NEW.IdContoTp, IdConto = NEW.IdConto,
        RagioneSociale = NEW.RagioneSociale,
        DatiAggiuntivi = IFNULL(NEW.DatiAggiuntivi, ''),
        Localita = IFNULL(NEW.Localita, ''),
        GiornoFissoPag = IFNULL(NEW.GiornoFissoPag, 0),
        GiornoEsclAgosto = IFNULL(NEW.GiornoEsclAgosto, 0),
        GiornoEsclDicembre = IFNULL(NEW.GiornoEsclDicembre, 0),
        IdStato = IFNULL(NEW.IdStato, 0),
        DataObsoleto = NEW.DataObsoleto,
        IdContoAlter = IFNULL(NEW.IdContoAlter, ''),
        IdContropartita = IFNULL(NEW.IdContropartita, ''),
        EMail = IFNULL(NEW.EMail, ''),
        EMailPEC = IFNULL(NEW.EMailPEC, ''),
        IdNazione = IFNULL(NEW.IdNazione, ''),
        IdZona = IFNULL(NEW.IdZona, ''),
        IdAttivita = IFNULL(NEW.IdAttivita, ''),
        IdISO = IFNULL(NEW.IdISO, ''),
        PartitaIVA = IFNULL(NEW.PartitaIVA, ''),
        CodiceFiscale = IFNULL(NEW.CodiceFiscale, '')
    WHERE IdContoTp = OLD.IdContoTp AND IdConto = OLD.IdConto;
END;
CREATE TRIGGER Fornitori_PianoConti_Cancellazione AFTER DELETE ON Fornitori
BEGIN
    DELETE FROM PianoConti WHERE IdContoTp = OLD.IdContoTp AND IdConto = OLD.IdConto;
END;
