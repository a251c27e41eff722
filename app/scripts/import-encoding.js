// The text of a chosen file, as other programs write it. A byte-order mark
// names its encoding (UTF-16 is what Windows Notepad's "Unicode" and Windows
// PowerShell write). Without one: UTF-8 if the bytes are UTF-8; else the
// charset an HTML file declares; else GB18030, the older Chinese Windows
// text, GBK and GB2312 included. Bytes none of these reads refuse the file
// rather than import replacement characters.

const TEXT_BOMS = [
  { bytes: [0xef, 0xbb, 0xbf], encoding: 'utf-8' },
  { bytes: [0xff, 0xfe], encoding: 'utf-16le' },
  { bytes: [0xfe, 0xff], encoding: 'utf-16be' },
];
const LEGACY_TEXT_ENCODING = 'gb18030';
// As browsers do, a page's declaration counts within its first 1024 bytes.
const CHARSET_SCAN_BYTES = 1024;

// The decoded text, or null for bytes the encoding cannot read or a label
// the engine does not know. The decoder drops its own byte-order mark.
function decodeStrictly(encoding, bytes) {
  try {
    return new TextDecoder(encoding, { fatal: true }).decode(bytes);
  } catch (e) {
    return null;
  }
}

function declaredCharset(bytes) {
  const head = String.fromCharCode.apply(null, bytes.subarray(0, CHARSET_SCAN_BYTES));
  const found = /<meta\b[^>]*?charset\s*=\s*["']?\s*([\w.:-]+)/i.exec(head);
  return found ? found[1] : null;
}

function importEncodings(bytes) {
  const bom = TEXT_BOMS.find((b) => b.bytes.every((value, i) => bytes[i] === value));
  if (bom) return [bom.encoding];
  return ['utf-8', declaredCharset(bytes), LEGACY_TEXT_ENCODING].filter(Boolean);
}

function decodeImportBytes(buffer) {
  const bytes = new Uint8Array(buffer);
  for (const encoding of importEncodings(bytes)) {
    const text = decodeStrictly(encoding, bytes);
    if (text !== null) return { text };
  }
  return { text: null, refused: '无法识别文本编码' };
}
