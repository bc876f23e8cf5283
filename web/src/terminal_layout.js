// The terminal's size and its box. The terminal is the console's picture, so it keeps the
// console's columns: no line of the dialogue ever wraps.

// The widest line the tool writes: a binary128 value's 128 bits. The terminal never has fewer
// columns, so that no bit string or bx: line wraps and their columns stay aligned, which is the
// lesson. Where they do not fit the box at the largest font, the font shrinks, down to one still
// readable on a phone; past that the terminal scrolls sideways inside its box.
export const minColumns = 128;
const largestFont = 15;
const smallestFont = 12;
// A coarse pointer, a touch screen: the answer field under the terminal is the way to type there
// (on-screen keyboards compose words, which the terminal's own input may lose or cut), and the
// panel's bits are larger targets.
export const coarsePointer = window.matchMedia('(pointer: coarse)');

// The room the fit addon keeps beside the rows for the terminal's vertical scrollbar.
const scrollbarRoom = 14;
let measuringCanvas = null;

// The largest font size, down to the smallest, at which `box` holds minColumns columns of the font
// `fontFamily`: its advance width measured on a canvas, as the terminal measures it, and the box's
// width less the scrollbar's room, as the fit addon takes it. Sizes tried on the terminal itself
// would each make it measure and draw every row again.
export function fittingFont(box, fontFamily) {
  measuringCanvas ??= document.createElement('canvas').getContext('2d');
  const available = parseInt(getComputedStyle(box).width, 10) - scrollbarRoom;
  for (let size = largestFont; size > smallestFont; --size) {
    measuringCanvas.font = `${size}px ${fontFamily}`;
    if (Math.floor(available / measuringCanvas.measureText('W').width) >= minColumns) return size;
  }
  return smallestFont;
}

// The terminal's size: at least minColumns columns at the largest font that fits them (or the
// smallest font, the box then scrolling sideways), and as many rows as the box holds. On a touch
// screen the box also fits what is visible above the on-screen keyboard, with the answer field
// under it, so that the prompt stays in view while an answer is typed.
export class TerminalLayout {
  constructor(terminal, fit, box, answerBar) {
    this.terminal = terminal;
    this.fit = fit;
    this.box = box;
    this.answerBar = answerBar;
  }

  // (While the session's part of the page is hidden there is no box to fit: the layout waits
  // until it is shown again.)
  update() {
    if (this.box.getClientRects().length === 0) return;
    this.fitHeight();
    this.fitTerminal();
  }

  fitHeight() {
    if (!coarsePointer.matches) {
      this.box.style.height = '';
      return;
    }
    const visible = window.visualViewport ? window.visualViewport.height : window.innerHeight;
    const below = this.answerBar.offsetHeight + 24;
    const height = Math.max(160, Math.min(0.7 * window.innerHeight, visible - below));
    this.box.style.height = `${Math.floor(height)}px`;
  }

  fitTerminal() {
    const terminal = this.terminal;
    let size = fittingFont(this.box, terminal.options.fontFamily);
    let proposed = this.propose(size);
    if (!proposed) return;
    // Should the terminal's cells come out wider than the canvas measured, a size smaller.
    while (proposed.cols < minColumns && size > smallestFont) proposed = this.propose(--size);
    let rows = proposed.rows;
    terminal.resize(Math.max(proposed.cols, minColumns), rows);
    // A scrollbar under the rows of a box that scrolls sideways takes room from the last one.
    while (rows > 2 && this.box.scrollHeight > this.box.clientHeight) {
      terminal.resize(terminal.cols, --rows);
    }
    this.showEdges();
  }

  // Marks the edges of the box past which lines go on.
  showEdges() {
    const { scrollLeft, clientWidth, scrollWidth } = this.box;
    const frame = this.box.parentElement;
    frame.classList.toggle('more-left', scrollLeft > 1);
    frame.classList.toggle('more-right', scrollLeft + clientWidth < scrollWidth - 1);
  }

  propose(size) {
    if (this.terminal.options.fontSize !== size) this.terminal.options.fontSize = size;
    const proposed = this.fit.proposeDimensions();
    return proposed && Number.isFinite(proposed.cols) ? proposed : null;
  }

  // Scrolls the box sideways so that the cursor's column is in view (the prompts start at the
  // left, an answer may go far to the right).
  revealCursor() {
    const box = this.box;
    if (box.scrollWidth <= box.clientWidth) return;
    const screen = this.terminal.element.querySelector('.xterm-screen');
    const cell = screen.getBoundingClientRect().width / this.terminal.cols;
    const x = this.terminal.buffer.active.cursorX * cell;
    const margin = 4 * cell;
    if (x < box.scrollLeft + margin) box.scrollLeft = Math.max(0, x - margin);
    else if (x > box.scrollLeft + box.clientWidth - margin) {
      box.scrollLeft = x - box.clientWidth + margin;
    }
    this.showEdges();
  }
}
