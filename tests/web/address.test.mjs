// The panel's address (web/src/address.js): what an address asks for, what it refuses, and texts
// written into an address that read back the same.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { longestInput, readAddress, writeAddress } from '../../web/src/address.js';

const formats = ['binary16', 'bfloat16', 'binary32', 'binary64', 'binary128'];
const read = (hash) => readAddress(hash, formats);
const addressKeys = 'format, value, bits';
const formatList = formats.join(', ');

describe('reading', () => {
  const cases = [
    ['', null],
    ['#', null],
    // A format alone: the panel shows its example in it.
    ['#format=binary32', { format: 'binary32' }],
    ['#format=binary32&', { format: 'binary32' }],
    ['#format=binary32&value=0.1', { format: 'binary32', value: '0.1' }],
    // A "+" is a plus, in an exponent and as a sign.
    ['#format=binary64&value=1e+300', { format: 'binary64', value: '1e+300' }],
    ['#value=+0.5', { format: 'binary64', value: '+0.5' }],
    ['#value=%2B1e-310', { format: 'binary64', value: '+1e-310' }],
    ['#value=1%20000', { format: 'binary64', value: '1 000' }],
    ['#bits=0x3C00&format=binary16', { format: 'binary16', bits: '0x3C00' }],
    ['#format=binary32&&value=2&', { format: 'binary32', value: '2' }],
    ['#value', { format: 'binary64', value: '' }],
    ['#value=a=b', { format: 'binary64', value: 'a=b' }],
    ['#value=%C8%99%E2%80%AE', { format: 'binary64', value: 'ș\u202e' }],
    ['#%66ormat=binary16&value=1', { format: 'binary16', value: '1' }],
  ];
  for (const [hash, want] of cases) {
    test(hash === '' ? '(no address)' : hash, () => assert.deepEqual(read(hash), want));
  }
});

describe('refusals', () => {
  const cases = [
    ['#format=binary32&format=binary64&value=1', { key: 'repeated', name: 'format' }],
    ['#value=1&value=2', { key: 'repeated', name: 'value' }],
    ['#format=binary32&colour=red', { key: 'unknown_key', name: 'colour', known: addressKeys }],
    ['#Format=binary32', { key: 'unknown_key', name: 'Format', known: addressKeys }],
    ['#format=binary8&value=1', { key: 'unknown_format', format: 'binary8', known: formatList }],
    ['#value=1&bits=0x1', { key: 'both' }],
    ['#format=binary64&bits=0x12g4', { key: 'bits' }],
    ['#bits=3c00', { key: 'bits' }],
    ['#value=%E2%80', { key: 'encoding' }],
    ['#value=50%', { key: 'encoding' }],
    ['#va%lue=1', { key: 'encoding' }],
  ];
  for (const [hash, refusal] of cases) {
    test(hash, () => assert.deepEqual(read(hash), { refusal }));
  }

  test("the length refused is the value's, in characters, not the address's", () => {
    // Each "ș" takes six characters of the address ("%C8%99").
    const fits = 'ș'.repeat(longestInput);
    assert.deepEqual(read(`#format=binary32&value=${encodeURIComponent(fits)}`),
      { format: 'binary32', value: fits });
    const over = `1${'0'.repeat(longestInput)}`;
    assert.deepEqual(read(`#format=binary32&value=${over}`), {
      refusal: { key: 'too_long', name: 'value', length: longestInput + 1, limit: longestInput },
    });
    assert.equal(read(`#bits=0x${'f'.repeat(longestInput)}`).refusal.length, longestInput + 2);
  });
});

describe('writing reads back', () => {
  const texts = [
    '0.1', '1e+300', '+0.5', '-2.5e-3', ' 1 ', 'a b', '100%', '%41', 'a&value=2', 'x=y', '#1',
    '+', '++1', 'ș ț Ș Ț ă î', '数', '😀', '\u202e1\u2066', '\u061c\u200f', '', '\t\n', '?/:@',
  ];
  for (const value of texts) {
    test(JSON.stringify(value), () => {
      const address = writeAddress({ format: 'binary32', value });
      assert.deepEqual(read(address), { format: 'binary32', value });
      const written = address.slice('#format=binary32&value='.length);
      assert.doesNotMatch(written, /[ #&=\u202e]|%(?![0-9A-F]{2})/u, `written as ${written}`);
    });
  }

  test('bits, a readable plus, and a text no address can hold', () => {
    assert.equal(writeAddress({ format: 'binary16', bits: '0x3c00' }),
      '#format=binary16&bits=0x3c00');
    assert.equal(writeAddress({ format: 'binary64', value: '1e+300' }),
      '#format=binary64&value=1e+300');
    assert.equal(writeAddress({ format: 'binary64', value: '\ud800' }), null);
  });
});

// Names the explorer takes without listing them: its aliases and formats of one's own, as the
// panel asks the module (here a stand-in that takes "e4m3" and the eXmY names).
describe('formats the module takes without listing them', () => {
  const listed = ['binary64', 'float8_e4m3fn', 'x87'];
  const accepts = (name) => name === 'e4m3' || /^e\d+m\d+(b-?\d+)?$/.test(name);
  const readMore = (hash) => readAddress(hash, listed, accepts);

  const cases = [
    ['#format=e4m3&value=300', { format: 'e4m3', value: '300' }],
    ['#format=x87&value=0.1', { format: 'x87', value: '0.1' }],
    ['#format=e5m4b3&value=1', { format: 'e5m4b3', value: '1' }],
    ['#format=e5m4b-3&bits=0x3ff', { format: 'e5m4b-3', bits: '0x3ff' }],
    ['#format=e4m4x&value=1', {
      refusal: { key: 'unknown_format', format: 'e4m4x', known: listed.join(', ') },
    }],
  ];
  for (const [hash, want] of cases) {
    test(hash, () => assert.deepEqual(readMore(hash), want));
  }

  test('without the predicate only the listed names are taken', () => {
    assert.equal(readAddress('#format=e5m4&value=1', listed).refusal.key, 'unknown_format');
  });

  test('the address written for a format and a value or bits reads back to them', () => {
    const requests = [
      { format: 'float8_e4m3fn', value: '464' },
      { format: 'x87', value: '0.1' },
      { format: 'x87', bits: '0x3ffbcccccccccccccccd' },
      { format: 'e5m4b3', value: '1' },
      { format: 'e5m4b-3', value: '-0.5e+1' },
      { format: 'e2m1', bits: '0x7' },
    ];
    for (const request of requests) {
      assert.deepEqual(readMore(writeAddress(request)), request, JSON.stringify(request));
    }
  });
});
