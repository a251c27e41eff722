/* Transient message at the bottom of the page. */

const TOAST_DEFAULT_MS = 2200;
const toastEl = document.getElementById('toast');
let toastTimer = null;

// A new message replaces a visible one at once and restarts its time.
function toast(msg, ms) {
  toastEl.textContent = msg == null ? '' : String(msg);
  toastEl.classList.add('show');
  if (toastTimer) clearTimeout(toastTimer);
  toastTimer = setTimeout(() => {
    toastTimer = null;
    toastEl.classList.remove('show');
  }, ms || TOAST_DEFAULT_MS);
}
