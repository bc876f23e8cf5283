// The page's speed on a phone: headless Chromium (Debian's /usr/bin/chromium, driven by
// playwright-core from web/node_modules) emulating a phone's screen and touch, its CPU slowed down
// THROTTLE times, opens each page in a fresh browser context (nothing cached) RUNS times, after
// a first run left out, and prints the medians and maxima of
//   - the first prompt: from navigation to the dialogue's first prompt on the screen (the session
//     waits for its line, and the terminal has drawn what it was given), for the site served over
//     HTTP and for the one-file page opened from disk; beside it, when the explorer panel was
//     ready and when it had drawn its first exploration;
//   - each exploration of a table of inputs per format, the longest ones included, the panel's
//     entry scrolled into view: from the entry's submission (Explore pressed) to the panel drawn
//     and laid out (after the next frame), and the module's share of it (the panel's
//     data-module-ms: the explorer's calls, their inputs and answers copied);
//   - the same explorations with the Working section open: from the submission to the panel
//     drawn, and to the working shown and laid out (it is asked for once the page is idle), and
//     the module's time for the working (the panel's data-working-ms);
// and what a browser loads at first and what the practice view loads when first shown, gzipped
// (as .ci/web counts them), and the one-file page gzipped.
//
//   node bench/page_speed.mjs [--site build-web/site] [--runs 7] [--throttle 4]
//        [--profile FILE]
//
// --profile writes a CPU profile of the first measured run's site load (up to its first prompt
// and the panel's first exploration), which Chromium's DevTools open. A benchmark, not a test: it
// checks nothing, and its figures depend on the machine and on what else runs on it.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {
  launchChromium,
  parseArguments,
  phoneViewport,
  serve,
} from '../tests/e2e/browser_support.mjs';

const options = parseArguments(
  { site: 'build-web/site', runs: '7', throttle: '4', profile: null },
  ['runs', 'throttle'],
);
const runs = Number(options.runs);
const throttle = Number(options.throttle);
if (!(runs >= 1) || !(throttle >= 1)) throw new Error('--runs and --throttle take numbers >= 1');

const phone = { viewport: phoneViewport, isMobile: true, hasTouch: true };

// 2^-16495, half the smallest binary128 subnormal, written out exactly: 16495 digits after the
// point, the last 11530 of them those of 5^16495. The longest value text the table types.
function halfSmallestBinary128() {
  const digits = (5n ** 16495n).toString();
  return `0.${'0'.repeat(16495 - digits.length)}${digits}`;
}

const explorations = [
  ['binary16', '0.1'],
  ['binary16', '0x0001'],
  ['bfloat16', '0.1'],
  ['bfloat16', '0x0001'],
  ['binary32', '0.1'],
  ['binary32', '0x00000001'],
  ['binary64', '0.1'],
  ['binary64', '0x0000000000000001'],
  ['binary64', '1e308'],
  ['binary128', '0.1'],
  ['binary128', '1.1'],
  ['binary128', `0x${'0'.repeat(31)}1`],
  ['binary128', halfSmallestBinary128()],
];
const label = ([format, input]) =>
  `${format} ${input.length > 24 ? `${input.slice(0, 12)}… (${input.length} characters)` : input}`;

// Runs in the page before its scripts: notes (performance.now(), from navigation) when the session
// first waits for a line and when that prompt is on the screen, and when the panel is ready and
// has drawn its first exploration, and then tells them on the console. (A wait that polls the page
// would take the page's own time while it starts.)
function watchStartUp() {
  const times = {};
  const afterFrame = (then) => requestAnimationFrame(() => setTimeout(then, 0));
  const tellWhenDone = () => {
    if (times.prompt !== undefined && times.panelDrawn !== undefined) {
      console.debug(`repr-speed ${JSON.stringify(times)}`);
    }
  };
  const note = (name) => {
    times[name] = performance.now();
    tellWhenDone();
  };
  let waiting = false;
  let drawn = false;
  new MutationObserver(() => {
    const session = document.getElementById('session');
    const panel = document.getElementById('explorer');
    if (!waiting && session && session.dataset.waitingFor === 'line') {
      waiting = true;
      times.waiting = performance.now();
      // The terminal parses what it is given later: an empty write's callback comes after it.
      window.reprTerminal.write('', () => afterFrame(() => note('prompt')));
    }
    if (times.panelReady === undefined && panel && panel.dataset.ready === 'true') {
      times.panelReady = performance.now();
    }
    if (!drawn && panel && Number(panel.dataset.renders || 0) > 0) {
      drawn = true;
      afterFrame(() => note('panelDrawn'));
    }
  }).observe(document, { subtree: true, attributes: true, childList: true });
}

// Milliseconds from the entry's submission to the panel drawn and laid out after the next frame,
// and the module's share of them: {total, module}. Runs in the page.
function timeExploration([format, input]) {
  const select = document.getElementById('explore-format');
  select.value = format;
  document.getElementById('explore-input').value = input;
  const panel = document.getElementById('explorer');
  const before = Number(panel.dataset.renders);
  const started = performance.now();
  document.querySelector('.explore-entry').requestSubmit();
  return new Promise((resolve, reject) => {
    requestAnimationFrame(() =>
      setTimeout(() => {
        const drawn = Number(panel.dataset.renders) === before + 1;
        if (drawn && document.getElementById('explore-result').childElementCount > 0) {
          resolve({ total: performance.now() - started, module: Number(panel.dataset.moduleMs) });
        } else {
          reject(new Error(`${format} ${input.slice(0, 20)}: ${panel.textContent.slice(0, 200)}`));
        }
      }, 0));
  });
}

// With the Working section open: milliseconds from the entry's submission to the panel drawn,
// and to the working shown and laid out, and the module's time for the working: {total, working,
// module}. Runs in the page.
function timeWithWorking([format, input]) {
  const select = document.getElementById('explore-format');
  select.value = format;
  document.getElementById('explore-input').value = input;
  const panel = document.getElementById('explorer');
  const before = Number(panel.dataset.renders);
  const started = performance.now();
  document.querySelector('.explore-entry').requestSubmit();
  const afterFrame = (then) => requestAnimationFrame(() => setTimeout(then, 0));
  return new Promise((resolve, reject) => {
    afterFrame(() => {
      const total = performance.now() - started;
      if (Number(panel.dataset.renders) !== before + 1) {
        reject(new Error(`${format} ${input.slice(0, 20)}: ${panel.textContent.slice(0, 200)}`));
        return;
      }
      // (The working comes when the page is idle: a look at each frame finds it.)
      const look = () => {
        if (document.querySelector('.working').dataset.workingState !== 'shown') {
          requestAnimationFrame(look);
          return;
        }
        afterFrame(() => resolve({
          total,
          working: performance.now() - started,
          module: Number(panel.dataset.workingMs),
        }));
      };
      look();
    });
  });
}

async function openPhonePage(browser, url, profile) {
  const context = await browser.newContext(phone);
  await context.addInitScript(watchStartUp);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  if (profile) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.start');
  }
  const told = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${url}: no first prompt in 60 s`)), 60000);
    page.on('console', (message) => {
      const [word, json] = message.text().split(' ');
      if (word !== 'repr-speed') return;
      clearTimeout(timer);
      resolve(JSON.parse(json));
    });
  });
  await page.goto(url);
  const times = await told;
  if (profile) {
    const { profile: cpu } = await cdp.send('Profiler.stop');
    fs.writeFileSync(profile, JSON.stringify(cpu));
  }
  return { context, page, times };
}

async function measureRun(browser, siteUrl, oneFileUrl, profile) {
  const site = await openPhonePage(browser, siteUrl, profile);
  // The reader who presses Explore has the panel's entry on the screen.
  await site.page.evaluate(() => document.getElementById('explore-input').scrollIntoView());
  const explored = [];
  for (const exploration of explorations) {
    explored.push(await site.page.evaluate(timeExploration, exploration));
  }
  // The Working section opened, and the explorations again.
  await site.page.click('.working button[aria-controls="working-body"]');
  await site.page.waitForFunction(() =>
    document.querySelector('.working').dataset.workingState === 'shown');
  await site.page.evaluate(() => document.getElementById('explore-input').scrollIntoView());
  const worked = [];
  for (const exploration of explorations) {
    worked.push(await site.page.evaluate(timeWithWorking, exploration));
  }
  await site.context.close();
  const oneFile = await openPhonePage(browser, oneFileUrl, null);
  await oneFile.context.close();
  return { site: site.times, oneFile: oneFile.times, explored, worked };
}

// What a browser loads over HTTP at first (every file but the one-file page, the licence and the
// practice view's script and module), what the practice view loads when first shown, and the
// one-file page, gzipped at -9 as .ci/web counts them.
function gzippedSizes() {
  const gzipped = (name) => {
    const run = spawnSync('gzip', ['-9c', path.join(options.site, name)], { maxBuffer: 1 << 26 });
    if (run.status !== 0) throw new Error(`gzip ${name}: ${run.stderr}`);
    return run.stdout.length;
  };
  const notLoaded = ['repr.html', 'LICENSE.txt'];
  const practice = ['practice.js', 'practice.wasm'];
  const first = fs.readdirSync(options.site)
    .filter((name) => !notLoaded.includes(name) && !practice.includes(name));
  const sum = (names) => names.reduce((total, name) => total + gzipped(name), 0);
  return { first: sum(first), practice: sum(practice), oneFile: gzipped('repr.html') };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const row = (name, values) =>
  `| ${name} | ${median(values).toFixed(0)} | ${Math.max(...values).toFixed(0)} |`;

async function main() {
  const server = await serve(options.site);
  const siteUrl = `http://127.0.0.1:${server.address().port}/`;
  const oneFileUrl = `file://${path.join(options.site, 'repr.html')}`;
  const browser = await launchChromium();
  const results = [];
  try {
    // A first run whose figures are left out: a browser just started loads its own files, fonts
    // and code for a while, which a reader's browser has long done.
    await measureRun(browser, siteUrl, oneFileUrl, null);
    for (let run = 0; run < runs; ++run) {
      results.push(await measureRun(browser, siteUrl, oneFileUrl, run === 0 && options.profile));
      process.stderr.write(`run ${run + 1} of ${runs}\n`);
    }
  } finally {
    await browser.close();
    server.close();
  }
  const sizes = gzippedSizes();
  const lines = [
    `Phone (${phoneViewport.width}x${phoneViewport.height}, touch), CPU slowed ${throttle} ` +
      `times, ${runs} runs; milliseconds from`,
    'navigation (start-up) or from the submission (explorations).',
    '',
    '| Start-up | Median | Maximum |',
    '|---|--:|--:|',
  ];
  for (const [name, key] of [['site', 'site'], ['one-file page', 'oneFile']]) {
    lines.push(row(`${name}: first prompt on the screen`, results.map((r) => r[key].prompt)));
    lines.push(row(`${name}: session waits for its line`, results.map((r) => r[key].waiting)));
    lines.push(row(`${name}: panel ready`, results.map((r) => r[key].panelReady)));
    lines.push(row(`${name}: panel's first exploration drawn`,
      results.map((r) => r[key].panelDrawn)));
  }
  lines.push('', '| Exploration (site) | Median | Maximum | The module\'s share, median |',
    '|---|--:|--:|--:|');
  explorations.forEach((exploration, i) => {
    const explored = results.map((r) => r.explored[i]);
    const module = median(explored.map((time) => time.module)).toFixed(1);
    lines.push(`${row(label(exploration), explored.map((time) => time.total))} ${module} |`);
  });
  lines.push('', '| With the Working section open (site) | Drawn, median | Maximum | ' +
    'The working shown, median | Maximum | The module\'s time for it, median |',
  '|---|--:|--:|--:|--:|--:|');
  explorations.forEach((exploration, i) => {
    const worked = results.map((r) => r.worked[i]);
    const drawn = worked.map((time) => time.total);
    const shown = worked.map((time) => time.working);
    const module = median(worked.map((time) => time.module)).toFixed(1);
    lines.push(`| ${label(exploration)} | ${median(drawn).toFixed(0)} | ` +
      `${Math.max(...drawn).toFixed(0)} | ${median(shown).toFixed(0)} | ` +
      `${Math.max(...shown).toFixed(0)} | ${module} |`);
  });
  lines.push('', `What a browser loads at first, gzipped: ${sizes.first} bytes; the practice ` +
    `view when first shown: ${sizes.practice} bytes; the one-file page gzipped: ` +
    `${sizes.oneFile} bytes.`);
  console.log(lines.join('\n'));
}

await main();
