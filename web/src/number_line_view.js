// The number line drawn: an SVG picture of a geometry from number_line.js, in a figure whose
// caption says whether it is to scale. Everything is made with createElementNS and put in as text
// or attribute values, never parsed as markup.
//
// From the top: the dimension lines (the gap between two values of the format, "1 ulp = …"), the
// typed value's label and its marker (a triangle pointing down at the axis), the axis with its
// points (a dot for a value of the format, filled for the one stored, hollow for the others; a
// dashed tick for the midpoint), and under the axis the values' labels. A label moved to a row
// farther from the axis is joined to its point by a thin leader.
//
// The picture is drawn `width` units wide, the units being CSS pixels when the caller passes the
// width of the column it goes in: its text then has the size of `fontSize` pixels. In a column of
// another width the viewBox scales it until the caller draws it again.

import { numberLineGeometry } from './number_line.js';

const svgNamespace = 'http://www.w3.org/2000/svg';

const drawing = Object.freeze({
  fontSize: 12,
  lineHeight: 15,
  dimensionRow: 24, // a dimension's label and its line
  markerHeight: 20, // room above the axis for the typed value's marker
  dotRadius: 5,
  padding: 4,
});

function svg(document, tag, attributes = {}, ...children) {
  const node = document.createElementNS(svgNamespace, tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
  node.append(...children);
  return node;
}

const rounded = (number) => Math.round(number * 100) / 100;

// How many rows each band of labels takes.
function bandRows(labels) {
  const rows = { top: 0, above: 0, below: 0 };
  for (const label of labels) {
    rows[label.band] = Math.max(rows[label.band], label.row + label.lines.length);
  }
  return rows;
}

// The vertical layout: where the axis is, where each band's rows are, and the picture's height.
function verticalLayout(labels) {
  const { lineHeight, dimensionRow, markerHeight, padding } = drawing;
  const rows = bandRows(labels);
  const aboveTop = padding + rows.top * dimensionRow + (rows.top > 0 ? 4 : 0);
  const axis = aboveTop + rows.above * lineHeight + markerHeight;
  const belowTop = axis + drawing.dotRadius + 6;
  return {
    axis,
    // The baseline of a row, counted from the axis outwards, of each band.
    top: (row) => padding + (rows.top - 1 - row) * dimensionRow + lineHeight - 3,
    dimensionLine: (row) => padding + (rows.top - 1 - row) * dimensionRow + lineHeight + 4,
    above: (row) => aboveTop + (rows.above - 1 - row) * lineHeight + lineHeight - 3,
    below: (row) => belowTop + row * lineHeight + lineHeight - 3,
    belowTop,
    height: belowTop + rows.below * lineHeight + padding + 2,
  };
}

// A label's text, a line to a tspan: "above" and "top" labels read downwards to their nearest row.
function labelText(document, label, layout) {
  const baselines = label.lines.map((_, line) => {
    if (label.band === 'below') return layout.below(label.row + line);
    const farthest = label.row + label.lines.length - 1;
    return layout[label.band](farthest - line);
  });
  const text = svg(document, 'text', {
    x: rounded(label.textX),
    y: rounded(baselines[0]),
    'text-anchor': label.anchor,
    'data-label': label.key,
    class: `label label-${label.band}`,
  });
  label.lines.forEach((line, index) => {
    const attributes = { x: rounded(label.textX) };
    if (index > 0) attributes.y = rounded(baselines[index]);
    text.append(svg(document, 'tspan', attributes, line));
  });
  return text;
}

// The marks of one point: its shape on the axis and, for a label not next to it, a leader.
function pointMarks(document, point, label, layout) {
  const { axis } = layout;
  const x = rounded(point.x);
  const marks = [];
  if (label && label.band === 'below' && (label.row > 0 || point.mark === 'tick')) {
    const end = layout.belowTop + label.row * drawing.lineHeight;
    marks.push(
      svg(document, 'line', { x1: x, y1: axis, x2: x, y2: rounded(end), class: 'leader' }),
    );
  }
  if (label && label.band === 'above' && label.row > 0 && point.mark === 'marker') {
    const end = layout.above(label.row) + 4;
    marks.push(
      svg(document, 'line', { x1: x, y1: rounded(end), x2: x, y2: axis - 16, class: 'leader' }),
    );
  }
  if (point.mark === 'dot') {
    marks.push(svg(document, 'circle', { cx: x, cy: axis, r: drawing.dotRadius, class: 'dot' }));
  } else if (point.mark === 'tick') {
    marks.push(svg(document, 'line', { x1: x, y1: axis - 9, x2: x, y2: axis + 9, class: 'tick' }));
  } else if (point.mark === 'marker') {
    const path = `M ${x - 6} ${axis - 16} L ${x + 6} ${axis - 16} L ${x} ${axis - 3} Z`;
    marks.push(svg(document, 'path', { d: path, class: 'marker' }));
  } else if (point.mark === 'infinity') {
    // An arrowhead at the end of the axis, pointing away from the finite values.
    const outward = point.x > layout.middle ? 1 : -1;
    const path = `M ${x - outward * 9} ${axis - 5} L ${x} ${axis} L ${x - outward * 9} ${axis + 5}`;
    marks.push(svg(document, 'path', { d: path, class: 'infinity' }));
  }
  return marks;
}

function pointGroup(document, point, label, layout) {
  const classes = ['point', `point-${point.key}`, `mark-${point.mark}`];
  if (point.mark === 'dot') classes.push(point.filled ? 'filled' : 'hollow');
  if (point.moved) classes.push('moved');
  if (point.beyond) classes.push('beyond');
  const group = svg(document, 'g', {
    class: classes.join(' '),
    'data-point': point.key,
    'data-x': point.x.toFixed(1),
  });
  group.append(...pointMarks(document, point, label, layout));
  if (label) group.append(labelText(document, label, layout));
  return group;
}

// A dimension line between two points, with end ticks and light lines down to the axis.
function dimensionGroup(document, dimension, label, layout) {
  const y = rounded(layout.dimensionLine(label.row));
  const [x1, x2] = [rounded(dimension.x1), rounded(dimension.x2)];
  const group = svg(document, 'g', { class: 'dimension', 'data-dimension': dimension.key });
  for (const x of [x1, x2]) {
    group.append(
      svg(document, 'line', { x1: x, y1: y, x2: x, y2: layout.axis - 8, class: 'extension' }),
      svg(document, 'line', { x1: x, y1: y - 5, x2: x, y2: y + 5, class: 'dimension-end' }),
    );
  }
  group.append(
    svg(document, 'line', { x1, y1: y, x2, y2: y, class: 'dimension-line' }),
    labelText(document, label, layout),
  );
  return group;
}

// The axis, interrupted where the scale is: two slanted strokes at each break.
function axisGroup(document, geometry, layout) {
  const { axis } = layout;
  const group = svg(document, 'g', { class: 'axis' });
  const ends = geometry.points.map((point) => point.x);
  const start = Math.min(...ends) - 18;
  const end = Math.max(...ends) + 18;
  const cuts = geometry.breaks.map((cut) => cut.x).sort((a, b) => a - b);
  let from = start;
  for (const x of cuts) {
    group.append(
      svg(document, 'line', { x1: rounded(from), y1: axis, x2: rounded(x - 4), y2: axis }),
    );
    for (const at of [x - 4, x + 4]) {
      group.append(
        svg(document, 'line', {
          x1: rounded(at - 3),
          y1: axis + 6,
          x2: rounded(at + 3),
          y2: axis - 6,
          class: 'break',
        }),
      );
    }
    from = x + 4;
  }
  group.append(svg(document, 'line', { x1: rounded(from), y1: axis, x2: rounded(end), y2: axis }));
  return group;
}

// The picture of a geometry (numberLineGeometry's result), in a figure with the scale note as its
// caption.
function createNumberLine(document, geometry) {
  const layout = verticalLayout(geometry.labels);
  layout.middle = geometry.width / 2;
  const labelOf = new Map(geometry.labels.map((label) => [label.key, label]));
  const picture = svg(document, 'svg', {
    viewBox: `0 0 ${geometry.width} ${Math.ceil(layout.height)}`,
    width: geometry.width,
    height: Math.ceil(layout.height),
    role: 'img',
    'aria-label': geometry.description,
    class: `number-line-picture number-line-${geometry.kind}`,
    'data-to-scale': String(geometry.toScale),
    'font-size': drawing.fontSize,
  });
  picture.append(axisGroup(document, geometry, layout));
  for (const dimension of geometry.dimensions) {
    picture.append(dimensionGroup(document, dimension, labelOf.get(dimension.key), layout));
  }
  // The typed value last, over the others: its marker may stand on a point of the format.
  const order = (point) => (point.key === 'typed' ? 1 : 0);
  for (const point of [...geometry.points].sort((a, b) => order(a) - order(b))) {
    picture.append(pointGroup(document, point, labelOf.get(point.key), layout));
  }
  const caption = document.createElement('figcaption');
  caption.className = 'number-line-scale';
  caption.textContent = geometry.scaleNote;
  const figure = document.createElement('figure');
  figure.className = 'number-line-figure';
  figure.append(picture, caption);
  return figure;
}

// The number line of an exploration, for a column `options.width` CSS pixels wide: the figure, or
// null for an exploration with no line (an infinity, a NaN). Options as numberLineGeometry's.
export function numberLineFigure(document, exploration, options) {
  const geometry = numberLineGeometry(exploration, { ...options, fontSize: drawing.fontSize });
  return geometry === null ? null : createNumberLine(document, geometry);
}
