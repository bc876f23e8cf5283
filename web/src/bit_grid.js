// The bits of a pattern as a group of toggles, sign bit first, grouped in bytes and coloured by
// field; Left and Right (and Home, End) move among them, Tab walks through them all.

import { element } from './dom.js';

// `binary`: the pattern's digits, sign bit first. `fieldOf(position)`: 'S', 'Exp' or 'T' of the bit
// at `position` (0 for the sign bit). `words`: {group, name(value, index, field), title(index,
// field)}. `onToggle(position)`: a bit was pressed.
export function bitGrid(binary, fieldOf, words, onToggle) {
  const width = binary.length;
  const group = element('div', {
    class: 'bits',
    role: 'group',
    'aria-label': words.group,
    'data-field': 'binary',
    'data-value': binary,
  });
  const bits = [];
  let byte = null;
  for (let position = 0; position < width; ++position) {
    if (position % 8 === 0) {
      byte = element('span', { class: 'byte' });
      group.append(byte);
    }
    const index = width - 1 - position;
    const field = fieldOf(position);
    const set = binary[position] === '1';
    const bit = element(
      'button',
      {
        type: 'button',
        class: `bit field-${field}`,
        'aria-pressed': String(set),
        // A bit's name starts with what it shows, as its label must hold its visible text.
        'aria-label': words.name(set ? '1' : '0', index, field),
        title: words.title(index, field),
        'data-focus-key': `bit-${index}`,
        'data-bit': String(index),
      },
      set ? '1' : '0',
    );
    bit.addEventListener('click', () => onToggle(position));
    bits.push(bit);
    byte.append(bit);
  }
  group.addEventListener('keydown', (event) => moveAmongBits(event, bits));
  return group;
}

function moveAmongBits(event, bits) {
  const at = bits.indexOf(document.activeElement);
  if (at < 0) return;
  const targets = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: bits.length - 1 };
  if (!(event.key in targets)) return;
  const target = bits[Math.min(Math.max(targets[event.key], 0), bits.length - 1)];
  event.preventDefault();
  target.focus();
}

// The pattern `binary` with the bit at `position` flipped, as "0x" and hexadecimal digits.
export function toggledBits(binary, position) {
  const flipped = binary.slice(0, position) + (binary[position] === '1' ? '0' : '1') +
    binary.slice(position + 1);
  return `0x${BigInt(`0b${flipped}`).toString(16).padStart(binary.length / 4, '0')}`;
}
