// The worked conversion of one value, as a student writes it on paper, put into blocks for the
// panel's "Working" section (working_view.js makes the elements). The module's "steps" object
// (man/repr-explore.1) holds every number: this module only orders and words them.
//
// From the value to the bits (a typed value): the sign; the integer part divided by 2 again and
// again, its bits the remainders read from the last one up; the fractional part doubled again
// and again, its bits the digits before the point, and its period; the value normalised; the
// bits kept, the guard and sticky bits and the rounding to nearest, ties to even, with its carry;
// the biased exponent; the fields and their hexadecimal; the check against the exact stored value;
// the other rounding directions. From the bits to the value (every exploration): the sign, the
// exponent field, the class, the significand and the value as a sum of powers of two.
//
// A block is one of
//   {type: 'heading', step, text}                      a step's title: `step` names the step (sign,
//                                                      integer, fraction, normalisation, rounding,
//                                                      biased_exponent, fields, check, directed),
//                                                      as a practice hint names it
//   {type: 'paragraph', parts}                         a sentence
//   {type: 'table', name, caption, columns, rows}      rows of {head, cells}, each a list of parts
//   {type: 'run', run, caption, columns, rows, count, hidden, gapAfter, next}
//                                                      a run of divisions or doublings (runRows)
// and a part is a string or a quantity {key, value, text?, parts?, long?, role?}: the value under
// `key` (dotted) in the steps object, or in the exploration for a key "exploration.NAME"; `text`
// when it is shown worded, `parts` when a sentence with parts of its own words it, `long` when it
// may be long enough to fold, `role` what it is on paper ('bits', 'guard', 'field-T'...).
//
// Pure: no DOM, no globals; the words come from `say` (language.js's, or a catalogue's).

// The steps of a folded run are loaded this many at a time.
export const stepsPerPage = 200;

// (A quantity without a key is shown as the others are, but is no value of the exploration: a
// format's constant.)
const quantity = (key, value, options = {}) => ({ key, value: String(value), ...options });

// The message `key` with its parameters, some of them parts (a quantity, or a list of parts):
// the sentence as a list of parts, the parameters' parts where they stand in it. (Characters of
// the Private Use Area, which no message holds, stand in for them meanwhile.)
export function sentence(say, key, params = {}) {
  const plain = {};
  const inserted = [];
  for (const [name, value] of Object.entries(params)) {
    if (value !== null && typeof value === 'object' && typeof value !== 'bigint') {
      plain[name] = `\uE000${inserted.length}\uE001`;
      inserted.push(value);
    } else {
      plain[name] = value;
    }
  }
  const parts = [];
  say(key, plain).split(/\uE000(\d+)\uE001/).forEach((piece, index) => {
    if (index % 2 === 0) {
      if (piece !== '') parts.push(piece);
    } else {
      parts.push(...[inserted[Number(piece)]].flat());
    }
  });
  return parts;
}

const paragraph = (parts) => ({ type: 'paragraph', parts });
const heading = (step, text) => ({ type: 'heading', step, text });

// A line of repr-explore's as a sentence: its first letter a capital, a full stop at its end.
function asSentence(parts, stop = '.') {
  const [first, ...rest] = parts;
  const start = typeof first === 'string'
    ? [first.charAt(0).toUpperCase() + first.slice(1)]
    : [first];
  return stop === '' ? [...start, ...rest] : [...start, ...rest, stop];
}

// repr-explore's line `key` of the section "steps" (the words it shares with the page), as a
// sentence.
const shared = (say, key, params, stop) => asSentence(sentence(say, `steps.${key}`, params), stop);

// A count with its noun, as one quantity ("28 steps", "a period of 4 bits"), the count its value:
// the message `message` counts the parameter `name`.
function counted(say, message, name, key, count) {
  const text = say(message, { [name]: BigInt(count) });
  return quantity(key, count, { text });
}

// The rows of a run to show: its first steps, the steps loaded since (`loaded`: the steps that
// follow the first ones, in order) and its last steps, each with its index in the run; `hidden`
// how many lie between (after the row `gapAfter`), and `next` the range of the next page to load,
// or null when every step is shown.
export function runRows(run, loaded = []) {
  const lastStart = run.count - run.last.length;
  const before = [...run.first, ...loaded].slice(0, Math.max(lastStart, run.first.length));
  const rows = before.map((step, index) => ({ index, step }));
  rows.push(...run.last.map((step, offset) => ({ index: lastStart + offset, step })));
  const hidden = run.count - rows.length;
  const next = hidden > 0
    ? { start: before.length, count: Math.min(stepsPerPage, hidden) }
    : null;
  return { rows, hidden, gapAfter: before.length, next };
}

// The cells of one step of a run, in the order of the run's columns.
const runCells = {
  division: (step, key) => [
    quantity(`${key}.dividend`, step.dividend, { long: true }),
    quantity(`${key}.quotient`, step.quotient, { long: true }),
    quantity(`${key}.remainder`, step.remainder, { role: 'bits' }),
  ],
  doubling: (step, key) => [
    quantity(`${key}.fraction`, step.fraction, { long: true }),
    quantity(`${key}.doubled`, step.doubled, { long: true }),
    quantity(`${key}.bit`, step.bit, { role: 'bits' }),
  ],
};

function runBlock(say, name, steps, loaded) {
  const run = steps[name];
  const { rows, hidden, gapAfter, next } = runRows(run, loaded);
  const words = (key, params) => say(`panel.working.${name}.${key}`, params);
  return {
    type: 'run',
    run: name,
    caption: sentence(say, `panel.working.${name}.caption`, {
      steps: counted(say, 'panel.working.count.steps', 'count', `${name}.count`, run.count),
    }),
    columns: ['column_number', 'column_result', 'column_bit'].map((column) => words(column)),
    rows: rows.map(({ index, step }) => ({
      index,
      cells: runCells[name](step, `${name}.${index}`),
    })),
    gap: hidden > 0 ? say('steps.steps_left_out', { count: hidden }) : null,
    count: run.count,
    hidden,
    gapAfter,
    next,
  };
}

// A typed value's sign.
function signBlocks(say, json, steps) {
  const text = quantity('exploration.text', json.text, { long: true, role: 'typed' });
  const sign = quantity('sign', steps.sign);
  // (A zero has a sign bit, but is neither positive nor negative.)
  const key = `panel.working.sign.${steps.zero ? 'zero' : 'is'}_${steps.sign}`;
  return [
    heading('sign', say('panel.working.sign.title')),
    paragraph(sentence(say, key, { text, sign })),
  ];
}

function integerBlocks(say, steps, loaded) {
  const integer = quantity('integer', steps.integer, { long: true });
  const bits = quantity('integer_bits', steps.integer_bits, { long: true, role: 'bits' });
  const blocks = [heading('integer', say('panel.working.division.title'))];
  if (steps.division.count === 0) {
    // (No run of divisions: the sentence that says why stands for it.)
    blocks.push(paragraph([quantity('division.count', 0, {
      parts: sentence(say, 'panel.working.division.none', { integer, bits }),
    })]));
    return blocks;
  }
  blocks.push(
    paragraph(sentence(say, 'panel.working.division.how', { integer })),
    runBlock(say, 'division', steps, loaded),
    paragraph(shared(say, 'integer_bits', { integer, bits })),
  );
  return blocks;
}

// Whether the doublings went on until the fraction was 0: its expansion ends, and no sooner
// than the doublings did.
function doublingEnded(steps) {
  return steps.fraction_period_length === '0' &&
    BigInt(steps.fraction_preperiod_length) === BigInt(steps.doubling.count);
}

function fractionBlocks(say, steps, format, loaded) {
  const fraction = quantity('fraction', steps.fraction, { long: true });
  const blocks = [heading('fraction', say('panel.working.doubling.title'))];
  // (No run of doublings: the sentence that says why stands for it.)
  const noRun = (parts) => paragraph([quantity('doubling.count', 0, { parts })]);
  if (steps.doubling.count === 0 && steps.fraction === '0') {
    blocks.push(noRun(sentence(say, 'panel.working.doubling.none', {
      fraction,
      integer: quantity('integer', steps.integer, { long: true }),
    })));
    return blocks;
  }
  if (steps.doubling.count === 0) {
    // The guard bit lies in the integer part: the fraction only decides the sticky bit.
    blocks.push(noRun(shared(say, 'fraction_unneeded', { fraction, precision: format.precision })));
  } else {
    const ended = doublingEnded(steps);
    const bits = [
      '0.',
      quantity('fraction_bits', steps.fraction_bits, { long: true, role: 'bits' }),
      ...(ended ? [] : ['…']),
    ];
    let stop = shared(say, 'fraction_bits_end', { fraction, bits });
    if (!ended) {
      // Below the normal range the doublings stop at the bit after the last subnormal bit.
      stop = steps.subnormal
        ? sentence(say, 'panel.working.doubling.enough_subnormal', { fraction, bits })
        : shared(say, 'fraction_bits_cut', { fraction, bits, precision: format.precision });
    }
    blocks.push(
      paragraph(sentence(say, 'panel.working.doubling.how', { fraction })),
      runBlock(say, 'doubling', steps, loaded),
      paragraph(stop),
    );
  }
  blocks.push(...periodBlocks(say, steps, fraction));
  return blocks;
}

// The fraction's binary expansion as a whole: where it ends, or its pre-period and period, with
// their bits where they are short enough to write out.
function periodBlocks(say, steps, fraction) {
  const preperiodLength = steps.fraction_preperiod_length;
  const periodLength = steps.fraction_period_length;
  const bits = (key, value, role = 'bits') => quantity(key, value, { long: true, role });
  const ends = () => asSentence([say('steps.expansion_ends', { bits: BigInt(preperiodLength) })]);
  const lengths = periodLength === '0'
    ? [quantity('fraction_period_length', '0', {
      parts: [quantity('fraction_preperiod_length', preperiodLength, { text: ends().join('') })],
    })]
    : shared(say, 'expansion_repeats', {
      preperiod: counted(say, 'steps.preperiod', 'bits', 'fraction_preperiod_length',
        preperiodLength),
      period: counted(say, 'steps.period', 'bits', 'fraction_period_length', periodLength),
    });
  const { fraction_preperiod: preperiod, fraction_period: period } = steps;
  const written = [
    '0.',
    ...(preperiod === null ? ['…'] : []),
    ...(preperiod ? [bits('fraction_preperiod', preperiod)] : []),
  ];
  let expansion;
  if (periodLength === '0') {
    expansion = preperiod === null
      ? sentence(say, 'panel.working.period.too_long', { fraction })
      : shared(say, 'expansion_bits', { fraction, bits: written });
  } else if (period === null) {
    expansion = sentence(say, 'panel.working.period.period_too_long', {
      fraction,
      expansion: [...written, '(…)'],
    });
  } else {
    expansion = shared(say, 'expansion_bits', {
      fraction,
      bits: [...written, '(', bits('fraction_period', period, 'period'), ')'],
    });
  }
  return [paragraph(lengths), paragraph(expansion)];
}

// The kept bits, then the guard bit, and "…" where a 1 lies after it.
function keptWithGuard(steps) {
  return [
    quantity('kept', steps.kept, { long: true, role: 'bits' }),
    ' | ',
    quantity('guard', steps.guard, { role: 'guard' }),
    ...(steps.sticky === 1 ? [' …'] : []),
  ];
}

function normalisationBlocks(say, steps, format) {
  const exponent = quantity('exponent', steps.exponent);
  // The bits found, the integer part's and the fraction's, "…" where the fraction goes on.
  const written = [quantity('integer_bits', steps.integer_bits, { long: true, role: 'bits' })];
  if (steps.fraction_bits !== '') {
    written.push('.', quantity('fraction_bits', steps.fraction_bits, { long: true, role: 'bits' }));
  }
  if (steps.fraction !== '0' && !doublingEnded(steps)) written.push('…');
  const blocks = [
    heading('normalisation', say('panel.working.normalisation.title')),
    paragraph(sentence(say, 'panel.working.normalisation.binary', { binary: written })),
  ];
  if (!steps.subnormal) {
    blocks.push(paragraph(sentence(say, 'panel.working.normalisation.normal', { exponent })));
    return blocks;
  }
  blocks.push(paragraph([quantity('subnormal', true, {
    parts: sentence(say, 'panel.working.normalisation.subnormal', {
      exponent,
      emin: format.emin,
      lost: counted(say, 'panel.working.count.bits', 'count', 'subnormal_shift',
        steps.subnormal_shift),
    }),
  })]));
  return blocks;
}

// Why the kept bits stay or go up: repr-explore's words, but for an overflow, whose line gives
// the exponent after the carry (the page says it without it). A format with no infinity
// saturates instead: the largest finite value of the sign is stored.
function decisionWords(say, steps, format) {
  if (steps.decision === 'overflow' && !hasInfinities(format)) return shared(say, 'saturated', {});
  if (steps.decision === 'overflow') return [say('panel.working.rounding.overflow')];
  return shared(say, `decision.${steps.decision}`, {});
}

// Whether the format has infinities (the formats of machine learning but float8_e5m2 have none;
// a format described without its special codes is an IEEE one, which has them).
const hasInfinities = (format) =>
  (format.special_codes ?? 'infinities_and_nans') === 'infinities_and_nans';

// An x87 pattern that is no valid encoding: no value, no NaN.
const invalidClasses = ['pseudo_denormal', 'unnormal', 'pseudo_infinity', 'pseudo_nan'];

// The carry of a rounding up: into a new leading bit (the exponent up by one, to the stored
// value's), or from the largest subnormal into the smallest normal value.
function carryWords(say, steps, format) {
  if (steps.subnormal) return shared(say, 'carry_normal', { emin: format.emin });
  if (steps.decoding.exponent === null) return [say('panel.working.rounding.carry_overflow')];
  return shared(say, 'carry', {
    exponent: quantity('decoding.exponent', steps.decoding.exponent),
  });
}

function roundingBlocks(say, steps, format) {
  const kept = quantity('kept', steps.kept, { long: true, role: 'bits' });
  const where = steps.subnormal ? 'subnormal' : 'normal';
  const blocks = [
    heading('rounding', say('panel.working.rounding.title')),
    paragraph(sentence(say, `panel.working.rounding.kept_${where}`, {
      precision: counted(say, 'panel.working.count.bits', 'count', null, format.precision),
      emin: format.emin,
      kept,
    })),
    paragraph(sentence(say, 'panel.working.rounding.with_guard', { bits: keptWithGuard(steps) })),
    paragraph(sentence(say, 'panel.working.rounding.guard', {
      guard: quantity('guard', steps.guard, { role: 'guard' }),
    })),
    paragraph(sentence(say, `panel.working.rounding.sticky_${steps.sticky}`, {
      sticky: quantity('sticky', steps.sticky),
    })),
  ];
  const decision = paragraph([quantity('decision', steps.decision, {
    parts: decisionWords(say, steps, format),
  })]);
  const carry = steps.carry
    ? [paragraph([quantity('carry', true, { parts: carryWords(say, steps, format) })])]
    : [];
  const rounded = paragraph(shared(say, 'rounded', {
    rounded: quantity('rounded', steps.rounded, { long: true, role: 'bits' }),
  }));
  // An overflow is what the rounding, and its carry, come to.
  if (steps.decision === 'overflow') blocks.push(...carry, rounded, decision);
  else blocks.push(decision, ...carry, rounded);
  return blocks;
}

function exponentBlocks(say, steps, format) {
  const decoded = steps.decoding;
  const params = {
    biased: quantity('biased_exponent', steps.biased_exponent),
    bits: quantity('biased_exponent_bits', steps.biased_exponent_bits, { role: 'field-Exp' }),
    bias: format.bias,
  };
  // (A typed value that is finite and not zero is stored as one of these.)
  const lines = {
    normal: 'biased',
    subnormal: 'biased_subnormal',
    zero: 'biased_zero',
    infinity: 'biased_infinity',
  };
  if (decoded.class === 'normal') params.exponent = quantity('decoding.exponent', decoded.exponent);
  const parts = shared(say, lines[decoded.class], params);
  let said = parts;
  if (decoded.class === 'infinity') {
    // (The line gives the field's bits: their number follows.)
    said = [...parts, ' ', ...sentence(say, 'panel.working.biased.all_ones', {
      biased: params.biased,
    })];
  } else if (decoded.class !== 'normal') {
    // The line says "Exp = 0".
    said = [quantity('biased_exponent', steps.biased_exponent, { parts })];
  }
  return [heading('biased_exponent', say('panel.working.biased.title')), paragraph(said)];
}

// S | Exp | T in a table (the x87's J between Exp and T), then the hexadecimal.
function fieldsBlocks(say, steps) {
  const fields = steps.fields;
  const cell = (field) => [quantity(`fields.${field}`, fields[field], {
    long: true,
    role: `field-${field}`,
  })];
  const names = fields.J === undefined ? ['S', 'Exp', 'T'] : ['S', 'Exp', 'J', 'T'];
  return [
    heading('fields', say('panel.working.fields.title')),
    {
      type: 'table',
      name: 'fields',
      caption: say('panel.working.fields.caption'),
      columns: names,
      rows: [{ head: null, cells: names.map(cell) }],
    },
    paragraph(sentence(say, 'panel.working.fields.hex', {
      hex: quantity('fields.hex', fields.hex),
    })),
  ];
}

function checkBlocks(say, json) {
  const blocks = [heading('check', say('panel.working.check.title'))];
  if (json.exact === null) {
    blocks.push(paragraph(sentence(say, 'panel.working.check.infinite', {
      stored: quantity('exploration.shortest', json.shortest),
    })));
    return blocks;
  }
  blocks.push(paragraph(sentence(say, 'panel.working.check.exact', {
    exact: quantity('exploration.exact', json.exact, { long: true }),
    error: quantity('exploration.error', json.error, { long: true }),
  })));
  return blocks;
}

// The four other rounding directions' bits beside the one stored; cutting the bits is rounding
// toward zero.
function directedBlocks(say, steps) {
  const { directed } = steps;
  const direction = (name) => ({
    head: asSentence([say(`steps.direction.${name}`)], '').join(''),
    cells: [[quantity(`directed.${name}`, directed[name])]],
  });
  return [
    heading('directed', say('panel.working.directed.title')),
    paragraph(sentence(say, 'panel.working.directed.cut', {
      hex: quantity('directed.toward_zero', directed.toward_zero),
    })),
    {
      type: 'table',
      name: 'directed',
      caption: say('panel.working.directed.caption'),
      columns: [say('panel.working.directed.column_direction'),
        say('panel.working.directed.column_bits')],
      rows: [
        {
          head: say('panel.working.directed.nearest_even'),
          cells: [[quantity('fields.hex', steps.fields.hex)]],
        },
        direction('nearest_away'),
        direction('toward_zero'),
        direction('toward_positive'),
        direction('toward_negative'),
      ],
    },
  ];
}

// From the value to the bits: the blocks, or null for an exploration of bits.
function encodingBlocks(say, json, format, loaded) {
  const steps = json.steps;
  if (json.text === undefined) return null;
  if (steps.special !== undefined) {
    return [paragraph([quantity('special', steps.special, {
      parts: shared(say, `special_${steps.special}`, {}),
    })])];
  }
  if (steps.zero) {
    return [
      ...signBlocks(say, json, steps),
      paragraph([quantity('zero', true, { parts: shared(say, 'zero', {}) })]),
      ...fieldsBlocks(say, steps),
      ...directedBlocks(say, steps),
    ];
  }
  return [
    ...signBlocks(say, json, steps),
    ...integerBlocks(say, steps, loaded.division),
    ...fractionBlocks(say, steps, format, loaded.doubling),
    ...normalisationBlocks(say, steps, format),
    ...roundingBlocks(say, steps, format),
    ...exponentBlocks(say, steps, format),
    ...fieldsBlocks(say, steps),
    ...checkBlocks(say, json),
    ...directedBlocks(say, steps),
  ];
}

// The value as the sum of the powers of two of its one bits: (-1)^S × (2^a + 2^b + ...).
function sumParts(decoded) {
  const terms = decoded.powers.flatMap((power, index) => [
    ...(index === 0 ? [] : [' + ']),
    quantity(`decoding.powers.${index}`, power, { text: `2^${power}`, role: 'power' }),
  ]);
  return [`(-1)^${decoded.sign} × (`, ...terms, ')'];
}

// The class, as repr-explore says it: the exponent field read, and what it makes of the value.
function classWords(say, decoded, format) {
  const field = quantity('decoding.exponent_field', decoded.exponent_field, { role: 'field-Exp' });
  const exponent = decoded.exponent === null
    ? null
    : quantity('decoding.exponent', decoded.exponent);
  switch (decoded.class) {
    case 'normal':
      return shared(say, 'decoding_normal', {
        field,
        biased: quantity('decoding.biased_exponent', decoded.biased_exponent),
        bias: format.bias,
        exponent,
      });
    case 'subnormal':
      return shared(say, 'decoding_subnormal', { field, exponent });
    case 'quiet_nan':
    case 'signaling_nan':
      return shared(say, 'decoding_nan', {
        field,
        quiet: quantity('decoding.quiet', decoded.quiet, { text: decoded.quiet ? '1' : '0' }),
        class: say(`class.${decoded.class}`),
      });
    // The one NaN of a format whose only special code it is (float8_e4m3fn).
    case 'nan':
      return shared(say, 'decoding_nan_only', { field });
    default:
      if (invalidClasses.includes(decoded.class)) {
        return shared(say, 'decoding_invalid', { class: say(`class.${decoded.class}`) });
      }
      return shared(say, `decoding_${decoded.class}`, { field });
  }
}

// From the bits to the value, for every exploration.
function decodingBlocks(say, json, format) {
  const decoded = json.steps.decoding;
  const blocks = [
    paragraph(sentence(say, 'panel.working.read.fields', {
      exp: quantity('decoding.exponent_field', decoded.exponent_field, { role: 'field-Exp' }),
      biased: quantity('decoding.biased_exponent', decoded.biased_exponent),
      field: quantity('decoding.significand_field', decoded.significand_field, {
        long: true,
        role: 'field-T',
      }),
    })),
    paragraph(shared(say, 'decoding_sign', {
      S: quantity('decoding.sign', decoded.sign),
      sign: say(decoded.sign === 1 ? 'steps.negative' : 'steps.positive'),
    })),
    // The sentence that tells the class holds the class's key.
    paragraph([quantity('decoding.class', decoded.class, {
      parts: classWords(say, decoded, format),
    })]),
  ];
  // (An invalid encoding's sentence says that it has no value.)
  if (invalidClasses.includes(decoded.class)) return blocks;
  if (decoded.exponent === null) {
    blocks.push(paragraph(sentence(say, 'panel.working.read.special_value', {
      value: quantity('exploration.shortest', json.shortest),
    })));
    return blocks;
  }
  // x87 stores the significand's leading bit, J, instead of implying it.
  if (decoded.integer_field !== undefined) {
    blocks.push(paragraph(shared(say, 'decoding_integer_bit', {
      J: quantity('decoding.integer_field', decoded.integer_field, { role: 'field-J' }),
    })));
  }
  blocks.push(paragraph(shared(say, 'decoding_significand', {
    significand: [
      quantity('decoding.leading', decoded.leading),
      '.',
      quantity('decoding.significand_field', decoded.significand_field, {
        long: true,
        role: 'field-T',
      }),
    ],
    leading: quantity('decoding.leading', decoded.leading),
  })));
  // (A zero has no one bits: its value is its exact value alone.)
  if (decoded.powers.length > 0) {
    blocks.push(paragraph(shared(say, 'decoding_value', { value: sumParts(decoded) }, '')));
  }
  const exact = quantity('exploration.exact', json.exact, { long: true });
  blocks.push(paragraph(sentence(say, 'panel.working.read.exact', { exact })));
  return blocks;
}

// The working of the exploration `json` (with its "steps") of `format` (formats.js): {encoding:
// blocks or null, decoding: blocks}. `loaded`: the steps of each run loaded after its first ones
// ({division: [...], doubling: [...]}).
export function workingBlocks(json, format, say, loaded = {}) {
  const runs = { division: loaded.division ?? [], doubling: loaded.doubling ?? [] };
  return {
    encoding: encodingBlocks(say, json, format, runs),
    decoding: decodingBlocks(say, json, format),
  };
}

// One step of the working, as a practice hint shows it: the blocks of an encoding's step, from its
// heading to the next one, or the decoding's blocks for the step 'decoding'; null where the
// working has no such step (a value given as bits has no encoding, a typed zero no rounding, a
// typed infinity or NaN none at all).
export function workingStep(json, format, say, step, loaded = {}) {
  const { encoding, decoding } = workingBlocks(json, format, say, loaded);
  if (step === 'decoding') return decoding;
  const blocks = encoding ?? [];
  const start = blocks.findIndex((block) => block.type === 'heading' && block.step === step);
  if (start < 0) return null;
  const next = blocks.findIndex((block, index) => index > start && block.type === 'heading');
  return blocks.slice(start, next < 0 ? blocks.length : next);
}
