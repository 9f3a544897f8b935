-- The flight store. Times are text 'YYYY-MM-DD HH:MM:SS' on day zero 1899-12-30, in UTC;
-- eet is a duration held the same way. Text columns compare without regard to letter case.

-- One row per flight line of a carrier file. linha is the rowid: after the table is emptied
-- the next rows are numbered from 1 again, so linha runs 1..N after every bulk import.
CREATE TABLE cs (
    linha INTEGER PRIMARY KEY,
    desde TEXT COLLATE NOCASE,
    ate   TEXT COLLATE NOCASE,
    dias  TEXT COLLATE NOCASE,
    voo   TEXT COLLATE NOCASE,
    tipo  TEXT COLLATE NOCASE,
    dep   TEXT COLLATE NOCASE,
    eobt  TEXT,
    vel   TEXT COLLATE NOCASE,
    fl    TEXT COLLATE NOCASE,
    rota  TEXT COLLATE NOCASE,
    dest  TEXT COLLATE NOCASE,
    eet   TEXT,
    obs   TEXT COLLATE NOCASE,
    -- The whole route and remarks, their continuation lines joined in. A store made before
    -- these two has them after hora, added by its next import.
    rota_completa TEXT COLLATE NOCASE,
    obs_completa  TEXT COLLATE NOCASE,
    hora  TEXT
);
CREATE INDEX cs_dep ON cs (dep);
CREATE INDEX cs_dest ON cs (dest);
-- The UTC departure time with the type: the type search and the planning page without
-- aerodromes read their rows in local order from it, without a sort (first rows at once), for
-- about a tenth more import. The text is DepartureKeyOf's, as the ordered statements write it.
-- An older store gets it at its next import, not in other writes (it takes a second at 1M).
CREATE INDEX cs_partida_tipo ON cs (strftime('%H:%M', eobt, '+0 hours'), tipo);
-- The indexes of the UTC times at dep and dest that give the timetable in local order are not
-- made here: they cost the import about a third more. `indices criar` adds them to a store,
-- whose imports then keep them (see AddTimeOrderIndexes).
-- All flights in the order they are shown (voo, then linha) without a sort: the first rows at
-- once.
CREATE INDEX cs_voo ON cs (voo);

-- The validity start of the imported set: one row, 8 characters as cut from the header.
CREATE TABLE efetivacao (
    efetivacao TEXT
);

-- Exported timetable rows, one per flight per aerodrome, in the order of the export.
CREATE TABLE timetable (
    localidade TEXT,
    horario    TEXT,
    voo        TEXT,
    dep        TEXT,
    dest       TEXT,
    tipo       TEXT,
    rota       TEXT,
    vel        TEXT,
    fl         TEXT,
    eobt       TEXT,
    eet        TEXT,
    dias       TEXT,
    obs        TEXT,
    desde      TEXT,
    ate        TEXT
);

-- Figures kept by hand on the statistics page: one row per aerodrome.
CREATE TABLE totais (
    localidade TEXT,
    voos       INTEGER,
    observacao TEXT
);

-- The flight count, so that start-up reads one row instead of a whole index. The import and the
-- load keep it; the triggers keep it through any other change, also one made by hand.
CREATE TABLE contagem (
    voos INTEGER NOT NULL
);
INSERT INTO contagem (voos) VALUES (0);
CREATE TRIGGER cs_contagem_insert AFTER INSERT ON cs BEGIN
    UPDATE contagem SET voos = voos + 1;
END;
CREATE TRIGGER cs_contagem_delete AFTER DELETE ON cs BEGIN
    UPDATE contagem SET voos = voos - 1;
END;

-- Every flight number once, and the three-character pieces of each, for number searches of three
-- characters or more: the index keeps only which numbers hold a piece (no positions), so the
-- search finds the numbers, their flights through cs_voo, and checks its pattern on them. A
-- fifth of the rows of cs, so building it costs little. Nothing ranks its matches, so it keeps
-- no sizes (columnsize=0: writing them took two thirds of its build). The triggers keep both
-- through any change of cs.
CREATE TABLE voos (
    id  INTEGER PRIMARY KEY,
    voo TEXT COLLATE NOCASE UNIQUE
);
CREATE VIRTUAL TABLE voos_trigramas USING fts5(voo, content='voos', content_rowid='id',
                                               detail=none, columnsize=0, tokenize='trigram');
CREATE TRIGGER voos_insert AFTER INSERT ON voos BEGIN
    INSERT INTO voos_trigramas (rowid, voo) VALUES (new.id, new.voo);
END;
CREATE TRIGGER voos_delete AFTER DELETE ON voos BEGIN
    INSERT INTO voos_trigramas (voos_trigramas, rowid, voo) VALUES ('delete', old.id, old.voo);
END;
CREATE TRIGGER cs_voos_insert AFTER INSERT ON cs WHEN new.voo IS NOT NULL BEGIN
    INSERT OR IGNORE INTO voos (voo) VALUES (new.voo);
END;
CREATE TRIGGER cs_voos_delete AFTER DELETE ON cs BEGIN
    DELETE FROM voos WHERE voo = old.voo AND NOT EXISTS (SELECT 1 FROM cs WHERE voo = old.voo);
END;
CREATE TRIGGER cs_voos_update AFTER UPDATE OF voo ON cs BEGIN
    INSERT OR IGNORE INTO voos (voo) SELECT new.voo WHERE new.voo IS NOT NULL;
    DELETE FROM voos WHERE voo = old.voo AND NOT EXISTS (SELECT 1 FROM cs WHERE voo = old.voo);
END;

-- The space-separated words of the routes (airways, fixes, speed and level groups), each once
-- with the flights whose route holds it, for route searches: every space-free piece of a
-- search's text lies inside one word of a matching route, so the search looks at the flights of
-- the words that contain its rarest piece and checks its pattern on them. The words are those of
-- the whole route, and of the cut one where its words are not the whole route's first ones.
-- termo: the word with its ASCII letters in lower case (the empty word holds the words that are
-- not well-formed UTF-8, which every search takes); linhas: the flights' linhas ascending, each
-- as its difference to the one before in seven-bit groups, low first; NULL for a word in more
-- than a fifth of the flights, which no search looks up.
CREATE TABLE rotas_termos (
    termo  TEXT PRIMARY KEY,
    voos   INTEGER NOT NULL,
    linhas BLOB
) WITHOUT ROWID;
-- One row while the words match cs. The import and the load rebuild them; any other change of a
-- flight's routes or linha empties this table, and route searches read every flight until then.
CREATE TABLE rotas_termos_valido (
    valido INTEGER
);
CREATE TRIGGER cs_rotas_insert AFTER INSERT ON cs BEGIN
    DELETE FROM rotas_termos_valido;
END;
CREATE TRIGGER cs_rotas_delete AFTER DELETE ON cs BEGIN
    DELETE FROM rotas_termos_valido;
END;
CREATE TRIGGER cs_rotas_update AFTER UPDATE OF linha, rota, rota_completa ON cs BEGIN
    DELETE FROM rotas_termos_valido;
END;

-- The aerodromes whose flights all hold their time there in hora, while no flight has changed
-- since: a timetable of one of them again writes nothing. Any change of a flight's times, ends
-- or hora, or any flight added or removed, empties it (also a change made by hand); the import
-- and the load empty it too.
CREATE TABLE hora_escrita (
    localidade TEXT COLLATE NOCASE PRIMARY KEY
) WITHOUT ROWID;
CREATE TRIGGER cs_hora_insert AFTER INSERT ON cs BEGIN
    DELETE FROM hora_escrita;
END;
CREATE TRIGGER cs_hora_delete AFTER DELETE ON cs BEGIN
    DELETE FROM hora_escrita;
END;
CREATE TRIGGER cs_hora_update AFTER UPDATE OF dep, dest, eobt, eet, hora ON cs BEGIN
    DELETE FROM hora_escrita;
END;
