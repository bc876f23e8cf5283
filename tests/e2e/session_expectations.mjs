// What a session typed into the page should show and leave: the console tool's output with the
// typed lines echoed after its prompts, its report file and its exit status, from the golden files
// of tests/e2e/golden/ or from the console tool itself. Shared by the browser tests.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const goldenDir = path.join(here, 'golden');
export const prompts = [
  ' REAL(kind). Introdu "kind" (4;8;16): ',
  ' Introdu C (<=8 char): ',
  ' Introdu x: ',
  ' Alt "x" (Y,y,/char): ',
];
export const ctrlC = '\x03';
export const ctrlD = '\x04';

// What the keys do in a terminal: what each step shows (its edited lines with their line ends, ^C
// for Ctrl-C) and the input bytes the console tool reads for them, up to Ctrl-D on an empty line
// (the end of input). Every step ends its line with Enter, Ctrl-D or Ctrl-C.
export function typed(steps) {
  const lineEnds = { '\n': '\n', [ctrlD]: '', [ctrlC]: '^C\n' };
  const echoes = [];
  let input = '';
  let ended = false;
  for (const step of steps) {
    if (!(step.at(-1) in lineEnds)) {
      throw new Error(`the step ${JSON.stringify(step)} ends no line`);
    }
    let line = [];
    let echo = '';
    for (const key of step) {
      if (key === '\b') line.pop();
      else if (key in lineEnds) {
        const text = line.join('');
        line = [];
        echo += text + lineEnds[key];
        ended ||= key === ctrlD && text === '';
        if (!ended && key !== ctrlC) input += text + (key === '\n' ? '\n' : '');
      } else line.push(key);
    }
    echoes.push(echo);
  }
  return { echoes, input };
}

// The console output with each step's echo put where the tool asked for it: after each prompt.
export function terminalText(output, stepEchoes) {
  let text = '';
  let position = 0;
  for (const echo of stepEchoes) {
    let next = null;
    for (const prompt of prompts) {
      const at = output.indexOf(prompt, position);
      if (at >= 0 && (next === null || at < next)) next = at + prompt.length;
    }
    if (next === null) throw new Error(`no prompt left for the echo ${JSON.stringify(echo)}`);
    text += output.slice(position, next) + echo;
    position = next;
  }
  return text + output.slice(position);
}

export function normalised(text) {
  return text
    .split('\n')
    .map((line) => line.replace(/ +$/, ''))
    .join('\n')
    .replace(/\n+$/, '');
}

// `session`: {golden: the golden files' name, report: the report file's name}.
export function goldenExpectation(session) {
  const read = (suffix) => fs.readFileSync(path.join(goldenDir, `${session.golden}.${suffix}`));
  const steps = read('input')
    .toString('latin1')
    .split('\n')
    .slice(0, -1)
    .map((line) => `${line}\n`);
  return {
    steps,
    output: read('console').toString('utf8'),
    error: '',
    reportName: session.report,
    report: crlf(read('report')),
    status: 0,
  };
}

// The golden report holds "\n" line ends; the report file has "\r\n" on every line.
export function crlf(bytes) {
  return Buffer.from(bytes.toString('latin1').replace(/\n/g, '\r\n'), 'latin1');
}

// The console tool on the same input, in a new session without a terminal (its key wait then ends
// at once), in a directory of its own.
export function consoleToolExpectation(session, tool) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'repr-browser-'));
  try {
    const run = spawnSync('setsid', [tool], {
      cwd: directory,
      input: Buffer.from(typed(session.steps).input, 'utf8'),
    });
    const reports = fs.readdirSync(directory).filter((name) => /^Repr(-.*)?\.rez$/.test(name));
    if (reports.length > 1) throw new Error(`the console tool left ${reports.length} report files`);
    return {
      steps: session.steps,
      output: run.stdout.toString('utf8'),
      error: session.end === 'interrupt' ? '' : run.stderr.toString('utf8'),
      reportName: reports.length > 0 ? reports[0] : null,
      report: reports.length > 0 ? fs.readFileSync(path.join(directory, reports[0])) : null,
      status: session.end === 'interrupt' ? null : run.status,
    };
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}
