// A small zip reader and writer for the desktop folders. Writing stores the
// files as they are; reading takes stored and deflated entries (what common
// zip tools make), names in UTF-8 or, from older tools, in GBK.
(function (root) {
  'use strict';

  var CRC_TABLE = (function () {
    var t = new Uint32Array(256);
    for (var n = 0; n < 256; n++) {
      var c = n;
      for (var k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();

  function crc32(bytes) {
    var c = 0xffffffff;
    for (var i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // DOS date and time of now, as zip headers keep them.
  function dosTime(d) {
    return {
      time: (d.getHours() << 11) | (d.getMinutes() << 5) | (d.getSeconds() >> 1),
      date: ((Math.max(1980, d.getFullYear()) - 1980) << 9) | ((d.getMonth() + 1) << 5) | d.getDate()
    };
  }

  // entries: [{name: 'a/b.txt', data: Uint8Array} or {name: 'a/', dir: true}]
  function write(entries, when) {
    var enc = new TextEncoder();
    var t = dosTime(when || new Date());
    var locals = [], centrals = [], offset = 0;
    entries.forEach(function (e) {
      var name = enc.encode(e.name);
      var data = e.dir ? new Uint8Array(0) : e.data;
      var crc = crc32(data);
      var lh = new DataView(new ArrayBuffer(30));
      lh.setUint32(0, 0x04034b50, true);
      lh.setUint16(4, 20, true);
      lh.setUint16(6, 0x0800, true);  // names are UTF-8
      lh.setUint16(8, 0, true);       // stored
      lh.setUint16(10, t.time, true);
      lh.setUint16(12, t.date, true);
      lh.setUint32(14, crc, true);
      lh.setUint32(18, data.length, true);
      lh.setUint32(22, data.length, true);
      lh.setUint16(26, name.length, true);
      lh.setUint16(28, 0, true);
      var ch = new DataView(new ArrayBuffer(46));
      ch.setUint32(0, 0x02014b50, true);
      ch.setUint16(4, (3 << 8) | 20, true);  // made on Unix: the mode bits below mean something
      ch.setUint16(6, 20, true);
      ch.setUint16(8, 0x0800, true);
      ch.setUint16(10, 0, true);
      ch.setUint16(12, t.time, true);
      ch.setUint16(14, t.date, true);
      ch.setUint32(16, crc, true);
      ch.setUint32(20, data.length, true);
      ch.setUint32(24, data.length, true);
      ch.setUint16(28, name.length, true);
      ch.setUint32(38, ((e.dir ? 0o40755 : 0o100644) << 16 | (e.dir ? 0x10 : 0)) >>> 0, true);
      ch.setUint32(42, offset, true);
      locals.push(new Uint8Array(lh.buffer), name, data);
      centrals.push(new Uint8Array(ch.buffer), name);
      offset += 30 + name.length + data.length;
    });
    var cdSize = centrals.reduce(function (n, p) { return n + p.length; }, 0);
    var end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, entries.length, true);
    end.setUint16(10, entries.length, true);
    end.setUint32(12, cdSize, true);
    end.setUint32(16, offset, true);
    var parts = locals.concat(centrals, [new Uint8Array(end.buffer)]);
    var out = new Uint8Array(offset + cdSize + 22), at = 0;
    parts.forEach(function (p) { out.set(p, at); at += p.length; });
    return out;
  }

  // One path component that is safe as a folder or file name.
  function safeName(s) {
    return typeof s === 'string' && s.length > 0 && s !== '.' && s !== '..' && !/[\/\\:\0]/.test(s);
  }

  function decodeName(bytes, utf8) {
    if (!utf8) {
      try { return new TextDecoder('utf-8', { fatal: true }).decode(bytes); } catch (e) {
        return new TextDecoder('gbk').decode(bytes);
      }
    }
    return new TextDecoder('utf-8').decode(bytes);
  }

  function inflate(bytes) {
    if (typeof DecompressionStream === 'undefined') return Promise.reject(new Error('this browser cannot unpack deflated zip entries'));
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Response(stream).arrayBuffer().then(function (b) { return new Uint8Array(b); });
  }

  // Resolves to [{path: ['a', 'b.txt'], dir: false, data: Uint8Array}].
  // Entries whose path would leave the folder (.., absolute, drive letters)
  // are refused, as are damaged ones.
  function read(bytes) {
    return Promise.resolve().then(function () {
      var v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      var eocd = -1;
      for (var i = bytes.length - 22; i >= 0 && i >= bytes.length - 22 - 65535; i--) {
        if (v.getUint32(i, true) === 0x06054b50) { eocd = i; break; }
      }
      if (eocd < 0) throw new Error('不是 zip 文件');
      var count = v.getUint16(eocd + 10, true);
      var at = v.getUint32(eocd + 16, true);
      var jobs = [];
      for (var n = 0; n < count; n++) {
        if (at + 46 > bytes.length || v.getUint32(at, true) !== 0x02014b50) throw new Error('zip 文件已损坏');
        var flags = v.getUint16(at + 8, true);
        var method = v.getUint16(at + 10, true);
        var crc = v.getUint32(at + 16, true);
        var csize = v.getUint32(at + 20, true);
        var usize = v.getUint32(at + 24, true);
        var nlen = v.getUint16(at + 28, true);
        var xlen = v.getUint16(at + 30, true);
        var clen = v.getUint16(at + 32, true);
        var local = v.getUint32(at + 42, true);
        var name = decodeName(bytes.subarray(at + 46, at + 46 + nlen), (flags & 0x0800) !== 0);
        at += 46 + nlen + xlen + clen;
        if (flags & 1) throw new Error('不支持加密的 zip 文件');
        var dir = /[\/\\]$/.test(name);
        var path = name.split(/[\/\\]/).filter(function (p) { return p !== '' && p !== '.'; });
        if (/^[\/\\]/.test(name) || !path.length || !path.every(safeName)) {
          if (!path.length && dir) continue;
          throw new Error('zip 里有不安全的路径：' + name);
        }
        if (local + 30 > bytes.length || v.getUint32(local, true) !== 0x04034b50) throw new Error('zip 文件已损坏');
        var start = local + 30 + v.getUint16(local + 26, true) + v.getUint16(local + 28, true);
        if (start + csize > bytes.length) throw new Error('zip 文件已损坏');
        var raw = bytes.subarray(start, start + csize);
        jobs.push((function (path, dir, method, raw, crc, usize) {
          if (dir) return Promise.resolve({ path: path, dir: true });
          var data = method === 0 ? Promise.resolve(raw.slice())
            : method === 8 ? inflate(raw)
            : Promise.reject(new Error('不支持的压缩方式 ' + method));
          return data.then(function (d) {
            if (d.length !== usize || crc32(d) !== crc) throw new Error('zip 文件已损坏：' + path.join('/'));
            return { path: path, dir: false, data: d };
          });
        })(path, dir, method, raw, crc, usize));
      }
      return Promise.all(jobs);
    });
  }

  var api = { write: write, read: read, crc32: crc32, safeName: safeName };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.DoudingZip = api;
})(this);
