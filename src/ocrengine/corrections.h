// The corrections a reader of drawings makes to what the models read.
#pragma once

#include <string>
#include <string_view>

namespace vorlix::ocrengine {

// Letters and digits of any script (Latin, Greek, kana, kanji, full-width forms), not signs.
bool isLetterOrDigit(char32_t c);

// Whether a character (UTF-8) is kana or kanji.
bool isJapaneseText(std::string_view character);

// - Full-width Latin letters, digits and signs become ASCII, the ideographic blank a blank.
// - A long dash or a prolonged-sound mark between Latin letters or digits is a hyphen
//   ("A―3674", "Aー3674" are "A-3674"); so is a tilde after a letter ("CP~3296").
// - Underscores and bars at either end go (an underline or cell border touching the
//   lettering); an underscore between words is a blank.
// - Blanks between Japanese characters go; the Japanese model's 、 or 。 after Latin
//   lettering is a full stop ("DWG NO、").
// - A comma ending a line after Latin letters is a full stop ("DWG NO,"); one after a digit
//   and before one or two digits is a decimal point ("R2,5"; "1,500" stays).
// - 土 between Latin lettering and a digit is "±" ("GL土0"); x or X between digits is "×".
// - う, ら or ア standing before a dash and Latin lettering is 3, 5 or 7 ("うーM8").
// - A small o or a ring after digits is a degree sign ("30o" is "30°").
// - Diameter marks before a digit are "Ø" (ø, ⌀) or "φ" (Φ, and p starting a value), as
//   they are drawn.
// - O or o, and l, I or | between digits are 0 and 1; the Japanese model's ロ or 口 beside a
//   digit is 0.
// - A long dash set apart by a blank before Latin letters or after Latin lettering is the stub
//   of a leader or a dimension line; dashes run together between Latin lettering are one.
// - A dagger beside Latin lettering, or a plus-minus before "=", is a small t ("t=3"); a
//   dollar sign before a letter, digit or hyphen is an S ("$-298").
// - A part number's digits split by a blank are one run, a kana read for its last digit
//   that digit ("WA-S8 12" is "WA-5812", "DA-372 ロ" "DA-3720").
// - A steel grade's second S read as 5 or 8 is the S ("S8490" is "SS490"), an ampersand in
//   its strength the 4 or 8 that makes a grade ("SS&90"); a g in a plate's thickness is 9
//   ("tg" is "t9"), and "f=3" is "t=3"; an ampersand ending a label after its hyphen is 8
//   ("F-&"); a level's plus-minus is for 0 ("GL±9" is "GL±0"); a
//   date's first stop read as a comma or a blank is the stop ("2021, 9.23" is "2021.9.23").
std::string correctReading(std::string_view text);

// A column of vertical Japanese: Latin letters and bars at its ends are the frame or the
// border it stands beside, read as lettering ("ll|立面図", "鉄骨工場Po"). Digits stay.
std::string correctColumn(std::string_view text);

}  // namespace vorlix::ocrengine
