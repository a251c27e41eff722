// Dialogs hold the keyboard while open: the page's dialogs (np-mask) and
// the colour dialog. Opening one moves the focus to its first control; Tab
// and Shift+Tab go round its controls; a focus that lands outside comes
// back in; Escape dismisses it as a click beside its card does; closing it
// gives the focus back to where it was (the list's stop, when that control
// is gone). Dialogs are found by class, shown and hidden by their `hidden`
// attribute, so each dialog's own code needs nothing of this.

const DIALOG_MASKS = Array.from(document.querySelectorAll('.np-mask, .color-picker-mask'));
const FOCUSABLE = 'button, input, select, textarea, [tabindex]';

// Per mask: the element that had the focus when it opened.
const dialogOpeners = new Map();

// The dialog on top: the last open one in document order.
function topDialog() {
  const open = DIALOG_MASKS.filter(function (mask) { return !mask.hidden; });
  return open.length ? open[open.length - 1] : null;
}

function dialogControls(mask) {
  return Array.from(mask.querySelectorAll(FOCUSABLE)).filter(function (el) {
    return el.tabIndex >= 0 && !el.disabled && el.getClientRects().length > 0;
  });
}

// The first control that raises no on-screen keyboard (a dialog opened by a
// tap must not), else the first.
function focusFirstControl(mask) {
  const controls = dialogControls(mask);
  const target = controls.find(function (el) { return !el.matches('input[type="text"], textarea'); }) || controls[0];
  if (target) target.focus();
}

function returnFocusFrom(mask) {
  const opener = dialogOpeners.get(mask);
  dialogOpeners.delete(mask);
  const active = document.activeElement;
  // The closing action may have put the focus somewhere on purpose.
  if (active && active !== document.body && !mask.contains(active)) return;
  if (opener && opener.isConnected && opener.getClientRects().length) {
    opener.focus();
    return;
  }
  const listStop = fileList.querySelector('[tabindex="0"]');
  if (listStop) listStop.focus();
}

function onDialogShownOrHidden(mask) {
  if (mask.hidden) {
    if (dialogOpeners.has(mask)) returnFocusFrom(mask);
    return;
  }
  if (dialogOpeners.has(mask)) return;
  dialogOpeners.set(mask, document.activeElement);
  focusFirstControl(mask);
}

function cycleDialogFocus(mask, e) {
  const controls = dialogControls(mask);
  if (!controls.length) return;
  const at = controls.indexOf(document.activeElement);
  let next = null;
  if (at < 0) next = e.shiftKey ? controls[controls.length - 1] : controls[0];
  else if (e.shiftKey && at === 0) next = controls[controls.length - 1];
  else if (!e.shiftKey && at === controls.length - 1) next = controls[0];
  if (!next) return;
  e.preventDefault();
  next.focus();
}

function onDialogKey(e) {
  const mask = topDialog();
  if (!mask) return;
  if (e.key === 'Tab') {
    cycleDialogFocus(mask, e);
  } else if (e.key === 'Escape') {
    // Only the dialog closes: panels and selection behind it stay.
    e.preventDefault();
    e.stopPropagation();
    mask.click();
  }
}

DIALOG_MASKS.forEach(function (mask) {
  new MutationObserver(function () { onDialogShownOrHidden(mask); })
    .observe(mask, { attributes: true, attributeFilter: ['hidden'] });
});
window.addEventListener('keydown', onDialogKey, true);
// A focus that leaves the dialog on top (a click on the page behind cannot
// reach it, but a script or the browser can move it) comes back in.
document.addEventListener('focusin', function (e) {
  const mask = topDialog();
  if (mask && !mask.contains(e.target)) focusFirstControl(mask);
});
