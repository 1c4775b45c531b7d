// Reads a Jet file with npm's mdb-reader and prints what mdb-export and mdb-schema print of it, in
// their formats, so that a test can compare the two readers line by line:
//   node leitor-jet.mjs <mdb-reader folder> <file> tables          the user tables, one a line
//   node leitor-jet.mjs <mdb-reader folder> <file> columns <table> "name<TAB>type" a line
//   node leitor-jet.mjs <mdb-reader folder> <file> rows <table>    the CSV of
//       mdb-export -D '%Y-%m-%d' -T '%Y-%m-%d %H:%M:%S' -b hex -0 NULL <file> <table>
import fs from "fs";
import path from "path";
import { pathToFileURL } from "url";

const [folder, file, what, table] = process.argv.slice(2);
const { default: MDBReader } = await import(
  pathToFileURL(path.join(folder, "node_modules/mdb-reader/lib/node/index.js")).href);
const reader = new MDBReader(fs.readFileSync(file));

const typeNames = {
  boolean: () => "Boolean", byte: () => "Byte", integer: () => "Integer", long: () => "Long Integer",
  currency: () => "Currency", datetime: () => "DateTime", double: () => "Double",
  text: (c) => `Text (${c.size / 2})`, memo: () => "Memo/Hyperlink (255)", ole: () => "OLE (255)",
};

const two = (n) => String(n).padStart(2, "0");
function dateTime(d) {
  return `${d.getUTCFullYear()}-${two(d.getUTCMonth() + 1)}-${two(d.getUTCDate())} ` +
    `${two(d.getUTCHours())}:${two(d.getUTCMinutes())}:${two(d.getUTCSeconds())}`;
}
function currency(text) {
  const negative = text.startsWith("-");
  const [whole, fraction = ""] = text.replace("-", "").split(".");
  return `${negative ? "-" : ""}${whole}.${fraction.padEnd(4, "0")}`;
}
const quoted = (s) => `"${s.replaceAll('"', '""')}"`;
function cell(column, value) {
  if (value === null) return "NULL";
  switch (column.type) {
    case "boolean": return value ? "1" : "0";
    case "currency": return currency(value);
    case "datetime": return quoted(dateTime(value));
    case "text": case "memo": return quoted(value);
    case "ole": return quoted(Buffer.from(value).toString("hex").toUpperCase());
    default: return String(value);
  }
}

const out = [];
if (what === "tables") {
  out.push(...reader.getTableNames());
} else if (what === "columns") {
  for (const c of reader.getTable(table).getColumns()) out.push(`${c.name}\t${typeNames[c.type](c)}`);
} else if (what === "rows") {
  const t = reader.getTable(table);
  const columns = t.getColumns();
  out.push(columns.map((c) => c.name).join(","));
  for (const row of t.getData()) out.push(columns.map((c) => cell(c, row[c.name])).join(","));
}
process.stdout.write(out.map((l) => l + "\n").join(""));
