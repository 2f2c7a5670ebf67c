-- The row types of the rows documents generate for themselves, and the withholding some customers
-- apply to their sales invoices. The contribution rows (36, charged; 37, not charged to the
-- customer), the eco-tax rows (40) and the expense rows (62) exist on sales delivery notes,
-- invoices, orders and offers; the withholding row (38) on invoices only. A charge that is not
-- billed to the customer does not count in the document's amount.
INSERT INTO TipiRigo VALUES (36, 'Contributo CONAI'), (37, 'Contributo CONAI non addebitato'),
    (38, 'Ritenuta su fattura'), (40, 'Eco-contributo RAEE'), (62, 'Spese documento');
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlEscludiImporto, FlVociRecSpesa) VALUES
    (0, 36, 0, 0, 0), (0, 37, 0, 1, 0), (0, 40, 0, 0, 0), (0, 62, 0, 0, 1),
    (1, 36, 0, 0, 0), (1, 37, 0, 1, 0), (1, 40, 0, 0, 0), (1, 62, 0, 0, 1), (1, 38, 0, 0, 0),
    (2, 36, 0, 0, 0), (2, 37, 0, 1, 0), (2, 40, 0, 0, 0), (2, 62, 0, 0, 1),
    (4, 36, 0, 0, 0), (4, 37, 0, 1, 0), (4, 40, 0, 0, 0), (4, 62, 0, 0, 1);

-- Delta Consulenze withholds 20 % on half of the taxable amount of every invoice of the year; the
-- row goes out of the VAT field to the tax authority's withholding account.
INSERT INTO VociRecupero (IdVoceRecupero, DsVoceRecupero, IdIva, IdConto) VALUES
    ('RIT', 'Ritenuta d''acconto subita', 'E15', '02050001');
INSERT INTO AliquoteDocs (IdAliqDocs, DsAliqDocs, AliquotaRitDocs, PercSoggettoAliqDocs, IdVoceRecuperoAliqDocs,
    FlNoScontiTesta, TipoRigoAliqDocs) VALUES ('RA20', 'Ritenuta d''acconto', 20, 50, 'RIT', 0, 38);
INSERT INTO AliquoteDocsCF (IdAliqDocs, IdContoTp, IdConto, DataInizio, DataFine) VALUES
    ('RA20', 'CL', '00000003', date('now', 'localtime', 'start of year', '-1 year') || ' 00:00:00',
     date('now', 'localtime', 'start of year', '+1 year', '-1 day') || ' 00:00:00');
