'use strict';
// Real picture files with transparent areas, written byte by byte so that
// both engines decode the same file: PNG (RGBA), GIF (a transparent palette
// entry) and lossless WebP. Each takes the size and a function telling
// whether the pixel at (x, y) is opaque black; every other pixel is fully
// transparent.

const zlib = require('node:zlib');

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function png(w, h, ink) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA
  const raw = Buffer.alloc(h * (1 + 4 * w));
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) raw[y * (1 + 4 * w) + 1 + 4 * x + 3] = ink(x, y) ? 255 : 0;
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header), pngChunk('IDAT', zlib.deflateSync(raw)), pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

// Writes values of a given bit width, least significant bit first, as
// both GIF's LZW data and WebP's lossless stream expect.
function bitWriter() {
  const bytes = [];
  let acc = 0;
  let count = 0;
  return {
    put(value, width) {
      for (let i = 0; i < width; i++) {
        acc |= ((value >>> i) & 1) << count;
        if (++count === 8) {
          bytes.push(acc);
          acc = 0;
          count = 0;
        }
      }
    },
    done: () => Buffer.from(count ? bytes.concat(acc) : bytes),
  };
}

// Two palette entries, both black, the first transparent. The LZW data is
// a clear code before every two pixels, so the code table never grows past
// its 3-bit codes.
function gif(w, h, ink) {
  const CLEAR = 4;
  const END = 5;
  const bits = bitWriter();
  for (let i = 0; i < w * h; i++) {
    if (i % 2 === 0) bits.put(CLEAR, 3);
    bits.put(ink(i % w, Math.floor(i / w)) ? 1 : 0, 3);
  }
  bits.put(END, 3);
  const data = bits.done();
  const blocks = [];
  for (let at = 0; at < data.length; at += 255) {
    const part = data.subarray(at, at + 255);
    blocks.push(Buffer.from([part.length]), part);
  }
  const size = (v) => [v & 0xff, v >> 8];
  return Buffer.concat([
    Buffer.from('GIF89a', 'latin1'),
    Buffer.from([...size(w), ...size(h), 0x80, 0, 0, 0, 0, 0, 0, 0, 0]),
    Buffer.from([0x21, 0xf9, 4, 0x01, 0, 0, 0, 0]), // transparent index 0
    Buffer.from([0x2c, 0, 0, 0, 0, ...size(w), ...size(h), 0, 2]),
    ...blocks,
    Buffer.from([0, 0x3b]),
  ]);
}

// Lossless WebP without transforms: every channel but alpha has one symbol
// (0, coded in no bits); alpha is 0 or 255, one bit a pixel.
function webp(w, h, ink) {
  const bits = bitWriter();
  bits.put(0x2f, 8);
  bits.put(w - 1, 14);
  bits.put(h - 1, 14);
  bits.put(1, 1); // alpha is used
  bits.put(0, 3); // version
  bits.put(0, 1); // no transform
  bits.put(0, 1); // no colour cache
  bits.put(0, 1); // no meta prefix codes
  const oneSymbolZero = () => {
    bits.put(1, 1); // simple code
    bits.put(0, 1); // one symbol
    bits.put(0, 1); // written in one bit
    bits.put(0, 1);
  };
  oneSymbolZero(); // green
  oneSymbolZero(); // red
  oneSymbolZero(); // blue
  bits.put(1, 1); // alpha: simple code of the two symbols 0 and 255
  bits.put(1, 1);
  bits.put(0, 1);
  bits.put(0, 1);
  bits.put(255, 8);
  oneSymbolZero(); // distance
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) bits.put(ink(x, y) ? 1 : 0, 1);
  }
  const data = bits.done();
  const padded = data.length % 2 ? Buffer.concat([data, Buffer.alloc(1)]) : data;
  const le32 = (v) => {
    const b = Buffer.alloc(4);
    b.writeUInt32LE(v);
    return b;
  };
  return Buffer.concat([
    Buffer.from('RIFF', 'latin1'), le32(12 + padded.length), Buffer.from('WEBPVP8L', 'latin1'),
    le32(data.length), padded,
  ]);
}

// Black lines 4 px wide every 40 px: a drawing on a transparent sheet.
function gridLines(x, y) {
  return x % 40 < 4 || y % 40 < 4;
}

module.exports = { png, gif, webp, gridLines };
