-- The packaging contribution (CONAI) among the modules of the application and of the demo company.
UPDATE Applicazioni SET Moduli = Moduli || char(10) || 'SCON;Contributo CONAI' WHERE IdApplicazione = 90;
UPDATE Ditte SET Moduli = Moduli || char(10) || '90;SCON' WHERE IdDitta = 'DEMO';
