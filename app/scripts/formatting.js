// Steps shared by every formatting operation of the font and paragraph
// panels: an editable editor for the browser's editing commands, markup
// that is the same in every engine, and the body write with its undo step.

// Runs `act` with the editor editable. A panel keeps the editor read-only
// and blurred (no on-screen keyboard); that state comes back afterwards.
function withEditableEditor(act) {
  const wasReadOnly = contentEditor.getAttribute('contenteditable') === 'false';
  contentEditor.setAttribute('contenteditable', 'true');
  try {
    return act();
  } finally {
    if (wasReadOnly) {
      contentEditor.blur();
      contentEditor.setAttribute('contenteditable', 'false');
      // WebKit drops the selection with the focus: show it again.
      if (!window.getSelection().rangeCount && rangeInEditor(savedRange)) selectOnly(savedRange.cloneRange());
    }
  }
}

// A copy of the range a formatting operation acts on: the one recorded
// when the panel opened, else the last selection in the body, else (as
// restoreSelection falls back) the end of the note.
function formatTargetRange() {
  if (rangeInEditor(formatRange)) return formatRange.cloneRange();
  if (rangeInEditor(savedRange)) return savedRange.cloneRange();
  restoreSelection();
  const sel = window.getSelection();
  return sel.rangeCount ? sel.getRangeAt(0).cloneRange() : null;
}

// Typing not yet in the undo history becomes its own step, so that undoing
// a formatting change never takes the typing before it along.
function recordPendingTyping() {
  if (historyTimer === null) return;
  clearTimeout(historyTimer);
  historyTimer = null;
  pushHistoryNow();
}

function commitFormatting() {
  writeCurrentBody();
  pushHistoryNow();
}

// An editing command; a refusal or an exception reads as false.
function runEditingCommand(name, value) {
  const breaksBefore = new Set(contentEditor.querySelectorAll('br'));
  let done = false;
  try {
    done = document.execCommand(name, false, value);
  } catch (e) {
    done = false;
  }
  tidyEditingMarkup(breaksBefore);
  return done;
}

// Evens out what the engines leave behind, so a note stores the same
// markup whichever engine edited it: Chromium keeps an empty style
// attribute where a command removed the last property; WebKit wraps text
// moved into a list in a span carrying the page's tap-highlight colour,
// and ends a block it makes (a list item, a line out of a list) with a
// placeholder line break, which draws nothing after text.
function tidyEditingMarkup(breaksBefore) {
  contentEditor.querySelectorAll('[style*="tap-highlight"]').forEach(function (el) {
    el.style.removeProperty('-webkit-tap-highlight-color');
  });
  contentEditor.querySelectorAll('[style=""]').forEach(function (el) { el.removeAttribute('style'); });
  contentEditor.querySelectorAll('span').forEach(function (span) {
    if (!span.attributes.length) unwrapElement(span);
  });
  contentEditor.querySelectorAll('br').forEach(function (br) {
    if (breaksBefore.has(br) || br.nextSibling || !isBlockElement(br.parentNode)) return;
    const before = br.previousSibling;
    if (before && before.nodeName !== 'BR') br.remove();
  });
}
