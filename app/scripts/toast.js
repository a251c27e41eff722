/* Transient message at the bottom of the page. It is a live region: a
   screen reader reads each message when it shows, news when it is free,
   a failure at once. */

const TOAST_DEFAULT_MS = 2200;
const toastEl = document.getElementById('toast');
let toastTimer = null;

// A new message replaces a visible one at once and restarts its time.
function showToast(msg, ms, urgency) {
  toastEl.setAttribute('aria-live', urgency);
  toastEl.textContent = msg == null ? '' : String(msg);
  toastEl.classList.add('show');
  if (toastTimer) clearTimeout(toastTimer);
  toastTimer = setTimeout(() => {
    toastTimer = null;
    toastEl.classList.remove('show');
  }, ms || TOAST_DEFAULT_MS);
}

function toast(msg, ms) {
  showToast(msg, ms, 'polite');
}

// Something the user asked for, or expects, did not happen.
function failureToast(msg, ms) {
  showToast(msg, ms, 'assertive');
}
