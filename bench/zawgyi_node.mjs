// The same Unicode-to-Zawgyi rules on node's V8, applied in order with String.prototype.replace
// (global, Unicode mode), over the texts zawgyi_bench hands over. Prints one JSON line: the
// mean seconds of one pass over all texts (after a warm-up), and how many results differ from
// the ones zawgyi_bench expects.
//   node zawgyi_node.mjs INPUT.json [SECONDS]     (INPUT: {"rules": [[from, to], ...], "texts": [...], "expected": [...]})
import fs from 'node:fs';

const input = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
// The lists write Burmese as \uXXXX in both halves; a replacement's escapes become the letters.
const rules = input.rules.map(([from, to]) => [
  new RegExp(from, 'gu'),
  to.replace(/\\u([0-9a-fA-F]{4})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16))),
]);
const convert = (text) => {
  for (const [pattern, replacement] of rules) text = text.replace(pattern, replacement);
  return text;
};

let mismatches = 0;
input.texts.forEach((text, i) => { if (convert(text) !== input.expected[i]) ++mismatches; });

let sink = 0;
const pass = () => {
  const start = process.hrtime.bigint();
  for (const text of input.texts) sink += convert(text).length;
  return Number(process.hrtime.bigint() - start) / 1e9;
};
for (let i = 0; i < 5; ++i) pass();  // warm-up: let the JIT settle
let total = 0;
let passes = 0;
while (total < Number(process.argv[3] || 2) || passes < 3) {
  total += pass();
  ++passes;
}
console.log(JSON.stringify({ seconds: total / passes, passes, mismatches, sink }));
