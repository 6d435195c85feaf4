// The page's zip reader and writer (web/zip.js), without a browser: what it
// writes other tools read, what other tools write it reads, and entries
// that would leave their folder or that are damaged are refused.
'use strict';
const path = require('path');
const { execFileSync } = require('child_process');
const zip = require(path.join(__dirname, '..', '..', 'web', 'zip.js'));

const enc = new TextEncoder();
const dec = new TextDecoder();
let failed = 0;
function expect(cond, what) {
  if (!cond) {
    failed++;
    console.log('FAIL ' + what);
  }
}

function python(code, input) {
  return execFileSync('python3', ['-c', code], { input: input || Buffer.alloc(0) });
}

// A zip whose entries are given as [name bytes, data, flags]: for names
// other tools write in the system's code page.
function rawZip(entries) {
  const parts = [], central = [];
  let offset = 0;
  for (const [name, data, flags] of entries) {
    const crc = zip.crc32(data);
    const lh = Buffer.alloc(30);
    lh.writeUInt32LE(0x04034b50, 0); lh.writeUInt16LE(20, 4); lh.writeUInt16LE(flags, 6);
    lh.writeUInt32LE(crc, 14); lh.writeUInt32LE(data.length, 18); lh.writeUInt32LE(data.length, 22);
    lh.writeUInt16LE(name.length, 26);
    const ch = Buffer.alloc(46);
    ch.writeUInt32LE(0x02014b50, 0); ch.writeUInt16LE(20, 4); ch.writeUInt16LE(20, 6); ch.writeUInt16LE(flags, 8);
    ch.writeUInt32LE(crc, 16); ch.writeUInt32LE(data.length, 20); ch.writeUInt32LE(data.length, 24);
    ch.writeUInt16LE(name.length, 28); ch.writeUInt32LE(offset, 42);
    parts.push(lh, name, data);
    central.push(ch, name);
    offset += 30 + name.length + data.length;
  }
  const cd = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0); end.writeUInt16LE(entries.length, 8); end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(cd.length, 12); end.writeUInt32LE(offset, 16);
  return new Uint8Array(Buffer.concat([...parts, cd, end]));
}

async function refused(bytes, what) {
  try {
    await zip.read(bytes);
    expect(false, what + ': read without complaint');
  } catch (e) {
    expect(true, what);
  }
}

(async () => {
  // Ours, read by Python's zipfile: names, folders, contents.
  const ours = zip.write([
    { name: '张三/', dir: true }, { name: '张三/password/', dir: true },
    { name: '张三/password/password.bqz', data: enc.encode('pbkdf2_sha256$600000$ab$cd') },
    { name: '张三/userdata/info.bqz', data: enc.encode('Wa000') },
  ]);
  const checked = JSON.parse(python(
    'import sys, zipfile, io, json\n' +
    'z = zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))\n' +
    'assert z.testzip() is None\n' +
    'print(json.dumps({i.filename: z.read(i).decode() for i in z.infolist()}))', Buffer.from(ours)).toString());
  expect(checked['张三/userdata/info.bqz'] === 'Wa000', 'Python reads our zip: ' + JSON.stringify(checked));
  expect('张三/password/' in checked, 'folders are entries of their own');

  // Python's, deflated, read by us.
  const theirs = new Uint8Array(python(
    'import sys, zipfile, io\n' +
    'b = io.BytesIO()\n' +
    'with zipfile.ZipFile(b, "w", zipfile.ZIP_DEFLATED) as z:\n' +
    '    z.writestr("李四/userdata/info.bqz", "Wa000" * 200)\n' +
    '    z.writestr("李四/empty.txt", "")\n' +
    'sys.stdout.buffer.write(b.getvalue())'));
  const read = await zip.read(theirs);
  const info = read.find(e => e.path.join('/') === '李四/userdata/info.bqz');
  expect(info && dec.decode(info.data) === 'Wa000'.repeat(200), 'deflated entries are unpacked');
  expect(read.some(e => e.path.join('/') === '李四/empty.txt' && e.data.length === 0), 'an empty file');

  // Older tools write names in the system's code page, without the UTF-8 flag.
  const gbk = await zip.read(rawZip([[Buffer.from([0xd5, 0xc5, 0xc8, 0xfd, 0x2f, 0x61]), Buffer.from('x'), 0]]));
  expect(gbk[0].path.join('/') === '张三/a', 'a GBK name: ' + gbk[0].path.join('/'));

  // Paths that leave the folder, and damage.
  for (const bad of ['../evil.txt', '/etc/passwd', 'a/../../b', 'a\\..\\b', 'C:/x', 'a/b:c'])
    await refused(rawZip([[Buffer.from(bad), Buffer.from('x'), 0x800]]), 'the path ' + bad);
  const broken = rawZip([[Buffer.from('a/b.txt'), Buffer.from('hello'), 0x800]]);
  broken[30 + 7] ^= 0xff;  // a byte of the data: the CRC no longer fits
  await refused(broken, 'a wrong CRC');
  await refused(new Uint8Array(100), 'no zip at all');
  await refused(rawZip([[Buffer.from('a/b.txt'), Buffer.from('x'), 0x801]]), 'an encrypted entry');

  if (failed) process.exit(1);
  console.log('ok zip');
})();
