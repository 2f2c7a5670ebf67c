#!/usr/bin/env python3
"""Writes resources/demo/vendite_dettaglio.sql: the demo company's point of sale.

Two tills with their operators, the sale causals, thirteen weeks of sales up to yesterday with
their rows and takings (receipt numbers by till and day, a closing a day), the rounding of the
totals from January and July, vouchers of every kind and a loyalty campaign. The sales' totals
records are the totals engine's: the demo's documents step computes them. Dates are written as
days from today and turned into dates by the script itself, so the demo stays current.
Run from the repository's root; the output is deterministic.
"""
import random

# (product, description, price with VAT, VAT code)
PRODOTTI = [
    ('PRD001', 'Cavo unipolare 1,5 mmq al metro', 0.95, '22'),
    ('PRD003', 'Interruttore magnetotermico 16 A serie Nova', 18.90, '22'),
    ('PRD005', 'Plafoniera stagna 2x36 W', 34.50, '22'),
    ('PRD007', 'Pannello LED 60x60', 42.00, '22'),
    ('SIG-ACR310', 'Sigillante acrilico bianco 310 ml', 4.90, '22'),
    ('SIG-SIL310', 'Sigillante siliconico trasparente 310 ml', 6.50, '22'),
    ('ZD-MORSETTO', 'Morsetto a vite', 0.45, '22'),
    ('ZD-CENTRALINO', 'Centralino da parete 8 moduli', 12.80, '22'),
    ('ZD-BARRA-DIN', 'Barra DIN 35 mm', 3.20, '22'),
    ('ZD-SCATOLA', 'Scatola da parete 8 moduli', 5.60, '22'),
]
CLIENTI = ['00000001', '00000002', '00000003', '00000005', '00000008']
# (till, description, operators)
CASSE = [(1, 'Cassa 1 - Banco vendita', [(1, 'Giulia Ferri', ''), (2, 'Marco Bellini', '')]),
         (2, 'Cassa 2 - Showroom', [(3, 'Sara Conti', '001'), (4, 'Luca Marino', '002')])]
# Takings by kind: 0 cash, 1 cheque, 3 debit card, 4 credit card, 5 suspended on the customer,
# 6 never posted, 7 meal tickets, 99 mixed.
INCASSI = [0] * 45 + [3] * 25 + [4] * 17 + [1] * 2 + [7] * 3 + [99] * 4 + [5] * 3 + [6] * 1
GIORNI = 91


def lit(v):
    if v is None:
        return 'NULL'
    if isinstance(v, str):
        return "'" + v.replace("'", "''") + "'"
    if isinstance(v, float):
        if v == 0:
            return '0'
        return ('%.4f' % v).rstrip('0').rstrip('.')
    return str(v)


def inserimenti(tabella, colonne, righe, blocco=400):
    out = []
    for i in range(0, len(righe), blocco):
        out.append('INSERT INTO %s (%s) VALUES\n%s;' % (
            tabella, ', '.join(colonne), ',\n'.join('(' + ', '.join(lit(v) for v in r) + ')' for r in righe[i:i + blocco])))
    return out


def main():
    rnd = random.Random(101)
    out = ['-- The point of sale (scripts/genera_demo_vendite_dettaglio.py writes this file): tills and',
           '-- operators, sale causals, thirteen weeks of sales with rows and takings, the rounding of the',
           '-- totals, vouchers and a loyalty campaign. Dates are days from today until the last statements.']
    out.append("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SVED', '01', 'FlGesTessere=1' || char(13) || "
               "char(10) || 'PrefCodVoucher=VC' || char(13) || char(10) || 'FlCheckDataV=0' || char(13) || char(10) || "
               "'TipoRigoBuono=9' || char(13) || char(10) || 'IdProdottoBuono=BUONO-CASSA' || char(13) || char(10) || "
               "'FlGesDocCommerciale=1');")
    out.append("INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, IdIva, FlStato) VALUES "
               "('BUONO-CASSA', 'Buono sconto cassa', 'Buono sconto cassa', '22', 0);")
    out.append("INSERT INTO TipiRigo VALUES (9, 'Buono sconto');")
    out.append("INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto, FlQuantita, FlProvvigioni) "
               "VALUES (6, 1, 0, 1, 1, 1), (6, 2, 2, 0, 0, 0), (6, 9, 0, 0, 1, 0);")
    out.append("INSERT INTO TipiDispositivi (IdTipoDispositivo, DsTipoDispositivo) VALUES ('RT', 'Registratore telematico');")
    out += inserimenti('VDCasse', ['IdCassa', 'DsCassa', 'IdMagazzino', 'IdTipoDispositivo', 'Matricola'],
                       [(c, d, 1, 'RT', '99MEX0%05d' % (1200 + c)) for c, d, _ in CASSE])
    # The showroom's operators are agents too, with a commission on what they sell.
    out += inserimenti('VDOperatori', ['IdOperatore', 'DsOperatore', 'IdCassa', 'IdAgenteAddetto'],
                       [(o, n, c, a) for c, _, ops in CASSE for o, n, a in ops])
    # The counter sale (prodotti.sql's, without an accounting causal) takes prices with VAT.
    out.append("UPDATE CausaliVendita SET FlScorporo = 1, IdMagazzino = 1 WHERE IdCausale = 'VB';")
    out += inserimenti('CausaliVendita', ['IdCausale', 'DsCausale', 'FlScorporo', 'IdMagazzino', 'IdCausaleCont',
                                          'FlGenPartite'],
                       [('VSC', 'Vendita a cliente con partita', 1, 1, 'FV', 1),
                        ('VNI', 'Vendita a prezzi netti', 0, 1, 'FV', 0)])
    out += inserimenti('VDTipiIncasso', ['IdTipoIncasso', 'DsTipoIncasso', 'FlBuonoPasto'],
                       [('CON', 'Contanti', 0), ('ASS', 'Assegno', 0), ('BAN', 'Bancomat', 0), ('CRE', 'Carta di credito', 0),
                        ('TIK', 'Buoni pasto', 1)])
    out += inserimenti('CodiciIvaCassa', ['IdIva', 'CodiceCassa'], [('22', '1'), ('10', '2'), ('N1', '4')])
    out += inserimenti('RepartiVendita', ['IdReparto', 'DsReparto', 'NumReparto', 'IdIva'],
                       [('ELE', 'Materiale elettrico', 1, '22'), ('ILL', 'Illuminazione', 2, '22')])

    teste, righe, inc = [], [], []
    k = 980000
    kr = 981000
    for giorno in range(GIORNI, 0, -1):
        for cassa, _, ops in CASSE:
            for numero in range(1, rnd.randint(3, 5) + 1):
                k += 1
                incasso = rnd.choice(INCASSI)
                causale = 'VSC' if incasso == 5 else ('VNI' if rnd.random() < 0.1 else 'VB')
                cliente = rnd.choice(CLIENTI) if incasso == 5 or rnd.random() < 0.15 else ''
                operatore, _, agente = rnd.choice(ops)
                provvigione = 3.0 if agente else 0.0
                totale = 0.0
                for n in range(1, rnd.randint(1, 4) + 1):
                    kr += 1
                    p, ds, prezzo, iva = rnd.choice(PRODOTTI)
                    qta = float(rnd.choice([1, 1, 1, 2, 2, 3, 5, 10])) if p != 'PRD001' else float(rnd.choice([5, 10, 25, 50]))
                    if causale == 'VNI':
                        prezzo = round(prezzo / 1.22, 4)
                    importo = round(qta * prezzo, 2)
                    righe.append((kr, k, n * 1024, 1, p, 1, ds, iva, qta, prezzo, importo, importo, importo, agente,
                                  provvigione))
                    totale += importo if causale != 'VNI' else importo * 1.22
                # Cash is rounded down to 10 cents; now and then the cashier takes a little off as an allowance.
                arrotondamento = -(round(totale * 100) % 10) / 100 if incasso == 0 and causale != 'VNI' else 0.0
                abbuono = float(rnd.choice([0.5, 1.0, 2.0])) if rnd.random() < 0.05 and totale > 20 else 0.0
                teste.append((k, 0, -giorno, cassa, operatore, causale, 'CL', cliente, 'EUR', 1.0, 'RD', numero, incasso,
                              agente, arrotondamento, abbuono))
                if incasso == 7:
                    inc.append((k, 1, 'TIK', 8.0))
                elif incasso == 99:
                    inc += [(k, 1, 'CON', 0.0), (k, 2, 'BAN', 0.0)]
    out += inserimenti('VenditeDettT', ['KVenditaDettT', 'Anno', 'DataDocumento', 'IdCassa', 'IdOperatore', 'IdCausale',
                                        'IdClienteTp', 'IdCliente', 'IdDivisa', 'Cambio', 'IdPagamento', 'NumeroScontrino',
                                        'FlTipoIncasso', 'IdAgenteAddetto', 'Arrotondamento', 'Abbuono'], teste)
    out += inserimenti('VenditeDettR', ['KVenditaDettR', 'KVenditaDettT', 'NumOrdine', 'TipoRigo', 'IdProdotto',
                                        'IdMagazzino', 'Descrizione', 'IdIva', 'Quantita', 'Prezzo', 'ImportoLordo',
                                        'ImportoNetto', 'ImportoNN', 'IdAgenteAddetto', 'ProvvigioneAddetto'], righe)
    out += inserimenti('VenditeDettInc', ['KVenditaDettT', 'NumRiga', 'IdTipoIncasso', 'IncassoTIKN'], inc)
    # The days become dates; the till closes once a day, its closings numbered through the year.
    out.append("UPDATE VenditeDettT SET DataDocumento = datetime(date('now', 'localtime', DataDocumento || ' days')) "
               "WHERE KVenditaDettT BETWEEN 980001 AND 980999;")
    out.append("UPDATE VenditeDettT SET Anno = CAST(strftime('%Y', DataDocumento) AS INTEGER), NumeroChiusura = "
               "CAST(strftime('%j', DataDocumento) AS INTEGER) WHERE KVenditaDettT BETWEEN 980001 AND 980999;")

    out += inserimenti('VDCfgArrTotVendita', ['DataInizio', 'FlTipoArrot', 'ValoreArrot'],
                       [('I', 1, 0.05), ('L', -1, 0.10)])
    out.append("UPDATE VDCfgArrTotVendita SET DataInizio = datetime(date('now', 'localtime', 'start of year', "
               "CASE DataInizio WHEN 'L' THEN '+6 months' ELSE '+0 months' END)) WHERE DataInizio IN ('I', 'L');")

    # Vouchers: to the bearer, personal, a gift card, one used up, one expired; validity in days from today.
    out += inserimenti('VDVoucher', ['KVoucher', 'BarcodeGiftCard', 'FlTipo', 'IdCliente', 'IdDivisa', 'DataEmissione',
                                     'DataValidita', 'VenditaMin', 'Valore', 'DsVoucher'],
                       [(1, '', 0, '', 'EUR', -20, 160, 0.0, 10.0, 'Buono 10 euro al portatore'),
                        (2, '', 1, '00000001', 'EUR', -15, 165, 50.0, 25.0, 'Buono fedeltà cliente'),
                        (3, '2900000000017', 0, '', 'EUR', -40, 325, 0.0, 50.0, 'Carta regalo 50 euro'),
                        (4, '', 0, '', 'EUR', -60, 120, 0.0, 20.0, 'Buono 20 euro utilizzato'),
                        (5, '', 0, '', 'EUR', -200, -10, 0.0, 15.0, 'Buono 15 euro scaduto')])
    out += inserimenti('VDVoucherUtil', ['KVoucherUtil', 'KVoucher', 'KVenditaDettT', 'DataUtilizzo', 'Valore'],
                       [(1, 4, 980011, -55, 12.0), (2, 4, 980035, -50, 8.0), (3, 3, 980060, -30, 15.0)])
    out.append("UPDATE VDVoucher SET DataEmissione = datetime(date('now', 'localtime', DataEmissione || ' days')), "
               "DataValidita = datetime(date('now', 'localtime', DataValidita || ' days'));")
    out.append("UPDATE VDVoucherUtil SET DataUtilizzo = datetime(date('now', 'localtime', DataUtilizzo || ' days'));")

    # The loyalty campaign of the year: points per product (single and by threshold), on the total, and
    # double points on Saturdays.
    out.append("INSERT INTO Tessere (IdTessera, DsTessera, FlTipoTessera, PuntiXUnEuro, FlUsaValore, DataInizio, DataFine, "
               "ValoreInc6, FlTipoInc6) VALUES ('FEDELTA', 'Carta fedeltà Lirra', 0, 10, 0, "
               "datetime(date('now', 'localtime', '-365 days')), datetime(date('now', 'localtime', '+365 days')), 100, 2);")
    regole = [(1, 'PRD007', 0, 1.0, 20.0, 0, 0, 0.0), (2, 'PRD007', 0, 3.0, 80.0, 0, 0, 0.0),
              (3, 'SIG-SIL310', 0, 2.0, 3.0, 1, 0, 0.0), (4, 'PRD005', 0, 1.0, 15.0, 0, 0, 0.0),
              (5, '', 0, 50.0, 5.0, 1, 0, 20.0), (6, '', 0, 200.0, 50.0, 0, 0, 0.0)]
    out += inserimenti('TessereArticoli', ['KTesseraArt', 'IdTessera', 'IdProdotto', 'DataInizio', 'DataFine', 'FlTipoBonus',
                                           'ScaglioneBonus', 'ValoreBonus', 'FlBonusFisso', 'FlTipoCalcolo', 'ImpMinVendita'],
                       [(k, 'FEDELTA', p, -365, 365, tb, s, v, f, c, m) for k, p, tb, s, v, f, c, m in regole])
    out.append("UPDATE TessereArticoli SET DataInizio = datetime(date('now', 'localtime', DataInizio || ' days')), "
               "DataFine = datetime(date('now', 'localtime', DataFine || ' days')) WHERE IdTessera = 'FEDELTA';")
    out += inserimenti('TessereClienti', ['IdTesseraCliente', 'IdTessera', 'IdClienteTp', 'IdCliente', 'TotTesseraP',
                                          'TotTesseraV'],
                       [('FED%06d' % i, 'FEDELTA', 'CL', c, float(120 * i), 0.0) for i, c in enumerate(CLIENTI, 1)])
    out.append('')
    with open('resources/demo/vendite_dettaglio.sql', 'w', encoding='utf-8') as f:
        f.write('\n'.join(out))


if __name__ == '__main__':
    main()
