/* The note history's dialog: the open note's versions newest first, each
   with its time, its source and the first line it changed; the version
   chosen shown read-only with the text that differs from the note as it is
   now marked; "恢复此版本" makes it the note's current version. Offered
   in view mode, by its button or its key. */

const historyBtnView = document.getElementById('historyBtnView');
const historyMask = document.getElementById('historyMask');
const historyStatus = document.getElementById('historyStatus');
const historyList = document.getElementById('historyList');
const historyPreview = document.getElementById('historyPreview');
const historyCompare = document.getElementById('historyCompare');
const historyPreviewTitle = document.getElementById('historyPreviewTitle');
const historyPreviewBody = document.getElementById('historyPreviewBody');
const historyRestoreBtn = document.getElementById('historyRestoreBtn');
const HISTORY_LINE_MAX = 60;

// The dialog's note and versions, and the version shown with its body.
let historyShown = null;

// Where the view-mode actions are offered: a note open outside the trash,
// neither editing nor selecting.
function canShowNoteHistory() {
  return !!getCurrentFile() && !editMode && !selectionMode && !inTrashView();
}

// The dialog opens once the versions are read, so that the focus goes
// straight to the newest.
function openNoteHistory() {
  if (!canShowNoteHistory()) return false;
  const id = currentFileId;
  readHistory(() => readNoteVersions(id)).then((versions) => {
    if (currentFileId === id) showNoteHistory(id, versions);
  }, () => {
    if (currentFileId === id) showNoteHistory(id, null);
  });
  return true;
}

function closeNoteHistory() {
  historyMask.hidden = true;
  historyShown = null;
  historyList.textContent = '';
  historyPreviewBody.textContent = '';
}

// `versions` null: the history could not be read.
function showNoteHistory(id, versions) {
  historyShown = { id: id, versions: versions || [], chosen: -1, body: null };
  historyStatus.textContent = versions ? (versions.length ? '' : '还没有历史版本') : '历史版本不可用';
  historyStatus.hidden = !historyStatus.textContent;
  historyPreview.hidden = true;
  historyRestoreBtn.disabled = true;
  fillHistoryList(historyShown.versions);
  historyMask.hidden = false;
  if (historyShown.versions.length) chooseVersion(0);
}

function fillHistoryList(versions) {
  const lines = versions.map((v) => htmlLines(v.content));
  historyList.textContent = '';
  versions.forEach((v, i) => historyList.appendChild(versionItem(v, i, lines[i], lines[i + 1])));
  placeRovingStop(historyList);
}

function versionItem(version, index, lines, olderLines) {
  const item = document.createElement('div');
  item.className = 'history-item';
  item.setAttribute('role', 'option');
  item.setAttribute('aria-selected', 'false');
  item.dataset.index = String(index);
  item.append(historyText('history-when', versionTime(version.at)), historyText('history-source', version.source),
    historyText('history-line', versionLine(version, lines, olderLines)));
  return item;
}

function historyText(className, text) {
  const span = document.createElement('span');
  span.className = className;
  span.textContent = text;
  return span;
}

function versionTime(at) {
  const d = new Date(at);
  const two = (n) => String(n).padStart(2, '0');
  return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + ' ' +
    two(d.getHours()) + ':' + two(d.getMinutes()) + ':' + two(d.getSeconds());
}

// What the version changed against the one before it (the oldest: its
// first line), in a line.
function versionLine(version, lines, olderLines) {
  const changed = firstChangedLine(lines, olderLines || []);
  let text;
  if (changed && changed.line !== undefined) text = changed.line;
  else if (changed) text = '删去：' + changed.removed;
  else text = olderLines ? '仅格式或图片有改动' : '（空白）';
  return cutAtGrapheme(text, HISTORY_LINE_MAX);
}

function chooseVersion(index) {
  const shown = historyShown;
  const version = shown.versions[index];
  shown.chosen = index;
  shown.body = null;
  historyRestoreBtn.disabled = true;
  historyList.querySelectorAll('.history-item').forEach((item, i) => {
    item.setAttribute('aria-selected', i === index ? 'true' : 'false');
  });
  readHistory(() => readVersionBody(version)).then((body) => {
    if (historyShown !== shown || shown.chosen !== index) return;
    shown.body = body;
    showVersion(version, body);
    historyRestoreBtn.disabled = false;
  }, () => {
    if (historyShown !== shown) return;
    historyStatus.textContent = '此版本无法读取';
    historyStatus.hidden = false;
  });
}

// The version read-only, what differs from the note now marked.
function showVersion(version, body) {
  const f = findFile(historyShown.id);
  const now = f ? noteVersionOf(f) : { title: '', name: '', content: '' };
  historyPreviewTitle.textContent = version.title || '（无标题）';
  historyPreviewTitle.classList.toggle('history-title-changed', version.title !== now.title);
  historyPreviewBody.innerHTML = body;
  const found = bodyLines(historyPreviewBody);
  const nowLines = htmlLines(now.content);
  const compared = compareLines(found.lines, nowLines);
  const marked = markChangedText(found, compared.marks);
  const added = compared.missing.filter((j) => meaningfulLine(nowLines[j])).length;
  historyCompare.textContent = versionComparison(marked || version.title !== now.title, added, body === now.content);
  historyPreview.hidden = false;
  historyPreview.scrollTop = 0;
}

function versionComparison(marked, added, sameBody) {
  const parts = [];
  if (marked) parts.push('标出的是与当前版本不同的文字');
  if (added) parts.push('当前版本另有 ' + added + ' 行');
  if (!parts.length) parts.push(sameBody ? '与当前版本相同' : '与当前版本仅格式或图片不同');
  return parts.join('；');
}

function restoreChosenVersion() {
  const shown = historyShown;
  if (!shown || shown.body === null) return;
  const version = shown.versions[shown.chosen];
  closeNoteHistory();
  inOneRender(function () {
    restoreNoteVersion(shown.id, version, shown.body);
    loadFile(shown.id);
  });
  toast('已恢复为所选版本');
}

historyBtnView.addEventListener('click', openNoteHistory);
historyRestoreBtn.addEventListener('click', restoreChosenVersion);
historyMask.addEventListener('click', (e) => {
  if (e.target === historyMask || e.target.closest('[data-close]')) closeNoteHistory();
});
historyList.addEventListener('click', (e) => {
  const item = e.target.closest('.history-item');
  if (item) chooseVersion(Number(item.dataset.index));
});
makeRoving(historyList, {
  items: () => historyList.querySelectorAll('.history-item'),
  keys: 'vertical',
  activate: (item) => chooseVersion(Number(item.dataset.index)),
});
