// One run of the tool (a session) in a module instance of its own, so that a new session starts
// from a fresh memory and a fresh in-memory file system. The instance reaches the terminal through
// `reprConsole` (web/console_imports.js): reads and the final key wait go through the line
// discipline, output to the terminal and the transcript.

import { LineDiscipline } from './line_discipline.js';

export class Session {
  // `createModule`: the tool's module factory. `view`: the session's controls (session_view.js).
  // `values`: {shown(kind, text, hex), refused(kind, text)}, told of each value the dialogue
  // shows or refuses; they run later, never inside the dialogue's call.
  constructor({ createModule, terminal, view, transcript, values }) {
    this.createModule = createModule;
    this.terminal = terminal;
    this.view = view;
    this.transcript = transcript;
    this.values = values;
    this.module = null;
    this.ended = false;
    this.input = new LineDiscipline(
      terminal,
      () => {
        transcript.answer('^C', true);
        this.end('interrupted');
      },
      (text, ended) => transcript.answer(text, ended),
    );
  }

  get waitingFor() {
    return this.ended ? '' : this.input.waitingFor;
  }

  reprConsole() {
    const later = (call) => setTimeout(call, 0);
    return {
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
      valueShown: (kind, text, hex) => later(() => this.values.shown(kind, text, hex)),
      valueRefused: (kind, text) => later(() => this.values.refused(kind, text)),
    };
  }

  async run() {
    try {
      this.module = await this.createModule({ reprConsole: this.reprConsole() });
      if (this.ended) return;
      this.view.showStatus('running');
      const status = await this.module.ccall('main', 'number', [], [], { async: true });
      this.end('ended', { status }, status);
    } catch (error) {
      this.end('failed', { error: String(error) });
    }
  }

  // `how`: the status line's message ('ended', 'interrupted', 'abandoned', 'failed').
  end(how, params = {}, exitStatus = null) {
    if (this.ended) return;
    this.ended = true;
    this.input.stop();
    this.transcript.finish();
    this.view.waiting('');
    this.view.offerReport(this.module);
    this.view.showStatus(how, params);
    this.view.ended(exitStatus);
  }
}
