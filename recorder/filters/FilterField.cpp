/*
 * Describes the stored values of a filter as a table of rows, each tying an element path and key
 * to a member of the filter item. The small constexpr helpers make one row each, and BuildTable
 * puts them in file order while the program is built. Get and Set work on any row: std::visit
 * picks the branch from the type of the member pointer, and the row's kind and inverted flag
 * settle the rest. Code that reads or writes filters can therefore loop over FilterFields()
 * without naming a member.
 */
#include "recorder/filters/FilterField.h"

#include <array>

namespace {

using Item = CReserveList::CItem;
using K = FilterFieldKind;

constexpr FilterField Flag(std::string_view path, std::string_view key, bool Item::*m) {
  return {path, key, K::Flag, false, 0, m};
}
// For members whose sense is the opposite of the stored key: noTab false is stored as tab true.
// Get and Set both negate, so a value survives the round trip.
constexpr FilterField Inverted(std::string_view path, std::string_view key, bool Item::*m) {
  return {path, key, K::Flag, true, 0, m};
}
constexpr FilterField Int(std::string_view path, std::string_view key, std::int32_t Item::*m) {
  return {path, key, K::Integer, false, 0, m};
}
// COLORREF is a separate alternative of the variant, so an int32 value does not fit a colour row
// and Set refuses it.
constexpr FilterField Colour(std::string_view path, std::string_view key, qvl::COLORREF Item::*m) {
  return {path, key, K::Colour, false, 0, m};
}
constexpr FilterField Text(std::string_view path, std::string_view key, std::wstring Item::*m) {
  return {path, key, K::Text, false, 0, m};
}
// Get and Set treat this like Text; the kind only tells readers and writers that the value is a
// child element's content, not an attribute.
constexpr FilterField Element(std::string_view path, std::string_view key, std::wstring Item::*m) {
  return {path, key, K::ElementText, false, 0, m};
}
// Several rows share one packed member here, each owning a single bit of it.
constexpr FilterField Bit(std::string_view path, std::string_view key, int bit,
                          std::int32_t Item::*m) {
  return {path, key, K::FlagBit, false, bit, m};
}

// Runs parallel to kFieldKeys: index n must mean the same field in both, and is also bit n + 1 in
// the AND and NOT sets. Reordering one array alone would store fields under wrong keys.
constexpr std::array<bool Item::*, 15> kBaseFlags = {
    &Item::channelName, &Item::genre, &Item::detail,     &Item::comment,         &Item::artist,
    &Item::title,       &Item::album, &Item::ypName,     &Item::ypUrl,           &Item::contactUrl,
    &Item::trackContactUrl, &Item::type, &Item::status,  &Item::id,              &Item::tip};

constexpr std::array<std::string_view, 15> kFieldKeys = {
    "channelName", "genre", "detail", "comment", "artist", "title", "album", "ypName",
    "ypUrl", "contactUrl", "trackContactUrl", "type", "status", "id", "tip"};

// "normal" holds the first seven field flags, "extra" the other eight.
constexpr bool IsNormalField(std::size_t n) { return n < 7; }

// Adds 18 rows: the enable flag in bit 0, two texts, and fifteen field bits. The field at index n
// uses bit n + 1, so genre (1) is bit 2, and ypName (7), the first under extra, is bit 8. The
// caller's position moves along through the reference at.
template <std::size_t N>
constexpr void AppendSubSearch(std::array<FilterField, N>& out, std::size_t& at,
                               std::string_view name, std::string_view normal,
                               std::string_view extra, std::int32_t Item::*flags,
                               std::wstring Item::*search, std::wstring Item::*source) {
  out[at++] = Bit(name, "enable", 0, flags);
  out[at++] = Element(name, "search", search);
  out[at++] = Element(name, "source", source);
  for (std::size_t n = 0; n < kFieldKeys.size(); ++n)
    out[at++] = Bit(IsNormalField(n) ? normal : extra, kFieldKeys[n], static_cast<int>(n + 1),
                    flags);
}

constexpr auto BuildTable() {
  // The size must equal the number of rows added below, so a new row means raising it too.
  std::array<FilterField, 99> t{};
  std::size_t at = 0;
  // An empty path puts these on the item element itself. The favorite, download and ignore
  // attributes here are distinct from the elements of the same names, which hold further options
  // below.
  t[at++] = Flag("", "enable", &Item::enable);
  t[at++] = Text("", "name", &Item::name);
  t[at++] = Flag("", "favorite", &Item::favorite);
  t[at++] = Flag("", "download", &Item::download);
  t[at++] = Flag("", "ignore", &Item::ignore);
  t[at++] = Element("base", "search", &Item::search);
  t[at++] = Element("base", "source", &Item::source);
  for (std::size_t n = 0; n < kBaseFlags.size(); ++n)
    t[at++] = Flag(IsNormalField(n) ? "base.normal" : "base.extra", kFieldKeys[n], kBaseFlags[n]);
  AppendSubSearch(t, at, "and", "and.normal", "and.extra", &Item::andFlags, &Item::andSearch,
                  &Item::andSource);
  AppendSubSearch(t, at, "not", "not.normal", "not.extra", &Item::notFlags, &Item::notSearch,
                  &Item::notSource);
  t[at++] = Flag("option", "icase", &Item::icase);
  t[at++] = Flag("option", "width", &Item::width);
  t[at++] = Flag("bitrate", "enableMin", &Item::bitrateEnableMin);
  t[at++] = Int("bitrate", "min", &Item::bitrateMin);
  t[at++] = Flag("bitrate", "enableMax", &Item::bitrateEnableMax);
  t[at++] = Int("bitrate", "max", &Item::bitrateMax);
  t[at++] = Flag("listener", "enableMin", &Item::listenerEnableMin);
  t[at++] = Int("listener", "min", &Item::listenerMin);
  t[at++] = Flag("listener", "enableMax", &Item::listenerEnableMax);
  t[at++] = Int("listener", "max", &Item::listenerMax);
  t[at++] = Flag("relay", "enableMin", &Item::relayEnableMin);
  t[at++] = Int("relay", "min", &Item::relayMin);
  t[at++] = Flag("relay", "enableMax", &Item::relayEnableMax);
  t[at++] = Int("relay", "max", &Item::relayMax);
  t[at++] = Flag("time", "enableMin", &Item::timeEnableMin);
  t[at++] = Int("time", "min", &Item::timeMin);
  t[at++] = Flag("time", "enableMax", &Item::timeEnableMax);
  t[at++] = Int("time", "max", &Item::timeMax);
  t[at++] = Flag("new", "new", &Item::requireNew);
  t[at++] = Flag("new", "notNew", &Item::requireNotNew);
  t[at++] = Flag("play", "play", &Item::requirePlay);
  t[at++] = Flag("play", "notPlay", &Item::requireNotPlay);
  t[at++] = Flag("play", "listener", &Item::requireListener);
  t[at++] = Flag("play", "notListener", &Item::requireNotListener);
  t[at++] = Flag("play", "relay", &Item::requireRelay);
  t[at++] = Flag("play", "notRelay", &Item::requireNotRelay);
  t[at++] = Flag("common", "sort", &Item::sort);
  t[at++] = Flag("common", "enableText", &Item::enableText);
  t[at++] = Colour("common", "text", &Item::text);
  t[at++] = Flag("common", "enableBg", &Item::enableBg);
  t[at++] = Colour("common", "bg", &Item::bg);
  t[at++] = Inverted("favorite", "tab", &Item::noTab);
  t[at++] = Inverted("favorite", "all", &Item::noAll);
  t[at++] = Flag("favorite", "exclusive", &Item::exclusive);
  t[at++] = Flag("favorite", "player", &Item::player);
  t[at++] = Flag("download", "execute", &Item::execute);
  t[at++] = Flag("download", "observe", &Item::observe);
  t[at++] = Inverted("ignore", "show", &Item::hide);
  t[at++] = Flag("notify", "notify", &Item::notify);
  t[at++] = Flag("notify", "enableAlarm", &Item::enableAlarm);
  t[at++] = Text("notify", "alarm", &Item::alarm);
  // Runs during constant evaluation, where reaching a throw is an error, so too few rows stop the
  // build. Too many stop it earlier, at the index past the end.
  if (at != t.size()) throw "filter field table size";
  return t;
}

constexpr auto kTable = BuildTable();

}  // namespace

FilterStoredValue FilterField::Get(const Item& item) const {
  return std::visit(
      [&](auto m) -> FilterStoredValue {
        using T = std::remove_cvref_t<decltype(item.*m)>;
        if constexpr (std::is_same_v<T, bool>) {
          return inverted ? !(item.*m) : item.*m;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          // The comparison makes the result a bool, so the variant holds a flag and not an int32.
          // With flags 5, bit 2 gives (5 >> 2) & 1 = 1, true, and bit 1 gives false.
          if (kind == K::FlagBit) return ((item.*m >> bit) & 1) != 0;
          return item.*m;
        } else {
          return item.*m;
        }
      },
      member);
}

// Each branch checks the type of the value before it writes, which is what leaves the item
// unchanged when the result is false. No conversion is tried: an int32 is not taken for a flag.
bool FilterField::Set(Item& item, const FilterStoredValue& value) const {
  return std::visit(
      [&](auto m) -> bool {
        using T = std::remove_cvref_t<decltype(item.*m)>;
        if constexpr (std::is_same_v<T, bool>) {
          const bool* v = std::get_if<bool>(&value);
          if (!v) return false;
          item.*m = inverted ? !*v : *v;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          if (kind == K::FlagBit) {
            const bool* v = std::get_if<bool>(&value);
            if (!v) return false;
            // Only this row's bit changes, since the other bits belong to other rows. For bit 3
            // the mask is 8: setting turns 5 into 13, clearing turns 13 back into 5.
            const std::int32_t mask = std::int32_t{1} << bit;
            item.*m = *v ? (item.*m | mask) : (item.*m & ~mask);
          } else {
            const std::int32_t* v = std::get_if<std::int32_t>(&value);
            if (!v) return false;
            item.*m = *v;
          }
        } else {
          // Colours and texts end up here; T is the member's own type, so the value must hold
          // exactly that alternative.
          const T* v = std::get_if<T>(&value);
          if (!v) return false;
          item.*m = *v;
        }
        return true;
      },
      member);
}

// The table has static storage, so the span stays valid for the whole run of the program.
std::span<const FilterField> FilterFields() { return kTable; }

std::span<bool CReserveList::CItem::* const> BaseSearchFieldFlags() { return kBaseFlags; }
