#pragma once
// Numbers as people read and type them: a number, then perhaps one of the SI
// prefixes the value texts are written with and the unit ("1.5k", "2.00 kHz",
// "250 µs"). One reader for the editor's boxes and the command-line host, so a
// value typed reads the same wherever it is typed. Pure functions: [any].

namespace Nimbal {
namespace Core {

// The prefix of a value scaled by 1000^group, from "T" (4) down to "n" (-3;
// "µ" in UTF-8 for -2); null for 0 and beyond those.
const char* UnitPrefixOf(int group);

struct SPrefixedNumber {
  double value = 0.0;    // the number times its prefix's scale
  int numberLength = 0;  // bytes up to the number's end, leading blanks included
  int length = 0;        // bytes up to the end of what was read: number, prefix, unit
};

// Reads, at the start of `text`: blanks, a number in the "C" locale (as
// strtod takes it), then, after optional blanks, either `unit` or a prefix
// followed by `unit`, a blank or the text's end. Units match ignoring ASCII
// case and come before prefixes ("250 ms" is 250 of a unit "ms"); prefixes do
// not ("m" is milli, "M" mega), but for "K" and "u", typed for "k" and "µ".
// Whatever follows is left, so "3 dB" reads 3 and stops before "dB", "1.5kx"
// reads 1.5. False, *number untouched, when the text starts with no number or
// the number, scaled or not, is not finite ("nan", "1e999", "k").
bool ReadPrefixedNumber(const char* text, const char* unit, SPrefixedNumber* number);

}  // namespace Core
}  // namespace Nimbal
