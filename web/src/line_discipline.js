// The line discipline of the page's terminal: what a terminal in canonical mode does with typed
// keys, between the terminal and the tool's reads.
//
// Pure: no DOM; the terminal is anything with write(text).

const encoder = new TextEncoder();

// What a terminal in canonical mode does with typed keys: echo, line editing (Backspace, Ctrl-U),
// whole lines handed to the reader once Enter is pressed, Ctrl-D for the end of input, Ctrl-C to
// interrupt. Keys typed before the tool asks are kept, as typed-ahead input.
export class LineDiscipline {
  // `onLine(text, ended)`: a line was handed over (`ended`: by Enter, not by Ctrl-D).
  constructor(terminal, onInterrupt, onLine) {
    this.terminal = terminal;
    this.onInterrupt = onInterrupt;
    this.onLine = onLine;
    this.line = []; // the characters of the line being edited
    this.ready = []; // byte arrays handed over and not yet read; an empty one ends the input
    this.pendingRead = null; // {capacity, resolve} while the tool waits for input
    this.pendingKey = null; // resolve, while the tool waits for a key press
    this.stopped = false;
  }

  // What the tool waits for now: 'line', 'key' or '' (nothing: it runs, or it has ended).
  get waitingFor() {
    if (this.pendingRead) return 'line';
    return this.pendingKey ? 'key' : '';
  }

  stop() {
    this.stopped = true;
    this.pendingRead = null;
    this.pendingKey = null;
  }

  read(capacity) {
    return new Promise((resolve) => {
      this.pendingRead = { capacity, resolve };
      this.deliver();
    });
  }

  waitForKey() {
    return new Promise((resolve) => {
      // A key typed ahead is a key press already pending: the wait ends at once.
      if (this.ready.length > 0 || this.line.length > 0) {
        resolve();
        return;
      }
      this.pendingKey = resolve;
    });
  }

  // Keys as the terminal reports them: text, or the control sequence of a special key.
  receive(data) {
    if (this.stopped) return;
    if (this.pendingKey) {
      if (data === '\x03') {
        this.interrupt();
        return;
      }
      const resolve = this.pendingKey;
      this.pendingKey = null;
      resolve();
      return;
    }
    // Sequences of the cursor and function keys do nothing on a line being typed.
    const text = data.startsWith('\x1b') ? '' : data;
    for (const character of text) {
      if (this.stopped) return;
      this.edit(character);
    }
    this.deliver();
  }

  edit(character) {
    switch (character) {
      case '\r':
      case '\n':
        this.terminal.write('\r\n');
        this.onLine(this.line.join(''), true);
        this.handOver(`${this.line.join('')}\n`);
        return;
      case '\x7f':
      case '\b':
        if (this.line.length > 0) {
          this.line.pop();
          this.terminal.write('\b \b');
        }
        return;
      case '\x15': // Ctrl-U: the whole line
        this.terminal.write('\b \b'.repeat(this.line.length));
        this.line = [];
        return;
      case '\x04': // Ctrl-D: the line as it stands, or the end of input on an empty line
        this.onLine(this.line.join(''), false);
        this.handOver(this.line.join(''));
        return;
      case '\x03':
        this.interrupt();
        return;
      default:
        if (character < ' ' && character !== '\t') return;
        this.line.push(character);
        this.terminal.write(character);
    }
  }

  handOver(text) {
    this.line = [];
    this.ready.push(encoder.encode(text));
  }

  interrupt() {
    this.terminal.write('^C\r\n');
    this.stop();
    this.onInterrupt();
  }

  deliver() {
    if (!this.pendingRead || this.ready.length === 0) return;
    const { capacity, resolve } = this.pendingRead;
    this.pendingRead = null;
    const first = this.ready[0];
    if (first.length <= capacity) {
      this.ready.shift();
      resolve(first);
    } else {
      this.ready[0] = first.subarray(capacity);
      resolve(first.subarray(0, capacity));
    }
  }
}
