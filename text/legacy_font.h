// Burmese written for a legacy font in which ASCII keys stand for Burmese glyphs (the Win Innwa
// style keyboard layout), turned into Unicode Burmese. Such texts show as Latin letters in any
// other font; converted, they go through the usual Unicode-to-Zawgyi step like every other text.
//
//   label.SetText(text::Converter::Uni2ZG(text::LegacyToUnicode("xGufr,f")));  // "ထွက်မယ်"
//
// The legacy text is in drawing order: the vowel sign E and the medial RA are typed before their
// consonant, kinzi after it, and the signs of a syllable in any order. The conversion moves each
// sign to its place in Unicode's storage order (consonant, medials, vowels, then anusvara, dot
// below, asat, visarga), so the result compares equal to Burmese typed in Unicode.
//
// The key "0" is the letter WA next to another Burmese key and the digit zero elsewhere, as
// the font draws both alike. ASCII characters the layout leaves alone (space, ".", "-", "(", ...)
// and every non-ASCII byte are copied as they are.
#pragma once

#include <string>
#include <string_view>

namespace text {

/// Unicode Burmese (UTF-8) for a text held in the legacy font encoding.
std::string LegacyToUnicode(std::string_view legacy);

}  // namespace text
