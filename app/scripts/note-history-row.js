/* The settings row 历史版本: how much the note history holds, read when
   the dialog opens, and clearing it after a question. */

const historySizeText = document.getElementById('historySizeText');
const historyClearBtn = document.getElementById('historyClearBtn');

function historySizeLabel(tally) {
  if (!tally.versions) return '无';
  const bytes = Math.max(0, tally.bytes);
  const size = bytes < 1024 * 1024 ? (bytes / 1024).toFixed(1) + ' KB' : (bytes / 1024 / 1024).toFixed(1) + ' MB';
  return tally.versions + ' 个版本，' + size;
}

function renderHistorySizeRow() {
  historySizeText.textContent = '…';
  historyClearBtn.disabled = true;
  readHistory(readHistorySize).then((tally) => {
    historySizeText.textContent = historySizeLabel(tally);
    historyClearBtn.disabled = !tally.versions;
  }, () => {
    historySizeText.textContent = '不可用';
  });
}

historyClearBtn.addEventListener('click', () => {
  if (!confirm('清除所有记事的历史版本？此操作不可恢复。')) return;
  // A failure is told once, by the history itself (historyFailed).
  clearNoteHistory().then(() => toast('已清除历史版本'), () => {});
  renderHistorySizeRow();
});
