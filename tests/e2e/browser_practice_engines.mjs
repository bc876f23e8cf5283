// The practice view in another engine than Chromium, checked against repr-practice:
//
//   node tests/e2e/browser_practice_engines.mjs --site build-web/site --engine firefox|webkit
//        --practice build/repr-practice --explore build/repr-explore
//
// (WebKitGTK needs a display: xvfb-run. See openEngine in browser_support.mjs for how each engine
// is driven; browser_practice.mjs checks the view at length in Chromium.)
// - A practice link's sheet, downloaded in English and in Romanian, is repr-practice --sheet's,
//   byte for byte.
// - The golden session's answers typed into the fields from the keyboard, line by line as at a
//   terminal (right and wrong answers, a refused one, "?"): each field's data-verdict and the score
//   are those of repr-practice's results for the same lines, and the results file downloaded is
//   its file, byte for byte, in English and, after the switch, in Romanian.
// - 0.1 in binary32 answered right and wrong, with answers from repr-practice --key: field by
//   field with Enter, and a whole exercise typed with Tab between the fields and checked with its
//   Check button; T given as the bits cut off is wrong, said so with the right answer, and offers
//   the rounding's step, which Shift+Tab and Enter open and whose quantities are repr-explore
//   --steps's; the verdicts, the score and the results file are repr-practice's.
// Needs web/node_modules and the engine's Debian package.
import {
  CheckReport,
  openEngine,
  parseArguments,
  serve,
} from './browser_support.mjs';
import {
  answer,
  checkedPast,
  checks,
  compareBytes,
  cutTenthFaults,
  fieldState,
  focus,
  focusedId,
  golden,
  goldenSet,
  hintFaults,
  keyAnswers,
  practiceOptions,
  practiceResults,
  runTool,
  settled,
  shownVerdicts,
  tenthCut,
  tenthSet,
  typeAnswer,
  verdictFaults,
} from './practice_support.mjs';

const options = parseArguments({
  site: 'build-web/site',
  practice: 'build/repr-practice',
  explore: 'build/repr-explore',
  engine: 'firefox',
}, ['engine']);

let page = null;
let address = null;

// The page on the practice link `hash`, loaded afresh (the view keeps the answers of a set while
// the page lives), in English.
async function openPractice(hash) {
  await page.goto('about:blank');
  await page.goto(`${address}#${hash}`);
  await settled(page);
  await chooseLanguage('en');
}

// The page's language, as its switch at the top chooses it (the language is kept between loads).
const chooseLanguage = (language) => page.evaluate((chosen) => {
  const choice = document.getElementById('language');
  if (choice.value === chosen) return;
  choice.value = chosen;
  choice.dispatchEvent(new Event('change', { bubbles: true }));
}, language);

// The text the link `selector` downloads, against repr-practice's `wanted` file.
async function downloadFaults(selector, where, wanted) {
  const faults = [];
  const got = await page.download(selector);
  compareBytes(faults, where, got.bytes, wanted.bytes);
  if (got.name !== wanted.name) faults.push(`${where} is named ${got.name}, not ${wanted.name}`);
  return faults;
}

// The results of the set `hash` answered with `lines` (as typed into the page): its verdicts and
// score against repr-practice's English results, and its results file in either language.
async function resultsFaults(hash, lines) {
  const faults = await verdictFaults(page, practiceResults(options.practice, hash, lines,
    'en').bytes);
  for (const language of ['en', 'ro']) {
    await chooseLanguage(language);
    faults.push(...await downloadFaults('#practice-results', `the ${language} results`,
      practiceResults(options.practice, hash, lines, language)));
  }
  return faults;
}

async function sheets() {
  const faults = [];
  for (const hash of [tenthSet, goldenSet]) {
    await openPractice(hash);
    const [kind, format, level, seed] = practiceOptions(hash).filter((_, i) => i % 2 === 1);
    for (const language of ['en', 'ro']) {
      await chooseLanguage(language);
      faults.push(...await downloadFaults('#practice-sheet', `${format}'s ${language} sheet`, {
        name: `repr-practice-${kind}-${format}-${level}-${seed}-sheet.txt`,
        bytes: runTool(options.practice, [...practiceOptions(hash), '--sheet', '--lang', language]),
      }));
    }
  }
  return faults;
}

// The golden session's lines typed into the field that has the focus, each followed by Enter.
async function goldenSession() {
  await openPractice(goldenSet);
  const lines = golden('session.input').toString('utf8').split('\n').slice(0, -1);
  await focus(page, 'answer-1-S');
  for (const line of lines) await typeAnswer(page, line);
  return resultsFaults(goldenSet, lines);
}

// One bit or hexadecimal digit of an answer changed, for a wrong one.
function spoiled(text) {
  const last = text.at(-1);
  const other = last === '0' || last === '1'
    ? String(1 - Number(last))
    : ((parseInt(last, 16) + 1) % 16).toString(16);
  return text.slice(0, -1) + other;
}

async function tenthAnswered() {
  const faults = [];
  await openPractice(tenthSet);
  const key = keyAnswers(options.practice, tenthSet);
  // Exercise 1, 0.1, field by field: T the bits cut off.
  const [S, Exp, T, hex] = key[0];
  await answer(page, 1, 'S', S);
  await answer(page, 1, 'Exp', Exp);
  await answer(page, 1, 'T', tenthCut);
  faults.push(...cutTenthFaults(await fieldState(page, 1, 'T'), T));
  // The focus has gone on to the hexadecimal: back to T's hint, which Enter opens.
  await page.press('Shift+Tab');
  const toggle = await page.evaluate(() =>
    document.activeElement.matches('#answer-1-T ~ .hint-slot .hint-toggle'));
  if (!toggle) faults.push(`Shift+Tab went to "${await focusedId(page)}", not T's hint`);
  await page.press('Enter');
  faults.push(...await hintFaults(page, options.explore, 1, 'T', 'binary32', '0.1',
    ['kept', 'guard', 'sticky', 'decision', 'rounded']));
  const decision = await page.evaluate(() =>
    document.querySelector('#hint-1-T [data-working="decision"]')?.dataset.value);
  if (decision !== 'up') faults.push(`the hint's decision is ${decision}`);
  await answer(page, 1, 'hex', hex);
  // Exercise 2 typed whole, Tab from field to field and to its Check button: the sign and the
  // hexadecimal wrong.
  const second = [spoiled(key[1][0]), key[1][1], key[1][2], spoiled(key[1][3])];
  await focus(page, 'answer-2-S');
  for (const text of second) {
    await page.type(text);
    await page.press('Tab');
  }
  const onCheck = await page.evaluate(() =>
    document.activeElement.matches('#exercise-2 + form .check button'));
  if (!onCheck) faults.push(`Tab from exercise 2's hex went to "${await focusedId(page)}"`);
  const before = await checks(page);
  await page.press('Enter');
  // (Each field typed in is checked, one after the other.)
  await checkedPast(page, before + second.length - 1);
  // Exercise 3's sign, right: the results reach it.
  await answer(page, 3, 'S', key[2][0]);
  const wanted = [
    ['right', 'right', 'wrong', 'right'],
    ['wrong', 'right', 'right', 'wrong'],
    ['right', null, null, null],
  ];
  const shown = (await shownVerdicts(page)).slice(0, wanted.length);
  if (JSON.stringify(shown) !== JSON.stringify(wanted)) {
    faults.push(`the verdicts are ${JSON.stringify(shown)}, not ${JSON.stringify(wanted)}`);
  }
  const lines = [S, Exp, tenthCut, hex, ...second, key[2][0]];
  faults.push(...await resultsFaults(tenthSet, lines));
  return faults;
}

async function main() {
  const server = await serve(options.site);
  address = `http://127.0.0.1:${server.address().port}/`;
  const launched = Date.now();
  const browser = await openEngine(options.engine, { width: 1100, height: 760 });
  console.log(`${options.engine} started in ${Date.now() - launched} ms`);
  page = browser.page;
  const results = new CheckReport();
  try {
    await results.run('a practice link\'s sheet is repr-practice --sheet\'s, in both languages',
      sheets);
    await results.run('the golden session typed in: repr-practice\'s verdicts, score and ' +
      'results file, in both languages', goldenSession);
    await results.run('0.1 in binary32 answered right and wrong, field by field and with Check: ' +
      'the cut-off T and its rounding hint, repr-practice\'s verdicts, score and results',
    tenthAnswered);
  } finally {
    await browser.close();
    server.close();
  }
  results.finish();
}

await main();
