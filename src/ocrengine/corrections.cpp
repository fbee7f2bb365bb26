#include "ocrengine/corrections.h"

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace vorlix::ocrengine {
namespace {

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isLatin(char32_t c) { return isDigit(c) || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
bool isJapanese(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}
bool isDash(char32_t c) {
    return c == U'ー' || c == U'—' || c == U'–' || c == U'―' || c == U'‐' || c == U'‑' || c == U'−' || c == U'一' ||
           c == U'ｰ' || c == U'－';
}

// Letters and signs the models read for digits in the stroke fonts.
char32_t digitFor(char32_t c) {
    switch (c) {
        case U'Z':
        case U'z':
        case U'?':
            return U'2';
        case U'S':
        case U's':
            return U'5';
        case U'B':
        case U'&':
            return U'8';
        case U'G':
            return U'6';
        case U'O':
        case U'o':
            return U'0';
        case U'I':
        case U'l':
        case U'|':
            return U'1';
        default:
            return isDigit(c) ? c : 0;
    }
}

// A count of threads or holes and their size, "2-M10", is digits, a hyphen, M and digits:
// within a word of that form, what the models read for a digit is the digit ("Z-M10",
// "5-M1?", "2-MG") and an N the M ("5-N16").
std::u32string threadSizes(std::u32string s) {
    for (size_t start = 0; start < s.size();) {
        size_t end = s.find(U' ', start);
        if (end == std::u32string::npos) end = s.size();
        const size_t dash = s.find(U'-', start);
        if (dash != std::u32string::npos && dash > start && dash + 2 < end &&
            (s[dash + 1] == U'M' || s[dash + 1] == U'N')) {
            std::u32string word = s.substr(start, end - start);
            const size_t at = dash - start;
            bool digitsOnly = true, anyDigit = false;
            for (size_t i = 0; i < word.size(); ++i) {
                if (i == at || i == at + 1) continue;
                const char32_t d = digitFor(word[i]);
                digitsOnly = digitsOnly && d != 0;
                anyDigit = anyDigit || isDigit(word[i]);
                if (d) word[i] = d;
            }
            if (digitsOnly && anyDigit) {
                word[at + 1] = U'M';
                s.replace(start, end - start, word);
            }
        }
        start = end + 1;
    }
    return s;
}

// A part number, capitals, a hyphen and digits ("WA-5812"), is one word: where the models
// split its digits with a blank ("WA-S8 12", "S-82 18") or read its last digit after one as a
// kana ("DA-372 ロ"), the digits are one run, and what they read for a digit is the digit.
std::u32string partNumbers(std::u32string s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (i > 0 && s[i - 1] != U' ') continue;
        size_t k = i;
        while (k < s.size() && s[k] >= U'A' && s[k] <= U'Z') ++k;
        if (k == i || k - i > 3 || k >= s.size() || s[k] != U'-') continue;
        const size_t first = k + 1;
        size_t gap = first;
        while (gap < s.size() && digitFor(s[gap]) != 0) ++gap;
        if (gap == first || gap >= s.size() || s[gap] != U' ') continue;
        const auto tailDigit = [](char32_t c) -> char32_t {
            if (c == U'ロ' || c == U'口') return U'0';
            if (c == U'ア') return U'7';
            return isDigit(c) ? c : 0;
        };
        size_t end = gap + 1;
        while (end < s.size() && tailDigit(s[end]) != 0) ++end;
        if (end == gap + 1 || (end < s.size() && s[end] != U' ')) continue;
        const auto realDigits = std::count_if(s.begin() + long(first), s.begin() + long(gap), isDigit);
        if (realDigits == 0 || end - first - 1 < 3) continue;
        std::u32string digits;
        for (size_t j = first; j < gap; ++j) digits += digitFor(s[j]);
        for (size_t j = gap + 1; j < end; ++j) digits += tailDigit(s[j]);
        s.replace(first, end - first, digits);
    }
    return s;
}

// Each blank-separated word of s, changed by `change` (the word in, its replacement out).
template <typename Change>
std::u32string eachWord(std::u32string s, Change change) {
    for (size_t start = 0; start <= s.size();) {
        size_t end = s.find(U' ', start);
        if (end == std::u32string::npos) end = s.size();
        const std::u32string word = change(s.substr(start, end - start));
        s.replace(start, end - start, word);
        start += word.size() + 1;
    }
    return s;
}

// The structural steels' grades, SS400 and SS490 (SS330, SS540): an S and the grade's
// strength, the second S read as the 5 or 8 its strokes almost make ("S8490", "S5400").
std::u32string steelGrade(std::u32string word) {
    if (word.size() != 5 || word[0] != U'S') return word;
    const auto grade = [](std::u32string_view strength) {
        return strength == U"330" || strength == U"400" || strength == U"490" || strength == U"540";
    };
    // A digit of the strength read as an ampersand is the 4 or 8 it almost is ("SS&90").
    const size_t amp = word.find(U'&', 2);
    if (amp != std::u32string::npos)
        for (const char32_t d : {U'4', U'8'}) {
            std::u32string tried = word;
            tried[amp] = d;
            if (grade(std::u32string_view(tried).substr(2))) {
                word = tried;
                break;
            }
        }
    if ((word[1] == U'5' || word[1] == U'8') && grade(std::u32string_view(word).substr(2))) word[1] = U'S';
    return word;
}

// A level's plus-minus is for its nought only, the ground's or a floor's ("GL±0", "FL±0"):
// a single digit after it is that 0, read as the 6, 8 or 9 of its ring ("GL±9").
std::u32string levelNought(std::u32string word) {
    if (word.size() == 4 && (word[0] == U'G' || word[0] == U'F') && word[1] == U'L' && word[2] == U'±' &&
        (word[3] == U'8' || word[3] == U'9' || word[3] == U'6'))
        word[3] = U'0';
    return word;
}

// A date, year, month and day between stops ("2021.9.23"): the first stop read as a comma,
// with a blank after it or not ("2021, 9.23"), or as a blank ("2021 9.23"), is the stop.
std::u32string dates(std::u32string s) {
    for (size_t i = 4; i + 4 < s.size(); ++i) {
        if ((s[i] != U',' && s[i] != U' ') || (i > 4 && s[i - 5] != U' ')) continue;
        if (!std::all_of(s.begin() + long(i) - 4, s.begin() + long(i), isDigit)) continue;
        // A blank alone for the stop only after a year of this century or the last.
        if (s[i] == U' ' && !(s[i - 4] == U'2' && s[i - 3] == U'0') && !(s[i - 4] == U'1' && s[i - 3] == U'9'))
            continue;
        size_t k = i + 1;
        const size_t blanks = s[i] == U',' && s[k] == U' ' ? 1 : 0;
        k += blanks;
        size_t digits = 0;
        while (k < s.size() && isDigit(s[k])) ++k, ++digits;
        if (digits == 0 || digits > 2 || k + 1 >= s.size() || s[k] != U'.' || !isDigit(s[k + 1])) continue;
        size_t day = k + 1;
        while (day < s.size() && isDigit(s[day])) ++day;
        if (day - k - 1 > 2 || (day < s.size() && s[day] != U' ')) continue;
        s.replace(i, 1 + blanks, U".");
    }
    return s;
}

// A plate's thickness is a small t and digits ("t9"): a g there is the 9 it looks like
// ("tg", "t1g").
std::u32string thickness(std::u32string word) {
    // Written "t=3" too, whose t the Latin model reads as f ("f=3"): nothing else on a
    // drawing is f and a number.
    if (word.size() >= 3 && word[0] == U'f' && word[1] == U'=' && std::all_of(word.begin() + 2, word.end(), isDigit))
        word[0] = U't';
    if (word.size() < 2 || word[0] != U't') return word;
    bool g = false;
    for (size_t i = 1; i < word.size(); ++i) {
        if (word[i] == U'g')
            g = true;
        else if (!isDigit(word[i]))
            return word;
    }
    if (g) std::replace(word.begin() + 1, word.end(), U'g', U'9');
    return word;
}

// Drawings are drawn to the standard scales: a scale of 1 to one of these but for its last
// digit read as 8, 9 or 6 ("1/58", "1:209") has a 0 there, whose round the model closed.
// (Not 1 to 10 up to 40: "1/18" and "1/19" are fractions as often.)
constexpr int kScales[] = {50, 100, 200, 250, 300, 400, 500, 600, 1000};
std::u32string scale(std::u32string word) {
    if (word.size() < 4 || word[0] != U'1' || (word[1] != U'/' && word[1] != U':') ||
        !std::all_of(word.begin() + 2, word.end(), isDigit))
        return word;
    const char32_t last = word.back();
    if (last != U'8' && last != U'9' && last != U'6') return word;
    int read = 0;
    for (size_t i = 2; i + 1 < word.size(); ++i) read = read * 10 + int(word[i] - U'0');
    if (std::find(std::begin(kScales), std::end(kScales), read * 10) != std::end(kScales)) word.back() = U'0';
    return word;
}

// A chamfer is a C and a number: a small i or l after it alone is the 1 ("Ci"). A capital
// before its own small letter and a number is the one letter read twice ("Ww1200").
std::u32string chamferAndWidth(std::u32string word) {
    if (word.size() == 2 && word[0] == U'C' && (word[1] == U'i' || word[1] == U'l')) word[1] = U'1';
    if (word.size() >= 3 && word[0] >= U'A' && word[0] <= U'Z' && word[1] == word[0] - U'A' + U'a' &&
        std::all_of(word.begin() + 2, word.end(), isDigit))
        word.erase(1, 1);
    return word;
}

// A line that is a radius or a thread size alone, R or M and up to three characters, one
// of them a digit or only one, is a value: what the models read for a digit there is the
// digit ("RS", "MG", "R2O").
std::u32string sizeValue(std::u32string s) {
    if (s.size() < 2 || s.size() > 4 || (s[0] != U'R' && s[0] != U'M')) return s;
    std::u32string digits;
    bool digit = false;
    for (size_t i = 1; i < s.size(); ++i) {
        const char32_t d = digitFor(s[i]);
        if (!d) return s;
        digits += d;
        digit = digit || isDigit(s[i]);
    }
    // Longer than one character, a word of letters alone ("ROBS") stays.
    if (!digit && s.size() > 2) return s;
    return s.substr(0, 1) + digits;
}

}  // namespace

bool isLetterOrDigit(char32_t c) {
    return isLatin(c) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF) ||
           isJapanese(c) || (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) ||
           (c >= 0xFF41 && c <= 0xFF5A);
}

bool isJapaneseText(std::string_view character) {
    const std::u32string s = toUtf32(character);
    return !s.empty() && isJapanese(s.front());
}

std::string correctReading(std::string_view text) {
    std::u32string s = toUtf32(text);
    for (char32_t& c : s) {
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
        if (c == 0x3000) c = U' ';
    }
    // The Japanese model's kana for a digit before a dash and Latin lettering: "うーM8" is
    // "3-M8", as a count of threads or holes is written.
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        const bool alone = i == 0 || s[i - 1] == U' ';
        if (!alone || !(isDash(s[i + 1]) || s[i + 1] == U'-') || !isLatin(s[i + 2])) continue;
        if (s[i] == U'う') s[i] = U'3';
        if (s[i] == U'ら') s[i] = U'5';
        if (s[i] == U'ア') s[i] = U'7';
        if (s[i] == U'ク') s[i] = U'2';
    }
    // Neighbours across blanks: "A ー 3" is a hyphen too.
    const auto before = [&](size_t i) -> char32_t {
        while (i > 0 && s[i - 1] == U' ') --i;
        return i > 0 ? s[i - 1] : 0;
    };
    const auto after = [&](size_t i) -> char32_t {
        while (i + 1 < s.size() && s[i + 1] == U' ') ++i;
        return i + 1 < s.size() ? s[i + 1] : 0;
    };
    // Underscores and bars at either end are the underline or the cell border the lettering
    // touches; an underscore between words is a blank.
    const auto isEdge = [](char32_t c) { return c == U'_' || c == U'|' || c == U' '; };
    while (!s.empty() && isEdge(s.back())) s.pop_back();
    size_t lead = 0;
    while (lead < s.size() && isEdge(s[lead])) ++lead;
    s.erase(0, lead);
    // A bracket closing the line that nothing opens, or opening it that nothing closes, is a
    // tick of line work beside it ("2290)"); so is a stop before a number of three digits or
    // more, which no value starts with (".1250").
    const auto count = [&](char32_t c) { return std::count(s.begin(), s.end(), c); };
    for (const auto& [open, close] : {std::pair{U'(', U')'}, std::pair{U'[', U']'}}) {
        if (!s.empty() && s.back() == close && count(open) == 0) s.pop_back();
        if (!s.empty() && s.front() == open && count(close) == 0) s.erase(0, 1);
    }
    if (s.size() >= 4 && (s[0] == U'.' || s[0] == U'。') && isDigit(s[1]) && isDigit(s[2]) && isDigit(s[3]))
        s.erase(0, 1);
    // A quote mark opening the line that nothing closes is a tick of line work before it.
    const auto isQuote = [](char32_t c) {
        return c == U'"' || c == U'\'' || c == U'`' || c == U'“' || c == U'”' || c == U'‘' || c == U'’';
    };
    if (!s.empty() && isQuote(s.front()) && std::none_of(s.begin() + 1, s.end(), isQuote)) {
        s.erase(0, 1);
        while (!s.empty() && s.front() == U' ') s.erase(0, 1);
    }
    for (char32_t& c : s)
        if (c == U'_') c = U' ';
    // A long dash set apart from Latin lettering at either end is the stub of a leader or a
    // dimension line the lettering touches; a minus stays ("- 150" is read as it stands).
    const auto isLongDash = [](char32_t c) { return c == U'—' || c == U'―' || c == U'ー' || c == U'ｰ'; };
    const auto isLetter = [](char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); };
    if (s.size() >= 3 && isLongDash(s[0]) && s[1] == U' ' && isLetter(s[2])) s.erase(0, 2);
    if (s.size() >= 3 && isLongDash(s.back()) && s[s.size() - 2] == U' ' && isLatin(s[s.size() - 3]))
        s.resize(s.size() - 2);
    std::u32string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        const char32_t prev = before(i), next = after(i);
        // The hyphen of slanted lettering is read as a tilde; after a letter it is no range
        // ("CP~3296", "F~4"; "3~5" stays).
        const bool letterBefore = (prev >= U'A' && prev <= U'Z') || (prev >= U'a' && prev <= U'z');
        if (c == U'~' && letterBefore && isLatin(next)) c = U'—';
        if ((isDash(c) || c == U'-') && isLatin(prev)) {
            // Dashes run together ("A-—2935") are one, and the blanks Tesseract put around
            // them go with them.
            size_t end = i;
            while (end + 1 < s.size() && (isDash(s[end + 1]) || s[end + 1] == U'-' || s[end + 1] == U' ')) ++end;
            const auto marks =
                std::count_if(s.begin() + long(i), s.begin() + long(end) + 1, [](char32_t d) { return d != U' '; });
            if ((isDash(c) || marks > 1) && end + 1 < s.size() && isLatin(s[end + 1])) {
                while (!out.empty() && out.back() == U' ') out.pop_back();
                out += U'-';
                i = end;
                continue;
            }
        }
        if (c == U' ' && isJapanese(prev) && isJapanese(next)) continue;
        // The Japanese model's comma or full stop after Latin lettering is a full stop.
        if ((c == U'、' || c == U'。') && isLatin(prev)) c = U'.';
        // A line of a drawing does not end in a comma: after Latin lettering it is the full
        // stop of an abbreviation ("DWG NO.").
        if (c == U',' && i + 1 == s.size() && isLatin(prev) && !isDigit(prev)) c = U'.';
        // Thousands stand in threes after a comma: one or two digits after a digit and a
        // comma are the decimals of a value, its stop read as a comma ("R2,5" is "R2.5").
        if (c == U',' && i > 0 && isDigit(s[i - 1])) {
            size_t digits = 0;
            while (i + 1 + digits < s.size() && isDigit(s[i + 1 + digits])) ++digits;
            if (digits == 1 || digits == 2) c = U'.';
        }
        // The Japanese model's 土 (or 士, エ) beside Latin lettering and before a digit is "±";
        // an x between digits is "×".
        const bool plusMinus = (c == U'土' || c == U'士' || c == U'エ' || c == U'ェ') && isLatin(prev) && isDigit(next);
        if (plusMinus || ((c == U'x' || c == U'X') && isDigit(prev) && isDigit(next))) {
            while (!out.empty() && out.back() == U' ') out.pop_back();
            out += plusMinus ? U'±' : U'×';
            while (i + 1 < s.size() && s[i + 1] == U' ') ++i;
            continue;
        }
        const bool digitBefore = i > 0 && isDigit(s[i - 1]);
        const bool digitAfter = i + 1 < s.size() && isDigit(s[i + 1]);
        // A small letter between a digit and a degree sign is a 0 ("6a°").
        if ((c == U'a' || c == U'o') && digitBefore && i + 1 < s.size() && s[i + 1] == U'°')
            c = U'0';
        else if ((c == U'o' || c == U'º' || c == U'˚') && digitBefore && (i + 1 == s.size() || !isLatin(s[i + 1])))
            c = U'°';
        else if ((c == U'ø' || c == U'⌀') && digitAfter)
            c = U'Ø';
        else if (c == U'Φ' && digitAfter)
            c = U'φ';
        // The models read the stroke fonts' φ before a value as p, or as w, which no value
        // starts with, even standing apart ("w 10").
        else if (c == U'w' && i == 0 && s.size() > 2 && s[1] == U' ' && isDigit(s[2])) {
            out += U'φ';
            ++i;
            continue;
        } else if ((c == U'p' || c == U'w') && digitAfter && (i == 0 || s[i - 1] == U' '))
            c = U'φ';
        else if ((c == U'ロ' || c == U'口') && (digitBefore || digitAfter))
            c = U'0';
        else if ((c == U'O' || c == U'o') && digitBefore && digitAfter)
            c = U'0';
        else if ((c == U'l' || c == U'I' || c == U'|') && digitBefore && digitAfter)
            c = U'1';
        // Nor a dollar sign: before a letter, digit or hyphen it is an S ("$-298").
        else if (c == U'$' && i + 1 < s.size() && (isLatin(s[i + 1]) || s[i + 1] == U'-' || isDash(s[i + 1])))
            c = U'S';
        // Nor an ampersand after a digit within a value: it is a second reading of that
        // digit's ink ("M8&", "4&795"). (After the M of a thread size it is an 8, as the
        // sizes below are read: "6-M&".)
        else if (c == U'&' && digitBefore && (i + 1 == s.size() || s[i + 1] == U' ' || digitAfter))
            continue;
        // One ending a grid's or part's label after its hyphen is the 8 it almost is ("F-&").
        else if (c == U'&' && prev == U'-' && i >= 2 && s[i - 2] >= U'A' && s[i - 2] <= U'Z' &&
                 (i + 1 == s.size() || s[i + 1] == U' '))
            c = U'8';
        // A tolerance does not start with a zero before a digit: "±05" is "±0.5", its stop
        // lost, and so is "±0 5", its stop read as a blank.
        else if (c == U'0' && prev == U'±' && i + 1 < s.size() && isDigit(s[i + 1])) {
            out += U"0.";
            continue;
        } else if (c == U'0' && prev == U'±' && i + 2 < s.size() && s[i + 1] == U' ' && isDigit(s[i + 2])) {
            out += U"0.";
            ++i;
            continue;
        }
        // Nor "NQ." or "ND.": the O of the number sign "NO." with its stop read close as a
        // tail, or its round read as a D's, starting a word ("DWG ND."; a comma ending the
        // line there is the stop).
        else if ((c == U'Q' || c == U'D') && i > 0 && s[i - 1] == U'N' && (i == 1 || s[i - 2] == U' ') &&
                 i + 1 < s.size() && (s[i + 1] == U'.' || (s[i + 1] == U',' && i + 2 == s.size())))
            c = U'O';
        // No drawing letters a dagger: it is the stroke fonts' small t ("t=9").
        else if (c == U'†' && (isLatin(prev) || isLatin(next) || next == U'='))
            c = U't';
        // Nothing is "±=": it is a thickness, "t=9", whose t took the plus-minus's place.
        else if (c == U'±' && i + 1 < s.size() && s[i + 1] == U'=')
            c = U't';
        out += c;
    }
    out = eachWord(std::move(out), [](std::u32string word) {
        return chamferAndWidth(scale(levelNought(thickness(steelGrade(std::move(word))))));
    });
    return fromUtf32(sizeValue(partNumbers(threadSizes(dates(out)))));
}

std::string correctColumn(std::string_view text) {
    std::u32string s = toUtf32(correctReading(text));
    const auto isFrame = [](char32_t c) {
        return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'|' || c == U'!' || c == U' ';
    };
    size_t first = 0, last = s.size();
    while (first < last && isFrame(s[first])) ++first;
    while (last > first && isFrame(s[last - 1])) --last;
    const auto japanese = std::count_if(s.begin() + first, s.begin() + last, isJapanese);
    // Only where the column itself is Japanese: a column of Latin lettering stays as read.
    if (japanese < 2 || (first == 0 && last == s.size())) return fromUtf32(s);
    return fromUtf32(s.substr(first, last - first));
}

}  // namespace vorlix::ocrengine
