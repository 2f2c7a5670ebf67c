#!/usr/bin/env python3
"""Writes the demo's import models and the sample files they read:
resources/demo/importazioni.sql (one model per import type) and, under
resources/demo/importazioni/, lead_esempio.txt (delimited, with header), clienti_provvisori.txt
(fixed width) and ritorni_mailup.csv (a MailUp return file).

The samples take names, e-mails and codes from the generated demo data (resources/demo/crm.sql and
clienti.sql), so that some lines meet what the company already holds: a lead's e-mail, a customer's
e-mail, a return by account code, one by a contact's e-mail and one that matches nobody. The
models name their files in the demo folder through %CARTELLA_DEMO%, replaced when the demo is made.

Run it again after a change of the demo's accounts, and raise the demo version.
"""
import os
import re

RADICE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
DEMO = os.path.join(RADICE, 'resources', 'demo')
USCITA = os.path.join(DEMO, 'importazioni')


def righe_insert(file, tabella):
    """The value tuples of the INSERTs of a table, as lists of Python values."""
    testo = open(os.path.join(DEMO, file), encoding='utf-8').read()
    risultato = []
    for blocco in re.finditer(r'INSERT INTO %s \(([^)]*)\) VALUES\n(.*?);\n' % tabella, testo, re.S):
        colonne = [c.strip() for c in blocco.group(1).split(',')]
        for riga in blocco.group(2).split('),\n'):
            valori = re.findall(r"'((?:[^']|'')*)'|(-?\d+(?:\.\d+)?)|(NULL)", riga.strip('()'))
            valori = [v[0].replace("''", "'") if v[0] or not (v[1] or v[2]) else (None if v[2] else v[1])
                      for v in valori]
            risultato.append(dict(zip(colonne, valori)))
    return risultato


def sql_testo(v):
    return "'" + v.replace("'", "''") + "'"


def struttura(generale, campi, associazioni):
    righe = ['[Generale]'] + ['%s=%s' % kv for kv in generale]
    righe += ['[StrutturaFile]'] + ['%s=%d|%d' % c for c in campi]
    righe += ['[Associazioni]'] + ['%s=%s' % a for a in associazioni]
    return '\r\n'.join(righe) + '\r\n'


def scrivi(nome, righe):
    with open(os.path.join(USCITA, nome), 'wb') as f:
        f.write(('\r\n'.join(righe) + '\r\n').encode('cp1252'))


def main():
    os.makedirs(USCITA, exist_ok=True)
    lead = righe_insert('crm.sql', 'xcom_Lead')
    clienti = righe_insert('clienti.sql', 'Clienti')
    contatti = righe_insert('clienti.sql', 'Contatti')
    cliente = next(c for c in clienti if c.get('EMail'))
    contatto = next(c for c in contatti if c.get('EMail') and c['IdContoTp'] == 'CL')

    # Leads: delimited by ";" with a header, numbers with thousands, dates day-month-year.
    intestazione = ['RagioneSociale', 'Indirizzo', 'Cap', 'Citta', 'Prov', 'PIVA', 'Email', 'Budget',
                    'DataPrivacy', 'Note']
    nuove = [
        ['Officine Meridiane S.r.l.', 'Via dei Mille, 12', '80121', 'Napoli', 'NA', '04512340631',
         'info@officinemeridiane.demo.it', '12.500,00', '15/01/2025', 'Fiera di Milano\x01Richiede listino'],
        ['Verde Brianza S.n.c.', 'Via Manzoni, 3', '20900', 'Monza', 'MB', '07811230964',
         'commerciale@verdebrianza.demo.it', '3.200,50', '02/02/2025', ''],
        ['Tessiture Lariane S.p.A.', 'Viale Varese, 88', '22100', 'Como', 'CO', '01234560135',
         'ufficio@tessiturelariane.demo.it', '48.000,00', '31/02/2025', 'Data scritta male'],
        [lead[0]['RagioneSociale'], lead[0]['Indirizzo'], lead[0]['IdCap'], lead[0]['Localita'],
         lead[0]['IdProvincia'], '', lead[0]['EMail'], '0', '', 'Già presente come lead'],
        [cliente['RagioneSociale'], cliente['Indirizzo'], cliente['IdCap'], cliente['Localita'],
         cliente['IdProvincia'], '', cliente['EMail'], '0', '', 'Già cliente'],
    ]
    scrivi('lead_esempio.txt', [';'.join(intestazione)] + [';'.join(r) for r in nuove])

    # Provisional customers: fixed width, name 40, city 30, province 2, e-mail 40, date yyyymmdd.
    larghezze = [('Nome', 0, 40), ('Citta', 40, 30), ('Prov', 70, 2), ('Email', 72, 40), ('Data', 112, 8)]
    provvisori = [
        ['Ceramiche del Sole S.r.l.', 'Vietri sul Mare', 'SA', 'info@ceramichedelsole.demo.it', '20250310'],
        ['Autoricambi Po S.a.s.', 'Piacenza', 'PC', 'ordini@autoricambipo.demo.it', '20250311'],
        [cliente['RagioneSociale'], cliente['Localita'], cliente['IdProvincia'], cliente['EMail'], '20250312'],
    ]
    scrivi('clienti_provvisori.txt',
           [''.join(v.ljust(l)[:l] for v, (_, _, l) in zip(r, larghezze)) for r in provvisori])

    # MailUp returns: comma separated with a header; by key, by a contact's e-mail, by nothing.
    scrivi('ritorni_mailup.csv', [
        'TipoConto,Codice,Email,Data,Lista,Stato',
        'CL,%s,%s,05/03/2025,NEWS,UNSUB' % (cliente['IdConto'], cliente['EMail']),
        ',,%s,06/03/2025,NEWS,UNSUB' % contatto['EMail'],
        ',,sconosciuto@nessuno.demo.it,,NEWS,UNSUB',
    ])

    modelli = [
        ('LEA', 'Lead da fiera (delimitato)', 1, struttura(
            [('FlFormato', '0'), ('SepDecimale', ','), ('SepMigliaia', '.'), ('FormatoDate', 'dd/mm/yyyy'),
             ('Separatore', ';'), ('FlIntestazione', '1'), ('FillingZeri', '0'),
             ('PathFile', '%CARTELLA_DEMO%Importazioni/lead_esempio.txt')],
            [(n, i, 0) for i, n in enumerate(intestazione)],
            [('RagioneSociale', 'RagioneSociale'), ('Indirizzo', 'Indirizzo'), ('IdCap', 'Cap'),
             ('Localita', 'Citta'), ('IdProvincia', 'Prov'), ('PartitaIVA', 'PIVA'), ('EMail', 'Email'),
             ('xcom_DatiAggCFP.xcomImportoBudget', 'Budget'), ('xcom_DatiAggCFP.xcomDataPrivacy', 'DataPrivacy'),
             ('Note01', 'Note')])),
        ('CPR', 'Clienti provvisori (lunghezza fissa)', 2, struttura(
            [('FlFormato', '1'), ('SepDecimale', ','), ('SepMigliaia', ''), ('FormatoDate', 'yyyymmdd'),
             ('Separatore', ''), ('FlIntestazione', '0'), ('FillingZeri', '0'),
             ('PathFile', '%CARTELLA_DEMO%Importazioni/clienti_provvisori.txt')],
            larghezze,
            [('RagioneSociale', 'Nome'), ('Localita', 'Citta'), ('IdProvincia', 'Prov'), ('EMail', 'Email'),
             ('DataObsoleto', 'Data')])),
        ('MUP', 'Ritorni MailUp', 50, struttura(
            [('FlFormato', '0'), ('SepDecimale', ','), ('SepMigliaia', ''), ('FormatoDate', 'dd/mm/yyyy'),
             ('Separatore', ','), ('FlIntestazione', '1'), ('FillingZeri', '0'),
             ('PathFile', '%CARTELLA_DEMO%Importazioni/ritorni_mailup.csv')],
            [(n, i, 0) for i, n in enumerate(['TipoConto', 'Codice', 'Email', 'Data', 'Lista', 'Stato'])],
            [('IdContoTp', 'TipoConto'), ('IdConto', 'Codice'), ('email', 'Email'), ('Data', 'Data'),
             ('lista', 'Lista'), ('Stato', 'Stato')])),
    ]
    with open(os.path.join(DEMO, 'importazioni.sql'), 'w', encoding='utf-8', newline='\n') as f:
        f.write('-- The demo\'s import models, written by scripts/genera_demo_importazioni.py: do not edit.\n')
        f.write('INSERT INTO xcom_ImModelli (IdModello, DsModello, FlTipoImport, Struttura, FlUtilizzo) VALUES\n')
        f.write(',\n'.join('(%s, %s, %d, %s, 0)' % (sql_testo(i), sql_testo(d), t, sql_testo(s))
                           for i, d, t, s in modelli))
        f.write(';\n')


if __name__ == '__main__':
    main()
