// A local certificate authority and a server certificate for localhost and 127.0.0.1, made
// with the openssl command on first start and reused afterwards. The client trusts the CA
// through --ca-file, so TLS verification stays on end to end.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

function openssl(args, cwd) {
  execFileSync('openssl', args, { cwd, stdio: ['ignore', 'ignore', 'pipe'] });
}

/** Returns { ca, cert, key } file paths inside `dir`, creating the files when missing. */
export function ensureCertificates(dir, host = '127.0.0.1') {
  const files = {
    ca: path.join(dir, 'ca.pem'),
    caKey: path.join(dir, 'ca-key.pem'),
    cert: path.join(dir, 'server.pem'),
    key: path.join(dir, 'server-key.pem'),
  };
  fs.mkdirSync(dir, { recursive: true });
  const sanFile = path.join(dir, 'server.ext');
  const wantSan = sanLine(host);
  const haveAll = [files.ca, files.caKey, files.cert, files.key].every((f) => fs.existsSync(f));
  if (haveAll && fs.existsSync(sanFile) && fs.readFileSync(sanFile, 'utf8').includes(wantSan)) return files;

  if (!fs.existsSync(files.ca) || !fs.existsSync(files.caKey)) {
    openssl(['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', files.caKey, '-out', files.ca,
      '-days', '3650', '-subj', '/CN=Casino Devserver Local CA',
      '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign'], dir);
  }
  const csr = path.join(dir, 'server.csr');
  fs.writeFileSync(sanFile, `${wantSan}\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n`);
  openssl(['req', '-newkey', 'rsa:2048', '-nodes', '-keyout', files.key, '-out', csr, '-subj', '/CN=localhost'], dir);
  openssl(['x509', '-req', '-in', csr, '-CA', files.ca, '-CAkey', files.caKey, '-CAcreateserial', '-out', files.cert,
    '-days', '825', '-sha256', '-extfile', sanFile], dir);
  fs.rmSync(csr, { force: true });
  for (const f of [files.caKey, files.key]) fs.chmodSync(f, 0o600);
  return files;
}

function sanLine(host) {
  const names = new Set(['DNS:localhost', 'IP:127.0.0.1']);
  if (/^\d+\.\d+\.\d+\.\d+$/.test(host) && host !== '0.0.0.0') names.add(`IP:${host}`);
  else if (host && host !== '0.0.0.0' && !host.includes(':')) names.add(`DNS:${host}`);
  return `subjectAltName=${[...names].join(',')}`;
}
