// A chosen picture scaled down and re-encoded in the page, so the data URL
// stored in the note stays small: at most 1600 px on the longest edge, never
// enlarged, PNG kept PNG, everything else JPEG at 0.82 — except that
// transparent areas never go into a JPEG as black (they are painted white,
// or the picture stays PNG where that is smaller), and a picture that needs
// no scaling keeps its own data where re-encoding would only make it larger.
// A file that is no whole picture inserts nothing and says so; its callback
// then gets null, so a caller inserting several files goes on to the next.

const PICTURE_MAX_EDGE = 1600;
const JPEG_QUALITY = 0.82;
const READ_FAILED = '读取文件失败';
const NOT_A_PICTURE = '无法识别的图片，未插入';
// Formats whose own data a note may keep (the cleaning of outside HTML lets
// their data URLs through).
const KEPT_FORMAT_TYPES = { jpeg: 'image/jpeg', png: 'image/png', gif: 'image/gif', webp: 'image/webp' };
const BASE64_CHUNK = 0x8000;

function refusePicture(message, cb) {
  failureToast(message);
  cb(null);
}

function readFile(file, how, cb) {
  const reader = new FileReader();
  reader.onload = function () { cb(reader.result); };
  reader.onerror = function () { refusePicture(READ_FAILED, cb); };
  reader[how](file);
}

function readAsDataURL(file, cb) {
  readFile(file, 'readAsDataURL', cb);
}

function targetSize(w, h) {
  const scale = Math.min(1, PICTURE_MAX_EDGE / Math.max(w, h));
  return { w: Math.max(1, Math.round(w * scale)), h: Math.max(1, Math.round(h * scale)) };
}

function drawScaled(img, size, background) {
  const canvas = document.createElement('canvas');
  canvas.width = size.w;
  canvas.height = size.h;
  const g = canvas.getContext('2d');
  if (background) {
    g.fillStyle = background;
    g.fillRect(0, 0, size.w, size.h);
  }
  g.drawImage(img, 0, 0, size.w, size.h);
  return canvas;
}

function hasTransparency(canvas) {
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  for (let i = 3; i < data.length; i += 4) if (data[i] < 255) return true;
  return false;
}

// PNG stays PNG; an SVG, drawn into pixels, keeps its transparency as PNG.
// JPEG has no transparency: an encoder leaves it black.
function encodePicture(img, format) {
  const size = targetSize(img.naturalWidth, img.naturalHeight);
  const canvas = drawScaled(img, size, null);
  if (format === 'png' || format === 'svg') return canvas.toDataURL('image/png');
  if (format === 'jpeg' || !hasTransparency(canvas)) return canvas.toDataURL('image/jpeg', JPEG_QUALITY);
  const png = canvas.toDataURL('image/png');
  const jpeg = drawScaled(img, size, '#fff').toDataURL('image/jpeg', JPEG_QUALITY);
  return png.length <= jpeg.length ? png : jpeg;
}

function dataUrlHead(type) {
  return 'data:' + type + ';base64,';
}

function bytesToDataUrl(bytes, type) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += BASE64_CHUNK) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + BASE64_CHUNK));
  }
  return dataUrlHead(type) + btoa(binary);
}

// The file's own data URL when the picture needs no scaling and its data is
// no longer than `encoded`; else null.
function originalIfSmaller(bytes, format, img, encoded) {
  const type = KEPT_FORMAT_TYPES[format];
  if (!type || Math.max(img.naturalWidth, img.naturalHeight) > PICTURE_MAX_EDGE) return null;
  const length = dataUrlHead(type).length + 4 * Math.ceil(bytes.length / 3);
  return length <= encoded.length ? bytesToDataUrl(bytes, type) : null;
}

// Decodes from an object URL, which costs no base64 round trip.
function decodePicture(file, format, cb) {
  const url = URL.createObjectURL(format === 'svg' ? new Blob([file], { type: 'image/svg+xml' }) : file);
  const img = new Image();
  img.onload = function () {
    URL.revokeObjectURL(url);
    if (!img.naturalWidth || !img.naturalHeight) refusePicture(NOT_A_PICTURE, cb);
    else cb(img);
  };
  img.onerror = function () {
    URL.revokeObjectURL(url);
    refusePicture(NOT_A_PICTURE, cb);
  };
  img.src = url;
}

// A failing encoder leaves the picture as it came, except an SVG, which is
// never stored as markup.
function compressDecoded(file, bytes, format, img, cb) {
  let url;
  try {
    const encoded = encodePicture(img, format);
    url = originalIfSmaller(bytes, format, img, encoded) || encoded;
  } catch (e) {
    if (format === 'svg') refusePicture(NOT_A_PICTURE, cb);
    else readAsDataURL(file, cb);
    return;
  }
  cb(url);
}

function compressImage(file, cb) {
  readFile(file, 'readAsArrayBuffer', function (buffer) {
    if (!buffer) return cb(null);
    const bytes = new Uint8Array(buffer);
    const format = pictureFormat(bytes);
    const usable = pictureIsWhole(bytes, format) && (format !== 'svg' || svgIsSafe(bytes));
    if (!usable) return refusePicture(NOT_A_PICTURE, cb);
    decodePicture(file, format, function (img) {
      if (img) compressDecoded(file, bytes, format, img, cb);
      else cb(null);
    });
  });
}
