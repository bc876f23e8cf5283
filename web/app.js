// The browser edition's page: a terminal that serves the tool as a console does, one run of the
// tool (a session) at a time, and the report file offered for download.
//
// The tool is the module made by `createRepr` (repr.js). Each session gets a module instance of its
// own, so a new session starts from a fresh memory and a fresh in-memory file system. The instance
// reaches the terminal through `reprConsole` (see console_imports.js).
//
// Around the terminal: a transcript of the dialogue for screen readers, an answer field for touch
// keyboards, and a layout that never wraps a line of the dialogue. The page's own texts come from
// language.js; the dialogue is the tool's, in Romanian.
'use strict';

(function () {
  // The report file's name: "Repr.rez", or "Repr-" + suffix + ".rez".
  const reportNamePattern = /^Repr(-.*)?\.rez$/s;
  const encoder = new TextEncoder();
  const say = window.reprLanguage.text;

  // The widest line the tool writes: a binary128 value's 128 bits. The terminal never has fewer
  // columns, so that no bit string or bx: line wraps and their columns stay aligned, which is the
  // lesson. Where they do not fit the box at the largest font, the font shrinks, down to one still
  // readable on a phone; past that the terminal scrolls sideways inside its box.
  const minColumns = 128;
  const largestFont = 15;
  const smallestFont = 12;
  // The entries the transcript keeps: a long session's oldest lines leave it, as a terminal's
  // scrollback would.
  const transcriptLength = 2000;
  // Touch screens: the answer field under the terminal is the way to type there (on-screen
  // keyboards compose words, which the terminal's own input may lose or cut).
  const coarsePointer = window.matchMedia('(pointer: coarse)');

  // What a terminal in canonical mode does with typed keys: echo, line editing (Backspace, Ctrl-U),
  // whole lines handed to the reader once Enter is pressed, Ctrl-D for the end of input, Ctrl-C to
  // interrupt. Keys typed before the tool asks are kept, as typed-ahead input.
  class LineDiscipline {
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
          this.handOver(this.line.join('') + '\n');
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

  // The dialogue for screen readers: each line of the terminal, once complete, as an entry of a
  // polite log, so that it is announced without cutting into what is being read, and stays in the
  // accessibility tree. A prompt is an entry as soon as the tool waits at it; the answer handed
  // over joins it. A line of bits is read in the groups of eight that the bx: line shows (the
  // columns of the terminal, counted from the left), not as one number of 128 digits.
  class Transcript {
    constructor(element) {
      this.element = element;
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
        if (this.line.trim() !== '') this.open.append(' ', Transcript.spoken(this.line));
        this.open = null;
      } else if (this.line.trim() !== '') {
        this.add(this.line);
      }
      this.line = '';
    }

    add(line) {
      const entry = element('p', {}, Transcript.spoken(line));
      this.element.append(entry);
      while (this.element.childElementCount > transcriptLength) {
        this.element.firstElementChild.remove();
      }
      return entry;
    }

    static spoken(line) {
      if (!/^ *[01]{9,} *$/.test(line)) return line.trim();
      const groups = [];
      for (let column = 0; column < line.length; column += 8) {
        const group = line.slice(column, column + 8).trim();
        if (group !== '') groups.push(group);
      }
      return groups.join(' ');
    }
  }

  function element(tag, attributes, ...children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
    node.append(...children);
    return node;
  }

  // One run of the tool in its own module instance.
  class Session {
    constructor(terminal, view, transcript) {
      this.view = view;
      this.module = null;
      this.transcript = transcript;
      this.input = new LineDiscipline(
        terminal,
        () => {
          transcript.answer('^C', true);
          this.end('interrupted');
        },
        (text, ended) => transcript.answer(text, ended),
      );
      this.terminal = terminal;
      this.ended = false;
      this.exitStatus = null;
    }

    async run() {
      const reprConsole = {
        read: (capacity) => {
          // The tool flushes the report file before every read: it is complete up to here.
          this.view.offerReport(this.module);
          this.transcript.prompt();
          const line = this.input.read(capacity);
          this.view.waiting('line');
          return line;
        },
        write: (stream, bytes) => {
          this.terminal.write(bytes);
          this.transcript.output(bytes);
        },
        waitForKey: () => {
          this.view.offerReport(this.module);
          this.transcript.prompt();
          const key = this.input.waitForKey();
          this.view.waiting('key');
          return key.then(() => this.view.waiting(''));
        },
        // Told to the page as an event: the explorer panel (explorer.js) follows the session, and
        // whatever it does cannot reach back into the dialogue's call.
        valueShown: (kind, text, hex) => {
          const detail = { kind, text, hex };
          document.dispatchEvent(new CustomEvent('repr-value-shown', { detail }));
        },
      };
      try {
        this.module = await createRepr({ reprConsole });
        if (this.ended) return;
        this.view.showStatus('running');
        const status = await this.module.ccall('main', 'number', [], [], { async: true });
        this.exitStatus = status;
        this.end('ended', status);
      } catch (error) {
        this.end('failed', String(error));
      }
    }

    // `how`: the status line's text key ('ended', 'interrupted', 'abandoned', 'failed').
    end(how, detail) {
      if (this.ended) return;
      this.ended = true;
      this.input.stop();
      this.transcript.finish();
      this.view.waiting('');
      this.view.offerReport(this.module);
      this.view.showStatus(how, detail);
      this.view.onEnd();
    }
  }

  // The page around the terminal: the status line, the report link, the new-session button and
  // the answer field.
  class View {
    constructor() {
      this.status = document.getElementById('status');
      this.report = document.getElementById('report');
      this.answer = document.getElementById('answer');
      this.reportUrl = null;
      this.reportName = null;
      this.shownStatus = ['loading'];
      this.waitingFor = '';
      this.onWait = () => {};
      this.onEnd = () => {};
      window.reprLanguage.onChange(() => this.showTexts());
      this.showTexts();
    }

    // `key` and its values as language.js has them: shown again in the language chosen later.
    showStatus(key, ...values) {
      this.shownStatus = [key, ...values];
      this.status.textContent = say(...this.shownStatus);
    }

    showTexts() {
      this.status.textContent = say(...this.shownStatus);
      if (this.reportName) this.report.textContent = say('download', this.reportName);
      this.answer.placeholder = this.waitingFor === 'key' ? say('keyWaitHint') : '';
    }

    // What the tool waits for: 'line', 'key' or '' (nothing).
    waiting(what) {
      this.waitingFor = what;
      this.answer.placeholder = what === 'key' ? say('keyWaitHint') : '';
      this.onWait(what);
    }

    hideReport() {
      this.report.hidden = true;
      this.report.removeAttribute('href');
      if (this.reportUrl) URL.revokeObjectURL(this.reportUrl);
      this.reportUrl = null;
      this.reportName = null;
    }

    // Points the download link at the report file's bytes as they are now.
    offerReport(module) {
      const file = module && findReport(module.FS);
      if (!file) return;
      if (this.reportUrl) URL.revokeObjectURL(this.reportUrl);
      const bytes = module.FS.readFile(file.path);
      this.reportUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      this.reportName = file.name;
      this.report.href = this.reportUrl;
      this.report.download = file.name;
      this.report.textContent = say('download', file.name);
      this.report.hidden = false;
    }
  }

  // The report file in the tool's current directory, or null while there is none.
  function findReport(FS) {
    const directory = FS.cwd();
    for (const name of FS.readdir(directory)) {
      if (!reportNamePattern.test(name)) continue;
      const path = directory === '/' ? `/${name}` : `${directory}/${name}`;
      if (FS.isFile(FS.stat(path).mode)) return { name, path };
    }
    return null;
  }

  // The terminal's size: at least minColumns columns at the largest font that fits them (or the
  // smallest font, the box then scrolling sideways), and as many rows as the box holds. On a touch
  // screen the box also fits what is visible above the on-screen keyboard, with the answer field
  // under it, so that the prompt stays in view while an answer is typed.
  class Layout {
    constructor(terminal, fit, box, answerBar) {
      this.terminal = terminal;
      this.fit = fit;
      this.box = box;
      this.answerBar = answerBar;
    }

    update() {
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
      let size = largestFont;
      let proposed = this.propose(size);
      if (!proposed) return;
      if (proposed.cols < minColumns) {
        // Columns go down in proportion to the font size: start from there, then step down.
        size = Math.max(smallestFont, Math.floor((largestFont * proposed.cols) / minColumns));
        proposed = this.propose(size);
        while (proposed.cols < minColumns && size > smallestFont) proposed = this.propose(--size);
      }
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

  // The answer field under the terminal, for touch screens: the keyboard's own word composition,
  // correction and editing happen in a native field, and the finished line is handed over as if
  // typed into the terminal (echoed there, ended by Enter). At the final key wait Send, or any
  // key or text, ends the wait.
  class AnswerField {
    constructor(form, input, send, currentSession) {
      this.form = form;
      this.input = input;
      this.send = send;
      this.currentSession = currentSession;
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        this.submit();
      });
      // An Enter that arrives as a line break in the text, as some keyboards send it.
      input.addEventListener('beforeinput', (event) => this.beforeInput(event));
      input.addEventListener('keydown', (event) => this.keyDown(event));
    }

    get waitingFor() {
      const session = this.currentSession();
      return session && !session.ended ? session.input.waitingFor : '';
    }

    // Hands over `text` (by default the field's), ended by Enter.
    submit(text = this.input.value) {
      const session = this.currentSession();
      if (!session || session.ended) return;
      this.input.value = '';
      if (this.waitingFor === 'key') session.input.receive('\r');
      else session.input.receive(`${text}\r`);
    }

    beforeInput(event) {
      if (this.waitingFor === 'key') {
        event.preventDefault();
        this.submit('');
        return;
      }
      const breaks = event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph';
      const data = event.data || '';
      if (!breaks && !/[\r\n]/.test(data)) return;
      event.preventDefault();
      const { value, selectionStart, selectionEnd } = this.input;
      const before = value.slice(0, selectionStart);
      const after = value.slice(selectionEnd);
      const lines = data.split(/\r\n|\r|\n/);
      if (breaks) lines.push('');
      // Each line break ends a line; what follows the last stays in the field.
      const rest = lines.pop();
      lines[0] = before + lines[0];
      for (const line of lines) this.submit(line);
      this.input.value = rest + after;
      this.input.setSelectionRange(rest.length, rest.length);
    }

    keyDown(event) {
      const modifier = ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock'];
      if (this.waitingFor === 'key') {
        if (modifier.includes(event.key) || event.isComposing || event.keyCode === 229) return;
        event.preventDefault();
        this.submit('');
        return;
      }
      // A keyboard attached to a tablet: Ctrl-C and Ctrl-D as in the terminal.
      if (event.ctrlKey && !event.altKey && ['c', 'd'].includes(event.key.toLowerCase())) {
        const session = this.currentSession();
        if (!session || session.ended) return;
        const key = event.key.toLowerCase();
        // Ctrl-C on selected text copies it.
        if (key === 'c' && this.input.selectionStart !== this.input.selectionEnd) return;
        const typed = key === 'd' ? `${this.input.value}\x04` : '\x03';
        event.preventDefault();
        this.input.value = '';
        session.input.receive(typed);
      }
    }

    enable(on) {
      this.input.disabled = !on;
      this.send.disabled = !on;
      if (!on) this.input.value = '';
    }
  }

  const terminal = new Terminal({
    convertEol: true,
    cursorBlink: true,
    scrollback: 100000,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace',
    fontSize: largestFont,
    // Rows in the accessibility tree, which screen readers can walk.
    screenReaderMode: true,
  });
  const fit = new FitAddon.FitAddon();
  terminal.loadAddon(fit);
  const box = document.getElementById('terminal');
  terminal.open(box);
  // The transcript announces the dialogue, politely and a line at a time; the terminal's own live
  // region would read the same characters a second time, assertively.
  const ownLiveRegion = terminal.element.querySelector('.live-region');
  if (ownLiveRegion) ownLiveRegion.setAttribute('aria-live', 'off');

  const answerBar = document.getElementById('answer-bar');
  const answerInput = document.getElementById('answer');
  const layout = new Layout(terminal, fit, box, answerBar);
  layout.update();
  box.addEventListener('scroll', () => layout.showEdges(), { passive: true });
  window.addEventListener('resize', () => layout.update());
  coarsePointer.addEventListener('change', () => layout.update());
  if (window.visualViewport) {
    // An on-screen keyboard that opens or closes: the terminal fits what stays visible, and the
    // prompt and the field stay in view.
    window.visualViewport.addEventListener('resize', () => {
      layout.update();
      if (document.activeElement === answerInput) keepAnswerInView();
    });
  }

  function keepAnswerInView() {
    answerBar.scrollIntoView({ block: 'end', inline: 'nearest' });
  }

  const view = new View();
  const transcript = new Transcript(document.getElementById('transcript'));
  let session = null;
  const answerField = new AnswerField(
    answerBar,
    answerInput,
    document.getElementById('send'),
    () => session,
  );
  answerInput.addEventListener('focus', () => setTimeout(keepAnswerInView, 0));

  // The terminal's input is labelled in the page's language.
  const labelTerminalInput = () => {
    terminal.textarea.setAttribute('aria-label', say('terminalInput'));
    terminal.textarea.setAttribute('lang', window.reprLanguage.current);
  };
  labelTerminalInput();
  window.reprLanguage.onChange(labelTerminalInput);

  // Where answers are typed: the answer field on a touch screen, the terminal elsewhere.
  function focusInput() {
    if (coarsePointer.matches) answerInput.focus({ preventScroll: true });
    else terminal.focus();
  }

  view.onEnd = () => answerField.enable(false);
  view.onWait = (what) => {
    if (what === '') return;
    layout.revealCursor();
    // The tool asks for a line or a key: on a touch screen the field takes the focus, unless the
    // reader is in the explorer panel or choosing a language.
    const active = document.activeElement;
    const elsewhere = active && active.closest('#explorer, #language');
    if (coarsePointer.matches && !elsewhere && active !== answerInput) focusInput();
  };
  // On a touch screen a tap on the terminal goes to the answer field.
  box.addEventListener('click', () => {
    if (coarsePointer.matches) focusInput();
  });

  terminal.onData((data) => session && session.input.receive(data));
  // Esc leaves the terminal for the controls after it, and Tab goes on to the explorer panel: in
  // the terminal Tab is typed, as in a console. Esc changes nothing the tool receives: a line being
  // typed ignores it, and at the final key wait it stays a key press that ends the wait.
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.key !== 'Escape' || (session && session.input.waitingFor === 'key')) return true;
    if (event.type === 'keydown') {
      const report = document.getElementById('report');
      (report.hidden ? document.getElementById('new-session') : report).focus();
    }
    return false;
  });

  function startSession() {
    if (session) session.end('abandoned');
    view.hideReport();
    terminal.reset();
    transcript.reset();
    box.scrollLeft = 0;
    layout.showEdges();
    session = new Session(terminal, view, transcript);
    answerField.enable(true);
    session.run();
    focusInput();
  }

  document.getElementById('new-session').addEventListener('click', startSession);
  window.addEventListener('beforeunload', (event) => {
    if (session && !session.ended) event.preventDefault();
  });

  // For the browser tests: the terminal and the state of the current session.
  window.reprPage = {
    terminal,
    get waitingFor() {
      return session ? session.input.waitingFor : '';
    },
    get exitStatus() {
      return session ? session.exitStatus : null;
    },
    get ended() {
      return session ? session.ended : false;
    },
  };

  startSession();
})();
