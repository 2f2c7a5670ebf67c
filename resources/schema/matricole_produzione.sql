-- Shop-floor events and the material movements they are gathered into: the serials a closed event
-- carries (rows of type 232 for the produced item, 233 for a component) are copied into the deposits
-- once the event's movement is written and elaborated.
CREATE TABLE PRDMovimentiBM (
    KMovimentiBM INTEGER NOT NULL PRIMARY KEY,
    FlElaborato  SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE PRDEventiJob (
    KEvento      INTEGER NOT NULL PRIMARY KEY,
    FlChiuso     SMALLINT NOT NULL DEFAULT 0,
    KMovimentiBM INTEGER NOT NULL DEFAULT 0,
    KODL         INTEGER NOT NULL DEFAULT 0,
    KODLSK       INTEGER NOT NULL DEFAULT 0,
    -- Who worked on what and when: the event's kind, the resource and the operator, the start and
    -- close (day, and seconds after midnight), the seconds of the event, of the resource and of the
    -- operator; the quantities it carries; whether it was processed for the resource and for the
    -- operator, whether it groups other events and whether it is charged to its work order.
    IdEvento       VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdRisorsa      VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdOperatore    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DataMovimento  DATETIME,
    TempoSec       INTEGER NOT NULL DEFAULT 0,
    DataChiusura   DATETIME,
    TempoChiusura  INTEGER NOT NULL DEFAULT 0,
    TempoEvento    INTEGER NOT NULL DEFAULT 0,
    TempoRisorsa   INTEGER NOT NULL DEFAULT 0,
    TempoOperatore INTEGER NOT NULL DEFAULT 0,
    Quantita       FLOAT NOT NULL DEFAULT 0,
    QuantitaSca    FLOAT NOT NULL DEFAULT 0,
    QuantitaScaRec FLOAT NOT NULL DEFAULT 0,
    FlElaborato    SMALLINT NOT NULL DEFAULT 0,
    FlElaboratoOpe SMALLINT NOT NULL DEFAULT 0,
    FlRaggEvento   SMALLINT NOT NULL DEFAULT 0,
    FlAddebitoODL  SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX PRDEventiJob_Movimento ON PRDEventiJob (KMovimentiBM);
CREATE INDEX PRDEventiJob_Attivita ON PRDEventiJob (KODL, KODLSK);
-- The launched work orders that have job events: shown as in progress although no quantity has
-- been deposited yet.
CREATE VIEW vODLLanciatiEventi AS
    SELECT O.KODP, O.KODL FROM PRDODLFasi O
    WHERE O.FlStato = 2 AND EXISTS ( SELECT 1 FROM PRDEventiJob E WHERE E.KODL = O.KODL );
