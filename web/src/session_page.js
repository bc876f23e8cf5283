// The session's side of the page: a terminal (xterm.js) that serves the tool as a console does,
// one session at a time, with the transcript for screen readers, the answer field for touch
// keyboards, the "New session" button and the report link around it.

import { FitAddon } from '@xterm/addon-fit';
import { Terminal } from '@xterm/xterm';

import { AnswerField } from './answer_field.js';
import { byId, whenIdle } from './dom.js';
import { currentLanguage, onLanguageChange, say } from './language.js';
import { Session } from './session.js';
import { SessionView } from './session_view.js';
import { coarsePointer, fittingFont, minColumns, TerminalLayout } from './terminal_layout.js';
import { Transcript } from './transcript.js';

function openTerminal(box) {
  const fontFamily = '"DejaVu Sans Mono", "Liberation Mono", Consolas, Menlo, monospace';
  const terminal = new Terminal({
    convertEol: true,
    cursorBlink: true,
    scrollback: 100000,
    fontFamily,
    // The size and the columns the layout will choose: the terminal then lays out its rows once.
    fontSize: fittingFont(box, fontFamily),
    cols: minColumns,
  });
  terminal.open(box);
  // The terminal's input is labelled in the page's language.
  const labelInput = () => {
    terminal.textarea.setAttribute('aria-label', say('page.terminal_input'));
    terminal.textarea.setAttribute('lang', currentLanguage());
  };
  labelInput();
  onLanguageChange(labelInput);
  return terminal;
}

// Rows in the accessibility tree, which screen readers can walk. They are turned on once the first
// prompt is on the screen: the terminal measures each of these rows again at every change of its
// font or size, which the layout makes while the page starts.
function showRowsToScreenReaders(terminal) {
  terminal.options.screenReaderMode = true;
  // The transcript announces the dialogue, politely and a line at a time; the terminal's own live
  // region would read the same characters a second time, assertively.
  const ownLiveRegion = terminal.element.querySelector('.live-region');
  if (ownLiveRegion) ownLiveRegion.setAttribute('aria-live', 'off');
}

// Starts the first session; returns the terminal and `reveal()`, which lays the terminal out again
// once the session's part of the page is shown after being hidden (the practice view was shown
// instead). `createModule`: the tool's module factory;
// `values`: told of the values each session's dialogue shows or refuses (see Session);
// `onFirstPrompt`: called once, when the first session's first prompt (or its end, or its
// failure) is on the screen.
export function startSessionPage({ createModule, values, onFirstPrompt = () => {} }) {
  const box = byId('terminal');
  const answerBar = byId('answer-bar');
  const answerInput = byId('answer');
  const terminal = openTerminal(box);
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  const layout = new TerminalLayout(terminal, fit, box, answerBar);
  layout.update();

  const keepAnswerInView = () => answerBar.scrollIntoView({ block: 'end', inline: 'nearest' });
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

  const view = new SessionView();
  const transcript = new Transcript(byId('transcript'));
  let session = null;
  const answerField = new AnswerField(answerBar, answerInput, byId('send'), () => session);
  answerInput.addEventListener('focus', () => setTimeout(keepAnswerInView, 0));

  // Where answers are typed: the answer field on a touch screen, the terminal elsewhere.
  const focusInput = () => {
    if (coarsePointer.matches) answerInput.focus({ preventScroll: true });
    else terminal.focus();
  };

  let firstPrompt = () => {
    showRowsToScreenReaders(terminal);
    onFirstPrompt();
  };
  const firstPromptShown = () => {
    if (!firstPrompt) return;
    const call = firstPrompt;
    firstPrompt = null;
    // The terminal draws what it was given at its next frame; the call waits for the frame after
    // it, and then until the page is idle.
    const afterTwoFrames = (then) => requestAnimationFrame(() => requestAnimationFrame(then));
    terminal.write('', () => afterTwoFrames(() => whenIdle(call)));
  };

  view.onEnd = () => {
    answerField.enable(false);
    firstPromptShown();
  };
  view.onWait = (what) => {
    if (what === '') return;
    firstPromptShown();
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
    if (event.key !== 'Escape' || (session && session.waitingFor === 'key')) return true;
    if (event.type === 'keydown') {
      const report = byId('report');
      (report.hidden ? byId('new-session') : report).focus();
    }
    return false;
  });

  const startSession = () => {
    if (session) {
      session.end('abandoned');
      // (The first session's terminal is new: clearing it would only draw it once more.)
      terminal.reset();
    }
    view.starting();
    transcript.reset();
    box.scrollLeft = 0;
    layout.showEdges();
    session = new Session({ createModule, terminal, view, transcript, values });
    answerField.enable(true);
    session.run();
    focusInput();
  };

  byId('new-session').addEventListener('click', startSession);
  window.addEventListener('beforeunload', (event) => {
    if (session && !session.ended) event.preventDefault();
  });
  startSession();
  const reveal = () => {
    layout.update();
    layout.revealCursor();
  };
  return { terminal, reveal };
}
