// The words of drawings: a reader of drawings knows the few hundred Japanese words that
// title blocks, notes and labels use, and reads "割票石" as 割栗石 and "図面独称" as 図面名称.
// The Japanese model misreads a small stroke-font kanji as a confident wrong one, often one
// it does not even hold as a second choice ("尺" of "尺度" as 見 or 足), so its own
// dictionary cannot mend it; a misread character is less sure than the others, though.
#pragma once

#include <string_view>

#include "ocrengine/reading.h"

namespace vorlix::ocrengine {

// A character read below this is one the model was not sure of: right kanji and kana
// are read at 96 or more nineteen times in twenty, misread ones mostly at 80 to 93.
inline constexpr float kUnsureCharacter = 90;
// Words of this many characters or more are long enough that one slip in them, sure or
// not, one character too many or one too few included, still names only that word.
inline constexpr size_t kLongWord = 4;

// Latin words of this many letters or more (a word before "NO." counting its two) are
// mended for a sure slip between letters that look alike.
inline constexpr size_t kLongLatinWord = 5;

// Whether the text (UTF-8) is one of the words.
bool isDrawingWord(std::string_view text);

// Whether the reading holds Japanese and each of its runs of Japanese characters is two
// characters or more, words of drawings one after another. (A lone kanji among Latin
// lettering is mostly a sign misread: "GL上1050".) Kana alone count from kLongWord
// characters: Latin read the wrong way round comes out as short katakana words ("ゴム").
bool madeOfDrawingWords(const Reading& reading);

// Whether the reading (as corrected) is Latin lettering, each of its words an English word
// of drawings or one of the forms drawings write values in: numbers without a leading
// nought, levels ("GL+1950"), labels ("FT-5158"), radii, chamfers, threads and steel grades
// ("R25", "C10", "M8", "SS400"), diameters, counts ("2-M8"), thicknesses, scales, dates and
// sizes ("100×50"). Lettering read the wrong way round is seldom such forms ("8919-54").
bool madeOfDrawingForms(const Reading& reading);

// The reading with each run of Japanese characters mended where it is one slip away from
// a word and no word stands there as read:
// - a word of two or three characters, one of its characters read as another that the
//   model was not sure of (under kUnsureCharacter), or as a lookalike no drawing uses
//   (尺 as 尽), the others as they are;
// - a word of one character read as such a lookalike, all else in the run words as read;
// - a word of kLongWord characters or more, one character read as another, one left out
//   or one read too many.
// Where two words of the same length would mend the same place differently, neither does.
// Words of Latin capitals are mended likewise with the English words of drawings (see
// mendLatinWords in the source); digits and signs are never changed.
Reading withDrawingWords(const Reading& reading);

}  // namespace vorlix::ocrengine
