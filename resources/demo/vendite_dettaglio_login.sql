-- The open items and the agents' commissions among the modules of the application and of the demo
-- company: the point of sale's postings feed them.
UPDATE Applicazioni SET Moduli = Moduli || char(10) || 'BPCF;Partite clienti fornitori' || char(10) ||
    'BPRA;Provvigioni agenti' WHERE IdApplicazione = 90;
UPDATE Ditte SET Moduli = Moduli || char(10) || '90;BPCF' || char(10) || '90;BPRA' WHERE IdDitta = 'DEMO';
