/*
 * Builds the preset column layouts from small helpers. Parts make a line, lines and sort keys make
 * a column, and a preset is a vector of columns that Replace puts into the caller's list. Columns
 * shared by several presets have a function of their own, so a change there reaches each preset
 * that uses it. The $ codes in the texts are stored as they stand and not expanded here.
 * DefaultTemplates pairs the makers with their names.
 */
#include "recorder/settings/DefaultTemplates.h"

#include "platform/types/WinTypes.h"

namespace qvl::settings {
namespace {

// Filled by position below, so the order of the fields matters: {L"$0", false, true, true} is a
// bold link that is not small, and {L"$J", true} is small plain text.
struct Part {
  const wchar_t* text = L"";
  bool small = false;
  bool bold = false;
  bool link = false;
  COLORREF colour = 0;
  bool coloured = false;
};

LinePart MakePart(const Part& p) {
  LinePart part;
  part.format = p.text;
  part.small = p.small;
  part.bold = p.bold;
  part.link = p.link;
  // Kept apart from the colour value because 0 is itself a colour, black, and so can't stand for
  // no colour.
  part.enableText = p.coloured;
  part.text = p.colour;
  return part;
}

// A line has all three parts; a default Part gives one with empty text and no styles.
LineFormat MakeLine(const Part& left, const Part& center, const Part& right) {
  LineFormat line;
  line.enable = 1;
  line.left = MakePart(left);
  line.center = MakePart(center);
  line.right = MakePart(right);
  return line;
}

// One sort slot as the tables give it: a target (-1 none) and whether it sorts descending.
struct Key {
  int target = -1;
  bool descending = false;
};
constexpr Key kNone{};

// Keys listed slot 2 (primary) first, as the column page shows them.
ColumnFormat MakeColumn(const wchar_t* title, const wchar_t* hint, int width, bool stretch, Key slot2,
                        Key slot1, Key slot0, std::vector<LineFormat> lines) {
  ColumnFormat column;
  column.enable = 1;
  column.title = title;
  column.hint = hint;
  column.width = width;
  column.stretch = stretch ? 1 : 0;
  // Turns the arguments round into slot order: Asc(21), Desc(6), Desc(7) gives targets {7, 6, 21}
  // and greater flags {1, 1, 0}.
  const Key slots[3] = {slot0, slot1, slot2};
  for (int k = 0; k < 3; ++k) {
    column.sortKeys.target[k] = slots[k].target;
    column.sortKeys.greater[k] = slots[k].descending ? 1 : 0;
    // Each preset key lets the window's sort direction flip it, as SortAsSet does for keys with
    // toggle set.
    column.sortKeys.toggle[k] = 1;
  }
  column.line = std::move(lines);
  return column;
}

// The preset is built aside and handed over in one Assign, so the list itself is not filled column
// by column.
void Replace(ColumnFormatList& list, const std::vector<ColumnFormat>& columns) {
  ColumnFormatList preset;
  for (const ColumnFormat& column : columns) preset.Add(column);
  list.Assign(preset);
}

// Left, Centre and Right each make a line with text in one part and the other two empty.
LineFormat Left(const wchar_t* text, bool link = false) { return MakeLine({text, false, false, link}, {}, {}); }
LineFormat Centre(const wchar_t* text) { return MakeLine({}, {text}, {}); }
LineFormat Right(const wchar_t* text) { return MakeLine({}, {}, {text}); }

constexpr Key Asc(int target) { return {target, false}; }
constexpr Key Desc(int target) { return {target, true}; }

constexpr wchar_t kDetailHint[] = L"$0 ($6/ $7) {$r $M}{$r $N}{$r $O}";
constexpr wchar_t kSimpleDetailHint[] = L"$0 ($6/ $7) $8kbps $F $9{$r $M}{$r $N}{$r $O}";
constexpr wchar_t kDetailLine[] = L"$M$s$N$s$O";

ColumnFormat ChannelNameColumn() {
  return MakeColumn(L"チャンネル名", L"$0", 100, false, Asc(0), kNone, kNone, {Left(L"$0", true)});
}
ColumnFormat ListenerColumn() {
  // Sorts by target 6 first and then 7, both descending; slot 0 keeps -1 and adds no key.
  return MakeColumn(L"リスナー/リレー", L"$6/ $7", 60, false, Desc(6), Desc(7), kNone, {Centre(L"$6/ $7")});
}
ColumnFormat BitrateColumn() {
  return MakeColumn(L"ビットレート", L"$8", 40, false, Desc(8), kNone, kNone, {Centre(L"$8")});
}
ColumnFormat UptimeColumn() {
  return MakeColumn(L"配信時間", L"$F", 40, false, Desc(15), kNone, kNone, {Centre(L"$F")});
}
ColumnFormat TypeColumn() { return MakeColumn(L"タイプ", L"$9", 40, false, Asc(9), kNone, kNone, {Centre(L"$9")}); }
ColumnFormat YpColumn() { return MakeColumn(L"YP", L"$J", 30, false, Asc(19), kNone, kNone, {Centre(L"$J")}); }
ColumnFormat SimpleDetailColumn() {
  // Target 21 is the one the filter column of the one-line preset sorts by; 6 and 7, both
  // descending, order the channels that are equal there.
  return MakeColumn(L"チャンネル詳細", kSimpleDetailHint, 300, true, Asc(21), Desc(6), Desc(7), {Left(kDetailLine)});
}

std::vector<ColumnFormat> TwoLineColumns(bool showFilter) {
  // An empty part takes the place of the filter text when it is not wanted, so both two-line
  // presets share the same columns. Otherwise it is small grey text in the centre of the first
  // line.
  Part filter = showFilter ? Part{L"$L", true, false, false, RGB(128, 128, 128), true} : Part{};
  return {
      MakeColumn(L"チャンネル詳細", kDetailHint, 200, true, Asc(21), Desc(6), Desc(7),
                 {MakeLine({L"$0", false, true, true}, filter, {L"$J", true}), Left(kDetailLine)}),
      MakeColumn(L"リスナー/リレー", L"$6/ $7$n$F", 60, false, Desc(6), Desc(7), kNone,
                 {Right(L"$6/ $7"), Right(L"$F")}),
      MakeColumn(L"ビットレート", L"$8$n$9", 40, false, Desc(8), kNone, kNone, {Right(L"$8"), Right(L"$9")}),
  };
}

}  // namespace

void MakeTemplateOneLine(ColumnFormatList& list) {
  // The detail column is made here instead of with SimpleDetailColumn because it does not stretch
  // and has another hint and other keys, targets {23, 17, 22}, all ascending.
  Replace(list, {
                    ChannelNameColumn(),
                    MakeColumn(L"チャンネル詳細", kDetailHint, 300, false, Asc(22), Asc(17), Asc(23), {Left(kDetailLine)}),
                    ListenerColumn(),
                    BitrateColumn(),
                    UptimeColumn(),
                    TypeColumn(),
                    MakeColumn(L"ステータス", L"$G", 50, false, Asc(16), kNone, kNone, {Centre(L"$G")}),
                    MakeColumn(L"フィルタ", L"$L", 60, false, Asc(21), kNone, kNone, {Centre(L"$L")}),
                    MakeColumn(L"コンタクトURL", L"$3", 200, false, Asc(3), kNone, kNone, {Left(L"$3")}),
                    YpColumn(),
                    MakeColumn(L"YPURL", L"$K", 200, false, Asc(20), kNone, kNone, {Left(L"$K")}),
                    MakeColumn(L"ID", L"$1", 200, false, Asc(1), kNone, kNone, {Left(L"$1")}),
                    MakeColumn(L"TIP", L"$2", 200, false, Asc(2), kNone, kNone, {Left(L"$2")}),
                });
}

void MakeTemplateOneLineSimple(ColumnFormatList& list) {
  Replace(list, {ChannelNameColumn(), SimpleDetailColumn(), ListenerColumn(), BitrateColumn(), UptimeColumn(),
                 TypeColumn(), YpColumn()});
}

void MakeTemplateOneLineCompact(ColumnFormatList& list) {
  Replace(list, {ChannelNameColumn(), SimpleDetailColumn(), ListenerColumn()});
}

void MakeTemplateTwoLines(ColumnFormatList& list) { Replace(list, TwoLineColumns(false)); }

void MakeTemplateTwoLinesFilter(ColumnFormatList& list) { Replace(list, TwoLineColumns(true)); }

void MakeTemplateTwoLinesSimple(ColumnFormatList& list) {
  // With a single column, the listener figures go into the right part of the first line instead of
  // a column of their own.
  Replace(list, {MakeColumn(L"チャンネル詳細", kSimpleDetailHint, 200, true, Asc(21), Desc(6), Desc(7),
                            {MakeLine({L"$0", false, true, true}, {}, {L"$6/ $7", true}), Left(kDetailLine)})});
}

const std::vector<DefaultTemplate>& DefaultTemplates() {
  // Built on the first call and kept until exit, so the returned reference stays valid. A new
  // preset needs a row here and a maker with the same signature.
  static const std::vector<DefaultTemplate> kTemplates = {
      {L"一行", MakeTemplateOneLine},
      {L"一行シンプル", MakeTemplateOneLineSimple},
      {L"一行コンパクト", MakeTemplateOneLineCompact},
      {L"二行", MakeTemplateTwoLines},
      {L"二行(フィルタ表示)", MakeTemplateTwoLinesFilter},
      {L"二行シンプル", MakeTemplateTwoLinesSimple},
  };
  return kTemplates;
}

}  // namespace qvl::settings
