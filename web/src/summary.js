// The line under the terminal that sums up the panel's value, where the panel is below the
// terminal (style.css hides it where the panel is beside it): the value stored, its error and its
// rounding, or the panel's message; its button takes the reader and the focus to the panel.
//
// summaryText is pure (no DOM, no globals); the class only writes into the elements it is given.

import { aroundElement } from './catalogue.js';
import { displayText, isolated } from './display_text.js';
import { distinguishingDigits, longestTypedText, shortNumeral } from './number_line.js';

// The stored value in short: as many digits as set it apart from the typed value (0.1 and
// 0.100000001… in binary32), an infinity's or a NaN's name where it has no exact value, and the
// class's words for an x87 pattern that is no valid encoding (it has no name either).
function storedText(json, say) {
  if (json.exact === null) return json.shortest === '' ? say(`class.${json.class}`) : json.shortest;
  if (json.typed_exact === undefined || json.typed_exact === null) {
    return shortNumeral(json.exact, 17);
  }
  return shortNumeral(json.exact, distinguishingDigits([json.typed_exact, json.exact]));
}

// The line for the exploration `json` (the explorer's JSON object), worded by `say(key, params)`
// (language.js's, or a catalogue's); `stored` what stands for the stored value.
export function summaryText(json, say, stored = storedText(json, say)) {
  if (json.text === undefined) {
    return say('panel.summary.bits', { hex: json.hex, format: json.format, stored });
  }
  // (A long typed text is cut in the line: the panel shows it whole.)
  const typed = isolated(displayText(json.text.trim(), longestTypedText).text);
  if (json.rounding === null) return say('panel.summary.typed_special', { typed, stored });
  const rounding = say(`rounding.${json.rounding}`);
  if (json.error === null) return say('panel.summary.typed_rounded', { typed, stored, rounding });
  const error = shortNumeral(json.error, 3);
  return say('panel.summary.typed', { typed, stored, error, rounding });
}

export class ExplorationSummary {
  // `line` the summary's element, `text` the element of its words, `button` the way to the panel,
  // which calls `reveal`.
  constructor({ line, text, button }, reveal) {
    this.line = line;
    this.text = text;
    button.addEventListener('click', reveal);
  }

  // The stored value in an element of its own: a long one may break anywhere (style.css) rather
  // than leave the punctuation after it alone on a line.
  show(json, say) {
    const stored = this.text.ownerDocument.createElement('span');
    stored.className = 'stored';
    stored.textContent = storedText(json, say);
    this.text.replaceChildren(...aroundElement((stand) => summaryText(json, say, stand), stored));
    this.line.hidden = false;
  }

  // The panel shows a message instead of a value (a refusal): the same words.
  showMessage(message) {
    this.text.textContent = message;
    this.line.hidden = message === '';
  }
}
