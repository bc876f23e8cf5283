// The browser edition's page: a terminal that serves the tool as a console does, one run of the
// tool (a session) at a time, and the report file offered for download.
//
// The tool is the module made by `createRepr` (repr.js). Each session gets a module instance of its
// own, so a new session starts from a fresh memory and a fresh in-memory file system. The instance
// reaches the terminal through `reprConsole` (see console_imports.js).
'use strict';

(function () {
  // The report file's name: "Repr.rez", or "Repr-" + suffix + ".rez".
  const reportNamePattern = /^Repr(-.*)?\.rez$/s;
  const encoder = new TextEncoder();

  // What a terminal in canonical mode does with typed keys: echo, line editing (Backspace, Ctrl-U),
  // whole lines handed to the reader once Enter is pressed, Ctrl-D for the end of input, Ctrl-C to
  // interrupt. Keys typed before the tool asks are kept, as typed-ahead input.
  class LineDiscipline {
    constructor(terminal, onInterrupt) {
      this.terminal = terminal;
      this.onInterrupt = onInterrupt;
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

  // One run of the tool in its own module instance.
  class Session {
    constructor(terminal, view) {
      this.view = view;
      this.module = null;
      this.input = new LineDiscipline(terminal, () => this.end('interrupted (Ctrl-C)'));
      this.terminal = terminal;
      this.ended = false;
      this.exitStatus = null;
    }

    async run() {
      const reprConsole = {
        read: (capacity) => {
          // The tool flushes the report file before every read: it is complete up to here.
          this.view.offerReport(this.module);
          return this.input.read(capacity);
        },
        write: (stream, bytes) => this.terminal.write(bytes),
        waitForKey: () => {
          this.view.offerReport(this.module);
          return this.input.waitForKey();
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
        this.view.showStatus('Session running.');
        const status = await this.module.ccall('main', 'number', [], [], { async: true });
        this.exitStatus = status;
        this.end(`ended, exit status ${status}`);
      } catch (error) {
        this.end(`stopped by an error: ${error}`);
      }
    }

    end(how) {
      if (this.ended) return;
      this.ended = true;
      this.input.stop();
      this.view.offerReport(this.module);
      this.view.showStatus(`Session ${how}.`);
    }
  }

  // The page around the terminal: the status line, the report link and the new-session button.
  class View {
    constructor() {
      this.status = document.getElementById('status');
      this.report = document.getElementById('report');
      this.reportUrl = null;
    }

    showStatus(text) {
      this.status.textContent = text;
    }

    hideReport() {
      this.report.hidden = true;
      this.report.removeAttribute('href');
      if (this.reportUrl) URL.revokeObjectURL(this.reportUrl);
      this.reportUrl = null;
    }

    // Points the download link at the report file's bytes as they are now.
    offerReport(module) {
      const file = module && findReport(module.FS);
      if (!file) return;
      if (this.reportUrl) URL.revokeObjectURL(this.reportUrl);
      const bytes = module.FS.readFile(file.path);
      this.reportUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      this.report.href = this.reportUrl;
      this.report.download = file.name;
      this.report.textContent = `Download ${file.name}`;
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

  const terminal = new Terminal({
    convertEol: true,
    cursorBlink: true,
    scrollback: 100000,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace',
    fontSize: 15,
  });
  const fit = new FitAddon.FitAddon();
  terminal.loadAddon(fit);
  terminal.open(document.getElementById('terminal'));
  fit.fit();
  window.addEventListener('resize', () => fit.fit());

  const view = new View();
  let session = null;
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
    session = new Session(terminal, view);
    session.run();
    terminal.focus();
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
