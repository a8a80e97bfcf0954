// Command line of the service. Tests and scripts rely on these names.

export const USAGE = `usage: node server.js --data-dir DIR [--host 127.0.0.1] [--socket-port N] [--api-port N]
       [--room-port N] [--fast] [--seed N] [--eio3] [--accounts FILE] [--build-number N]
       [--maintenance TEXT] [--banker USER_ID] [--slot-event NAME] [--wheel-event NAME]
       [--slot-id ID] [--wheel-id ID] [--starting-balance N] [--pins-file FILE] [--web-dir DIR]
       [--ping-interval MS] [--ping-timeout MS] [--quiet]`;

const VALUE_OPTIONS = {
  '--data-dir': 'dataDir',
  '--host': 'host',
  '--socket-port': 'socketPort',
  '--api-port': 'apiPort',
  '--room-port': 'roomPort',
  '--seed': 'seed',
  '--accounts': 'accounts',
  '--build-number': 'buildNumber',
  '--maintenance': 'maintenance',
  '--banker': 'banker',
  '--slot-event': 'slotEvent',
  '--wheel-event': 'wheelEvent',
  '--slot-id': 'slotId',
  '--wheel-id': 'wheelId',
  '--starting-balance': 'startingBalance',
  '--pins-file': 'pinsFile',
  '--web-dir': 'webDir',
  '--ping-interval': 'pingInterval',
  '--ping-timeout': 'pingTimeout',
};
const FLAG_OPTIONS = { '--fast': 'fast', '--eio3': 'eio3', '--quiet': 'quiet' };
const INT_OPTIONS = ['socketPort', 'apiPort', 'roomPort', 'seed', 'buildNumber', 'startingBalance', 'pingInterval', 'pingTimeout'];

export function defaults() {
  return {
    dataDir: null,
    host: '127.0.0.1',
    socketPort: 7443,
    apiPort: 7444,
    roomPort: 6000,
    fast: false,
    seed: null,
    eio3: false,
    accounts: null,
    buildNumber: null,
    maintenance: null,
    banker: null,
    slotEvent: 'slot_event',
    wheelEvent: 'fortunewheel_event',
    slotId: '1',
    wheelId: '1',
    startingBalance: 10000,
    pinsFile: null,
    webDir: null,
    pingInterval: null,
    pingTimeout: null,
    quiet: false,
  };
}

/** Parses argv (without node and script); throws an Error with a readable message. */
export function parseArgs(argv) {
  const o = defaults();
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const [name, inline] = arg.startsWith('--') && arg.includes('=') ? [arg.slice(0, arg.indexOf('=')), arg.slice(arg.indexOf('=') + 1)] : [arg, undefined];
    if (name in FLAG_OPTIONS) {
      o[FLAG_OPTIONS[name]] = true;
    } else if (name in VALUE_OPTIONS) {
      const value = inline ?? argv[++i];
      if (value === undefined) throw new Error(`${name} needs a value`);
      o[VALUE_OPTIONS[name]] = value;
    } else if (name === '--help' || name === '-h') {
      o.help = true;
    } else {
      throw new Error(`unknown option ${arg}`);
    }
  }
  for (const key of INT_OPTIONS) {
    if (typeof o[key] === 'string') {
      if (!/^\d+$/.test(o[key])) throw new Error(`--${key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase())} needs a whole number`);
      o[key] = Number.parseInt(o[key], 10);
    }
  }
  for (const key of ['socketPort', 'apiPort', 'roomPort']) if (o[key] > 65535) throw new Error(`port ${o[key]} is out of range`);
  if (o.banker) o.banker = String(o.banker).toLowerCase();
  if (!o.help && !o.dataDir) throw new Error('--data-dir is required');
  return o;
}
