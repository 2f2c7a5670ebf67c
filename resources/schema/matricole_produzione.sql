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
    KODLSK       INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX PRDEventiJob_Movimento ON PRDEventiJob (KMovimentiBM);
CREATE INDEX PRDEventiJob_Attivita ON PRDEventiJob (KODL, KODLSK);
-- The launched work orders that have job events: shown as in progress although no quantity has
-- been deposited yet.
CREATE VIEW vODLLanciatiEventi AS
    SELECT O.KODP, O.KODL FROM PRDODLFasi O
    WHERE O.FlStato = 2 AND EXISTS ( SELECT 1 FROM PRDEventiJob E WHERE E.KODL = O.KODL );
