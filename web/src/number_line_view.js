// The number line as SVG, from the points of number_line.js: each point a group with data-point
// (its key) and data-x (its position in the picture's units).

import { svgElement } from './dom.js';

// The picture's geometry, in the units of its viewBox.
const picture = { width: 400, height: 110, margin: 48, lineY: 62 };

// A label centred on its point, or near an edge of the picture ending or starting there.
function pictureLabel(x, y, text) {
  let anchor = 'middle';
  if (x < 100) anchor = 'start';
  else if (x > picture.width - 100) anchor = 'end';
  const at = { start: Math.max(x - 14, 4), middle: x, end: Math.min(x + 14, picture.width - 4) };
  return svgElement('text', { x: at[anchor], y, 'text-anchor': anchor }, text);
}

// One point's marks: the typed value a pointer above the line with its label over it, the
// midpoint a tick, a value of the format a dot (filled when chosen) with its label below.
function pointMarks(point, x, withTyped) {
  const y = picture.lineY;
  if (point.typed) {
    return [
      svgElement('path', { d: `M ${x - 6} ${y - 22} h 12 l -6 10 z` }),
      pictureLabel(x, 18, point.label),
    ];
  }
  const label = pictureLabel(x, y + 28, point.label);
  if (point.tick) return [svgElement('line', { x1: x, y1: y - 10, x2: x, y2: y + 10 }), label];
  const marks = [svgElement('circle', { cx: x, cy: y, r: 6 }), label];
  if (point.chosen && withTyped) marks.push(pictureLabel(x, y + 44, point.mark));
  return marks;
}

// The SVG element of `points`, described for screen readers by `description`.
export function drawNumberLine(points, description) {
  const { width, height, margin, lineY } = picture;
  const low = Math.min(0, ...points.map((point) => point.at));
  const high = Math.max(1, ...points.map((point) => point.at));
  const xOf = (at) => margin + ((at - low) / (high - low)) * (width - 2 * margin);
  const svg = svgElement('svg', {
    viewBox: `0 0 ${width} ${height}`,
    role: 'img',
    'aria-label': description,
    class: 'number-line',
  });
  svg.append(svgElement('line', { x1: 8, y1: lineY, x2: width - 8, y2: lineY, class: 'axis' }));
  const typed = points.find((point) => point.typed);
  const chosen = points.find((point) => point.chosen);
  if (typed && chosen) {
    // An arrow from the typed value to where it is stored.
    const from = xOf(typed.at);
    const to = xOf(chosen.at);
    svg.append(
      svgElement('path', {
        d: `M ${from} ${lineY - 18} Q ${(from + to) / 2} ${lineY - 40} ${to} ${lineY - 9}`,
        class: 'arrow',
      }),
      svgElement('circle', { cx: to, cy: lineY - 9, r: 2.5, class: 'arrow-head' }),
    );
  }
  for (const point of points) {
    const x = xOf(point.at);
    const group = svgElement('g', {
      class: `point point-${point.key}${point.chosen ? ' chosen' : ''}`,
      'data-point': point.key,
      'data-x': x.toFixed(1),
    });
    group.append(...pointMarks(point, x, Boolean(typed)));
    svg.append(group);
  }
  return svg;
}
