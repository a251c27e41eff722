// The picture of a note that sharing hands out: drawn on a canvas, 720 px
// wide, cut at 2400 px with the footer always at the bottom.

const NOTE_IMAGE = {
  width: 720,
  margin: 48,
  textWidth: 624,
  maxHeight: 2400,
  titleFont: 'bold 32px "PingFang SC", "Microsoft YaHei", sans-serif',
  titleLine: 44,
  bodyFont: '22px "PingFang SC", "Microsoft YaHei", sans-serif',
  bodyLine: 28,
  paragraphGap: 4,
  titleGap: 22,
  footerFont: '16px "PingFang SC", "Microsoft YaHei", sans-serif',
  footerRoom: 40,
  footerText: '—— 记事本',
  barColour: '#ffb300',
  barWidth: 6,
  titleColour: '#2c2c2c',
  bodyColour: '#4a4a4a',
  placeholderColour: '#bbb',
  footerColour: '#c9a96a',
  placeholder: '（空记事）',
};

// Breaks between any two characters: notes are mostly Chinese, which has no
// spaces to break at. Surrogate pairs stay together.
function wrapNoteLine(ctx, text, maxWidth, lineHeight, out) {
  if (!text) {
    out.push({ text: '', height: lineHeight / 2 });
    return;
  }
  let line = '';
  for (const ch of text) {
    if (line && ctx.measureText(line + ch).width > maxWidth) {
      out.push({ text: line, height: lineHeight });
      line = ch;
    } else {
      line += ch;
    }
  }
  out.push({ text: line, height: lineHeight });
}

function layoutNoteImage(ctx, title, body) {
  const L = NOTE_IMAGE;
  const titleLines = [];
  ctx.font = L.titleFont;
  wrapNoteLine(ctx, title, L.textWidth, L.titleLine, titleLines);
  const bodyLines = [];
  ctx.font = L.bodyFont;
  if (body) {
    body.split('\n').forEach((paragraph) => {
      wrapNoteLine(ctx, paragraph, L.textWidth, L.bodyLine, bodyLines);
      bodyLines.push({ text: '', height: L.paragraphGap });
    });
  } else {
    bodyLines.push({ text: L.placeholder, height: L.bodyLine, placeholder: true });
  }
  const sum = (lines) => lines.reduce((h, line) => h + line.height, 0);
  const titleHeight = sum(titleLines);
  const contentHeight = titleHeight + L.titleGap + sum(bodyLines);
  const height = Math.min(L.margin + contentHeight + L.margin + L.footerRoom, L.maxHeight);
  return { titleLines, bodyLines, titleHeight, height };
}

function drawNoteImage(ctx, layout) {
  const L = NOTE_IMAGE;
  const bottom = layout.height - L.margin;
  const gradient = ctx.createLinearGradient(0, 0, 0, layout.height);
  gradient.addColorStop(0, '#fff8e7');
  gradient.addColorStop(1, '#fffdf7');
  ctx.fillStyle = gradient;
  ctx.fillRect(0, 0, L.width, layout.height);
  ctx.textBaseline = 'top';
  if (layout.titleLines.length) {
    ctx.fillStyle = L.barColour;
    ctx.fillRect(L.margin - 16, L.margin, L.barWidth, layout.titleHeight);
  }
  let y = L.margin;
  ctx.font = L.titleFont;
  ctx.fillStyle = L.titleColour;
  for (const line of layout.titleLines) {
    if (y > bottom) break;
    ctx.fillText(line.text, L.margin, y);
    y += line.height;
  }
  y += L.titleGap;
  ctx.font = L.bodyFont;
  for (const line of layout.bodyLines) {
    if (y > bottom) break;
    if (line.text) {
      ctx.fillStyle = line.placeholder ? L.placeholderColour : L.bodyColour;
      ctx.fillText(line.text, L.margin, y);
    }
    y += line.height;
  }
  ctx.font = L.footerFont;
  ctx.fillStyle = L.footerColour;
  ctx.fillText(L.footerText, L.margin, layout.height - L.margin - 8);
}

function renderNoteToImage(f) {
  try {
    const title = String(f.title || '').trim() || '未命名';
    const scratch = document.createElement('canvas').getContext('2d');
    const layout = layoutNoteImage(scratch, title, plainTextFromContent(f.content));
    const canvas = document.createElement('canvas');
    canvas.width = NOTE_IMAGE.width;
    canvas.height = layout.height;
    drawNoteImage(canvas.getContext('2d'), layout);
    return canvas.toDataURL('image/png');
  } catch (e) {
    failureToast('生成图片失败');
    return null;
  }
}

function dataUrlToBlob(dataUrl) {
  try {
    const text = String(dataUrl);
    const comma = text.indexOf(',');
    if (comma === -1) return null;
    const type = /:(.*?);/.exec(text.slice(0, comma));
    const binary = atob(text.slice(comma + 1));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return new Blob([bytes], { type: (type && type[1]) || 'image/png' });
  } catch (e) {
    return null;
  }
}
