#include "board/engine/BBSSkin.h"

#include <cstdio>
#include <unordered_map>

#include "board/engine/ResHtmlFormatter.h"

namespace bbs {
namespace {

constexpr auto kPerl = boost::regex_constants::perl;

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

std::wstring Lower(std::wstring s) {
  for (auto& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  return s;
}

bool FindKey(const std::wstring& key, Key& out) {
  static const std::unordered_map<std::wstring, Key> keys = [] {
    const std::pair<const wchar_t*, Key> table[] = {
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
    std::unordered_map<std::wstring, Key> m;
    for (const auto& [name, k] : table) m.emplace(Lower(name), k);
    return m;
  }();
  const auto it = keys.find(Lower(key));
  if (it == keys.end()) return false;
  out = it->second;
  return true;
}

// Every character that is not a letter or digit is escaped, so the literal can never act.
std::wstring RegexLiteral(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c > 0x7F;
    if (!plain) out += L'\\';
    out += c;
  }
  return out;
}

std::wstring Bool(bool v) { return v ? L"true" : L"false"; }

bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x3000; }

// The time of a date text: hours:minutes, and with seconds; the whole date when it has none.
// The first ([0-9]+:[0-9]+)(:[0-9]+)? of the text, read by hand.
void SplitTime(const std::wstring& date, std::wstring& hm, std::wstring& hms) {
  auto digitsEnd = [&date](std::size_t i) {
    while (i < date.size() && date[i] >= L'0' && date[i] <= L'9') ++i;
    return i;
  };
  auto digitAt = [&date](std::size_t i) { return i < date.size() && date[i] >= L'0' && date[i] <= L'9'; };
  for (std::size_t a = 0; a < date.size(); ++a) {
    if (!digitAt(a) || (a > 0 && digitAt(a - 1))) continue;
    const std::size_t colon = digitsEnd(a);
    if (colon >= date.size() || date[colon] != L':' || !digitAt(colon + 1)) continue;
    const std::size_t minutesEnd = digitsEnd(colon + 1);
    std::size_t end = minutesEnd;
    if (end < date.size() && date[end] == L':' && digitAt(end + 1)) end = digitsEnd(end + 1);
    hm = date.substr(a, minutesEnd - a);
    hms = date.substr(a, end - a);
    return;
  }
  hm = hms = date;
}

}  // namespace

BBSSkin::BBSSkin(const sl::SkinConfig& config, const std::wstring& defaultName) : config_(config), defaultName_(defaultName) {
  try {
    static const boost::wregex trim(L"^\\s*(.*?)\\s*$", kPerl);
    boost::wsmatch m;
    if (boost::regex_match(defaultName, m, trim)) defaultName_ = m[1].str();
  } catch (...) {
  }
  tagPattern_.assign(L"<[^>]*>", kPerl);
  boldTagPattern_.assign(L"<(?:\\s*/)?\\s*b(?![a-zA-Z])[^>]*>", kPerl | boost::regex_constants::icase);
  try {
    // Alternatives that cannot overlap: a run of 5000 blanks is matched in one pass.
    defaultNamePattern_.assign(L"^(?:\\s|<[^>]*>)*" + RegexLiteral(defaultName_) + L"(?:\\s|<[^>]*>)*$", kPerl);
    hasDefaultNamePattern_ = true;
  } catch (...) {
  }
}

BBSSkin::~BBSSkin() = default;

std::wstring BBSSkin::ColorText(sl::COLORREF color) {
  wchar_t buf[8];
  std::swprintf(buf, 8, L"#%02x%02x%02x", qvl::GetRValue(color), qvl::GetGValue(color), qvl::GetBValue(color));
  return buf;
}

bool BBSSkin::GetValue(std::wstring& key) const {
  Key k;
  if (!FindKey(key, k) || k >= kFirstResKey) return false;
  auto slot = [](const sl::EnableColor& c) { return c.enable ? ColorText(c.color) : std::wstring(L"transparent"); };
  switch (k) {
    case Key::FontName: key = config_.font.name; break;
    case Key::FontPoint: key = std::to_wstring(config_.font.point); break;
    case Key::FontPixel: key = std::to_wstring(config_.font.pixel); break;
    case Key::NameTextColor: key = ColorText(config_.name.color.text); break;
    case Key::NameLinkColor: key = ColorText(config_.name.color.link); break;
    case Key::NameSageColor: key = ColorText(config_.name.color.sage); break;
    case Key::MailTextColor: key = ColorText(config_.mail.color.text); break;
    case Key::MailLinkColor: key = ColorText(config_.mail.color.link); break;
    case Key::MailSageColor: key = ColorText(config_.mail.color.sage); break;
    case Key::TimeTextColor: key = ColorText(config_.time.color.text); break;
    case Key::TimeLinkColor: key = ColorText(config_.time.color.link); break;
    case Key::TimeSageColor: key = ColorText(config_.time.color.sage); break;
    case Key::TextColor: key = slot(config_.color.text); break;
    case Key::MessageColor: key = slot(config_.color.message); break;
    case Key::LinkColor: key = slot(config_.color.link); break;
    case Key::BackColor: key = slot(config_.color.back); break;
    case Key::NewColor: key = slot(config_.color.newly); break;
    case Key::BorderColor: key = slot(config_.color.border); break;
    case Key::ScrollColor: key = slot(config_.color.scroll); break;
    default: return false;
  }
  return true;
}

sl::COLORREF BBSSkin::ByMail(const sl::MailColors& colors, const ResInfo& res) const {
  if (res.mail == L"sage") return colors.sage;
  return res.mail.empty() ? colors.text : colors.link;
}

std::wstring BBSSkin::Colored(const std::wstring& text, const sl::MailColors& colors, const ResInfo& res) const {
  if (text.empty()) return text;
  return L"<font color=\"" + ColorText(ByMail(colors, res)) + L"\">" + text + L"</font>";
}

bool BBSSkin::RemoveDefaultName(std::wstring& name) const {
  if (!hasDefaultNamePattern_) return false;
  try {
    static const boost::wregex bTag(L"<(?:b|/b)>", kPerl | boost::regex_constants::icase);
    std::wstring out;
    bool dropped = false;
    auto piece = [&](const std::wstring& p) {
      if (boost::regex_match(DecodeCharRefs(entityTable_, p), defaultNamePattern_)) {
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
    name.swap(out);
    return dropped;
  } catch (...) {
    return false;
  }
}

std::wstring BBSSkin::NameAnchor(const std::wstring& name, const ResInfo& res) const {
  std::size_t b = 0;
  std::size_t e = name.size();
  while (b < e && IsBlank(name[b])) ++b;
  while (e > b && IsBlank(name[e - 1])) --e;
  if (b == e) return name;
  for (std::size_t i = b; i < e; ++i)
    if (name[i] < L'0' || name[i] > L'9') return name;
  const std::wstring digits = name.substr(b, e - b);
  Range r;
  if (!ParseAnchorRange(digits, r)) return name;
  return L"<a class=\"anchor:" + digits + L"\" href=\"\" style=\"color:" + ColorText(ByMail(config_.name.color, res)) +
         L";\">" + name + L"</a>";
}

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

std::wstring BBSSkin::ShownName(const ResInfo& res) const {
  std::wstring name = res.name;
  if (config_.name.format == 1) RemoveDefaultName(name);
  try {
    return boost::regex_replace(name, tagPattern_, L"", boost::regex_constants::format_literal);
  } catch (...) {
    return name;
  }
}

bool BBSSkin::GetResValue(std::wstring& key, const ResInfo& res) const {
  if (GetValue(key)) return true;
  Key k;
  if (!FindKey(key, k)) return false;
  const std::wstring idAttr = EscapeAttribute(res.id);
  auto idLink = [&] {
    if (res.id.empty()) return std::wstring();
    if (res.idOrdinal < 1) return std::wstring(L"ID:");
    return L"<a class=\"id:" + idAttr + L"\" href=\"\">ID:</a>";
  };
  auto idCounter = [&] {
    if (res.id.empty() || res.idOrdinal < 1) return std::wstring();
    std::wstring count;
    if (res.idTotal > 1) count = L"[" + std::to_wstring(res.idOrdinal) + L"/" + std::to_wstring(res.idTotal) + L"]";
    return L"<span class=\"id:" + idAttr + L"\">" + count + L"</span>";
  };
  auto idHtml = [&] {
    if (res.id.empty()) return std::wstring();
    if (res.idOrdinal < 1) return L"ID:" + res.id;
    std::wstring out = idLink() + res.id;
    if (config_.id.enable) out += L" " + idCounter();
    return out;
  };
  std::wstring hm;
  std::wstring hms;
  switch (k) {
    case Key::Number: key = L"<a class=\"ref:" + res.number + L"\" href=\"\">" + res.number + L"</a>"; break;
    case Key::NumberText: key = res.number; break;
    case Key::NumberAnchor: key = L"<a class=\"anchor:" + res.number + L"\" href=\"\">" + res.number + L"</a>"; break;
    case Key::Name: key = Colored(NameHtml(res), config_.name.color, res); break;
    case Key::NameText: key = ShownName(res); break;
    case Key::NameExist: key = Bool(!ShownName(res).empty()); break;
    case Key::NameBR: {
      const std::wstring name = Colored(NameHtml(res), config_.name.color, res);
      key = name.empty() ? name : name + L"<br>";
      break;
    }
    case Key::Mail: key = Colored(res.mail, config_.mail.color, res); break;
    case Key::MailText: key = res.mail; break;
    case Key::MailExist: key = Bool(!res.mail.empty()); break;
    case Key::MailSage: key = Bool(res.mail == L"sage"); break;
    case Key::MailAge: key = Bool(!res.mail.empty() && res.mail != L"sage"); break;
    case Key::Date: {
      const std::wstring id = idHtml();
      key = id.empty() ? res.date : res.date + L" " + id;
      break;
    }
    case Key::DateTime: key = Colored(res.date, config_.time.color, res); break;
    case Key::DateTimeText: key = res.date; break;
    case Key::Time: SplitTime(res.date, hm, hms); key = Colored(hm, config_.time.color, res); break;
    case Key::TimeText: SplitTime(res.date, hm, hms); key = hm; break;
    case Key::TimeSecond: SplitTime(res.date, hm, hms); key = Colored(hms, config_.time.color, res); break;
    case Key::TimeSecondText: SplitTime(res.date, hm, hms); key = hms; break;
    case Key::ID: key = idHtml(); break;
    case Key::IDText: key = res.id; break;
    case Key::IDExist: key = Bool(!res.id.empty()); break;
    case Key::IDLink: key = idLink(); break;
    case Key::IDCounter: key = idCounter(); break;
    case Key::IDNumber:
      key = res.idSerial == 0 ? res.id
                              : L"<a class=\"id:" + idAttr + L"\" href=\"\">" + std::to_wstring(res.idSerial) + L"</a>";
      break;
    case Key::IDNumberText: key = res.idSerial == 0 ? res.id : std::to_wstring(res.idSerial); break;
    case Key::Message: key = res.message; break;
    default: return false;
  }
  return true;
}

std::wstring BBSSkin::Expand(const std::wstring& text, const std::function<bool(std::wstring&)>& lookup) {
  std::wstring out;
  out.reserve(text.size() * 2);
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = text.find(L"<&", pos);
    if (open == std::wstring::npos) break;
    const std::size_t keyStart = open + 2;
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
      out.append(text, pos, keyStart - pos);
      pos = keyStart;
      continue;
    }
    out.append(text, pos, open - pos);
    std::wstring key = text.substr(keyStart, close - keyStart);
    if (lookup(key)) {
      out += key;
    } else {
      out.append(text, open, close + 2 - open);
    }
    pos = close + 2;
  }
  out.append(text, pos, std::wstring::npos);
  return out;
}

std::wstring BBSSkin::ExpandHeader(const std::wstring& text) const {
  return Expand(text, [this](std::wstring& key) { return GetValue(key); });
}

std::wstring BBSSkin::ExpandRes(const std::wstring& text, const ResInfo& res) const {
  return Expand(text, [this, &res](std::wstring& key) { return GetResValue(key, res); });
}

}  // namespace bbs
