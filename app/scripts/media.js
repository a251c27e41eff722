// The selected picture in the body, its resize frame and its menu.

let selectedMedia = null;
let menuTarget = null;

const mediaResizer = document.getElementById('mediaResizer');
const mediaMenu = document.getElementById('mediaMenu');

function deselectMedia() {
  selectedMedia = null;
  mediaResizer.classList.remove('active');
  mediaResizer.style.display = 'none';
}

function closeMediaMenu() {
  mediaMenu.classList.remove('visible');
  menuTarget = null;
}
