/*
 * Finds ports from text a user types in kanji, kana or romaji, and orders the catalogue by
 * reading. PortSearchEntries turns each catalogue port into an entry carrying its prefecture and
 * readings, looked up in the fixed tables by file stem and by the code ListedUnder gives.
 * MatchPorts and PortsNamed normalise the typed text with NormalizeSearchText and compare it with
 * those entries through MatchGroups and NameRank. Port names and queries are normalised the same
 * way, and romaji on both sides goes through CanonicalRomaji, so spelling variants meet. Results
 * are indices into the entry vector.
 */
#include "port_search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "format.h"

namespace varnokel {

namespace {

// Readings of the shipped ports, in hiragana, by file name without the
// extension. Written for this program from the ports' usual Japanese
// readings (as the places' own offices and the tide tables' indexes give
// them); parenthesised parts are read together with the name.
constexpr std::pair<std::string_view, std::string_view> Readings[] = {
    {"01函館", "はこだて"}, {"01十勝", "とかち"}, {"01吉岡", "よしおか"}, {"01奥尻", "おくしり"},
    {"01奥尻港", "おくしりこう"}, {"01室蘭", "むろらん"}, {"01寿都", "すっつ"}, {"01小樽", "おたる"},
    {"01小樽港", "おたるこう"}, {"01岩内", "いわない"}, {"01忍路", "おしょろ"}, {"01松前", "まつまえ"},
    {"01枝幸", "えさし"}, {"01根室", "ねむろ"}, {"01森", "もり"}, {"01江差", "えさし"},
    {"01沓形", "くつがた"}, {"01浦河", "うらかわ"}, {"01瀬棚", "せたな"}, {"01留萌", "るもい"},
    {"01白老", "しらおい"}, {"01石狩新港", "いしかりしんこう"}, {"01稚内", "わっかない"}, {"01紋別", "もんべつ"},
    {"01網走", "あばしり"}, {"01羅臼", "らうす"}, {"01花咲", "はなさき"}, {"01苫小牧東", "とまこまいひがし"},
    {"01苫小牧西", "とまこまいにし"}, {"01釧路", "くしろ"}, {"01霧多布", "きりたっぷ"},
    {"02むつ小川原", "むつおがわら"}, {"02下北", "しもきた"}, {"02八戸港", "はちのへこう"}, {"02大湊", "おおみなと"},
    {"02大間", "おおま"}, {"02岩崎", "いわさき"}, {"02浅虫", "あさむし"}, {"02深浦", "ふかうら"},
    {"02竜飛", "たっぴ"}, {"02青森", "あおもり"}, {"03久慈", "くじ"}, {"03大船渡", "おおふなと"},
    {"03宮古", "みやこ"}, {"03釜石", "かまいし"}, {"04仙台新港", "せんだいしんこう"}, {"04塩釜", "しおがま"},
    {"04石巻", "いしのまき"}, {"04鮎川", "あゆかわ"}, {"05男鹿", "おが"}, {"05秋田", "あきた"},
    {"05船川港", "ふなかわこう"}, {"06酒田", "さかた"}, {"06飛島", "とびしま"}, {"06鼠ヶ関", "ねずがせき"},
    {"07小名浜", "おなはま"}, {"07相馬", "そうま"}, {"08大洗", "おおあらい"}, {"08日立", "ひたち"},
    {"08鹿島", "かしま"}, {"12勝浦", "かつうら"}, {"12千葉", "ちば"}, {"12千葉港", "ちばこう"},
    {"12布良", "めら"}, {"12木更津", "きさらづ"}, {"12第二海堡", "だいにかいほ"}, {"12銚子漁港", "ちょうしぎょこう"},
    {"12館山", "たてやま"}, {"13三宅島（坪田）", "みやけじま・つぼた"}, {"13三宅島（阿古）", "みやけじま・あこ"},
    {"13八丈島（八重根）", "はちじょうじま・やえね"}, {"13八丈島（神湊）", "はちじょうじま・かみなと"},
    {"13岡田", "おかた"}, {"13東京", "とうきょう"}, {"13父島", "ちちじま"}, {"13神津島", "こうづしま"},
    {"14久里浜港", "くりはまこう"}, {"14京浜港", "けいひんこう"}, {"14小田原", "おだわら"}, {"14川崎", "かわさき"},
    {"14本牧", "ほんもく"}, {"14横浜", "よこはま"}, {"14横須賀", "よこすか"}, {"14油壺", "あぶらつぼ"},
    {"14湘南港", "しょうなんこう"}, {"15両津", "りょうつ"}, {"15佐渡", "さど"}, {"15小木", "おぎ"},
    {"15新潟東港", "にいがたひがしこう"}, {"15新潟西港", "にいがたにしこう"}, {"15柏崎", "かしわざき"},
    {"15直江津", "なおえつ"}, {"15粟島", "あわしま"}, {"16伏木富山", "ふしきとやま"}, {"16富山", "とやま"},
    {"16新湊", "しんみなと"}, {"16生地", "いくじ"}, {"17七尾", "ななお"}, {"17能登", "のと"},
    {"17輪島", "わじま"}, {"17金沢", "かなざわ"}, {"18三国", "みくに"}, {"18敦賀", "つるが"},
    {"22下田", "しもだ"}, {"22伊東", "いとう"}, {"22内浦", "うちうら"}, {"22南伊豆", "みなみいず"},
    {"22御前崎", "おまえざき"}, {"22東海沖海底", "とうかいおきかいてい"}, {"22清水港", "しみずこう"},
    {"22焼津", "やいづ"}, {"22田子", "たご"}, {"22石廊崎", "いろうざき"}, {"22舞阪", "まいさか"},
    {"23三河", "みかわ"}, {"23名古屋", "なごや"}, {"23形原", "かたはら"}, {"23衣浦", "きぬうら"},
    {"23赤羽根", "あかばね"}, {"23鬼崎", "おにざき"}, {"24四日市港", "よっかいちこう"}, {"24尾鷲", "おわせ"},
    {"24熊野", "くまの"}, {"24鳥羽", "とば"}, {"26宮津", "みやづ"}, {"26舞鶴", "まいづる"},
    {"27堺", "さかい"}, {"27大阪", "おおさか"}, {"27岸和田", "きしわだ"}, {"27泉大津", "いずみおおつ"},
    {"27淡輪", "たんのわ"}, {"27関空島", "かんくうじま"}, {"28姫路（飾磨）", "ひめじ・しかま"}, {"28尼崎", "あまがさき"},
    {"28明石", "あかし"}, {"28江井", "えい"}, {"28津居山", "ついやま"}, {"28洲本", "すもと"},
    {"28神戸", "こうべ"}, {"28西宮", "にしのみや"}, {"30下津", "しもつ"}, {"30串本", "くしもと"},
    {"30和歌山", "わかやま"}, {"30御坊", "ごぼう"}, {"30浦神", "うらがみ"}, {"30海南", "かいなん"},
    {"30白浜", "しらはま"}, {"31境", "さかい"}, {"31田後", "たじり"}, {"32浜田", "はまだ"},
    {"32西郷", "さいごう"}, {"33三蟠", "さんばん"}, {"33乙島", "おとしま"}, {"33宇野", "うの"},
    {"33水島", "みずしま"}, {"34呉", "くれ"}, {"34広島", "ひろしま"}, {"34竹原", "たけはら"},
    {"34糸崎", "いとざき"}, {"35三田尻", "みたじり"}, {"35南風泊", "はえどまり"}, {"35大山の鼻", "おおやまのはな"},
    {"35宇部", "うべ"}, {"35弟子待", "でしまつ"}, {"35徳山", "とくやま"}, {"35田ノ首", "たのくび"},
    {"35萩", "はぎ"}, {"35長府", "ちょうふ"}, {"35須佐", "すさ"}, {"36小松島", "こまつしま"},
    {"36日和佐", "ひわさ"}, {"36橘", "たちばな"}, {"36阿波由岐", "あわゆき"}, {"37与島", "よしま"},
    {"37多度津", "たどつ"}, {"37青木", "あおき"}, {"37高松", "たかまつ"}, {"38今治", "いまばり"},
    {"38今治市小島", "いまばりしおしま"}, {"38伊予三島", "いよみしま"}, {"38宇和島", "うわじま"},
    {"38新居浜", "にいはま"}, {"38来島航路", "くるしまこうろ"}, {"38松山", "まつやま"}, {"38波止浜", "はしはま"},
    {"39久礼", "くれ"}, {"39土佐清水", "とさしみず"}, {"39室戸岬", "むろとみさき"}, {"39片島", "かたしま"},
    {"39甲浦", "かんのうら"}, {"39須崎", "すさき"}, {"39高知", "こうち"}, {"39高知下田", "こうちしもだ"},
    {"40博多", "はかた"}, {"40大牟田", "おおむた"}, {"40日明", "ひあがり"}, {"40砂津", "すなつ"},
    {"40苅田", "かんだ"}, {"40門司", "もじ"}, {"40青浜", "あおはま"}, {"41仮屋", "かりや"},
    {"41唐津", "からつ"}, {"41大浦", "おおうら"}, {"42佐世保", "させぼ"}, {"42厳原", "いづはら"},
    {"42口之津", "くちのつ"}, {"42対馬", "つしま"}, {"42対馬比田勝", "つしまひたかつ"}, {"42平戸瀬戸", "ひらどせと"},
    {"42皇后", "こうごう"}, {"42福江", "ふくえ"}, {"42郷ノ浦", "ごうのうら"}, {"42長崎", "ながさき"},
    {"43三角", "みすみ"}, {"43八代", "やつしろ"}, {"43本渡瀬戸", "ほんどせと"}, {"43水俣", "みなまた"},
    {"43熊本", "くまもと"}, {"43苓北", "れいほく"}, {"44佐伯", "さいき"}, {"44別府", "べっぷ"},
    {"44大分", "おおいた"}, {"45宮崎", "みやざき"}, {"45油津", "あぶらつ"}, {"45細島", "ほそしま"},
    {"46中之島", "なかのしま"}, {"46名瀬", "なぜ"}, {"46大泊", "おおどまり"}, {"46奄美", "あまみ"},
    {"46志布志", "しぶし"}, {"46枕崎", "まくらざき"}, {"46種子島", "たねがしま"}, {"46西之表", "にしのおもて"},
    {"46阿久根", "あくね"}, {"46鹿児島", "かごしま"}, {"47与那国", "よなぐに"}, {"47中城湾港", "なかぐすくわんこう"},
    {"47南大東", "みなみだいとう"}, {"47平良", "ひらら"}, {"47沖縄", "おきなわ"}, {"47石垣", "いしがき"},
    {"47西表", "いりおもて"}, {"47那覇", "なは"}, {"80グアム", "ぐあむ"}, {"80サイパン", "さいぱん"},
    {"80ホノルル", "ほのるる"}, {"80南鳥島", "みなみとりしま"}, {"80基隆", "きーるん"}, {"80高雄", "たかお"},
};

// Readings of the prefectures (and of the regions that hold their ports
// directly) by code, in hiragana, as the 場所 menu's captions are read.
constexpr std::pair<int, std::string_view> PrefectureReadings[] = {
    {1, "ほっかいどう"},  {2, "あおもりけん"},  {3, "いわてけん"},     {4, "みやぎけん"},    {5, "あきたけん"},
    {6, "やまがたけん"},  {7, "ふくしまけん"},  {8, "いばらきけん"},   {12, "ちばけん"},     {13, "とうきょうと"},
    {14, "かながわけん"}, {15, "にいがたけん"}, {16, "とやまけん"},     {17, "いしかわけん"}, {18, "ふくいけん"},
    {22, "しずおかけん"}, {23, "あいちけん"},   {24, "みえけん"},       {26, "きょうとふ"},   {27, "おおさかふ"},
    {28, "ひょうごけん"}, {30, "わかやまけん"}, {31, "とっとりけん"},   {32, "しまねけん"},   {33, "おかやまけん"},
    {34, "ひろしまけん"}, {35, "やまぐちけん"}, {36, "とくしまけん"},   {37, "かがわけん"},   {38, "えひめけん"},
    {39, "こうちけん"},   {40, "ふくおかけん"}, {41, "さがけん"},       {42, "ながさきけん"}, {43, "くまもとけん"},
    {44, "おおいたけん"}, {45, "みやざきけん"}, {46, "かごしまけん"},   {47, "おきなわけん"}, {80, "そのた"},
};

// ---------------------------------------------------------------- UTF-8

// Decodes valid UTF-8 (the caller checks) into code points.
std::u32string Decode(std::string_view s) {
    // The lead byte gives the length: below 0x80 one byte, from 0xF0 four, from 0xE0 three, else
    // two. Example: E3 81 82 gives 0x3, then 0xC1, then 0x3042, あ.
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        // The inner loop also stops at the end of the string, so a cut-off sequence reads no
        // further.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out += cp;
        i += static_cast<size_t>(n);
    }
    return out;
}

// The inverse, with no checks: U+3042 gives E3 81 82.
std::string Encode(std::u32string_view s) {
    std::string out;
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Half-width katakana U+FF66 … U+FF9D as hiragana.
constexpr std::u32string_view HalfWidthKana =
    U"をぁぃぅぇぉゃゅょっーあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわん";

// Kana whose next code point is their voiced form: か to ち at even offsets, つ て と (the small っ
// shifts the parity), and は ひ ふ へ ほ three apart because ば and ぱ follow each. Example: か + 1 is が.
bool Voiceable(char32_t h) {
    return (h >= U'か' && h <= U'ぢ' && (h - U'か') % 2 == 0) || h == U'つ' || h == U'て' || h == U'と' ||
           (h >= U'は' && h <= U'ほ' && (h - U'は') % 3 == 0);
}

// ---------------------------------------------------------------- romaji

struct KanaRomaji {
    char32_t kana;
    const char* romaji;
};
// Small ゃ ゅ ょ, っ and ー are not listed; KanaToRomaji handles them itself.
constexpr KanaRomaji Syllables[] = {
    {U'あ', "a"},   {U'い', "i"},   {U'う', "u"},   {U'え', "e"},   {U'お', "o"},   {U'か', "ka"},  {U'き', "ki"},
    {U'く', "ku"},  {U'け', "ke"},  {U'こ', "ko"},  {U'が', "ga"},  {U'ぎ', "gi"},  {U'ぐ', "gu"},  {U'げ', "ge"},
    {U'ご', "go"},  {U'さ', "sa"},  {U'し', "shi"}, {U'す', "su"},  {U'せ', "se"},  {U'そ', "so"},  {U'ざ', "za"},
    {U'じ', "ji"},  {U'ず', "zu"},  {U'ぜ', "ze"},  {U'ぞ', "zo"},  {U'た', "ta"},  {U'ち', "chi"}, {U'つ', "tsu"},
    {U'て', "te"},  {U'と', "to"},  {U'だ', "da"},  {U'ぢ', "ji"},  {U'づ', "zu"},  {U'で', "de"},  {U'ど', "do"},
    {U'な', "na"},  {U'に', "ni"},  {U'ぬ', "nu"},  {U'ね', "ne"},  {U'の', "no"},  {U'は', "ha"},  {U'ひ', "hi"},
    {U'ふ', "fu"},  {U'へ', "he"},  {U'ほ', "ho"},  {U'ば', "ba"},  {U'び', "bi"},  {U'ぶ', "bu"},  {U'べ', "be"},
    {U'ぼ', "bo"},  {U'ぱ', "pa"},  {U'ぴ', "pi"},  {U'ぷ', "pu"},  {U'ぺ', "pe"},  {U'ぽ', "po"},  {U'ま', "ma"},
    {U'み', "mi"},  {U'む', "mu"},  {U'め', "me"},  {U'も', "mo"},  {U'や', "ya"},  {U'ゆ', "yu"},  {U'よ', "yo"},
    {U'ら', "ra"},  {U'り', "ri"},  {U'る', "ru"},  {U'れ', "re"},  {U'ろ', "ro"},  {U'わ', "wa"},  {U'を', "o"},
    {U'ん', "n"},   {U'ゔ', "vu"},  {U'ぁ', "a"},   {U'ぃ', "i"},   {U'ぅ', "u"},   {U'ぇ', "e"},   {U'ぉ', "o"},
    {U'ゖ', "ke"},
};

// nullptr for anything not listed, such as a kanji or the middle dot.
const char* RomajiOf(char32_t kana) {
    for (const KanaRomaji& k : Syllables)
        if (k.kana == kana) return k.romaji;
    return nullptr;
}

// The romaji compared with a typed one: kunrei and Hepburn spellings made
// one, long vowels and a doubled n written once.
std::string CanonicalRomaji(std::string s) {
    // The search resumes after the inserted text, so a replacement is not rescanned in the same
    // pass.
    auto replaceAll = [&s](std::string_view from, std::string_view to) {
        for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
            s.replace(pos, from.size(), to);
    };
    // Order matters: shi becomes si before sh becomes sy, and ji becomes zi before j becomes zy,
    // so ja gives zya. Examples: tsushima gives tusima, shimbashi and shinbashi both give sinbasi,
    // toukyou gives tokyo.
    for (const auto& [from, to] : {std::pair{"tsu", "tu"}, {"shi", "si"}, {"chi", "ti"}, {"sh", "sy"}, {"ch", "ty"},
                                   {"ji", "zi"}, {"j", "zy"}, {"fu", "hu"}, {"mb", "nb"}, {"mp", "np"}, {"'", ""},
                                   {"-", ""}, {"nn", "n"}, {"ou", "o"}, {"oo", "o"}, {"uu", "u"}, {"aa", "a"},
                                   {"ii", "i"}, {"ee", "e"}})
        replaceAll(from, to);
    return s;
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Port names and readings as they are compared (without the checks).
std::string Comparable(std::string_view s) {
    // Text that cannot be normalised becomes empty, and an empty string holds no non-empty query.
    bool ok = false;
    std::string out = NormalizeSearchText(s, &ok);
    return ok ? out : std::string();
}

// Whether the search text names the entry's prefecture: its caption, its
// reading in kana, or its reading in romaji (typed already made canonical,
// empty when the text is not romaji).
bool PrefectureMatches(const PortSearchEntry& e, const std::string& query, const std::string& typed) {
    // Caption and kana reading are searched for the normalised query as a substring; romaji only
    // when typed is set.
    if (!e.prefecture.empty() && e.prefecture.find(query) != std::string::npos) return true;
    if (!e.prefectureReading.empty() && e.prefectureReading.find(query) != std::string::npos) return true;
    return !typed.empty() && !e.prefectureRomaji.empty() &&
           CanonicalRomaji(e.prefectureRomaji).find(typed) != std::string::npos;
}

}  // namespace

// Empty for a stem missing from the table, such as a port of one's own data.
std::string_view PortReading(std::string_view codeAndName) {
    for (const auto& [key, reading] : Readings)
        if (key == codeAndName) return reading;
    return {};
}

// A prefecture with an empty caption takes its region's: 1 gives 北海道 and 80 gives その他; an unknown
// code gives empty text.
std::string PrefectureCaption(int code) {
    for (const RegionEntry& r : PortRegions())
        for (const PrefectureEntry& p : r.prefectures)
            if (p.code == code) return *p.caption ? p.caption : r.caption;
    return {};
}

std::string_view PrefectureReading(int code) {
    for (const auto& [c, reading] : PrefectureReadings)
        if (c == code) return reading;
    return {};
}

std::string KanaToRomaji(std::string_view hiragana) {
    // Invalid UTF-8 gives empty text. っ doubles the next syllable's first letter and ー repeats the
    // vowel before it: とっとり gives tottori, きーるん gives kiirun.
    if (!IsValidUtf8(hiragana)) return {};
    const std::u32string k = Decode(hiragana);
    std::string out;
    bool doubleNext = false;
    for (size_t i = 0; i < k.size(); ++i) {
        const char32_t c = k[i];
        if (c == U'っ') {
            doubleNext = true;
            continue;
        }
        if (c == U'ー') {
            // The long-vowel mark repeats the vowel before it.
            if (!out.empty() && std::string_view("aiueo").find(out.back()) != std::string_view::npos) out += out.back();
            continue;
        }
        const char* r = RomajiOf(c);
        // A character with no romaji, such as a kanji, is copied unchanged and cancels a pending
        // doubling.
        if (!r) {
            out += Encode(std::u32string(1, c));
            doubleNext = false;
            continue;
        }
        // A syllable ending in i followed by small ゃ ゅ ょ loses the i and takes y plus the vowel,
        // except sh, ch and j, which take the vowel alone; the small kana is consumed. きょう gives
        // kyou.
        std::string syllable = r;
        // きゃ kya, しゃ sha, ちゃ cha, じゃ ja.
        if (i + 1 < k.size() && (k[i + 1] == U'ゃ' || k[i + 1] == U'ゅ' || k[i + 1] == U'ょ') && syllable.size() >= 2 &&
            syllable.back() == 'i') {
            const char vowel = k[i + 1] == U'ゃ' ? 'a' : k[i + 1] == U'ゅ' ? 'u' : 'o';
            syllable.pop_back();
            if (syllable == "sh" || syllable == "ch" || syllable == "j")
                syllable += vowel;
            else
                syllable += std::string("y") + vowel;
            ++i;
        }
        if (doubleNext) {
            // Before ch the doubling letter is t, so っち gives tchi.
            out += syllable.rfind("ch", 0) == 0 ? 't' : syllable[0];
            doubleNext = false;
        }
        out += syllable;
    }
    return out;
}

// One entry per catalogue port, in the same order, so the indices the searches return also index
// the catalogue.
std::vector<PortSearchEntry> PortSearchEntries(const std::vector<CatalogueEntry>& catalogue) {
    std::vector<PortSearchEntry> out;
    out.reserve(catalogue.size());
    for (const CatalogueEntry& e : catalogue) {
        PortSearchEntry p;
        p.port = e;
        // The prefecture comes from ListedUnder, so 南鳥島 carries 東京都's caption and reading.
        p.prefecture = PrefectureCaption(ListedUnder(e));
        // The stem drops the last four bytes of the file name; a name of four bytes or fewer is
        // used whole.
        const std::string stem = e.fileName.size() > 4 ? e.fileName.substr(0, e.fileName.size() - 4) : e.fileName;
        // "みやけじま・あこ": the reading, and that of the port's own name in
        // brackets after the dot.
        const std::string_view reading = PortReading(stem);
        // With a dot, みやけじま・あこ gives reading みやけじまあこ and ownReading あこ; without one, ownReading
        // stays empty.
        const size_t dot = reading.find("・");
        p.reading = std::string(reading);
        if (dot != std::string_view::npos) {
            p.reading.erase(dot, std::string_view("・").size());
            p.ownReading = std::string(reading.substr(dot + std::string_view("・").size()));
        }
        p.romaji = KanaToRomaji(p.reading);
        p.prefectureReading = std::string(PrefectureReading(ListedUnder(e)));
        p.prefectureRomaji = KanaToRomaji(p.prefectureReading);
        out.push_back(std::move(p));
    }
    return out;
}

std::string NormalizeSearchText(std::string_view text, bool* searchable) {
    // searchable stays false for invalid UTF-8, more than 100 code points, or any control or
    // line-separator character, and empty text is returned; empty input is searchable and gives
    // empty text.
    if (searchable) *searchable = false;
    if (!IsValidUtf8(text)) return {};
    const std::u32string in = Decode(text);
    if (in.size() > 100) return {};
    std::u32string out;
    for (char32_t c : in) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029) return {};
        // Full-width ASCII is shifted first so the upper-case test below also catches it: Ａ
        // (U+FF21) becomes A and then a.
        if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;  // full-width ASCII
        if (c >= U'A' && c <= U'Z') c += 0x20;
        // Katakana become hiragana 0x60 lower: ア (U+30A2) becomes あ; the long-vowel mark ー lies
        // outside the range and stays.
        if (c >= 0x30A1 && c <= 0x30F6) c -= 0x60;  // katakana
        // Half-width kana index the table from U+FF66.
        if (c >= 0xFF66 && c <= 0xFF9D) c = HalfWidthKana[c - 0xFF66];
        if (c == 0xFF9E || c == 0xFF9F) {  // half-width voiced marks
            // A voiced mark with nothing before it is dropped, as is one the kana before it cannot
            // take: ｶﾞ gives が, ﾊﾟ gives ぱ, ｳﾞ gives ゔ.
            if (out.empty()) continue;
            char32_t& last = out.back();
            const bool hRow = last >= U'は' && last <= U'ほ' && (last - U'は') % 3 == 0;
            if (c == 0xFF9E && last == U'う') last = U'ゔ';
            else if (c == 0xFF9E && Voiceable(last)) last += 1;
            else if (c == 0xFF9F && hRow) last += 2;
            continue;
        }
        // ā ī ū ē ō: long vowels written with a bar.
        if (c == 0x101) c = U'a';
        if (c == 0x12B) c = U'i';
        if (c == 0x16B) c = U'u';
        if (c == 0x113) c = U'e';
        // ô counts as ō too.
        if (c == 0x14D || c == 0xF4) c = U'o';
        // Spaces, both kinds of brackets and middle dots are removed, so ﾐﾔｹｼﾞﾏ（阿古） becomes
        // みやけじま阿古.
        if (c == U' ' || c == 0x3000 || c == U'（' || c == U'）' || c == U'(' || c == U')' || c == U'・' ||
            c == 0xFF65)
            continue;
        out += c;
    }
    if (searchable) *searchable = true;
    return Encode(out);
}

namespace {

// The part of a port's name in brackets ("三宅島（阿古）" gives "阿古"), or empty.
std::string_view OwnName(std::string_view name) {
    // Only full-width brackets count, and the last closing one ends the part.
    const size_t open = name.find("（");
    const size_t close = name.rfind("）");
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return {};
    const size_t start = open + std::string_view("（").size();
    return name.substr(start, close - start);
}

// 0: a name or reading is the text; 1: one starts with it; 2: neither.
int NameRank(const PortSearchEntry& e, const std::string& query, const std::string& typed) {
    // The best rank over every form is kept: the query あこ ranks 三宅島（阿古） 0 through its own reading,
    // みやけ ranks it 1 through the start of its reading.
    int rank = 2;
    auto consider = [&](const std::string& text, const std::string& what) {
        if (text.empty() || what.empty()) return;
        if (text == what) rank = 0;
        else if (text.rfind(what, 0) == 0) rank = std::min(rank, 1);
    };
    const std::string own(OwnName(e.port.name));
    for (const std::string& text : {Comparable(e.port.name), own.empty() ? std::string() : Comparable(own),
                                    e.reading, e.ownReading})
        consider(text, query);
    // Typed romaji is also compared with the canonical romaji of the readings.
    if (!typed.empty())
        for (const std::string& kana : {e.reading, e.ownReading})
            if (!kana.empty()) consider(CanonicalRomaji(KanaToRomaji(kana)), typed);
    return rank;
}

// The ports the search text names by their own name or reading, and those
// it names only through their prefecture; false when the text cannot be
// searched for.
bool MatchGroups(const std::vector<PortSearchEntry>& entries, std::string_view text, std::vector<size_t>& byName,
                 std::vector<size_t>& byPrefecture) {
    bool searchable = false;
    const std::string query = NormalizeSearchText(text, &searchable);
    if (!searchable) return false;
    // An all-ASCII query is also tried as romaji.
    const bool romaji = IsAscii(query);
    const std::string typed = romaji ? CanonicalRomaji(query) : std::string();
    for (size_t i = 0; i < entries.size(); ++i) {
        const PortSearchEntry& e = entries[i];
        // An empty query matches every port by name.
        bool hit = query.empty() || Comparable(e.port.name).find(query) != std::string::npos ||
                   (!e.reading.empty() && e.reading.find(query) != std::string::npos);
        if (!hit && romaji && !typed.empty() && !e.romaji.empty())
            hit = CanonicalRomaji(e.romaji).find(typed) != std::string::npos;
        // A port lands in at most one group, since its prefecture is tried only when its own name
        // misses. Example: tokyo matches 東京 by romaji, and the other ports listed under 東京都
        // through tokyoto, the canonical romaji of とうきょうと.
        if (hit)
            byName.push_back(i);
        else if (PrefectureMatches(e, query, romaji ? typed : std::string()))
            byPrefecture.push_back(i);
    }
    // A port whose name or reading (or its own name's in brackets) is the
    // text comes first, then those that start with it, then those that only
    // hold it; each group in entry order.
    if (!query.empty()) {
        // Ranking happens only for a non-empty query; the stable sort keeps entry order within
        // each rank.
        std::vector<int> rank(entries.size(), 2);
        for (size_t i : byName) rank[i] = NameRank(entries[i], query, typed);
        std::stable_sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
    }
    return true;
}

}  // namespace

namespace {

// A reading as the 五十音 order compares it first: voiced and half-voiced
// kana as their plain ones, small kana as large ones.
std::u32string GojuonKey(std::string_view reading) {
    // Each character of from maps to the one at the same position in to.
    static const std::u32string from = U"がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅぇぉっゃゅょゎゔ";
    static const std::u32string to = U"かきくけこさしすせそたちつてとはひふへほはひふへほあいうえおつやゆよわう";
    std::u32string key = Decode(reading);
    for (char32_t& c : key)
        if (const size_t at = from.find(c); at != std::u32string::npos) c = to[at];
    return key;
}

}  // namespace

std::vector<CatalogueEntry> PortsInReadingOrder(std::vector<CatalogueEntry> ports) {
    // listed groups by prefecture, noReading puts ports without a reading last, key orders by 五十音
    // and exact breaks its ties.
    struct Keyed {
        int16_t listed;
        bool noReading;
        std::u32string key, exact;
        CatalogueEntry port;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(ports.size());
    for (CatalogueEntry& e : ports) {
        const std::string stem = e.fileName.size() > 4 ? e.fileName.substr(0, e.fileName.size() - 4) : e.fileName;
        std::string reading(PortReading(stem));
        // The dot is removed as in PortSearchEntries.
        if (const size_t dot = reading.find("・"); dot != std::string::npos) reading.erase(dot, std::string_view("・").size());
        keyed.push_back({ListedUnder(e), reading.empty(), GojuonKey(reading), Decode(reading), std::move(e)});
    }
    // Each prefecture's ports together, those with a reading by it, then
    // the others (a port of one's own data) as they came.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.listed != b.listed) return a.listed < b.listed;
        // Ports without a reading come after the rest and, their keys being empty and equal, keep
        // their input order under the stable sort.
        if (a.noReading != b.noReading) return !a.noReading;
        if (a.key != b.key) return a.key < b.key;
        // かき and がき share the key かき, so the exact code points decide, putting かき first.
        return a.exact < b.exact;
    });
    std::vector<CatalogueEntry> out;
    out.reserve(keyed.size());
    for (Keyed& k : keyed) out.push_back(std::move(k.port));
    return out;
}

std::vector<size_t> MatchPorts(const std::vector<PortSearchEntry>& entries, std::string_view text) {
    std::vector<size_t> out, byPrefecture;
    // Unsearchable text gives no ports; empty text gives every port, in entry order.
    if (!MatchGroups(entries, text, out, byPrefecture)) return {};
    // Ports named so first, then the other ports of a prefecture named so.
    out.insert(out.end(), byPrefecture.begin(), byPrefecture.end());
    return out;
}

std::vector<size_t> PortsNamed(const std::vector<PortSearchEntry>& entries, std::string_view text) {
    bool searchable = false;
    const std::string query = NormalizeSearchText(text, &searchable);
    // Unlike MatchPorts, empty text names nothing here.
    if (!searchable || query.empty()) return {};
    const std::string typed = IsAscii(query) ? CanonicalRomaji(query) : std::string();
    // A port whose name or reading is the text itself wins over the ports
    // that only hold it.
    std::vector<size_t> exact;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PortSearchEntry& e = entries[i];
        // Equality with the normalised name, the kana reading or the canonical romaji; tokyo gives
        // only 東京.
        if (Comparable(e.port.name) == query || (!e.reading.empty() && e.reading == query) ||
            (!typed.empty() && !e.romaji.empty() && CanonicalRomaji(e.romaji) == typed))
            exact.push_back(i);
    }
    if (!exact.empty()) return exact;
    // Then the ports whose name or reading holds the text; only when there
    // are none, the ports of a prefecture it names.
    std::vector<size_t> byName, byPrefecture;
    // Its return value is not needed, as the text is already known to be searchable.
    MatchGroups(entries, text, byName, byPrefecture);
    return byName.empty() ? byPrefecture : byName;
}

}  // namespace varnokel
