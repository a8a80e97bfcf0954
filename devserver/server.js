#!/usr/bin/env node
// The local development game service. Prints one READY line with its addresses once every
// listener is up, and stops cleanly on SIGTERM or SIGINT. Options: see lib/options.js.

import { parseArgs, USAGE } from './lib/options.js';
import { Service } from './lib/app.js';

let options;
try {
  options = parseArgs(process.argv.slice(2));
} catch (e) {
  process.stderr.write(`devserver: ${e.message}\n${USAGE}\n`);
  process.exit(2);
}
if (options.help) {
  process.stdout.write(`${USAGE}\n`);
  process.exit(0);
}

const service = new Service(options);
let stopping = false;
async function stop(signal) {
  if (stopping) return;
  stopping = true;
  if (!options.quiet) process.stderr.write(`devserver: ${signal}, stopping\n`);
  const force = setTimeout(() => process.exit(1), 5000);
  force.unref();
  try {
    await service.stop();
    process.exit(0);
  } catch (e) {
    process.stderr.write(`devserver: stop failed: ${e.stack || e}\n`);
    process.exit(1);
  }
}
process.on('SIGTERM', () => stop('SIGTERM'));
process.on('SIGINT', () => stop('SIGINT'));

try {
  const urls = await service.start();
  process.stdout.write(`READY ${JSON.stringify(urls)}\n`);
} catch (e) {
  process.stderr.write(`devserver: cannot start: ${e.message}\n`);
  await service.stop().catch(() => {});
  process.exit(1);
}
