// The bits of a value as a grid: rows of 8, 16 or 32 bits (or, in a short column, 12: three groups
// of four, the hexadecimal digits), sign bit first, each bit a cell that a click, Space or Enter
// flips. The grid is one stop of the Tab key; the arrow keys, Home and End
// move within it (the roving tabindex of the ARIA grid pattern).
//
// A bit is named by its position, counted from the sign bit (0) as the format's fields are, and
// by its index, counted from the least significant bit (the sign bit of binary32 is bit 31).
// Fields are told apart by colour and, for eyes that do not tell those colours apart, by a bracket
// under each run of a field in a row with the field's letter under its start (S, Exp, T).

import { element } from './dom.js';

// ---------------------------------------------------------------------------------------------
// Pure helpers.

// A bit position's row and column in rows of `bitsPerRow`.
export function cellOf(position, bitsPerRow) {
  return { row: Math.floor(position / bitsPerRow), column: position % bitsPerRow };
}

export function positionOf(row, column, bitsPerRow) {
  return row * bitsPerRow + column;
}

// The index of the bit at `position` in a pattern of `count` bits (the sign bit is count − 1).
export const bitIndex = (position, count) => count - 1 - position;

// The field holding a position, with the bit's place in it counted from the field's least
// significant bit: {field, first, count, place}; null past the fields.
export function fieldOf(position, fields) {
  const field = fields.find((f) => position >= f.first && position < f.first + f.count);
  if (!field) return null;
  return { ...field, place: field.first + field.count - 1 - position };
}

// The position the focus goes to for a key, within `count` bits in rows of `bitsPerRow`; null for
// a key the grid does not handle. Left and Right go on across rows; Up and Down keep the column
// and stay put at the first or last row; Home and End go to the ends of the row, with Ctrl to the
// first and last bits.
export function nextFocus(position, { key, ctrlKey = false }, { count, bitsPerRow }) {
  const { row } = cellOf(position, bitsPerRow);
  const rowStart = positionOf(row, 0, bitsPerRow);
  const rowEnd = Math.min(rowStart + bitsPerRow, count) - 1;
  const within = (target) => (target >= 0 && target < count ? target : position);
  switch (key) {
    case 'ArrowLeft':
      return Math.max(position - 1, 0);
    case 'ArrowRight':
      return Math.min(position + 1, count - 1);
    case 'ArrowUp':
      return within(position - bitsPerRow);
    case 'ArrowDown':
      return within(position + bitsPerRow);
    case 'Home':
      return ctrlKey ? 0 : rowStart;
    case 'End':
      return ctrlKey ? count - 1 : rowEnd;
    default:
      return null;
  }
}

// The pattern `binary` with the bit at `position` flipped, as "0x" and hexadecimal digits: as
// many as the module writes, ceil(width / 4) (a 6-bit pattern has two, a 19-bit one five).
export function flippedBits(binary, position) {
  const flipped = binary.slice(0, position) + (binary[position] === '1' ? '0' : '1') +
    binary.slice(position + 1);
  const digits = Math.ceil(binary.length / 4);
  return `0x${BigInt(`0b${flipped}`).toString(16).padStart(digits, '0')}`;
}

// Whether a key flips the focused bit.
export const flipsBit = (key) => key === ' ' || key === 'Enter';

// The most bits to a row, of 32, 16 and 8 (whole bytes), whose cells and gaps fit in `width` CSS
// pixels; 8 when even those do not. The sizes are the style sheet's: cells 24 pixels wide for a
// fine pointer, 32 for a coarse one (pass cellWidth: 32 where matchMedia('(pointer: coarse)')
// matches).
export function bitsPerRowFor(width, { cellWidth = 24, gap = 2, byteGap = 10 } = {}) {
  const rowWidth = (bits) => bits * cellWidth + (bits - 1) * gap + (bits / 8 - 1) * (byteGap - gap);
  return [32, 16, 8].find((bits) => rowWidth(bits) <= width) || 8;
}

// The rows of a dense grid, for a column whose height is short: cells of `cellWidth` side by side,
// a gap of `groupGap` between groups. Whole bytes to a row as bitsPerRowFor takes them, unless
// those make more than `maxRows` rows of the `count` bits and rows of three groups of four fit:
// {bitsPerRow, groupBits}.
export function denseRows(width, count, { cellWidth = 24, groupGap = 2, maxRows = 8 } = {}) {
  const rowWidth = (bits, group) => bits * cellWidth + (bits / group - 1) * groupGap;
  const bytes = [32, 16, 8].find((bits) => rowWidth(bits, 8) <= width) || 8;
  if (count / bytes <= maxRows || rowWidth(12, 4) > width) {
    return { bitsPerRow: bytes, groupBits: 8 };
  }
  return { bitsPerRow: 12, groupBits: 4 };
}

// ---------------------------------------------------------------------------------------------
// The grid.

// How a cell sits in its field's run within its row, for the bracket drawn under each run (see
// the style sheet): the run's first cell carries the field's letter. A field's first bit is marked
// too, for the dense grid, which draws no brackets.
function runClasses(position, start, end, field, groupBits) {
  const classes = [];
  const runStart = Math.max(start, field.first);
  const runEnd = Math.min(end, field.first + field.count) - 1;
  if (position === field.first && position > 0) classes.push('field-start');
  if (position === runStart) classes.push('run-start');
  if (position === runEnd) classes.push('run-end');
  else if ((position + 1) % groupBits === 0) classes.push('before-group');
  return classes;
}

// The grid of bits. `binary` the bits as "0" and "1", sign bit first; `fields` the format's
// [{field, first, count}]; `words` {grid: the grid's name, hint: how to flip a bit,
// cell(value, index, field, {place, position, count}): a cell's name, starting with its value};
// `bitsPerRow` 8, 16 or 32 (or 12); `groupBits` the bits set apart by a wider gap, 8 (bytes) or
// 4; `density` 'roomy' (the default), 'compact' (cells side by side) or 'dense' (cells side by
// side, rows side by side, no brackets: see the style sheet); `focusPosition` the bit that takes
// the Tab stop (the sign bit when null); `onFlip(position)` called for a click, Space or Enter on
// a bit; `id` the prefix of the ids made. Returns a div holding the hint and the grid; focusBit
// puts the focus on a bit once the div is in the document.
export function createBitGrid(options) {
  const { binary, fields, words, bitsPerRow = 8, groupBits = 8, onFlip, id = 'bits' } = options;
  const count = binary.length;
  let focusPosition = options.focusPosition ?? 0;
  if (focusPosition < 0 || focusPosition >= count) focusPosition = 0;
  const hintId = `${id}-hint`;
  const hint = element('p', { id: hintId, class: 'bit-grid-hint' }, words.hint);
  const grid = element('div', {
    role: 'grid',
    class: 'bit-grid',
    'aria-label': words.grid,
    'aria-describedby': hintId,
    'data-bits-per-row': bitsPerRow,
    'data-group-bits': groupBits,
    'data-density': options.density || 'roomy',
    'data-value': binary,
  });
  const cells = [];
  for (let start = 0; start < count; start += bitsPerRow) {
    const end = Math.min(start + bitsPerRow, count);
    const row = element('div', { role: 'row', class: 'bit-row' });
    for (let position = start; position < end; ++position) {
      const value = binary[position];
      const index = bitIndex(position, count);
      const field = fieldOf(position, fields);
      const name = words.cell(value, index, field.field, { place: field.place, position, count });
      const classes = ['bit-cell', `field-${field.field}`, value === '1' ? 'one' : 'zero'];
      if (position > start && position % groupBits === 0) classes.push('group-start');
      classes.push(...runClasses(position, start, end, field, groupBits));
      const cell = element(
        'div',
        {
          role: 'gridcell',
          class: classes.join(' '),
          tabindex: position === focusPosition ? 0 : -1,
          'aria-label': name,
          'data-position': position,
          'data-bit': index,
          // (Not data-field, which names a key of the exploration in the panel.)
          'data-bit-field': field.field,
        },
        value,
      );
      if (classes.includes('run-start')) cell.dataset.mark = field.field;
      cells.push(cell);
      row.append(cell);
    }
    grid.append(row);
  }

  const moveTo = (target) => {
    cells[focusPosition].setAttribute('tabindex', '-1');
    focusPosition = target;
    cells[target].setAttribute('tabindex', '0');
    cells[target].focus();
  };
  const positionIn = (target) => {
    const cell = target.closest ? target.closest('[role="gridcell"]') : null;
    return cell && grid.contains(cell) ? Number(cell.dataset.position) : null;
  };
  grid.addEventListener('keydown', (event) => {
    const position = positionIn(event.target);
    if (position === null || event.altKey || event.metaKey) return;
    if (flipsBit(event.key)) {
      event.preventDefault();
      if (!event.repeat && onFlip) onFlip(position);
      return;
    }
    const target = nextFocus(position, event, { count, bitsPerRow });
    if (target === null) return;
    event.preventDefault();
    moveTo(target);
  });
  grid.addEventListener('click', (event) => {
    const position = positionIn(event.target);
    if (position === null) return;
    moveTo(position);
    if (onFlip) onFlip(position);
  });
  // A cell focused by the pointer takes the Tab stop too.
  grid.addEventListener('focusin', (event) => {
    const position = positionIn(event.target);
    if (position !== null && position !== focusPosition) moveTo(position);
  });

  return element('div', { class: 'bit-grid-block' }, hint, grid);
}

// The position of the bit that has the focus within `root`, or null.
export function focusedBitPosition(root) {
  const active = root.ownerDocument.activeElement;
  if (!active || !root.contains(active) || active.getAttribute('role') !== 'gridcell') return null;
  return Number(active.dataset.position);
}

// Puts the focus on the bit at `position` within `root` (a grid in the document).
export function focusBit(root, position) {
  const cell = root.querySelector(`[role="gridcell"][data-position="${Number(position)}"]`);
  if (cell) cell.focus();
  return cell !== null;
}
