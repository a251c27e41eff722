// Categories: the filter drop-down of the sidebar (which notes are listed,
// adding, renaming and removing categories) and the editor's category pop-up (filing
// the open note).

let categories = [];
let currentCategoryFilter = '__all__';

const categorySelectBtn = document.getElementById('categorySelectBtn');
const categorySelectLabel = document.getElementById('categorySelectLabel');
const categoryDropdown = document.getElementById('categoryDropdown');
const categoryDropdownList = document.getElementById('categoryDropdownList');
const categoryDropdownAdd = document.getElementById('categoryDropdownAdd');
const categoryToggleBtn = document.getElementById('categoryToggleBtn');
const categoryPopup = document.getElementById('categoryPopup');
const categoryList = document.getElementById('categoryList');

const CATEGORY_PROMPT = '请输入分类名称';

function filterEntries() {
  const entries = [{ key: '__all__', label: '所有', deletable: false }];
  categories.forEach(function (name) { entries.push({ key: name, label: name, deletable: true }); });
  if (settings.trashEnabled) entries.push({ key: '__trash__', label: '废纸篓', deletable: false });
  return entries;
}

// While notes are selected the filter stays on their side of the trash.
function selectedSides() {
  const sides = { trashed: false, normal: false };
  if (!selectionMode) return sides;
  const wanted = new Set(selectedIds);
  files.forEach(function (f) {
    if (!wanted.has(f.id)) return;
    if (f.trashed) sides.trashed = true;
    else sides.normal = true;
  });
  return sides;
}

function buildDropdownRow(entry, disabled) {
  const row = document.createElement('div');
  row.className = 'dropdown-item' + (entry.key === currentCategoryFilter ? ' active' : '') + (disabled ? ' disabled' : '');
  row.setAttribute('role', 'none');
  const label = document.createElement('span');
  label.className = 'dropdown-item-label';
  label.textContent = entry.label;
  // The menu item is the label; a click on it reaches the row's handler.
  label.setAttribute('role', 'menuitemradio');
  label.setAttribute('aria-checked', entry.key === currentCategoryFilter ? 'true' : 'false');
  if (disabled) label.setAttribute('aria-disabled', 'true');
  row.appendChild(label);
  if (!disabled) row.addEventListener('click', function () { setCategoryFilter(entry.key); });
  if (entry.deletable) {
    row.appendChild(buildRowAction(entry, disabled, CATEGORY_RENAME_ACTION));
    row.appendChild(buildRowAction(entry, disabled, CATEGORY_DELETE_ACTION));
  }
  return row;
}

// A category row's own buttons, beside its label.
const CATEGORY_RENAME_ACTION = {
  className: 'dropdown-item-rename', title: '重命名分类', run: renameCategory,
  icon: '<svg class="icon" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.2" ' +
    'stroke-linecap="round" stroke-linejoin="round"><path d="M4 20h4L19 9l-4-4L4 16v4z"/></svg>',
};
const CATEGORY_DELETE_ACTION = { className: 'dropdown-item-del', title: '删除分类', run: removeCategory, text: '×' };

function buildRowAction(entry, disabled, action) {
  const button = document.createElement('span');
  button.className = 'dropdown-item-action ' + action.className + (disabled ? ' disabled' : '');
  if (action.icon) button.innerHTML = action.icon;
  else button.textContent = action.text;
  button.title = action.title;
  button.setAttribute('role', 'menuitem');
  button.setAttribute('aria-label', action.title + '「' + entry.label + '」');
  if (disabled) button.setAttribute('aria-disabled', 'true');
  if (!disabled) {
    button.addEventListener('click', function (e) {
      e.stopPropagation();
      action.run(entry.key);
    });
  }
  return button;
}

function renderCategoryBar() {
  if (!categoryDropdownList) return;
  categoryDropdownList.textContent = '';
  const sides = selectedSides();
  let label = '所有';
  filterEntries().forEach(function (entry) {
    const disabled = selectionMode && (entry.key === '__trash__' ? sides.normal : sides.trashed);
    categoryDropdownList.appendChild(buildDropdownRow(entry, disabled));
    if (entry.key === currentCategoryFilter) label = entry.label;
  });
  categorySelectLabel.textContent = label;
}

function setCategoryFilter(key) {
  saveCurrentIfEditing();
  setEditMode(false);
  currentCategoryFilter = key;
  appRoot.classList.toggle('trash-view', key === '__trash__');
  if (key === '__trash__') purgeExpiredTrash();
  setCurrentFileId(null);
  renderFileList();
  closeCategoryDropdown();
  updateEmptyState();
  updateTrashViewUI();
}

// The list's own view keys ("__all__", "__trash__") name no category: one
// made of them would open the trash or every note instead of itself.
function isViewKey(name) {
  return CATEGORY_FILTER_KEYS.indexOf(name) >= 0;
}

// A name made again after its removal elsewhere stays once the two meet.
function makeCategory(name) {
  if (categories.indexOf(name) !== -1) return;
  categories.push(name);
  saveCategories();
  recordCategoryEvent(name, false);
}

function addCategory(name) {
  name = String(name == null ? '' : name).trim();
  if (!name || isViewKey(name)) return;
  makeCategory(name);
  currentCategoryFilter = name;
  appRoot.classList.remove('trash-view');
  updateTrashViewUI();
  renderFileList();
}

function removeCategory(name) {
  if (categories.indexOf(name) === -1) return;
  if (!confirm('删除分类「' + name + '」？该分类下的记事将变为未分类。')) return;
  categories = categories.filter(function (c) { return c !== name; });
  saveCategories();
  recordCategoryEvent(name, true);
  setFileFields(files.filter(function (f) { return f.category === name; }).map(function (f) { return f.id; }), { category: '' });
  if (currentCategoryFilter === name) {
    currentCategoryFilter = '__all__';
    appRoot.classList.remove('trash-view');
  }
  notesChanged();
  updateCategoryToggleLabel();
}

// The new name takes the old one's place in the list and its notes, trashed
// ones too; each note's new category travels to other machines as filing
// it by hand does, and the old name's removal as a removal does.
function renameCategory(name) {
  if (categories.indexOf(name) === -1) return;
  const answer = prompt('重命名分类「' + name + '」', name);
  const to = answer == null ? '' : String(answer).trim();
  if (!to || to === name || isViewKey(to)) return;
  if (categories.indexOf(to) !== -1) {
    failureToast('已有分类「' + to + '」');
    return;
  }
  categories = categories.map(function (c) { return c === name ? to : c; });
  saveCategories();
  recordCategoryEvent(name, true);
  recordCategoryEvent(to, false);
  const filed = files.filter(function (f) { return f.category === name; }).map(function (f) { return f.id; });
  changeFileFields(filed, { category: to, updated: Date.now() });
  if (currentCategoryFilter === name) currentCategoryFilter = to;
  notesChanged();
  updateCategoryToggleLabel();
}

function openCategoryDropdown() {
  renderCategoryBar();
  categoryDropdown.hidden = false;
}

function closeCategoryDropdown() {
  if (categoryDropdown) categoryDropdown.hidden = true;
}

function updateCategoryToggleLabel() {
  if (!categoryToggleBtn) return;
  const f = getCurrentFile();
  const caret = document.createElement('span');
  caret.className = 'caret';
  caret.setAttribute('aria-hidden', 'true');
  caret.textContent = '▾';
  categoryToggleBtn.textContent = ((f && f.category) || '未分类') + ' ';
  categoryToggleBtn.appendChild(caret);
  categoryToggleBtn.style.display = selectionMode || (f && f.trashed) ? 'none' : '';
}

function openCategoryPopup() {
  renderCategoryList();
  categoryPopup.hidden = false;
}

function closeCategoryPopup() {
  if (categoryPopup) categoryPopup.hidden = true;
}

function buildCategoryItem(text, className, onClick, checked) {
  const item = document.createElement('div');
  item.className = className;
  item.setAttribute('role', checked === undefined ? 'menuitem' : 'menuitemradio');
  if (checked !== undefined) item.setAttribute('aria-checked', checked ? 'true' : 'false');
  item.textContent = text;
  item.addEventListener('click', onClick);
  return item;
}

function renderCategoryList() {
  if (!categoryList) return;
  categoryList.textContent = '';
  const f = getCurrentFile();
  const current = (f && f.category) || '';
  [''].concat(categories).forEach(function (key) {
    const cls = 'category-list-item' + (key === current ? ' selected' : '');
    categoryList.appendChild(buildCategoryItem(key || '未分类', cls, function () {
      setCurrentCategory(key);
      closeCategoryPopup();
    }, key === current));
  });
  categoryList.appendChild(buildCategoryItem('＋ 新建分类', 'category-list-item add-new', fileUnderNewCategory));
}

function fileUnderNewCategory(e) {
  // The items are rebuilt below; keep the document's outside-click check from
  // taking this (by then detached) item for a click outside the pop-up.
  e.stopPropagation();
  const answer = prompt(CATEGORY_PROMPT);
  const name = answer ? answer.trim() : '';
  if (!answer || isViewKey(name)) {
    renderCategoryList();
    return;
  }
  if (name) makeCategory(name);
  setCurrentCategory(name);
  closeCategoryPopup();
}

function setCurrentCategory(cat) {
  if (!getCurrentFile()) return;
  updateFile(currentFileId, { category: cat || '' });
  renderFileList();
  updateCategoryToggleLabel();
}

function clickLandedIn(e, elements) {
  return elements.some(function (el) { return el && el.contains(e.target); });
}

categorySelectBtn.addEventListener('click', function (e) {
  e.stopPropagation();
  if (categoryDropdown.hidden) openCategoryDropdown();
  else closeCategoryDropdown();
});

categoryDropdownAdd.addEventListener('click', function (e) {
  e.stopPropagation();
  const answer = prompt(CATEGORY_PROMPT);
  if (answer) addCategory(answer);
  else renderCategoryBar();
  closeCategoryDropdown();
});

categoryToggleBtn.addEventListener('click', function (e) {
  e.stopPropagation();
  if (categoryPopup.hidden) openCategoryPopup();
  else closeCategoryPopup();
});

document.addEventListener('click', function (e) {
  if (!categoryDropdown.hidden && !clickLandedIn(e, [categorySelectBtn, categoryDropdown])) closeCategoryDropdown();
  if (!categoryPopup.hidden && !clickLandedIn(e, [categoryToggleBtn, categoryPopup])) closeCategoryPopup();
});
