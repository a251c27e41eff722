// What a chosen picture file really holds, judged by its bytes rather than
// its name or type: its format, whether it is whole, and whether an SVG
// carries anything that could run. Engines draw a truncated JPEG or PNG
// without complaint, so completeness is read from the file's structure.

const SVG_ACTIVE_CONTENT = 'script, foreignObject, iframe, object, embed, handler, listener, set, animate';

function bytesAt(bytes, at, text) {
  for (let i = 0; i < text.length; i++) if (bytes[at + i] !== text.charCodeAt(i)) return false;
  return true;
}

// 'jpeg', 'png', 'gif', 'webp', 'svg', or 'other' for anything left to the
// engine's decoder.
function pictureFormat(bytes) {
  if (bytes[0] === 0xFF && bytes[1] === 0xD8 && bytes[2] === 0xFF) return 'jpeg';
  if (bytesAt(bytes, 0, '\x89PNG\r\n\x1a\n')) return 'png';
  if (bytesAt(bytes, 0, 'GIF8')) return 'gif';
  if (bytesAt(bytes, 0, 'RIFF') && bytesAt(bytes, 8, 'WEBP')) return 'webp';
  if (/^(\uFEFF)?\s*(<\?xml[^>]*>\s*)?(<!--[\s\S]*?-->\s*)*(<!DOCTYPE[^>]*>\s*)?<svg[\s>]/i.test(leadingText(bytes))) return 'svg';
  return 'other';
}

function leadingText(bytes) {
  return new TextDecoder().decode(bytes.subarray(0, 1024));
}

// Walks the segments to the end-of-image marker; inside entropy-coded data
// a 0xFF byte is followed by 0x00 or a restart marker.
function jpegIsWhole(bytes) {
  let at = 2;
  while (at + 1 < bytes.length) {
    if (bytes[at] !== 0xFF) return false;
    const marker = bytes[at + 1];
    if (marker === 0xD9) return true;
    if (marker === 0xFF) {
      at += 1;
      continue;
    }
    if (marker === 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (at + 3 >= bytes.length) return false;
    at += 2 + ((bytes[at + 2] << 8) | bytes[at + 3]);
    if (marker === 0xDA) at = endOfScan(bytes, at);
  }
  return false;
}

function endOfScan(bytes, at) {
  for (let i = at; i + 1 < bytes.length; i++) {
    if (bytes[i] !== 0xFF) continue;
    const next = bytes[i + 1];
    if (next !== 0x00 && !(next >= 0xD0 && next <= 0xD7)) return i;
  }
  return bytes.length;
}

// Walks the chunks to IEND.
function pngIsWhole(bytes) {
  let at = 8;
  while (at + 8 <= bytes.length) {
    const length = ((bytes[at] << 24) >>> 0) + (bytes[at + 1] << 16) + (bytes[at + 2] << 8) + bytes[at + 3];
    if (bytesAt(bytes, at + 4, 'IEND')) return at + 12 <= bytes.length;
    at += 12 + length;
  }
  return false;
}

function webpIsWhole(bytes) {
  const size = bytes[4] + (bytes[5] << 8) + (bytes[6] << 16) + ((bytes[7] << 24) >>> 0);
  return 8 + size <= bytes.length;
}

function pictureIsWhole(bytes, format) {
  if (format === 'jpeg') return jpegIsWhole(bytes);
  if (format === 'png') return pngIsWhole(bytes);
  if (format === 'webp') return webpIsWhole(bytes);
  return bytes.length > 0;
}

// An SVG is only ever drawn into pixels; one that carries script, event
// handlers, script URLs or embedded documents is refused outright.
function svgIsSafe(bytes) {
  const doc = new DOMParser().parseFromString(new TextDecoder().decode(bytes), 'image/svg+xml');
  if (doc.getElementsByTagName('parsererror').length || doc.documentElement.nodeName !== 'svg') return false;
  if (doc.querySelector(SVG_ACTIVE_CONTENT)) return false;
  return Array.from(doc.getElementsByTagName('*')).every(function (el) {
    return Array.from(el.attributes).every(function (attr) {
      return !/^on/i.test(attr.name) && !isScriptUrl(attr.value);
    });
  });
}
