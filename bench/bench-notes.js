'use strict';
// Notes for the benchmarks: a deterministic list of notes with bodies of
// about 2 KB of mixed Chinese and Latin text, and the stand-in for local
// storage that such a list needs.

// Deterministic pseudo-random numbers, so every run lists the same notes.
function rng(seed) {
  let s = seed >>> 0;
  return function () {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 4294967296;
  };
}

const ZH = ['会议', '记录', '读书', '笔记', '项目', '计划', '周报', '想法', '旅行', '清单', '菜谱', '学习',
  '总结', '日程', '购物', '预算', '健身', '电影', '工作', '生活', '今天', '明天', '客户', '需求'];
const EN = ['Alpha', 'release', 'notes', 'meeting', 'draft', 'review', 'Q3', 'budget', 'TODO', 'design',
  'API', 'roadmap', 'sync', 'v2', 'backlog', 'idea'];

function phrase(rand, words) {
  let out = '';
  for (let i = 0; i < words; i++) {
    out += rand() < 0.7 ? ZH[Math.floor(rand() * ZH.length)] : ' ' + EN[Math.floor(rand() * EN.length)] + ' ';
  }
  return out.trim();
}

function makeBody(rand) {
  let html = '';
  while (html.length < 2000) {
    const line = phrase(rand, 6 + Math.floor(rand() * 10));
    const r = rand();
    if (r < 0.15) html += '<div><span style="color:#d84315;">' + line + '</span></div>';
    else if (r < 0.3) html += '<div>' + line + '<br></div>';
    else html += '<div>' + line + '</div>';
  }
  return html;
}

// `trashedShare` of the notes lie in the trash.
function makeNotes(count, trashedShare) {
  const rand = rng(count);
  const now = Date.now();
  const notes = [];
  for (let i = 0; i < count; i++) {
    const titled = rand() < 2 / 3;
    notes.push({
      id: 'f_bench_' + i,
      name: '',
      title: titled ? phrase(rand, 2 + Math.floor(rand() * 3)) + ' ' + i : '',
      content: makeBody(rand),
      updated: now - i * 60000,
      category: rand() < 0.5 ? '' : ['工作', '生活', '学习'][Math.floor(rand() * 3)],
      trashed: rand() < trashedShare,
      trashedAt: now - Math.floor(rand() * 5) * 86400000,
      pinned: rand() < 0.05,
    });
  }
  return notes;
}

// The list is too large for local storage's quota, so the page reads it from
// a stand-in for the stored value, and its saves are dropped.
function storageShim(stored) {
  const getItem = Storage.prototype.getItem;
  const setItem = Storage.prototype.setItem;
  Storage.prototype.getItem = function (key) {
    return Object.prototype.hasOwnProperty.call(stored, key) ? stored[key] : getItem.call(this, key);
  };
  Storage.prototype.setItem = function (key, value) {
    if (!Object.prototype.hasOwnProperty.call(stored, key)) setItem.call(this, key, value);
  };
}

// The source of a function body that returns makeNotes, for a page to make
// the notes itself rather than receive them.
function notesSource() {
  return `const ZH = ${JSON.stringify(ZH)};\nconst EN = ${JSON.stringify(EN)};\n${rng}\n${phrase}\n${makeBody}\n${makeNotes}\nreturn makeNotes;`;
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

module.exports = { makeNotes, notesSource, storageShim, median };
