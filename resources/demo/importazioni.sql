-- The demo's import models, written by scripts/genera_demo_importazioni.py: do not edit.
INSERT INTO xcom_ImModelli (IdModello, DsModello, FlTipoImport, Struttura, FlUtilizzo) VALUES
('LEA', 'Lead da fiera (delimitato)', 1, '[Generale]
FlFormato=0
SepDecimale=,
SepMigliaia=.
FormatoDate=dd/mm/yyyy
Separatore=;
FlIntestazione=1
FillingZeri=0
PathFile=%CARTELLA_DEMO%Importazioni/lead_esempio.txt
[StrutturaFile]
RagioneSociale=0|0
Indirizzo=1|0
Cap=2|0
Citta=3|0
Prov=4|0
PIVA=5|0
Email=6|0
Budget=7|0
DataPrivacy=8|0
Note=9|0
[Associazioni]
RagioneSociale=RagioneSociale
Indirizzo=Indirizzo
IdCap=Cap
Localita=Citta
IdProvincia=Prov
PartitaIVA=PIVA
EMail=Email
xcom_DatiAggCFP.xcomImportoBudget=Budget
xcom_DatiAggCFP.xcomDataPrivacy=DataPrivacy
Note01=Note
', 0),
('CPR', 'Clienti provvisori (lunghezza fissa)', 2, '[Generale]
FlFormato=1
SepDecimale=,
SepMigliaia=
FormatoDate=yyyymmdd
Separatore=
FlIntestazione=0
FillingZeri=0
PathFile=%CARTELLA_DEMO%Importazioni/clienti_provvisori.txt
[StrutturaFile]
Nome=0|40
Citta=40|30
Prov=70|2
Email=72|40
Data=112|8
[Associazioni]
RagioneSociale=Nome
Localita=Citta
IdProvincia=Prov
EMail=Email
DataObsoleto=Data
', 0),
('MUP', 'Ritorni MailUp', 50, '[Generale]
FlFormato=0
SepDecimale=,
SepMigliaia=
FormatoDate=dd/mm/yyyy
Separatore=,
FlIntestazione=1
FillingZeri=0
PathFile=%CARTELLA_DEMO%Importazioni/ritorni_mailup.csv
[StrutturaFile]
TipoConto=0|0
Codice=1|0
Email=2|0
Data=3|0
Lista=4|0
Stato=5|0
[Associazioni]
IdContoTp=TipoConto
IdConto=Codice
email=Email
Data=Data
lista=Lista
Stato=Stato
', 0);
