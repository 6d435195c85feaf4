#!/usr/bin/env node
// Finishes the built page: writes its service worker with the name and
// SHA-256 of every file the page needs, and the build's version (a hash of
// them all), so a browser keeps exactly this build; and leaves brotli and
// gzip forms of the large files beside them (FILE.br, FILE.gz), which
// web/serve.js sends to browsers that take them.
//   node web/build_site.js SITE      (the files: web/site.json)
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const site = process.argv[2];
const listed = JSON.parse(fs.readFileSync(path.join(__dirname, 'site.json'), 'utf8'));
const FILES = Object.values(listed.files).concat(['page.js'], listed.program);
const files = {};
for (const f of FILES) {
  files[f] = crypto.createHash('sha256').update(fs.readFileSync(path.join(site, f))).digest('hex');
}
const version = crypto.createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, 16);
const template = fs.readFileSync(path.join(__dirname, 'sw.js'), 'utf8');
const out = template.replace('/* FILES */ {}', JSON.stringify(files, null, 1)).replace('/* VERSION */', version);
fs.writeFileSync(path.join(site, 'sw.js'), out);

for (const f of ['douding.wasm', 'douding.js', 'xterm.js', 'page.js']) {
  const raw = fs.readFileSync(path.join(site, f));
  fs.writeFileSync(path.join(site, f + '.br'),
    zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }));
  fs.writeFileSync(path.join(site, f + '.gz'), zlib.gzipSync(raw, { level: 9 }));
}
