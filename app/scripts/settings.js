/* The six user settings, their dialog (with bringing back the notes a
   restore from the backup replaced, and the note history's row), the
   theme and the simple mode. */

const SETTINGS_KEY = 'notepad_settings_v1';
const BULK_DELETE_THRESHOLD = 10;
const SIZES = { small: 14, medium: 17, large: 22 };
const DEFAULT_EDITOR_PX = 16;
const THEME_COLORS = { light: '#fdfbf5', dark: '#161616' };
const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';
const SETTING_CHOICES = {
  theme: ['light', 'dark', 'system'],
  mode: ['standard', 'simple'],
  editEnter: ['click', 'dblclick', 'longpress', 'editbtn'],
};

const settingsMask = document.getElementById('settingsMask');
const settingsBtn = document.getElementById('settingsBtn');
// Shown while notes replaced by a restore from the backup are kept aside.
const bringBackRow = document.getElementById('bringBackRow');
const bringBackBtn = document.getElementById('bringBackBtn');

// Key order is the stored order.
let settings = {
  theme: 'light',
  mode: 'standard',
  trashEnabled: true,
  autoSelectFirst: false,
  bulkDeleteWarn: true,
  editEnter: 'dblclick',
};

function isAllowedSetting(key, value) {
  const choices = SETTING_CHOICES[key];
  return choices ? choices.indexOf(value) !== -1 : typeof value === 'boolean';
}

// Each stored key is taken only when its value is allowed; the rest keep
// their defaults.
function loadSettings() {
  const stored = readStoredJson(SETTINGS_KEY);
  if (!stored || typeof stored !== 'object') return;
  Object.keys(settings).forEach((key) => {
    if (isAllowedSetting(key, stored[key])) settings[key] = stored[key];
  });
}

function saveSettings() {
  writeStorage(SETTINGS_KEY, JSON.stringify(settings));
}

function darkSchemeQuery() {
  return typeof window.matchMedia === 'function' ? window.matchMedia(DARK_SCHEME_QUERY) : null;
}

function activeTheme() {
  if (settings.theme !== 'system') return settings.theme;
  const query = darkSchemeQuery();
  return query && query.matches ? 'dark' : 'light';
}

// The desktop host paints its window in the theme's colour before the
// page's first frame, so it is told the theme at start and on each change;
// it keeps it only where it differs from what it holds.
let themeToldHost = null;

function tellHostTheme(theme) {
  const host = npDesktop();
  if (!host || theme === themeToldHost) return;
  themeToldHost = theme;
  // A host that cannot keep it shows its default colour before the page.
  npInvoke(host, 'remember_theme', { theme }).catch(() => {});
}

function applyTheme() {
  const theme = activeTheme();
  document.documentElement.setAttribute('data-theme', theme);
  const meta = document.querySelector('meta[name="theme-color"]');
  if (meta) meta.setAttribute('content', THEME_COLORS[theme]);
  tellHostTheme(theme);
}

function watchSystemColorScheme() {
  const query = darkSchemeQuery();
  if (!query) return;
  const onChange = () => {
    if (settings.theme === 'system') applyTheme();
  };
  if (typeof query.addEventListener === 'function') query.addEventListener('change', onChange);
  else if (typeof query.addListener === 'function') query.addListener(onChange);
}

function simpleSizeForEditor() {
  const px = parseInt(contentEditor.style.fontSize, 10);
  const size = isNaN(px) ? DEFAULT_EDITOR_PX : px;
  if (size <= SIZES.small) return 'small';
  if (size >= SIZES.large) return 'large';
  return 'medium';
}

function markSimpleSize() {
  const size = simpleSizeForEditor();
  document.querySelectorAll('#fontSizeRowSimple .size-opt').forEach((btn) => {
    btn.classList.toggle('selected', btn.getAttribute('data-size') === size);
  });
}

function applyMode() {
  const simple = settings.mode === 'simple';
  appRoot.classList.toggle('mode-simple', simple);
  buildFontList();
  buildColorList();
  if (simple) markSimpleSize();
  updateEditEnterBtn();
}

function updateEditEnterBtn() {
  const btn = document.getElementById('editEnterBtn');
  if (!btn) return;
  btn.classList.toggle('show', settings.editEnter === 'editbtn' && !!currentFileId && !inTrashView());
}

function settingSelects() {
  return Array.from(settingsMask.querySelectorAll('.set-select'));
}

function renderSettings() {
  settingSelects().forEach((select) => {
    const value = settings[select.getAttribute('data-setting')];
    select.value = typeof value === 'boolean' ? (value ? 'on' : 'off') : value;
  });
  bringBackRow.hidden = !hasReplacedNotes();
}

function openSettings() {
  renderSettings();
  renderBackupFolderRow();
  renderHistorySizeRow();
  settingsMask.hidden = false;
}

function closeSettings() {
  settingsMask.hidden = true;
}

function applySettingChange(key) {
  switch (key) {
    case 'theme': applyTheme(); break;
    case 'mode': applyMode(); break;
    case 'editEnter': updateEditEnterBtn(); break;
    case 'trashEnabled':
      renderCategoryBar();
      if (!settings.trashEnabled && currentCategoryFilter === '__trash__') setCategoryFilter('__all__');
      break;
    case 'autoSelectFirst': maybeAutoSelectFirst(); break;
    default: break;
  }
}

function onSettingSelectChange(select) {
  const key = select.getAttribute('data-setting');
  if (!Object.prototype.hasOwnProperty.call(settings, key)) return;
  settings[key] = typeof settings[key] === 'boolean' ? select.value === 'on' : select.value;
  saveSettings();
  renderSettings();
  applySettingChange(key);
}

settingsBtn.addEventListener('click', openSettings);
settingsMask.addEventListener('click', (e) => {
  if (e.target === settingsMask || e.target.closest('[data-close]')) closeSettings();
});
settingSelects().forEach((select) => {
  // Named by its row's label, which the markup does not tie to it.
  select.setAttribute('aria-label', select.closest('.set-row').querySelector('.set-label').textContent);
  select.addEventListener('change', () => onSettingSelectChange(select));
});
bringBackBtn.addEventListener('click', () => {
  closeSettings();
  bringBackReplacedNotes();
});
