// The practice view's address: a link that gives everyone who follows it the same exercises,
//   #practice=encode&format=binary32&level=2&seed=2026&count=10
// The part "practice" names the kind of exercise (encode, decode, neighbours, rounding, limits or
// mixed); the others are the format, the level, the seed and how many exercises. Any part may be
// left out, "#practice" alone included: the module's defaults stand for it. An address without a
// part named "practice" is the explorer panel's (address.js).
//
// The page decides nothing about a request: it hands the module (repr_practice_json) the link's
// parts as its request, "kind=encode&format=binary32&...", and the module takes it or says why
// not (an unknown kind, a level out of range...). The page only undoes the link's percent-encoding.
//
// Pure: no DOM, no globals.

export const kindPart = 'practice';
// The parts of a request, in the order the link is written.
export const requestParts = Object.freeze(['kind', 'format', 'level', 'seed', 'count']);

function decoded(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return null;
  }
}

// The address's parts as [name, value or null (no "=")], names and values decoded; null where a
// "%" is not followed by two hexadecimal digits, the bytes are not UTF-8, or an "&" was encoded
// into a part (it would split the request's part in two).
function parts(hash) {
  const text = hash.startsWith('#') ? hash.slice(1) : hash;
  const read = [];
  for (const part of text.split('&')) {
    if (part === '') continue;
    const equals = part.indexOf('=');
    const name = decoded(equals < 0 ? part : part.slice(0, equals));
    const value = equals < 0 ? null : decoded(part.slice(equals + 1));
    if (name === null || (equals >= 0 && value === null)) return null;
    if (name.includes('&') || (value ?? '').includes('&')) return null;
    read.push([name, value]);
  }
  return read;
}

// Whether the address is a practice link (a part named "practice"; its encoding is not judged).
export function isPracticeLink(hash) {
  const text = hash.startsWith('#') ? hash.slice(1) : hash;
  return text.split('&').some((part) => {
    const equals = part.indexOf('=');
    return decoded(equals < 0 ? part : part.slice(0, equals)) === kindPart;
  });
}

// The request of a practice link, as the module reads it: {query: "kind=encode&format=..."}, or
// {refusal: {key: 'encoding'}} when the link's text cannot be decoded; null when the address is
// not a practice link. The kind's part is named "kind" in the request; given without a value
// ("#practice"), it is left to the module's default.
export function readPracticeLink(hash) {
  if (!isPracticeLink(hash)) return null;
  const read = parts(hash);
  if (read === null) return { refusal: { key: 'encoding' } };
  const query = [];
  for (const [name, value] of read) {
    if (name === kindPart && (value === null || value === '')) continue;
    const requestName = name === kindPart ? 'kind' : name;
    query.push(value === null ? requestName : `${requestName}=${value}`);
  }
  return { query: query.join('&') };
}

// The link of a request {kind, format, level, seed, count} (the module's normalised request, or
// the view's form), its parts percent-encoded; a part left out (undefined or '') is not written.
// Null for a text with a lone surrogate, which no address can hold.
export function writePracticeLink(request) {
  const written = [];
  for (const name of requestParts) {
    const value = request[name];
    if (value === undefined || value === null || value === '') continue;
    const linkName = name === 'kind' ? kindPart : name;
    try {
      written.push(`${linkName}=${encodeURIComponent(String(value))}`);
    } catch {
      return null;
    }
  }
  if (written.length === 0 || !written[0].startsWith(`${kindPart}=`)) {
    written.unshift(kindPart);
  }
  return `#${written.join('&')}`;
}
