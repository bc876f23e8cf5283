// The browser edition's page: the session's terminal and the explorer panel beside it, or the
// practice view instead of both, in the page's language. This module only wires them: the panel
// follows the values that each session's dialogue shows or refuses, and the address chooses the
// view (a practice link, practice_link.js, opens the practice view; any other address the session
// and the panel).

import { byId, element, whenIdle } from './dom.js';
import { say, startLanguage } from './language.js';
import { ExplorerPanel } from './panel.js';
import { isPracticeLink } from './practice_link.js';
import { startSessionPage } from './session_page.js';
import { compileTool, createToolModule } from './tool_module.js';

// The one-file page carries the licence's text in a template (make_single_page.py): its link
// opens that text as a page of its own, made here (a data: URL would not open).
function linkEmbeddedLicence() {
  const text = byId('licence-text');
  if (!text) return;
  const licence = new Blob([text.content.textContent], { type: 'text/plain;charset=utf-8' });
  byId('licence').href = URL.createObjectURL(licence);
}

// The tool compiles while the page lays itself out; a page opened on a practice link leaves it
// until the reader goes to the session (the practice view has a module of its own).
if (!isPracticeLink(window.location.hash)) compileTool();
startLanguage();
linkEmbeddedLicence();
// The dialogue comes first: the panel's module instance, and with it the panel's first
// exploration, wait until the session's first prompt is on the screen and the page is idle (the
// panel says it is loading until then).
let firstPromptShown;
const firstPrompt = new Promise((resolve) => {
  firstPromptShown = () => whenIdle(resolve);
});
const panel = new ExplorerPanel(byId('explorer'), (options) =>
  firstPrompt.then(() => createToolModule(options)));

// The session starts when its part of the page is first shown: a page opened on a practice link
// makes no terminal and no session until the reader goes to them.
let sessionPage = null;
function showSession() {
  if (sessionPage) {
    sessionPage.reveal();
    return;
  }
  sessionPage = startSessionPage({
    createModule: createToolModule,
    values: {
      shown: (kind, text, hex) => panel.followShown(kind, text, hex),
      refused: (kind, text) => panel.followRefused(kind, text),
    },
    onFirstPrompt: firstPromptShown,
  });
  // The page's one global, for the browser tests: the terminal, whose buffer (the whole
  // scrollback, each row's wrapping, the cursor) they compare with the console tool's output.
  // That buffer is xterm's own and is not in the DOM, which holds only the rows on the screen.
  // Every other state the tests wait on is in attributes: the session's (session_view.js), the
  // panel's (panel.js) and the practice view's (practice_view.js).
  // eslint-disable-next-line no-restricted-syntax
  window.reprTerminal = sessionPage.terminal;
}

// The practice view's code and its module are loaded when the view is first shown (the site's
// practice.js and practice.wasm, web/bundle.mjs); until then the view says it is loading, and a
// script that could not be loaded (a site gone offline) is said so and tried again when the view
// is next shown.
let practiceView = null;
function showPractice(hash, arriving) {
  if (practiceView === null) {
    const root = byId('practice');
    root.dataset.state = 'loading';
    root.replaceChildren(element('p', { role: 'status' }, say('page.practice.loading')));
    practiceView = import('./practice_view.js').then(({ PracticeView }) =>
      new PracticeView(root));
    practiceView.catch((error) => {
      practiceView = null;
      root.dataset.state = 'failed';
      root.replaceChildren(element('p', { role: 'status' },
        say('page.practice.failed', { error: String(error) })));
    });
  }
  practiceView.then((view) => {
    view.open(hash);
    // (Come from the session: the reader is taken to the view's heading.)
    if (arriving) view.focusHeading();
  }, () => {});
}

// The view the address names, and the links between the views: each leads back to where it was
// left (the panel's value, the set of exercises). `left`: the address before it changed.
let practising = null;
function showView(left = null) {
  const hash = window.location.hash;
  const wasPractising = practising;
  practising = isPracticeLink(hash);
  byId('session').hidden = practising;
  byId('explorer').hidden = practising;
  byId('practice').hidden = !practising;
  document.documentElement.classList.toggle('practising', practising);
  const [here, there] = practising
    ? [byId('to-practice'), byId('to-session')]
    : [byId('to-session'), byId('to-practice')];
  here.setAttribute('aria-current', 'page');
  there.removeAttribute('aria-current');
  if (left !== null && wasPractising !== practising) there.setAttribute('href', left || '#');
  if (practising) showPractice(hash, wasPractising === false);
  else showSession();
}

window.addEventListener('hashchange', (event) => showView(new URL(event.oldURL).hash));
showView();
