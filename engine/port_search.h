// Finding a port by typing: the ports of the catalogue with their readings
// and prefectures, and the rule that narrows them to a search text. Plain
// C++; the search dialog and the command-line tool only use what these give.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "port_catalogue.h"

namespace varnokel {

struct PortSearchEntry {
    CatalogueEntry port;     // code, name, file name as the catalogue has them
    std::string prefecture;  // "北海道", "東京都", … "その他"
    std::string reading;     // hiragana ("とうきょう"), empty when none is known
    std::string romaji;      // from the reading ("toukyou")
    std::string ownReading;  // the reading of the port's own name in brackets ("あこ" for 三宅島（阿古）)
    std::string prefectureReading;  // "とうきょうと", "ほっかいどう"; empty when none is known
    std::string prefectureRomaji;   // from it ("toukyouto")
};

// The hiragana reading of a shipped port, by its file name without the
// extension ("13東京" gives "とうきょう"; a name with a part in brackets
// has a dot before that part's reading: "みやけじま・あこ"); empty for a
// port not in the table.
std::string_view PortReading(std::string_view codeAndName);
// The hiragana reading of a prefecture's caption (or of the region's that
// holds its ports directly) by code: 22 gives "しずおかけん"; empty for an
// unknown code.
std::string_view PrefectureReading(int code);
// The prefecture (or region) caption of a code as the 場所 menu shows it.
std::string PrefectureCaption(int code);
// Hiragana to romaji, one kana after the other (Hepburn: し shi, ち chi,
// つ tsu, ふ fu, じ ji; きゃ kya; っ doubles the next consonant; ー repeats
// the vowel before it). Anything else is copied as it is.
std::string KanaToRomaji(std::string_view hiragana);
// The ports as the 場所 menu and the search list them: each prefecture's
// together (by the code it is listed under), in 五十音 order of their
// readings (voiced and small kana as their plain ones first), the ports
// without a reading after them in the order given.
std::vector<CatalogueEntry> PortsInReadingOrder(std::vector<CatalogueEntry> ports);
// The catalogue with readings and prefectures, in catalogue order.
std::vector<PortSearchEntry> PortSearchEntries(const std::vector<CatalogueEntry>& catalogue);

// The search text as it is compared: full-width letters and digits made
// half-width, letters lower case, katakana made hiragana, blanks removed.
// Empty when the text cannot be searched for (not UTF-8, control
// characters, longer than 100 characters).
std::string NormalizeSearchText(std::string_view text, bool* searchable = nullptr);

// The entries whose port name holds the search text anywhere (kanji or
// kana), or whose reading does (hiragana or katakana), or whose romaji does
// (Hepburn or kunrei spelling, long vowels written or not), or whose
// prefecture is named (its caption, or its reading in kana or romaji as
// for ports): their indices, the ports matched by name or reading before
// those matched only by prefecture; among the first, those whose name or
// reading (or that of their own name in brackets, 阿古 of 三宅島（阿古）) is
// the text, then those that start with it, then the others, each in entry
// order. An empty search text
// gives every entry; a text that cannot be searched for gives none.
std::vector<size_t> MatchPorts(const std::vector<PortSearchEntry>& entries, std::string_view text);

// The ports a name given to the command-line tool names: the ports whose
// name or reading is the text itself (after the search's normalisation;
// romaji in either spelling), when there are any; otherwise the ports whose
// name or reading holds it as MatchPorts finds them; otherwise the ports of
// a prefecture it names. An empty or unsearchable text names none. One
// index: the port; several: the text is ambiguous.
std::vector<size_t> PortsNamed(const std::vector<PortSearchEntry>& entries, std::string_view text);

}  // namespace varnokel
