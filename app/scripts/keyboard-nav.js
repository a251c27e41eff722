// Roving focus: a group of items (the note list, a row of tiles, a menu) is
// one Tab stop. Exactly one item carries tabindex 0, the others -1; the
// arrow keys, Home and End (or the group's own walk) move the focus (and
// the stop) among the items, Enter and Space act on the focused one. Items
// are looked up when a key arrives, so a group whose items are rebuilt
// needs no new wiring, only `placeRovingStop` after the rebuild.

// Per group element: { items, keys, walk, activate, preferredStop, stop }.
const rovingGroups = new Map();

// Which arrows move: 'vertical' (Up and Down, as in a list box) or 'both'
// (all four, as in a radio group laid out in rows).
const ROVING_KEYS = {
  vertical: { ArrowUp: -1, ArrowDown: 1 },
  both: { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1 },
};

// `options`: items() → the items in order; keys: a key of ROVING_KEYS;
// activate(item, e) for Enter and Space; preferredStop(items) → the item
// that should hold the stop when the group does not have the focus;
// walk(item, e) → the item a key moves to from `item` (null: the key is
// not the group's), for a group whose items are not all in the page.
function makeRoving(group, options) {
  const state = {
    items: options.items,
    keys: ROVING_KEYS[options.keys || 'both'],
    walk: options.walk || null,
    activate: options.activate,
    preferredStop: options.preferredStop || null,
    stop: null,
  };
  rovingGroups.set(group, state);
  group.addEventListener('keydown', function (e) { onRovingKey(group, state, e); });
  // A click on an item makes it the stop, so Tab comes back to it.
  group.addEventListener('focusin', function (e) {
    const item = rovingItemOf(state, e.target);
    if (item) setRovingStop(state, item);
  });
  placeRovingStop(group);
}

function rovingItemOf(state, target) {
  const items = state.items();
  for (let i = 0; i < items.length; i++) {
    if (items[i] === target || items[i].contains(target)) return items[i];
  }
  return null;
}

function setRovingStop(state, item) {
  if (state.stop && state.stop !== item) state.stop.tabIndex = -1;
  if (item) item.tabIndex = 0;
  state.stop = item;
}

// After the items were rebuilt or re-marked: the focused item keeps the
// stop; else the preferred one; else the previous stop while it is still
// an item; else the first item. Every other item leaves the tab order.
function placeRovingStop(group) {
  const state = rovingGroups.get(group);
  const items = Array.from(state.items());
  const previous = items.indexOf(state.stop) >= 0 ? state.stop : null;
  items.forEach(function (item) { item.tabIndex = -1; });
  state.stop = null;
  const focused = rovingItemOf(state, document.activeElement);
  const preferred = state.preferredStop ? state.preferredStop(items) : null;
  setRovingStop(state, focused || preferred || previous || items[0] || null);
}

// For a group that builds its items out of the tab order itself and
// chooses the stop on its own (the note list, too long to walk per render).
function moveRovingStop(group, item) {
  setRovingStop(rovingGroups.get(group), item);
}

// Moves the stop to `item` and focuses it.
function focusRovingItem(group, item) {
  const state = rovingGroups.get(group);
  setRovingStop(state, item);
  item.focus();
}

// Places the stop afresh and focuses it.
function focusRovingStop(group) {
  placeRovingStop(group);
  const stop = rovingGroups.get(group).stop;
  if (stop) stop.focus();
}

function rovingTarget(items, at, e, step) {
  if (e.key === 'Home') return items[0];
  if (e.key === 'End') return items[items.length - 1];
  if (!step) return null;
  return items[Math.min(items.length - 1, Math.max(0, at + step))];
}

function onRovingKey(group, state, e) {
  if (e.altKey || e.ctrlKey || e.metaKey || e.defaultPrevented) return;
  const items = Array.from(state.items());
  const at = items.indexOf(rovingItemOf(state, e.target));
  if (at < 0) return;
  if ((e.key === 'Enter' || e.key === ' ') && !e.shiftKey) {
    e.preventDefault();
    state.activate(items[at], e);
    return;
  }
  if (e.shiftKey) return;
  const next = state.walk ? state.walk(items[at], e) : rovingTarget(items, at, e, state.keys[e.key]);
  if (!next) return;
  e.preventDefault();
  focusRovingItem(group, next);
}
