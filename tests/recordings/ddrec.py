"""Reading and writing recordings (docs/recording.md) in the tests, to make
hostile ones out of real ones."""
import struct
import zlib

MAGIC = b"\x89DDR\r\n\x1a\n"

# Tags, and what follows each: u (varint), s (zigzag), b (string), w (u32).
FIELDS = {
    1: "ub", 2: "u", 3: "u", 4: "u", 5: "ub", 6: "uu", 7: "u", 8: "s", 9: "s", 10: "u", 11: "u",
    12: "ub", 13: "uu", 14: "u", 15: "uu", 16: "w", 17: "ub", 18: "uusb", 19: "b", 20: "u", 21: "b",
}
KEY, SAME, LINE, STEADY, WALL, WINDOW, CHECK, STOP, FILE, PATH, END, SETTING = 1, 3, 5, 8, 9, 15, 16, 17, 18, 19, 20, 21
READ = 1


def put_u(v):
    out = bytearray()
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


def zig(v):
    return ((v << 1) ^ (v >> 63)) & ((1 << 64) - 1)


def unzig(z):
    return (z >> 1) ^ -(z & 1)


class Reader:
    def __init__(self, data):
        self.d, self.p = data, 0

    def u(self):
        v = shift = 0
        while True:
            b = self.d[self.p]
            self.p += 1
            v |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                return v

    def s(self):
        return unzig(self.u())

    def b(self):
        n = self.u()
        v = self.d[self.p:self.p + n]
        self.p += n
        return v

    def w(self):
        v = struct.unpack_from("<I", self.d, self.p)[0]
        self.p += 4
        return v


def decode(data):
    """(header dict, [(tag, [fields])], complete)"""
    assert data[:8] == MAGIC
    p, header, events = 8, None, []
    while p < len(data):
        r = Reader(data[p:])
        n = r.u()
        body = p + r.p
        if len(data) - body < n + 4:
            break
        payload = data[body:body + n]
        p = body + n + 4
        r = Reader(payload)
        if header is None:
            header = dict(format=r.u(), program=r.b(), game=r.b(), system=r.b(), wall=r.s(), steady=r.s(),
                          seed=payload[r.p:r.p + 8])
            r.p += 8
            header.update(cols=r.u(), rows=r.u(), script=r.u())
            continue
        while r.p < len(payload):
            tag = payload[r.p]
            r.p += 1
            events.append((tag, [getattr(r, f)() for f in FIELDS[tag]]))
    return header, events, bool(events) and events[-1][0] == END


def event_bytes(tag, fields):
    out = bytearray([tag])
    for f, v in zip(FIELDS[tag], fields):
        if f == "u":
            out += put_u(v)
        elif f == "s":
            out += put_u(zig(v))
        elif f == "b":
            out += put_u(len(v)) + v
        else:
            out += struct.pack("<I", v)
    return bytes(out)


def block(payload):
    return put_u(len(payload)) + payload + struct.pack("<I", zlib.crc32(payload) & 0xFFFFFFFF)


def encode(header, events, block_size=1 << 20):
    h = header
    head = (put_u(h["format"]) + put_u(len(h["program"])) + h["program"] + put_u(len(h["game"])) + h["game"] +
            put_u(len(h["system"])) + h["system"] + put_u(zig(h["wall"])) + put_u(zig(h["steady"])) + h["seed"] +
            put_u(h["cols"]) + put_u(h["rows"]) + put_u(h["script"]))
    out = [MAGIC, block(head)]
    cur = bytearray()
    for tag, fields in events:
        e = event_bytes(tag, fields)
        if cur and len(cur) + len(e) > block_size:
            out.append(block(bytes(cur)))
            cur = bytearray()
        cur += e
    if cur:
        out.append(block(bytes(cur)))
    return b"".join(out)


def blocks(data):
    """The payload sizes of a file's blocks."""
    p, sizes = 8, []
    while p < len(data):
        r = Reader(data[p:])
        n = r.u()
        sizes.append(n)
        p += r.p + n + 4
    return sizes
