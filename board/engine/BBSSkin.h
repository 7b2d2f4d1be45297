#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <boost/regex.hpp>

#include "board/engine/CharRefTable.h"
#include "board/engine/ResInfo.h"
#include "board/engine/SkinConfig.h"

namespace bbs {

// The values of a skin's "<&Key/>" placeholders: skin-level keys (fonts, colours) and the
// keys of one res. Keys compare without regard to case. Immutable once made.
class BBSSkin {
public:
  BBSSkin(const sl::SkinConfig& config, const std::wstring& defaultName);
  virtual ~BBSSkin();
  BBSSkin(const BBSSkin&) = delete;
  BBSSkin& operator=(const BBSSkin&) = delete;

  bool GetValue(std::wstring& key) const;
  bool GetResValue(std::wstring& key, const ResInfo& res) const;

  // Replaces each placeholder whose key the lookup knows; others stay as written.
  static std::wstring Expand(const std::wstring& text, const std::function<bool(std::wstring&)>& lookup);
  std::wstring ExpandHeader(const std::wstring& text) const;
  std::wstring ExpandRes(const std::wstring& text, const ResInfo& res) const;
  // As ExpandHeader and ExpandRes, appending to out: a page of many res reserves once and
  // appends every res to one buffer.
  void ExpandHeaderTo(const std::wstring& text, std::wstring& out) const;
  void ExpandResTo(const std::wstring& text, const ResInfo& res, std::wstring& out) const;
  // A little more than ExpandRes usually gives for res, for reserving a page's buffer once.
  static std::size_t SizeHint(const std::wstring& text, const ResInfo& res);

  static std::wstring ColorText(sl::COLORREF color);
  // Removes default-name pieces between b tags; true when any piece was dropped.
  bool RemoveDefaultName(std::wstring& name) const;
  const std::wstring& DefaultName() const { return defaultName_; }

private:
  struct ResCache;
  bool AppendSkinValue(int key, std::wstring& out) const;
  bool AppendResValue(int key, const ResInfo& res, ResCache& cache, std::wstring& out) const;
  void AppendColored(std::wstring_view text, const sl::MailColors& colors, const ResInfo& res,
                     std::wstring& out) const;
  sl::COLORREF ByMail(const sl::MailColors& colors, const ResInfo& res) const;
  std::wstring NameAnchor(const std::wstring& name, const ResInfo& res) const;
  std::wstring NameHtml(const ResInfo& res) const;
  std::wstring ShownName(const ResInfo& res) const;

  sl::SkinConfig config_;
  std::wstring defaultName_;
  boost::wregex tagPattern_;
  boost::wregex boldTagPattern_;
  CharRefTable entityTable_;
};

}  // namespace bbs
