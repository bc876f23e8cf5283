#pragma once

// Texts the tool writes the same way in every session: the console prompts, the report title,
// the limits banner of each kind and the legend. Report texts are written with "\n" line ends.

#include <string>

namespace repr::e2e {

inline const std::string kind_prompt = " REAL(kind). Introdu \"kind\" (4;8;16): ";
inline const std::string name_lines =
    "\n Nume fisier de iesire = \"Repr-C.rez\"\n Introdu C (<=8 char): ";
inline const std::string value_prompt = " Introdu x: ";
inline const std::string continue_prompt = "\n\n Alt \"x\" (Y,y,/char): ";
inline const std::string final_line = " Apasa orice tasta\n";
inline const std::string invalid_value_line = "  Valoare invalida!\n";

// The console and report text of the value 1 of kind 4.
inline const std::string console_one =
    " x:   1.000000    \n  111111100000000000000000000000\n"
    "bx:00111111 10000000 00000000 00000000 ";
inline const std::string report_one =
    " x:   1.000000    \nbx:00111111 10000000 00000000 00000000 \n  S:0\nExp:01111111\n"
    "  T:00000000000000000000000\n iSig:           0\n\n(E_stocat = 127;  E =0)\n"
    "(Sig = 1.000000;  Fr = 0.500000)\n";

inline std::string console_banner(int kind) {
  switch (kind) {
    case 8:
      return " xmax:    1.798+308\n xmin:    2.225-308      4.941-324 (denormal)\n\n";
    case 16:
      return " xmax:   1.190+4932\n xmin:   3.362-4932     6.475-4966 (denormal)\n\n";
    default:
      return " xmax:  3.403E+38\n xmin:  1.175E-38      1.401E-45 (denormal)\n\n";
  }
}

// Everything the console shows before the first value prompt, for a valid kind answer.
inline std::string console_head(int kind) {
  return kind_prompt + name_lines + console_banner(kind);
}

inline std::string report_banner(int kind) {
  switch (kind) {
    case 8:
      return " xmax:    1.798+308" + std::string(33, ' ') + "Emax = 1023\n" +
             " xmin:    2.225-308      4.941-324 (denormal)" + std::string(7, ' ') +
             "Emin =-1022\n\n";
    case 16:
      return " xmax:   1.190+4932" + std::string(33, ' ') + "Emax = 16383\n" +
             " xmin:   3.362-4932     6.475-4966 (denormal)" + std::string(7, ' ') +
             "Emin =-16382\n\n";
    default:
      return " xmax:  3.403E+38" + std::string(31, ' ') + "Emax = 127\n" +
             " xmin:  1.175E-38      1.401E-45 (denormal)" + std::string(5, ' ') + "Emin =-126\n\n";
  }
}

inline std::string legend(int kind) {
  return std::string("\n bx: reprezentarea in format\n  S: bit de semn\nExp: camp exponent\n") +
         "  T: camp semnificand\n\n" +
         (kind == 16 ? "xSig = real stocat in camp semnificand (T = real)\n"
                     : "iSig = intreg stocat in camp semnificand (T = intreg)\n") +
         "\n(E_stocat  = exponentul cu deplasare; E = exponent;)\n" +
         "(Sig = semnificand; Fr = fractia in model;)\n" + std::string(63, '-') + "\n\n";
}

// The report file up to the first value: title, banner and legend.
inline std::string report_head(int kind) {
  return std::string(" Reprezentarea numerelor reale\n") + " Tipul: REAL(" + std::to_string(kind) +
         ")\n\n" + report_banner(kind) + legend(kind);
}

}  // namespace repr::e2e
