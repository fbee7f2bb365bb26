#include "ocrengine/words.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/text.h"
#include "ocrengine/corrections.h"

namespace vorlix::ocrengine {
namespace {

// The labels of title blocks and parts lists, on nearly every sheet: where a slip could be
// one of them or another word, it is one of them.
constexpr std::string_view kLabels[] = {
    "図面",   "図面名", "図面名称", "図面番号", "図番",     "図名",   "名称", "番号", "尺度", "縮尺",
    "設計",   "製図",   "検図",     "承認",     "審査",     "照査",   "作成", "作図", "担当", "日付",
    "年月日", "工事名", "工事名称", "工事番号", "件名",     "会社名", "変更", "改訂", "訂正", "備考",
    "摘要",   "品名",   "品番",     "部品名",   "部品番号", "材質",   "材料", "数量", "質量", "重量",
    "仕上",   "単位",   "投影法",   "第三角法", "記号",     "枚数",   "規格", "型式",
};

// The other Japanese of architectural, structural and mechanical drawings: kinds of
// drawing, parts of buildings and machines, materials, rooms, and the phrases of notes.
constexpr std::string_view kWords[] = {
    // Title blocks and tables
    "設計者",
    "担当者",
    "事務所",
    "変更内容",
    "改訂履歴",
    "個数",
    "仕上げ",
    "表面処理",
    "熱処理",
    "寸法",
    "公差",
    "一般公差",
    "普通公差",
    "符号",
    "凡例",
    "図面枚数",
    "用紙",
    "承認者",
    "発行",
    "発行日",
    "顧客",
    "客先",
    "工番",
    "図面リスト",
    // Kinds of drawing
    "平面図",
    "立面図",
    "断面図",
    "詳細図",
    "配置図",
    "矩計図",
    "展開図",
    "天井伏図",
    "床伏図",
    "梁伏図",
    "基礎伏図",
    "屋根伏図",
    "小屋伏図",
    "軸組図",
    "構造図",
    "設備図",
    "配筋図",
    "施工図",
    "正面図",
    "側面図",
    "背面図",
    "上面図",
    "下面図",
    "組立図",
    "部品図",
    "外観図",
    "姿図",
    "部分詳細図",
    "断面詳細図",
    "平面詳細図",
    "案内図",
    "求積図",
    "仕上表",
    "建具表",
    "建具図",
    "配管図",
    "配線図",
    "系統図",
    "詳細",
    "部分詳細",
    "矢視図",
    "展開",
    "拡大図",
    "一般図",
    "全体図",
    "計画図",
    "基本図",
    "実施図",
    "完成図",
    "竣工図",
    "仮設計画図",
    "土工図",
    "杭伏図",
    // Buildings: structure and parts
    "柱",
    "梁",
    "壁",
    "床",
    "天井",
    "屋根",
    "基礎",
    "階段",
    "扉",
    "窓",
    "外壁",
    "内壁",
    "間仕切",
    "間仕切壁",
    "開口",
    "開口部",
    "手摺",
    "手すり",
    "庇",
    "笠木",
    "水切",
    "巾木",
    "廻縁",
    "建具",
    "大梁",
    "小梁",
    "基礎梁",
    "地中梁",
    "片持梁",
    "根太",
    "土台",
    "大引",
    "母屋",
    "胴縁",
    "筋交い",
    "耐力壁",
    "耐震壁",
    "スラブ",
    "床版",
    "屋根版",
    "フーチング",
    "杭",
    "杭頭",
    "パラペット",
    "バルコニー",
    "ベランダ",
    "外構",
    "犬走り",
    "土間",
    "土間コンクリート",
    "防水層",
    "天端",
    "床高",
    "階高",
    "軒高",
    "最高高さ",
    "通り芯",
    "基準線",
    "柱芯",
    "壁芯",
    "芯々",
    "内法",
    "有効",
    "有効幅",
    "躯体",
    "下地",
    "仕上材",
    "防火戸",
    "防火扉",
    "鋼製扉",
    "鋼製建具",
    "木製建具",
    "アルミサッシ",
    "サッシ",
    "シャッター",
    "点検口",
    "換気口",
    "排水溝",
    "側溝",
    "桝",
    "マンホール",
    "屋上",
    "地下",
    "地階",
    // Steel and machines
    "鉄骨",
    "鉄筋",
    "鋼板",
    "鋼管",
    "角鋼管",
    "鋼材",
    "形鋼",
    "溝形鋼",
    "山形鋼",
    "平鋼",
    "丸鋼",
    "異形鉄筋",
    "主筋",
    "帯筋",
    "肋筋",
    "あばら筋",
    "補強筋",
    "溶接",
    "現場溶接",
    "工場溶接",
    "隅肉溶接",
    "突合せ溶接",
    "全周溶接",
    "開先",
    "補強",
    "補強材",
    "部材",
    "ボルト",
    "高力ボルト",
    "アンカーボルト",
    "ナット",
    "座金",
    "ワッシャー",
    "プレート",
    "ベースプレート",
    "ガセットプレート",
    "スプライスプレート",
    "スチフナー",
    "リブ",
    "ブレース",
    "継手",
    "仕口",
    "接合部",
    "ピン",
    "軸",
    "軸受",
    "歯車",
    "ねじ",
    "穴",
    "深さ",
    "面取り",
    "全周",
    "中心線",
    "外径",
    "内径",
    "板厚",
    "厚さ",
    "長さ",
    "高さ",
    "幅",
    "間隔",
    "ピッチ",
    "勾配",
    "角度",
    "半径",
    "直径",
    // Materials
    "コンクリート",
    "鉄筋コンクリート",
    "捨てコンクリート",
    "無筋コンクリート",
    "モルタル",
    "割栗石",
    "砕石",
    "砂利",
    "再生砕石",
    "埋戻し",
    "断熱材",
    "防水",
    "アスファルト",
    "タイル",
    "石膏ボード",
    "合板",
    "木材",
    "集成材",
    "ガラス",
    "網入りガラス",
    "強化ガラス",
    "塗装",
    "錆止め",
    "錆止め塗装",
    "亜鉛めっき",
    "溶融亜鉛めっき",
    "シーリング",
    "アルミ",
    "ステンレス",
    "鋼製",
    "木製",
    "樹脂",
    "ゴム",
    "グラウト",
    "ブロック",
    "レンガ",
    "鉄骨造",
    "木造",
    "鉄筋コンクリート造",
    "鉄骨鉄筋コンクリート造",
    // Rooms and buildings
    "工場",
    "倉庫",
    "事務室",
    "会議室",
    "応接室",
    "便所",
    "トイレ",
    "廊下",
    "玄関",
    "ホール",
    "階段室",
    "機械室",
    "電気室",
    "更衣室",
    "休憩室",
    "食堂",
    "厨房",
    "居室",
    "和室",
    "洋室",
    "台所",
    "浴室",
    "洗面所",
    "脱衣室",
    "収納",
    "押入",
    "物置",
    "車庫",
    "駐車場",
    "駐輪場",
    "受付",
    "管理室",
    "守衛室",
    "エントランス",
    "エレベーター",
    // Notes
    "特記",
    "特記なき限り",
    "特記事項",
    "注記",
    "注意",
    "現場確認",
    "現場合わせ",
    "参照",
    "による",
    "のこと",
    "とする",
    "範囲",
    "仕様",
    "仕様書",
    "標準",
    "標準図",
    "共通",
    "共通仕様書",
    "別途",
    "別途工事",
    "既存",
    "新設",
    "撤去",
    "改修",
    "取付",
    "取付け",
    "取合い",
    "施工",
    "確認",
    "指示",
    "同上",
    "同等品",
    "以上",
    "以下",
    "以内",
    "程度",
    "程度とする",
    "寸法は",
    "を参照",
    "参照のこと",
    "協議",
    "監理者",
    "承認を得る",
    "適用",
    "設計基準強度",
    "強度",
    "許容",
    "荷重",
    "積載荷重",
    "位置",
    "方向",
    "上端",
    "下端",
    "中央",
    "両端",
    "片側",
    "両側",
    "外側",
    "内側",
    "表",
    "裏",
    "左",
    "右",
    "上",
    "下",
    "前",
    "後",
    "見上げ",
    "見下げ",
    "天",
    "地",
};

// The English of drawings, in capitals as drawings write it: title blocks, kinds of drawing,
// parts, materials and notes.
constexpr std::string_view kLatinWords[] = {
    // Title blocks and tables
    "TITLE",
    "DRAWING",
    "DWG",
    "SCALE",
    "DATE",
    "DRAWN",
    "CHECKED",
    "APPROVED",
    "DESIGNED",
    "SHEET",
    "SHEETS",
    "REV",
    "REVISION",
    "PROJECT",
    "CLIENT",
    "NUMBER",
    "ITEM",
    "PART",
    "QTY",
    "QUANTITY",
    "MATERIAL",
    "WEIGHT",
    "MASS",
    "FINISH",
    "REMARKS",
    "NOTE",
    "NOTES",
    "DESCRIPTION",
    "SIZE",
    "UNIT",
    "UNITS",
    "TOLERANCE",
    "SIGNATURE",
    // Kinds of drawing and views
    "PLAN",
    "SECTION",
    "DETAIL",
    "ELEVATION",
    "VIEW",
    "FRONT",
    "REAR",
    "SIDE",
    "TOP",
    "BOTTOM",
    "LEFT",
    "RIGHT",
    "ISOMETRIC",
    "LAYOUT",
    "ASSEMBLY",
    "TYPICAL",
    "GENERAL",
    "PARTIAL",
    "ENLARGED",
    "KEY",
    "SITE",
    "FOUNDATION",
    // Buildings
    "WALL",
    "FLOOR",
    "ROOF",
    "DOOR",
    "WINDOW",
    "STAIR",
    "STAIRS",
    "CEILING",
    "COLUMN",
    "BEAM",
    "GIRDER",
    "SLAB",
    "FOOTING",
    "PILE",
    "GRID",
    "LEVEL",
    "OPENING",
    "CORRIDOR",
    "ROOM",
    "OFFICE",
    "HALL",
    "ENTRANCE",
    "TOILET",
    "STORAGE",
    "PARAPET",
    "CANOPY",
    "RAILING",
    "HANDRAIL",
    "GUTTER",
    "DRAIN",
    "RAMP",
    "LOBBY",
    "BALCONY",
    // Steel and machines
    "STEEL",
    "PLATE",
    "BOLT",
    "BOLTS",
    "NUT",
    "WASHER",
    "ANCHOR",
    "WELD",
    "WELDING",
    "FRAME",
    "BASE",
    "BRACE",
    "BRACKET",
    "STIFFENER",
    "GUSSET",
    "SPLICE",
    "FLANGE",
    "WEB",
    "CHANNEL",
    "ANGLE",
    "PIPE",
    "TUBE",
    "SHAFT",
    "BEARING",
    "GEAR",
    "SPRING",
    "SCREW",
    "THREAD",
    "HOLE",
    "HOLES",
    "SLOT",
    "CHAMFER",
    "RADIUS",
    "DIAMETER",
    "DEPTH",
    "LENGTH",
    "WIDTH",
    "HEIGHT",
    "THICKNESS",
    "PITCH",
    "CENTER",
    "CENTRE",
    "TYPE",
    // Materials
    "CONCRETE",
    "CONC",
    "MORTAR",
    "GRAVEL",
    "SAND",
    "FILL",
    "INSULATION",
    "MEMBRANE",
    "WATERPROOFING",
    "BRICK",
    "BLOCK",
    "TIMBER",
    "WOOD",
    "PLYWOOD",
    "GLASS",
    "ALUMINIUM",
    "ALUMINUM",
    "STAINLESS",
    "GALVANIZED",
    "PAINT",
    "PAINTED",
    "SEALANT",
    "GROUT",
    "REBAR",
    "MESH",
    "GYPSUM",
    "BOARD",
    "TILE",
    "CARPET",
    "ASPHALT",
    "RUBBER",
    // Notes
    "SEE",
    "REFER",
    "UNLESS",
    "OTHERWISE",
    "NOTED",
    "EXISTING",
    "NEW",
    "REMOVE",
    "VERIFY",
    "FIELD",
    "TYP",
    "EQUAL",
    "MAX",
    "MIN",
    "APPROX",
    "NOMINAL",
    "CLEAR",
    "FINISHED",
    "ABOVE",
    "BELOW",
    "EACH",
    "WAY",
    "THROUGH",
    "ONLY",
    "FULL",
    "HALF",
    "INSIDE",
    "OUTSIDE",
    "UPPER",
    "LOWER",
    "NORTH",
    "SOUTH",
    "EAST",
    "WEST",
};

struct Lexicon {
    std::vector<std::u32string> words;  // two characters or more
    std::vector<char> label;            // whether words[i] is a label
    std::unordered_set<std::u32string> all;
};

const Lexicon& lexicon() {
    static const Lexicon l = [] {
        Lexicon x;
        const auto add = [&](std::string_view w, bool label) {
            std::u32string u = toUtf32(w);
            if (!x.all.insert(u).second || u.size() < 2) return;
            x.words.push_back(std::move(u));
            x.label.push_back(label);
        };
        for (std::string_view w : kLabels) add(w, true);
        for (std::string_view w : kWords) add(w, false);
        return x;
    }();
    return l;
}

// One mend: characters [from, to) of a run become `word`.
struct Mend {
    size_t from = 0, to = 0;
    std::u32string word;
    float doubt = 0;  // the confidence of the character it changes (see kPutInOrOut)
    bool label = false;
};

// A rival mend's character must be read this much surer for a mend to stand beside it.
constexpr float kClearlySurer = 3;
// A mend that puts a character in or takes one out counts as changing one surer than any:
// where a character was read for another in the same place, that is the slip.
constexpr float kPutInOrOut = 100 + kClearlySurer;

// Characters that the Japanese model reads, sure of them, for a character of drawings'
// words that differs from them by a stroke or a dot: 梁 as 染 or 粱, 壁 as 璧, 尺 as 尽 or
// 足, 補 as 捕, 栗 as 票, 床 and 度 as 麻, こ as ご, 窓 as 窟, 屋 as 星. Drawings seldom use
// them, and where they do the lookalike makes no word (足場 is no 尺場). Pairs of two
// characters drawings use, 鋼 and 銅, 梁 and 架, are none: each is right as often as the
// other.
constexpr std::pair<char32_t, char32_t> kLookalikes[] = {
    {U'染', U'梁'}, {U'粱', U'梁'}, {U'璧', U'壁'}, {U'尽', U'尺'}, {U'足', U'尺'}, {U'捕', U'補'},
    {U'票', U'栗'}, {U'麻', U'床'}, {U'麻', U'度'}, {U'ご', U'こ'}, {U'窟', U'窓'}, {U'星', U'屋'},
};

bool readForLookalike(char32_t read, char32_t meant) {
    return std::find(std::begin(kLookalikes), std::end(kLookalikes), std::pair{read, meant}) != std::end(kLookalikes);
}

// Where `read` is `word` with two characters or more read as their lookalikes and the rest
// as they are: the least confidence among those (confidences from `at` in the run's).
std::optional<float> lookalikesOf(std::u32string_view read, std::u32string_view word,
                                  const std::vector<float>& confidence, size_t at) {
    size_t slips = 0;
    float doubt = 100;
    for (size_t i = 0; i < read.size(); ++i) {
        if (read[i] == word[i]) continue;
        if (!readForLookalike(read[i], word[i])) return std::nullopt;
        ++slips;
        doubt = std::min(doubt, confidence[at + i]);
    }
    if (slips < 2) return std::nullopt;
    return doubt;
}

// Whether a and b differ in exactly one place; that place.
std::optional<size_t> oneDifferent(std::u32string_view a, std::u32string_view b) {
    std::optional<size_t> at;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            if (at) return std::nullopt;
            at = i;
        }
    return at;
}

// Whether `longer` is `shorter` with one character put in.
bool oneMore(std::u32string_view longer, std::u32string_view shorter) {
    size_t i = 0;
    while (i < shorter.size() && longer[i] == shorter[i]) ++i;
    return longer.substr(i + 1) == shorter.substr(i);
}

// The mends of one run of Japanese characters, with the confidence of each character.
std::vector<Mend> mendsOf(const std::u32string& run, const std::vector<float>& confidence) {
    const Lexicon& lex = lexicon();
    // A character that is a word by itself, or inside a word read as it stands, is read
    // right: no word of one slip changes it ("寸法梁" is 寸法 and 梁, not "寸法は").
    std::vector<char> standing(run.size());
    for (size_t i = 0; i < run.size(); ++i) standing[i] = lex.all.count(run.substr(i, 1)) > 0;
    std::vector<std::pair<size_t, size_t>> asRead;  // where words stand as read
    for (const std::u32string& w : lex.words)
        for (size_t at = run.find(w); at != std::u32string::npos; at = run.find(w, at + 1)) {
            std::fill(standing.begin() + ptrdiff_t(at), standing.begin() + ptrdiff_t(at + w.size()), 1);
            asRead.emplace_back(at, at + w.size());
        }
    // A long word may take in the words read inside it, but not part of one beside it
    // ("詳細図名称" is no 図面名称 left short).
    const auto inside = [&](size_t from, size_t to) {
        return std::none_of(asRead.begin(), asRead.end(), [&](const auto& r) {
            return r.first < to && from < r.second && (r.first < from || r.second > to);
        });
    };
    std::vector<Mend> mends;
    for (size_t wi = 0; wi < lex.words.size(); ++wi) {
        const std::u32string& w = lex.words[wi];
        const bool label = lex.label[wi] != 0;
        const size_t n = w.size();
        const bool isLong = n >= kLongWord;
        for (size_t at = 0; at + n <= run.size(); ++at) {
            const std::u32string_view read(run.data() + at, n);
            // Two characters or more read as their lookalikes, the rest as they are ("尽麻"
            // for 尺度).
            if (const std::optional<float> doubt = lookalikesOf(read, w, confidence, at);
                doubt && std::none_of(standing.begin() + ptrdiff_t(at), standing.begin() + ptrdiff_t(at + n),
                                      [](char c) { return c != 0; })) {
                mends.push_back({at, at + n, w, *doubt, label});
                continue;
            }
            const std::optional<size_t> k = oneDifferent(read, w);
            if (!k || standing[at + *k]) continue;
            // A short word is one slip away from many words and phrases: it is mended only
            // where the model was unsure of the slip, and where its other characters are not
            // all of them in words read as they stand ("寸法外" stays, though 寸法は is one
            // slip away).
            if (!isLong && !readForLookalike(read[*k], w[*k])) {
                if (confidence[at + *k] >= kUnsureCharacter) continue;
                bool otherFree = false;
                for (size_t j = 0; j < n; ++j) otherFree = otherFree || (j != *k && !standing[at + j]);
                if (!otherFree) continue;
            }
            mends.push_back({at, at + n, w, confidence[at + *k], label});
        }
        if (!isLong) continue;
        // One character left out ("特記なき限" for 特記なき限り), where what was read is no word
        // itself ("図面名" stays).
        for (size_t at = 0; at + n - 1 <= run.size(); ++at) {
            const std::u32string read = run.substr(at, n - 1);
            if (oneMore(w, read) && !lex.all.count(read) && inside(at, at + n - 1))
                mends.push_back({at, at + n - 1, w, kPutInOrOut, label});
        }
        // One character too many inside the word ("コンクタリート"), not a word by itself or in
        // one; a character after or before the word is another word's ("図面名称欄").
        for (size_t at = 0; at + n + 1 <= run.size(); ++at) {
            const std::u32string_view read(run.data() + at, n + 1);
            if (!oneMore(read, w)) continue;
            size_t extra = 0;
            while (extra < n && read[extra] == w[extra]) ++extra;
            if (extra > 0 && extra < n && !standing[at + extra] && inside(at, at + n + 1))
                mends.push_back({at, at + n + 1, w, kPutInOrOut, label});
        }
    }
    // A word of one character read as its lookalike, where all else in the run stands as
    // read ("染配置図"); within other words the character is no slip of a word of drawings.
    for (size_t i = 0; i < run.size(); ++i) {
        if (standing[i]) continue;
        bool othersStand = true;
        for (size_t j = 0; j < run.size(); ++j) othersStand = othersStand && (j == i || standing[j]);
        if (!othersStand) continue;
        for (const auto& [read, meant] : kLookalikes)
            if (read == run[i] && lex.all.count(std::u32string(1, meant)))
                mends.push_back({i, i + 1, std::u32string(1, meant), confidence[i], false});
    }
    // Longer words first. Of the mends of one length that overlap and differ, a label's
    // stands over other words', and the one that changes a character clearly less sure than
    // the others change is the slip; where none is, none of them is made, nor a shorter one
    // there.
    std::stable_sort(mends.begin(), mends.end(), [](const Mend& a, const Mend& b) {
        if (a.word.size() != b.word.size()) return a.word.size() > b.word.size();
        if (a.label != b.label) return a.label;
        return a.doubt < b.doubt;
    });
    std::vector<Mend> chosen;
    std::vector<char> taken(run.size());
    const auto take = [&](const Mend& m) {
        std::fill(taken.begin() + ptrdiff_t(m.from), taken.begin() + ptrdiff_t(m.to), 1);
    };
    for (const Mend& m : mends) {
        if (std::any_of(taken.begin() + ptrdiff_t(m.from), taken.begin() + ptrdiff_t(m.to),
                        [](char c) { return c != 0; }))
            continue;
        const bool rival = std::any_of(mends.begin(), mends.end(), [&](const Mend& o) {
            return o.word.size() == m.word.size() && o.from < m.to && m.from < o.to &&
                   (o.word != m.word || o.from != m.from) && (o.label || !m.label) && o.doubt < m.doubt + kClearlySurer;
        });
        take(m);
        if (!rival) chosen.push_back(m);
    }
    return chosen;
}

bool isAsciiLetter(const std::string& t) { return t.size() == 1 && std::isalpha(static_cast<unsigned char>(t[0])); }
char upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// The abbreviations of title blocks, among the words above.
constexpr std::string_view kLatinLabels[] = {"DWG", "REV", "QTY"};

// Capitals that the strokes of one almost make: a stroke more or less, a corner round.
bool lookAlike(char a, char b) {
    constexpr std::string_view kPairs[] = {"BD", "BE", "BP", "BR", "BS", "CG", "CO", "DO", "EF", "EL", "FP", "GO",
                                           "GQ", "HN", "IL", "IT", "MN", "NW", "OQ", "PR", "RK", "UV", "VY"};
    const char x = upper(a), y = upper(b);
    return std::any_of(std::begin(kPairs), std::end(kPairs),
                       [&](std::string_view p) { return (p[0] == x && p[1] == y) || (p[0] == y && p[1] == x); });
}

const std::vector<std::string>& latinWords() {
    static const std::vector<std::string> words(std::begin(kLatinWords), std::end(kLatinWords));
    return words;
}

// A Latin word of drawings in place of a word of capitals read with one slip: a capital
// the model was unsure of, its small letter ("DwG"), or, in a word of kLongLatinWord
// letters or more, a capital read surely as one that looks like it ("SECTIGN"). The Latin
// model is as sure of its slips as of real words one letter away ("TAPE", "FLOOD"), so a
// sure slip between letters unlike is none. Only a word that is letters through and
// through (a stop or colon after it aside) is looked at: part numbers and values
// ("WA-5812", "SS400", "t=9") never are. Where the slip could make two words and the
// letters look alike in neither or both, neither is made.
bool mendLatinWords(std::vector<Symbol>& symbols) {
    bool changed = false;
    for (size_t i = 0; i < symbols.size();) {
        // Words start where Tesseract starts them.
        if (!isAsciiLetter(symbols[i].text) || (i > 0 && !symbols[i].startsWord)) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < symbols.size() && !symbols[end].startsWord && isAsciiLetter(symbols[end].text)) ++end;
        const size_t n = end - i;
        // What follows must end the word: nothing, a blank, or a stop or colon at its end.
        bool whole = end == symbols.size() || symbols[end].startsWord;
        if (!whole && (symbols[end].text == "." || symbols[end].text == ":"))
            whole = end + 1 == symbols.size() || symbols[end + 1].startsWord;
        const size_t from = i;
        i = end;
        if (!whole || n < 3) continue;
        // A word before "NO." is a label (DWG NO., SHEET NO.): its letters are as many as
        // those of a long word.
        size_t next = end < symbols.size() && !symbols[end].startsWord ? end + 1 : end;
        const auto letterAt = [&](size_t k, char c) {
            return k < symbols.size() && symbols[k].text.size() == 1 && upper(symbols[k].text[0]) == c;
        };
        const bool beforeNo =
            next < symbols.size() && symbols[next].startsWord && letterAt(next, 'N') &&
            (letterAt(next + 1, 'O') || letterAt(next + 1, 'D') || letterAt(next + 1, 'Q')) &&
            !symbols[next + 1].startsWord &&
            (next + 2 == symbols.size() || symbols[next + 2].startsWord || symbols[next + 2].text == ".");
        const size_t letters = beforeNo ? n + 2 : n;
        std::string read;
        for (size_t k = from; k < end; ++k) read += symbols[k].text;
        const auto isWord = [&](const std::string& w) {
            return std::find(latinWords().begin(), latinWords().end(), w) != latinWords().end();
        };
        if (isWord(read)) continue;
        // The words one slip away; where there are several, the one whose letter at the
        // slip looks like the letter read ("SIBE": SIDE, not SITE).
        std::vector<std::pair<std::string, bool>> near;  // word, lookalike
        for (const std::string& w : latinWords()) {
            if (w.size() != n) continue;
            // Slips of a letter for another, and of a small letter for its capital: one of
            // either, or one of each ("OwG").
            size_t slips = 0, caseSlips = 0, slipAt = 0, caseAt = 0;
            for (size_t k = 0; k < n; ++k)
                if (upper(read[k]) != w[k])
                    ++slips, slipAt = k;
                else if (read[k] != w[k])
                    ++caseSlips, caseAt = k;
            if (slips + caseSlips == 0 || slips > 1 || caseSlips > 1) continue;
            const bool caseOnly = slips == 0;
            const size_t at = caseOnly ? caseAt : slipAt;
            const bool unsure = symbols[from + at].confidence < kUnsureCharacter;
            // A sure slip is made only between letters that look alike, in a word long
            // enough to name one word: "TAPE" is no slip of TYPE, nor "FLOOD" of FLOOR.
            // The abbreviations of title blocks are on nearly every sheet: short as they are,
            // a sure slip between lookalikes in one is one ("REY", "OWG").
            const bool label = std::find(std::begin(kLatinLabels), std::end(kLatinLabels), w) != std::end(kLatinLabels);
            if (!caseOnly && !unsure && ((letters < kLongLatinWord && !label) || !lookAlike(read[at], w[at]))) continue;
            // A capital for a capital, or the small letter of the right one: "Note" is a
            // word written so, not a slip.
            if (!caseOnly && !std::isupper(static_cast<unsigned char>(read[at]))) continue;
            near.emplace_back(w, caseOnly || lookAlike(read[at], w[at]));
        }
        std::optional<std::string> mended;
        if (near.size() == 1) mended = near.front().first;
        if (near.size() > 1 && std::count_if(near.begin(), near.end(), [](const auto& w) { return w.second; }) == 1)
            mended = std::find_if(near.begin(), near.end(), [](const auto& w) { return w.second; })->first;
        if (!mended) continue;
        for (size_t k = 0; k < n; ++k) symbols[from + k].text = std::string(1, (*mended)[k]);
        changed = true;
    }
    return changed;
}

}  // namespace

bool isDrawingWord(std::string_view text) { return lexicon().all.count(toUtf32(text)) > 0; }

bool madeOfDrawingWords(const Reading& reading) {
    const Lexicon& lex = lexicon();
    bool any = false, kanji = false;
    size_t japanese = 0;
    std::u32string run;
    const auto wordsOnly = [&] {
        // Whether the run splits into words: reach[i] says its first i characters do.
        std::vector<char> reach(run.size() + 1);
        reach[0] = 1;
        for (size_t i = 0; i < run.size(); ++i) {
            if (!reach[i]) continue;
            for (size_t n = 1; i + n <= run.size(); ++n)
                if (lex.all.count(run.substr(i, n))) reach[i + n] = 1;
        }
        return reach[run.size()] != 0;
    };
    for (const Symbol& s : reading.symbols) {
        const std::u32string c = toUtf32(s.text);
        if (c.size() == 1 && isJapaneseText(s.text)) {
            run += c;
            any = true;
            ++japanese;
            kanji = kanji || c[0] >= 0x3400;
            continue;
        }
        if (!run.empty() && (run.size() < 2 || !wordsOnly())) return false;
        run.clear();
    }
    if (!any || (!run.empty() && (run.size() < 2 || !wordsOnly()))) return false;
    return kanji || japanese >= kLongWord;
}

bool madeOfDrawingForms(const Reading& reading) {
    static const std::regex forms = [] {
        // A number: no leading nought, thousands parted by commas, decimals.
        const std::string n = R"((?:[1-9][0-9]{0,4}(?:,[0-9]{3})*|0)(?:\.[0-9]+)?)";
        const std::string kinds[] = {
            n + "(?:°|±" + n + "|(?:×" + n + ")+)?",           // 1500, 45°, 2230±5, 100×50
            "[A-Z]{1,3}(?:\\+|-|±)" + n,                       // GL+1950, FT-5158, GL±0
            "±" + n,                                           // ±0.5
            "(?:R|C|M|SS|SM|SN|t=?)" + n + "(?:×" + n + ")?",  // R25, M8×20, SS400, t=9
            R"((?:φ|Ø)[1-9][0-9]{0,3}(?:\.[0-9]+)?)",          // φ50
            "[1-9][0-9]?-(?:M|φ|Ø)" + n,                       // 2-M8, 4-φ22
            "1[:/][1-9][0-9]{0,3}",                            // 1:50, 1/50
            R"((?:19|20)[0-9]{2}\.[0-9]{1,2}\.[0-9]{1,2})",    // 2024.8.25
            "[A-Z]|[A-Z]-[A-Z]",                               // DETAIL C, SECTION A-A
            R"(NO\.|No\.[0-9]{0,3})",
        };
        std::string all;
        for (const std::string& kind : kinds) all += (all.empty() ? "" : "|") + kind;
        return std::regex("(?:" + all + ")");
    }();
    const std::string text = correctReading(reading.text);
    bool any = false;
    for (size_t i = 0; i < text.size();) {
        const size_t end = std::min(text.find(' ', i), text.size());
        const std::string word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty()) continue;
        any = true;
        if (std::find(std::begin(kLatinWords), std::end(kLatinWords), word) == std::end(kLatinWords) &&
            !std::regex_match(word, forms))
            return false;
    }
    return any;
}

Reading withDrawingWords(const Reading& reading) {
    const std::vector<Symbol>& in = reading.symbols;
    std::vector<Symbol> out;
    bool changed = false;
    for (size_t i = 0; i < in.size();) {
        const auto japanese = [&](size_t j) {
            const std::u32string c = toUtf32(in[j].text);
            return c.size() == 1 && isJapaneseText(in[j].text);
        };
        if (!japanese(i)) {
            out.push_back(in[i++]);
            continue;
        }
        size_t end = i;
        std::u32string run;
        std::vector<float> confidence;
        while (end < in.size() && japanese(end)) {
            run += toUtf32(in[end].text);
            confidence.push_back(in[end].confidence);
            ++end;
        }
        std::vector<Mend> mends = mendsOf(run, confidence);
        std::sort(mends.begin(), mends.end(), [](const Mend& a, const Mend& b) { return a.from < b.from; });
        size_t at = 0;
        for (const Mend& m : mends) {
            for (; at < m.from; ++at) out.push_back(in[i + at]);
            // The word's characters take the places of those read there, one for one as far
            // as they go; a character put in shares its neighbour's box.
            const Symbol& first = in[i + m.from];
            const Symbol& last = in[i + m.to - 1];
            for (size_t k = 0; k < m.word.size(); ++k) {
                const size_t from = std::min(m.from + k, m.to - 1);
                Symbol s = m.from + k < m.to ? in[i + from] : last;
                s.text = fromUtf32(std::u32string(1, m.word[k]));
                s.startsWord = k == 0 && first.startsWord;
                out.push_back(std::move(s));
            }
            at = m.to;
            changed = true;
        }
        for (; i + at < end; ++at) out.push_back(in[i + at]);
        i = end;
    }
    if (mendLatinWords(out)) changed = true;
    if (!changed) return reading;
    return makeReading(std::move(out), reading.text.find(' ') != std::string::npos);
}

}  // namespace vorlix::ocrengine
