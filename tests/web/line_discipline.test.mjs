// The terminal's line discipline (web/src/line_discipline.js): what typed keys show and what the
// tool reads from them, as a terminal in canonical mode gives them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LineDiscipline } from '../../web/src/line_discipline.js';

// A line discipline over a terminal that records what it is given to show.
function discipline() {
  const shown = [];
  const lines = [];
  let interrupted = 0;
  const input = new LineDiscipline(
    { write: (text) => shown.push(text) },
    () => ++interrupted,
    (text, ended) => lines.push([text, ended]),
  );
  return { input, shown, lines, interrupted: () => interrupted };
}

const text = (bytes) => new TextDecoder().decode(bytes);

test('typed keys: echo, editing, and the lines the tool reads', async () => {
  const cases = [
    { keys: ['0.1\r'], reads: ['0.1\n'], shows: '0.1\r\n' },
    { keys: ['ab\x7f\x7fc\r'], reads: ['c\n'], shows: 'ab\b \b\b \bc\r\n' },
    { keys: ['ab\bc\r'], reads: ['ac\n'], shows: 'ab\b \bc\r\n' },
    { keys: ['abc\x15d\r'], reads: ['d\n'], shows: `abc${'\b \b'.repeat(3)}d\r\n` },
    // Keys typed before the tool asks are kept; a line typed in several pieces is one line.
    { keys: ['1', '2\r3\r'], reads: ['12\n', '3\n'], shows: '12\r\n3\r\n' },
    // Ctrl-D hands over the line as it stands, and on an empty line ends the input.
    { keys: ['0.5\x04', '\x04'], reads: ['0.5', ''], shows: '0.5' },
    // Cursor keys and other control characters do nothing on the line; a tab stays.
    { keys: ['\x1b[A', 'a\x01\tb\r'], reads: ['a\tb\n'], shows: 'a\tb\r\n' },
    { keys: ['ș数😀\r'], reads: ['ș数😀\n'], shows: 'ș数😀\r\n' },
    // Backspace on an empty line shows nothing.
    { keys: ['\x7f\r'], reads: ['\n'], shows: '\r\n' },
  ];
  for (const { keys, reads, shows } of cases) {
    const { input, shown } = discipline();
    for (const key of keys) input.receive(key);
    const got = [];
    for (let i = 0; i < reads.length; ++i) got.push(text(await input.read(100)));
    assert.deepEqual(got, reads, JSON.stringify(keys));
    assert.equal(shown.join(''), shows, JSON.stringify(keys));
  }
});

test('a read waits for a line, and takes at most its capacity of bytes', async () => {
  const { input } = discipline();
  const first = input.read(4);
  assert.equal(input.waitingFor, 'line');
  input.receive('0.12345\r');
  assert.equal(text(await first), '0.12');
  assert.equal(input.waitingFor, '');
  assert.equal(text(await input.read(4)), '345\n');
  // "ș" is two bytes: the capacity counts bytes.
  input.receive('șș\r');
  const bytes = [...(await input.read(3)), ...(await input.read(3))];
  assert.equal(text(new Uint8Array(bytes)), 'șș\n');
});

test('the lines handed over are told, with whether Enter ended them', () => {
  const { input, lines } = discipline();
  input.receive('1\r2\x04\x04');
  assert.deepEqual(lines, [['1', true], ['2', false], ['', false]]);
});

test('Ctrl-C interrupts, and nothing after it is read or shown', () => {
  const { input, shown, interrupted } = discipline();
  input.read(10);
  input.receive('ab\x03cd\r');
  assert.equal(interrupted(), 1);
  assert.equal(shown.join(''), 'ab^C\r\n');
  assert.equal(input.waitingFor, '');
});

test('the final key wait: a key ends it, one typed ahead at once; Ctrl-C interrupts', async () => {
  const waiting = discipline();
  const wait = waiting.input.waitForKey();
  assert.equal(waiting.input.waitingFor, 'key');
  waiting.input.receive('x');
  await wait;
  assert.equal(waiting.input.waitingFor, '');
  assert.equal(waiting.shown.join(''), '', 'the key is not echoed');

  const ahead = discipline();
  ahead.input.receive('y');
  await ahead.input.waitForKey();
  assert.equal(ahead.input.waitingFor, '');

  const stopped = discipline();
  stopped.input.waitForKey();
  stopped.input.receive('\x03');
  assert.equal(stopped.interrupted(), 1);
  assert.equal(stopped.input.waitingFor, '');
});
