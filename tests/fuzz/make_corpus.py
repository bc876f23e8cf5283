#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: corpus/value_text/, corpus/session/,
corpus/explore/ and corpus/answer/.

Each seed is one file named after what it holds. Run from anywhere; existing seeds of the same
names are rewritten, others are left alone.
"""

import pathlib

HERE = pathlib.Path(__file__).resolve().parent

# Value texts (at most 20 characters: the dialogue keeps no more).
VALUE_TEXTS = {
    # binary32 range edges
    "b32_max": "3.4028235E38",
    "b32_max_rounds_down": "3.40282356E38",
    "b32_overflow": "3.4028236E38",
    "b32_min_normal": "1.17549435E-38",
    "b32_min_subnormal": "1.4E-45",
    "b32_neg_min_subnormal": "-1.401298E-45",
    "b32_below_half_subnormal": "7.0E-46",
    "b32_above_half_subnormal": "7.1e-46",
    "b32_tie_to_even": "16777217",
    "b32_tie_odd": "16777219",
    # binary64 range edges
    "b64_near_max": "1797693134862315e293",
    "b64_below_max": "1.79769313486231e308",
    "b64_overflow": "1.79769313486232e308",
    "b64_below_min_normal": "22250738585072e-321",
    "b64_above_min_normal": "2.2250738585073e-308",
    "b64_min_subnormal": "4.9e-324",
    "b64_below_half_subnormal": "24703282292062e-337",
    "b64_above_half_subnormal": "24703282292063e-337",
    "b64_tie_to_even": "9007199254740993",
    # binary128 range edges
    "b128_below_max": "1.1897314953572e4932",
    "b128_overflow": "1.19e4932",
    "b128_min_normal": "3.362103143112e-4932",
    "b128_min_subnormal": "6.475175119438e-4966",
    "b128_below_half_subnormal": "3.2e-4966",
    "b128_above_half_subnormal": "3.3e-4966",
    "b128_tie_to_even": "10384593717069655257",
    # ordinary numbers and their forms
    "one": "1",
    "tenth": "0.1",
    "neg_zero": "-0",
    "neg_zero_exponent": "-0.0e5",
    "plus_point_five": "+.5",
    "five_point": "5.",
    "twenty_digits": "12345678901234567890",
    "small_fraction": "0.000000000000000001",
    "leading_blanks": "      2.5E+3",
    "tab_before": "\t1.5",
    "cr_after": "1.5\r",
    "huge_exponent": "1e99999999999",
    "tiny_exponent": "-1e-99999999999",
    "zero_huge_exponent": "0e999999999",
    "exponent_d": "1.5D300",
    "exponent_q": "1Q4000",
    "exponent_bare_sign": "1.0-3",
    "exponent_bare_plus": "2+5",
    # specials
    "inf": "inf",
    "neg_infinity": "-Infinity",
    "nan": "nan",
    "plus_nan": "+NaN",
    "nan_payload": "nan(abc_1)",
    "inf_garbage": "infx",
    "nan_short": "na",
    # syntax errors
    "letters": "abc",
    "two_points": "1..2",
    "exponent_no_digits": "1e",
    "exponent_sign_only": "1e+",
    "two_signs": "--1",
    "trailing_letter": "1.5x",
    "hex": "0x1p3",
    "point_only": ".",
    # delimited texts
    "apostrophes": "'1.5'",
    "quotes": "\"2\"",
    "unclosed_apostrophe": "'abc",
    # repeat counts, slashes, commas, blanks
    "repeat_null": "3*",
    "repeat_value": "3*1.5",
    "zero_repeat": "0*1",
    "repeat_comma": "2*,",
    "slash": "/",
    "number_slash": "1/2",
    "comma": ",",
    "number_comma": "1,5",
    "blank_comma": " ,",
    "empty": "",
    "blanks": "   ",
}

# Whole sessions: kind, suffix, then values each followed by a continue answer.
SESSIONS = {
    "kind4_one_value": "4\n\n1\nn\n",
    "kind4_edges": "4\nedge\n3.4028235E38\ny\n1.17549435E-38\ny\n1.4E-45\ny\n-0\nY\n7.0E-46\nn\n",
    "kind4_overflow_then_value": "4\n\n3.5e38\nabc\n1e39\n2.5\nn\n",
    "kind4_specials": "4\ns\ninf\ny\n-inf\ny\nnan\ny\n+nan\nn\n",
    "kind8_two_values": "8\n\n1.5\ny\n2.5\nn\n",
    "kind8_edges": "8\nA\n1.7976931348623157e308\ny\n2.2250738585072014e-308\ny\n4.9e-324\nn\n",
    "kind8_overflow": "8\n\n1.7976931348623159e308\n1e-400\nn\n",
    "kind16_values": "16\nX\n0.1\ny\n-0\ny\ninf\ny\nnan\nn\n",
    "kind16_edges": "16\nq\n1.1897314953572e4932\ny\n3.3621031431121e-4932\ny\n6.5e-4966\nn\n",
    "kind16_overflow": "16\n\n1.19e4932\n1e-5000\nn\n",
    "kind16_many_values": "16\n\n" + "".join(f"{v}\ny\n" for v in
                                             ["1", "2", "0.5", "1e100", "-3.25", "1e-4940"]) + "7\nn\n",
    "invalid_kind_3": "3\n\n1\nn\n",
    "invalid_kind_zero": "0\n\n1\nn\n",
    "invalid_kind_real": "8.5\n\n1\nn\n",
    "kind_syntax_error": "abc\n",
    "kind_conversion_error": "12345678901\n",
    "kind_empty_lines_first": "\n\n\n4\n\n1\nn\n",
    "kind_comma": ",\n\n1\nn\n",
    "kind_slash": "/\n\n1\nn\n",
    "kind_repeat": "2*8\n\n1\nn\n",
    "kind_delimited": "'8'\n\n1\nn\n",
    "empty_input": "",
    "eof_after_kind": "4\n",
    "eof_at_value": "4\n\n",
    "eof_after_value": "4\n\n1\n",
    "missing_final_newline": "4\n\n1\nn",
    "crlf_lines": "4\r\n\r\n1\r\nn\r\n",
    "cr_in_value": "4\n\n1\r5\nn\n",
    "long_value_line": "8\n\n" + "1" * 300 + "\nn\n",
    "long_value_digits": "8\n\n0." + "0" * 30 + "1\nn\n",
    "long_suffix": "4\nabcdefghijklmnop\n1\nn\n",
    "long_kind_line": "4" + " " * 200 + "x" * 100 + "\n\n1\nn\n",
    "suffix_slash": "4\na/b\n1\nn\n",
    "suffix_backslash": "4\na\\b\n1\nn\n",
    "suffix_nul": "4\na\0b\n1\nn\n",
    "suffix_blank_inside": "8\nx y\n1\nn\n",
    "value_empty_lines": "4\n\n\n\n2\nn\n",
    "value_blank_first": "4\n\n   \nn\n",
    "value_slash": "8\n\n/\nn\n",
    "value_comma": "8\n\n,\ny\n1,5\nn\n",
    "value_repeat": "8\n\n3*\ny\n3*2.5\nn\n",
    "value_delimited": "16\n\n'1.5'\ny\n\"abc\"\nn\n",
    "value_exponent_letters": "8\n\n1.5D300\ny\n1Q10\ny\n1.0-3\nn\n",
    "answer_blank": "4\n\n1\n\n",
    "answer_long": "4\n\n1\nyes please\n2\nn\n",
}


# The explorer's inputs: the first character picks the format (0 binary16, 1 bfloat16, 2 binary32,
# 3 binary64, 4 binary128, 5 tf32, 6 float8_e4m3fn, 7 float8_e5m2, 8 float6_e3m2fn,
# 9 float6_e2m3fn, 10 float4_e2m1fn, 11 x87), the rest is the input.
EXPLORE = {
    "b16_tie": "\x002049",
    "b16_overflow": "\x0065520",
    "b16_underflow": "\x00-1e-30",
    "b16_signaling_nan": "\x000x7c01",
    "bf16_max": "\x013.3895313892515355e38",
    "b32_bits": "\x020x3f800000",
    "b32_min_subnormal": "\x021.4e-45",
    "b64_tenth": "\x030.1",
    "b64_exact_tenth": "\x030.1000000000000000055511151231257827021181583404541015625",
    "b64_nan": "\x03+nan",
    "b64_blanks": "\x03  -1.5D300  ",
    "b128_min_subnormal_bits": "\x040x1",
    "b128_underflow_tie": "\x043.2375e-4966",
    "b128_exponent_q": "\x047Q-4000",
    "b128_long": "\x040." + "3" * 60,
    "tf32_tenth": "\x050.1",
    "e4m3_tie_at_top": "\x06464",
    "e4m3_saturated": "\x06-465",
    "e4m3_nan": "\x060x7f",
    "e5m2_overflow": "\x0761440",
    "e3m2_too_wide": "\x080x7f",
    "e2m3_subnormal": "\x090.125",
    "e2m1_tie_past_top": "\x0a7",
    "e2m1_no_nan": "\x0anan",
    "x87_tenth": "\x0b0.1",
    "x87_pseudo_denormal": "\x0b0x00008000000000000001",
    "x87_unnormal": "\x0b0x3fff0000000000000000",
}



# The practice's answers: four bytes choose the exercise (the format as for the explorer; the kind,
# 0 encode, 1 decode, 2 neighbours, 3 rounding, 4 limits, plus 5 times the level less one; the
# field's place; the seed), the rest is the answer.
def exercise(format_index: int, kind: int, level: int, field: int, seed: int) -> str:
    return chr(format_index) + chr(kind + 5 * (level - 1)) + chr(field) + chr(seed)


ANSWER = {
    "b32_encode_sign": exercise(2, 0, 2, 0, 1) + "0",
    "b32_encode_exponent_unbiased": exercise(2, 0, 2, 1, 1) + "11111100",
    "b32_encode_significand_grouped": exercise(2, 0, 2, 2, 1) + "1001 1001_1001 1001 1001 101",
    "b32_encode_hex": exercise(2, 0, 2, 3, 1) + "0x3DCC CCCD",
    "b16_encode_edge_hex_binary": exercise(0, 0, 3, 3, 7) + "0b0111110000000000",
    "b64_decode_value_power": exercise(3, 1, 1, 1, 2) + "13421773/2^27",
    "b64_decode_value_product": exercise(3, 1, 2, 1, 3) + "-1.5 * 2^(-3)",
    "b128_decode_class": exercise(4, 1, 3, 0, 4) + "subnormală",
    "bf16_neighbours_up": exercise(1, 2, 3, 1, 5) + "+Infinity",
    "b32_neighbours_ulp": exercise(2, 2, 1, 2, 6) + "2^-23",
    "b16_rounding_direction": exercise(0, 3, 3, 1, 8) + "în sus",
    "b16_rounding_sign": exercise(0, 3, 2, 2, 9) + "-",
    "b128_limits_value": exercise(4, 4, 3, 0, 10) + "2^-16494",
    "b16_limits_pattern": exercise(0, 4, 2, 2, 11) + "7c01",
    "long_value": exercise(2, 1, 2, 1, 12) + "0." + "3" * 200,
    "huge_exponent": exercise(2, 1, 2, 1, 13) + "1e999999999999",
    "control_character": exercise(2, 0, 1, 3, 14) + "0x\x1b[2J",
    "hint_request": exercise(2, 0, 1, 1, 15) + "?",
}


def write_all(directory: pathlib.Path, seeds: dict) -> None:
    directory.mkdir(parents=True, exist_ok=True)
    for name, text in seeds.items():
        (directory / name).write_bytes(text.encode("latin-1"))


if __name__ == "__main__":
    assert all(len(text) <= 20 for text in VALUE_TEXTS.values())
    write_all(HERE / "corpus" / "value_text", VALUE_TEXTS)
    write_all(HERE / "corpus" / "session", SESSIONS)
    write_all(HERE / "corpus" / "explore", EXPLORE)
    write_all(HERE / "corpus" / "answer", {name: text.encode("utf-8").decode("latin-1")
                                            for name, text in ANSWER.items()})
