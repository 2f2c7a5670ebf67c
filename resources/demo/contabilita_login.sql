-- The barcode module, offered by the client's application and active for the demo company (the
-- document delivery module is active already).
UPDATE Applicazioni SET Moduli = Moduli || char(10) || 'BPOS;Barcode' WHERE IdApplicazione = 90;
UPDATE Ditte SET Moduli = Moduli || char(10) || '90;BPOS' WHERE IdDitta = 'DEMO';
