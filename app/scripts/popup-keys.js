// Pop-ups opened by a button (the toolbar panels, the two category menus)
// from the keyboard: the button tells whether its pop-up is open
// (aria-expanded), opening by keyboard moves the focus in, each group of
// tiles or items inside is one Tab stop walked with the arrow keys
// (keyboard-nav.js), and the chosen tile is announced as checked or
// pressed. The panels' Escape is panels.js's; the menus' is here. The
// sidebar's arrow tells the same of the sidebar.

function isShown(el) {
  return el.isConnected && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
}

// Enter or Space on a tile does what a click does; the focus stays on the
// tile while it is still shown (formatting passes the focus through the
// editor and leaves it nowhere).
function clickKeepingFocus(item) {
  item.click();
  if (document.activeElement !== item && isShown(item)) item.focus();
}

// The tile groups: the checked tile holds the stop when the group is
// entered afresh. A tile's `selected` class is its state; it becomes
// aria-checked (radios) or aria-pressed (the list formats).
const TILE_GROUPS = [
  fontList, colorList, document.getElementById('fontSizeRowSimple'),
  ...paragraphPanel.querySelectorAll('.text-type-row'),
  paragraphPanel.querySelector('.format-grid'), insertMenu.querySelector('.insert-grid'),
];

function tilesOf(group) {
  return group.querySelectorAll('[role="radio"], [role="button"], [role="menuitem"]');
}

function markTileStates(group) {
  tilesOf(group).forEach(function (tile) {
    const on = tile.classList.contains('selected') ? 'true' : 'false';
    const role = tile.getAttribute('role');
    if (role === 'radio') tile.setAttribute('aria-checked', on);
    else if (role === 'button' && tile.getAttribute('data-cmd') !== 'clearFormat') tile.setAttribute('aria-pressed', on);
  });
  placeRovingStop(group);
}

function wireTileGroup(group) {
  makeRoving(group, {
    items: function () { return tilesOf(group); },
    activate: clickKeepingFocus,
    preferredStop: function (items) {
      return items.find(function (tile) { return tile.classList.contains('selected'); }) || null;
    },
  });
  markTileStates(group);
  // Tiles are rebuilt on a mode change and re-marked by every choice.
  new MutationObserver(function () { markTileStates(group); })
    .observe(group, { subtree: true, childList: true, attributes: true, attributeFilter: ['class'] });
}

// A toolbar panel is open with the class `visible`; a menu, without `hidden`.
function panelEntry(button, panel) {
  return { button: button, popup: panel, open: function () { return panel.classList.contains('visible'); } };
}

function menuEntry(button, box, close) {
  return { button: button, popup: box, open: function () { return !box.hidden; }, close: close };
}

// The pop-ups and the buttons that open them.
const POPUPS = [
  panelEntry(fontToolBtn, fontPanel), panelEntry(paragraphToolBtn, paragraphPanel),
  panelEntry(insertToolBtn, insertMenu), panelEntry(searchToolBtn, searchPanel),
  menuEntry(categorySelectBtn, categoryDropdown, closeCategoryDropdown),
  menuEntry(categoryToggleBtn, categoryPopup, closeCategoryPopup),
];

// The first place the focus can go inside a pop-up: a group's stop, or a
// field or button.
function firstFocusIn(popup) {
  const candidates = popup.querySelectorAll('[tabindex="0"], input, button, select, textarea');
  for (let i = 0; i < candidates.length; i++) {
    if (isShown(candidates[i]) && !candidates[i].disabled) return candidates[i];
  }
  return null;
}

function wirePopup(entry) {
  const sync = function () { entry.button.setAttribute('aria-expanded', entry.open() ? 'true' : 'false'); };
  new MutationObserver(sync).observe(entry.popup, { attributes: true, attributeFilter: ['class', 'hidden'] });
  sync();
  // A click without a pointer (detail 0) came from Enter or Space. The mouse
  // leaves the focus where it was: a touch would raise the on-screen keyboard.
  entry.button.addEventListener('click', function (e) {
    if (e.detail !== 0 || !entry.open()) return;
    const first = firstFocusIn(entry.popup);
    if (first) first.focus();
  });
  if (!entry.close) return;
  entry.popup.addEventListener('keydown', function (e) {
    if (e.key !== 'Escape') return;
    e.stopPropagation();
    entry.close();
    entry.button.focus();
  });
}

// The category menus: their items are rebuilt on every opening.
function menuItemsOf(menu) {
  return menu.querySelectorAll('[role^="menuitem"]:not([aria-disabled="true"])');
}

// Choosing an item closes its menu (`box`), and the focus goes back to the
// menu's button; an item that stays open but was rebuilt (a category
// removed) leaves the focus on the menu's stop.
function wireCategoryMenu(menu, box, button) {
  makeRoving(menu, {
    items: function () { return menuItemsOf(menu); },
    keys: 'vertical',
    activate: function (item) {
      item.click();
      if (box.hidden) button.focus();
      else if (!menu.contains(document.activeElement)) focusRovingStop(menu);
    },
    preferredStop: function (items) {
      return items.find(function (item) { return item.getAttribute('aria-checked') === 'true'; }) || null;
    },
  });
  new MutationObserver(function () { placeRovingStop(menu); }).observe(menu, { subtree: true, childList: true });
}

// The sidebar follows its arrow (drawer.js) through every change of the
// root's classes and of the screen's width.
function wireSidebarState() {
  new MutationObserver(markSidebarShown).observe(appRoot, { attributes: true, attributeFilter: ['class'] });
  const phoneQuery = typeof window.matchMedia === 'function' ? window.matchMedia(PHONE_QUERY) : null;
  if (phoneQuery && typeof phoneQuery.addEventListener === 'function') phoneQuery.addEventListener('change', markSidebarShown);
  markSidebarShown();
}

TILE_GROUPS.forEach(wireTileGroup);
POPUPS.forEach(wirePopup);
wireCategoryMenu(categoryDropdown, categoryDropdown, categorySelectBtn);
wireCategoryMenu(categoryList, categoryPopup, categoryToggleBtn);
wireSidebarState();
