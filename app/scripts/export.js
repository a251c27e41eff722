// Export: chosen notes as one JSON file (the export payload), saved by the
// host's own means — the Android document bridge, the Capacitor file system,
// or a browser download (the desktop host and Electron keep those in
// Downloads).

const EXPORT_MIME = 'application/json;charset=utf-8';
// Marks the payload as this app's own, whose bodies are HTML as stored.
const EXPORT_FORMAT = 'notepad-backup';
const TEXT_MIME = 'text/plain;charset=utf-8';
const EXPORT_TOAST_MS = 5000;
// A large download is read from its object URL after the click returns.
const DOWNLOAD_LINK_KEEP_MS = 60000;
const CAPACITOR_DIRECTORIES = ['DOCUMENTS', 'EXTERNAL_STORAGE', 'CACHE'];

function buildPayload(ids) {
  const wanted = new Set(ids);
  const now = Date.now();
  const entries = files.filter((f) => wanted.has(f.id)).map((f) => ({
    name: displayName(f),
    title: f.title || '',
    content: f.content || '',
    updated: f.updated || now,
  }));
  return {
    app: '记事本',
    version: APP_VERSION,
    format: EXPORT_FORMAT,
    exportedAt: new Date(now).toISOString(),
    count: entries.length,
    files: entries,
  };
}

function exportFileName(ids, payload) {
  if (ids.length === 1) return safeName(payload.files.length ? payload.files[0].name : '') + '.json';
  const day = payload.exportedAt.slice(0, 10).replace(/-/g, '');
  return '记事本备份_' + day + '_' + ids.length + '条.json';
}

// What a host's own export entry means when it names no notes: the selected
// notes in multi-selection, else every note outside the trash.
function chosenExportIds() {
  if (selectionMode) return selectedIds.slice();
  return files.filter((f) => !f.trashed).map((f) => f.id);
}

function exportFiles(ids) {
  const list = ids === undefined ? chosenExportIds() : Array.isArray(ids) ? ids : [];
  // An empty file named "0条" helps nobody: say what is missing instead.
  if (!list.length) {
    toast('请先选择记事');
    return;
  }
  // The last typed characters are still waiting for their timed save.
  saveCurrentIfEditing();
  const payload = buildPayload(list);
  const filename = exportFileName(list, payload);
  const countText = list.length === 1 ? '' : list.length + ' 条记事';
  saveFile(filename, JSON.stringify(payload, null, 2), EXPORT_MIME, (ok, where, path) => {
    let msg = '已导出' + countText + '：' + filename + '\n保存位置：' + platformLabel(where);
    if (path) msg += '\n路径：' + path;
    toast(msg, EXPORT_TOAST_MS);
  });
  exitSelectionMode();
}

function capacitorPlugin(name) {
  const cap = window.Capacitor;
  return cap && cap.Plugins && cap.Plugins[name] ? cap.Plugins[name] : null;
}

function getPlatform() {
  try {
    const cap = window.Capacitor;
    if (cap && typeof cap.isNativePlatform === 'function' && cap.isNativePlatform()) {
      return typeof cap.getPlatform === 'function' && cap.getPlatform() === 'android' ? 'android' : 'native';
    }
  } catch (e) {
    // A broken Capacitor global leaves the decision to the checks below.
  }
  if (typeof process !== 'undefined' && process && process.versions && process.versions.electron) return 'electron';
  if (/electron/i.test(navigator.userAgent || '')) return 'electron';
  return 'web';
}

function platformLabel(where) {
  const kind = getPlatform();
  if (kind === 'electron') return '「下载」目录';
  if (kind !== 'android') return '浏览器默认下载目录（通常是「下载」）';
  const text = String(where || '');
  if (text.indexOf('content://') === 0) return '系统「文档」目录';
  if (text === 'web-fallback') return '应用缓存目录（请用分享功能定位）';
  return '系统「文档」目录（内部存储/Documents）';
}

function saveViaBlob(filename, content, mime) {
  const url = URL.createObjectURL(new Blob([content], { type: mime || TEXT_MIME }));
  const link = document.createElement('a');
  link.href = url;
  link.download = filename;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  setTimeout(() => {
    link.remove();
    URL.revokeObjectURL(url);
  }, DOWNLOAD_LINK_KEEP_MS);
}

function blobToBase64(blob, cb) {
  try {
    const reader = new FileReader();
    reader.onload = () => {
      const text = String(reader.result || '');
      const comma = text.indexOf(',');
      cb(comma === -1 ? '' : text.slice(comma + 1));
    };
    reader.onerror = () => cb(null);
    reader.readAsDataURL(blob);
  } catch (e) {
    cb(null);
  }
}

function saveFile(filename, content, mime, onDone) {
  const type = mime || TEXT_MIME;
  const done = typeof onDone === 'function' ? onDone : () => {};
  const kind = getPlatform();
  if (kind === 'android') {
    saveViaAndroidDocs(filename, content, type, done);
    return;
  }
  saveViaBlob(filename, content, type);
  done(true, kind === 'electron' ? 'downloads' : 'browser-download');
}

function saveViaAndroidDocs(filename, content, type, done) {
  const docs = window.AndroidDocs;
  if (!docs || typeof docs.saveToDocuments !== 'function') {
    saveViaCapacitor(filename, content, type, done);
    return;
  }
  blobToBase64(new Blob([content], { type }), (b64) => {
    const answer = b64 === null ? null : callSaveToDocuments(docs, filename, b64, type);
    if (!answer) {
      saveViaCapacitor(filename, content, type, done);
      return;
    }
    done(true, 'documents://' + (answer.path || filename), answer.path || '');
  });
}

// The bridge's parsed answer when it says the file was written, else null.
function callSaveToDocuments(docs, filename, b64, type) {
  try {
    const answer = JSON.parse(docs.saveToDocuments(filename, b64, type));
    return answer && answer.ok === true ? answer : null;
  } catch (e) {
    return null;
  }
}

function saveViaCapacitor(filename, content, type, done) {
  const fsPlugin = capacitorPlugin('Filesystem');
  const fallBack = () => {
    saveViaBlob(filename, content, type);
    done(true, 'web-fallback');
  };
  if (!fsPlugin || typeof fsPlugin.writeFile !== 'function') {
    fallBack();
    return;
  }
  const tryDirectory = (i) => {
    if (i >= CAPACITOR_DIRECTORIES.length) {
      fallBack();
      return;
    }
    blobToBase64(new Blob([content], { type }), (b64) => {
      if (b64 === null) {
        tryDirectory(i + 1);
        return;
      }
      writeWithCapacitor(fsPlugin, { path: filename, data: b64, directory: CAPACITOR_DIRECTORIES[i], recursive: true })
        .then((res) => done(true, (res && res.uri) || filename), () => tryDirectory(i + 1));
    });
  };
  tryDirectory(0);
}

// A plugin call that throws instead of rejecting fails the same way.
function writeWithCapacitor(fsPlugin, options) {
  try {
    return Promise.resolve(fsPlugin.writeFile(options));
  } catch (e) {
    return Promise.reject(e);
  }
}
