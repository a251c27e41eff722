// The font panel's size controls: the slider, A+ and A−, and the simple sizes.

const FONT_SIZE_MIN = 8;
const FONT_SIZE_MAX = 48;
const FONT_SIZE_STEP = 2;
const SIMPLE_SIZE_FALLBACK_PX = 17;

const fontSizeSlider = document.getElementById('fontSizeSlider');

function applyFontSize(px) {
  applyInlineStyle('font-size', px + 'px');
}

function stepFontSize(action) {
  const value = parseInt(fontSizeSlider.value, 10);
  const px = action === 'increase' ? Math.min(FONT_SIZE_MAX, value + FONT_SIZE_STEP)
    : Math.max(FONT_SIZE_MIN, value - FONT_SIZE_STEP);
  fontSizeSlider.value = String(px);
  applyFontSize(px);
}

// A drag is one undo step, taken at the release: a step per pixel would
// fill the history with one drag and push out every earlier change.
fontSizeSlider.addEventListener('input', function () {
  styleRecordedSelection('font-size', parseInt(fontSizeSlider.value, 10) + 'px');
});
fontSizeSlider.addEventListener('change', pushHistoryNow);
document.querySelectorAll('#fontSizeRowStandard .size-btn').forEach(function (btn) {
  btn.addEventListener('click', function () { stepFontSize(btn.getAttribute('data-size-action')); });
});
document.querySelectorAll('#fontSizeRowSimple .size-opt').forEach(function (btn) {
  btn.addEventListener('click', function () {
    markOnly('#fontSizeRowSimple .size-opt', btn);
    applyFontSize(SIZES[btn.getAttribute('data-size')] || SIMPLE_SIZE_FALLBACK_PX);
  });
});
