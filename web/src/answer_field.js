// The answer field under the terminal, for touch screens: the keyboard's own word composition,
// correction and editing happen in a native field, and the finished line is handed over as if
// typed into the terminal (echoed there, ended by Enter). At the final key wait Send, or any
// key or text, ends the wait.
export class AnswerField {
  constructor(form, input, send, currentSession) {
    this.form = form;
    this.input = input;
    this.send = send;
    this.currentSession = currentSession;
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      this.submit();
    });
    // An Enter that arrives as a line break in the text, as some keyboards send it.
    input.addEventListener('beforeinput', (event) => this.beforeInput(event));
    input.addEventListener('keydown', (event) => this.keyDown(event));
  }

  get waitingFor() {
    const session = this.currentSession();
    return session && !session.ended ? session.input.waitingFor : '';
  }

  // Hands over `text` (by default the field's), ended by Enter.
  submit(text = this.input.value) {
    const session = this.currentSession();
    if (!session || session.ended) return;
    this.input.value = '';
    if (this.waitingFor === 'key') session.input.receive('\r');
    else session.input.receive(`${text}\r`);
  }

  beforeInput(event) {
    if (this.waitingFor === 'key') {
      event.preventDefault();
      this.submit('');
      return;
    }
    const breaks = event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph';
    const data = event.data || '';
    if (!breaks && !/[\r\n]/.test(data)) return;
    event.preventDefault();
    const { value, selectionStart, selectionEnd } = this.input;
    const before = value.slice(0, selectionStart);
    const after = value.slice(selectionEnd);
    const lines = data.split(/\r\n|\r|\n/);
    if (breaks) lines.push('');
    // Each line break ends a line; what follows the last stays in the field.
    const rest = lines.pop();
    lines[0] = before + lines[0];
    for (const line of lines) this.submit(line);
    this.input.value = rest + after;
    this.input.setSelectionRange(rest.length, rest.length);
  }

  keyDown(event) {
    const modifier = ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock'];
    if (this.waitingFor === 'key') {
      if (modifier.includes(event.key) || event.isComposing || event.keyCode === 229) return;
      event.preventDefault();
      this.submit('');
      return;
    }
    // A keyboard attached to a tablet: Ctrl-C and Ctrl-D as in the terminal.
    if (event.ctrlKey && !event.altKey && ['c', 'd'].includes(event.key.toLowerCase())) {
      const session = this.currentSession();
      if (!session || session.ended) return;
      const key = event.key.toLowerCase();
      // Ctrl-C on selected text copies it.
      if (key === 'c' && this.input.selectionStart !== this.input.selectionEnd) return;
      const typed = key === 'd' ? `${this.input.value}\x04` : '\x03';
      event.preventDefault();
      this.input.value = '';
      session.input.receive(typed);
    }
  }

  enable(on) {
    this.input.disabled = !on;
    this.send.disabled = !on;
    if (!on) this.input.value = '';
  }
}
