#!/usr/bin/env node
// Puts the page's parts together, in order, into the one script the page
// loads (web/site.json lists them): one request instead of one a part.
//   node web/bundle.js OUT PART...
'use strict';
const fs = require('fs');
const path = require('path');

const [out, ...parts] = process.argv.slice(2);
const text = parts.map(p => `// ---- ${path.basename(p)}\n` + fs.readFileSync(p, 'utf8').replace(/\n*$/, '\n')).join('');
fs.writeFileSync(out + '.tmp', text);
fs.renameSync(out + '.tmp', out);
