/*
 * Fills "<&Key/>" placeholders in skin templates with fonts and colours from a skin's settings and
 * with the fields of one post, as HTML or plain text. ScanTemplate walks a template and hands each
 * key to a callback, FindKey turns the key into an enum value, and AppendSkinValue or
 * AppendResValue appends the result to the output buffer. The enum's order decides which of the
 * two is asked. While one post's template is expanded, a ResCache holds values that several keys
 * need, so names and dates are worked out once. The skin's own members are only read after
 * construction.
 */
#include "board/engine/BBSSkin.h"

#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board/engine/DefaultName.h"
#include "board/engine/ResHtmlFormatter.h"
#include "platform/text/Utf8.h"

namespace bbs {
namespace {

constexpr auto kPerl = boost::regex_constants::perl;

// The order matters: keys before Number take their value from the skin's settings, while Number
// and the keys after it need a post. A new key must go on the right side of Number, and also needs
// a row in FindKey's table and a case in the matching switch.
enum class Key {
  FontName, FontPoint, FontPixel,
  NameTextColor, NameLinkColor, NameSageColor,
  MailTextColor, MailLinkColor, MailSageColor,
  TimeTextColor, TimeLinkColor, TimeSageColor,
  TextColor, MessageColor, LinkColor, BackColor, NewColor, BorderColor, ScrollColor,
  Number, NumberText, NumberAnchor, Name, NameText, NameExist, NameBR,
  Mail, MailText, MailExist, MailSage, MailAge,
  Date, DateTime, DateTimeText, Time, TimeText, TimeSecond, TimeSecondText,
  ID, IDText, IDExist, IDLink, IDCounter, IDNumber, IDNumberText, Message,
};
constexpr Key kFirstResKey = Key::Number;
constexpr std::size_t kLongestKey = 16;  // "TimeSecondText" and "NameTextColor" are the longest

// Keys in lower case, as views of the static names, to the key; lookups fold the key into a
// small buffer instead of a new string.
bool FindKey(std::wstring_view key, Key& out) {
  // Built on the first call and kept for later ones; C++ runs this initialiser once even when
  // several threads arrive together.
  static const auto keys = [] {
    static const std::pair<const wchar_t*, Key> table[] = {
        {L"FontName", Key::FontName}, {L"FontPoint", Key::FontPoint}, {L"FontPixel", Key::FontPixel},
        {L"NameTextColor", Key::NameTextColor}, {L"NameLinkColor", Key::NameLinkColor},
        {L"NameSageColor", Key::NameSageColor}, {L"MailTextColor", Key::MailTextColor},
        {L"MailLinkColor", Key::MailLinkColor}, {L"MailSageColor", Key::MailSageColor},
        {L"TimeTextColor", Key::TimeTextColor}, {L"TimeLinkColor", Key::TimeLinkColor},
        {L"TimeSageColor", Key::TimeSageColor}, {L"TextColor", Key::TextColor},
        {L"MessageColor", Key::MessageColor}, {L"LinkColor", Key::LinkColor}, {L"BackColor", Key::BackColor},
        {L"NewColor", Key::NewColor}, {L"BorderColor", Key::BorderColor}, {L"ScrollColor", Key::ScrollColor},
        {L"Number", Key::Number}, {L"NumberText", Key::NumberText}, {L"NumberAnchor", Key::NumberAnchor},
        {L"Name", Key::Name}, {L"NameText", Key::NameText}, {L"NameExist", Key::NameExist},
        {L"NameBR", Key::NameBR}, {L"Mail", Key::Mail}, {L"MailText", Key::MailText},
        {L"MailExist", Key::MailExist}, {L"MailSage", Key::MailSage}, {L"MailAge", Key::MailAge},
        {L"Date", Key::Date}, {L"DateTime", Key::DateTime}, {L"DateTimeText", Key::DateTimeText},
        {L"Time", Key::Time}, {L"TimeText", Key::TimeText}, {L"TimeSecond", Key::TimeSecond},
        {L"TimeSecondText", Key::TimeSecondText}, {L"ID", Key::ID}, {L"IDText", Key::IDText},
        {L"IDExist", Key::IDExist}, {L"IDLink", Key::IDLink}, {L"IDCounter", Key::IDCounter},
        {L"IDNumber", Key::IDNumber}, {L"IDNumberText", Key::IDNumberText}, {L"Message", Key::Message},
    };
    static std::vector<std::wstring> lowered;
    // The map's keys are views into these strings, so the vector must not reallocate: a short
    // string may keep its characters inside the object, and moving it would leave its view
    // pointing at the old place. Reserving the table's full size rules that out.
    lowered.reserve(std::size(table));
    std::unordered_map<std::wstring_view, Key> m;
    for (const auto& [name, k] : table) {
      std::wstring low = name;
      for (auto& c : low)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
      lowered.push_back(std::move(low));
      m.emplace(lowered.back(), k);
    }
    return m;
  }();
  wchar_t low[kLongestKey];
  // Tested before the copy, because low has room for kLongestKey characters and no more. A longer
  // name added to the table would never be found until the constant is raised.
  if (key.size() > kLongestKey) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const wchar_t c = key[i];
    // Folds ASCII letters by the same rule as the table, so "NAMEtext" and "NameText" both become
    // "nametext".
    low[i] = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
  }
  const auto it = keys.find(std::wstring_view(low, key.size()));
  if (it == keys.end()) return false;
  out = it->second;
  return true;
}

const wchar_t* Bool(bool v) { return v ? L"true" : L"false"; }

// The time of a date text: hours:minutes, and with seconds; the whole date when it has none.
// The first ([0-9]+:[0-9]+)(:[0-9]+)? of the text, read by hand.
void SplitTime(const std::wstring& date, std::wstring& hm, std::wstring& hms) {
  auto digitsEnd = [&date](std::size_t i) {
    while (i < date.size() && date[i] >= L'0' && date[i] <= L'9') ++i;
    return i;
  };
  auto digitAt = [&date](std::size_t i) { return i < date.size() && date[i] >= L'0' && date[i] <= L'9'; };
  for (std::size_t a = 0; a < date.size(); ++a) {
    // A match starts only at the beginning of a run of digits. In "2024/01/02 03:04:05.67" the
    // runs 2024, 01 and 02 have no colon behind them, 03 has, so hm becomes "03:04" and hms
    // "03:04:05".
    if (!digitAt(a) || (a > 0 && digitAt(a - 1))) continue;
    const std::size_t colon = digitsEnd(a);
    if (colon >= date.size() || date[colon] != L':' || !digitAt(colon + 1)) continue;
    const std::size_t minutesEnd = digitsEnd(colon + 1);
    std::size_t end = minutesEnd;
    // The seconds count only when a digit follows the second colon: "12:34:" gives "12:34" for
    // both results.
    if (end < date.size() && date[end] == L':' && digitAt(end + 1)) end = digitsEnd(end + 1);
    hm = date.substr(a, minutesEnd - a);
    hms = date.substr(a, end - a);
    return;
  }
  hm = hms = date;
}

// Copies text to out with each "<&Key/>" whose key appendKey knows replaced by what it appends;
// appendKey appends nothing when it answers false.
template <class AppendKey>
void ScanTemplate(const std::wstring& text, std::wstring& out, AppendKey&& appendKey) {
  const std::wstring_view view(text);
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find(L"<&", pos);
    if (open == std::wstring::npos) break;
    const std::size_t keyStart = open + 2;
    // The key ends at the first "/>". A slash with anything else behind it belongs to the key, and
    // a "<" gives up the attempt.
    const std::size_t end = text.find_first_of(L"</", keyStart);
    std::size_t close = std::wstring::npos;
    for (std::size_t i = end; i != std::wstring::npos; i = text.find_first_of(L"</", i + 1)) {
      if (text[i] == L'<') break;
      if (i + 1 < text.size() && text[i + 1] == L'>') {
        close = i;
        break;
      }
    }
    if (close == std::wstring::npos) {
      // Only the "<&" is copied, and the scan goes on right behind it. In "<&a<&Name/>" the first
      // "<&" fails at the next "<", and the second is still found and replaced.
      out.append(view.substr(pos, keyStart - pos));
      pos = keyStart;
      continue;
    }
    out.append(view.substr(pos, open - pos));
    // The value goes straight to out while pos moves on in text, so placeholder-like text inside a
    // value, such as a message, is not expanded in turn.
    if (!appendKey(view.substr(keyStart, close - keyStart), out)) out.append(view.substr(open, close + 2 - open));
    pos = close + 2;
  }
  out.append(view.substr(pos));
}

}  // namespace

// Values several keys of one res share, made at most once per expansion.
struct BBSSkin::ResCache {
  // Flags rather than tests for emptiness, because an empty name or date is a valid result.
  // Nothing here records which post the values came from, so a cache must not be carried over to
  // another post.
  bool hasIdAttr = false, hasName = false, hasShown = false, hasTime = false, hasDate = false;
  std::wstring idAttr, name, shown, hm, hms, date;
};

// The configuration is copied and the default name trimmed once here. The patterns are compiled
// here too, for reuse with each post. In boldTagPattern_ the lookahead refuses a letter after the
// b, so "<b>" and "</b>" match while "<br>" does not.
BBSSkin::BBSSkin(const sl::SkinConfig& config, const std::wstring& defaultName)
    : config_(config), defaultName_(TrimDefaultName(defaultName)) {
  tagPattern_.assign(L"<[^>]*>", kPerl);
  boldTagPattern_.assign(L"<(?:\\s*/)?\\s*b(?![a-zA-Z])[^>]*>", kPerl | boost::regex_constants::icase);
}

BBSSkin::~BBSSkin() = default;

std::wstring BBSSkin::ColorText(sl::COLORREF color) {
  // Eight characters hold "#", six hex digits and the terminating zero: red 255, green 128 and
  // blue 0 give "#ff8000".
  wchar_t buf[8];
  std::swprintf(buf, 8, L"#%02x%02x%02x", qvl::GetRValue(color), qvl::GetGValue(color), qvl::GetBValue(color));
  return buf;
}

// The key travels as an int because the header cannot name Key, which is local to this source
// file. A key without a skin-level value answers false and leaves out untouched.
bool BBSSkin::AppendSkinValue(int key, std::wstring& out) const {
  // These colours can be switched off one by one, and then yield the CSS word "transparent"
  // instead of a colour code.
  auto slot = [&out](const sl::EnableColor& c) {
    if (c.enable) out += ColorText(c.color);
    else out += L"transparent";
  };
  switch (static_cast<Key>(key)) {
    case Key::FontName: out += config_.font.name; break;
    case Key::FontPoint: out += std::to_wstring(config_.font.point); break;
    case Key::FontPixel: out += std::to_wstring(config_.font.pixel); break;
    case Key::NameTextColor: out += ColorText(config_.name.color.text); break;
    case Key::NameLinkColor: out += ColorText(config_.name.color.link); break;
    case Key::NameSageColor: out += ColorText(config_.name.color.sage); break;
    case Key::MailTextColor: out += ColorText(config_.mail.color.text); break;
    case Key::MailLinkColor: out += ColorText(config_.mail.color.link); break;
    case Key::MailSageColor: out += ColorText(config_.mail.color.sage); break;
    case Key::TimeTextColor: out += ColorText(config_.time.color.text); break;
    case Key::TimeLinkColor: out += ColorText(config_.time.color.link); break;
    case Key::TimeSageColor: out += ColorText(config_.time.color.sage); break;
    case Key::TextColor: slot(config_.color.text); break;
    case Key::MessageColor: slot(config_.color.message); break;
    case Key::LinkColor: slot(config_.color.link); break;
    case Key::BackColor: slot(config_.color.back); break;
    case Key::NewColor: slot(config_.color.newly); break;
    case Key::BorderColor: slot(config_.color.border); break;
    case Key::ScrollColor: slot(config_.color.scroll); break;
    default: return false;
  }
  return true;
}

// The parameter goes in as a key and comes back as its value; on false it is left as it was. Keys
// that need a post are refused here.
bool BBSSkin::GetValue(std::wstring& key) const {
  Key k;
  if (!FindKey(key, k) || k >= kFirstResKey) return false;
  std::wstring value;
  AppendSkinValue(static_cast<int>(k), value);
  key.swap(value);
  return true;
}

// The comparison is exact: "Sage" or "sage " counts as ordinary mail and gets the link colour.
sl::COLORREF BBSSkin::ByMail(const sl::MailColors& colors, const ResInfo& res) const {
  if (res.mail == L"sage") return colors.sage;
  return res.mail.empty() ? colors.text : colors.link;
}

// The name is cut at each b tag and every piece between is compared on its own, with its character
// references decoded for the comparison only. With "Anon" as the default name, "Anon</b>x<b>"
// becomes "</b>x<b>": the tags stay where they were.
bool BBSSkin::RemoveDefaultName(std::wstring& name) const {
  try {
    static const boost::wregex bTag(L"<(?:b|/b)>", kPerl | boost::regex_constants::icase);
    std::wstring out;
    bool dropped = false;
    auto piece = [&](const std::wstring& p) {
      if (IsDefaultName(DecodeCharRefs(entityTable_, p), defaultName_)) {
        dropped = true;
      } else {
        out += p;
      }
    };
    auto last = name.cbegin();
    for (boost::wsregex_iterator it(name.cbegin(), name.cend(), bTag), end; it != end; ++it) {
      piece(std::wstring(last, (*it)[0].first));
      out += (*it)[0].str();
      last = (*it)[0].second;
    }
    piece(std::wstring(last, name.cend()));
    // The swap comes last because the iterators read from name until then; after an exception the
    // caller still has the name as it came.
    name.swap(out);
    return dropped;
  } catch (...) {
    return false;
  }
}

// Turns a name that is a bare number into an anchor link. Blanks around it are left out of the
// target but kept in the shown text: " 12 " gets the class "anchor:12" and still reads " 12 ". A
// blank name, one with other characters, or digits ParseAnchorRange refuses come back unchanged.
std::wstring BBSSkin::NameAnchor(const std::wstring& name, const ResInfo& res) const {
  std::size_t b = 0;
  std::size_t e = name.size();
  while (b < e && IsNameBlank(name[b])) ++b;
  while (e > b && IsNameBlank(name[e - 1])) --e;
  if (b == e) return name;
  for (std::size_t i = b; i < e; ++i)
    if (name[i] < L'0' || name[i] > L'9') return name;
  const std::wstring digits = name.substr(b, e - b);
  Range r;
  if (!ParseAnchorRange(digits, r)) return name;
  return L"<a class=\"anchor:" + digits + L"\" href=\"\" style=\"color:" + ColorText(ByMail(config_.name.color, res)) +
         L";\">" + name + L"</a>";
}

// The order counts: default name, then anchor, then bold. Once a default-name piece was dropped,
// the rest is not made an anchor. Without bold, the name's own b tags are stripped, and the
// anchor's "<a" tag does not match that pattern.
std::wstring BBSSkin::NameHtml(const ResInfo& res) const {
  std::wstring name = res.name;
  bool dropped = false;
  if (config_.name.format == 1) dropped = RemoveDefaultName(name);
  if (config_.name.format != 1 || !dropped) name = NameAnchor(name, res);
  if (name.empty()) return name;
  if (config_.name.bold) return L"<b>" + name + L"</b>";
  try {
    return boost::regex_replace(name, boldTagPattern_, L"", boost::regex_constants::format_literal);
  } catch (...) {
    return name;
  }
}

// Tags go but character references stay. Because format 1 drops the default name first, NameExist,
// which tests this text, can answer false for a post whose name field is filled.
std::wstring BBSSkin::ShownName(const ResInfo& res) const {
  std::wstring name = res.name;
  if (config_.name.format == 1) RemoveDefaultName(name);
  try {
    return boost::regex_replace(name, tagPattern_, L"", boost::regex_constants::format_literal);
  } catch (...) {
    return name;
  }
}

void BBSSkin::AppendColored(std::wstring_view text, const sl::MailColors& colors, const ResInfo& res,
                            std::wstring& out) const {
  if (text.empty()) return;
  out += L"<font color=\"";
  out += ColorText(ByMail(colors, res));
  out += L"\">";
  out += text;
  out += L"</font>";
}

// The lambdas for shared values compute on first use and set their flag in cache, so a template
// that uses several name, date or ID keys pays for each value once.
bool BBSSkin::AppendResValue(int key, const ResInfo& res, ResCache& cache, std::wstring& out) const {
  const auto idAttr = [&]() -> const std::wstring& {
    if (!cache.hasIdAttr) cache.idAttr = EscapeAttribute(res.id), cache.hasIdAttr = true;
    return cache.idAttr;
  };
  const auto name = [&]() -> const std::wstring& {
    if (!cache.hasName) cache.name = NameHtml(res), cache.hasName = true;
    return cache.name;
  };
  const auto shown = [&]() -> const std::wstring& {
    if (!cache.hasShown) cache.shown = ShownName(res), cache.hasShown = true;
    return cache.shown;
  };
  const auto date = [&]() -> const std::wstring& {
    if (!cache.hasDate) cache.date = qvl::text::FromUtf16(res.date), cache.hasDate = true;
    return cache.date;
  };
  const auto times = [&] {
    if (!cache.hasTime) SplitTime(date(), cache.hm, cache.hms), cache.hasTime = true;
  };
  const auto idLink = [&] {
    if (res.id.empty()) return;
    // Without a position of at least 1 the label is plain text, not a link.
    if (res.idOrdinal < 1) {
      out += L"ID:";
      return;
    }
    out += L"<a class=\"id:";
    out += idAttr();
    out += L"\" href=\"\">ID:</a>";
  };
  const auto idCounter = [&] {
    if (res.id.empty() || res.idOrdinal < 1) return;
    out += L"<span class=\"id:";
    out += idAttr();
    out += L"\">";
    // The span is written in either case: an ID with a total of 1 gets an empty one, and the
    // second of five posts gets "[2/5]".
    if (res.idTotal > 1) {
      out += L"[";
      out += std::to_wstring(res.idOrdinal);
      out += L"/";
      out += std::to_wstring(res.idTotal);
      out += L"]";
    }
    out += L"</span>";
  };
  const auto idHtml = [&] {
    if (res.id.empty()) return;
    if (res.idOrdinal < 1) {
      out += L"ID:";
      out += res.id;
      return;
    }
    idLink();
    out += res.id;
    // This setting governs the counter inside ID and Date. The IDCounter key calls idCounter
    // directly and ignores it.
    if (config_.id.enable) {
      out += L" ";
      idCounter();
    }
  };
  const auto link = [&](const wchar_t* open, const std::wstring& target, const std::wstring& text) {
    out += open;
    out += target;
    out += L"\" href=\"\">";
    out += text;
    out += L"</a>";
  };
  switch (static_cast<Key>(key)) {
    case Key::Number: link(L"<a class=\"ref:", res.number, res.number); break;
    case Key::NumberText: out += res.number; break;
    case Key::NumberAnchor: link(L"<a class=\"anchor:", res.number, res.number); break;
    case Key::Name: AppendColored(name(), config_.name.color, res, out); break;
    case Key::NameText: out += shown(); break;
    case Key::NameExist: out += Bool(!shown().empty()); break;
    case Key::NameBR:
      // Colouring keeps an empty name empty.
      if (!name().empty()) {
        AppendColored(name(), config_.name.color, res, out);
        out += L"<br>";
      }
      break;
    case Key::Mail: AppendColored(res.mail, config_.mail.color, res, out); break;
    case Key::MailText: out += res.mail; break;
    case Key::MailExist: out += Bool(!res.mail.empty()); break;
    case Key::MailSage: out += Bool(res.mail == L"sage"); break;
    case Key::MailAge: out += Bool(!res.mail.empty() && res.mail != L"sage"); break;
    case Key::Date:
      // The ID part is empty exactly when there is no ID.
      out += date();
      if (!res.id.empty()) {
        out += L" ";
        idHtml();
      }
      break;
    case Key::DateTime: AppendColored(date(), config_.time.color, res, out); break;
    case Key::DateTimeText: out += date(); break;
    case Key::Time: times(); AppendColored(cache.hm, config_.time.color, res, out); break;
    case Key::TimeText: times(); out += cache.hm; break;
    case Key::TimeSecond: times(); AppendColored(cache.hms, config_.time.color, res, out); break;
    case Key::TimeSecondText: times(); out += cache.hms; break;
    case Key::ID: idHtml(); break;
    case Key::IDText: out += res.id; break;
    case Key::IDExist: out += Bool(!res.id.empty()); break;
    case Key::IDLink: idLink(); break;
    case Key::IDCounter: idCounter(); break;
    case Key::IDNumber:
      if (res.idSerial == 0) out += res.id;
      else link(L"<a class=\"id:", idAttr(), std::to_wstring(res.idSerial));
      break;
    case Key::IDNumberText:
      if (res.idSerial == 0) out += res.id;
      else out += std::to_wstring(res.idSerial);
      break;
    case Key::Message: out += qvl::text::FromUtf16(res.message); break;
    default: return false;
  }
  return true;
}

bool BBSSkin::GetResValue(std::wstring& key, const ResInfo& res) const {
  Key k;
  if (!FindKey(key, k)) return false;
  // key still holds the name here, so GetValue can look it up again and replace it.
  if (k < kFirstResKey) return GetValue(key);
  ResCache cache;
  std::wstring value;
  if (!AppendResValue(static_cast<int>(k), res, cache, value)) return false;
  key.swap(value);
  return true;
}

// The lookup receives the key exactly as written, without case folding, and overwrites it with the
// value.
std::wstring BBSSkin::Expand(const std::wstring& text, const std::function<bool(std::wstring&)>& lookup) {
  std::wstring out;
  out.reserve(text.size() * 2);
  ScanTemplate(text, out, [&lookup](std::wstring_view key, std::wstring& to) {
    std::wstring value(key);
    if (!lookup(value)) return false;
    to += value;
    return true;
  });
  return out;
}

// Keys that need a post answer false here, so their placeholders stay in the text as written.
void BBSSkin::ExpandHeaderTo(const std::wstring& text, std::wstring& out) const {
  ScanTemplate(text, out, [this](std::wstring_view key, std::wstring& to) {
    Key k;
    return FindKey(key, k) && k < kFirstResKey && AppendSkinValue(static_cast<int>(k), to);
  });
}

std::wstring BBSSkin::ExpandHeader(const std::wstring& text) const {
  std::wstring out;
  out.reserve(text.size() * 2);
  ExpandHeaderTo(text, out);
  return out;
}

void BBSSkin::ExpandResTo(const std::wstring& text, const ResInfo& res, std::wstring& out) const {
  // Lives for this one call, which keeps its values tied to this one post.
  ResCache cache;
  ScanTemplate(text, out, [this, &res, &cache](std::wstring_view key, std::wstring& to) {
    Key k;
    if (!FindKey(key, k)) return false;
    return k < kFirstResKey ? AppendSkinValue(static_cast<int>(k), to)
                            : AppendResValue(static_cast<int>(k), res, cache, to);
  });
}

std::wstring BBSSkin::ExpandRes(const std::wstring& text, const ResInfo& res) const {
  std::wstring out;
  out.reserve(SizeHint(text, res));
  ExpandResTo(text, res, out);
  return out;
}

// Used for reserving only, so a low guess costs a reallocation and nothing else. A template of
// 300, a message of 200 and short fields of 50 in total give 300 + 200 + 4 * 50 + 512 = 1212.
std::size_t BBSSkin::SizeHint(const std::wstring& text, const ResInfo& res) {
  // The message once, the short fields a few times each (plain, coloured, in links), and the
  // markup the keys add.
  return text.size() + res.message.size() +
         4 * (res.number.size() + res.name.size() + res.mail.size() + res.date.size() + res.id.size()) + 512;
}

}  // namespace bbs
