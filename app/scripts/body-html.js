// The open note's HTML, exactly contentEditor.innerHTML, without serialising
// the whole body each time: each top-level block's HTML is kept until a
// mutation inside it, so the save and the undo snapshot after a keystroke in
// a note full of pictures serialise the one block typed in.

const blockHtmlCache = new WeakMap();

// A mutation's target, climbed to the editor's child holding it now; the
// tree is read when the records are taken, after every change they report.
function forgetChangedBlocks(records) {
  records.forEach(function (record) {
    let node = record.target;
    while (node && node.parentNode !== contentEditor) node = node.parentNode;
    if (node) blockHtmlCache.delete(node);
  });
}

const blockHtmlObserver = new MutationObserver(forgetChangedBlocks);
blockHtmlObserver.observe(contentEditor, { subtree: true, childList: true, characterData: true, attributes: true });

// Text as the HTML serialiser writes it inside an ordinary element.
function textHtml(text) {
  return text.replace(/[&\u00a0<>]/g, function (c) {
    return c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&nbsp;';
  });
}

function blockHtml(node) {
  if (node.nodeType === Node.ELEMENT_NODE) {
    let html = blockHtmlCache.get(node);
    if (html === undefined) {
      html = node.outerHTML;
      blockHtmlCache.set(node, html);
    }
    return html;
  }
  if (node.nodeType === Node.TEXT_NODE) return textHtml(node.data);
  if (node.nodeType === Node.COMMENT_NODE) return '<!--' + node.data + '-->';
  return null;
}

function bodyHtml() {
  forgetChangedBlocks(blockHtmlObserver.takeRecords());
  const parts = [];
  for (let node = contentEditor.firstChild; node; node = node.nextSibling) {
    const html = blockHtml(node);
    if (html === null) return contentEditor.innerHTML;
    parts.push(html);
  }
  return parts.join('');
}
