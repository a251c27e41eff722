// Sharing the open note, as text or as a picture, through the Capacitor
// Share plugin or the browser's Web Share; the share sheet stays open while
// a share is under way and every way ends with it closed.

const shareMask = document.getElementById('shareMask');
const shareBtnView = document.getElementById('shareBtnView');
const SHARE_CACHE_DIR = 'qinghe_share/';

function openShare() {
  shareMask.hidden = false;
}

function closeShare() {
  shareMask.hidden = true;
}

// innerText gives the line breaks the note shows (rows, blocks, breaks),
// which needs the body laid out: it is, briefly, off screen. Not hidden:
// innerText leaves out text that is not visible.
function plainTextFromContent(html) {
  if (!html) return '';
  const box = document.createElement('div');
  box.style.cssText = 'position:fixed;left:-10000px;top:0;width:600px;opacity:0;pointer-events:none';
  box.innerHTML = html;
  document.body.appendChild(box);
  const text = box.innerText || box.textContent || '';
  box.remove();
  return text.replace(/\r/g, '').replace(/[ \t]+\n/g, '\n').replace(/\n{3,}/g, '\n\n').trim();
}

function shareCanceled(err) {
  if (!err) return false;
  return /cancel|abort/i.test(String(err.message || err));
}

function sharePlugin() {
  const plugin = capacitorPlugin('Share');
  return plugin && typeof plugin.share === 'function' ? plugin : null;
}

function shareNoteTitle(f) {
  return String(f.title || '').trim() || '未命名';
}

// The browser's share: a refusal other than the user's own is reported.
function shareThroughBrowser(data) {
  return navigator.share(data).then(closeShare, (err) => {
    closeShare();
    if (!err || err.name !== 'AbortError') failureToast('系统分享失败');
  });
}

function sharePluginFailed(err) {
  closeShare();
  if (!shareCanceled(err)) failureToast('分享失败');
}

function shareNoteText() {
  const f = getCurrentFile();
  if (!f) {
    closeShare();
    return;
  }
  const title = shareNoteTitle(f);
  const text = title + '\n\n' + plainTextFromContent(f.content);
  const plugin = sharePlugin();
  if (plugin) {
    Promise.resolve().then(() => plugin.share({ title, text, dialogTitle: '分享' }))
      .then(closeShare, sharePluginFailed);
    return;
  }
  if (!navigator.share) {
    failureToast('当前环境不支持系统分享');
    closeShare();
    return;
  }
  shareThroughBrowser({ title, text });
}

function shareImageWithCapacitor(plugin, fsPlugin, f, filename, dataUrl) {
  const path = SHARE_CACHE_DIR + filename;
  Promise.resolve()
    .then(() => fsPlugin.writeFile({ path, data: dataUrl.slice(dataUrl.indexOf(',') + 1), directory: 'CACHE', recursive: true }))
    .then(() => fsPlugin.getUri({ path, directory: 'CACHE' }))
    .then((res) => plugin.share({ title: f.title || '记事', text: '', url: res && res.uri, dialogTitle: '分享图片' }))
    .then(closeShare, sharePluginFailed);
}

function shareImageWithBrowser(f, filename, dataUrl) {
  const blob = dataUrlToBlob(dataUrl);
  if (!blob) {
    closeShare();
    failureToast('生成图片失败');
    return;
  }
  if (!navigator.share) {
    failureToast('当前环境不支持系统分享');
    closeShare();
    return;
  }
  const file = new File([blob], filename, { type: 'image/png' });
  if (!navigator.canShare || !navigator.canShare({ files: [file] })) {
    failureToast('当前环境不支持分享文件');
    closeShare();
    return;
  }
  shareThroughBrowser({ files: [file], title: f.title || '记事' });
}

function shareNoteImage() {
  const f = getCurrentFile();
  if (!f) {
    closeShare();
    return;
  }
  const dataUrl = renderNoteToImage(f);
  if (!dataUrl) {
    closeShare();
    return;
  }
  const filename = safeName(f.title || '记事') + '.png';
  const plugin = sharePlugin();
  const fsPlugin = capacitorPlugin('Filesystem');
  if (plugin && fsPlugin && typeof fsPlugin.writeFile === 'function' && typeof fsPlugin.getUri === 'function') {
    shareImageWithCapacitor(plugin, fsPlugin, f, filename, dataUrl);
    return;
  }
  shareImageWithBrowser(f, filename, dataUrl);
}

shareBtnView.addEventListener('click', openShare);
shareMask.addEventListener('click', (e) => {
  if (e.target === shareMask || e.target.closest('[data-close]')) {
    closeShare();
    return;
  }
  const choice = e.target.closest('[data-share]');
  if (choice && choice.dataset.share === 'text') shareNoteText();
  else if (choice && choice.dataset.share === 'image') shareNoteImage();
});
