// A chosen picture scaled down and re-encoded in the page, so the data URL
// stored in the note stays small: at most 1600 px on the longest edge, PNG
// kept PNG, everything else JPEG at 0.82, never enlarged. A file that is no
// whole picture inserts nothing and says so.

const PICTURE_MAX_EDGE = 1600;
const JPEG_QUALITY = 0.82;
const READ_FAILED = '读取文件失败';
const NOT_A_PICTURE = '无法识别的图片，未插入';

function readFile(file, how, cb) {
  const reader = new FileReader();
  reader.onload = function () { cb(reader.result); };
  reader.onerror = function () { toast(READ_FAILED); };
  reader[how](file);
}

function readAsDataURL(file, cb) {
  readFile(file, 'readAsDataURL', cb);
}

function targetSize(w, h) {
  const scale = Math.min(1, PICTURE_MAX_EDGE / Math.max(w, h));
  return { w: Math.max(1, Math.round(w * scale)), h: Math.max(1, Math.round(h * scale)) };
}

// PNG stays PNG; an SVG, drawn into pixels, keeps its transparency as PNG.
function encodePicture(img, format) {
  const size = targetSize(img.naturalWidth, img.naturalHeight);
  const canvas = document.createElement('canvas');
  canvas.width = size.w;
  canvas.height = size.h;
  canvas.getContext('2d').drawImage(img, 0, 0, size.w, size.h);
  if (format === 'png' || format === 'svg') return canvas.toDataURL('image/png');
  return canvas.toDataURL('image/jpeg', JPEG_QUALITY);
}

// Decodes from an object URL, which costs no base64 round trip.
function decodePicture(file, format, cb) {
  const url = URL.createObjectURL(format === 'svg' ? new Blob([file], { type: 'image/svg+xml' }) : file);
  const img = new Image();
  img.onload = function () {
    URL.revokeObjectURL(url);
    if (!img.naturalWidth || !img.naturalHeight) toast(NOT_A_PICTURE);
    else cb(img);
  };
  img.onerror = function () {
    URL.revokeObjectURL(url);
    toast(NOT_A_PICTURE);
  };
  img.src = url;
}

// A failing encoder leaves the picture as it came, except an SVG, which is
// never stored as markup.
function compressDecoded(file, format, img, cb) {
  let url;
  try {
    url = encodePicture(img, format);
  } catch (e) {
    if (format === 'svg') toast(NOT_A_PICTURE);
    else readAsDataURL(file, cb);
    return;
  }
  cb(url);
}

function compressImage(file, cb) {
  readFile(file, 'readAsArrayBuffer', function (buffer) {
    const bytes = new Uint8Array(buffer);
    const format = pictureFormat(bytes);
    const usable = pictureIsWhole(bytes, format) && (format !== 'svg' || svgIsSafe(bytes));
    if (!usable) {
      toast(NOT_A_PICTURE);
      return;
    }
    decodePicture(file, format, function (img) { compressDecoded(file, format, img, cb); });
  });
}
