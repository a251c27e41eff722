// The trash: moving notes in and out of it, deleting for good with a short
// sound, the trash view's restrictions, the expiry countdown of an open
// trashed note, and the two batch actions offered only in the trash view.

const DAY_MS = 86400000;
const DELETE_SOUND_WAV = buildDeleteSoundWav();

const trashCountdown = document.getElementById('trashCountdown');
const batchRestoreBtn = document.getElementById('batchRestoreBtn');
const batchPurgeBtn = document.getElementById('batchPurgeBtn');

// 50 ms of a fading 880 Hz sine: PCM, mono, 16 bit, 44.1 kHz, as a data URL.
function buildDeleteSoundWav() {
  const rate = 44100;
  const samples = Math.round(rate * 0.05);
  const bytes = new Uint8Array(44 + samples * 2);
  const view = new DataView(bytes.buffer);
  const ascii = function (at, text) {
    for (let i = 0; i < text.length; i++) bytes[at + i] = text.charCodeAt(i);
  };
  ascii(0, 'RIFF');
  view.setUint32(4, 36 + samples * 2, true);
  ascii(8, 'WAVE');
  ascii(12, 'fmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, 1, true);
  view.setUint32(24, rate, true);
  view.setUint32(28, rate * 2, true);
  view.setUint16(32, 2, true);
  view.setUint16(34, 16, true);
  ascii(36, 'data');
  view.setUint32(40, samples * 2, true);
  for (let i = 0; i < samples; i++) {
    const t = i / rate;
    const value = Math.round(0.6 * 32767 * (1 - t / 0.05) * Math.sin(2 * Math.PI * 880 * t));
    view.setInt16(44 + i * 2, value, true);
  }
  let binary = '';
  for (let i = 0; i < bytes.length; i++) binary += String.fromCharCode(bytes[i]);
  return 'data:audio/wav;base64,' + btoa(binary);
}

function playDeleteSound() {
  try {
    const audio = new Audio(DELETE_SOUND_WAV);
    audio.volume = 0.5;
    const played = audio.play();
    if (played && played.catch) played.catch(function () {});
  } catch (e) {
    // No sound is no loss.
  }
}

function moveToTrash(ids) {
  playDeleteSound();
  setFileFields(ids, { trashed: true, trashedAt: Date.now() });
  saveFiles();
}

function restoreFromTrash(ids) {
  setFileFields(ids, { trashed: false });
  saveFiles();
}

function doDelete(ids) {
  playDeleteSound();
  saveCurrentIfEditing();
  removeFiles(ids);
  notesChanged();
  updateEmptyState();
}

function inTrashView() {
  return currentCategoryFilter === '__trash__';
}

function updateTrashViewUI() {
  const trash = inTrashView();
  newFileBtn.disabled = trash;
  newFileBtn.classList.toggle('disabled', trash);
  if (trash && editMode) setEditMode(false);
}

function updateTrashCountdown() {
  if (!trashCountdown) return;
  const f = getCurrentFile();
  if (f && f.trashed && f.trashedAt) {
    const days = Math.max(0, Math.ceil((f.trashedAt + TRASH_EXPIRE_MS - Date.now()) / DAY_MS));
    trashCountdown.textContent = days + ' 天后自动删除';
    trashCountdown.hidden = false;
  } else {
    trashCountdown.hidden = true;
  }
}

batchRestoreBtn.addEventListener('click', function () {
  if (!selectedIds.length) {
    toast('请先选择记事');
    return;
  }
  const ids = selectedIds.slice();
  inOneRender(function () {
    restoreFromTrash(ids);
    setCurrentFileId(null);
    exitSelectionMode();
    updateEmptyState();
  });
  toast('已恢复 ' + ids.length + ' 条');
});

// Deletes `ids` for good after the question; the open note closes too.
function purgeNotes(ids) {
  if (!confirm('彻底删除选中的 ' + ids.length + ' 条记事？此操作不可恢复。')) return;
  inOneRender(function () {
    setCurrentFileId(null);
    exitSelectionMode();
    doDelete(ids);
  });
  toast('已彻底删除 ' + ids.length + ' 条');
}

batchPurgeBtn.addEventListener('click', function () {
  if (!selectedIds.length) {
    toast('请先选择记事');
    return;
  }
  purgeNotes(selectedIds.slice());
});
