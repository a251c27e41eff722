// The page's own colour dialog (embedded web views mostly show no chooser
// for a colour input): a hex field with a live preview and hue,
// saturation and lightness sliders.

const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

const colorPickerMask = document.getElementById('colorPickerMask');
const cpPreview = document.getElementById('cpPreview');
const cpHex = document.getElementById('cpHex');
const cpHue = document.getElementById('cpHue');
const cpSat = document.getElementById('cpSat');
const cpLig = document.getElementById('cpLig');
let colorPickerReady = false;

function hexByte(x) {
  const hex = Math.floor(x * 255 + 0.5).toString(16);
  return hex.length < 2 ? '0' + hex : hex;
}

// CSS Color 4 HSL to RGB: hue in degrees, saturation and lightness in percent.
function hslToHex(h, s, l) {
  const sat = s / 100;
  const lig = l / 100;
  const a = sat * Math.min(lig, 1 - lig);
  const channel = function (n) {
    const k = (n + h / 30) % 12;
    return lig - a * Math.max(-1, Math.min(k - 3, 9 - k, 1));
  };
  return '#' + hexByte(channel(0)) + hexByte(channel(8)) + hexByte(channel(4));
}

// "#rrggbb" → { h: degrees, s: percent, l: percent }, each rounded.
function hexToHsl(hex) {
  const r = parseInt(hex.slice(1, 3), 16) / 255;
  const g = parseInt(hex.slice(3, 5), 16) / 255;
  const b = parseInt(hex.slice(5, 7), 16) / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const l = (max + min) / 2;
  const d = max - min;
  let h = 0;
  let s = 0;
  if (d !== 0) {
    s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    if (max === r) h = ((g - b) / d + (g < b ? 6 : 0)) * 60;
    else if (max === g) h = ((b - r) / d + 2) * 60;
    else h = ((r - g) / d + 4) * 60;
  }
  return { h: Math.round(h), s: Math.round(s * 100), l: Math.round(l * 100) };
}

function sliderColor() {
  return hslToHex(Number(cpHue.value), Number(cpSat.value), Number(cpLig.value));
}

function updateColorPreview() {
  const hex = sliderColor();
  cpPreview.style.background = hex;
  if (document.activeElement !== cpHex) cpHex.value = hex;
}

function typedColor() {
  const text = cpHex.value.trim();
  return HEX_COLOR.test(text) ? text : null;
}

function previewTypedColor() {
  const hex = typedColor();
  if (hex) cpPreview.style.background = hex;
}

function setSlidersFromTyped() {
  const hex = typedColor();
  if (!hex) return;
  const hsl = hexToHsl(hex);
  cpHue.value = String(hsl.h);
  cpSat.value = String(hsl.s);
  cpLig.value = String(hsl.l);
  updateColorPreview();
}

function closeColorPicker() {
  colorPickerMask.hidden = true;
}

function confirmCustomColor() {
  const color = typedColor() || sliderColor();
  closeColorPicker();
  const custom = colorList.querySelector('.color-custom');
  markOnly('.color-item', custom);
  if (custom) {
    custom.style.background = color;
    nameCustomColor(custom, color);
  }
  applyColor(color);
}

function initColorPicker() {
  [cpHue, cpSat, cpLig].forEach(function (slider) { slider.addEventListener('input', updateColorPreview); });
  cpHex.addEventListener('input', previewTypedColor);
  cpHex.addEventListener('change', setSlidersFromTyped);
  document.getElementById('cpCancel').addEventListener('click', closeColorPicker);
  document.getElementById('cpOk').addEventListener('click', confirmCustomColor);
  colorPickerMask.addEventListener('click', function (e) {
    if (e.target === colorPickerMask) closeColorPicker();
  });
  colorPickerReady = true;
}

function openCustomColorPicker() {
  if (!colorPickerReady) initColorPicker();
  updateColorPreview();
  colorPickerMask.hidden = false;
}
