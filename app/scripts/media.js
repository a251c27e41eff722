// The selected picture in the body and its resize frame.

let selectedMedia = null;

const mediaResizer = document.getElementById('mediaResizer');

function deselectMedia() {
  selectedMedia = null;
  mediaResizer.classList.remove('active');
  mediaResizer.style.display = 'none';
}
