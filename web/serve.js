#!/usr/bin/env node
// Serves a static folder (the built page) on 127.0.0.1 and prints its
// address. Port 0, the default, takes any free port. Every answer carries
// an ETag (a repeat visit costs a 304) and goes compressed (brotli or gzip)
// where the browser takes it.
//   node web/serve.js [FOLDER] [PORT]
'use strict';
const crypto = require('crypto');
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon', '.map': 'application/json', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json'
};
// Already compressed: sent as they are.
const PACKED = new Set(['.png', '.ico', '.zip', '.br', '.gz']);

// A file's bytes, hash and compressed forms, kept while it is unchanged.
const cache = new Map();
function load(file, st) {
  const key = `${st.size}:${st.mtimeMs}`;
  const hit = cache.get(file);
  if (hit && hit.key === key) return hit;
  const raw = fs.readFileSync(file);
  const entry = { key, raw, tag: crypto.createHash('sha256').update(raw).digest('base64url').slice(0, 27), forms: {} };
  cache.set(file, entry);
  return entry;
}
// The build leaves FILE.br and FILE.gz beside the large files (made once,
// at the best ratio); anything else is compressed here, quickly.
function form(entry, file, st, encoding) {
  if (!entry.forms[encoding]) {
    const packed = `${file}.${encoding === 'br' ? 'br' : 'gz'}`;
    let bytes = null;
    try {
      if (fs.statSync(packed).mtimeMs >= st.mtimeMs) bytes = fs.readFileSync(packed);
    } catch (e) { }
    entry.forms[encoding] = bytes || (encoding === 'br'
      ? zlib.brotliCompressSync(entry.raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 5 } })
      : zlib.gzipSync(entry.raw, { level: 6 }));
  }
  return entry.forms[encoding];
}
function accepts(header, name) {
  return (header || '').split(',').some(p => {
    const [n, ...params] = p.trim().split(';');
    return n.trim() === name && !params.some(q => /^\s*q=0(\.0*)?\s*$/.test(q));
  });
}

function serve(root, port) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep) || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(404).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      let entry;
      try {
        entry = load(file, st);
      } catch (e) {
        res.writeHead(500, { 'Content-Type': 'text/plain' }).end('cannot read');
        return;
      }
      const ext = path.extname(file);
      const ae = req.headers['accept-encoding'];
      const encoding = PACKED.has(ext) || entry.raw.length < 256 ? null
        : accepts(ae, 'br') ? 'br' : accepts(ae, 'gzip') ? 'gzip' : null;
      const etag = `"${entry.tag}${encoding ? '-' + encoding : ''}"`;
      const headers = {
        'Content-Type': TYPES[ext] || 'application/octet-stream',
        // Always asked again, answered 304 while unchanged; the service
        // worker keeps the page offline.
        'Cache-Control': 'no-cache',
        'ETag': etag,
        'Vary': 'Accept-Encoding'
      };
      const match = (req.headers['if-none-match'] || '').split(',').map(s => s.trim().replace(/^W\//, ''));
      if (match.includes(etag) || match.includes('*')) {
        res.writeHead(304, headers).end();
        return;
      }
      const body = encoding ? form(entry, file, st, encoding) : entry.raw;
      if (encoding) headers['Content-Encoding'] = encoding;
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port || 0, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const root = process.argv[2] || path.join(__dirname, '..', 'build', 'web');
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`douding: no page in ${root}; build it with: cmake --workflow --preset web`);
    process.exit(2);
  }
  serve(root, Number(process.argv[3] || 0)).then(server => {
    const { port } = server.address();
    console.log(`新·豆丁闯关记: http://127.0.0.1:${port}/  (Ctrl+C stops the server)`);
  }, err => {
    console.error(`douding: cannot serve: ${err.message}`);
    process.exit(1);
  });
}
