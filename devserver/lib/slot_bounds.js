// The highest win one spin of the slot machine can pay, from the machine's own data file (the
// client's assets/slot/slot_3x5.json): every selected line paying the best line of the pay table,
// plus the best scatter pay, at the highest line bet. A free spin has no bet to bound its win by,
// so the service refuses a free-spin win only above this (plus the jackpot the report names).

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const SLOT_DATA = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'assets', 'slot', 'slot_3x5.json');

export function highestSpinWin(data) {
  const best = (list) => Math.max(0, ...(list || []).map((e) => Number(e.pay) || 0));
  const lineBet = data.useLineBetMultiplier === false ? 1 : Math.max(1, ...(data.lineBets || [1]));
  const lines = (data.lines || []).length;
  return (best(data.payTable) * lines + best(data.scatterPays)) * lineBet;
}

/** The bound for the data file at `file`; null when it cannot be read (the caller keeps its own). */
export function highestSpinWinOf(file = SLOT_DATA) {
  try {
    return highestSpinWin(JSON.parse(fs.readFileSync(file, 'utf8')));
  } catch {
    return null;
  }
}
