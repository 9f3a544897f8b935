// The DuckDB peer of bench/run (Node.js, @duckdb/node-api from the bench's own npm folder):
//
//   node duckdb_peer.mjs load DB CSV [SQL...] the flights of a CSV (a header, every column of
//                                             cs) into table cs of a new database file: linha
//                                             a number, eobt and eet timestamps, the rest text;
//                                             then each statement given (the indexes)
//   node duckdb_peer.mjs copy DB OUT SQL      the rows of SQL written to OUT as tab-separated
//                                             text with a header line, as the CLI writes them
//
// Prints "seconds=..." of the work inside the process (the driver times the whole process).
import { DuckDBInstance } from '@duckdb/node-api';

const [command, db, ...rest] = process.argv.slice(2);
const start = process.hrtime.bigint();
const instance = await DuckDBInstance.create(db);
const connection = await instance.connect();
const quote = (text) => "'" + text.replaceAll("'", "''") + "'";
if (command === 'load') {
    const [csv, ...after] = rest;
    await connection.run(
        `CREATE TABLE cs AS SELECT * REPLACE (CAST(linha AS BIGINT) AS linha, ` +
        `CAST(eobt AS TIMESTAMP) AS eobt, CAST(eet AS TIMESTAMP) AS eet) FROM ` +
        `read_csv(${quote(csv)}, header = true, all_varchar = true, quote = '"', escape = '"')`);
    for (const sql of after) await connection.run(sql);
} else if (command === 'copy') {
    const [out, sql] = rest;
    await connection.run(
        `COPY (${sql}) TO ${quote(out)} (FORMAT csv, DELIMITER '\t', HEADER, QUOTE '', ` +
        `ESCAPE '', NULLSTR '')`);
} else {
    throw new Error(`unknown command ${command}`);
}
connection.closeSync();
console.log(`seconds=${Number(process.hrtime.bigint() - start) / 1e9}`);
