// The session's controls around the terminal: the status line, the report's download link and the
// answer field's hint, in the page's language. The session element carries the state that the
// browser tests wait on, as attributes:
//   data-state        loading | running | ended
//   data-waiting-for  line | key | (empty: the tool runs, or it has ended)
//   data-exit-status  the tool's exit status once it has ended by itself

import { isolated } from './display_text.js';
import { byId } from './dom.js';
import { onLanguageChange, say } from './language.js';

// The report file's name: "Repr.rez", or "Repr-" + suffix + ".rez".
const reportNamePattern = /^Repr(-.*)?\.rez$/s;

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

export class SessionView {
  constructor() {
    this.session = byId('session');
    this.status = byId('status');
    this.report = byId('report');
    this.answer = byId('answer');
    this.reportUrl = null;
    this.reportName = null;
    this.shownStatus = ['loading', {}];
    this.waitingFor = '';
    this.onWait = () => {};
    this.onEnd = () => {};
    onLanguageChange(() => this.showTexts());
    this.showTexts();
  }

  // A new session begins.
  starting() {
    this.hideReport();
    this.session.dataset.state = 'loading';
    this.session.removeAttribute('data-exit-status');
    this.waiting('');
  }

  // `key`: the message page.status.KEY, with its parameters; shown again in a language chosen
  // later.
  showStatus(key, params = {}) {
    this.shownStatus = [key, params];
    if (key === 'running') this.session.dataset.state = 'running';
    this.status.textContent = say(`page.status.${key}`, params);
  }

  ended(exitStatus) {
    this.session.dataset.state = 'ended';
    if (exitStatus !== null) this.session.dataset.exitStatus = String(exitStatus);
    this.onEnd();
  }

  showTexts() {
    this.status.textContent = say(`page.status.${this.shownStatus[0]}`, this.shownStatus[1]);
    if (this.reportName) {
      this.report.textContent = say('page.download', { name: isolated(this.reportName) });
    }
    this.answer.placeholder = this.waitingFor === 'key' ? say('page.key_wait_hint') : '';
  }

  // What the tool waits for: 'line', 'key' or '' (nothing).
  waiting(what) {
    this.waitingFor = what;
    this.session.dataset.waitingFor = what;
    this.answer.placeholder = what === 'key' ? say('page.key_wait_hint') : '';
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
    this.report.textContent = say('page.download', { name: isolated(file.name) });
    this.report.hidden = false;
  }
}
