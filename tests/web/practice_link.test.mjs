// The practice view's link (web/src/practice_link.js): which addresses are practice links, the
// request each one hands the module, and links written from a request that read back to it.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { readAddress } from '../../web/src/address.js';
import {
  isPracticeLink,
  readPracticeLink,
  writePracticeLink,
} from '../../web/src/practice_link.js';

describe('reading', () => {
  const cases = [
    // Not practice links: the explorer panel's addresses, or none.
    ['', null],
    ['#format=binary32&value=0.1', null],
    ['#practiced=encode', null],
    // The kind's part is the request's "kind"; the other parts are handed on as they are, in
    // their order, for the module to take or refuse.
    ['#practice=encode&format=binary32&level=2&seed=2026&count=10',
      { query: 'kind=encode&format=binary32&level=2&seed=2026&count=10' }],
    ['#count=3&practice=limits', { query: 'count=3&kind=limits' }],
    ['#practice', { query: '' }],
    ['#practice=&format=binary16', { query: 'format=binary16' }],
    ['#practice=encode&&level=3&', { query: 'kind=encode&level=3' }],
    ['#practice=encode&level=4&colour=red&seed', { query: 'kind=encode&level=4&colour=red&seed' }],
    ['#practice=encode&practice=decode', { query: 'kind=encode&kind=decode' }],
    // Percent-encoding undone; "+" stays a plus.
    ['#%70ractice=decode&format=binary%332', { query: 'kind=decode&format=binary32' }],
    ['#practice=encode&seed=+7', { query: 'kind=encode&seed=+7' }],
    ['#practice=%C8%99', { query: 'kind=ș' }],
    // Text that cannot be decoded, or an "&" encoded into a part.
    ['#practice=encode&seed=%zz', { refusal: { key: 'encoding' } }],
    ['#practice=%C8', { refusal: { key: 'encoding' } }],
    ['#practice=encode%26count%3D5', { refusal: { key: 'encoding' } }],
  ];
  for (const [hash, want] of cases) {
    test(hash === '' ? '(no address)' : hash, () => {
      assert.equal(isPracticeLink(hash), want !== null);
      assert.deepEqual(readPracticeLink(hash), want);
    });
  }

  test("a practice link is none of the explorer panel's addresses", () => {
    const formats = ['binary16', 'binary32'];
    assert.equal(readAddress('#practice=encode&format=binary32', formats), null);
    assert.equal(readAddress('#format=binary16&practice', formats), null);
  });
});

describe('writing', () => {
  const cases = [
    [{ kind: 'encode', format: 'binary32', level: 2, seed: '2026', count: 10 },
      '#practice=encode&format=binary32&level=2&seed=2026&count=10'],
    [{ kind: 'mixed', format: 'binary16', level: 1, seed: '18446744073709551615', count: 100 },
      '#practice=mixed&format=binary16&level=1&seed=18446744073709551615&count=100'],
    [{ kind: '', format: 'bfloat16', seed: '' }, '#practice&format=bfloat16'],
    [{}, '#practice'],
    [{ kind: 'a&b=c', seed: ' 7' }, '#practice=a%26b%3Dc&seed=%207'],
  ];
  for (const [request, want] of cases) {
    test(want, () => assert.equal(writePracticeLink(request), want));
  }

  test('a link written reads back to the request', () => {
    const request = { kind: 'rounding', format: 'binary128', level: 3, seed: '0', count: 1 };
    assert.deepEqual(readPracticeLink(writePracticeLink(request)),
      { query: 'kind=rounding&format=binary128&level=3&seed=0&count=1' });
  });

  test('a text no address can hold', () => {
    assert.equal(writePracticeLink({ kind: 'encode', seed: '\ud800' }), null);
  });
});
