// The dialogue for screen readers: a polite log beside the terminal, fed by the same output.

import { element } from './dom.js';

// The number of entries the transcript keeps: a long session's oldest lines leave it, as a
// terminal's scrollback would.
const transcriptLength = 2000;

// A line as the transcript reads it: trimmed, and a line of bits in the groups of eight that the
// bx: line shows (the columns of the terminal, counted from the left), not one number of 128
// digits.
export function spoken(line) {
  if (!/^ *[01]{9,} *$/.test(line)) return line.trim();
  const groups = [];
  for (let column = 0; column < line.length; column += 8) {
    const group = line.slice(column, column + 8).trim();
    if (group !== '') groups.push(group);
  }
  return groups.join(' ');
}

// The dialogue for screen readers: each line of the terminal, once complete, as an entry of a
// polite log, so that it is announced without cutting into what is being read, and stays in the
// accessibility tree. A prompt is an entry as soon as the tool waits at it; the answer handed
// over joins it.
export class Transcript {
  constructor(log) {
    this.element = log;
    this.decoder = new TextDecoder();
    this.line = ''; // the tool's output since the last line end, not yet an entry
    this.open = null; // the entry of a prompt whose answer is still to come
  }

  reset() {
    this.element.replaceChildren();
    this.decoder = new TextDecoder();
    this.line = '';
    this.open = null;
  }

  output(bytes) {
    const text = this.decoder.decode(bytes, { stream: true });
    const lines = text.replace(/\r/g, '').split('\n');
    this.line += lines[0];
    for (const line of lines.slice(1)) {
      this.finish();
      this.line = line;
    }
  }

  // The tool waits: what it wrote of the line so far is the prompt, announced now.
  prompt() {
    if (this.line.trim() === '') return;
    this.open = this.add(this.line);
    this.line = '';
  }

  // A line handed over (typed, or `^C`): it ends the prompt's line when `ended`.
  answer(text, ended) {
    if (!this.open) this.open = this.add(this.line);
    this.line = '';
    if (text !== '') this.open.append(' ', element('span', {}, text));
    if (ended) this.open = null;
  }

  finish() {
    if (this.open) {
      if (this.line.trim() !== '') this.open.append(' ', spoken(this.line));
      this.open = null;
    } else if (this.line.trim() !== '') {
      this.add(this.line);
    }
    this.line = '';
  }

  add(line) {
    const entry = element('p', {}, spoken(line));
    this.element.append(entry);
    while (this.element.childElementCount > transcriptLength) {
      this.element.firstElementChild.remove();
    }
    return entry;
  }
}
