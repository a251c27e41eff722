// The undo history keeps each picture's data once. A snapshot is the body's
// HTML with the data URLs of its pictures cut out, plus where each one goes;
// the data live in one table for the whole history, counted by the
// snapshots that use them, so ten photos cost their size once, not once per
// snapshot.

// data URL -> { data, uses }
let historyPictures = new Map();

// The table's own copy of a picture: the matched text can be a slice that
// keeps the whole body it was cut from alive.
function internPicture(data) {
  let entry = historyPictures.get(data);
  if (!entry) {
    const copy = (data + ' ').slice(0, -1);
    entry = { data: copy, uses: 0 };
    historyPictures.set(copy, entry);
  }
  entry.uses += 1;
  return entry.data;
}

function packSnapshot(html) {
  const cuts = [];
  let removed = 0;
  const text = html.replace(PICTURE_DATA_URL, function (data, at) {
    cuts.push({ at: at - removed, data: internPicture(data) });
    removed += data.length;
    return '';
  });
  return { text: text, cuts: cuts };
}

function unpackSnapshot(snapshot) {
  let html = '';
  let at = 0;
  snapshot.cuts.forEach(function (cut) {
    html += snapshot.text.slice(at, cut.at) + cut.data;
    at = cut.at;
  });
  return html + snapshot.text.slice(at);
}

function sameSnapshot(a, b) {
  return a.text === b.text && a.cuts.length === b.cuts.length && a.cuts.every(function (cut, i) {
    return cut.at === b.cuts[i].at && cut.data === b.cuts[i].data;
  });
}

// A snapshot leaves the history: pictures no other snapshot uses go too.
function releaseSnapshot(snapshot) {
  snapshot.cuts.forEach(function (cut) {
    const entry = historyPictures.get(cut.data);
    entry.uses -= 1;
    if (!entry.uses) historyPictures.delete(cut.data);
  });
}

function clearHistoryPictures() {
  historyPictures = new Map();
}
