#!/usr/bin/env node
// Serves a static folder (the built page) on 127.0.0.1 and prints its
// address. Port 0, the default, takes any free port. Every answer carries
// an ETag (a repeat visit costs a 304) and goes compressed (brotli or gzip)
// where the browser takes it. A Range request (bytes=N- or bytes=N-M) gets
// just those bytes, as they are: how a watcher follows a recording that
// grows. --recordings DIR serves DIR's recordings under /recordings/, so
// index.html?watch=recordings/NAME.ddrec follows a session recorded there.
//   node web/serve.js [FOLDER] [PORT] [--recordings DIR]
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

// The bytes a Range header asks of a file of `size`: {start, end}
// (inclusive), 'unsatisfiable', or null for the whole file (no header, or
// one this server does not take: several ranges, a suffix).
function range(header, size) {
  const m = /^bytes=(\d{1,15})-(\d{0,15})$/.exec(header || '');
  if (!m) return null;
  const start = Number(m[1]);
  let end = m[2] === '' ? size - 1 : Number(m[2]);
  if (start >= size || end < start) return 'unsatisfiable';
  if (end >= size) end = size - 1;
  return { start, end };
}

// Answers a Range request from the file itself, read fresh: it may be
// growing as a game records into it.
function partial(req, res, file, st, r) {
  const type = TYPES[path.extname(file)] || 'application/octet-stream';
  if (r === 'unsatisfiable') {
    res.writeHead(416, { 'Content-Range': `bytes */${st.size}`, 'Cache-Control': 'no-cache', 'Accept-Ranges': 'bytes' })
      .end();
    return;
  }
  const length = r.end - r.start + 1;
  res.writeHead(206, {
    'Content-Type': type, 'Content-Range': `bytes ${r.start}-${r.end}/${st.size}`, 'Content-Length': length,
    'Cache-Control': 'no-cache', 'Accept-Ranges': 'bytes'
  });
  if (req.method === 'HEAD') {
    res.end();
    return;
  }
  fs.createReadStream(file, { start: r.start, end: r.end }).on('error', () => res.destroy()).pipe(res);
}

function serve(root, port, options = {}) {
  root = path.resolve(root);
  const recordings = options.recordings ? path.resolve(options.recordings) : null;
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    let base = root;
    if (recordings && rel.startsWith('/recordings/')) {
      base = recordings;
      rel = rel.slice('/recordings'.length);
    }
    const file = path.join(base, path.normalize(rel));
    if (!file.startsWith(base + path.sep) || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(404).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const r = range(req.headers.range, st.size);
      if (r) {
        partial(req, res, file, st, r);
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
        'Vary': 'Accept-Encoding',
        'Accept-Ranges': 'bytes'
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

module.exports = { serve, range };

if (require.main === module) {
  const args = process.argv.slice(2);
  let recordings = null;
  const at = args.indexOf('--recordings');
  if (at >= 0) {
    recordings = args[at + 1];
    args.splice(at, 2);
    if (!recordings || !fs.existsSync(recordings) || !fs.statSync(recordings).isDirectory()) {
      console.error('douding: --recordings needs a folder');
      process.exit(2);
    }
  }
  const root = args[0] || path.join(__dirname, '..', 'build', 'web');
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`douding: no page in ${root}; build it with: cmake --workflow --preset web`);
    process.exit(2);
  }
  serve(root, Number(args[1] || 0), { recordings }).then(server => {
    const { port } = server.address();
    console.log(`新·豆丁闯关记: http://127.0.0.1:${port}/  (Ctrl+C stops the server)`);
    if (recordings) console.log(`watch a session recorded in ${recordings}: http://127.0.0.1:${port}/?watch=recordings/NAME.ddrec`);
  }, err => {
    console.error(`douding: cannot serve: ${err.message}`);
    process.exit(1);
  });
}
