// The table of every code of a small format (code_table.js), in a dialog over the page: made for
// a classroom's wall as much as for the screen. Its heading names the format and its constants;
// each row is a code, in order: the code in hexadecimal, its fields S, Exp and T in their colours,
// its class, its exact value and its shortest text. Printed (style.css, @media print), the page
// prints the table alone, black on white, its header row with the format's name and constants
// repeated on every sheet and no row split between two.
//
// Every cell of a code carries data-code, its key in the module's answer; the dialog carries
// data-format.

import { codeTableRows, tableHeading } from './code_table.js';
import { element } from './dom.js';
import { say } from './language.js';

// The classes of the bits of each field (style.css), as the panel's fields section has them.
const fieldClasses = { S: 'text-S', Exp: 'text-Exp', J: 'text-J', T: 'text-T' };

// The heading's line of the format's constants: its fields, p, Emin, Emax and the bias, and its
// special codes.
function constantsLine(format) {
  const heading = tableHeading(format);
  return [
    say('explore.fields', heading.fields),
    say('explore.formats.constants', heading.constants),
    say(heading.special),
  ].join('; ');
}

export class CodeTableDialog {
  // `load(name)`: the module's answer for the format named `name`, or null when the module
  // failed; `refusal(refused)`: the sentence of a refusal of the module.
  constructor({ load, refusal }) {
    this.load = load;
    this.refusal = refusal;
    this.dialog = null;
    this.opener = null;
  }

  // The table of `format` (formats.js) shown, asked for from the button `opener`, which takes the
  // focus back when the dialog closes.
  show(format, opener) {
    const answer = this.load(format.name);
    if (answer === null) return;
    const model = codeTableRows(answer, format);
    this.opener = opener;
    this.dialog?.remove();
    this.dialog = this.build(format, model);
    document.body.append(this.dialog);
    document.documentElement.classList.add('code-table-open');
    this.dialog.showModal();
  }

  build(format, model) {
    const titleId = 'code-table-title';
    const print = element('button', { type: 'button' }, say('panel.codes.print'));
    print.addEventListener('click', () => window.print());
    const close = element('button', { type: 'button' }, say('panel.codes.close'));
    const dialog = element(
      'dialog',
      { class: 'code-table', 'aria-labelledby': titleId, 'data-format': format.name },
      element(
        'div',
        { class: 'code-table-bar' },
        element('h2', { id: titleId }, say('panel.codes.title', { format: format.name })),
        element('p', { class: 'code-table-actions' }, print, ' ', close),
      ),
      element('p', { class: 'code-table-constants' }, constantsLine(format)),
    );
    close.addEventListener('click', () => dialog.close());
    dialog.addEventListener('close', () => {
      document.documentElement.classList.remove('code-table-open');
      dialog.remove();
      if (this.dialog === dialog) this.dialog = null;
      if (this.opener && this.opener.isConnected) this.opener.focus();
    });
    if (model.refused) {
      dialog.append(element('p', {}, this.refusal(model.refused)));
      return dialog;
    }
    // (A box that scrolls sideways on a phone: a stop of the keyboard's, so that it can scroll.)
    dialog.append(element('div', {
      class: 'code-table-box',
      role: 'region',
      tabindex: '0',
      'aria-labelledby': titleId,
    }, this.table(format, model.rows)));
    return dialog;
  }

  table(format, rows) {
    const columns = [
      say('panel.codes.code'),
      ...format.fields.map(({ field }) => field),
      say('panel.rows.class'),
      say('panel.rows.exact'),
      say('panel.rows.shortest'),
    ];
    // The first header row names the format: printed, it heads every sheet.
    const title = element('tr', { class: 'code-table-print-title' }, element(
      'th',
      { colspan: String(columns.length), scope: 'colgroup' },
      element('strong', {}, say('panel.codes.title', { format: format.name })),
      ` (${constantsLine(format)})`,
    ));
    const head = element('thead', {}, title, element('tr', {}, ...columns.map((column) =>
      element('th', { scope: 'col' }, column))));
    const body = element('tbody', {}, ...rows.map((row) => element(
      'tr',
      { 'data-class': row.class },
      element('th', { scope: 'row', 'data-code': 'hex' }, row.hex),
      ...row.fields.map(({ field, bits }) =>
        element('td', { class: `bit-string ${fieldClasses[field]}`, 'data-code': field }, bits)),
      element('td', { 'data-code': 'class', 'data-value': row.class }, say(`class.${row.class}`)),
      this.exactCell(row),
      element('td', { 'data-code': 'shortest' }, row.shortest),
    )));
    return element('table', {}, head, body);
  }

  exactCell(row) {
    const cell = element('td', { 'data-code': 'exact' });
    if (row.exact === null) {
      cell.classList.add('none');
      cell.textContent = say('explore.none');
    } else {
      cell.textContent = row.exact;
    }
    return cell;
  }
}
