-- The rest of the demo's bills of materials: the panel for outdoor use builds on the standard panel's
-- bill (its own rows are added to the referred ones) with two terminal blocks, each a semi-finished
-- item made of a copper bridge, itself made of copper: three levels below the product. The terminal
-- block's screws are bought with 10% extra for losses, and its DIN rail is counted in bars of 2.5 m.
-- The wall box has one bill per colour; its door takes the box's colour. With production active the
-- panel and its wiring are technical sheets from the activation date, the switches a placeholder the
-- panel's sheet assignment fills. Two production forecasts (one open, one closed) of the panel and
-- the box, the switches valued at the purchase price list.

INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, IdUm1, IdUm2, FattConv12, FlDistintaBase, CostoStandard,
                      Prezzo, DataCreazione) VALUES
('ZD-QUADRO-IP65', 'Quadro elettrico 12 moduli IP65', 'Quadro IP65', 'PZ', '', 1, 0, 0, 240.00, '2020-01-01 00:00:00'),
('ZD-MORSETTIERA', 'Morsettiera 12 poli su barra DIN', 'Morsettiera', 'PZ', '', 1, 0, 0, 0, '2020-01-01 00:00:00'),
('ZD-PONTICELLO', 'Ponticello in rame 12 poli', 'Ponticello', 'PZ', '', 1, 0, 0, 0, '2020-01-01 00:00:00'),
('ZD-RAME', 'Piattina di rame 10x1 mm', 'Rame', 'KG', '', 1, 0, 9.80, 0, '2020-01-01 00:00:00'),
('ZD-BARRA-DIN', 'Barra DIN 35 mm', 'Barra DIN', 'MT', 'BR', 2.5, 0, 1.60, 0, '2020-01-01 00:00:00'),
('ZD-GUARNIZ', 'Guarnizione per porta IP65', 'Guarnizione', 'MT', '', 1, 0, 0.90, 0, '2020-01-01 00:00:00'),
('ZD-CENTRALINO', 'Centralino da parete 8 moduli', 'Centralino', 'PZ', '', 1, 0, 0, 65.00, '2020-01-01 00:00:00'),
('ZD-SPORTELLO', 'Sportello per centralino', 'Sportello', 'PZ', '', 1, 0, 4.20, 0, '2020-01-01 00:00:00'),
('ZD-SCATOLA', 'Scatola da parete 8 moduli', 'Scatola', 'PZ', '', 1, 0, 7.80, 0, '2020-01-01 00:00:00');

INSERT INTO ArticoliVarianti (IdProdotto, IdVariante, DsVariante) VALUES
('ZD-CENTRALINO', 'ROSSO', 'Centralino rosso'), ('ZD-CENTRALINO', 'BLU', 'Centralino blu'),
('ZD-SPORTELLO', 'ROSSO', 'Sportello rosso'), ('ZD-SPORTELLO', 'BLU', 'Sportello blu');

INSERT INTO DistintaBase (KDistintaB, IdProdotto, IdVariante, IdScheda, IdCostoProd, DataInizio, DataFine, KDistintaRif,
                          FlDistintaVar) VALUES
(4, 'ZD-QUADRO-IP65', '', 'SL-QUADRI', 'CP-QUADRI', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 1, 0),
(5, 'ZD-MORSETTIERA', '', '', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, 0),
(6, 'ZD-PONTICELLO', '', '', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, 0),
(7, 'ZD-CENTRALINO', 'ROSSO', '', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, 1),
(8, 'ZD-CENTRALINO', 'BLU', '', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, 1);

INSERT INTO DistintaBaseD (KDistintaD, KDistintaB, NumOrdine, IdComponente, IdVarianteComp, IdUm, Quantita, FlTipoVal,
                           IdListino, FlCompVar, FlSfrido, IdFase, PercConsAgg, Descrizione) VALUES
(8, 4, 50, 'ZD-MORSETTIERA', '', 'PZ', 2, 1, '', 0, 0, '', 0, 'Morsettiere'),
(9, 4, 60, 'ZD-GUARNIZ', '', 'MT', 1.8, 1, '', 0, 0, '', 0, 'Guarnizione porta'),
(10, 5, 10, 'ZD-PONTICELLO', '', 'PZ', 1, 1, '', 0, 0, '', 0, 'Ponticello'),
(11, 5, 20, 'ZD-MORSETTO', '', 'PZ', 12, 1, '', 0, 0, '', 10, 'Morsetti con scorta'),
(12, 5, 30, 'ZD-BARRA-DIN', '', 'BR', 1, 1, '', 0, 0, '', 0, 'Barra DIN in barre'),
(13, 6, 10, 'ZD-RAME', '', 'KG', 0.15, 1, '', 0, 0, '', 0, 'Rame'),
(14, 7, 10, 'ZD-SCATOLA', '', 'PZ', 1, 1, '', 0, 0, '', 0, 'Scatola'),
(15, 7, 20, 'ZD-SPORTELLO', 'ROSSO', 'PZ', 1, 1, '', 1, 0, '', 0, 'Sportello del colore'),
(16, 8, 10, 'ZD-SCATOLA', '', 'PZ', 1, 1, '', 0, 0, '', 0, 'Scatola'),
(17, 8, 20, 'ZD-SPORTELLO', 'BLU', 'PZ', 1, 1, '', 1, 0, '', 0, 'Sportello del colore');

-- The wiring is expanded wherever it is used, in the assembly phase.
UPDATE DistintaBaseD SET IdFase = 'MON' WHERE KDistintaD = 1;
-- The switches are valued at the purchase price list.
UPDATE DistintaBaseD SET FlTipoVal = 4, IdListino = 'A1' WHERE KDistintaD = 3;
INSERT INTO ListiniD (KListino, IdProdotto, IdUm, DataInizio, DataFine, Prezzo, Sconto1) VALUES
(103, 'ZD-INTERR', 'PZ', '2020-01-01 00:00:00', '2100-12-31 00:00:00', 10.90, 0),
(103, 'ZD-MORSETTO', 'PZ', '2020-01-01 00:00:00', '2100-12-31 00:00:00', 0.55, 0);

-- The technical sheets from the activation date: the panel's switches are a placeholder, filled by
-- the panel's assignment.
INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, DsScheda, IdCiclo) VALUES
(4, 'Quadro elettrico 12 moduli', ''),
(5, 'Cablaggio del quadro', '');
INSERT INTO PRDArticoliSchedeT (KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, IdCostoProd, DataInizio, DataFine,
                                FlAltPref, KArtSktT) VALUES
(4, 'ZD-QUADRO', '', 1, 'CP-QUADRI', date('now', 'localtime', 'start of year') || ' 00:00:00', '2099-12-31 00:00:00', 1, 4),
(5, 'ZD-CABLAGGIO', '', 1, '', date('now', 'localtime', 'start of year') || ' 00:00:00', '2099-12-31 00:00:00', 1, 5);
INSERT INTO PRDSchedaTecnicaD (KSchedaTecD, KSchedaTecT, NumRigo, NumOrdine, IdComponente, IdVarianteComp, IdFase, IdUm,
                               Quantita, FlSfrido, IdSegnaposto, Descrizione) VALUES
(7, 4, 1, 10, 'ZD-CABLAGGIO', '', 'MON', 'PZ', 1, 0, '', 'Cablaggio'),
(8, 4, 2, 20, 'ZD-TELAIO', '', 'MON', 'PZ', 1, 0, '', 'Telaio'),
(9, 4, 3, 30, '', '', 'MON', 'PZ', 1, 0, 'INTERR', 'Interruttori (a scelta)'),
(10, 4, 4, 40, 'ZD-SFRIDO', '', 'MON', 'MT', 1.5, 1, '', 'Sfridi di cavo'),
(11, 5, 1, 10, 'ZD-CAVO', '', 'MON', 'MT', 12, 0, '', 'Cavo'),
(12, 5, 2, 20, 'ZD-MORSETTO', '', 'MON', 'PZ', 24, 0, '', 'Morsetti');
INSERT INTO PRDArticoliSchedeTSP (KArtSktT, IdSegnaposto, IdComponente, IdVarianteComp, IdUm, Quantita) VALUES
(4, 'INTERR', 'ZD-INTERR', '', 'PZ', 4);

-- The chrome plating done by the subcontractor in the boiler's second cycle uses the thermostat it
-- keeps among its materials.
INSERT INTO PRDSchedaTecnicaD (KSchedaTecD, KSchedaTecT, NumRigo, NumOrdine, IdComponente, IdVarianteComp, IdFase, IdUm,
                               Quantita) VALUES
(13, 2, 3, 30, 'ZC-TERM01', '', 'CRO', 'PZ', 1);
INSERT INTO PRDMaterialiTerzista (IdFornitore, IdProdotto, IdVariante, FlUtilizzo) VALUES ('00000002', 'ZC-TERM01', '', 0);

-- Production forecasts: the open one of the panel and of the red box, the closed one of last year.
INSERT INTO PrevProduzRighe (KPrevR, KPrevT, IdProdotto, QuantitaPrev, FlStato) VALUES
(1, 1, 'ZD-QUADRO', 20, 0),
(2, 1, 'ZD-CENTRALINO', 50, 0),
(3, 2, 'ZD-QUADRO', 15, 1);
INSERT INTO PrevProduzDett (KPrevD, KPrevR, IdComponente, Quantita, FlTipoVal, IdListino) VALUES
(1, 1, 'ZD-CABLAGGIO', 20, 1, ''),
(2, 1, 'ZD-TELAIO', 20, 1, ''),
(3, 1, 'ZD-INTERR', 80, 4, 'A1'),
(4, 2, 'ZD-SCATOLA', 50, 1, ''),
(5, 2, 'ZD-SPORTELLO', 50, 1, ''),
(6, 3, 'ZD-CABLAGGIO', 15, 1, '');
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Quantita) VALUES
(5001, 5, 1, 1, '', 20),
(5002, 5, 1, 2, 'ROSSO', 50),
(5003, 5, 2, 3, '', 15);

INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SDBA', '01', 'MaxLivello=10');
