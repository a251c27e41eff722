// The font panel's typeface tiles and colour swatches, built for the
// current mode, and the typeface and colour they apply.

const fonts = [
  { name: '默认', family: '-apple-system, "PingFang SC", "Microsoft YaHei", sans-serif' },
  { name: '宋体', family: '"SimSun", "Songti SC", serif' },
  { name: '黑体', family: '"SimHei", "Heiti SC", sans-serif' },
  { name: '微软雅黑', family: '"Microsoft YaHei", "PingFang SC", sans-serif' },
  { name: '楷体', family: '"KaiTi", "STKaiti", serif' },
  { name: '仿宋', family: '"FangSong", "STFangsong", serif' },
  { name: '幼圆', family: '"YouYuan", "STYuan", sans-serif' },
  { name: '隶书', family: '"LiSu", "STLiti", serif' },
  { name: 'Impact', family: 'Impact, Charcoal, sans-serif' },
  { name: 'Monospace', family: '"Courier New", Courier, monospace' },
];
const SIMPLE_FONT_COUNT = 3;
const colors = [
  '#757575', '#ffffff', '#212121', '#e53935', '#f48fb1', '#ab47bc', '#7e57c2',
  '#3f51b5', '#29b6f6', '#00bcd4', '#66bb6a', '#ffeb3b', '#ffa726', '#ff7043',
  '#8d6e63', '#26c6da', '#ec407a', '#5c6bc0', '#263238',
];
const SIMPLE_COLORS = ['#212121', '#e53935'];
// Swatch names, as a person would say them.
const COLOR_NAMES = {
  '#757575': '灰色', '#ffffff': '白色', '#212121': '黑色', '#e53935': '红色', '#f48fb1': '粉色',
  '#ab47bc': '紫色', '#7e57c2': '深紫色', '#3f51b5': '靛蓝色', '#29b6f6': '浅蓝色', '#00bcd4': '青色',
  '#66bb6a': '绿色', '#ffeb3b': '黄色', '#ffa726': '橙色', '#ff7043': '橘红色', '#8d6e63': '棕色',
  '#26c6da': '浅青色', '#ec407a': '玫红色', '#5c6bc0': '蓝紫色', '#263238': '墨蓝色',
};
const CUSTOM_COLOR_NAME = '自选颜色';
const CUSTOM_COLOR_ICON = '<svg class="icon" viewBox="0 0 24 24" fill="none" stroke="currentColor" ' +
  'stroke-width="2"><circle cx="12" cy="12" r="10"/></svg>';

const fontList = document.getElementById('fontList');
const colorList = document.getElementById('colorList');

function isSimpleMode() {
  return settings.mode === 'simple';
}

function buildFontList() {
  fontList.innerHTML = '';
  const entries = isSimpleMode() ? fonts.slice(0, SIMPLE_FONT_COUNT) : fonts;
  entries.forEach(function (entry, i) {
    const tile = document.createElement('div');
    tile.className = i === 0 ? 'font-item selected' : 'font-item';
    tile.setAttribute('role', 'radio');
    tile.textContent = entry.name;
    tile.style.fontFamily = entry.family;
    tile.addEventListener('click', function () {
      markOnly('.font-item', tile);
      applyFont(entry.family);
    });
    fontList.appendChild(tile);
  });
}

function buildColorList() {
  colorList.innerHTML = '';
  const custom = document.createElement('div');
  custom.className = 'color-item color-custom';
  custom.title = CUSTOM_COLOR_NAME;
  custom.setAttribute('role', 'radio');
  custom.setAttribute('aria-haspopup', 'dialog');
  nameCustomColor(custom, '');
  custom.innerHTML = CUSTOM_COLOR_ICON;
  custom.addEventListener('click', openCustomColorPicker);
  const entries = isSimpleMode() ? SIMPLE_COLORS : colors;
  entries.forEach(function (color, i) {
    const swatch = document.createElement('div');
    swatch.className = i === 0 ? 'color-item selected' : 'color-item';
    swatch.style.background = color;
    swatch.setAttribute('role', 'radio');
    swatch.setAttribute('aria-label', COLOR_NAMES[color]);
    swatch.addEventListener('click', function () {
      markOnly('.color-item', swatch);
      custom.style.background = '';
      nameCustomColor(custom, '');
      applyColor(color);
    });
    colorList.appendChild(swatch);
  });
  colorList.appendChild(custom);
}

// The custom colour's name carries the colour it holds, once chosen.
function nameCustomColor(custom, color) {
  custom.setAttribute('aria-label', color ? CUSTOM_COLOR_NAME + ' ' + color : CUSTOM_COLOR_NAME);
}

// Leaves `selected` on `tile` alone among the elements matching `selector`.
function markOnly(selector, tile) {
  document.querySelectorAll(selector).forEach(function (el) { el.classList.remove('selected'); });
  if (tile) tile.classList.add('selected');
}

function applyFont(family) {
  applyInlineStyle('font-family', family);
}

function applyColor(color) {
  applyInlineStyle('color', color);
}
