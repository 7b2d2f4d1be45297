/*
 * Builds a fixed table of regular-expression syntax, grouped into three pop-ups with separators
 * between related rows. Row and Popup fill the item structures, and RegexReferenceMenu keeps the
 * finished table for the life of the program.
 */
#include "recorder/dialogs/RegexReferenceMenu.h"

#include <string>

namespace {

// Makes one leaf entry. Both strings are C++ literals at the call sites, so each backslash meant
// for display is doubled there: "\\d" shows as \d.
qvl::ui::MenuItemSpec Row(int id, const std::wstring& syntax, const std::wstring& explanation) {
  qvl::ui::MenuItemSpec item;
  item.id = id;
  // The tab separates the syntax from its explanation; menus by convention set the text after a
  // tab in a column of its own.
  item.text = syntax + L"\t" + explanation;
  return item;
}

// Makes a parent entry from a title and its rows. Only text and children are set, so the id keeps
// the default of MenuItemSpec. In the titles, & marks the access key, as in (&1).
qvl::ui::MenuItemSpec Popup(const std::wstring& title, std::vector<qvl::ui::MenuItemSpec> rows) {
  qvl::ui::MenuItemSpec popup;
  popup.text = title;
  // The vector arrives by value, so moving it hands over the rows without a second copy.
  popup.children = std::move(rows);
  return popup;
}

}  // namespace

const std::vector<qvl::ui::MenuItemSpec>& RegexReferenceMenu() {
  using qvl::ui::MenuItemSpec;
  // Initialised once, on the first call, and thread-safe as a function-local static. Callers share
  // this const table, so the returned reference stays valid between calls and its address does not
  // change.
  static const std::vector<MenuItemSpec> menu = {
      Popup(L"正規表現(&1)",
            {Row(32927, L"\\", L" \".[{()\\*+?|^$\" を普通の文字として扱う"),
             Row(32916, L".", L"ワイルドカード。任意の1文字にマッチ"),
             MenuItemSpec::Separator(),
             Row(32919, L"( )", L"部分式、グループ化"),
             Row(32946, L"n$", L"後方参照。部分式nにマッチしたものと同じ文字列にマッチ(nは0から9の範囲 0$~9$)"),
             Row(32944, L"(?:)", L"後方参照の無いグループ化"),
             MenuItemSpec::Separator(),
             Row(32928, L"[abc]", L" “a”、“b”、“c” のいずれか1文字"),
             Row(32929, L"[a-c]", L" ‘a’ から ‘c’ までの範囲の1文字"),
             Row(32930, L"[^a-c]", L"範囲a~cを除くすべての文字"),
             Row(32931, L"[a-[.ch.]]", L"範囲a~chの1文字"),
             MenuItemSpec::Separator(),
             Row(32947, L"[[:digit:]]", L"数字にマッチ [0-9] または \\d と同じ"),
             Row(32950, L"[[:upper:]]", L"大文字にマッチ [A-Z] または \\u と同じ"),
             Row(32948, L"[[:lower:]]", L"小文字にマッチ [a-z] または \\l と同じ"),
             Row(32951, L"[[:word:]]", L"単語文字にマッチ [0-9a-zA-Z_] または \\w と同じ"),
             Row(32949, L"[[:space:]]", L"空白文字にマッチ [\\t\\r\\n] または \\s と同じ"),
             Row(32952, L"[^[:digit:]]", L"否定文字クラス。数字以外にマッチ [^0-9] または \\D と同じ")}),
      Popup(L"繰り返し(&2)",
            {Row(32917, L"a*", L"\"a\"の0回以上の繰り返し"),
             Row(32917, L"a+", L"\"a\"の1回以上の繰り返し"),
             Row(32920, L"a{n}", L"\"a\"のちょうどn回の繰り返し"),
             Row(32921, L"a{n,} ", L"\"a\"のn回以上の繰り返し"),
             Row(32922, L"a{n,m}", L"\"a\"のn回以上m回以下の繰り返し"),
             Row(32933, L"a?", L"\"a\"の0回か1回の出現"),
             Row(32925, L"?", L"繰り返しの最短一致(\"a*?\" \"a+?\" \"a??\"など)")}),
      Popup(L"その他(&3)",
            {Row(32926, L"|", L"選択(aaa|bbbはaaaとbbbにマッチ)"),
             Row(32923, L"^", L"行頭にマッチ"),
             Row(32924, L"$", L"行末にマッチ"),
             MenuItemSpec::Separator(),
             Row(32936, L"(?=pattern)", L"先読み"),
             Row(32937, L"(?!pattern)", L"否定先読み"),
             Row(32938, L"(?<=pattern)", L"戻り読み"),
             Row(32939, L"(?<!pattern)", L"否定戻り読み"),
             Row(32940, L"(?>pattern)", L"独立部分式"),
             MenuItemSpec::Separator(),
             Row(32942, L"(?(condition)yes|no)", L"conditionが真であればyes、それ以外の場合はnoのマッチ"),
             Row(32943, L"(?(condition)yes)", L"conditionが真であればyesのマッチを行い、それ以外の場合は失敗"),
             MenuItemSpec::Separator(),
             Row(32932, L"(?#...)", L"注釈(コメント)")}),
  };
  return menu;
}
