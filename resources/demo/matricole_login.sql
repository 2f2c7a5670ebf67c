-- The serial-number module, offered by the client's application and active for the demo company.
UPDATE Applicazioni SET Moduli = Moduli || char(10) || 'SMAT;Matricole' WHERE IdApplicazione = 90;
UPDATE Ditte SET Moduli = Moduli || char(10) || '90;SMAT' WHERE IdDitta = 'DEMO';
